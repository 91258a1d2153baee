// Delivering one event kind to scene objects.
//
//   Execute(target, data, kind)          the target object only, never its parents
//   ExecuteHierarchy(root, data, kind)   the first object from root up through its
//                                        parents that has a handler of that kind
//   GetEventHandler<H>(root)             that object, without delivering
//
// Every active and enabled component of the object that implements the
// handler interface receives the event, in component order. A handler that
// throws is logged; the other handlers still run.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/EventHandlers.h"

namespace engine::EventRelay {

template <typename H>
using EventFunction = void (*)(H& handler, EventInfo& data);

// The event kinds, one function per handler interface.
inline void pointerEnterHandler(PointerEnterReceiver& h, EventInfo& d) { h.OnPointerEnter(static_cast<PointerEventInfo&>(d)); }
inline void pointerExitHandler(PointerExitReceiver& h, EventInfo& d) { h.OnPointerExit(static_cast<PointerEventInfo&>(d)); }
inline void pointerDownHandler(PointerDownReceiver& h, EventInfo& d) { h.OnPointerDown(static_cast<PointerEventInfo&>(d)); }
inline void pointerUpHandler(PointerUpReceiver& h, EventInfo& d) { h.OnPointerUp(static_cast<PointerEventInfo&>(d)); }
inline void pointerClickHandler(PointerClickReceiver& h, EventInfo& d) { h.OnPointerClick(static_cast<PointerEventInfo&>(d)); }
inline void initializePotentialDrag(PotentialDragReceiver& h, EventInfo& d) {
    h.OnInitializePotentialDrag(static_cast<PointerEventInfo&>(d));
}
inline void beginDragHandler(BeginDragReceiver& h, EventInfo& d) { h.OnBeginDrag(static_cast<PointerEventInfo&>(d)); }
inline void dragHandler(DragReceiver& h, EventInfo& d) { h.OnDrag(static_cast<PointerEventInfo&>(d)); }
inline void endDragHandler(EndDragReceiver& h, EventInfo& d) { h.OnEndDrag(static_cast<PointerEventInfo&>(d)); }
inline void dropHandler(DropReceiver& h, EventInfo& d) { h.OnDrop(static_cast<PointerEventInfo&>(d)); }
inline void scrollHandler(ScrollReceiver& h, EventInfo& d) { h.OnScroll(static_cast<PointerEventInfo&>(d)); }
inline void updateSelectedHandler(UpdateSelectedReceiver& h, EventInfo& d) { h.OnUpdateSelected(d); }
inline void selectHandler(SelectReceiver& h, EventInfo& d) { h.OnSelect(d); }
inline void deselectHandler(DeselectReceiver& h, EventInfo& d) { h.OnDeselect(d); }
inline void moveHandler(MoveReceiver& h, EventInfo& d) { h.OnMove(static_cast<MoveEventInfo&>(d)); }
inline void submitHandler(SubmitReceiver& h, EventInfo& d) { h.OnSubmit(d); }
inline void cancelHandler(CancelReceiver& h, EventInfo& d) { h.OnCancel(d); }

namespace detail {
// Active and enabled components of the object that can take events.
std::vector<EventReceiver*> Handlers(const GameObject& object);
void LogHandlerError(const GameObject& object);
}  // namespace detail

template <typename H>
bool CanHandleEvent(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (EventReceiver* h : detail::Handlers(*object))
        if (dynamic_cast<H*>(h)) return true;
    return false;
}

// True when at least one handler received the event.
template <typename H>
bool Execute(GameObject* target, EventInfo& data, EventFunction<H> function) {
    if (!target || !target->activeInHierarchy()) return false;
    bool handled = false;
    for (EventReceiver* h : detail::Handlers(*target)) {
        auto* typed = dynamic_cast<H*>(h);
        if (!typed) continue;
        handled = true;
        try {
            function(*typed, data);
        } catch (...) {
            detail::LogHandlerError(*target);
        }
    }
    return handled;
}

template <typename H>
GameObject* GetEventHandler(GameObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// The object that handled the event, or null.
template <typename H>
GameObject* ExecuteHierarchy(GameObject* root, EventInfo& data, EventFunction<H> function) {
    GameObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, data, function);
    return target;
}

}  // namespace engine::EventRelay
