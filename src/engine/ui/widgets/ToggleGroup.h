// Keeps at most one of its toggles on. Without allowSwitchOff one stays on:
// switching the last one off is refused, and EnsureValidState (run when the
// group starts) switches the first member on if none is.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

    // Members in joining order (only the live ones).
    std::vector<Toggle*> toggles() const;
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

    // Switches every member except toggle off; notifications only if sendCallback.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // The first member that is on, or null.
    Toggle* GetFirstActiveToggle() const;
    // Switches all members off (allowed even without allowSwitchOff).
    void SetAllTogglesOff(bool sendCallback = true);
    void EnsureValidState();

protected:
    void Start() override { EnsureValidState(); }

private:
    bool allowSwitchOff_ = false;
    bool switchingAllOff_ = false;
    std::vector<Ref<Toggle>> toggles_;

    friend class Toggle;
};

}  // namespace engine
