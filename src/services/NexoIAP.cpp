/*
 * Carries a purchase from the product list to its confirmation. Init hands the product ids to the
 * store library with this object as listener, and OnInitialized later supplies the controller that
 * BuyPoint and FinishBuy need. ProcessPurchase reads the receipt, remembers which product the
 * order id belongs to in m_Products, and passes the values to the script callback. It answers
 * Pending in every case, so a purchase is closed only by FinishBuy with the same order id.
 */
#include "services/NexoIAP.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "services/CashFlowManager.h"
#include "services/ServicePlatform.h"

namespace orv {

StoreController* NexoIAP::storeController = nullptr;
StoreExtensionProvider* NexoIAP::storeExtensionProvider = nullptr;

namespace {

// Holding the instance in a unique_ptr lets ResetInstance destroy it and a later instance() build
// a fresh one. References taken before a reset must not be used after it.
std::unique_ptr<NexoIAP>& slot() {
    static std::unique_ptr<NexoIAP> instance;
    return instance;
}

engine::Platform CurrentPlatform() {
    auto* e = engine::Engine::Current();
    // Without a running engine the answer is a platform that is neither Android nor Apple, so the
    // Google flag stays false and ProcessPurchase stops at its platform check.
    return e ? e->application().platform() : engine::Platform::LinuxDesktop;
}

}  // namespace

NexoIAP& NexoIAP::instance() {
    if (!slot()) slot() = std::make_unique<NexoIAP>();
    return *slot();
}

void NexoIAP::ResetInstance() {
    slot().reset();
    // The store pointers are static and outlive the instance, so they are cleared here; otherwise
    // a new instance would look initialized before its own Init.
    storeController = nullptr;
    storeExtensionProvider = nullptr;
}

// Expects the product id list at index 0 and a non-empty key text at index 1. A missing or
// differently typed value ends in a log line and the store is not started. The old product list is
// dropped even when a later check fails.
void NexoIAP::Init(const CashFlowParameter& parameter) {
    productName.clear();
    if (!parameter.empty())
        if (auto* ids = std::get_if<std::vector<std::string>>(&parameter[0])) productName = *ids;
    const std::string* publicKey = parameter.size() > 1 ? std::get_if<std::string>(&parameter[1]) : nullptr;
    if (!publicKey || publicKey->empty()) {
        engine::Debug::Log("NexoIAP need valid public key.");
        return;
    }
    if (productName.empty()) {
        engine::Debug::Log("NexoIAP need product");
        return;
    }
    auto* store = ServicePlatform::store();
    if (!store) {
        engine::Debug::LogError("NexoIAP: no store library");
        return;
    }
    store->Initialize(productName, this);
    m_IsGooglePlayStoreSelected =
        CurrentPlatform() == engine::Platform::Android && store->SelectedStore() == kGoogleStoreName;
    engine::Debug::Log("NexoIAP Init");
}

void NexoIAP::OnInitialized(StoreController* controller, StoreExtensionProvider* extensions) {
    // From here on BuyPoint and FinishBuy get past their null checks. The extensions may be null,
    // which leaves the history pointer null as well.
    storeController = controller;
    storeExtensionProvider = extensions;
    m_TransactionHistoryExtensions = extensions ? extensions->transactionHistory() : nullptr;
    engine::Debug::Log("NexoIAP OnInitialized");
}

void NexoIAP::OnInitializeFailed(StoreInitFailure reason) {
    storeController = nullptr;
    storeExtensionProvider = nullptr;
    engine::Debug::Log(std::string("NexoIAP OnInitializeFailed InitializationFailureReason :") + ToString(reason));
    switch (reason) {
        case StoreInitFailure::StoreUnavailable: engine::Debug::Log("NexoIAP Billing disabled!"); break;
        case StoreInitFailure::NoProducts: engine::Debug::Log("NexoIAP No products available for purchase!"); break;
        case StoreInitFailure::UnknownApp:
            engine::Debug::LogError("NexoIAP Is your App correctly uploaded on the relevant publisher console?");
            break;
    }
}

void NexoIAP::BuyPoint(const CashFlowParameter& parameter) {
    if (!storeController) {
        engine::Debug::Log("NexoIAP Is Not Init");
        return;
    }
    const std::int64_t* index = parameter.empty() ? nullptr : std::get_if<std::int64_t>(&parameter[0]);
    // Callers count from 1. With three products, 1 gives i = 0 and 3 gives i = 2, while 0 gives -1
    // and 4 gives 3, both refused below. A missing or non-integer parameter also becomes -1.
    const std::int64_t i = index ? *index - 1 : -1;
    if (i < 0 || i >= static_cast<std::int64_t>(productName.size())) {
        engine::Debug::Log("NexoIAP No Index : " + std::to_string(i));
        return;
    }
    const StoreProduct* product = storeController->FindProduct(productName[static_cast<std::size_t>(i)]);
    if (product && product->availableToPurchase) {
        engine::Debug::Log("NexoIAP  BuyPoint: " + product->id + " Purchasing product : '" + product->id + "'");
        storeController->StartPurchase(product->id);
    } else {
        engine::Debug::Log(
            "NexoIAP BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    }
}

PurchaseAnswer NexoIAP::ProcessPurchase(const StoreProduct& product) {
    engine::Debug::Log("NexoIAP Purchase id: " + product.id);
    engine::Debug::Log("NexoIAP Purchase transactionID: " + product.transactionId);
    const auto platform = CurrentPlatform();
    if (!m_IsGooglePlayStoreSelected && platform != engine::Platform::IOS && platform != engine::Platform::MacDesktop)
        return PurchaseAnswer::Pending;
    const sReceiptInfo info = CreateReceiptInfo(product);
    // A receipt that gave no usable order is neither recorded nor reported to the scripts.
    if (info.CashFlowType == eCashFlowType::None) return PurchaseAnswer::Pending;
    // An order delivered again keeps its first entry, but the callback below still runs again, so
    // scripts can see the same order id more than once.
    m_Products.try_emplace(info.OrderId, info.ProductId);
    if (auto& success = CashFlowManager::luaBuyPointSucceess) {
        // A failing script must not keep the store from its answer.
        try {
            // The callback gets three values for iOS and four for Google, where the last one is
            // the receipt's inner JSON text.
            if (info.CashFlowType == eCashFlowType::IOS) success({info.OrderId, info.ProductId, info.Signature});
            else success({info.OrderId, info.ProductId, info.Signature, info.Message});
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("NexoIAP purchase callback failed: ") + e.what());
        }
    }
    return PurchaseAnswer::Pending;
}

void NexoIAP::FinishBuy(const std::string& orderId) {
    if (!storeController) {
        engine::Debug::Log("NexoIAP FinishBuy storeController is null");
        return;
    }
    try {
        engine::Debug::Log("NexoIAP FinishBuy transactionID : " + orderId);
        auto entry = m_Products.find(orderId);
        if (entry == m_Products.end()) {
            engine::Debug::Log("NexoIAP FinishBuy can't get productID ");
            return;
        }
        // A copy is needed because the erase below destroys the map entry while the id is still
        // used for the log line after it.
        const std::string productId = entry->second;
        engine::Debug::Log("NexoIAP FinishBuy productID : " + productId);
        if (storeController->FindProduct(productId)) {
            storeController->ConfirmPendingPurchase(productId);
            // The entry goes only after the confirmation call returns. If the product is not found
            // or the call throws, the order stays in the map and FinishBuy can be tried again.
            m_Products.erase(entry);
            engine::Debug::Log("NexoIAP FinishBuy ConfirmPendingPurchase : " + productId);
        } else {
            engine::Debug::Log("NexoIAP FinishBuy product is null");
        }
    } catch (const std::exception& e) {
        engine::Debug::Log("NexoIAP consumeProduct Error");
        engine::Debug::LogError(e.what());
    }
}

void NexoIAP::OnPurchaseFailed(const StoreProduct& product, PurchaseFailure reason) {
    engine::Debug::Log("NexoIAP OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                       "', PurchaseFailureReason: " + ToString(reason));
    engine::Debug::Log(ToString(reason));
    // The history extension is optional; without it only the general failure reason is logged.
    if (auto* history = m_TransactionHistoryExtensions) {
        engine::Debug::Log("NexoIAP Store specific error code: " + history->LastStoreSpecificErrorCode());
        if (auto description = history->LastFailureDescription())
            engine::Debug::Log("NexoIAP Purchase failure description message: " + *description);
    }
}

}  // namespace orv
