/*
 * Gives the scripts plain static functions for login data, account actions and purchases. Login
 * reads return the current VantorData fields, account actions go to the VantorSDK instance, and
 * purchases go to CashFlowManager, which passes them to its chosen implementation. InitIAP has to
 * run before the other purchase calls: until then CashFlowManager logs an error and drops them.
 */
#include "services/AccountEntries.h"

#include "engine/Debug.h"
#include "services/Alipay.h"
#include "services/QuilloIDController.h"
#include "services/VantorData.h"
#include "services/VantorSDK.h"

namespace orv {

namespace {

// The entry name goes into the error so the log shows which script call found no component, as in
// "LuaHelper.DoTHBindID: no VantorSDK". Null is still returned, so callers test the result and
// skip the action.
VantorSDK* Sdk(const char* entry) {
    if (!VantorSDK::instant) engine::Debug::LogError(std::string("LuaHelper.") + entry + ": no VantorSDK");
    return VantorSDK::instant;
}

}  // namespace

std::string AccountEntries::GetQuilloDataMasterId() { return VantorData::master_id; }
std::string AccountEntries::GetQuilloDataInmd() { return VantorData::inmd; }
std::string AccountEntries::GetQuilloDataAppKey() { return VantorData::appKey; }
std::string AccountEntries::GetQuilloDataUserId() { return VantorData::user_id; }
bool AccountEntries::IsTHGuest() { return VantorData::isGuest; }
bool AccountEntries::IsTHLogin() { return VantorData::isLogin; }

void AccountEntries::DoTHLogout() {
    // Set before the SDK call, so code run by that call already sees the logout as marked. It is
    // set even when there is no VantorSDK.
    VantorData::isUserLogout = true;
    if (auto* sdk = Sdk("DoTHLogout")) sdk->f_OnClickLogout();
    // Tested apart from the SDK: a missing VantorSDK does not keep the panel from opening, and a
    // missing controller is skipped without a log line.
    if (auto* c = QuilloIDController::instant) c->f_openPanel();
}

void AccountEntries::DoDeleteAccount() {
    if (auto* sdk = Sdk("DoDeleteAccount")) sdk->f_OnClickDeleteAccount();
}

void AccountEntries::DoTHBindID() {
    if (auto* sdk = Sdk("DoTHBindID")) sdk->f_OnClickBindID();
}

void AccountEntries::InitIAP(CashFlowManager::LuaCallback success, CashFlowManager::LuaCallback fail,
                             CashFlowManager::LuaCallback query, std::vector<std::string> productName,
                             std::string publicKey) {
    CashFlowManager::Init(std::move(success), std::move(fail), std::move(query), std::move(productName),
                          std::move(publicKey));
}

// The braces build a one-value parameter list holding a 64-bit integer, the type an implementation
// looks for. The index stays as the script counts it, from 1.
void AccountEntries::BuyPoint(std::int64_t index) { CashFlowManager::BuyPoint({index}); }
void AccountEntries::FinishBuy(const std::string& transactionIdentifier) { CashFlowManager::FinishBuy(transactionIdentifier); }
void AccountEntries::QueryReceipt() { CashFlowManager::QueryReceipt(); }
void AccountEntries::InitAliPay() { Alipay::Init(); }

void AccountEntries::BuyAliPay(const std::string& s_appid, const std::string& s_seller, const std::string& s_Key,
                               const std::string& s_notify_url, const std::string& s_out_trade_no,
                               const std::string& s_Title, const std::string& s_body, const std::string& s_total_fee) {
    Alipay::Buy(s_appid, s_seller, s_Key, s_notify_url, s_out_trade_no, s_Title, s_body, s_total_fee);
}

}  // namespace orv
