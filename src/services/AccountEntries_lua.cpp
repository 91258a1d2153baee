// The account and purchase entries of LuaHelper.
#include "luabind/State.h"
#include "scripthost/LuaHelper.h"
#include "scripthost/LuaHelper_lua.h"
#include "services/AccountEntries.h"
#include "services/Services_lua.h"

namespace orv {

namespace {

// A script function as a purchase callback; nil gives an empty callback.
CashFlowManager::LuaCallback Callback(luabind::LuaFunction fn) {
    if (fn.Empty()) return nullptr;
    return [fn = std::move(fn)](const std::vector<ScriptArg>& args) {
        std::vector<luabind::Value> values;
        for (const auto& a : args)
            values.push_back(std::visit(
                [](const auto& v) -> luabind::Value {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return {};
                    else return luabind::Value(v);
                },
                a));
        fn.CallList(values);
    };
}

}  // namespace

void RegisterAccountEntries(luabind::State& lua) {
    RegisterLuaHelper(lua);
    lua.Class<LuaHelper>("LuaHelper")
        /// @lua LuaHelper.GetQuilloDataMasterId() -> string -- master account id of the login
        .Static("GetQuilloDataMasterId", &AccountEntries::GetQuilloDataMasterId)
        /// @lua LuaHelper.GetQuilloDataInmd() -> string -- the login's account token
        .Static("GetQuilloDataInmd", &AccountEntries::GetQuilloDataInmd)
        /// @lua LuaHelper.GetQuilloDataAppKey() -> string -- the login's application key
        .Static("GetQuilloDataAppKey", &AccountEntries::GetQuilloDataAppKey)
        /// @lua LuaHelper.GetQuilloDataUserId() -> string
        .Static("GetQuilloDataUserId", &AccountEntries::GetQuilloDataUserId)
        /// @lua LuaHelper.IsTHGuest() -> boolean -- the login is a guest account
        .Static("IsTHGuest", &AccountEntries::IsTHGuest)
        /// @lua LuaHelper.IsTHLogin() -> boolean
        .Static("IsTHLogin", &AccountEntries::IsTHLogin)
        /// @lua LuaHelper.DoTHLogout()
        /// Marks the logout, logs out (clearing the stored login unless the preference "glogin" is "true")
        /// and shows the login choice panel.
        .Static("DoTHLogout", &AccountEntries::DoTHLogout)
        /// @lua LuaHelper.DoDeleteAccount() -- after 0.5 s; nothing for a guest login
        .Static("DoDeleteAccount", &AccountEntries::DoDeleteAccount)
        /// @lua LuaHelper.DoTHBindID() -- binds the guest account to an id, after 0.5 s
        .Static("DoTHBindID", &AccountEntries::DoTHBindID)
        /// @lua LuaHelper.InitIAP(success, fail, query, productName, publicKey)
        /// success(orderId, productId, signature[, message]) for each purchase the store reports;
        /// productName: the product ids, numbered from 1 by BuyPoint.
        .Static("InitIAP",
                [](luabind::LuaFunction success, luabind::LuaFunction fail, luabind::LuaFunction query,
                   std::vector<std::string> productName, std::string publicKey) {
                    AccountEntries::InitIAP(Callback(std::move(success)), Callback(std::move(fail)),
                                            Callback(std::move(query)), std::move(productName), std::move(publicKey));
                })
        /// @lua LuaHelper.BuyPoint(index) -- buys product number index (from 1)
        .Static("BuyPoint", &AccountEntries::BuyPoint)
        /// @lua LuaHelper.FinishBuy(transactionIdentifier) -- completes the pending purchase of that order id
        .Static("FinishBuy", &AccountEntries::FinishBuy)
        /// @lua LuaHelper.QueryReceipt()
        .Static("QueryReceipt", &AccountEntries::QueryReceipt)
        /// @lua LuaHelper.InitAliPay(), LuaHelper.BuyAliPay(s_appid, s_seller, s_Key, s_notify_url, s_out_trade_no, s_Title, s_body, s_total_fee)
        /// Accepted and ignored.
        .Static("InitAliPay", &AccountEntries::InitAliPay)
        .Static("BuyAliPay", &AccountEntries::BuyAliPay);
}

}  // namespace orv
