// The script host on the binding layer, and its description for Lua.
#include "scripthost/LuaManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>

#include "boot/CryptUtils.h"
#include "boot/ProjectSetting.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "lualibs/pb/PbFileReader.h"
#include "lualibs/pb/PbModule.h"
#include "luabind/State.h"
#include "scripthost/LuaHelperHost.h"
#include "scripthost/LuaHelperHost_lua.h"
#include "scripthost/LuaLooper.h"

namespace orv {

namespace {

// The list lives in a function-local static, so it exists from the first call on, even when
// AddBinder runs during static initialisation.
std::vector<LuaManager::Binder>& BinderList() {
    static std::vector<LuaManager::Binder> binders;
    return binders;
}

std::vector<std::string>& PlainFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// A null object becomes the empty value, the same as std::monostate, so Lua cannot tell the two
// apart.
luabind::Value ScriptValueToLua(luabind::State& lua, const ScriptValue& value) {
    struct Visitor {
        luabind::State& lua;
        luabind::Value operator()(std::monostate) const { return {}; }
        luabind::Value operator()(bool b) const { return b; }
        luabind::Value operator()(double d) const { return d; }
        luabind::Value operator()(const std::string& s) const { return s; }
        luabind::Value operator()(engine::Object* object) const {
            if (!object) return {};
            lua_State* L = lua.L();
            // The object goes through the Lua stack because LuaRef takes its value from a stack
            // index. The pop balances the push and leaves the stack at its former height.
            luabind::Stack<engine::Object*>::Push(L, object);
            luabind::LuaRef ref(L, -1);
            lua_pop(L, 1);
            return ref;
        }
    };
    return std::visit(Visitor{lua}, value);
}

// The reverse of ScriptValueToLua, with less range: tables, functions and nil come out as
// std::monostate, because only userdata is tried among the references.
ScriptValue FromLua(const luabind::Value& value) {
    if (value.IsBool()) return value.AsBool();
    if (value.IsNumber()) return value.AsNumber();
    if (value.IsString()) return value.AsString();
    if (value.IsRef() && value.AsRef().Type() == LUA_TUSERDATA) {
        // Userdata that does not convert to an engine object makes As throw. The empty handler
        // lets it fall through to the std::monostate below.
        try {
            return value.As<engine::Object*>();
        } catch (const std::exception&) {
        }
    }
    return std::monostate{};
}

ScriptValues FromLua(const std::vector<luabind::Value>& values) {
    ScriptValues out;
    out.reserve(values.size());
    for (const auto& v : values) out.push_back(FromLua(v));
    return out;
}

// A Lua function together with the state it belongs to. lua_ is a plain pointer and does not keep
// the state alive, so whether the state is open is asked of fn_.
class HandleImpl final : public ScriptFunction::Impl {
public:
    HandleImpl(luabind::State& lua, luabind::LuaFunction fn) : lua_(&lua), fn_(std::move(fn)) {}
    ScriptValues Call(const ScriptValues& args, bool wantResults) override {
        // A closed state must be refused before its State object is touched.
        if (!fn_.StateOpen()) throw luabind::StateClosedError("the Lua state of this function handle is closed");
        std::vector<luabind::Value> values;
        values.reserve(args.size());
        for (const auto& a : args) values.push_back(ScriptValueToLua(*lua_, a));
        auto results = fn_.CallList(values);
        // The function has run either way; wantResults only decides whether its results are
        // converted or dropped.
        return wantResults ? FromLua(results) : ScriptValues{};
    }
    bool StateOpen() const override { return fn_.StateOpen(); }

private:
    luabind::State* lua_;
    luabind::LuaFunction fn_;
};

// Turns stored ciphertext into the script's text; failures name the script.
std::string DecryptScript(const std::filesystem::path& file, const std::string& bytes) {
    try {
        auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        auto plain = CryptUtils::DeCrypt(data, ProjectSetting::Project_EnCrypt_Key(), ProjectSetting::Project_EnCrypt_IV());
        return std::string(plain.begin(), plain.end());
    } catch (const std::exception& error) {
        throw luabind::ScriptError("cannot decrypt script " + file.filename().string() + " (" + file.string() +
                                   "): " + error.what());
    }
}

// pb.loadfile reads below the script folders (names that leave them read
// as missing); descriptor files are stored as they are, not encrypted.
std::optional<std::string> ReadBesideScripts(const luabind::ScriptLoader& loader, const std::string& path) {
    // A missing file, one that cannot be opened and a thrown error all come back as std::nullopt;
    // only the thrown error is logged.
    try {
        auto file = loader.Find(path, luabind::ScriptLoader::Origin::Script);
        if (!file) return std::nullopt;
        std::ifstream in(*file, std::ios::binary);
        if (!in) return std::nullopt;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("pb.loadfile: ") + error.what());
        return std::nullopt;
    }
}

void LogFromLua(luabind::LogLevel level, std::string_view text) {
    switch (level) {
        case luabind::LogLevel::Info: engine::Debug::Log(text); break;
        case luabind::LogLevel::Warning: engine::Debug::LogWarning(text); break;
        case luabind::LogLevel::Error: engine::Debug::LogError(text); break;
    }
}

}  // namespace

void LuaManager::AddBinder(Binder binder) {
    // A binder added twice is kept once, at its first position, and InitStart runs the binders in
    // that order.
    auto& list = BinderList();
    if (std::find(list.begin(), list.end(), binder) == list.end()) list.push_back(binder);
}
// Only later InitStart calls are affected; a state that is already open keeps what was bound to
// it.
void LuaManager::ClearBinders() { BinderList().clear(); }
const std::vector<LuaManager::Binder>& LuaManager::Binders() { return BinderList(); }
// A non-empty list changes two things at the next InitStart: these folders replace the Lua folder
// below the persistent data, and scripts are read without the DecryptScript hook.
void LuaManager::UsePlainScriptFolders(std::vector<std::string> folders) { PlainFolders() = std::move(folders); }
const std::vector<std::string>& LuaManager::plainScriptFolders() { return PlainFolders(); }

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() { Close(); }

// Builds the new state in a local variable and hands it to lua_ only after Start has returned. If
// a step before that throws, the unfinished state is destroyed and IsOpen() stays false.
void LuaManager::InitStart() {
    // Closing first lets InitStart be called again to replace a running state.
    Close();
    auto lua = std::make_unique<luabind::State>();
    lua->SetLogHandler(LogFromLua);
    if (PlainFolders().empty()) lua->SetReadHook(DecryptScript);
    // cjson, cjson.safe, lpeg, socket.core and bit are open in every state;
    // pb joins them and is opened now, so all six are in package.loaded.
    lua->AddModule("pb", luaopen_pb);
    lua->Require("pb");
    // lua_ is still null while the binders run, so a binder must use the state it is given: DoFile
    // on this manager would throw here.
    for (Binder bind : BinderList()) bind(*lua);
    if (PlainFolders().empty()) {
        const std::string& data = engine::Engine::Current()->application().persistentDataFolder();
        lua->AddSearchPath(data + "/Lua");
    } else {
        for (const std::string& folder : PlainFolders()) lua->AddSearchPath(folder);
    }
    lua->Start();
    lua_ = std::move(lua);
    // The reader keeps a plain pointer to the loader inside *lua_, so it must be replaced before
    // that state goes away; Close does this.
    lualibs::SetPbFileReader(
        [loader = &lua_->Loader()](const std::string& path) { return ReadBesideScripts(*loader, path); });
    hostLink_ = MakeStateHostLink(*lua_);
    // The link is registered by plain pointer while hostLink_ owns it, which is why Close
    // unregisters it before the reset.
    ScriptHostLink::Register(hostLink_.get());
    auto* looper = gameObject()->AddComponent<LuaLooper>();
    looper->SetState(lua_.get());
    looper_ = looper;
}

// When the Game manager sits on the same object and is being destroyed too, the state is left open
// here. It is then closed by a later Close, at the latest the one in the destructor.
void LuaManager::OnDestroy() {
    auto* game = Facade::Instance().GetManager(ManagerName::Game);
    if (game && game->gameObject() == gameObject() && game->IsDestroying()) return;
    Close();
}

bool LuaManager::IsOpen() const { return lua_ && lua_->IsOpen(); }

// Without an open state this throws, unlike CallFunction, GetFunction and LuaGC, which return
// false or an empty result, or do nothing.
void LuaManager::DoFile(const std::string& name) {
    if (!IsOpen()) throw luabind::StateClosedError("the script host is not initialised (DoFile " + name + ")");
    lua_->DoFile(name);
}

bool LuaManager::CallFunction(std::string_view name) { return IsOpen() && lua_->Call(name); }

// An empty list can mean a closed host, an unknown function or a function that returned nothing.
ScriptValues LuaManager::CallFunction(std::string_view name, const ScriptValues& args) {
    if (!IsOpen()) return {};
    luabind::LuaFunction fn = lua_->GetFunction(name);
    if (fn.Empty()) return {};
    return HandleImpl(*lua_, std::move(fn)).Call(args, true);
}

// The handle may outlive the state. After Close it reports StateOpen() as false and its Call
// throws StateClosedError.
ScriptFunction LuaManager::GetFunction(std::string_view name) {
    if (!IsOpen()) return {};
    luabind::LuaFunction fn = lua_->GetFunction(name);
    if (fn.Empty()) return {};
    return ScriptFunction(std::make_shared<HandleImpl>(*lua_, std::move(fn)));
}

void LuaManager::LuaGC() {
    if (IsOpen()) lua_->FullGC();
}

// Takes down what InitStart set up, users of the state first and the state last. Each part is
// tested before use, so a second call, or one without InitStart, does nothing.
void LuaManager::Close() {
    if (LuaLooper* looper = looper_.Get()) {
        // The pointer is cleared before Destroy, so a looper that still exists for a while cannot
        // reach the state that is reset below.
        looper->SetState(nullptr);
        engine::Object::Destroy(looper);
    }
    looper_.Reset();
    if (hostLink_) ScriptHostLink::Unregister(hostLink_.get());
    hostLink_.reset();
    if (lua_) {
        lualibs::SetPbFileReader({});
        lua_->Close();
    }
    lua_.reset();
}

}  // namespace orv
