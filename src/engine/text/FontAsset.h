// A font as an asset (a ".ttf"/".otf" file of a bundle or the built-in
// resources): its font, with the default chain behind it for missing
// characters. Texts keep the font alive while they use it, so destroying the
// asset never leaves a text without glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/text/Font.h"

namespace engine {

class FontAsset final : public Object {
public:
    // Made in the current engine, which owns it until it is destroyed. Bytes
    // that no face opens from give the default font (with a warning).
    static FontAsset* Create(std::string name, std::vector<std::uint8_t> bytes);

    const std::shared_ptr<Font>& font() const { return font_; }

    FontAsset() = default;

private:
    std::shared_ptr<Font> font_;
};

}  // namespace engine
