/*
 * Draws a set of sample role pictures from geometry alone and writes them as loose files and as
 * one archive. For each animation frame MakeFigure places the joints, DrawPart paints one part
 * around them on a Canvas, and Crop turns the canvas into a frame for JmpWriter. Every part starts
 * from the same joints, so separately stored parts line up when layered. DrawPart and FillPalette
 * must agree on the colour runs: one writes indices into them, the other gives those indices their
 * colours.
 */
#include "rolepic/SampleCharacters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "rolepic/JmpWriter.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/Jmp.h"

namespace orv::tools {

namespace {

// An index canvas; shapes write a colour run's base plus a shade 1..13.
struct Canvas {
    int w, h;
    // Palette indices, row by row from the top. Index 0 means nothing was drawn, and Crop relies
    // on that.
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), 0) {}

    // Points outside the canvas are dropped, so shapes may run over the edge without checks of
    // their own.
    void Put(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = v;
    }
    // The centre gets shade 12 and the edge shade 1, so the result is never the bare base. For t =
    // 0.5, 12 - 5.5 = 6.5 is cut to 6, and a kSkin pixel becomes 48 + 6 = 54.
    static uint8_t Shade(int base, double t) {  // t: 0 centre .. 1 edge
        return static_cast<uint8_t>(base + std::clamp(static_cast<int>(12 - 11 * t), 1, 13));
    }
    // Paints the points whose scaled distance from the centre is at most 1. minY and maxY skip
    // rows without changing the shape, which is how hair and helm become caps. Both radii must be
    // above zero because they divide.
    void Ellipse(double cx, double cy, double rx, double ry, int base, double minY = -1e9, double maxY = 1e9) {
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y) {
            if (y < minY || y > maxY) continue;
            for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
                double dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
                if (d <= 1.0) Put(x, y, Shade(base, std::sqrt(d)));
            }
        }
    }
    // A segment of the given thickness with round ends.
    void Segment(double x0, double y0, double x1, double y1, double thick, int base) {
        // Each pixel is measured against the nearest point of the segment, so thick must be above
        // zero for the shade d / r to work.
        double r = thick / 2, len2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
        int minX = static_cast<int>(std::min(x0, x1) - r), maxX = static_cast<int>(std::max(x0, x1) + r) + 1;
        int minY = static_cast<int>(std::min(y0, y1) - r), maxY = static_cast<int>(std::max(y0, y1) + r) + 1;
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                // t is the position of that nearest point along the segment. Clamping it to 0..1
                // gives the round ends, and the len2 test avoids a division by zero when both ends
                // coincide, which then draws a disc.
                double t = len2 > 0 ? std::clamp(((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / len2, 0.0, 1.0) : 0;
                double px_ = x0 + t * (x1 - x0) - x, py_ = y0 + t * (y1 - y0) - y;
                double d = std::sqrt(px_ * px_ + py_ * py_);
                if (d <= r) Put(x, y, Shade(base, d / r));
            }
        }
    }
    // The canvas cropped to its content; an empty canvas keeps a 1x1 transparent rectangle.
    JmpFrameRecord Crop() const {
        // The bounds start inverted, so x1 stays at -1 when no pixel is set.
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[static_cast<size_t>(y * w + x)]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) x0 = x1 = w / 2, y0 = y1 = h / 2;
        // The full canvas size is kept beside the offsets, so differently cropped parts still
        // share one coordinate system. Content in columns 50 to 69 and rows 20 to 29 gives offsets
        // 50 and 20 and a 20 by 10 rectangle.
        JmpFrameRecord f = MakeFrame(w, h, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                f.pixels[static_cast<size_t>((y - y0) * f.dataWidth + (x - x0))] = px[static_cast<size_t>(y * w + x)];
        return f;
    }
};

struct P { double x, y; };

// Key points of the figure in one frame, in canvas coordinates.
struct Figure {
    // MakeFigure shrinks these for sitting and lying figures, so a canvas must be sized from the
    // finished figure.
    int w = 120, h = 140;
    P head, neck, hip, handL, handR, elbowL, elbowR, footL, footR, kneeL, kneeR, shoulderL, shoulderR;
    double headR = 11;
    int facing = 0;     // -1 left, 0 front or back, +1 right
    bool face = true;   // eyes visible
    bool back = false;  // seen from behind
};

// First animation id of each pose. The list must stay ascending because PoseOf keeps the last
// start not above the id: 21 gives pose 18, leaving direction 3.
constexpr int kPoseStarts[] = {0, 8, 16, 18, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 50};

int PoseOf(int a) {
    int p = 0;
    for (int s : kPoseStarts) if (s <= a) p = s;
    return p;
}

// Lays a standing point on its side: height above the canvas bottom becomes distance to the left,
// and sideways offset from x = 60 becomes height. On the 120 by 140 canvas (58, 36) becomes (21.6,
// 129.2), so the head ends up left and the feet right.
P Rotated(P p, const Figure& f) { return {f.w - 10 - (f.h - p.y) * 0.85, f.h - 12 - (p.x - 60) * 0.6}; }

// Places the joints for one frame in stages: facing, an upright body, arm changes for some poses,
// then sitting or lying. The later stages move points set by the earlier ones, so their order
// matters.
Figure MakeFigure(int a, int frame, int count) {
    Figure f;
    const int pose = PoseOf(a), dir = a - pose;
    // One full sine wave spans the animation, so the last frame leads back into the first. The max
    // keeps a count of 0 from dividing by zero.
    const double phase = 2 * std::numbers::pi * frame / std::max(count, 1);
    const double s = std::sin(phase);
    // These poses have two directions, left seen from behind and right seen from the front. The
    // others have eight, where 1 to 3 face left, 5 to 7 face right, and 0, 1 and 7 show the back.
    if (pose == 16 || (pose >= 26 && pose <= 44)) {
        f.facing = dir == 0 ? -1 : 1;
        f.back = dir == 0;
    } else {
        f.facing = (dir >= 1 && dir <= 3) ? -1 : (dir >= 5 ? 1 : 0);
        f.back = dir == 0 || dir == 1 || dir == 7;
    }
    f.face = !f.back;
    double lift = pose == 32 ? 14 * std::abs(s) : 0;       // jump
    double lean = pose == 30 ? -6 * std::abs(s) * f.facing : 0;  // hit
    // The upright joints are measured up from the foot line, so a lift moves the whole figure.
    // Without lift or bob the foot is at 132, the hip at 90, the neck at 49 and the head at 36.
    const double cx = 60 + lean, foot = f.h - 8 - lift;
    const double bob = (pose == 0 || pose == 18) ? 2 * std::abs(s) : 0;
    const double width = f.facing == 0 ? 12 : 7;
    f.head = {cx + 2 * f.facing, foot - 96 - bob};
    f.neck = {cx, foot - 83 - bob};
    f.hip = {cx, foot - 42 - bob};
    f.shoulderL = {cx - width, f.neck.y + 4};
    f.shoulderR = {cx + width, f.neck.y + 4};
    // The stride is added on one leg and subtracted on the other, so the legs swing in opposition.
    const double stride = (pose == 0 ? 10 : pose == 18 ? 4 : 1.5) * s;
    f.kneeL = {cx - 6 + stride, foot - 21};
    f.kneeR = {cx + 6 - stride, foot - 21};
    f.footL = {cx - 7 + 1.5 * stride, foot};
    f.footR = {cx + 7 - 1.5 * stride, foot};
    if (pose == 18) f.footL.x -= 8, f.footR.x += 8, f.kneeL.x -= 8, f.kneeR.x += 8;  // astride
    // The hand on each side moves against the foot on that side.
    double swing = (pose == 0 ? 8 : 2) * s;
    f.elbowL = {f.shoulderL.x - 4 - swing * 0.4, f.shoulderL.y + 17};
    f.elbowR = {f.shoulderR.x + 4 + swing * 0.4, f.shoulderR.y + 17};
    f.handL = {f.elbowL.x - swing, f.elbowL.y + 16};
    f.handR = {f.elbowR.x + swing, f.elbowR.y + 16};
    if (pose >= 34 && pose <= 44) {  // attacks: the weapon arm sweeps forward
        // Runs from 0 on the first frame to 1 on the last; the max covers a single-frame
        // animation.
        double t = static_cast<double>(frame) / std::max(count - 1, 1);
        // The angle is in radians from straight up and is mirrored when facing left. Facing right,
        // the hand starts at -2.2, about 21 left of and 15 below the shoulder, and ends at 0.4,
        // about 10 right of and 24 above it.
        double ang = (-2.2 + 2.6 * t) * (f.facing < 0 ? -1 : 1);
        f.elbowR = {f.shoulderR.x + 12 * std::sin(ang), f.shoulderR.y - 12 * std::cos(ang)};
        f.handR = {f.shoulderR.x + 26 * std::sin(ang), f.shoulderR.y - 26 * std::cos(ang)};
    } else if (pose == 50) {  // greeting: wave
        f.elbowR = {f.shoulderR.x + 10, f.shoulderR.y - 8};
        f.handR = {f.shoulderR.x + 12 + 5 * s, f.shoulderR.y - 24};
    } else if (pose == 28) {  // block: weapon held high
        f.handR = {f.shoulderR.x + 4, f.shoulderR.y - 10 - 3 * s};
        f.elbowR = {f.shoulderR.x + 10, f.shoulderR.y + 2};
    }
    if (pose == 46) {  // sitting: the legs fold forward
        f.h = 110;
        // The drop equals the canvas shrinking from 140 to 110, so the upper body keeps its
        // distance from the bottom edge. Knees and feet are then placed from the lowered hip, so
        // they must come after it.
        double drop = 30;
        for (P* p : {&f.head, &f.neck, &f.hip, &f.shoulderL, &f.shoulderR, &f.elbowL, &f.elbowR, &f.handL, &f.handR})
            p->y -= drop;
        f.kneeL = {f.hip.x - 16, f.hip.y - 4};
        f.kneeR = {f.hip.x + 16, f.hip.y - 4};
        f.footL = {f.hip.x - 20, f.hip.y + 14};
        f.footR = {f.hip.x + 20, f.hip.y + 14};
    }
    if (pose == 26) {  // dead: lying on the ground
        // Rotated reads f.w and f.h, so every point has to be turned before the canvas size
        // changes below.
        for (P* p : {&f.head, &f.neck, &f.hip, &f.shoulderL, &f.shoulderR, &f.elbowL, &f.elbowR, &f.handL, &f.handR,
                     &f.kneeL, &f.kneeR, &f.footL, &f.footR})
            *p = Rotated(*p, f);
        f.w = 120;
        f.h = 60;
        // The body settles by 0, 2, 4 and then 6 pixels and stays there from frame 3 on.
        double sink = 2 * std::min(frame, 3);
        for (P* p : {&f.head, &f.neck, &f.hip, &f.shoulderL, &f.shoulderR, &f.elbowL, &f.elbowR, &f.handL, &f.handR,
                     &f.kneeL, &f.kneeR, &f.footL, &f.footR}) {
            // 80 is the height lost between the 140 and 60 pixel canvases. A head at y = 129.2
            // lands at 49.2 on frame 0 and 55.2 from frame 3; the clamp keeps joints 4 pixels
            // inside the edges.
            p->y = std::clamp(p->y - 80 + sink, 4.0, 56.0);
            p->x = std::clamp(p->x - 10, 4.0, 116.0);
        }
        // DrawPart places the eyes for an upright head, so a lying figure draws none.
        f.face = false;
    }
    return f;
}

// Colour runs (first palette entry of each run of 16).
enum Run : int { kHelm = 16, kHair = 32, kSkin = 48, kClothes = 64, kOrna1 = 80, kOrna2 = 96, kOrna3 = 112,
                 kOrna4 = 128, kBoots = 144, kWeapon = 160, kWeaponOrna = 176, kWrist = 192, kEye = 208,
                 kCape = 224, kShadow = 240 };

// Paints one part, with later shapes covering earlier ones, so the body goes from legs and torso
// to arms, head and eyes. A part without a case leaves the canvas empty.
void DrawPart(Canvas& c, const Figure& f, ERolePart part, uint16_t id) {
    const bool alt = id == sample_ids::Body2 || id == sample_ids::Hair2 || id == sample_ids::Clothes2;
    switch (part) {
        case ERolePart::Body:
            c.Segment(f.hip.x, f.hip.y, f.kneeL.x, f.kneeL.y, 8, kSkin);
            c.Segment(f.kneeL.x, f.kneeL.y, f.footL.x, f.footL.y, 7, kSkin);
            c.Segment(f.hip.x, f.hip.y, f.kneeR.x, f.kneeR.y, 8, kSkin);
            c.Segment(f.kneeR.x, f.kneeR.y, f.footR.x, f.footR.y, 7, kSkin);
            c.Segment(f.neck.x, f.neck.y + 4, f.hip.x, f.hip.y, alt ? 22 : 18, kSkin);
            for (auto [s, e, h] : {std::array<P, 3>{f.shoulderL, f.elbowL, f.handL}, std::array<P, 3>{f.shoulderR, f.elbowR, f.handR}}) {
                c.Segment(s.x, s.y, e.x, e.y, 6, kSkin);
                c.Segment(e.x, e.y, h.x, h.y, 5, kSkin);
            }
            c.Ellipse(f.head.x, f.head.y, f.headR, f.headR + 1, kSkin);
            if (f.face) {
                // Each eye is a 2 by 2 block. A front view shows both, a side view only the one
                // towards the facing side: with the head at x = 62 facing right, ex is 65 and the
                // eye covers columns 68 and 69.
                int ex = static_cast<int>(f.head.x) + 3 * f.facing, ey = static_cast<int>(f.head.y) - 1;
                for (int dx : {-4, 3})
                    if (f.facing == 0 || (dx > 0) == (f.facing > 0))
                        for (int k = 0; k < 4; ++k) c.Put(ex + dx + k % 2, ey + k / 2, static_cast<uint8_t>(kEye + 10));
            }
            break;
        case ERolePart::Hair:
            // From behind the hair reaches 12 below the head centre; otherwise it stops 3 above
            // it, clear of the eye rows.
            c.Ellipse(f.head.x - f.facing, f.head.y - 3, f.headR + 2, f.headR + (alt ? 4 : 1), kHair, -1e9,
                      f.back ? f.head.y + 12 : f.head.y - 3);
            if (alt) c.Segment(f.head.x - 6 * f.facing, f.head.y, f.head.x - 8 * f.facing, f.head.y + 18, 6, kHair);
            break;
        case ERolePart::Helm:
            c.Ellipse(f.head.x, f.head.y - 4, f.headR + 3, f.headR + 2, kHelm, -1e9, f.head.y - 2);
            c.Segment(f.head.x, f.head.y - 18, f.head.x - 5 * f.facing, f.head.y - 24, 3, kHelm);
            break;
        case ERolePart::Clothes:
            // This id draws shoulder pieces and a chest ornament instead of a garment, so the
            // break leaves the whole switch early.
            if (id == sample_ids::Equip) {
                c.Ellipse(f.shoulderL.x, f.shoulderL.y, 6, 5, kOrna3);
                c.Ellipse(f.shoulderR.x, f.shoulderR.y, 6, 5, kOrna3);
                if (!f.back) c.Ellipse(f.neck.x, f.neck.y + 16, 4, 4, kOrna4);
                break;
            }
            c.Segment(f.neck.x, f.neck.y + 5, f.hip.x, f.hip.y + 4, alt ? 26 : 21, kClothes);
            c.Segment(f.shoulderL.x, f.shoulderL.y, f.elbowL.x, f.elbowL.y, 8, kClothes);
            c.Segment(f.shoulderR.x, f.shoulderR.y, f.elbowR.x, f.elbowR.y, 8, kClothes);
            c.Segment(f.neck.x - 6, f.neck.y + 3, f.neck.x + 6, f.neck.y + 3, 3, kOrna1);
            c.Segment(f.hip.x - 10, f.hip.y - 2, f.hip.x + 10, f.hip.y - 2, 3, kOrna2);
            break;
        case ERolePart::Boots:
            c.Segment(f.footL.x, f.footL.y - 7, f.footL.x + 2 * f.facing, f.footL.y, 7, kBoots);
            c.Segment(f.footR.x, f.footR.y - 7, f.footR.x + 2 * f.facing, f.footR.y, 7, kBoots);
            break;
        case ERolePart::Weapon: {
            // The weapon continues the line from elbow to hand, so a pose aims it through these
            // two joints. The minimum length of 1 avoids dividing by zero. The cross piece uses
            // the perpendicular (-dy, dx), 5 pixels to either side of the hand.
            double dx = f.handR.x - f.elbowR.x, dy = f.handR.y - f.elbowR.y, len = std::max(std::hypot(dx, dy), 1.0);
            c.Segment(f.handR.x, f.handR.y, f.handR.x + dx / len * 34, f.handR.y + dy / len * 34, 3, kWeapon);
            c.Segment(f.handR.x - dy / len * 5, f.handR.y + dx / len * 5, f.handR.x + dy / len * 5,
                      f.handR.y - dx / len * 5, 3, kWeaponOrna);
            break;
        }
        case ERolePart::Wrist:
            // The band starts 70 percent of the way from elbow to hand and covers the rest of the
            // forearm.
            c.Segment(f.handL.x * 0.7 + f.elbowL.x * 0.3, f.handL.y * 0.7 + f.elbowL.y * 0.3, f.handL.x, f.handL.y, 7, kWrist);
            c.Segment(f.handR.x * 0.7 + f.elbowR.x * 0.3, f.handR.y * 0.7 + f.elbowR.y * 0.3, f.handR.x, f.handR.y, 7, kWrist);
            break;
        case ERolePart::Cape: {
            double length = id == sample_ids::Cape2 ? 62 : 50;
            double dx = f.hip.x - f.neck.x, dy = f.hip.y - f.neck.y, len = std::max(std::hypot(dx, dy), 1.0);
            // The cape follows the line from neck to hip, so it also lies down with a lying
            // figure, and its lower end shifts 4 pixels away from the facing side.
            c.Segment(f.neck.x, f.neck.y + 2, f.neck.x + dx / len * length - 4 * f.facing, f.neck.y + dy / len * length,
                      id == sample_ids::Cape2 ? 30 : 26, kCape);
            break;
        }
        case ERolePart::Shadow:
            // Depends on the canvas height alone; at 140 it is centred on the foot line at 132.
            c.Ellipse(60, f.h - 8, 24, 7, kShadow);
            break;
        default: break;
    }
}

std::array<uint8_t, 3> Ramp(std::array<int, 3> base, int shade) {
    // Brightness rises from 0.3 at shade 0 to 1.125 at shade 15. A base of 240 gives 85 at shade
    // 1, 230 at shade 12, and 270 capped to 250 at shade 15.
    double k = 0.3 + 0.055 * shade;
    std::array<uint8_t, 3> c{};
    for (int i = 0; i < 3; ++i) c[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(static_cast<int>(base[static_cast<size_t>(i)] * k), 8, 250));
    return c;
}

// Colours only the runs that DrawPart uses for this part; other entries keep the JmpWriter
// default. The alt test has to match the one in DrawPart, or shape and colour variants would part
// ways.
void FillPalette(JmpWriter& w, ERolePart part, uint16_t id) {
    auto run = [&](int first, std::array<int, 3> base) {
        for (int s = 0; s < 16; ++s) {
            auto c = Ramp(base, s);
            w.SetColor(first + s, c[0], c[1], c[2]);
        }
    };
    const bool alt = id == sample_ids::Body2 || id == sample_ids::Hair2 || id == sample_ids::Clothes2;
    switch (part) {
        case ERolePart::Body: run(kSkin, alt ? std::array{170, 120, 90} : std::array{240, 190, 150}); run(kEye, {40, 60, 160}); break;
        case ERolePart::Hair: run(kHair, alt ? std::array{230, 200, 90} : std::array{110, 60, 30}); break;
        case ERolePart::Helm: run(kHelm, {180, 180, 200}); break;
        case ERolePart::Clothes:
            run(kClothes, alt ? std::array{60, 150, 70} : std::array{170, 40, 40});
            run(kOrna1, {230, 200, 60}); run(kOrna2, {90, 60, 40}); run(kOrna3, {150, 150, 170}); run(kOrna4, {220, 180, 40});
            break;
        case ERolePart::Boots: run(kBoots, {100, 70, 40}); break;
        case ERolePart::Weapon: run(kWeapon, {210, 215, 230}); run(kWeaponOrna, {160, 110, 30}); break;
        case ERolePart::Wrist: run(kWrist, {130, 90, 50}); break;
        case ERolePart::Cape: run(kCape, id == sample_ids::Cape2 ? std::array{60, 60, 170} : std::array{120, 30, 120}); break;
        case ERolePart::Shadow: run(kShadow, {40, 40, 40}); break;
        default: break;
    }
}

bool KnownId(ERolePart part, uint16_t id) {
    using namespace sample_ids;
    switch (part) {
        case ERolePart::Body: return id == Body || id == Body2;
        case ERolePart::Hair: return id == Hair || id == Hair2;
        case ERolePart::Helm: return id == Helm;
        case ERolePart::Wrist: return id == Wrist;
        case ERolePart::Boots: return id == Boots;
        case ERolePart::Clothes: return id == Clothes || id == Clothes2 || id == Equip;
        case ERolePart::Weapon: return id == Weapon;
        case ERolePart::Cape: return id == Cape || id == Cape2;
        case ERolePart::Shadow: return id == Shadow;
        default: return false;
    }
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Uses the picture's own part, so a cape is named Cape_<id>, the form ParseLoosePictureName reads
// back.
std::string SamplePicture::baseName() const { return RolePartName(part) + "_" + std::to_string(picId); }

int SampleFrameCount(int a) {
    if (a < 0 || a > 57) return 0;
    // An animation shown by mirroring another gets no frames of its own.
    if (Jmp::GetAnimationMirrorId(a, false) != a) return 0;
    const int pose = PoseOf(a);
    switch (pose) {
        case 0: case 18: case 50: case 16: return 10;
        case 8: return 8;
        case 46: return 6;
        default: return 12;
    }
}

SamplePicture MakeSamplePicture(ERolePart part, uint16_t picId) {
    if (!KnownId(part, picId))
        throw std::invalid_argument("the sample set has no " + RolePartName(part) + " " + std::to_string(picId));
    JmpWriter writer;
    FillPalette(writer, part, picId);
    // The shadow has one frame for each of the ids 0 to 7, without asking SampleFrameCount.
    if (part == ERolePart::Shadow) {
        for (int dir = 0; dir < 8; ++dir) {
            Canvas c(120, 140);
            DrawPart(c, MakeFigure(dir, 0, 1), part, picId);
            writer.AddFrame(dir, c.Crop());
        }
    } else {
        for (int a = 0; a <= 57; ++a) {
            // A count of 0 adds no animation, and JxtData then leaves that id's byte at 0.
            const int count = SampleFrameCount(a);
            for (int f = 0; f < count; ++f) {
                Figure fig = MakeFigure(a, f, count);
                Canvas c(fig.w, fig.h);
                DrawPart(c, fig, part, picId);
                writer.AddFrame(a, c.Crop());
            }
        }
    }
    return {part, picId, writer.JmpData(), writer.JxtData(80)};
}

std::vector<SamplePicture> MakeSampleCharacterSet() {
    using namespace sample_ids;
    // The order here is also the order of the archive entries, and every pair must pass KnownId or
    // building the set throws.
    const std::pair<ERolePart, uint16_t> all[] = {
        {ERolePart::Body, Body},       {ERolePart::Body, Body2},   {ERolePart::Hair, Hair},
        {ERolePart::Hair, Hair2},      {ERolePart::Helm, Helm},    {ERolePart::Wrist, Wrist},
        {ERolePart::Boots, Boots},     {ERolePart::Clothes, Clothes}, {ERolePart::Clothes, Clothes2},
        {ERolePart::Clothes, Equip},   {ERolePart::Weapon, Weapon}, {ERolePart::Cape, Cape},
        {ERolePart::Cape, Cape2},      {ERolePart::Shadow, Shadow}};
    std::vector<SamplePicture> set;
    for (auto [part, id] : all) set.push_back(MakeSamplePicture(part, id));
    return set;
}

// Writes the same bytes twice, as loose pairs in "jmp" and as one archive in "Jma". Existing files
// of the same name are replaced.
size_t WriteSampleCharacterSet(const std::filesystem::path& folder) {
    const auto set = MakeSampleCharacterSet();
    std::filesystem::create_directories(folder / "jmp");
    std::filesystem::create_directories(folder / "Jma");
    std::vector<JmxaEntry> entries;
    for (const auto& p : set) {
        WriteFile(folder / "jmp" / (p.baseName() + ".jmp"), p.jmpData);
        WriteFile(folder / "jmp" / (p.baseName() + ".jxt"), p.jxtData);
        entries.push_back({p.filedPart(), p.picId, p.jmpData, p.jxtData});
    }
    // The package id has to agree with the number in the file name, because VerifyArchive decodes
    // only blobs whose package id matches it.
    WriteFile(folder / "Jma" / "JMA_00001.jmxa", WriteJmxa(1, entries));
    return set.size();
}

}  // namespace orv::tools
