/*
 * Creates the canvas, rectangles, panels and labels from which the error screen and the frame
 * statistics are put together. A caller makes a canvas first, hangs rectangles below it, and adds
 * one image or text to a rectangle.
 */
#include "dev/Overlay.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace dev {

using namespace engine;

GameObject* MakeOverlayCanvas(const std::string& name, int sortingOrder) {
    GameObject* root = GameObject::Create(name, true);
    root->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    // Without a current engine the canvas is still made, but not registered to outlive a scene
    // load.
    if (Engine* e = Engine::Current()) e->KeepAcrossSceneLoads(root);
    return root;
}

RectTransform* AddRect(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 offsetMin, Vector2 offsetMax) {
    GameObject* child = GameObject::Create(name, true);
    child->transform()->SetParent(parent->transform(), false);
    RectTransform* rect = child->rectTransform();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot({0.5f, 0.5f});
    // With both anchors at one point the offsets alone give the size: (8, -96) to (248, -8) is 240
    // by 88.
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    return rect;
}

Image* AddPanel(RectTransform* rect, Color colour) {
    Image* image = rect->gameObject()->AddComponent<Image>();
    image->SetColor(colour);
    return image;
}

Text* AddLabel(RectTransform* rect, int size, Color colour) {
    Text* text = rect->gameObject()->AddComponent<Text>();
    text->SetFontSize(size);
    text->SetColor(colour);
    text->SetAlignment(Alignment::TopLeft);
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(VerticalWrapMode::Truncate);
    // Messages and tracebacks can contain text that looks like markup; it has to appear as
    // written.
    text->SetSupportRichText(false);
    text->SetRaycastTarget(false);
    return text;
}

}  // namespace dev
