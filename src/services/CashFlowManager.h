// The purchase front: keeps the scripts' three callbacks and forwards every
// request to the purchase implementation chosen by Init (NexoIAP).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scripthost/LuaHelperHost.h"
#include "services/ICashFlowFunction.h"

namespace orv {

class CashFlowManager {
public:
    // A script function; errors it raises come back as exceptions.
    using LuaCallback = std::function<void(const std::vector<ScriptArg>&)>;

    static LuaCallback luaBuyPointSucceess;
    static LuaCallback luaBuyPointFail;
    static LuaCallback luaQueryReceipt;
    static ICashFlowFunction* cashFlowFunction;

    static void Init(LuaCallback success, LuaCallback fail, LuaCallback query, std::vector<std::string> productName,
                     std::string publicKey);
    static void BuyPoint(const CashFlowParameter& parameter);
    static void FinishBuy(const std::string& transactionIdentifier);
    static void QueryReceipt();
    // Callbacks and the implementation dropped; the NexoIAP instance reset.
    static void Reset();
};

}  // namespace orv
