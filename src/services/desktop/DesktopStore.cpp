/*
 * Runs a scripted store: Initialize picks the declared products out of the catalogue,
 * StartPurchase builds a receipt and follows the product's script, and posted messages tell the
 * listener. Initialize has to come first, since it sets the listener and the products that
 * StartPurchase looks up. Pending purchases wait in their own list until CompletePending sends
 * them as successes.
 */
#include "services/desktop/DesktopStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "services/ServiceMessages.h"

namespace orv {

void DesktopStore::AddProduct(const std::string& id, bool available) {
    catalogue.push_back({id, "standin." + id, available, {}, {}});
}

void DesktopStore::Initialize(const std::vector<std::string>& consumableIds, StoreListener* listener) {
    listener_ = listener;
    declared = consumableIds;
    // A repeated Initialize starts afresh, which ends the life of pointers FindProduct gave out
    // earlier. Declared ids the catalogue lacks are dropped without notice.
    products_.clear();
    for (const auto& id : consumableIds) {
        auto known = std::find_if(catalogue.begin(), catalogue.end(), [&](const StoreProduct& p) { return p.id == id; });
        if (known != catalogue.end()) products_.push_back(*known);
    }
    ServiceMessages::Post(
        [this] {
            if (!listener_) return;
            // A scripted failure wins over the empty product list, which is reported as
            // NoProducts.
            if (initFailure) listener_->OnInitializeFailed(*initFailure);
            else if (products_.empty()) listener_->OnInitializeFailed(StoreInitFailure::NoProducts);
            else listener_->OnInitialized(this, this);
        },
        afterFrames);
}

const StoreProduct* DesktopStore::FindProduct(const std::string& id) const {
    auto it = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.id == id; });
    return it == products_.end() ? nullptr : &*it;
}

StoreProduct DesktopStore::Receipted(const StoreProduct& product, const std::string& orderId, bool withoutOrderId) const {
    using nlohmann::json;
    StoreProduct p = product;
    p.transactionId = orderId;
    const std::string signature = "stand-in-signature-" + orderId;
    json receipt{{"Store", storeName}, {"TransactionID", orderId}};
    if (storeName == kGoogleStoreName) {
        json inner{{"productId", product.storeSpecificId}, {"purchaseToken", "stand-in-purchase-token-" + orderId}};
        if (!withoutOrderId) inner["orderId"] = orderId;
        // The Google payload is JSON held as text inside JSON text, so a reader parses three
        // times: the receipt, its Payload, then the "json" member. The signature sits beside that
        // inner text, not in it.
        receipt["Payload"] = json{{"json", inner.dump()}, {"signature", signature}}.dump();
    } else {
        receipt["Payload"] = signature;
    }
    p.receipt = receipt.dump();
    return p;
}

void DesktopStore::Notify(StoreProduct product, int times) {
    ServiceMessages::Post(
        [this, product = std::move(product), times] {
            // The listener is checked before each round because a callback may call Initialize
            // again and change it. Both rounds of a duplicate carry the same order id and receipt.
            for (int i = 0; i < times && listener_; ++i) listener_->ProcessPurchase(product);
        },
        afterFrames);
}

void DesktopStore::StartPurchase(const std::string& id) {
    started.push_back(id);
    const StoreProduct* product = FindProduct(id);
    // An unknown id stays in started but brings no notice, neither success nor failure.
    if (!product) return;
    const PurchaseScript script = purchases.count(id) ? purchases.at(id) : PurchaseScript{};
    // The counter moves only when the script names no order id: the first such purchase gets
    // STANDIN-ORDER-1, whatever its outcome.
    const std::string orderId = script.orderId.empty() ? "STANDIN-ORDER-" + std::to_string(++orders_) : script.orderId;
    StoreProduct receipted = Receipted(*product, orderId, script.receiptWithoutOrderId);
    switch (script.outcome) {
        case Outcome::Success: Notify(std::move(receipted), 1); break;
        case Outcome::Duplicate: Notify(std::move(receipted), 2); break;
        case Outcome::Pending: pending_.push_back(std::move(receipted)); break;
        case Outcome::Failure:
            ServiceMessages::Post(
                [this, receipted = std::move(receipted), script] {
                    // The error details are stored before the call so that the listener can ask
                    // the transaction history for them from inside OnPurchaseFailed.
                    lastErrorCode_ = script.errorCode;
                    lastDescription_ = script.failureDescription;
                    if (listener_) listener_->OnPurchaseFailed(receipted, script.failure);
                },
                afterFrames);
            break;
    }
}

// Confirming is only noted; it does not touch the purchases held as pending.
void DesktopStore::ConfirmPendingPurchase(const std::string& id) { confirmed.push_back(id); }

void DesktopStore::CompletePending() {
    for (auto& p : pending_) Notify(std::move(p), 1);
    pending_.clear();
}

}  // namespace orv
