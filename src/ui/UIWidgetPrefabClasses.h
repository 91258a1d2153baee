// Declares the game's widgets to the prefab class registry with their
// authored fields (the input widgets, rich text and its companions, picture
// strips and series, masks and effects, the radar chart) and the event
// components, so panels and the resource screens can come from prefab
// files. Idempotent; called at start-up.
#pragma once

namespace orv {

void RegisterUIWidgetPrefabClasses();

}  // namespace orv
