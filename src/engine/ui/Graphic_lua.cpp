#include "engine/ComponentTypes_lua.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "luabind/State.h"

namespace engine {

void RegisterGraphics(luabind::State& lua) {
    lua.Class<Graphic>("Graphic")
        .Inherits<Component>()
        /// @lua Graphic.color -- Color, read and write
        .Property("color", &Graphic::color, &Graphic::SetColor)
        /// @lua Graphic.material -- Material|nil, read and write
        .Property("material", &Graphic::material, &Graphic::SetMaterial)
        /// @lua Graphic.raycastTarget -- boolean, read and write
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
        /// @lua Graphic.rectTransform -- RectTransform; Graphic.canvas -- Canvas|nil; Graphic.depth -- number; read-only
        .ReadOnly("rectTransform", &Graphic::rectTransform)
        .ReadOnly("canvas", &Graphic::canvas)
        .ReadOnly("depth", &Graphic::depth)
        /// @lua Graphic:SetAllDirty(); Graphic:SetVerticesDirty(); Graphic:SetMaterialDirty()
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetMaterialDirty", &Graphic::SetMaterialDirty);
    luatypes::Add<Graphic>("Graphic");

    lua.Class<Image>("Image")
        .Inherits<Graphic>()
        /// @lua Image.sprite -- Sprite|nil, read and write
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        /// @lua Image.type -- Image.Type; Image.fillMethod -- Image.FillMethod; read and write
        .Property("type", &Image::type, &Image::SetType)
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        /// @lua Image.fillOrigin -- number; Image.fillAmount -- number 0..1 (clamped); read and write
        .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        /// @lua Image.preserveAspect -- boolean, read and write
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
        /// @lua Image:SetNativeSize() -- the rectangle takes the sprite's pixel size
        .Method("SetNativeSize", &Image::SetNativeSize);
    /// @lua Image.Type.Simple/Filled, Image.FillMethod.Horizontal/Vertical -- enumerations
    lua.Enum<Image::Type>("Image.Type").Value("Simple", Image::Type::Simple).Value("Filled", Image::Type::Filled);
    lua.Enum<Image::FillMethod>("Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal).Value("Vertical", Image::FillMethod::Vertical);
    luatypes::Add<Image>("Image");

    lua.Class<RawImage>("RawImage")
        .Inherits<Graphic>()
        /// @lua RawImage.texture -- Texture2D|nil; RawImage.uvRect -- Rect in texture coordinates; read and write
        .Property("texture", &RawImage::texture, &RawImage::SetTexture)
        .Property("uvRect", &RawImage::uvRect, &RawImage::SetUVRect)
        /// @lua RawImage:SetNativeSize()
        .Method("SetNativeSize", &RawImage::SetNativeSize);
    luatypes::Add<RawImage>("RawImage");
}

}  // namespace engine
