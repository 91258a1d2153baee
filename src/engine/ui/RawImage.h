// A raw image: a whole texture (or the uvRect part of it, in texture
// coordinates) drawn over the rectangle, tinted by the colour.
#pragma once

#include "engine/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    Texture2D* texture() const { return texture_.Get(); }
    void SetTexture(Texture2D* texture);
    Rect uvRect() const { return uvRect_; }
    void SetUVRect(Rect rect);
    // Sizes the rectangle to the texture's size times the uvRect's.
    void SetNativeSize();

    TextureSource mainTexture() const override { return TextureSource::Of(texture_.Get()); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
