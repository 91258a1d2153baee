// Kinds of texture users, and the picture file kinds of the image types.
// Only UI counts against the texture budget of TextureManager.
#pragma once

#include <cstdint>

namespace orv {

enum class ETextureUseType : int32_t { None = 0, UI = 1, Scene = 2, EffectLight = 3, Fight = 4, Event = 5, Role = 6 };

// Declared with the image types; nothing reads it.
enum class EPicFormat : int32_t { Bmp = 0, Png = 1, Jpg = 2 };

}  // namespace orv
