// Reading the store's receipt: the Apple and Google shapes.
//   {"Store":"AppleAppStore","TransactionID":order,"Payload":signature}
//   {"Store":"GooglePlay","Payload":"{\"json\":\"{\\\"orderId\\\":...}\",\"signature\":...}"}
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "services/NexoIAP.h"

namespace orv {

namespace {

using nlohmann::json;

// Gives an empty text for a non-object, a missing key or a value that is not a string, so reads
// can be chained on a malformed receipt without an exception.
std::string Text(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// The false argument turns off parse exceptions. A failed parse becomes a null value, which Text
// then answers with an empty string.
json Parse(const std::string& text) {
    auto parsed = json::parse(text, nullptr, false);
    return parsed.is_discarded() ? json() : parsed;
}

}  // namespace

NexoIAP::sReceiptInfo NexoIAP::CreateReceiptInfo(eCashFlowType type, std::string Signature, std::string Message,
                                                 std::string Order, std::string ProductId) {
    sReceiptInfo info;
    info.CashFlowType = type;
    info.Signature = std::move(Signature);
    info.Message = std::move(Message);
    info.OrderId = std::move(Order);
    info.ProductId = std::move(ProductId);
    return info;
}

NexoIAP::sReceiptInfo NexoIAP::CreateReceiptInfo(const StoreProduct& product) {
    const json receipt = Parse(product.receipt);
    const std::string store = Text(receipt, "Store");
    engine::Debug::Log("NexoIAP store: " + store);
    eCashFlowType type = eCashFlowType::None;
    std::string signature, message, order;
    if (store == kAppleStoreName) {
        type = eCashFlowType::IOS;
        signature = Text(receipt, "Payload");
        order = Text(receipt, "TransactionID");
    } else if (store == kGoogleStoreName) {
        type = eCashFlowType::Google;
        // Google nests JSON inside text, so three parses are needed: the receipt, its Payload, and
        // the payload's "json" member. If that member is {"orderId":"A1"}, order becomes A1 while
        // message keeps the whole text unparsed.
        const json payload = Parse(Text(receipt, "Payload"));
        signature = Text(payload, "signature");
        message = Text(payload, "json");
        order = Text(Parse(message), "orderId");
    }
    // The order id is the key FinishBuy looks up, so a receipt without one gives the empty record
    // that ProcessPurchase ignores.
    if (type == eCashFlowType::None || order.empty()) return {};
    return CreateReceiptInfo(type, std::move(signature), std::move(message), std::move(order), product.id);
}

}  // namespace orv
