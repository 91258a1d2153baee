/*
 * Recycles scene objects through named pools. Release parks an object or destroys it when the pool
 * is full, and Get takes from the same parked list before falling back to the pool's maker. A pool
 * must be created before either call does anything.
 */
#include "framework/ObjectPoolManager.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace orv {

void ObjectPoolManager::CreatePool(const std::string& poolName, int maxSize, Maker maker) {
    // Calling this again for an existing name replaces the limit and maker but keeps the objects
    // already parked.
    Pool& pool = pools_[poolName];
    pool.maxSize = maxSize < 0 ? 0 : maxSize;
    pool.maker = maker ? std::move(maker) : Maker([poolName] { return engine::GameObject::Create(poolName); });
}

engine::GameObject* ObjectPoolManager::Get(const std::string& poolName) {
    auto it = pools_.find(poolName);
    if (it == pools_.end()) return nullptr;
    Pool& pool = it->second;
    // The most recently parked object comes out first.
    while (!pool.parked.empty()) {
        engine::GameObject* object = pool.parked.back().Get();
        pool.parked.pop_back();
        if (!object || object->IsDestroying()) continue;  // destroyed while parked
        object->transform()->SetParent(nullptr);
        object->SetActive(true);
        return object;
    }
    return pool.maker();
}

bool ObjectPoolManager::Release(const std::string& poolName, engine::GameObject* object) {
    auto it = pools_.find(poolName);
    if (it == pools_.end() || !object) return false;
    Pool& pool = it->second;
    // With maxSize 2, a third parked object is refused and destroyed; with 0, every release
    // destroys. The result is still true.
    if (static_cast<int>(pool.parked.size()) >= pool.maxSize) {
        engine::Object::Destroy(object);
        return true;
    }
    object->SetActive(false);
    object->transform()->SetParent(transform());
    pool.parked.emplace_back(object);
    return true;
}

int ObjectPoolManager::CountParked(const std::string& poolName) const {
    auto it = pools_.find(poolName);
    return it == pools_.end() ? 0 : static_cast<int>(it->second.parked.size());
}

}  // namespace orv
