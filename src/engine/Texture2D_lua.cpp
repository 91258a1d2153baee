#include "engine/Engine.h"
#include "engine/Texture2D.h"
#include "luabind/State.h"

namespace engine {

void RegisterTexture2D(luabind::State& lua) {
    lua.Enum<TextureFormat>("TextureFormat")
        .Value("Alpha8", TextureFormat::Alpha8).Value("ARGB4444", TextureFormat::ARGB4444)
        .Value("RGB24", TextureFormat::RGB24).Value("RGBA32", TextureFormat::RGBA32)
        .Value("ARGB32", TextureFormat::ARGB32).Value("RGB565", TextureFormat::RGB565)
        .Value("RGBA4444", TextureFormat::RGBA4444).Value("BGRA32", TextureFormat::BGRA32)
        .Value("ETC_RGB4", TextureFormat::ETC_RGB4).Value("ETC2_RGB", TextureFormat::ETC2_RGB)
        .Value("ETC2_RGBA1", TextureFormat::ETC2_RGBA1).Value("ETC2_RGBA8", TextureFormat::ETC2_RGBA8);
    lua.Enum<FilterMode>("FilterMode")
        .Value("Point", FilterMode::Point).Value("Bilinear", FilterMode::Bilinear).Value("Trilinear", FilterMode::Trilinear);

    lua.Class<Texture2D>("Texture2D")
        .Inherits<Object>()
        /// @lua Texture2D.New(width, height, format, mipChain) -> Texture2D -- owned by the engine
        .Factory([](int w, int h, TextureFormat f, bool mips) { return Texture2D::Create(w, h, f, mips); })
        /// @lua Texture2D.width, Texture2D.height, Texture2D.format, Texture2D.mipmapCount -- read-only
        .ReadOnly("width", &Texture2D::width)
        .ReadOnly("height", &Texture2D::height)
        .ReadOnly("format", &Texture2D::format)
        .ReadOnly("mipmapCount", &Texture2D::mipmapCount)
        /// @lua Texture2D.filterMode -- FilterMode, read and write
        .Property("filterMode", &Texture2D::filterMode, &Texture2D::SetFilterMode)
        /// @lua Texture2D.mipMapBias -- number, read and write
        .Property("mipMapBias", &Texture2D::mipMapBias, &Texture2D::SetMipMapBias)
        /// @lua Texture2D:LoadRawTextureData(bytes) -> boolean -- false when the size does not fit
        .Method("LoadRawTextureData", [](Texture2D& t, const std::string& bytes) {
            return t.LoadRawTextureData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        })
        /// @lua Texture2D:GetPixel(x, y) -> Color; Texture2D:SetPixel(x, y, color)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("SetPixel", &Texture2D::SetPixel)
        /// @lua Texture2D:Apply(updateMipmaps, makeNoLongerReadable)
        .Method("Apply", [](Texture2D& t, bool mips, bool noLonger) { t.Apply(mips, noLonger); })
        .Method("Apply", [](Texture2D& t) { t.Apply(); });
}

}  // namespace engine
