// Receives the drag events of its element and forwards them as UILuaEvent
// kinds. An element with only UIEvent leaves drags to an enclosing handler.
#pragma once

#include "engine/ui/EventHandlers.h"
#include "ui/UILuaEvent.h"

namespace orv {

class UIEventDrag : public UILuaEvent,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& d) override { Handle(EventTriggerType::BeginDrag, &d); }
    void OnDrag(engine::PointerEventData& d) override { Handle(EventTriggerType::Drag, &d); }
    void OnEndDrag(engine::PointerEventData& d) override { Handle(EventTriggerType::EndDrag, &d); }
};

}  // namespace orv
