/*
 * Produces the "UI" object tree for the loading screen and the message box, either from a built-in
 * prefab or piece by piece in code. CreateResourceScreens tries the prefab and falls back to
 * BuildResourceScreens, which makes the canvas and hangs both screens under it. The builders
 * create parents before children, place each rectangle by anchors and then add its components.
 * Object names are part of the contract, because other code finds the parts by name. Both paths
 * end by making sure an event system exists.
 */
#include "resources/ResourceScreens.h"

#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/RawImage.h"
#include "engine/assets/Resources.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/Text.h"
#include "ui/UIEvent.h"
#include "ui/UIInputWidgets.h"
#include "ui/UIWidgetPrefabClasses.h"

namespace orv {

using namespace engine;

namespace {

RectTransform* AddChild(GameObject* parent, const std::string& name) {
    GameObject* child = GameObject::Create(name, true);
    child->transform()->SetParent(parent->transform(), false);
    return child->rectTransform();
}

// Anchored to a part of the parent (fractions), with a pixel inset.
RectTransform* Place(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 size = {0, 0},
                     Vector2 position = {0, 0}) {
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Text* AddText(RectTransform* rect, Font* font, int size, Color color) {
    Text* text = rect->gameObject()->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(size);
    text->SetAlignment(Alignment::Center);
    text->SetColor(color);
    // Texts take no touches, so a press on the "OK" label reaches the button's image behind it.
    text->SetRaycastTarget(false);
    return text;
}

// The logo: a ring in the game's colours on transparent ground.
Texture2D* MakeLogoTexture() {
    constexpr int kSize = 64;
    Texture2D* texture = Texture2D::Create(kSize, kSize, TextureFormat::RGBA32);
    texture->SetFilterMode(FilterMode::Bilinear);
    // 31.5 lies between pixels 31 and 32, which keeps the drawing symmetric over indices 0 to 63.
    const float centre = (kSize - 1) / 2.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - centre, dy = y - centre;
            // Distance as a fraction of the half width. Pixel (31, 10) gives about 21.5 / 31.5 =
            // 0.68, which is in the ring; (31, 31) gives 0.02, the core. The band from 0.38 to
            // 0.62 and the corners stay transparent. std::sqrt relies on <cmath> coming in through
            // the header.
            const float r = std::sqrt(dx * dx + dy * dy) / centre;
            const bool ring = r > 0.62f && r < 0.95f;
            const bool core = r < 0.38f;
            texture->SetPixel(x, y, ring ? kLogoRing : core ? kLogoCore : Color(0, 0, 0, 0));
        }
    texture->Apply(false);
    return texture;
}

void BuildLoadingScreen(GameObject* ui, Font* font) {
    RectTransform* loading = Place(AddChild(ui, "UILoading"), {0, 0}, {1, 1});
    loading->gameObject()->AddComponent<Image>()->SetColor(kLoadingBackground);

    RectTransform* logoBG = Place(AddChild(loading->gameObject(), "Image_LogoBG"), {0, 0}, {1, 1});
    logoBG->gameObject()->AddComponent<Image>()->SetColor(kLogoBackground);
    RectTransform* logo = Place(AddChild(logoBG->gameObject(), "RawImage_Logo"), {0.5f, 0.5f}, {0.5f, 0.5f},
                                {192, 192});
    logo->gameObject()->AddComponent<RawImage>()->SetTexture(MakeLogoTexture());

    // Spans the middle 80% of the width: 800 in a parent 1000 wide. With centred pivots the bar
    // covers heights 40 to 56 and the text line below covers 72 to 120, so they do not overlap.
    RectTransform* bar = Place(AddChild(loading->gameObject(), "Slider_Loading"), {0.1f, 0}, {0.9f, 0}, {0, 16},
                               {0, 48});
    Image* track = bar->gameObject()->AddComponent<Image>();
    RectTransform* fillArea = Place(AddChild(bar->gameObject(), "BarInside"), {0, 0}, {1, 1});
    // Both horizontal anchors are 0, so the fill starts with no width, in step with the slider
    // value of 0 set below.
    RectTransform* fill = Place(AddChild(fillArea->gameObject(), "BarDone"), {0, 0}, {0, 1});
    fill->gameObject()->AddComponent<Image>()->SetColor(kBarFill);
    auto* slider = bar->gameObject()->AddComponent<UISlider>();
    slider->SetFillRect(fill);
    slider->SetTransition(Selectable::Transition::None);  // a progress bar: no state tint
    // Display only: the player cannot drag the bar, but code can still set its value.
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(0);
    track->SetColor(kBarTrack);  // after the slider, whose colour tint would replace it

    // Without a font the "Text_Loading" object itself is missing, so a lookup by that name finds
    // nothing.
    if (font) {
        RectTransform* line = Place(AddChild(loading->gameObject(), "Text_Loading"), {0, 0}, {1, 0}, {0, 48}, {0, 96});
        AddText(line, font, 28, kLoadingTextColour);
    }
}

void BuildMessageBox(GameObject* ui, Font* font) {
    RectTransform* box = Place(AddChild(ui, "UIResource"), {0, 0}, {1, 1});
    box->gameObject()->AddComponent<Image>()->SetColor(kBoxShade);  // blocks touches behind the box

    RectTransform* panel = Place(AddChild(box->gameObject(), "Image_BG"), {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 320});
    panel->gameObject()->AddComponent<Image>()->SetColor(kBoxPanel);

    // In the 760 by 320 panel this is 712 by 180, raised by 40. With centred pivots its lower edge
    // is at 110, clear of the button, which covers 24 to 88.
    RectTransform* message = Place(AddChild(panel->gameObject(), "Text_Message"), {0, 0}, {1, 1}, {-48, -140},
                                   {0, 40});
    // Unlike "Text_Loading", the "Text_Message" object exists without a font; it then has no Text
    // component.
    if (font) {
        Text* text = AddText(message, font, 26, kBoxTextColour);
        text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    }

    RectTransform* button = Place(AddChild(panel->gameObject(), "Image_ChooseDone"), {0.5f, 0}, {0.5f, 0},
                                  {200, 64}, {0, 56});
    button->gameObject()->AddComponent<Image>()->SetColor(kButtonColour);
    // No handler is attached here; whoever uses the box has to add the action for the press.
    button->gameObject()->AddComponent<UIEvent>();
    if (font) {
        RectTransform* label = Place(AddChild(button->gameObject(), "Text_Confirm"), {0, 0}, {1, 1});
        AddText(label, font, 28, kButtonTextColour)->SetText("OK");
    }
    box->gameObject()->SetActive(false);  // authored hidden
}

void EnsureEventSystem() {
    // An event system already in the scene is kept, and nothing is added to it.
    if (EventSystem::current()) return;
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<InputDispatcher>();
}

}  // namespace

GameObject* CreateResourceScreens(Font* fallbackFont) {
    // Has to come before the prefab is loaded and instantiated, so that the widget classes it
    // names are known by then.
    RegisterUIWidgetPrefabClasses();
    auto* prefab = dynamic_cast<Prefab*>(Resources::Load(kResourceScreensPrefab, AssetKind::Prefab));
    // The cast gives null both for a missing resource and for an asset that is not a Prefab, so
    // either one leads to the fallback.
    if (!prefab) {
        Debug::LogWarning(std::string("Resource screens: no prefab \"") + kResourceScreensPrefab +
                          "\" among the built-in resources; building them in code");
        // Returns directly because BuildResourceScreens sets the name "UI" and ensures the event
        // system itself.
        return BuildResourceScreens(fallbackFont);
    }
    GameObject* ui = Instantiate(*prefab);
    ui->SetName("UI");  // the resource manager's creation walk looks for it by name
    EnsureEventSystem();
    return ui;
}

GameObject* BuildResourceScreens(Font* font) {
    GameObject* ui = GameObject::Create("UI", true);
    Canvas* canvas = ui->AddComponent<Canvas>();
    // Puts these screens above canvases with a lower sorting order.
    canvas->SetSortingOrder(100);
    ui->AddComponent<CanvasHitTester>();
    BuildLoadingScreen(ui, font);
    BuildMessageBox(ui, font);
    EnsureEventSystem();
    return ui;
}

}  // namespace orv
