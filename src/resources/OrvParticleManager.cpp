/*
 * Turns a numeric effect id into live instances in the scene and takes them away again. The public
 * Play forms funnel into one that checks the switch, then WithTemplate supplies the template, at
 * once from particleCache or later from the queued load, and Place copies it under its parent.
 * Place also records the new component in particleTable, which the Stop forms search, and gives
 * one-shot copies a timed destruction. OnDestroy removes the record however the instance ends.
 * Because a load can finish after the call that asked for it, what the continuation needs is
 * carried by value or by reference objects that notice destruction.
 */
#include "resources/OrvParticleManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "resources/QueuedAssetLoad.h"

namespace orv {

std::map<std::uint16_t, engine::Ref<engine::Object>> OrvParticleManager::particleCache;
// An id keeps its key once its list has emptied, and a list may briefly hold references whose
// component is gone, so readers must test each one.
std::map<std::uint16_t, std::vector<engine::Ref<OrvParticleManager>>> OrvParticleManager::particleTable;
bool OrvParticleManager::enableParticle = true;

namespace {

engine::Ref<engine::GameObject>& Root() {
    static engine::Ref<engine::GameObject> root;
    return root;
}

// Null covers both an id never loaded and an entry whose object has since been destroyed. It uses
// find because operator[] would add an empty entry for each id asked about.
engine::Object* Cached(std::uint16_t id) {
    auto it = OrvParticleManager::particleCache.find(id);
    return it == OrvParticleManager::particleCache.end() ? nullptr : it->second.Get();
}

// The object is held by plain pointer, so the routine must not outlive it; Place starts it on a
// component of that same object.
engine::Routine DestroyAfter(engine::GameObject* object, float seconds) {
    co_yield engine::WaitSeconds{seconds};
    engine::Object::Destroy(object);
}

}  // namespace

// The id has at most five digits (65535 gives "Particle_65535"), so the buffer has room for the
// digits and the terminator.
std::string OrvParticleManager::AssetName(std::uint16_t id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(id));
    return std::string("Particle_") + digits;
}

// Made on first use, and made again if the earlier root was destroyed, since the reference then
// tests empty.
engine::GameObject* OrvParticleManager::particleRoot() {
    if (!Root()) Root() = engine::Ref<engine::GameObject>(engine::GameObject::Create("OrvParticleManager"));
    return Root().Get();
}

// With a cached template `use` runs before this returns; otherwise it runs from the load callback.
// If the load fails, only a warning is logged and `use` is not called, so Load's callback stays
// silent too.
void OrvParticleManager::WithTemplate(std::uint16_t id, std::function<void(engine::Object*)> use) {
    if (engine::Object* cached = Cached(id)) {
        use(cached);
        return;
    }
    QueuedAssetLoad::Request(AssetName(id), "", [id, use = std::move(use)](const std::string& name, engine::Object* asset) {
        if (!asset) {
            engine::Debug::LogWarning("Particle \"" + name + "\" not found");
            return;
        }
        // Two requests for one id can both be under way before either finishes. The first to
        // arrive fills the cache and the second uses that same template.
        if (!Cached(id)) particleCache[id] = engine::Ref<engine::Object>(asset);
        use(Cached(id));
    });
}

void OrvParticleManager::Load(std::uint16_t id, LoadCallback callback) {
    WithTemplate(id, [id, callback = std::move(callback)](engine::Object* effect) {
        if (callback) callback(AssetName(id), effect);
    });
}

void OrvParticleManager::PreLoad(std::uint16_t id) {
    if (!Cached(id)) WithTemplate(id, [](engine::Object*) {});
}

void OrvParticleManager::Play(std::uint16_t id, engine::Transform* parent) {
    Play(id, false, parent, engine::Vector3::zero(), engine::Quaternion::identity());
}

void OrvParticleManager::Play(std::uint16_t id, engine::Transform* parent, engine::Vector3 position) {
    Play(id, false, parent, position, engine::Quaternion::identity());
}

// Looping here only means that Place starts no timed destruction; the particle systems' own
// settings are left alone.
void OrvParticleManager::PlayLoop(std::uint16_t id, engine::Transform* parent) {
    Play(id, true, parent, engine::Vector3::zero(), engine::Quaternion::identity());
}

void OrvParticleManager::Play(std::uint16_t id, bool loop, engine::Transform* parent, engine::Vector3 position,
                              engine::Quaternion rotation, int /*layer*/, const std::string& /*path*/) {
    if (!enableParticle) return;
    // The parent may be destroyed before the template arrives. hadParent tells that case from a
    // call made without a parent, which goes to the shared root.
    engine::Ref<engine::Transform> parentRef(parent);
    const bool hadParent = parent != nullptr;
    WithTemplate(id, [=](engine::Object*) {
        // A parent destroyed while the template loaded gets nothing.
        if (hadParent && !parentRef) return;
        Place(id, loop, parentRef.Get(), position, rotation);
    });
}

void OrvParticleManager::Place(std::uint16_t id, bool loop, engine::Transform* parent, engine::Vector3 position,
                               engine::Quaternion rotation) {
    engine::Object* effect = Cached(id);
    engine::Transform* under = parent ? parent : particleRoot()->transform();
    engine::GameObject* copy = nullptr;
    if (auto* prefab = dynamic_cast<engine::Prefab*>(effect))
        copy = engine::Instantiate(*prefab, under);
    else if (auto* object = dynamic_cast<engine::GameObject*>(effect))
        copy = engine::Instantiate(*object, under);
    // Also reached when the loaded asset is neither a prefab nor a game object.
    if (!copy) {
        engine::Debug::LogError("Particle \"" + AssetName(id) + "\" is not an effect template");
        return;
    }
    auto* component = copy->AddComponent<OrvParticleManager>();
    // OnDestroy finds its list by this id; left at the default, it would search the list of id 0.
    component->particleId = id;
    particleTable[id].emplace_back(component);
    copy->SetName(AssetName(id));
    // Set after parenting, so the values are relative to the parent. The scale of the template's
    // root is replaced by one.
    copy->transform()->SetLocalPosition(position);
    copy->transform()->SetLocalScale(engine::Vector3::one());
    copy->transform()->SetLocalRotation(rotation);
    if (!loop) component->StartRoutine(DestroyAfter(copy, PlayTime(*copy)));
}

float OrvParticleManager::PlayTime(const engine::GameObject& object) {
    float longest = 0;
    for (auto* system : object.GetComponentsInChildren<engine::ParticleSystem>(true))
        longest = std::max(longest, system->startDelay + system->duration);
    return longest;
}

// A null parent matches every instance of the id. Otherwise only direct children of the parent
// match, not deeper descendants.
void OrvParticleManager::Stop(std::uint16_t id, engine::Transform* parent) {
    auto it = particleTable.find(id);
    if (it == particleTable.end()) return;
    auto& list = it->second;
    // Walks from the back so that erasing entry i does not shift the ones still to visit. An empty
    // list ends at the first test, before the unsigned index is used.
    for (std::size_t i = list.size(); i-- > 0;) {
        OrvParticleManager* instance = list[i].Get();
        if (!instance) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (parent && instance->gameObject()->transform()->parent() != parent) continue;
        // The entry goes before the object does, so OnDestroy finds none of its own left to
        // remove.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        engine::Object::Destroy(instance->gameObject());
    }
}

void OrvParticleManager::Stop(std::uint16_t id) { Stop(id, nullptr); }

void OrvParticleManager::Stop() {
    // The ids are copied first, so the walk does not depend on particleTable while instances are
    // being torn down.
    std::vector<std::uint16_t> ids;
    for (const auto& [id, list] : particleTable) ids.push_back(id);
    for (auto id : ids) Stop(id, nullptr);
}

void OrvParticleManager::SwitchParticle(bool enable) {
    enableParticle = enable;
    if (!enable) Stop();
}

void OrvParticleManager::OnDestroy() {
    if (gameObject()) {
        // Only materials marked as instance copies by name are destroyed; the others may be shared
        // with the template and its other copies.
        for (auto* renderer : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
            for (auto& material : renderer->sharedMaterials)
                if (material && material->name().find("(Instance)") != std::string::npos)
                    engine::Object::Destroy(material.Get());
    }
    auto it = particleTable.find(particleId);
    if (it == particleTable.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& ref) { return ref.Get() == this || !ref; }),
               list.end());
}

// Forgets without destroying: instances and the root object still in the scene stay there, and the
// next particleRoot call makes a new root.
void OrvParticleManager::Reset() {
    particleCache.clear();
    particleTable.clear();
    enableParticle = true;
    Root() = {};
}

}  // namespace orv
