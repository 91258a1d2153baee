#include "engine/gfx/Sprite.h"
#include "luabind/State.h"

namespace engine {

void RegisterSprite(luabind::State& lua) {
    lua.Class<Sprite>("Sprite")
        .Inherits<Object>()
        /// @lua Sprite.Create(texture, rect, pivot) -> Sprite -- rect in pixels; pivot defaults to the centre
        .Static("Create", [](Texture2D* t, Rect r, Vector2 pivot) { return Sprite::Create(t, r, pivot); })
        .Static("Create", [](Texture2D* t, Rect r) { return Sprite::Create(t, r); })
        /// @lua Sprite.texture -- Texture2D|nil; Sprite.rect -- Rect; Sprite.pivot -- Vector2; read-only
        .ReadOnly("texture", &Sprite::texture)
        .ReadOnly("rect", &Sprite::rect)
        .ReadOnly("pivot", &Sprite::pivot);
}

}  // namespace engine
