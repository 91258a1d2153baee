// Particle effects by numeric id: templates ("Particle_00012" for id 12)
// loaded once through the queued asset load and cached for the whole run,
// instances placed under a parent (or the shared root object), one-shot
// instances destroyed after their longest start delay plus duration, and
// stops by id, by id and parent, or all. A global switch turns effects off.
//
// Every instance carries this component; its teardown destroys the
// material copies made for the instance and leaves its id's list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

namespace orv {

class OrvParticleManager final : public engine::Component {
public:
    using LoadCallback = std::function<void(const std::string& assetName, engine::Object* effect)>;

    std::uint16_t particleId = 0;

    static std::map<std::uint16_t, engine::Ref<engine::Object>> particleCache;
    static std::map<std::uint16_t, std::vector<engine::Ref<OrvParticleManager>>> particleTable;
    static bool enableParticle;

    static std::string AssetName(std::uint16_t particleId);  // "Particle_" + at least five digits
    static engine::GameObject* particleRoot();

    static void Load(std::uint16_t particleId, LoadCallback callback);
    static void PreLoad(std::uint16_t particleId);
    static void Play(std::uint16_t particleId, engine::Transform* parent);
    static void Play(std::uint16_t particleId, engine::Transform* parent, engine::Vector3 position);
    static void PlayLoop(std::uint16_t particleId, engine::Transform* parent);
    // The full form; layer and path are carried for callers but not used.
    static void Play(std::uint16_t particleId, bool loop, engine::Transform* parent, engine::Vector3 position,
                     engine::Quaternion rotation, int layer = 0, const std::string& path = {});
    static void Stop();
    static void Stop(std::uint16_t particleId);
    static void Stop(std::uint16_t particleId, engine::Transform* parent);
    static void SwitchParticle(bool enable);

    // Longest start delay + duration over the particle systems of the object
    // and its descendants, inactive ones included; 0 when there are none.
    static float PlayTime(const engine::GameObject& object);

    static void Reset();

protected:
    void OnDestroy() override;

private:
    static void Place(std::uint16_t id, bool loop, engine::Transform* parent, engine::Vector3 position,
                      engine::Quaternion rotation);
    static void WithTemplate(std::uint16_t id, std::function<void(engine::Object*)> use);
};

}  // namespace orv
