/*
 * Plays the strip by moving the UV rect: ShiftUV only sets up the state, and Update then shows
 * nowOrder through ChangeUV and advances it, so during play nowOrder is the frame to show next.
 */
#include "ui/UIRawImage.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace orv {

void UIRawImage::ShiftUV(int start, int maxOrder, float interval, int loops) {
    nowOrder = start;
    startOrder = start;
    shiftCount = maxOrder;
    shiftInterval = interval;
    // Zero makes the first frame due at the next Update.
    shiftTime = 0;
    loopTimes = loops;
    shiftUV = maxOrder > 1;
    // An interval that is not positive would step every frame for ever.
    if (shiftUV && !(interval > 0)) {
        engine::Debug::LogWarning("UIRawImage.ShiftUV: interval " + std::to_string(interval) +
                                  " is not positive; the strip does not play");
        shiftUV = false;
    }
}

void UIRawImage::ClearUV() { SetUVRect({0, 0, 1, 1}); }

void UIRawImage::ChangeUV() {
    if (shiftCount <= 1) {
        ClearUV();
        return;
    }
    const float n = static_cast<float>(shiftCount);
    // V counts from the bottom: with 4 frames, frame 1 starts at 0.75 and frame 4 at 0, each 0.25
    // high.
    SetUVRect({0, 1.0f - static_cast<float>(nowOrder) / n, 1, 1.0f / n});
}

void UIRawImage::ChangeOrder(int order) {
    if (order < 1 || order > shiftCount) return;
    nowOrder = order;
    ChangeUV();
}

void UIRawImage::Update() {
    if (!shiftUV || shiftCount <= 1) return;
    auto* engine = engine::Engine::Current();
    const double now = engine ? engine->time().time() : 0;
    // The same tolerance as timed waits: a float interval added to a double
    // clock must not slip a frame.
    if (now + 1e-6 < shiftTime) return;
    shiftTime = now + static_cast<double>(shiftInterval);
    if (nowOrder > shiftCount) {
        nowOrder = 1;
        if (loopTimes >= 0) {
            // With loopTimes 2, the first wrap reads 2 and plays on, the second reads 1 and stops.
            const int before = loopTimes--;
            if (before < 2) {
                // Cleared before the callback, so a ShiftUV call made there stays in force.
                shiftUV = false;
                SetEnabled(false);
                if (luaCallBack) luaCallBack();
                return;
            }
        }
    }
    ChangeUV();
    ++nowOrder;
}

}  // namespace orv
