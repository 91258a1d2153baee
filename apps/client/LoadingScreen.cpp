/*
 * Builds the loading canvas from code: a root object, a stretched image behind, and a text line
 * added after it. The small helpers create child objects and set their anchors.
 */
#include "LoadingScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int kGradientRows = 64;
const Color kTop(0.05f, 0.09f, 0.20f, 1);
const Color kBottom(0.10f, 0.36f, 0.42f, 1);

// One column is enough: the image stretches it across the screen and
// bilinear filtering smooths the rows.
Texture2D* MakeGradient() {
    Texture2D* texture = Texture2D::Create(1, kGradientRows, TextureFormat::RGBA32);
    texture->SetFilterMode(FilterMode::Bilinear);
    for (int y = 0; y < kGradientRows; ++y) {
        // Dividing by kGradientRows - 1 makes both ends exact: row 0 gives t = 0 and kBottom, row
        // 63 gives 63/63 = 1 and kTop. Dividing by 64 would stop just short of kTop.
        const float t = static_cast<float>(y) / (kGradientRows - 1);  // y = 0 is the bottom row
        texture->SetPixel(0, y, Color::Lerp(kBottom, kTop, t));
    }
    texture->Apply(false);
    return texture;
}

RectTransform* AddChild(GameObject* parent, const std::string& name) {
    GameObject* child = GameObject::Create(name, true);
    child->transform()->SetParent(parent->transform(), false);
    return child->rectTransform();
}

// With the anchors on opposite corners of the parent and no size difference, the rectangle follows
// the parent at any screen size.
void Stretch(RectTransform* rect) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}

}  // namespace

void CreateLoadingScreen(Font* font) {
    GameObject* root = GameObject::Create("LoadingCanvas", true);
    root->AddComponent<Canvas>();

    RectTransform* background = AddChild(root, "Background");
    Stretch(background);
    background->gameObject()->AddComponent<RawImage>()->SetTexture(MakeGradient());

    if (!font) return;
    RectTransform* line = AddChild(root, "LoadingText");
    line->SetAnchorMin({0, 0});
    line->SetAnchorMax({1, 0});
    line->SetPivot({0.5f, 0});
    // The anchors span the bottom edge, so the width is the parent's plus 0 and the height is a
    // fixed 80. With the pivot at the lower edge and an offset of 40, the line covers heights 40
    // to 120.
    line->SetSizeDelta({0, 80});
    line->SetAnchoredPosition({0, 40});
    Text* text = line->gameObject()->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(36);
    text->SetAlignment(Alignment::Center);
    text->SetColor(Color(0.92f, 0.95f, 1.0f, 1));
    text->SetText("Loading...");
}
