/*
 * Builds the viewer's controls as small trees of game objects and returns the widget component the
 * caller will drive. Each builder starts from Element, which turns a top-left pixel box into
 * anchors and offsets; Panel adds a coloured rectangle to it and Label adds text. The composite
 * widgets stack these pieces and then hand the widget its graphic, text or fill part. The factory
 * holds nothing but the font pointer, so builders can be called in any order once the parent
 * exists.
 */
#include "ViewerWidgets.h"

#include "engine/RectTransform.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"

using namespace engine;

namespace viewer {

namespace {

// kInk is the text colour on light control surfaces; kLight is what Label starts with, so builders
// that put text on kControl or white must recolour it.
const Color kControl(0.86f, 0.88f, 0.92f, 1);
const Color kInk(0.08f, 0.09f, 0.12f, 1);
const Color kLight(0.92f, 0.94f, 0.98f, 1);
const Color kMark(0.20f, 0.55f, 0.95f, 1);

// Stretches rect over its whole parent: with the anchors on opposite corners, a zero size delta
// means exactly the parent's size, and it follows later resizes.
void Fill(RectTransform* rect) {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}

}  // namespace

// Anchors and pivot all sit at the parent's top-left corner, where y grows upwards, hence the
// negated top. A box of {10, 20, 100, 30} gives position (10, -20) and size (100, 30).
GameObject* WidgetFactory::Element(GameObject* parent, const std::string& name, Box box) const {
    GameObject* go = GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rect = go->rectTransform();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({box.width, box.height});
    rect->SetAnchoredPosition({box.left, -box.top});
    return go;
}

GameObject* WidgetFactory::Panel(GameObject* parent, const std::string& name, Box box, Color color) const {
    GameObject* go = Element(parent, name, box);
    go->AddComponent<Image>()->SetColor(color);
    return go;
}

Text* WidgetFactory::Label(GameObject* parent, const std::string& name, Box box, const std::string& text,
                           int size) const {
    Text* label = Element(parent, name, box)->AddComponent<Text>();
    // Without a font the Text keeps whatever it starts with.
    if (font_) label->SetFont(font_);
    label->SetFontSize(size);
    label->SetColor(kLight);
    label->SetAlignment(Alignment::CenterLeft);
    // Captions lie on top of their controls, so they must not take the pointer hit meant for the
    // control below.
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

engine::Button* WidgetFactory::Button(GameObject* parent, const std::string& name, Box box,
                                      const std::string& text) const {
    GameObject* go = Panel(parent, name, box, kControl);
    // The engine:: prefix is required here: inside the class, plain Button names this method and
    // not the widget type.
    auto* button = go->AddComponent<engine::Button>();
    button->SetTargetGraphic(go->GetComponent<Image>());
    Text* caption = Label(go, "Caption", {0, 0, box.width, box.height}, text, 15);
    // Replaces the box given to Label, so the caption tracks the button's size.
    Fill(caption->gameObject()->rectTransform());
    caption->SetAlignment(Alignment::Center);
    caption->SetColor(kInk);
    return button;
}

engine::Toggle* WidgetFactory::Toggle(GameObject* parent, const std::string& name, Box box,
                                      const std::string& text) const {
    GameObject* go = Element(parent, name, box);
    auto* toggle = go->AddComponent<engine::Toggle>();
    // The square is inset by 2 and the mark by another 4. At height 24 the square is 20 wide and
    // the mark 12, leaving 4 on each side, and the caption starts at 26.
    GameObject* background = Panel(go, "Box", {0, 2, box.height - 4, box.height - 4}, kControl);
    toggle->SetTargetGraphic(background->GetComponent<Image>());
    const float mark = box.height - 12;
    GameObject* check = Panel(background, "Mark", {4, 4, mark, mark}, kMark);
    check->GetComponent<Image>()->SetRaycastTarget(false);
    toggle->SetGraphic(check->GetComponent<Image>());
    Label(go, "Caption", {box.height + 2, 0, box.width - box.height - 2, box.height}, text, 15);
    return toggle;
}

InputField* WidgetFactory::NumberField(GameObject* parent, const std::string& name, Box box, int digits) const {
    GameObject* go = Panel(parent, name, box, Color::white());
    auto* field = go->AddComponent<InputField>();
    field->SetTargetGraphic(go->GetComponent<Image>());
    Text* text = Label(go, "Digits", {6, 0, box.width - 12, box.height}, "", 16);
    text->SetColor(kInk);
    field->SetTextComponent(text);
    field->SetContentType(InputField::ContentType::IntegerNumber);
    // Limits characters, not the value: five digits still admit 99999, so a range has to be
    // enforced by the caller.
    field->SetCharacterLimit(digits);
    return field;
}

engine::Dropdown* WidgetFactory::Dropdown(GameObject* parent, const std::string& name, Box box,
                                          const std::vector<std::string>& options) const {
    GameObject* go = Panel(parent, name, box, kControl);
    auto* dropdown = go->AddComponent<engine::Dropdown>();
    dropdown->SetTargetGraphic(go->GetComponent<Image>());
    Text* caption = Label(go, "Caption", {8, 0, box.width - 16, box.height}, "", 16);
    caption->SetColor(kInk);
    dropdown->SetCaptionText(caption);
    dropdown->itemFont = font_;
    dropdown->itemFontSize = 15;
    dropdown->itemHeight = 22;
    dropdown->AddOptions(options);
    return dropdown;
}

engine::Slider* WidgetFactory::Slider(GameObject* parent, const std::string& name, Box box, int minValue,
                                      int maxValue) const {
    GameObject* go = Panel(parent, name, box, Color(0.30f, 0.32f, 0.38f, 1));
    auto* slider = go->AddComponent<engine::Slider>();
    GameObject* area = Element(go, "Track", {0, 0, box.width, box.height});
    GameObject* fill = Panel(area, "Level", {0, 0, 0, box.height}, kMark);
    RectTransform* fillRect = fill->rectTransform();
    // Pins the level to the track's left edge at full height and zero width. The size delta must
    // be cleared as well, because Panel's box.height would be added to the stretched height and
    // double it.
    fillRect->SetAnchorMin({0, 0});
    fillRect->SetAnchorMax({0, 1});
    fillRect->SetPivot({0, 0.5f});
    fillRect->SetSizeDelta({0, 0});
    fillRect->SetAnchoredPosition({0, 0});
    // No target graphic is set on the slider, so there is nothing for a state transition to tint.
    slider->SetTransition(Selectable::Transition::None);
    slider->SetFillRect(fillRect);
    slider->SetMinValue(static_cast<float>(minValue));
    slider->SetMaxValue(static_cast<float>(maxValue));
    slider->SetWholeNumbers(true);
    return slider;
}

RawImage* WidgetFactory::Picture(GameObject* parent, const std::string& name, Box box) const {
    RawImage* image = Element(parent, name, box)->AddComponent<RawImage>();
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace viewer
