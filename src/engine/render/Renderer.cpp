/*
 * Swaps a slot of sharedMaterials for a private copy the first time material() or materials() asks
 * for it through Instance, which remembers its copies in owned_.
 */
#include "engine/render/Renderer.h"

namespace engine {

Material* Renderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front().Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back(material);
    else sharedMaterials.front() = material;
}

Material* Renderer::Instance(std::size_t index) {
    Material* shared = sharedMaterials[index].Get();
    if (!shared) return nullptr;
    // Already this renderer's own copy: hand it back rather than copy a copy.
    for (const auto& own : owned_)
        if (own.Get() == shared) return shared;
    Material* copy = Material::CreateCopy(*shared, shared->name() + Material::kInstanceSuffix);
    // The copy takes the slot, so sharedMaterial() returns it from now on and the next call finds
    // it in owned_.
    sharedMaterials[index] = copy;
    owned_.emplace_back(copy);
    return copy;
}

Material* Renderer::material() { return sharedMaterials.empty() ? nullptr : Instance(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(Instance(i));
    return out;
}

}  // namespace engine
