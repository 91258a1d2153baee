/*
 * Sums frame times and, once half a second has gathered, turns them into averages for a small
 * overlay. Add works whether or not the overlay is shown, so text_ is current when the label is
 * first made.
 */
#include "dev/FrameStats.h"

#include <cstdio>

#include "dev/Overlay.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace dev {

using namespace engine;

std::string FrameStats::Format(double fps, double frameMs, std::size_t luaBytes, std::size_t batches) {
    char line[160];
    std::snprintf(line, sizeof line, "%.1f fps  %.2f ms\nLua %.1f KB\n%zu draw batches", fps, frameMs,
                  static_cast<double>(luaBytes) / 1024.0, batches);
    return line;
}

void FrameStats::Build() {
    GameObject* root = MakeOverlayCanvas("DevFrameStats", kOverlaySortingOrder + 1);
    RectTransform* box = AddRect(root, "Box", {0, 1}, {0, 1}, {8, -96}, {248, -8});
    AddPanel(box, Color(0.08f, 0.10f, 0.12f, 0.8f))->SetRaycastTarget(false);
    label_ = AddLabel(AddRect(box->gameObject(), "Text", {0, 0}, {1, 1}, {8, 6}, {-8, -6}), 18, Color(0.6f, 1, 0.6f, 1));
    label_.Get()->SetText(text_);
    root_ = root;
}

void FrameStats::SetVisible(bool visible) {
    visible_ = visible;
    if (visible && !root_.Get()) Build();
    if (GameObject* root = root_.Get()) root->SetActive(visible);
}

void FrameStats::Add(const FrameSample& sample) {
    seconds_ += sample.realDelta;
    ++frames_;
    // Lua bytes and batches of the frames before this point are dropped; only the sample that
    // completes the interval is shown.
    if (seconds_ < kRefreshSeconds) return;
    const double fps = frames_ / seconds_;
    // For example, 30 frames in 0.5 s give 60.0 fps and 16.67 ms.
    text_ = Format(fps, 1000.0 * seconds_ / frames_, sample.luaBytes, sample.batches);
    seconds_ = 0;
    frames_ = 0;
    if (Text* label = label_.Get()) label->SetText(text_);
}

}  // namespace dev
