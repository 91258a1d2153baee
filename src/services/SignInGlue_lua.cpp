// The sign-in, offer-wall and HTTP glue for the scripts.
#include "luabind/State.h"
#include "scheduler/Coroutines.h"
#include "services/GooglePlayManager.h"
#include "services/OrvAppleSignIn.h"
#include "services/OrvFacebook.h"
#include "services/OrvHttp.h"
#include "services/Services_lua.h"
#include "services/TapjoySDK.h"

namespace orv {

namespace {

template <class... A>
std::function<void(A...)> Handler(luabind::LuaFunction fn) {
    if (fn.Empty()) return nullptr;
    return [fn = std::move(fn)](A... args) { fn.Call(args...); };
}

}  // namespace

void RegisterSignInGlue(luabind::State& lua) {
    lua.Class<OrvFacebook>("OrvFacebook")
        /// @lua OrvFacebook.isInitialized, OrvFacebook.isLoggedIn -- the social SDK's states
        .StaticReadOnly("isInitialized", &OrvFacebook::isInitialized)
        .StaticReadOnly("isLoggedIn", &OrvFacebook::isLoggedIn)
        /// @lua OrvFacebook.accessToken, OrvFacebook.userId -- of the current access token ("" without one)
        .StaticReadOnly("accessToken", &OrvFacebook::accessToken)
        .StaticReadOnly("userId", &OrvFacebook::userId)
        /// @lua OrvFacebook.Init()
        .Static("Init", &OrvFacebook::Init)
        /// @lua OrvFacebook.Login(callback, permissions) -- callback(result): "" on success, else the reason
        /// Initialises the SDK first when needed. Reasons: "Null Response !!", "Error !! <error>",
        /// "Cancelled !!", "Empty Response !!".
        .Static("Login",
                [](luabind::LuaFunction cb, std::vector<std::string> permissions) {
                    OrvFacebook::Login(Handler<const std::string&>(std::move(cb)), std::move(permissions));
                })
        /// @lua OrvFacebook.DoLogin(callback, permissions) -- logs out, then logs in
        .Static("DoLogin",
                [](luabind::LuaFunction cb, std::vector<std::string> permissions) {
                    OrvFacebook::DoLogin(Handler<const std::string&>(std::move(cb)), std::move(permissions));
                })
        /// @lua OrvFacebook.Logout()
        .Static("Logout", &OrvFacebook::Logout);

    lua.Class<GooglePlayManager>("GooglePlayManager")
        /// @lua GooglePlayManager.Init() -- asks for an ID token and a server code, debug log on, activates
        .Static("Init", &GooglePlayManager::Init)
        /// @lua GooglePlayManager.Login(callback), GooglePlayManager.DoLogin(callback), GooglePlayManager.Authenticating(callback)
        /// callback(success); Login runs Init first.
        .Static("Login", [](luabind::LuaFunction cb) { GooglePlayManager::Login(Handler<bool>(std::move(cb))); })
        .Static("DoLogin", [](luabind::LuaFunction cb) { GooglePlayManager::DoLogin(Handler<bool>(std::move(cb))); })
        .Static("Authenticating",
                [](luabind::LuaFunction cb) { GooglePlayManager::Authenticating(Handler<bool>(std::move(cb))); })
        /// @lua GooglePlayManager.Authenticated() -> boolean
        .Static("Authenticated", &GooglePlayManager::Authenticated)
        /// @lua GooglePlayManager.userId, GooglePlayManager.accessToken -- the user id and the server authorisation code
        .StaticReadOnly("userId", &GooglePlayManager::userId)
        .StaticReadOnly("accessToken", &GooglePlayManager::accessToken)
        /// @lua GooglePlayManager.SignOut()
        .Static("SignOut", &GooglePlayManager::SignOut);

    lua.Class<OrvAppleSignIn>("OrvAppleSignIn")
        /// @lua OrvAppleSignIn.AppleUserIdKey -- "AppleUserId"
        .Constant("AppleUserIdKey", std::string(OrvAppleSignIn::AppleUserIdKey))
        /// @lua OrvAppleSignIn.WAIT_FOR_SECONDS_GET_TOKEN -- 2.0
        .Constant("WAIT_FOR_SECONDS_GET_TOKEN", static_cast<double>(OrvAppleSignIn::WAIT_FOR_SECONDS_GET_TOKEN))
        /// @lua OrvAppleSignIn.IsLoggedIn, OrvAppleSignIn.Id, OrvAppleSignIn.Token -- the stored state
        .StaticReadOnly("IsLoggedIn", &OrvAppleSignIn::IsLoggedIn)
        .StaticReadOnly("Id", [] { return OrvAppleSignIn::Id(); })
        .StaticReadOnly("Token", [] { return OrvAppleSignIn::Token(); })
        /// @lua OrvAppleSignIn.Login(callback) -- only clears the logged-in state on this platform
        .Static("Login", [](luabind::LuaFunction) { OrvAppleSignIn::Login(nullptr); })
        /// @lua OrvAppleSignIn.Init(), OrvAppleSignIn.ExecuteCallbacks() -- do nothing
        .Static("Init", &OrvAppleSignIn::Init)
        .Static("ExecuteCallbacks", &OrvAppleSignIn::ExecuteCallbacks)
        /// @lua OrvAppleSignIn.SendOAuthLogin(callback) -- on the scheduler; callback("Web Login fail") on a refused answer
        .Static("SendOAuthLogin",
                [](luabind::LuaFunction cb) {
                    Coroutines::Start(OrvAppleSignIn::SendOAuthLogin(Handler<const std::string&>(std::move(cb))));
                })
        /// @lua OrvAppleSignIn.GetOAuthToken(callback) -- on the scheduler: sends the token request and reads "<id>&<token>"
        .Static("GetOAuthToken", [](luabind::LuaFunction cb) {
            Coroutines::Start(OrvAppleSignIn::GetOAuthToken(Handler<const std::string&>(std::move(cb))));
        });

    lua.Class<TapjoySDK>("TapjoySDK")
        /// @lua TapjoySDK.SetUserID(accountId), TapjoySDK.SetLevel(level)
        .Static("SetUserID", &TapjoySDK::SetUserID)
        .Static("SetLevel", &TapjoySDK::SetLevel)
        /// @lua TapjoySDK.TrackEvent(category, name, value) -- value: 64-bit integer
        .Static("TrackEvent", &TapjoySDK::TrackEvent)
        /// @lua TapjoySDK.TrackPurchase(orderId, productId, price, currency)
        .Static("TrackPurchase", &TapjoySDK::TrackPurchase)
        /// @lua TapjoySDK.GetData(price, currency, productId) -> string
        /// {"title":"TITLE","price":"$<price>","type":"inapp","price_currency_code":currency,"productId":productId}
        .Static("GetData", &TapjoySDK::GetData);

    lua.Class<OrvHttp>("OrvHttp")
        /// @lua OrvHttp.Post(url, postData) -> string -- blocking; JSON body as ASCII; raises on a transport or HTTP error
        .Static("Post", [](const std::string& url, const std::string& data) { return OrvHttp::Post(url, data); })
        /// @lua OrvHttp.Get(url) -> string -- blocking; raises on a transport or HTTP error
        .Static("Get", [](const std::string& url) { return OrvHttp::Get(url); });
}

}  // namespace orv
