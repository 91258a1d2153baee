// UIScrollContent, UIScrollController, UIScrollSnap, UIScrollOnCenter and
// UIScaleTabGroup for Lua.
#pragma once

namespace luabind {
class State;
}

namespace orv {

// Registers the engine handle classes first; the engine's UI bindings
// (ScrollRect, PointerEventInfo) should be registered before.
void RegisterScrollWidgets(luabind::State& lua);

void RegisterUIScrollContent(luabind::State& lua);
void RegisterUIScrollSnap(luabind::State& lua);
void RegisterUIScrollOnCenter(luabind::State& lua);
void RegisterUIScaleTabGroup(luabind::State& lua);

}  // namespace orv
