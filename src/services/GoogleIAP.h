// A purchase implementation for a direct billing plug-in; never selected by
// the purchase front. It only logs, and passes a failed purchase to the
// scripts' fail callback.
#pragma once

#include <string>
#include <vector>

#include "services/ICashFlowFunction.h"

namespace orv {

class GoogleIAP final : public ICashFlowFunction {
public:
    std::vector<std::string> productName;

    void Init(const CashFlowParameter& parameter) override;
    void BuyPoint(const CashFlowParameter& parameter) override;
    void FinishBuy(const std::string&) override {}
    void QueryReceipt() override {}
    void AddListener() {}
    void RemoveListener() {}

    void billingSupportedEvent();
    void billingNotSupportedEvent(const std::string& error);
    void queryInventoryFailedEvent(const std::string& error);
    void consumePurchaseFailedEvent(const std::string& error);
    void purchaseFailedEvent(const std::string& error, int response);
};

}  // namespace orv
