/*
 * Holds the purchase state shared by the whole program: three script callbacks and a pointer to
 * the active implementation. Init fills them, requests go through the pointer, and implementations
 * read the callbacks to report back. Before Init and after Reset, each request logs an error and
 * returns.
 */
#include "services/CashFlowManager.h"

#include "engine/Debug.h"
#include "services/NexoIAP.h"

namespace orv {

// A callback is empty before Init, after Reset, or when the script passed nil. Calling an empty
// std::function throws, so test it first.
CashFlowManager::LuaCallback CashFlowManager::luaBuyPointSucceess;
CashFlowManager::LuaCallback CashFlowManager::luaBuyPointFail;
CashFlowManager::LuaCallback CashFlowManager::luaQueryReceipt;
ICashFlowFunction* CashFlowManager::cashFlowFunction = nullptr;

void CashFlowManager::Init(LuaCallback success, LuaCallback fail, LuaCallback query,
                           std::vector<std::string> productName, std::string publicKey) {
    // The callbacks are stored before the implementation starts, so it can already report through
    // them during its own Init.
    luaBuyPointSucceess = std::move(success);
    luaBuyPointFail = std::move(fail);
    luaQueryReceipt = std::move(query);
    cashFlowFunction = &NexoIAP::instance();
    // Position matters: implementations read the product ids at 0 and the public key at 1.
    cashFlowFunction->Init({std::move(productName), std::move(publicKey)});
}

void CashFlowManager::BuyPoint(const CashFlowParameter& parameter) {
    if (!cashFlowFunction) {
        engine::Debug::LogError("cashFlowFunction == null");
        return;
    }
    cashFlowFunction->BuyPoint(parameter);
}

void CashFlowManager::FinishBuy(const std::string& transactionIdentifier) {
    if (!cashFlowFunction) {
        engine::Debug::LogError("cashFlowFunction == null");
        return;
    }
    cashFlowFunction->FinishBuy(transactionIdentifier);
}

void CashFlowManager::QueryReceipt() {
    if (!cashFlowFunction) {
        engine::Debug::LogError("cashFlowFunction == null");
        return;
    }
    cashFlowFunction->QueryReceipt();
}

void CashFlowManager::Reset() {
    luaBuyPointSucceess = luaBuyPointFail = luaQueryReceipt = nullptr;
    // Cleared before the instance is reset, so no request can reach the old instance through this
    // pointer.
    cashFlowFunction = nullptr;
    NexoIAP::ResetInstance();
}

}  // namespace orv
