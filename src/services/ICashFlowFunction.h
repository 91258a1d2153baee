// One purchase implementation behind the purchase front. `parameter` is a
// list of values: for Init (product ids, public key), for BuyPoint (index).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace orv {

using CashFlowValue = std::variant<std::monostate, std::int64_t, std::string, std::vector<std::string>>;
using CashFlowParameter = std::vector<CashFlowValue>;

class ICashFlowFunction {
public:
    virtual ~ICashFlowFunction() = default;
    virtual void Init(const CashFlowParameter& parameter) = 0;
    virtual void BuyPoint(const CashFlowParameter& parameter) = 0;
    virtual void FinishBuy(const std::string& transactionIdentifier) = 0;
    virtual void QueryReceipt() = 0;
};

}  // namespace orv
