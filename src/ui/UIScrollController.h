// Forwards the start and the end of a drag on its element to two callbacks.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/ui/EventHandlers.h"

namespace orv {

class UIScrollController : public engine::Component, public engine::BeginDragReceiver, public engine::EndDragReceiver {
public:
    using DragCallback = std::function<void(engine::PointerEventInfo&)>;

    DragCallback BeginDragEvent;
    DragCallback EndDragEvent;

    void OnBeginDrag(engine::PointerEventInfo& eventData) override {
        if (BeginDragEvent) BeginDragEvent(eventData);
    }
    void OnEndDrag(engine::PointerEventInfo& eventData) override {
        if (EndDragEvent) EndDragEvent(eventData);
    }
};

}  // namespace orv
