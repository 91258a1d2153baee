// Event handler interfaces. A component that implements one of them receives
// that kind of event for its scene object; components may implement several.
// Events find their receiver through EventRelay.
#pragma once

#include "engine/ui/EventData.h"

namespace engine {

// Common base by which EventRelay collects handlers before asking for a specific kind. The
// interfaces inherit it virtually, so a component with several of them holds a single
// EventReceiver and the cast to it is unambiguous.
class EventReceiver {
public:
    // A virtual member makes the type polymorphic, which the dynamic_cast from EventReceiver to a
    // handler interface requires.
    virtual ~EventReceiver() = default;
};

class PointerEnterReceiver : public virtual EventReceiver {
public:
    // The relay casts the event data to PointerEventInfo unchecked, so whoever sends a pointer or
    // drag event must pass that type.
    virtual void OnPointerEnter(PointerEventInfo& eventData) = 0;
};
class PointerExitReceiver : public virtual EventReceiver {
public:
    virtual void OnPointerExit(PointerEventInfo& eventData) = 0;
};
class PointerDownReceiver : public virtual EventReceiver {
public:
    virtual void OnPointerDown(PointerEventInfo& eventData) = 0;
};
class PointerUpReceiver : public virtual EventReceiver {
public:
    virtual void OnPointerUp(PointerEventInfo& eventData) = 0;
};
class PointerClickReceiver : public virtual EventReceiver {
public:
    virtual void OnPointerClick(PointerEventInfo& eventData) = 0;
};
class PotentialDragReceiver : public virtual EventReceiver {
public:
    virtual void OnInitializePotentialDrag(PointerEventInfo& eventData) = 0;
};
class BeginDragReceiver : public virtual EventReceiver {
public:
    virtual void OnBeginDrag(PointerEventInfo& eventData) = 0;
};
class DragReceiver : public virtual EventReceiver {
public:
    virtual void OnDrag(PointerEventInfo& eventData) = 0;
};
class EndDragReceiver : public virtual EventReceiver {
public:
    virtual void OnEndDrag(PointerEventInfo& eventData) = 0;
};
class DropReceiver : public virtual EventReceiver {
public:
    virtual void OnDrop(PointerEventInfo& eventData) = 0;
};
class ScrollReceiver : public virtual EventReceiver {
public:
    virtual void OnScroll(PointerEventInfo& eventData) = 0;
};
class UpdateSelectedReceiver : public virtual EventReceiver {
public:
    // Takes the base record, so the relay passes the data on without a cast.
    virtual void OnUpdateSelected(EventInfo& eventData) = 0;
};
class SelectReceiver : public virtual EventReceiver {
public:
    // Runs after the selection has changed: currentSelectedGameObject already returns the new
    // object. Selecting another object from here is ignored.
    virtual void OnSelect(EventInfo& eventData) = 0;
};
class DeselectReceiver : public virtual EventReceiver {
public:
    // Runs before the selection changes, so the event system still reports the old object as
    // selected.
    virtual void OnDeselect(EventInfo& eventData) = 0;
};
class MoveReceiver : public virtual EventReceiver {
public:
    // Needs data that really is a MoveEventInfo, since the relay's cast is unchecked.
    virtual void OnMove(MoveEventInfo& eventData) = 0;
};
class SubmitReceiver : public virtual EventReceiver {
public:
    virtual void OnSubmit(EventInfo& eventData) = 0;
};
class CancelReceiver : public virtual EventReceiver {
public:
    virtual void OnCancel(EventInfo& eventData) = 0;
};

}  // namespace engine
