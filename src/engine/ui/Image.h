// An image: a sprite drawn over the rectangle, tinted by the colour. Without
// a sprite it is a plain rectangle of the colour. Filled images draw only
// the fillAmount share of the sprite, from the left (origin 0) or the right
// (origin 1) for horizontal fills, from the bottom or the top for vertical ones.
#pragma once

#include "engine/gfx/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    Sprite* sprite() const { return sprite_.Get(); }
    void SetSprite(Sprite* sprite);
    Type type() const { return type_; }
    void SetType(Type type);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1
    // Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value);

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    TextureSource mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

}  // namespace engine
