/*
 * Gathers an object's active, enabled event handlers in component order, and logs an exception one
 * of them throws under the object's name.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/Debug.h"

namespace engine::ExecuteEvents::detail {

std::vector<IEventSystemHandler*> Handlers(const GameObject& object) {
    std::vector<IEventSystemHandler*> out;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<IEventSystemHandler*>(c)) out.push_back(h);
    }
    return out;
}

void LogHandlerError(const GameObject& object) {
    // Logs the exception being handled, so call it from a catch block.
    Debug::LogCurrentException("event handler on \"" + object.name() + "\"");
}

}  // namespace engine::ExecuteEvents::detail
