// A material: a shader name, a main texture and colour, and named float,
// colour and texture properties. Materials are engine objects (assets):
// made with Material::Create, destroyed with Object::Destroy. Renderers share
// them; Renderer::material() gives an object its own copy, named after the
// original with " (Instance)" appended.
#pragma once

#include <map>
#include <string>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace engine {

class Material final : public Object {
public:
    static constexpr const char* kInstanceSuffix = " (Instance)";

    // Made in the current engine, which owns it until it is destroyed.
    static Material* Create(std::string name, std::string shader = "Sprites/Default");
    // A copy of every property, with the given name.
    static Material* CreateCopy(const Material& source, std::string name);

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    Texture2D* mainTexture() const { return mainTexture_.Get(); }
    void SetMainTexture(Texture2D* texture) { mainTexture_ = texture; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }

    void SetVector(const std::string& name, Vector4 value) { vectors_[name] = value; }
    Vector4 GetVector(const std::string& name, Vector4 fallback = {}) const;
    bool HasVector(const std::string& name) const { return vectors_.count(name) != 0; }

    Material() = default;

private:
    std::string shader_;
    Ref<Texture2D> mainTexture_;
    Color color_ = Color::white();
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
};

}  // namespace engine
