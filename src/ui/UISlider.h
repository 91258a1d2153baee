// The game's slider: the engine slider plus a free slot for scripts. The
// loading screen's progress bar is one.
#pragma once

#include <memory>

#include "engine/ui/widgets/Slider.h"

namespace orv {

class UISlider : public engine::Slider {
public:
    // Free slot for scripts (the binding keeps a Lua value here).
    std::shared_ptr<void> parameter;
};

}  // namespace orv
