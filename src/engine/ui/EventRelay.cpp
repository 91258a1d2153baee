/*
 * Supplies the non-template half of event delivery: gathering an object's possible receivers and
 * logging a handler's exception.
 */
#include "engine/ui/EventRelay.h"

#include "engine/Debug.h"

namespace engine::EventRelay::detail {

std::vector<EventReceiver*> Handlers(const GameObject& object) {
    std::vector<EventReceiver*> out;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        // Casts across from Component to an unrelated base; components without any handler
        // interface give null and are left out.
        if (auto* h = dynamic_cast<EventReceiver*>(c)) out.push_back(h);
    }
    return out;
}

void LogHandlerError(const GameObject& object) {
    Debug::LogCurrentException("event handler on \"" + object.name() + "\"");
}

}  // namespace engine::EventRelay::detail
