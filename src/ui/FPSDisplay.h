// A frame-time overlay: the smoothed frame duration and rate, drawn in dark
// blue from the middle of the screen's left edge, over everything else (its
// own overlay canvas, child of this element). It also keeps the
// application's target frame rate at `target`.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace orv {

class FPSDisplay : public engine::Component {
public:
    static constexpr int kSortingOrder = 32000;

    float deltaTime = 0.0f;
    int target = 60;

    // "12.3 ms (81 fps)" for a smoothed frame time in seconds.
    static std::string FormatLine(float deltaTime);
    engine::Text* label() const { return label_.Get(); }

protected:
    void Start() override;
    void Update() override;

private:
    void Layout();
    engine::Ref<engine::Text> label_;
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
};

}  // namespace orv
