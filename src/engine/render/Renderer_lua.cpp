#include "engine/ComponentTypes_lua.h"
#include "engine/render/Renderer.h"
#include "luabind/State.h"

namespace engine {

void RegisterRenderer(luabind::State& lua) {
    lua.Class<Renderer>("Renderer")
        .Inherits<Component>()
        /// @lua Renderer.sortingOrder -- number, read and write
        .Field("sortingOrder", &Renderer::sortingOrder)
        /// @lua Renderer.sharedMaterial -- Material|nil, read and write (shared with other renderers)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        /// @lua Renderer.material -- Material|nil, this renderer's own copy (made on first use); writing sets the shared one
        .Property("material", [](const Renderer& r) { return const_cast<Renderer&>(r).material(); },
                  &Renderer::SetSharedMaterial)
        /// @lua Renderer.materials -- array of Material (own copies), read-only
        .ReadOnly("materials", [](const Renderer& r) { return const_cast<Renderer&>(r).materials(); });
    lua.Class<ParticleSystemRenderer>("ParticleSystemRenderer").Inherits<Renderer>();
    luatypes::Add<Renderer>("Renderer");
    luatypes::Add<ParticleSystemRenderer>("ParticleSystemRenderer");
}

}  // namespace engine
