// The purchase implementation on the store purchasing library: registers
// the products, starts purchases, reads the store's receipts into the values
// the scripts send to the game server, and keeps each purchase pending
// until the scripts confirm it (FinishBuy with its order id).
// One instance, made on first use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/ICashFlowFunction.h"
#include "services/StoreLibrary.h"

namespace orv {

class NexoIAP final : public ICashFlowFunction, public StoreListener {
public:
    enum class eCashFlowType : std::uint8_t {
        None = 0, IOS = 1, Google = 2, MyCard = 3, Alipay = 11, MyCardWeb = 31, NineCardWeb = 32, Friday = 61,
        SDK_980x = 79, Steam = 90, All = 255
    };

    struct sReceiptInfo {
        eCashFlowType CashFlowType = eCashFlowType::None;
        std::string OrderId;
        std::uint64_t ManID = 0;
        std::string Account;
        int DB_ID = 0;
        int GS_ID = 0;
        std::string Signature;
        std::string Message;
        std::string ProductId;
    };

    static NexoIAP& instance();
    static void ResetInstance();

    static StoreController* storeController;
    static StoreExtensionProvider* storeExtensionProvider;
    std::vector<std::string> productName;
    bool m_IsGooglePlayStoreSelected = false;
    StoreTransactionHistory* m_TransactionHistoryExtensions = nullptr;
    std::map<std::string, std::string> m_Products;  // order id -> product id

    void Init(const CashFlowParameter& parameter) override;
    void BuyPoint(const CashFlowParameter& parameter) override;
    void FinishBuy(const std::string& orderId) override;
    void QueryReceipt() override {}

    void OnInitialized(StoreController* controller, StoreExtensionProvider* extensions) override;
    void OnInitializeFailed(StoreInitFailure reason) override;
    void OnInitializeFailed(StoreInitFailure, const std::string&) override {}
    PurchaseAnswer ProcessPurchase(const StoreProduct& product) override;
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailure reason) override;

    // Reads the product's receipt; an empty record (channel None) when the
    // store is unknown or the receipt has no order id.
    static sReceiptInfo CreateReceiptInfo(const StoreProduct& product);
    static sReceiptInfo CreateReceiptInfo(eCashFlowType type, std::string Signature, std::string Message,
                                          std::string Order, std::string ProductId);
};

}  // namespace orv
