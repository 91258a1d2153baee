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

namespace engine::ExecuteEvents {

template <typename H>
using EventFunction = void (*)(H& handler, BaseEventData& data);

// The event kinds, one function per handler interface.
inline void pointerEnterHandler(IPointerEnterHandler& h, BaseEventData& d) { h.OnPointerEnter(static_cast<PointerEventData&>(d)); }
inline void pointerExitHandler(IPointerExitHandler& h, BaseEventData& d) { h.OnPointerExit(static_cast<PointerEventData&>(d)); }
inline void pointerDownHandler(IPointerDownHandler& h, BaseEventData& d) { h.OnPointerDown(static_cast<PointerEventData&>(d)); }
inline void pointerUpHandler(IPointerUpHandler& h, BaseEventData& d) { h.OnPointerUp(static_cast<PointerEventData&>(d)); }
inline void pointerClickHandler(IPointerClickHandler& h, BaseEventData& d) { h.OnPointerClick(static_cast<PointerEventData&>(d)); }
inline void initializePotentialDrag(IInitializePotentialDragHandler& h, BaseEventData& d) {
    h.OnInitializePotentialDrag(static_cast<PointerEventData&>(d));
}
inline void beginDragHandler(IBeginDragHandler& h, BaseEventData& d) { h.OnBeginDrag(static_cast<PointerEventData&>(d)); }
inline void dragHandler(IDragHandler& h, BaseEventData& d) { h.OnDrag(static_cast<PointerEventData&>(d)); }
inline void endDragHandler(IEndDragHandler& h, BaseEventData& d) { h.OnEndDrag(static_cast<PointerEventData&>(d)); }
inline void dropHandler(IDropHandler& h, BaseEventData& d) { h.OnDrop(static_cast<PointerEventData&>(d)); }
inline void scrollHandler(IScrollHandler& h, BaseEventData& d) { h.OnScroll(static_cast<PointerEventData&>(d)); }
inline void updateSelectedHandler(IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); }
inline void selectHandler(ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); }
inline void deselectHandler(IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); }
inline void moveHandler(IMoveHandler& h, BaseEventData& d) { h.OnMove(static_cast<AxisEventData&>(d)); }
inline void submitHandler(ISubmitHandler& h, BaseEventData& d) { h.OnSubmit(d); }
inline void cancelHandler(ICancelHandler& h, BaseEventData& d) { h.OnCancel(d); }

namespace detail {
// Active and enabled components of the object that can take events.
std::vector<IEventSystemHandler*> Handlers(const GameObject& object);
void LogHandlerError(const GameObject& object);
}  // namespace detail

template <typename H>
bool CanHandleEvent(const GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (IEventSystemHandler* h : detail::Handlers(*object))
        if (dynamic_cast<H*>(h)) return true;
    return false;
}

// True when at least one handler received the event.
template <typename H>
bool Execute(GameObject* target, BaseEventData& data, EventFunction<H> function) {
    if (!target || !target->activeInHierarchy()) return false;
    bool handled = false;
    for (IEventSystemHandler* h : detail::Handlers(*target)) {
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
GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventFunction<H> function) {
    GameObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, data, function);
    return target;
}

}  // namespace engine::ExecuteEvents
