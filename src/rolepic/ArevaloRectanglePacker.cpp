#include "rolepic/ArevaloRectanglePacker.h"

#include <algorithm>
#include <cstdint>

namespace orv {

const char* FailCodeName(FailCode code) {
    switch (code) {
        case FailCode::Success: return "Success";
        case FailCode::FailedParsingArguments: return "FailedParsingArguments";
        case FailCode::ImageExporter: return "ImageExporter";
        case FailCode::MapExporter: return "MapExporter";
        case FailCode::NoImages: return "NoImages";
        case FailCode::ImageNameCollision: return "ImageNameCollision";
        case FailCode::FailedToLoadImage: return "FailedToLoadImage";
        case FailCode::FailedToPackImage: return "FailedToPackImage";
        case FailCode::FailedToCreateImage: return "FailedToCreateImage";
        case FailCode::FailedToSaveImage: return "FailedToSaveImage";
        case FailCode::FailedToSaveMap: return "FailedToSaveMap";
    }
    return "Unknown";
}

ArevaloRectanglePacker::ArevaloRectanglePacker(int32_t packingAreaWidth, int32_t packingAreaHeight)
    : RectanglePacker(packingAreaWidth, packingAreaHeight) {
    const int64_t side = std::max<int64_t>({packingAreaWidth, packingAreaHeight, 1});
    while ((side >> cellShift_) > 256) ++cellShift_;  // keeps the grid small for huge areas
    gridWidth_ = static_cast<int>((std::max<int64_t>(packingAreaWidth, 1) >> cellShift_) + 1);
    gridHeight_ = static_cast<int>((std::max<int64_t>(packingAreaHeight, 1) >> cellShift_) + 1);
    cells_.resize(static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridHeight_));
}

int ArevaloRectanglePacker::Blocker(const Rectangle& r, int64_t areaW, int64_t areaH) const {
    if (r.x < 0 || r.y < 0 || r.right() > areaW || r.bottom() > areaH) return -2;
    if (r.IsEmpty()) return -1;
    // Every point of r lies inside the packing area here, so cells are in range.
    const int64_t cx0 = r.x >> cellShift_, cx1 = std::min<int64_t>((r.right() - 1) >> cellShift_, gridWidth_ - 1);
    const int64_t cy0 = r.y >> cellShift_, cy1 = std::min<int64_t>((r.bottom() - 1) >> cellShift_, gridHeight_ - 1);
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            for (int index : cells_[static_cast<size_t>(cy * gridWidth_ + cx)]) {
                if (packedRectangles[static_cast<size_t>(index)].Overlaps(r)) return index;
            }
        }
    }
    return -1;
}

int ArevaloRectanglePacker::FindFirstFreeAnchor(int32_t w, int32_t h, int64_t areaW, int64_t areaH) {
    const bool empty = w <= 0 || h <= 0;
    AreaEpoch& epoch = EpochOf(areaW, areaH);
    const bool sameScan = w == scanW_ && h == scanH_ && areaW == scanAreaW_ && areaH == scanAreaH_;
    scanW_ = w, scanH_ = h, scanAreaW_ = areaW, scanAreaH_ = areaH;
    for (size_t i = sameScan ? resume_ : 0; i < anchors.size(); ++i) {
        if (!empty && anchorDead_[i]) continue;
        const Point a = anchors[i];
        const Rectangle query(a.x, a.y, w, h);
        const int64_t right = query.right(), bottom = query.bottom();
        if (right > areaW || bottom > areaH) {
            if (right > areaW) epoch.overRight = std::min(epoch.overRight, right);
            if (bottom > areaH) epoch.overBottom = std::min(epoch.overBottom, bottom);
            continue;
        }
        epoch.fitRight = std::max(epoch.fitRight, right);
        epoch.fitBottom = std::max(epoch.fitBottom, bottom);
        const int cached = anchorBlocker_[i];
        if (cached >= 0 && packedRectangles[static_cast<size_t>(cached)].Overlaps(query)) continue;
        const int blocker = Blocker(query, areaW, areaH);
        anchorBlocker_[i] = blocker;
        if (blocker == -1) {
            resume_ = i;
            return static_cast<int>(i);
        }
        if (blocker >= 0) {
            const Rectangle& b = packedRectangles[static_cast<size_t>(blocker)];
            if (a.x >= b.x && a.x < b.right() && a.y >= b.y && a.y < b.bottom()) anchorDead_[i] = 1;
        }
    }
    resume_ = anchors.size();
    return -1;
}

ArevaloRectanglePacker::AreaEpoch& ArevaloRectanglePacker::EpochOf(int64_t areaW, int64_t areaH) {
    if (epochs_.back().width != areaW || epochs_.back().height != areaH) {
        AreaEpoch next;
        next.width = areaW;
        next.height = areaH;
        epochs_.push_back(next);
    }
    return epochs_.back();
}

namespace {
// The growth rule of SelectAnchorRecursive: the next area, or false when it cannot grow.
bool Grow(int64_t& w, int64_t& h, int64_t limitW, int64_t limitH, int& branch) {
    if (h < limitH && (w >= limitW || h < w)) {
        h = std::min<int64_t>(h * 2, limitH);
        branch = 0;
        return true;
    }
    if (w < limitW) {
        w = std::min<int64_t>(w * 2, limitW);
        branch = 1;
        return true;
    }
    branch = 2;
    return false;
}
}  // namespace

bool ArevaloRectanglePacker::SameRun(const std::vector<AreaEpoch>& epochs, int64_t limitW, int64_t limitH,
                                     int64_t width, int64_t height) {
    // Walks this run's area sizes beside the ones the other limits would give:
    // each growth must take the same branch, and every area test must come
    // out the same against the other run's area.
    int64_t otherW = 1, otherH = 1;
    for (std::size_t k = 0; k < epochs.size(); ++k) {
        const AreaEpoch& e = epochs[k];
        if (e.fitRight > otherW || e.fitBottom > otherH) return false;
        if (e.overRight <= otherW || e.overBottom <= otherH) return false;
        // The areas of one run always grow through the same rule from 1 x 1;
        // the next epoch (if any) follows from one or more growth steps.
        const bool last = k + 1 == epochs.size();
        int64_t w = e.width, h = e.height;
        int branch = 0, otherBranch = 0;
        const int64_t targetW = last ? -1 : epochs[k + 1].width, targetH = last ? -1 : epochs[k + 1].height;
        if (last) {
            // A failed run stopped with both sides at their limits: the other
            // run must also be unable to grow, or it would try further.
            const bool grew = Grow(w, h, limitW, limitH, branch);
            (void)grew;
            if (branch == 2) {
                int64_t ow = otherW, oh = otherH;
                if (Grow(ow, oh, width, height, otherBranch)) return false;
            }
            return true;
        }
        // Growth steps taken without any query in between leave no epoch;
        // step both runs until this run reaches its next epoch.
        while (w != targetW || h != targetH) {
            if (!Grow(w, h, limitW, limitH, branch)) return false;
            if (!Grow(otherW, otherH, width, height, otherBranch) || branch != otherBranch) return false;
        }
    }
    return true;
}

int ArevaloRectanglePacker::SelectAnchorRecursive(int32_t w, int32_t h, int64_t areaW, int64_t areaH) {
    for (;;) {
        const int found = FindFirstFreeAnchor(w, h, areaW, areaH);
        if (found != -1) {
            actualPackingAreaWidth = static_cast<int32_t>(areaW);
            actualPackingAreaHeight = static_cast<int32_t>(areaH);
            return found;
        }
        // The smaller side grows first; on a tie the width, unless it is at its maximum.
        if (areaH < PackingAreaHeight && (areaW >= PackingAreaWidth || areaH < areaW)) {
            areaH = std::min<int64_t>(areaH * 2, PackingAreaHeight);
        } else if (areaW < PackingAreaWidth) {
            areaW = std::min<int64_t>(areaW * 2, PackingAreaWidth);
        } else {
            return -1;
        }
    }
}

Point ArevaloRectanglePacker::OptimizePlacement(Point placement, int32_t w, int32_t h) const {
    // Sliding left from a free place stops at the nearest right edge, among
    // the rectangles sharing a row with it, that lies at or left of it (or
    // at 0); sliding up likewise. This equals pixel-by-pixel sliding. Grid
    // columns (rows) are scanned towards the origin; a rectangle registered
    // only further out cannot end beyond the column just scanned.
    int64_t leftMost = 0, topMost = 0;
    if (w > 0 && h > 0) {
        const int64_t x = placement.x, y = placement.y;
        const int64_t row0 = y >> cellShift_, row1 = std::min<int64_t>((y + h - 1) >> cellShift_, gridHeight_ - 1);
        for (int64_t cx = std::min<int64_t>((x - 1) >> cellShift_, gridWidth_ - 1); cx >= 0; --cx) {
            for (int64_t cy = row0; cy <= row1; ++cy) {
                for (int index : cells_[static_cast<size_t>(cy * gridWidth_ + cx)]) {
                    const Rectangle& r = packedRectangles[static_cast<size_t>(index)];
                    if (r.y < y + h && y < r.bottom() && r.right() <= x) leftMost = std::max(leftMost, r.right());
                }
            }
            if (leftMost >= (cx << cellShift_)) break;
        }
        const int64_t col0 = x >> cellShift_, col1 = std::min<int64_t>((x + w - 1) >> cellShift_, gridWidth_ - 1);
        for (int64_t cy = std::min<int64_t>((y - 1) >> cellShift_, gridHeight_ - 1); cy >= 0; --cy) {
            for (int64_t cx = col0; cx <= col1; ++cx) {
                for (int index : cells_[static_cast<size_t>(cy * gridWidth_ + cx)]) {
                    const Rectangle& r = packedRectangles[static_cast<size_t>(index)];
                    if (r.x < x + w && x < r.right() && r.bottom() <= y) topMost = std::max(topMost, r.bottom());
                }
            }
            if (topMost >= (cy << cellShift_)) break;
        }
    }
    const int64_t left = placement.x - leftMost, up = placement.y - topMost;
    if (up >= left) return {placement.x, static_cast<int32_t>(topMost)};
    return {static_cast<int32_t>(leftMost), placement.y};
}

size_t ArevaloRectanglePacker::InsertAnchor(Point anchor) {
    const int64_t rank = static_cast<int64_t>(anchor.x) + anchor.y;
    int64_t low = 0, high = static_cast<int64_t>(anchors.size()) - 1;
    while (low <= high) {
        const int64_t mid = low + (high - low) / 2;
        const Point& m = anchors[static_cast<size_t>(mid)];
        const int64_t cmp = static_cast<int64_t>(m.x) + m.y - rank;
        if (cmp == 0) {
            low = mid;
            break;
        }
        if (cmp < 0) low = mid + 1;
        else high = mid - 1;
    }
    anchors.insert(anchors.begin() + static_cast<std::ptrdiff_t>(low), anchor);
    anchorDead_.insert(anchorDead_.begin() + static_cast<std::ptrdiff_t>(low), uint8_t{0});
    anchorBlocker_.insert(anchorBlocker_.begin() + static_cast<std::ptrdiff_t>(low), -1);
    return static_cast<size_t>(low);
}

void ArevaloRectanglePacker::AddToGrid(int index) {
    const Rectangle& r = packedRectangles[static_cast<size_t>(index)];
    if (r.IsEmpty()) return;
    const int64_t cx0 = std::max<int64_t>(r.x >> cellShift_, 0);
    const int64_t cy0 = std::max<int64_t>(r.y >> cellShift_, 0);
    const int64_t cx1 = std::min<int64_t>((r.right() - 1) >> cellShift_, gridWidth_ - 1);
    const int64_t cy1 = std::min<int64_t>((r.bottom() - 1) >> cellShift_, gridHeight_ - 1);
    for (int64_t cy = cy0; cy <= cy1; ++cy)
        for (int64_t cx = cx0; cx <= cx1; ++cx) cells_[static_cast<size_t>(cy * gridWidth_ + cx)].push_back(index);
}

bool ArevaloRectanglePacker::TryPack(int32_t w, int32_t h, Point& placement) {
    const int index = SelectAnchorRecursive(w, h, actualPackingAreaWidth, actualPackingAreaHeight);
    if (index == -1) {
        placement = {0, 0};
        return false;
    }
    const Point anchor = anchors[static_cast<size_t>(index)];
    placement = OptimizePlacement(anchor, w, h);
    // The anchor stays when the slide moved the rectangle off it.
    if (static_cast<int64_t>(placement.x) + w > anchor.x && static_cast<int64_t>(placement.y) + h > anchor.y) {
        anchors.erase(anchors.begin() + index);
        anchorDead_.erase(anchorDead_.begin() + index);
        anchorBlocker_.erase(anchorBlocker_.begin() + index);
    }
    // The scan of this size resumes at the anchor taken (its successor when
    // it was removed), or earlier at a new anchor.
    resume_ = std::min(resume_, static_cast<size_t>(index));
    resume_ = std::min(resume_, InsertAnchor({static_cast<int32_t>(static_cast<int64_t>(placement.x) + w), placement.y}));
    resume_ = std::min(resume_, InsertAnchor({placement.x, static_cast<int32_t>(static_cast<int64_t>(placement.y) + h)}));
    packedRectangles.emplace_back(placement.x, placement.y, w, h);
    AddToGrid(static_cast<int>(packedRectangles.size()) - 1);
    return true;
}

}  // namespace orv
