#include "ui/UISlider_lua.h"

#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "ui/UISlider.h"

namespace orv {

void RegisterUISlider(luabind::State& lua) {
    /// @lua UISlider -- a Slider (value, minValue, maxValue, AddValueChangedListener, ...) of the game's screens
    lua.Class<UISlider>("UISlider").Inherits<engine::Slider>();
    engine::luatypes::Add<UISlider>("UISlider");
}

}  // namespace orv
