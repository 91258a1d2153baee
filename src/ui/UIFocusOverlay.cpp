/*
 * Builds a mesh that covers the rectangle except for a circle. Hole converts the material's world
 * values to local ones, and both LateUpdate and OnPopulateMesh use it. OnPopulateMesh records the
 * hole it built, and LateUpdate compares that with the current one to decide whether the mesh must
 * be rebuilt.
 */
#include "ui/UIFocusOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace orv {

UIFocusOverlay::UIFocusOverlay() { SetColor(engine::Color{0, 0, 0, 0.7f}); }

void UIFocusOverlay::Hole(engine::Vector2& centre, float& radius) const {
    centre = {0, 0};
    radius = 0;
    const engine::Material* m = material();
    engine::RectTransform* rt = rectTransform();
    if (!m || !rt) return;
    const engine::Vector4 c = m->GetVector(kCenter);
    const engine::Vector3 local = rt->InverseTransformPoint({c.x, c.y, 0});
    const float scale = std::fabs(rt->lossyScale().x);
    centre = {local.x, local.y};
    const float r = m->GetFloat(kRadius);
    // The radius is divided by the horizontal scale alone: 100 world units at scale 0.5 become 200
    // local ones. A zero scale or a non-finite radius means no hole.
    radius = (std::isfinite(r) && r > 0 && scale > 0) ? r / scale : 0;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) radius = 0;
}

void UIFocusOverlay::LateUpdate() {
    engine::Vector2 centre;
    float radius;
    Hole(centre, radius);
    // builtRadius_ starts at -1, which Hole never returns, so an overlay not yet built counts as
    // changed.
    if (radius != builtRadius_ || !(centre == builtCentre_)) SetVerticesDirty();
}

void UIFocusOverlay::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    const engine::Rect r = rt->rect();
    const float left = r.x, right = r.x + r.width, bottom = r.y, top = r.y + r.height;
    const engine::Color32 colour = color().ToColor32();
    // Skipped only when neither edge has width; with one edge collapsed the shape is still a
    // visible triangle.
    const auto quad = [&](float x0, float x1, float y0, float x2, float x3, float y1) {
        // (x0, y0)-(x1, y0) along the lower edge, (x3, y1)-(x2, y1) along the upper one.
        if (x1 <= x0 && x2 <= x3) return;
        const std::array<engine::UIVertex, 4> q{
            engine::UIVertex{{x0, y0, 0}, colour, {0, 0}}, engine::UIVertex{{x1, y0, 0}, colour, {1, 0}},
            engine::UIVertex{{x2, y1, 0}, colour, {1, 1}}, engine::UIVertex{{x3, y1, 0}, colour, {0, 1}}};
        vh.AddUIVertexQuad(q);
    };
    engine::Vector2 c;
    float radius;
    Hole(c, radius);
    builtCentre_ = c;
    builtRadius_ = radius;
    const float holeTop = std::min(top, c.y + radius), holeBottom = std::max(bottom, c.y - radius);
    // No hole, or a circle wholly outside the rectangle: one quad covers everything.
    if (radius <= 0 || holeTop <= holeBottom || c.x - radius >= right || c.x + radius <= left) {
        quad(left, right, bottom, right, left, top);
        return;
    }
    if (top > holeTop) quad(left, right, holeTop, right, left, top);
    if (holeBottom > bottom) quad(left, right, bottom, right, left, holeBottom);
    const auto halfWidth = [&](float y) {
        const float d = y - c.y;
        // Rounding can push the difference just below zero at the circle's top and bottom, where
        // sqrt would give NaN.
        return std::sqrt(std::max(0.0f, radius * radius - d * d));
    };
    const auto clampX = [&](float x) { return std::clamp(x, left, right); };
    // With radius 320 each band is 10 high; the lowest runs from c.y - 320, half width 0, to c.y -
    // 310, half width about 79.
    const float step = 2 * radius / kBands;
    for (int k = 0; k < kBands; ++k) {
        const float y0 = std::max(holeBottom, c.y - radius + step * k);
        const float y1 = std::min(holeTop, c.y - radius + step * (k + 1));
        if (y1 <= y0) continue;
        const float w0 = halfWidth(y0), w1 = halfWidth(y1);
        // Where the circle reaches past a side, clampX gives that edge zero width.
        quad(left, clampX(c.x - w0), y0, clampX(c.x - w1), left, y1);
        quad(clampX(c.x + w0), right, y0, right, clampX(c.x + w1), y1);
    }
}

}  // namespace orv
