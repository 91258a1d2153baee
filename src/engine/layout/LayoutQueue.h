// Rebuilds layouts: at once on request, or once per frame for the layout
// roots marked since the last frame. The per-frame rebuild is a PreRender
// frame hook of order kPreRenderOrder (-500): after root canvases take the
// screen's size (-1000), before the UI's mesh rebuild (1000), and after
// every update, routine and late update of the frame.
//
// The layout root of a rectangle is its topmost ancestor reached through a
// chain of parents that carry an enabled layout group (the rectangle itself
// when its parent has none). Marks made while a rebuild runs are ignored:
// that rebuild already places everything below its root.
#pragma once

#include "engine/RectTransform.h"

namespace engine {

class LayoutQueue {
public:
    static constexpr int kPreRenderOrder = -500;

    // Marks the layout root of rect for the next frame's rebuild. Nothing
    // happens when rect is null, or is a root without layout controllers.
    static void MarkForRebuild(RectTransform* rect);
    // Rebuilds the layout below layoutRoot now (layoutRoot itself included).
    static void RebuildNow(RectTransform* layoutRoot);
    // Roots waiting for the next frame.
    static int PendingCount();
    // Runs the pending rebuilds now (the frame hook calls it).
    static void RebuildPending();
};

}  // namespace engine
