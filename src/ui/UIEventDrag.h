// Receives the drag events of its element and forwards them as UILuaEvent
// kinds. An element with only UIEvent leaves drags to an enclosing handler.
#pragma once

#include "engine/ui/EventHandlers.h"
#include "ui/UILuaEvent.h"

namespace orv {

class UIEventDrag : public UILuaEvent,
                    public engine::BeginDragReceiver,
                    public engine::DragReceiver,
                    public engine::EndDragReceiver {
public:
    void OnBeginDrag(engine::PointerEventInfo& d) override { Handle(UIEventKind::BeginDrag, &d); }
    void OnDrag(engine::PointerEventInfo& d) override { Handle(UIEventKind::Drag, &d); }
    void OnEndDrag(engine::PointerEventInfo& d) override { Handle(UIEventKind::EndDrag, &d); }
};

}  // namespace orv
