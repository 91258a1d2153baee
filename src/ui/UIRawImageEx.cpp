#include "ui/UIRawImageEx.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace orv {
namespace {

UIRawImageEx::PictureSetter& Setter() {
    static UIRawImageEx::PictureSetter setter;
    return setter;
}

}  // namespace

void UIRawImageEx::SetPictureSetter(PictureSetter setter) { Setter() = std::move(setter); }
bool UIRawImageEx::HasPictureSetter() { return static_cast<bool>(Setter()); }

void UIRawImageEx::ContinuedPlay(const std::string& root, int start, int maxOrder, float interval, int loops) {
    rootName = root;
    nowOrder = start;
    startOrder = start;
    TextureCount = maxOrder;
    changeInterval = interval;
    playTime = 0;
    loopTimes = loops;
    isContinued = maxOrder > 1;
    // An interval that is not positive would step every frame for ever.
    if (isContinued && !(interval > 0)) {
        engine::Debug::LogWarning("UIRawImageEx.ContinuedPlay: interval " + std::to_string(interval) +
                                  " is not positive; the series does not play");
        isContinued = false;
    }
}

void UIRawImageEx::ChangeTexture() {
    const std::string name = PictureName(rootName, nowOrder);
    if (!Setter()) {
        if (!warnedNoSource_)
            engine::Debug::LogWarning("UIRawImageEx: no picture source installed; " + name + " is not shown");
        warnedNoSource_ = true;
        return;
    }
    // A picture found missing once is not asked for again (the source
    // would log it on every round).
    if (missing_.count(name)) return;
    if (!Setter()(name, *this)) {
        missing_.insert(name);
        engine::Debug::LogWarning("UIRawImageEx: picture " + name + " missing; skipped");
    }
}

void UIRawImageEx::ChangeOrder(int order) {
    if (order < 1 || order > TextureCount) return;
    nowOrder = order;
    ChangeTexture();
}

void UIRawImageEx::Update() {
    if (!isContinued || TextureCount <= 1) return;
    auto* engine = engine::Engine::Current();
    const double now = engine ? engine->time().time() : 0;
    // The same tolerance as timed waits: a float interval added to a double
    // clock must not slip a frame.
    if (now + 1e-6 < playTime) return;
    playTime = now + static_cast<double>(changeInterval);
    if (nowOrder > TextureCount) {
        nowOrder = 1;
        if (loopTimes >= 0) {
            const int before = loopTimes--;
            if (before < 2) {
                isContinued = false;
                SetEnabled(false);
                if (luaCallBack) luaCallBack();
                return;
            }
        }
    }
    ChangeTexture();
    ++nowOrder;
}

}  // namespace orv
