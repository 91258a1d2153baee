/*
 * Creates materials and reads their named values. Both factories fill a new material and pass it
 * through Own, which hands ownership to the current engine, so callers get a plain pointer they
 * must not delete.
 */
#include "engine/render/Material.h"

#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

namespace {
// Throws when no engine is running; the unique_ptr then frees the material.
Material* Own(std::unique_ptr<Material> material) {
    Engine* engine = Engine::Current();
    if (!engine) throw std::logic_error("Material::Create needs a running engine");
    return engine->Adopt(std::move(material));
}
}  // namespace

Material* Material::Create(std::string name, std::string shader) {
    auto material = std::make_unique<Material>();
    material->SetName(std::move(name));
    material->shader_ = std::move(shader);
    return Own(std::move(material));
}

// The texture pointer is copied, so both materials share one texture.
Material* Material::CreateCopy(const Material& source, std::string name) {
    auto material = std::make_unique<Material>();
    material->SetName(std::move(name));
    material->shader_ = source.shader_;
    material->mainTexture_ = source.mainTexture_;
    material->color_ = source.color_;
    material->floats_ = source.floats_;
    material->vectors_ = source.vectors_;
    return Own(std::move(material));
}

// A name that was not set gives the caller's fallback.
float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

Vector4 Material::GetVector(const std::string& name, Vector4 fallback) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? fallback : it->second;
}

}  // namespace engine
