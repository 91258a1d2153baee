/*
 * Builds the quad for a sprite, or for a plain colour when there is none. Property setters mark
 * the mesh dirty only on a real change; OnPopulateMesh then shrinks the rectangle to the sprite's
 * proportions if asked and next cuts it to the fill share, trimming the texture coordinates alike.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/RectTransform.h"

namespace engine {

void Image::SetSprite(Sprite* sprite) {
    if (sprite_.Get() == sprite) return;
    sprite_ = sprite;
    SetAllDirty();
}
void Image::SetType(Type type) {
    if (type_ != type) type_ = type, SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
    if (fillMethod_ != method) fillMethod_ = method, SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    if (fillOrigin_ != origin) fillOrigin_ = origin, SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (fillAmount_ != amount) fillAmount_ = amount, SetVerticesDirty();
}
void Image::SetPreserveAspect(bool value) {
    if (preserveAspect_ != value) preserveAspect_ = value, SetVerticesDirty();
}

TextureSource Image::mainTexture() const {
    const Sprite* s = sprite_.Get();
    return s ? TextureSource::Of(s->texture()) : TextureSource{};
}

void Image::SetNativeSize() {
    const Sprite* s = sprite_.Get();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // Anchors are brought together first, so the size delta is the whole size and not an amount
    // added to the anchored span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(s->rect().size());
    SetVerticesDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const Sprite* s = sprite_.Get();
    Vector4 uv = s ? s->uv() : Vector4{0, 0, 1, 1};

    if (preserveAspect_ && s && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 && r.height > 0) {
        const float spriteAspect = s->rect().width / s->rect().height;
        const float rectAspect = r.width / r.height;
        // The spare space is split by the pivot: a 200x100 sprite in a 100x100 rectangle gets
        // height 50, and pivot y 0.5 moves it up 25.
        if (spriteAspect > rectAspect) {
            const float h = r.width / spriteAspect;
            r = Rect(r.x, r.y + (r.height - h) * rt->pivot().y, r.width, h);
        } else {
            const float w = r.height * spriteAspect;
            r = Rect(r.x + (r.width - w) * rt->pivot().x, r.y, w, r.height);
        }
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0) return;
        const float f = fillAmount_;
        if (fillMethod_ == FillMethod::Horizontal) {
            const float w = r.width * f, du = (uv.z - uv.x) * f;
            // uv holds the low corner in x, y and the high corner in z, w. Filling 0.25 of a 100
            // wide rectangle at x 0 from origin 1 gives x 75 and, for uv 0 to 1, uv.x 0.75.
            if (fillOrigin_ == 1) {
                // xMax needs the old width, so the width is set last.
                r.x = r.xMax() - w;
                uv.x = uv.z - du;
            } else {
                uv.z = uv.x + du;
            }
            r.width = w;
        } else {
            const float h = r.height * f, dv = (uv.w - uv.y) * f;
            if (fillOrigin_ == 1) {
                r.y = r.yMax() - h;
                uv.y = uv.w - dv;
            } else {
                uv.w = uv.y + dv;
            }
            r.height = h;
        }
    }
    const Color32 c = color().ToColor32();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {uv.x, uv.y});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {uv.x, uv.w});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {uv.z, uv.w});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {uv.z, uv.y});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
