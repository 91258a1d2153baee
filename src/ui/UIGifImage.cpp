/*
 * Shows atlas sprites in turn on the element's image. SetSprite collects the frames and shows the
 * first, and Update then steps through them by comparing the engine time with nextUpdateTime. With
 * an empty frame list Update leaves the image alone.
 */
#include "ui/UIGifImage.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"
#include "ui/AtlasSprites.h"

namespace orv {

engine::Image* UIGifImage::image() {
    // Looked up once and cached; null while there is neither a cached image nor a game object.
    if (!baseImage_ && gameObject()) {
        engine::Image* found = gameObject()->GetComponent<engine::Image>();
        baseImage_ = engine::Ref<engine::Image>(found ? found : gameObject()->AddComponent<engine::Image>());
    }
    return baseImage_.Get();
}

void UIGifImage::SetSprite(const std::string& atlasName, const std::string& spriteName, int spriteCount) {
    sprites.clear();
    engine::Image* target = image();
    if (spriteCount > kMaxFrames) {
        // Counts come from chat markup: a huge one must not cost a look-up per frame number.
        engine::Debug::LogWarning("UIGifImage " + spriteName + ": " + std::to_string(spriteCount) +
                                  " frames asked, the first " + std::to_string(kMaxFrames) + " are looked up");
        spriteCount = kMaxFrames;
    }
    // A count of 1 or less is a still picture: sprites stays empty, so Update never replaces it.
    if (spriteCount > 1) {
        for (int k = 0; k < spriteCount; ++k) {
            const std::string name = k == 0 ? spriteName : spriteName + std::to_string(k);
            if (engine::Sprite* frame = FindAtlasSprite(atlasName, name)) sprites.emplace_back(frame);
        }
        if (target) target->SetSprite(sprites.empty() ? nullptr : sprites.front().Get());
    } else if (target) {
        target->SetSprite(FindAtlasSprite(atlasName, spriteName));
    }
    // nextUpdateTime is kept, so a pause already running also delays the new frames.
    currentIndex = 0;
}

void UIGifImage::Update() {
    auto* engine = engine::Engine::Current();
    const double now = engine ? engine->time().time() : 0;
    // The small tolerance absorbs rounding: 0.3f widened to double is slightly more than 0.3.
    if (sprites.empty() || now + 1e-6 < nextUpdateTime) return;
    // sprites and currentIndex are public, so the index may no longer fit the list.
    if (currentIndex >= static_cast<int>(sprites.size())) currentIndex = 0;
    if (engine::Image* target = image()) target->SetSprite(sprites[static_cast<std::size_t>(currentIndex)].Get());
    nextUpdateTime = now + static_cast<double>(updateInterval);
    if (++currentIndex >= static_cast<int>(sprites.size())) {
        currentIndex = 0;
        // The longer interval wins: with 0.3 and 2.0 the last frame stays 2 seconds, with 0.3 and
        // 0 it stays 0.3.
        nextUpdateTime = now + static_cast<double>(std::max(updateInterval, roundInterval));
    }
}

}  // namespace orv
