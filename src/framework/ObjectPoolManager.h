// Pools of reusable scene objects by pool name ("ObjectPoolManager").
// Released objects are deactivated and parked under the manager's object;
// Get hands a parked one back (activated) or makes a new one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/Base.h"

namespace engine {
class GameObject;
}

namespace orv {

class ObjectPoolManager : public Manager {
public:
    using Maker = std::function<engine::GameObject*()>;

    // A pool keeps at most maxSize parked objects; more released ones are
    // destroyed. Without a maker, new objects are empty ones named poolName.
    void CreatePool(const std::string& poolName, int maxSize, Maker maker = {});
    bool HasPool(const std::string& poolName) const { return pools_.count(poolName) != 0; }
    // Null for an unknown pool.
    engine::GameObject* Get(const std::string& poolName);
    // False (the object is left alone) for an unknown pool.
    bool Release(const std::string& poolName, engine::GameObject* object);
    // Parked objects of the pool.
    int CountParked(const std::string& poolName) const;

private:
    struct Pool {
        int maxSize = 0;
        Maker maker;
        std::vector<engine::Ref<engine::GameObject>> parked;
    };
    std::map<std::string, Pool> pools_;
};

}  // namespace orv
