/*
 * Shows a smoothed frame time in a label it builds itself. Start creates the canvas and label, and
 * Update then smooths the time, restores the target rate and refreshes the text. Layout is called
 * on every update but works only when the screen size has changed.
 */
#include "ui/FPSDisplay.h"

#include <cstdio>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace orv {

std::string FPSDisplay::FormatLine(float dt) {
    char line[64];
    // A zero or negative time gives 0 fps instead of a division by zero; 0.0123 s gives "12.3 ms
    // (81 fps)".
    const double fps = dt > 0 ? 1.0 / dt : 0.0;
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", static_cast<double>(dt) * 1000.0, fps);
    return line;
}

void FPSDisplay::Start() {
    // The frame loop paces itself by the target rate; there is no separate
    // vertical-sync wait to switch off.
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    e->application().SetTargetFrameRate(target);
    auto* overlay = engine::GameObject::Create("FPSDisplay", true);
    overlay->transform()->SetParent(gameObject()->transform(), false);
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    // A nested canvas follows its parent's order unless it overrides sorting, so this is needed
    // for kSortingOrder to count.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSortingOrder);
    auto* labelObject = engine::GameObject::Create("Label", true);
    labelObject->transform()->SetParent(overlay->transform(), false);
    auto* text = labelObject->AddComponent<engine::Text>();
    text->SetColor(engine::Color{0, 0, 0.5f, 1});
    text->SetAlignment(engine::Alignment::TopLeft);
    text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
    text->SetRaycastTarget(false);
    label_ = engine::Ref<engine::Text>(text);
    Layout();
}

void FPSDisplay::Layout() {
    engine::Engine* e = engine::Engine::Current();
    engine::Text* text = label_.Get();
    if (!e || !text) return;
    const int w = e->screen().width(), h = e->screen().height();
    // The stored size starts at -1 by -1, so the first call lays out.
    if (w == laidOutWidth_ && h == laidOutHeight_) return;
    laidOutWidth_ = w;
    laidOutHeight_ = h;
    // Whole-number arithmetic: a height of 1080 gives font size 43 and, below, a rectangle 21
    // high. The text may be taller than its rectangle, which is why Start lets it overflow.
    text->SetFontSize(h * 4 / 100);
    // The rectangle (0, h / 2, w, h * 2 / 100) measured from the top-left corner.
    engine::RectTransform* rt = text->rectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({static_cast<float>(w), static_cast<float>(h * 2 / 100)});
    // The y value counts from the bottom and the pivot is the top-left corner, so at height 1081
    // the top edge lies at 541, which is 540 below the screen's top.
    rt->SetPosition({0, static_cast<float>(h - h / 2), 0});
}

void FPSDisplay::Update() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    // Each frame closes a tenth of the gap to the newest time. From 0 with steady 0.016 s frames
    // it reads 0.0016, then 0.00304, so the first readings are too low.
    deltaTime += (static_cast<float>(e->time().realDeltaTime()) - deltaTime) * 0.1f;
    if (e->application().targetFrameRate() != target) e->application().SetTargetFrameRate(target);
    if (engine::Text* text = label_.Get()) {
        Layout();
        text->SetText(FormatLine(deltaTime));
    }
}

}  // namespace orv
