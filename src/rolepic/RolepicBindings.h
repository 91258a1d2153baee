// Registration of the role picture classes for the scripts: ERolePart,
// EColorPart, KelColor, Bmp, AtlasRect, Jmp, JmpAtlasMaker, RolePicManager,
// TexturePool and JmpDrawer.
//
// Call after the engine classes the bindings hand over are registered:
// the math types (luabind::RegisterMathTypes: Vector2, Rect) for AtlasRect,
// Texture2D and RawImage for the Draw forms, and Component if JmpAtlasMaker
// should answer its members (it inherits them when Component is registered
// first). Colour tables cross as arrays of KelColor: entry i + 1 is palette
// value i, and each KelColor refers to its table's entry (KelColorRef).
#pragma once

namespace luabind {
class State;
}

namespace orv {

void RegisterRolepicBindings(luabind::State& lua);

// The parts, one per binding file.
void RegisterRolePartBindings(luabind::State& lua);
void RegisterKelColorBindings(luabind::State& lua);
void RegisterJmpBindings(luabind::State& lua);
void RegisterJmpAtlasMakerBindings(luabind::State& lua);
void RegisterRolePicManagerBindings(luabind::State& lua);
void RegisterTexturePoolBindings(luabind::State& lua);
void RegisterJmpDrawerBindings(luabind::State& lua);

}  // namespace orv
