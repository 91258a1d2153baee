// A switch (check box, tab button): isOn flips on a left click or Submit.
// The graphic (check mark) is shown while on. In a ToggleGroup at most one
// member is on; switching one on switches the others off.
//
// onValueChanged is raised with the new state whenever isOn changes through
// SetIsOn, a click, Submit or the group; SetIsOnWithoutNotify changes it
// silently (the group still keeps its rule, silently too).
#pragma once

#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/ToggleGroup.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickReceiver, public SubmitReceiver {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.Get(); }
    // Leaves the old group, joins the new one (null: none). Joining while on
    // switches the group's other members off.
    void SetGroup(ToggleGroup* group);

    Graphic* graphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* graphic);

    WidgetEvent<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventInfo& eventData) override;
    void OnSubmit(EventInfo& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ApplyGraphic();
    void InternalToggle();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
    WidgetEvent<bool> onValueChanged_;
};

}  // namespace engine
