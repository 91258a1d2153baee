// A push button: onClick is raised by a left click released over it, and by
// Submit while it is selected; not while it is not interactable.
#pragma once

#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    WidgetEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
    WidgetEvent<> onClick_;
};

}  // namespace engine
