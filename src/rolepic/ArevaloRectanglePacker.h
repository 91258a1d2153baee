// Anchor-based rectangle packing (Arevalo): candidate corners are kept in
// order of x + y; a rectangle goes to the first free anchor within the area
// in use, which grows by doubling its smaller side, and is then slid left or
// up, whichever moves it further.
//
// The placements are those of the plain algorithm; the free-space test uses a
// bucket grid and the slide is computed from the blocking edges instead of
// pixel steps, so a packing test costs about O(n * anchors) cheap checks.
#pragma once

#include <cstdint>
#include <vector>

#include "rolepic/RectanglePacker.h"

namespace orv {

class ArevaloRectanglePacker final : public RectanglePacker {
public:
    ArevaloRectanglePacker(int32_t packingAreaWidth, int32_t packingAreaHeight);

    bool TryPack(int32_t rectangleWidth, int32_t rectangleHeight, Point& placement) override;

    // What a run of packing tests read of its area, so that a later run with
    // other limits can tell it would decide the same way everywhere (and so
    // place every rectangle the same). One epoch per area size in use.
    struct AreaEpoch {
        int64_t width = 1, height = 1;
        int64_t fitRight = 0, fitBottom = 0;                      // largest sides that passed the area test
        int64_t overRight = INT64_MAX, overBottom = INT64_MAX;    // smallest sides that failed it
    };
    const std::vector<AreaEpoch>& epochs() const { return epochs_; }
    // True when packing the same rectangles, in the same order, with the
    // limits width x height would make every decision this packer made.
    bool SameRunWithLimits(int64_t width, int64_t height) const {
        return SameRun(epochs_, PackingAreaWidth, PackingAreaHeight, width, height);
    }
    // The same for a run recorded earlier with limits limitW x limitH.
    static bool SameRun(const std::vector<AreaEpoch>& epochs, int64_t limitW, int64_t limitH, int64_t width,
                        int64_t height);

    int32_t actualPackingAreaWidth = 1;
    int32_t actualPackingAreaHeight = 1;
    std::vector<Point> anchors{Point{0, 0}};  // sorted by x + y
    std::vector<Rectangle> packedRectangles;

private:
    // The index of a packed rectangle overlapping r, or -1; -2 when r leaves the area.
    int Blocker(const Rectangle& r, int64_t areaW, int64_t areaH) const;
    int FindFirstFreeAnchor(int32_t w, int32_t h, int64_t areaW, int64_t areaH);
    int SelectAnchorRecursive(int32_t w, int32_t h, int64_t areaW, int64_t areaH);
    Point OptimizePlacement(Point placement, int32_t w, int32_t h) const;
    // Returns the position the anchor took.
    size_t InsertAnchor(Point anchor);
    void AddToGrid(int index);

    // Anchors that lie inside a packed rectangle can never take a non-empty
    // rectangle again; they stay in the list (it fixes insertion positions)
    // but are skipped. Parallel to anchors.
    std::vector<uint8_t> anchorDead_{0};
    // The packed rectangle that last blocked each anchor (-1: none); checked
    // first, since a blocker usually still blocks the next, smaller query.
    std::vector<int> anchorBlocker_{-1};
    int cellShift_ = 6;
    int gridWidth_ = 1, gridHeight_ = 1;
    std::vector<std::vector<int>> cells_;
    std::vector<AreaEpoch> epochs_{AreaEpoch{}};
    // Anchors before resume_ are known not to be free for a rectangle of
    // scanSize_ in an area of scanArea_: packing only adds blockers, so the
    // next query of that size in that area starts its scan there (anchors
    // inserted before it move it back).
    int64_t scanW_ = -1, scanH_ = -1, scanAreaW_ = -1, scanAreaH_ = -1;
    size_t resume_ = 0;
    // The epoch of the area size a query is tested against (SelectAnchorRecursive grows it).
    AreaEpoch& EpochOf(int64_t areaW, int64_t areaH);
};

}  // namespace orv
