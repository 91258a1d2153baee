// A picture element that plays a few sprites of an atlas in turn: frame k
// of sprite "coin" is "coin" for k = 0 and "coin<k>" after that; missing
// frames are skipped. One frame every updateInterval seconds, with at least
// roundInterval after the last frame.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace orv {

class UIGifImage : public engine::Component {
public:
    // Frame numbers looked up at most; larger counts are cut (with a warning).
    static constexpr int kMaxFrames = 100;

    float updateInterval = 0.3f;
    float roundInterval = 0.0f;
    std::vector<engine::Ref<engine::Sprite>> sprites;
    int currentIndex = 0;
    double nextUpdateTime = 0;

    // The image widget of the element, added when missing.
    engine::Image* image();
    void SetSprite(const std::string& atlasName, const std::string& spriteName, int spriteCount);

protected:
    void Update() override;

private:
    engine::Ref<engine::Image> baseImage_;
};

}  // namespace orv
