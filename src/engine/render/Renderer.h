// Base of the components that draw: they hold a list of shared materials.
// Asking for material() (or materials()) gives this renderer copies of its
// own, made once and named "<original> (Instance)", so that changing them
// leaves every other user of the shared material alone. The copies are
// engine objects like any material: whoever owns the renderer's life (the
// particle manager, for one) destroys them when the object goes.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    bool enabledToDraw = true;  // Renderer.enabled is the component switch; this is kept for prefabs
    int sortingOrder = 0;

    // The first shared material, or null.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Ref<Material>> sharedMaterials;

    // The renderer's own copy of the first material (made on first use);
    // null when it has no material.
    Material* material();
    std::vector<Material*> materials();

private:
    Material* Instance(std::size_t index);
    std::vector<Ref<Material>> owned_;  // copies made by this renderer (not copied by Instantiate)
};

// The renderer of a particle system: draws its quads with the material.
class ParticleSystemRenderer final : public Renderer {};

}  // namespace engine
