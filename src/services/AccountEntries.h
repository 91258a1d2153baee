// The account and purchase entries the scripts call on LuaHelper. They hold
// no state: the login record is VantorData's, the purchase state the
// purchase front's.
#pragma once

#include <string>
#include <vector>

#include "services/CashFlowManager.h"

namespace orv {

struct AccountEntries {
    static std::string GetQuilloDataMasterId();
    static std::string GetQuilloDataInmd();
    static std::string GetQuilloDataAppKey();
    static std::string GetQuilloDataUserId();
    static bool IsTHGuest();
    static bool IsTHLogin();
    // Marks the logout, logs out through VantorSDK, opens the choice panel.
    static void DoTHLogout();
    static void DoDeleteAccount();
    static void DoTHBindID();

    static void InitIAP(CashFlowManager::LuaCallback success, CashFlowManager::LuaCallback fail,
                        CashFlowManager::LuaCallback query, std::vector<std::string> productName, std::string publicKey);
    static void BuyPoint(std::int64_t index);
    static void FinishBuy(const std::string& transactionIdentifier);
    static void QueryReceipt();
    static void InitAliPay();
    static void BuyAliPay(const std::string& s_appid, const std::string& s_seller, const std::string& s_Key,
                          const std::string& s_notify_url, const std::string& s_out_trade_no, const std::string& s_Title,
                          const std::string& s_body, const std::string& s_total_fee);
};

}  // namespace orv
