/*
 * Keeps an option index in step with a caption, and builds and tears down the pop-up list that
 * changes it. A left click or Submit leads to Show, which makes the blocker and then the list
 * under the root canvas. Each item's toggle calls back into OnSelectItem, which sets the value and
 * closes through Hide. The open state is held in list_ and blocker_, and IsExpanded tests only
 * list_. Callbacks capture a Ref to the dropdown and check it before use, so they do nothing once
 * it yields null.
 */
#include "engine/ui/widgets/Dropdown.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"

namespace engine {

namespace {

void Stretch(RectTransform* rt) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

GameObject* Child(const std::string& name, GameObject* parent) {
    auto* go = GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

}  // namespace

void Dropdown::AddOption(std::string text) {
    options_.push_back({std::move(text)});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back({t});
    RefreshShownValue();
}

// Puts the index back to 0 directly rather than through Set, so onValueChanged is not raised.
void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

// Clamps before comparing: with three options, 7 becomes 2, and if 2 is already current no event
// is raised. The caption is refreshed in either case.
void Dropdown::Set(int v, bool notify) {
    const int clamped = options_.empty() ? 0 : MathUtil::Clamp(v, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) {
        RefreshShownValue();
        return;
    }
    value_ = clamped;
    RefreshShownValue();
    if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText_.Get();
    if (!caption) return;
    const bool has = value_ >= 0 && value_ < static_cast<int>(options_.size());
    caption->SetText(has ? options_[static_cast<std::size_t>(value_)].text : std::string());
}

// The nearest canvas may be nested, so this moves on to its root; null when there is no canvas
// above the dropdown.
GameObject* Dropdown::RootCanvasObject() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    if (c && c->rootCanvas()) c = c->rootCanvas();
    return c ? c->gameObject() : nullptr;
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable() || IsExpanded() || options_.empty()) return;
    GameObject* root = RootCanvasObject();
    if (!root) return;
    // The order matters: both objects are made the last sibling on creation, so the list, made
    // second, ends up in front of the blocker and its items receive the presses.
    blocker_ = CreateBlocker(root);
    list_ = CreateDropdownList(root);
}

void Dropdown::Hide() {
    GameObject* list = list_.Get();
    GameObject* blocker = blocker_.Get();
    // Both references are cleared before anything is destroyed, so IsExpanded is already false
    // while the overridable destroy steps run.
    list_.Reset();
    blocker_.Reset();
    if (list) DestroyDropdownList(list);
    if (blocker) DestroyBlocker(blocker);
    if (isActiveAndEnabled() && IsInteractable()) Select();
}

// Closes the list as Hide does, but without selecting the dropdown, since it is being disabled.
void Dropdown::OnDisable() {
    if (IsExpanded()) {
        GameObject* list = list_.Get();
        GameObject* blocker = blocker_.Get();
        list_.Reset();
        blocker_.Reset();
        DestroyDropdownList(list);
        if (blocker) DestroyBlocker(blocker);
    }
    Selectable::OnDisable();
}

GameObject* Dropdown::CreateBlocker(GameObject* rootCanvas) {
    GameObject* blocker = Child("Blocker", rootCanvas);
    Stretch(blocker->rectTransform());
    blocker->transform()->SetAsLastSibling();
    auto* image = blocker->AddComponent<Image>();
    image->SetColor(Color::clear());
    auto* button = blocker->AddComponent<Button>();
    button->SetTransition(Selectable::Transition::None);
    Ref<Dropdown> self(this);
    button->onClick().AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    return blocker;
}

void Dropdown::DestroyBlocker(GameObject* blocker) { Object::Destroy(blocker); }

GameObject* Dropdown::CreateDropdownList(GameObject* rootCanvas) {
    GameObject* list = Child("Dropdown List", rootCanvas);
    list->transform()->SetAsLastSibling();
    auto* rt = list->rectTransform();
    const Rect own = gameObject()->rectTransform() ? gameObject()->rectTransform()->rect() : Rect{};
    // Three options at the default item height of 20 give a list 60 high. The pivot set below is
    // the top-left corner, so the list extends downwards from its position.
    const float height = itemHeight * static_cast<float>(options_.size());
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({own.width, height});
    // Top-left corner of the list at the dropdown's bottom-left corner.
    if (auto* ownRt = gameObject()->rectTransform()) rt->SetPosition(ownRt->GetWorldCorners()[0]);
    list->AddComponent<Image>();

    Ref<Dropdown> self(this);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        GameObject* item = Child("Item " + std::to_string(i) + ": " + options_[i].text, list);
        auto* irt = item->rectTransform();
        irt->SetAnchorMin({0, 1});
        irt->SetAnchorMax({1, 1});
        irt->SetPivot({0.5f, 1});
        irt->SetSizeDelta({0, itemHeight});
        // Items hang from the top edge of the list: at height 20, item 2 sits at y = -40.
        irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* background = item->AddComponent<Image>();
        auto* toggle = item->AddComponent<Toggle>();
        toggle->SetTargetGraphic(background);
        // Set silently and before the listener is added, so marking the current item does not
        // count as a choice.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
        if (itemFont) {
            GameObject* label = Child("Item Label", item);
            Stretch(label->rectTransform());
            auto* text = label->AddComponent<Text>();
            text->SetFont(itemFont);
            text->SetFontSize(itemFontSize);
            text->SetColor(Color::black());
            text->SetRaycastTarget(false);
            text->SetText(options_[i].text);
        }
        const int index = static_cast<int>(i);
        // The toggle's new state is ignored: pressing the item that is already on turns it off,
        // yet still counts as choosing it and closes the list.
        toggle->onValueChanged().AddListener([self, index](bool) {
            if (Dropdown* d = self.Get()) d->OnSelectItem(index);
        });
    }
    return list;
}

void Dropdown::DestroyDropdownList(GameObject* list) { Object::Destroy(list); }

// Ignores toggle changes that arrive once the list is closed. The value is set first, so
// onValueChanged listeners run while the list is still open.
void Dropdown::OnSelectItem(int index) {
    if (!IsExpanded()) return;
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    Show();
}

void Dropdown::OnSubmit(EventInfo&) { Show(); }

void Dropdown::OnCancel(EventInfo&) { Hide(); }

}  // namespace engine
