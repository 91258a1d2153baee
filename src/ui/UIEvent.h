// Receives every pointer, selection and navigation event of its element
// except the drags (see UIEventDrag) and forwards them as UILuaEvent kinds.
// OnEndEdit, wired to an input field's end of edit, dispatches Submit with
// no event data.
#pragma once

#include "engine/ui/EventHandlers.h"
#include "ui/UILuaEvent.h"

namespace orv {

class UIEvent : public UILuaEvent,
                public engine::ICancelHandler,
                public engine::IDeselectHandler,
                public engine::IDropHandler,
                public engine::IInitializePotentialDragHandler,
                public engine::IMoveHandler,
                public engine::IPointerClickHandler,
                public engine::IPointerDownHandler,
                public engine::IPointerEnterHandler,
                public engine::IPointerExitHandler,
                public engine::IPointerUpHandler,
                public engine::IScrollHandler,
                public engine::ISelectHandler,
                public engine::ISubmitHandler,
                public engine::IUpdateSelectedHandler {
public:
    void OnCancel(engine::BaseEventData& d) override { Handle(EventTriggerType::Cancel, &d); }
    void OnDeselect(engine::BaseEventData& d) override { Handle(EventTriggerType::Deselect, &d); }
    void OnDrop(engine::PointerEventData& d) override { Handle(EventTriggerType::Drop, &d); }
    void OnInitializePotentialDrag(engine::PointerEventData& d) override {
        Handle(EventTriggerType::InitializePotentialDrag, &d);
    }
    void OnMove(engine::AxisEventData& d) override { Handle(EventTriggerType::Move, &d); }
    void OnPointerClick(engine::PointerEventData& d) override {
        PlayAudio();
        Handle(EventTriggerType::PointerClick, &d);
    }
    void OnPointerDown(engine::PointerEventData& d) override {
        StartScale();
        Handle(EventTriggerType::PointerDown, &d);
    }
    void OnPointerEnter(engine::PointerEventData& d) override { Handle(EventTriggerType::PointerEnter, &d); }
    void OnPointerExit(engine::PointerEventData& d) override { Handle(EventTriggerType::PointerExit, &d); }
    void OnPointerUp(engine::PointerEventData& d) override {
        EndScale();
        Handle(EventTriggerType::PointerUp, &d);
    }
    void OnScroll(engine::PointerEventData& d) override { Handle(EventTriggerType::Scroll, &d); }
    void OnSelect(engine::BaseEventData& d) override { Handle(EventTriggerType::Select, &d); }
    void OnSubmit(engine::BaseEventData& d) override { Handle(EventTriggerType::Submit, &d); }
    void OnUpdateSelected(engine::BaseEventData& d) override { Handle(EventTriggerType::UpdateSelected, &d); }
    void OnEndEdit() { Handle(EventTriggerType::Submit, nullptr); }
};

}  // namespace orv
