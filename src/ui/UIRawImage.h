// A raw image that plays a frame strip: the frames stacked vertically in one
// texture, frame 1 at the top, one frame every shiftInterval seconds. A
// negative loopTimes plays for ever, 0 or 1 one cycle, L >= 2 L cycles; at
// the end the widget switches off and luaCallBack runs once. The last frame
// stays for one interval before that.
#pragma once

#include <functional>

#include "engine/ui/RawImage.h"

namespace orv {

class UIRawImage : public engine::RawImage {
public:
    bool shiftUV = false;
    int shiftCount = 1;
    float shiftInterval = 0.5f;
    int nowOrder = 1;
    int startOrder = 1;
    int loopTimes = -1;
    double shiftTime = 0;
    std::function<void()> luaCallBack;

    void ShiftUV(int startOrder, int maxOrder, float interval, int loopTimes);
    void SetLoopEndCallBack(std::function<void()> callback) { luaCallBack = std::move(callback); }
    void StopShiftUV() { shiftUV = false; }
    void ClearUV();
    void ChangeUV();
    void ChangeOrder(int order);

protected:
    void Update() override;
};

}  // namespace orv
