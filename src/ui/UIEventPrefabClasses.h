// Declares UILuaEvent, UIEvent and UIEventDrag to the prefab class registry
// (after the engine's own classes). Idempotent; called at start-up.
#pragma once

namespace orv {

void RegisterUIEventPrefabClasses();

}  // namespace orv
