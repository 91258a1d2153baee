/*
 * Holds references to the member toggles and enforces the one-on rule by calling back into
 * Toggle::Set. A toggle that goes on calls NotifyToggleOn, which switches the others off;
 * switchingAllOff_ is raised around those calls because Set would otherwise refuse to switch off a
 * last member.
 */
#include "engine/ui/widgets/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/widgets/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    for (const auto& r : toggles_)
        if (r.Get() == toggle) return;
    toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // References whose toggle is gone are dropped in the same pass.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& r) { return !r.Get() || r.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // toggles() returns a separate list, so a listener that joins or leaves the group does not
    // disturb this loop.
    for (Toggle* t : toggles()) {
        if (t == toggle || !t->isOn_) continue;
        switchingAllOff_ = true;  // the new one is on: the others may all go off
        t->Set(false, sendCallback);
        switchingAllOff_ = false;
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn_) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn_) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = switchingAllOff_;
    switchingAllOff_ = true;
    for (Toggle* t : toggles()) t->Set(false, sendCallback);
    switchingAllOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    auto members = toggles();
    if (allowSwitchOff_ || members.empty() || AnyTogglesOn()) {
        // More than one on (members joined while on): keep the first.
        auto on = ActiveToggles();
        // With A, B and C on in joining order, A stays and the other two go off, raising their
        // events.
        if (on.size() > 1) NotifyToggleOn(on.front());
        return;
    }
    // Reached only with members present, none on and switching off disallowed; SetIsOn also raises
    // the event.
    members.front()->SetIsOn(true);
}

}  // namespace engine
