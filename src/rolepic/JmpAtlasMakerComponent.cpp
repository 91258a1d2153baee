/*
 * Links the shared atlas maker to the engine's frame loop. The component holds no queue of its
 * own: its Update forwards to the maker, and a weak static reference remembers which component is
 * current. Losing the component therefore only pauses delivery.
 */
#include "rolepic/JmpAtlasMakerComponent.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace orv {

namespace {

// Weak: reads empty once the component (or the engine holding it) is gone.
engine::Ref<JmpAtlasMakerComponent>& Instance() {
    static engine::Ref<JmpAtlasMakerComponent> instance;
    return instance;
}

}  // namespace

JmpAtlasMakerComponent* JmpAtlasMakerComponent::existing() {
    JmpAtlasMakerComponent* component = Instance().Get();
    // A component already being destroyed counts as gone, so instance() builds a replacement
    // instead of returning one about to vanish.
    if (component == nullptr || component->IsDestroying()) return nullptr;
    return component;
}

JmpAtlasMakerComponent& JmpAtlasMakerComponent::instance() {
    if (JmpAtlasMakerComponent* component = existing()) return *component;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) throw std::logic_error("JmpAtlasMaker needs a running engine");
    engine::GameObject* object = engine->CreateGameObject(kObjectName);
    engine->KeepAcrossSceneLoads(object);
    JmpAtlasMakerComponent* component = object->AddComponent<JmpAtlasMakerComponent>();
    Instance() = component;
    return *component;
}

void JmpAtlasMakerComponent::GenerateAtlas(std::shared_ptr<const Jmp> jmp, const ColorTable* colorTable,
                                           JmpAtlasMaker::AtlasCallback callback,
                                           std::optional<std::vector<int>> actions) {
    JmpAtlasMaker::GenerateAtlas(std::move(jmp), colorTable, std::move(callback), std::move(actions));
}

void JmpAtlasMakerComponent::ResetForTests() {
    JmpAtlasMaker::instance().Clear();
    if (JmpAtlasMakerComponent* component = existing()) engine::Object::Destroy(component->gameObject());
    Instance().Reset();
}

void JmpAtlasMakerComponent::Update() { JmpAtlasMaker::instance().Update(); }

void JmpAtlasMakerComponent::OnDestroy() {
    // A replacement may already be registered when the old component is finally destroyed; without
    // the comparison the old one would unregister it.
    if (Instance().Get() == this) Instance().Reset();
}

}  // namespace orv
