// The "Main" scene's UI as the resource manager expects it:
// an overlay canvas "UI" with the loading screen "UILoading" (a logo
// background "Image_LogoBG" with the logo "RawImage_Logo", the progress bar
// "Slider_Loading", the progress text "Text_Loading") and the message box
// "UIResource" (hidden; panel "Image_BG" with "Text_Message" and the one
// button "Image_ChooseDone"). Makes an event system when the scene has none,
// so the button can be pressed.
#pragma once

#include <cmath>

#include "engine/math/Color.h"

namespace engine {
class Font;
class GameObject;
}  // namespace engine

namespace orv {

// Colours of the screens (tests compare pixels with them).
inline const engine::Color kLoadingBackground{0.06f, 0.10f, 0.20f, 1};
inline const engine::Color kLogoBackground{1, 1, 1, 1};
inline const engine::Color kLogoRing{0.85f, 0.45f, 0.10f, 1};
inline const engine::Color kLogoCore{0.10f, 0.35f, 0.60f, 1};
inline const engine::Color kBarTrack{0.20f, 0.24f, 0.32f, 1};
inline const engine::Color kBarFill{0.30f, 0.80f, 0.45f, 1};
inline const engine::Color kLoadingTextColour{0.95f, 0.95f, 0.95f, 1};
inline const engine::Color kBoxShade{0, 0, 0, 0.6f};
inline const engine::Color kBoxPanel{0.95f, 0.92f, 0.84f, 1};
inline const engine::Color kBoxTextColour{0.15f, 0.10f, 0.05f, 1};
inline const engine::Color kButtonColour{0.75f, 0.35f, 0.10f, 1};
inline const engine::Color kButtonTextColour{1, 1, 1, 1};

// Texts use the font (it must outlive them); without one they are left out.
engine::GameObject* BuildResourceScreens(engine::Font* font);

// The name of the screens' prefab among the built-in resources
// (content/packaged/files/ui/ResourceScreens.prefab.json in the sources).
inline constexpr const char* kResourceScreensPrefab = "ui/ResourceScreens";

// The screens from their prefab in the built-in resources (texts on the
// default font chain), named "UI", with an event system when the scene has
// none. Without the prefab a warning is logged and they are built in code
// with `fallbackFont`.
engine::GameObject* CreateResourceScreens(engine::Font* fallbackFont);

}  // namespace orv
