/*
 * Turns pointer, selection and interactability changes into one colour on a target graphic, and
 * moves the selection between neighbours. Handlers change a flag and call Refresh, which derives
 * the state afresh and hands it to DoStateTransition, so no state is stored that could disagree
 * with the flags. Enabled objects enter a shared registry that FindSelectable searches. OnMove
 * asks the finder for its direction and selects the result through the event.
 */
#include "engine/ui/widgets/Selectable.h"

#include <limits>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are set up.
std::vector<Ref<Selectable>>& Registry() {
    static std::vector<Ref<Selectable>> registry;
    return registry;
}

// Alpha is scaled too: a multiplier of 0.5 turns an alpha of 0.5 into 0.25.
Color Multiply(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

// The centre of a selectable's rectangle in world space.
Vector3 WorldCentre(const Selectable& s) {
    const auto* rt = s.gameObject()->rectTransform();
    // Without a rectangle the transform's position serves as the centre.
    if (!rt) return s.transform()->position();
    const auto c = rt->GetWorldCorners();
    return (c[0] + c[2]) * 0.5f;
}

}  // namespace

// Drops dead entries first, so the result holds no nulls. Callers get their own copy of the list,
// and enabling or disabling a selectable while they loop does not disturb it.
std::vector<Selectable*> Selectable::allSelectables() {
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Selectable>& r) { return !r.Get(); });
    std::vector<Selectable*> out;
    out.reserve(registry.size());
    for (auto& r : registry) out.push_back(r.Get());
    return out;
}

void Selectable::Awake() {
    if (targetGraphic_) return;
    targetGraphic_ = GetComponent<Graphic>();
    // A selectable added to a coloured graphic keeps that colour as its
    // normal tint, unless a normal tint was already chosen.
    Graphic* g = targetGraphic_.Get();
    // "Not chosen" means equal to ColorBlock's defaults. Without this step the first Refresh would
    // paint the graphic with the default normal colour.
    if (g && colors_.normalColor == ColorBlock{}.normalColor && colors_.colorMultiplier == 1)
        colors_.normalColor = g->color();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    auto* es = EventSystem::current();
    // The object may have become the selection before this component was enabled, so the flag is
    // read here instead of waiting for OnSelect.
    hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
    Refresh();
}

void Selectable::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Selectable>& r) { return !r.Get() || r.Get() == this; });
    // The matching up, exit or deselect event may not arrive while disabled; a flag left set would
    // show a false state after enabling.
    pointerDown_ = pointerInside_ = hasSelection_ = false;
    // Normal is passed directly because Refresh would ask IsInteractable, which depends on being
    // enabled.
    DoStateTransition(SelectionState::Normal);
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    auto* es = EventSystem::current();
    // A selectable switched off gives up the selection, so keyboard moves do not start from it.
    if (!value && es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    Refresh();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    Refresh();
}

// The order decides between overlapping flags. A press also selects, so Pressed is tested before
// Selected; a selected widget under the pointer shows Selected, not Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state) {
    Graphic* g = targetGraphic_.Get();
    // With another transition or no graphic, the present colour is left as it is.
    if (transition_ != Transition::ColorTint || !g) return;
    Color c = colors_.normalColor;
    switch (state) {
        case SelectionState::Normal: c = colors_.normalColor; break;
        case SelectionState::Highlighted: c = colors_.highlightedColor; break;
        case SelectionState::Pressed: c = colors_.pressedColor; break;
        case SelectionState::Selected: c = colors_.selectedColor; break;
        case SelectionState::Disabled: c = colors_.disabledColor; break;
    }
    g->SetColor(Multiply(c, colors_.colorMultiplier));
}

void Selectable::Select() {
    auto* es = EventSystem::current();
    // A call made while the event system is already changing its selection is ignored, so handlers
    // cannot nest one change in another.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    if (IsInteractable() && eventData.eventSystem()) eventData.eventSystem()->SetSelectedGameObject(gameObject(), eventData);
    // Recorded even when not interactable, so a widget that becomes interactable during the press
    // shows Pressed.
    pointerDown_ = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    pointerDown_ = false;
    Refresh();
}

void Selectable::OnPointerEnter(PointerEventInfo&) {
    pointerInside_ = true;
    Refresh();
}

// pointerDown_ stays set, so moving back with the button still held shows Pressed again.
void Selectable::OnPointerExit(PointerEventInfo&) {
    pointerInside_ = false;
    Refresh();
}

void Selectable::OnSelect(EventInfo&) {
    hasSelection_ = true;
    Refresh();
}

void Selectable::OnDeselect(EventInfo&) {
    hasSelection_ = false;
    Refresh();
}

Selectable* Selectable::FindSelectable(Vector3 direction) {
    const Vector3 dir = direction.normalized();
    const Vector3 from = WorldCentre(*this);
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : allSelectables()) {
        if (s == this || !s->IsInteractable() || s->navigation_.mode == Navigation::Mode::None) continue;
        const Vector3 v = WorldCentre(*s) - from;
        const float along = Vector3::Dot(dir, v);
        // Skips targets behind or exactly beside, and those with the same centre, whose zero
        // distance would otherwise be a divisor below.
        if (along <= 0) continue;
        // Prefer close targets straight ahead: along / distance².
        const float score = along / v.sqrMagnitude();
        // A target 100 straight ahead scores 100 / 10000 = 0.01; one 50 ahead and 80 aside scores
        // 50 / 8900, about 0.0056, and loses although it is nearer. On a tie the one enabled
        // earlier stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// Left is the widget's own left, turned by its rotation. Explicit neighbours are returned
// unchecked, and in Vertical mode the answer is null.
Selectable* Selectable::FindSelectableOnLeft() {
    using M = Navigation::Mode;
    if (navigation_.mode == M::Explicit) return navigation_.selectOnLeft;
    if (navigation_.mode == M::Horizontal || navigation_.mode == M::Automatic)
        return FindSelectable(transform()->rotation() * Vector3{-1, 0, 0});
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() {
    using M = Navigation::Mode;
    if (navigation_.mode == M::Explicit) return navigation_.selectOnRight;
    if (navigation_.mode == M::Horizontal || navigation_.mode == M::Automatic)
        return FindSelectable(transform()->rotation() * Vector3{1, 0, 0});
    return nullptr;
}

// The mirror of the left and right finders: Horizontal mode gives null here.
Selectable* Selectable::FindSelectableOnUp() {
    using M = Navigation::Mode;
    if (navigation_.mode == M::Explicit) return navigation_.selectOnUp;
    if (navigation_.mode == M::Vertical || navigation_.mode == M::Automatic)
        return FindSelectable(transform()->rotation() * Vector3{0, 1, 0});
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() {
    using M = Navigation::Mode;
    if (navigation_.mode == M::Explicit) return navigation_.selectOnDown;
    if (navigation_.mode == M::Vertical || navigation_.mode == M::Automatic)
        return FindSelectable(transform()->rotation() * Vector3{0, -1, 0});
    return nullptr;
}

void Selectable::Navigate(MoveEventInfo& eventData, Selectable* target) {
    // The check is needed for Explicit neighbours, which skip FindSelectable's filter. With no
    // usable target the selection stays where it is.
    if (target && target->IsInteractable()) eventData.SetSelectedObject(target->gameObject());
}

// The finders are virtual, so a subclass can redirect moves by overriding them alone.
void Selectable::OnMove(MoveEventInfo& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
        case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
        case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

}  // namespace engine
