#include "engine/render/Material.h"
#include "luabind/State.h"

namespace engine {

void RegisterMaterial(luabind::State& lua) {
    lua.Class<Material>("Material")
        .Inherits<Object>()
        /// @lua Material.New(name, shader) -> Material; Material.New(source) -> copy of source
        .Factory([](std::string name, std::string shader) { return Material::Create(std::move(name), std::move(shader)); })
        .Factory([](const Material& source) { return Material::CreateCopy(source, source.name()); })
        .Factory([](std::string name) { return Material::Create(std::move(name)); })
        /// @lua Material.shader -- text; Material.mainTexture -- Texture2D|nil; Material.color -- Color; read and write
        .Property("shader", &Material::shader, [](Material& m, std::string s) { m.SetShader(std::move(s)); })
        .Property("mainTexture", &Material::mainTexture, &Material::SetMainTexture)
        .Property("color", &Material::color, &Material::SetColor)
        /// @lua Material:SetFloat(name, value); Material:GetFloat(name) -> number -- 0 when unset
        .Method("SetFloat", &Material::SetFloat)
        .Method("GetFloat", [](const Material& m, const std::string& n) { return m.GetFloat(n); })
        /// @lua Material:SetVector(name, Vector4); Material:GetVector(name) -> Vector4 -- zero when unset
        .Method("SetVector", &Material::SetVector)
        .Method("GetVector", [](const Material& m, const std::string& n) { return m.GetVector(n); })
        /// @lua Material:HasProperty(name) -> boolean -- a float or vector property of that name is set
        .Method("HasProperty", [](const Material& m, const std::string& n) { return m.HasFloat(n) || m.HasVector(n); });
}

}  // namespace engine
