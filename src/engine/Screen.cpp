/*
 * Takes the starting size and density from settings, with 1280x720 at 160 as defaults, and limits
 * later resizes.
 */
#include "engine/Screen.h"

#include "engine/Settings.h"

namespace engine {

Screen::Screen(const Settings& settings)
    : width_(static_cast<int>(settings.GetInt("screen.width", 1280))),
      height_(static_cast<int>(settings.GetInt("screen.height", 720))),
      dpi_(static_cast<float>(settings.GetDouble("screen.dpi", 160))) {}

void Screen::SetResolution(int width, int height) {
    // Each side is clamped on its own: (0, 600) gives 1x600.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

}  // namespace engine
