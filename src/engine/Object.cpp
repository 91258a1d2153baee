/*
 * Gives each object a distinct id and a shared life record, cleared on destruction; Destroy passes
 * live objects to the current engine for marking.
 */
#include "engine/Object.h"

#include <atomic>

#include "engine/Engine.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : life_(std::make_shared<detail::ObjectLife>()), id_(nextId.fetch_add(1)) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

void Object::Destroy(Object* object) {
    if (!object || object->destroying_) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
    engine->MarkForDestroy(object);
}

}  // namespace engine
