// A push button: onClick is raised by a left click released over it, and by
// Submit while it is selected; not while it is not interactable.
#pragma once

#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class Button : public Selectable, public PointerClickReceiver, public SubmitReceiver {
public:
    WidgetEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventInfo& eventData) override;
    void OnSubmit(EventInfo& eventData) override;

private:
    void Press();
    WidgetEvent<> onClick_;
};

}  // namespace engine
