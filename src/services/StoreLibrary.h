// The store purchasing library as the game sees it: consumable products
// declared by id, initialisation with a listener, purchases, and the
// confirmation that completes a pending purchase. Every notice reaches the
// listener on the main thread, never inside the call that caused it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// Store names as the receipts carry them in their "Store" field.
inline constexpr const char* kGoogleStoreName = "GooglePlay";
inline constexpr const char* kAppleStoreName = "AppleAppStore";

struct StoreProduct {
    std::string id;               // the game's product id
    std::string storeSpecificId;  // the store's own id of the product
    bool availableToPurchase = false;
    std::string receipt;          // JSON text: {"Store", "TransactionID", "Payload"}
    std::string transactionId;
};

enum class StoreInitFailure { StoreUnavailable, NoProducts, UnknownApp };
enum class PurchaseFailure { CancelledByPlayer, PaymentRefused, ItemNotOffered, RepeatedOrder, StoreError };
const char* ToString(StoreInitFailure reason);
const char* ToString(PurchaseFailure reason);

// The answer to a purchase notice: done now, or kept open until confirmed.
enum class PurchaseAnswer { Complete, Pending };

// Set once the library is initialised.
class StoreController {
public:
    virtual ~StoreController() = default;
    // Null when the id was not declared.
    virtual const StoreProduct* FindProduct(const std::string& id) const = 0;
    virtual void StartPurchase(const std::string& id) = 0;
    virtual void ConfirmPendingPurchase(const std::string& id) = 0;
};

// The store's record of the last failed transaction.
class StoreTransactionHistory {
public:
    virtual ~StoreTransactionHistory() = default;
    virtual std::string LastStoreSpecificErrorCode() const = 0;
    virtual std::optional<std::string> LastFailureDescription() const = 0;
};

class StoreExtensionProvider {
public:
    virtual ~StoreExtensionProvider() = default;
    virtual StoreTransactionHistory* transactionHistory() = 0;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController* controller, StoreExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason) = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason, const std::string& message) = 0;
    virtual PurchaseAnswer ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailure reason) = 0;
};

class StoreLibrary {
public:
    virtual ~StoreLibrary() = default;
    // Declares the products as consumables and starts the library; the
    // listener must outlive the library's use of it.
    virtual void Initialize(const std::vector<std::string>& consumableIds, StoreListener* listener) = 0;
    // The name of the store the library talks to (kGoogleStoreName, ...).
    virtual std::string SelectedStore() const = 0;
};

}  // namespace orv
