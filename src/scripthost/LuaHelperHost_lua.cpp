/*
 * Adapts a luabind::State to ScriptHostLink, so that a call by name looks up the function,
 * converts the arguments in order and runs it.
 */
#include "scripthost/LuaHelperHost_lua.h"

#include "luabind/State.h"

namespace orv {

namespace {

class StateHostLink final : public ScriptHostLink {
public:
    explicit StateHostLink(luabind::State& state) : state_(state) {}

    bool CallByName(std::string_view name, const std::vector<ScriptArg>& args) override {
        // IsOpen comes first so that a closed state is never asked for the function; both cases
        // return false before any argument is converted.
        if (!state_.IsOpen() || state_.GetFunction(name).Empty()) return false;
        std::vector<luabind::Value> values;
        values.reserve(args.size());
        for (const auto& a : args) values.push_back(ToValue(a));
        // Results are dropped; true only means the call finished without throwing.
        state_.CallList(name, values);
        return true;
    }
    void FullGC() override {
        if (state_.IsOpen()) state_.FullGC();
    }

private:
    static luabind::Value ToValue(const ScriptArg& arg) {
        return std::visit(
            [](const auto& v) -> luabind::Value {
                using V = std::decay_t<decltype(v)>;
                // An empty argument becomes a default Value; the other alternatives are passed to
                // Value's constructor.
                if constexpr (std::is_same_v<V, std::monostate>)
                    return {};
                else
                    return luabind::Value(v);
            },
            arg);
    }

    luabind::State& state_;
};

}  // namespace

std::unique_ptr<ScriptHostLink> MakeStateHostLink(luabind::State& state) {
    return std::make_unique<StateHostLink>(state);
}

}  // namespace orv
