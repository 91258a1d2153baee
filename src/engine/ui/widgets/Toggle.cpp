/*
 * Keeps a two-state widget, its graphic and its group in step. Clicks and Submit reach Set through
 * InternalToggle, and Set alone writes isOn_: it checks the group's rule, stores the state, has
 * the group switch the others off, then updates the graphic and raises the event. Registration
 * with the group follows enabling and disabling.
 */
#include "engine/ui/widgets/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get(); old && old != group) old->UnregisterToggle(this);
    group_ = group;
    // While disabled, only the reference is stored; OnEnable registers later.
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    ApplyGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
    ApplyGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    ToggleGroup* g = group_.Get();
    const bool grouped = g && isActiveAndEnabled();
    // The last member that is on stays on unless the group allows none.
    if (grouped && !value && !g->allowSwitchOff_ && !g->switchingAllOff_) {
        // With A on and B off, switching A off finds no other member on and returns before the
        // state, graphic or listeners are touched.
        bool othersOn = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) othersOn = true;
        if (!othersOn) return;
    }
    // Stored before the group is told, so listeners of the members switched off already see this
    // one on.
    isOn_ = value;
    if (grouped && value) g->NotifyToggleOn(this, notify);
    ApplyGraphic();
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::ApplyGraphic() {
    if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::InternalToggle() {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(EventInfo&) { InternalToggle(); }

}  // namespace engine
