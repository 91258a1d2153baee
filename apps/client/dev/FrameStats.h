// The frame-statistics overlay of a development run: frames per second and
// frame time (averaged over half a second), Lua memory and the UI draw
// batches of the last frame, in a small box at the top-left corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace dev {

struct FrameSample {
    double realDelta = 0;     // seconds this frame took
    std::size_t luaBytes = 0;
    std::size_t batches = 0;
};

class FrameStats {
public:
    static constexpr double kRefreshSeconds = 0.5;

    void SetVisible(bool visible);
    bool visible() const { return visible_; }
    void Toggle() { SetVisible(!visible_); }
    // Adds the frame; the text changes once per refresh interval.
    void Add(const FrameSample& sample);
    const std::string& text() const { return text_; }

    static std::string Format(double fps, double frameMs, std::size_t luaBytes, std::size_t batches);

private:
    void Build();
    bool visible_ = false;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::Text> label_;
    double seconds_ = 0;
    std::int64_t frames_ = 0;
    std::string text_ = Format(0, 0, 0, 0);
};

}  // namespace dev
