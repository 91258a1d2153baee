// The game's widgets in the prefab class registry, with their authored
// fields, so panels from bundles can hold rich texts, animated pictures,
// input widgets with script listeners, the radar chart and the smaller
// widgets. Safe to call more than once.
#pragma once

namespace orv {

void RegisterWidgetPrefabClasses();

}  // namespace orv
