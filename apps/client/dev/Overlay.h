// Small building blocks of the development run's own screens (error screen,
// frame statistics): canvases drawn above every script canvas that survive
// scene loads and script restarts.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace dev {

// Above any sorting order a script is likely to use.
constexpr int kOverlaySortingOrder = 32000;

engine::GameObject* MakeOverlayCanvas(const std::string& name, int sortingOrder);
// A child rectangle between the anchors, inset by the offsets (pixels).
engine::RectTransform* AddRect(engine::GameObject* parent, const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 offsetMin = {0, 0},
                               engine::Vector2 offsetMax = {0, 0});
engine::Image* AddPanel(engine::RectTransform* rect, engine::Color colour);
// Top-left aligned, wrapping text in the engine's default font.
engine::Text* AddLabel(engine::RectTransform* rect, int size, engine::Color colour);

}  // namespace dev
