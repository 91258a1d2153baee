/*
 * Three independent helpers that work on a text component: one shows a list of strings in turn,
 * one squeezes a wide text mesh, and one swaps plain spaces for non-breaking ones. The squeezing
 * helper works in two steps: EditMesh measures and narrows the vertices, then Update passes the
 * width on.
 */
#include "ui/TextHelpers.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

namespace orv {

engine::Text* UITextGif::baseText() {
    if (!baseText_ && gameObject()) {
        engine::Text* found = gameObject()->GetComponent<engine::Text>();
        baseText_ = engine::Ref<engine::Text>(found ? found : gameObject()->AddComponent<engine::Text>());
    }
    return baseText_.Get();
}

void UITextGif::Update() {
    auto* engine = engine::Engine::Current();
    const double now = engine ? engine->time().time() : 0;
    // The small tolerance lets a frame that lands a rounding error before the due time still
    // count.
    if (texts.empty() || now + 1e-6 < updateTime) return;
    // The increment below can leave index equal to the list size, and scripts can set it or
    // shorten the list, so it is checked before use.
    if (index < 0 || index >= static_cast<int>(texts.size())) index = 0;
    if (engine::Text* text = baseText()) text->SetText(texts[static_cast<std::size_t>(index)]);
    ++index;
    updateTime = now + static_cast<double>(interval);
}

void UITextBestFit::EditMesh(engine::VertexHelper& vh) {
    currentWidth = 0;
    const int count = vh.currentVertCount();
    if (count == 0) return;
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    engine::UIVertex v;
    for (int i = 0; i < count; ++i) {
        vh.PopulateUIVertex(v, i);
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    currentWidth = maxX - minX;
    auto* text = dynamic_cast<engine::Text*>(graphic());
    if (!text || charecterLimit <= 0) return;
    const float budget = static_cast<float>(text->fontSize() * charecterLimit);
    if (currentWidth <= budget) return;
    // With font size 20 and limit 10 the budget is 200; a mesh 250 wide gets scale 0.8, moving x =
    // 100 to 80.
    const float scale = budget / currentWidth;
    for (int i = 0; i < count; ++i) {
        vh.PopulateUIVertex(v, i);
        v.position.x *= scale;
        vh.SetUIVertex(v, i);
    }
    currentWidth = budget;
}

void UITextBestFit::Update() {
    // A negative width means no new measurement since the last Update; zero is a real result, from
    // an empty mesh.
    if (currentWidth < 0) return;
    if (fitWidth && gameObject())
        if (engine::RectTransform* rt = gameObject()->rectTransform()) rt->SetSizeAlongAxis(engine::RectTransform::Axis::Horizontal, currentWidth);
    currentWidth = -1;
}

void NonBreakingSpace::Awake() {
    engine::Text* text = gameObject() ? gameObject()->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    text_ = engine::Ref<engine::Text>(text);
    callback_ = text->RegisterDirtyVerticesCallback([this] { Replace(); });
    Replace();
}

void NonBreakingSpace::OnDestroy() {
    if (engine::Text* text = text_.Get()) text->UnregisterDirtyVerticesCallback(callback_);
}

void NonBreakingSpace::Replace() {
    engine::Text* text = text_.Get();
    if (!text || text->text().find(' ') == std::string::npos) return;
    std::string replaced;
    replaced.reserve(text->text().size() + 8);
    for (char c : text->text()) {
        if (c == ' ')
            replaced += no_breaking_space;
        else
            replaced += c;
    }
    // If SetText fires the dirty callback again, the nested call finds no plain space and returns,
    // which ends the recursion.
    text->SetText(std::move(replaced));
}

}  // namespace orv
