// The scroll list scene with a Lua state that knows the engine's classes and
// the scroll widgets, as the game's script host registers them.
#pragma once

#include "ScrollListFixture.h"
#include "luabind/State.h"
#include "ui/ScrollWidgets_lua.h"

namespace engine {
void RegisterEngineClasses(luabind::State& lua);
void RegisterUIClasses(luabind::State& lua);
}  // namespace engine

namespace ui_tests {

class LuaScrollTest : public ScrollListTest {
protected:
    void SetUp() override {
        ScrollListTest::SetUp();
        engine::RegisterEngineClasses(lua);
        engine::RegisterUIClasses(lua);
        orv::RegisterScrollWidgets(lua);
        lua.DoString("calls = {}");
    }
    std::string Calls() { return lua.DoString("return table.concat(calls, ' ')").at(0).AsString(); }
    void ClearCalls() { lua.DoString("calls = {}"); }

    luabind::State lua;
};

}  // namespace ui_tests
