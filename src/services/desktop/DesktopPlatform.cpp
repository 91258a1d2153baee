#include "services/desktop/DesktopPlatform.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "services/ServicePlatform.h"
#include "services/desktop/DesktopAccountSdk.h"
#include "services/desktop/DesktopGlueSdks.h"
#include "services/desktop/DesktopSocialSdk.h"
#include "services/desktop/DesktopStore.h"

namespace orv {

namespace {

using nlohmann::json;

// Maps the script's word to an outcome. An unknown word throws, so a typing mistake does not
// quietly fall back to the default.
DesktopSocialSdk::SignInOutcome SignInOutcomeFrom(const std::string& name) {
    using O = DesktopSocialSdk::SignInOutcome;
    if (name == "token") return O::Token;
    if (name == "cancelled") return O::Cancelled;
    if (name == "error") return O::Error;
    if (name == "none") return O::NoResult;
    if (name == "empty") return O::EmptyResult;
    if (name == "declined") return O::Declined;
    throw std::runtime_error("stand-in script: unknown social sign-in outcome \"" + name + "\"");
}

StoreInitFailure InitFailureFrom(const std::string& name) {
    // The script uses the same names that ToString gives. A new enumerator must be added to this
    // list as well, or its name is refused.
    for (auto r : {StoreInitFailure::StoreUnavailable, StoreInitFailure::NoProducts, StoreInitFailure::UnknownApp})
        if (name == ToString(r)) return r;
    throw std::runtime_error("stand-in script: unknown store initialisation failure \"" + name + "\"");
}

PurchaseFailure PurchaseFailureFrom(const std::string& name) {
    // Works like the list above: only the reasons named here can be scripted.
    for (auto r : {PurchaseFailure::CancelledByPlayer, PurchaseFailure::PaymentRefused, PurchaseFailure::ItemNotOffered,
                   PurchaseFailure::RepeatedOrder, PurchaseFailure::StoreError})
        if (name == ToString(r)) return r;
    throw std::runtime_error("stand-in script: unknown purchase failure \"" + name + "\"");
}

DesktopStore::Outcome OutcomeFrom(const std::string& name) {
    using O = DesktopStore::Outcome;
    if (name == "success") return O::Success;
    if (name == "failure") return O::Failure;
    if (name == "pending") return O::Pending;
    if (name == "duplicate") return O::Duplicate;
    throw std::runtime_error("stand-in script: unknown purchase outcome \"" + name + "\"");
}

// The member `key` of `object`, or an empty value of the same kind as `empty`.
const json& Member(const json& object, const char* key, const json& empty) {
    // The result is a reference, either into `object` or to `empty` itself, so both must outlive
    // its use.
    auto it = object.find(key);
    return it == object.end() ? empty : *it;
}

void Apply(DesktopPlatform& p, const json& script) {
    // Static, because Member returns references to these when a key is missing.
    static const json noList = json::array(), noObject = json::object();
    if (!script.is_object()) throw std::runtime_error("stand-in script: not a JSON object");
    for (const auto& rule : Member(script, "account", noList)) {
        const json& with = rule.at("with");
        // An object such as {"master_id": "m1"} is sent as its JSON text, while a string goes out
        // without added quotes, which also allows malformed answers to be scripted. "on", "with"
        // and "answer" are required: at() throws when one is missing. The delay defaults to one
        // frame.
        p.account->Answer(rule.at("on").get<std::string>(), rule.at("answer").get<std::string>(),
                          with.is_string() ? with.get<std::string>() : with.dump(), rule.value("afterFrames", 1));
    }
    if (const json& social = Member(script, "social", noObject); !social.empty()) {
        auto& s = *p.social;
        s.startSucceeds = social.value("startSucceeds", s.startSucceeds);
        if (social.contains("signIn")) s.signInOutcome = SignInOutcomeFrom(social.at("signIn").get<std::string>());
        s.token = social.value("token", s.token);
        s.userId = social.value("userId", s.userId);
        if (social.contains("profile")) s.profileJson = social.at("profile").dump();
        s.profileError = social.value("profileError", s.profileError);
        s.afterFrames = social.value("afterFrames", s.afterFrames);
    }
    if (const json& store = Member(script, "store", noObject); !store.empty()) {
        auto& s = *p.store;
        s.storeName = store.value("store", s.storeName);
        if (store.contains("initFailure")) s.initFailure = InitFailureFrom(store.at("initFailure").get<std::string>());
        for (const auto& product : Member(store, "products", noList))
            s.AddProduct(product.at("id").get<std::string>(), product.value("available", true));
        for (const auto& [id, purchase] : Member(store, "purchases", noObject).items()) {
            // Each product starts from a fresh PurchaseScript: "point1": {} means a successful
            // purchase with an empty order id.
            DesktopStore::PurchaseScript ps;
            ps.outcome = OutcomeFrom(purchase.value("outcome", std::string("success")));
            ps.orderId = purchase.value("orderId", std::string());
            if (purchase.contains("failure")) ps.failure = PurchaseFailureFrom(purchase.at("failure").get<std::string>());
            ps.receiptWithoutOrderId = purchase.value("withoutOrderId", false);
            s.purchases[id] = ps;
        }
        s.afterFrames = store.value("afterFrames", s.afterFrames);
    }
    if (const json& games = Member(script, "gamesSignIn", noObject); !games.empty())
        p.gamesSignIn->authenticates = games.value("authenticates", p.gamesSignIn->authenticates);
}

}  // namespace

DesktopPlatform DesktopPlatform::Install() {
    DesktopPlatform p{std::make_shared<DesktopAccountSdk>(), std::make_shared<DesktopSocialSdk>(),
                      std::make_shared<DesktopStore>(),      std::make_shared<DesktopGamesSignIn>(),
                      std::make_shared<DesktopOfferWall>(),  std::make_shared<DesktopAttribution>()};
    ServicePlatform::SetAccount(p.account);
    ServicePlatform::SetSocial(p.social);
    ServicePlatform::SetStore(p.store);
    ServicePlatform::SetGamesSignIn(p.gamesSignIn);
    ServicePlatform::SetOfferWall(p.offerWall);
    ServicePlatform::SetAttribution(p.attribution);
    return p;
}

DesktopPlatform DesktopPlatform::InstallScript(const std::string& scriptJson) {
    json script;
    try {
        // Parsing comes before Install, so a text that is not JSON throws while the installed
        // platform is still unchanged.
        script = json::parse(scriptJson);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("stand-in script: ") + e.what());
    }
    DesktopPlatform p = Install();
    try {
        Apply(p, script);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("stand-in script: ") + e.what());
    }
    return p;
}

DesktopPlatform DesktopPlatform::InstallScriptFile(const std::string& path) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("stand-in script: cannot read " + path);
    return InstallScript(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace orv
