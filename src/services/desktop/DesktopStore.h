// Desktop stand-in of the store purchasing library: a scriptable store with
// products and what each purchase of a product does (success, failure,
// pending, or success reported twice with one order id). Receipts come in
// the Google or the Apple shape, after the selected store. Notices arrive
// as main-thread messages `afterFrames` frames after the call.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/StoreLibrary.h"

namespace orv {

class DesktopStore final : public StoreLibrary,
                           public StoreController,
                           public StoreExtensionProvider,
                           public StoreTransactionHistory {
public:
    enum class Outcome { Success, Failure, Pending, Duplicate };
    struct PurchaseScript {
        Outcome outcome = Outcome::Success;
        std::string orderId;                         // empty: "STANDIN-ORDER-<n>"
        PurchaseFailure failure = PurchaseFailure::CancelledByPlayer;
        std::string errorCode = "stand-in-error";
        std::optional<std::string> failureDescription;
        bool receiptWithoutOrderId = false;          // Google receipt whose inner JSON has no "orderId"
    };

    // Settings of the stand-in.
    std::string storeName = kGoogleStoreName;
    std::optional<StoreInitFailure> initFailure;  // empty: initialises
    std::vector<StoreProduct> catalogue;          // products the store knows
    std::map<std::string, PurchaseScript> purchases;  // by product id; missing: success
    int afterFrames = 1;

    void AddProduct(const std::string& id, bool available = true);

    void Initialize(const std::vector<std::string>& consumableIds, StoreListener* listener) override;
    std::string SelectedStore() const override { return storeName; }

    const StoreProduct* FindProduct(const std::string& id) const override;
    void StartPurchase(const std::string& id) override;
    void ConfirmPendingPurchase(const std::string& id) override;

    StoreTransactionHistory* transactionHistory() override { return this; }
    std::string LastStoreSpecificErrorCode() const override { return lastErrorCode_; }
    std::optional<std::string> LastFailureDescription() const override { return lastDescription_; }

    // Delivers the purchases held as pending (as successes).
    void CompletePending();

    // What happened, for tests.
    std::vector<std::string> declared, started, confirmed;

private:
    StoreProduct Receipted(const StoreProduct& product, const std::string& orderId, bool withoutOrderId) const;
    void Notify(StoreProduct product, int times);

    StoreListener* listener_ = nullptr;
    std::vector<StoreProduct> products_;  // declared and known
    std::vector<StoreProduct> pending_;
    std::string lastErrorCode_;
    std::optional<std::string> lastDescription_;
    int orders_ = 0;
};

}  // namespace orv
