// How a text is laid out: font, size, colour, alignment and overflow inside
// its rectangle.
#pragma once

#include "engine/text/Alignment.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/text/FontStyle.h"

namespace engine {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    Font* font = nullptr;
    int fontSize = 14;  // pixels; clamped to [Font::kMinSize, Font::kMaxSize]
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white();
    float lineSpacing = 1;  // multiple of each line's height between baselines
    bool richText = true;
    Alignment textAnchor = Alignment::TopLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;          // the rectangle's width and height
    Vector2 pivot{0.5f, 0.5f};          // the rectangle's origin, as a fraction of its size
    bool resizeTextForBestFit = false;  // largest size in [min, max] whose text fits the rectangle
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
};

}  // namespace engine
