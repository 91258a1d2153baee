// Declares the game's widgets (UIDropdown, UIInputField, UISlider) and the
// event components to the prefab class registry, so panels and the
// resource screens can come from prefab files. Idempotent; called at start-up.
#pragma once

namespace orv {

void RegisterUIWidgetPrefabClasses();

}  // namespace orv
