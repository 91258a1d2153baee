// Registration of ETextureUseType, EPicFormat, SimpleBmpData and
// TextureManager for the scripts. Call after Texture2D and RawImage are
// registered (the operations hand them over).
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterTextureManagerBindings(luabind::State& lua);

}  // namespace orv
