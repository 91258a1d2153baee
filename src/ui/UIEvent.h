// Receives every pointer, selection and navigation event of its element
// except the drags (see UIEventDrag) and forwards them as UILuaEvent kinds.
// OnEndEdit, wired to an input field's end of edit, dispatches Submit with
// no event data.
#pragma once

#include "engine/ui/EventHandlers.h"
#include "ui/UILuaEvent.h"

namespace orv {

// Each receiver method hands its event to the inherited Handle, which stores a copy of the event
// data and then runs the listeners registered for that kind. Pointer down, up and click also start
// a press effect of UILuaEvent, and do so before they forward.
class UIEvent : public UILuaEvent,
                public engine::CancelReceiver,
                public engine::DeselectReceiver,
                public engine::DropReceiver,
                public engine::PotentialDragReceiver,
                public engine::MoveReceiver,
                public engine::PointerClickReceiver,
                public engine::PointerDownReceiver,
                public engine::PointerEnterReceiver,
                public engine::PointerExitReceiver,
                public engine::PointerUpReceiver,
                public engine::ScrollReceiver,
                public engine::SelectReceiver,
                public engine::SubmitReceiver,
                public engine::UpdateSelectedReceiver {
public:
    void OnCancel(engine::EventInfo& d) override { Handle(UIEventKind::Cancel, &d); }
    void OnDeselect(engine::EventInfo& d) override { Handle(UIEventKind::Deselect, &d); }
    void OnDrop(engine::PointerEventInfo& d) override { Handle(UIEventKind::Drop, &d); }
    void OnInitializePotentialDrag(engine::PointerEventInfo& d) override {
        Handle(UIEventKind::InitializePotentialDrag, &d);
    }
    void OnMove(engine::MoveEventInfo& d) override { Handle(UIEventKind::Move, &d); }
    void OnPointerClick(engine::PointerEventInfo& d) override {
        // The sound is requested ahead of the listeners, so a listener that changes clickAudioPath
        // affects the next click, not this one.
        PlayAudio();
        Handle(UIEventKind::PointerClick, &d);
    }
    void OnPointerDown(engine::PointerEventInfo& d) override {
        // Does nothing unless clickScale is on. OnPointerUp starts the opposite tween.
        StartScale();
        Handle(UIEventKind::PointerDown, &d);
    }
    void OnPointerEnter(engine::PointerEventInfo& d) override { Handle(UIEventKind::PointerEnter, &d); }
    void OnPointerExit(engine::PointerEventInfo& d) override { Handle(UIEventKind::PointerExit, &d); }
    void OnPointerUp(engine::PointerEventInfo& d) override {
        // Heads for the scale recorded in Start, not the one at the moment of the press, so quick
        // repeated presses don't add up.
        EndScale();
        Handle(UIEventKind::PointerUp, &d);
    }
    void OnScroll(engine::PointerEventInfo& d) override { Handle(UIEventKind::Scroll, &d); }
    void OnSelect(engine::EventInfo& d) override { Handle(UIEventKind::Select, &d); }
    void OnSubmit(engine::EventInfo& d) override { Handle(UIEventKind::Submit, &d); }
    void OnUpdateSelected(engine::EventInfo& d) override { Handle(UIEventKind::UpdateSelected, &d); }
    // Shares its kind with OnSubmit, so a Submit listener can run for either and must accept
    // missing data. With null, the stored copy becomes null too and nothing is passed on to other
    // objects.
    void OnEndEdit() { Handle(UIEventKind::Submit, nullptr); }
};

}  // namespace orv
