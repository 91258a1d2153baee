/*
 * Builds the chart as flat quads around the local origin. OnPopulateMesh takes the size from the
 * element's rect, then adds rings, value polygon and dots, so later parts cover earlier ones. That
 * order also carries data: AddValues writes its corner points into Dot and AddDots reads them.
 * Polygon corners come from Direction, scaled by a negative radius.
 */
#include "ui/UIPolygon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/gfx/VertexHelper.h"

namespace orv {
namespace {

using engine::Color32;
using engine::Vector2;

constexpr Color32 kRingColours[6] = {{89, 171, 253, 255},  {124, 198, 251, 255}, {153, 213, 249, 255},
                                     {146, 200, 237, 255}, {132, 203, 197, 255}, {145, 207, 198, 255}};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kFill{0, 235, 235, 170};
constexpr Color32 kOutline{4, 5, 255, 255};
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Unit vector towards corner i; i == corners gives corner 0 again. With 5 corners and rotation
// 270, corner 0 is about (0, -1), and a caller's radius of -50 turns it into (0, 50), the top.
Vector2 Direction(int i, int corners, float rotation) {
    const float theta = (static_cast<float>(i) * 360.0f / static_cast<float>(corners) + rotation) * kDegToRad;
    return {std::cos(theta), std::sin(theta)};
}

Vector2 Scale(Vector2 v, float s) { return {v.x * s, v.y * s}; }

// Takes the points in order round the outline; a repeated point collapses the quad to a triangle,
// as the fills use it.
void Quad(engine::VertexHelper& vh, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color32 colour) {
    std::array<engine::UIVertex, 4> quad{};
    const Vector2 points[4] = {a, b, c, d};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) quad[k] = engine::UIVertex{{points[k].x, points[k].y, 0}, colour, uvs[k]};
    vh.AddUIVertexQuad(quad);
}

}  // namespace

void UIPolygon::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    engine::RectTransform* rt = rectTransform();
    const engine::Rect r = rt ? rt->rect() : engine::Rect{0, 0, 0, 0};
    const float pivotX = rt ? rt->pivot().x : 0.5f;
    Size = std::min(r.width, r.height);
    BackgroundSize = Size;
    // Must follow the Size update, since the upper limit is half the new size.
    Thickness = std::clamp(Thickness, 0.0f, Size / 2);
    BackgroundThickness = std::clamp(BackgroundThickness, 0.0f, BackgroundSize / 2);
    AddRings(vh, BackgroundSize, pivotX);
    AddValues(vh, Size, pivotX);
    AddDots(vh, pivotX);
}

void UIPolygon::AddRings(engine::VertexHelper& vh, float size, float pivotX) {
    const int n = std::max(BackgroundSides, 1);
    const Vector2 centre{0, 0};
    // Fills, each ring drawn over the previous (larger) one.
    for (int ring = 0; ring < 6; ++ring) {
        const float d = kRingScales[ring];
        Vector2 previous = centre;
        // Runs n + 1 steps: step 0 starts at the centre and covers no area, step n returns to
        // corner 0 and closes the ring.
        for (int i = 0; i <= n; ++i) {
            const Vector2 outer = Scale(Direction(i, n, BackgroundRotation), -size * pivotX * d);
            Quad(vh, previous, outer, centre, centre, kRingColours[ring]);
            previous = outer;
        }
    }
    // Outlines, with the spokes on the outermost ring.
    for (int ring = 0; ring < 6; ++ring) {
        const float d = kRingScales[ring];
        Vector2 previousOuter = centre, previousInner = centre;
        for (int i = 0; i <= n; ++i) {
            const Vector2 dir = Direction(i, n, BackgroundRotation);
            const Vector2 outer = Scale(dir, -size * pivotX * d);
            // Lies BackgroundThickness nearer the centre: size 100, pivotX 0.5, d 1 and thickness
            // 1.5 give -50 for outer, -48.5 for inner.
            const Vector2 inner = Scale(dir, BackgroundThickness - size * pivotX * d);
            // With five sides, step 5 is corner 0 again, so stopping at 4 draws each spoke once.
            if (ring == 0 && i <= 4)
                Quad(vh, {0.4f, -0.85f}, {outer.x + 0.75f, outer.y}, {inner.x - 0.75f, inner.y}, {-0.4f, 0.85f}, kWhite);
            Quad(vh, previousOuter, outer, inner, previousInner, kWhite);
            previousOuter = outer;
            previousInner = inner;
        }
    }
}

void UIPolygon::AddValues(engine::VertexHelper& vh, float size, float pivotX) {
    const int n = std::max(Sides, 1);
    // The list holds n + 1 entries, the last a copy of the first. Any other length drops the
    // values and puts every corner at 1.2, the outermost ring.
    if (VerticesDistances.size() != static_cast<std::size_t>(n) + 1)
        VerticesDistances.assign(static_cast<std::size_t>(n) + 1, 1.2f);
    VerticesDistances[static_cast<std::size_t>(n)] = VerticesDistances[0];
    if (Dot.size() < static_cast<std::size_t>(n) + 1) Dot.resize(static_cast<std::size_t>(n) + 1, Vector2{0, 0});
    const Vector2 centre{0, 0};
    Vector2 previousOuter = centre, previousInner = centre;
    for (int i = 0; i <= n; ++i) {
        // Values beyond the outermost ring (or not numbers) are held to the chart.
        float d = VerticesDistances[static_cast<std::size_t>(i)];
        // NaN needs its own test because std::clamp does not limit it. VerticesDistances keeps the
        // unclamped number.
        d = std::isnan(d) ? 0.0f : std::clamp(d, 0.0f, kRingScales[0]);
        const Vector2 dir = Direction(i, n, Rotation);
        const Vector2 outer = Scale(dir, -size * pivotX * d);
        const Vector2 inner = Scale(dir, Thickness - size * pivotX * d);
        Dot[static_cast<std::size_t>(i)] = inner;
        Quad(vh, previousOuter, outer, centre, centre, kFill);
        Quad(vh, previousOuter, outer, inner, previousInner, kOutline);
        previousOuter = outer;
        previousInner = inner;
    }
}

void UIPolygon::AddDots(engine::VertexHelper& vh, float pivotX) {
    const float radius = BackgroundSize * pivotX * 0.05f;
    for (const Vector2& p : Dot) {
        Vector2 previous = p;
        // 40 steps of 9 degrees make the full circle; step 0 has no area.
        for (int j = 0; j <= 40; ++j) {
            const float phi = (9.0f * static_cast<float>(j) + BackgroundRotation) * kDegToRad;
            const Vector2 rim{p.x - radius * std::cos(phi), p.y - radius * std::sin(phi)};
            Quad(vh, previous, rim, p, p, kOutline);
            previous = rim;
        }
    }
}

}  // namespace orv
