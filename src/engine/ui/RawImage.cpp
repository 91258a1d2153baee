/*
 * Draws a texture as one tinted quad; the setters mark what changed as dirty, and OnPopulateMesh
 * builds the quad from the current rectangle and uvRect.
 */
#include "engine/ui/RawImage.h"

#include "engine/RectTransform.h"

namespace engine {

void RawImage::SetTexture(Texture2D* texture) {
    if (texture_.Get() == texture) return;
    texture_ = texture;
    SetAllDirty();
}

void RawImage::SetUVRect(Rect rect) {
    if (uvRect_ == rect) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    const Texture2D* t = texture_.Get();
    RectTransform* rt = rectTransform();
    if (!t || !rt) return;
    // Bringing the anchors together makes the size delta the actual size. A 256 x 128 texture with
    // a uvRect 0.5 wide and 1 high gives 128 x 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({t->width() * uvRect_.width, t->height() * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Rect uv = uvRect_;
    const Color32 c = color().ToColor32();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()});
    // The indices count from zero, so the helper must hold no earlier vertices.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
