// JmpAtlasMaker as a scene component: the one instance lives on its own
// scene object "JmpAtlasMaker", made on first use and kept across scene
// loads. Its per-frame update runs the shared maker's Update, so finished
// atlases reach their callbacks on the main thread, at most one per frame
// and in request order. Scripts know this class as JmpAtlasMaker.
//
// Main thread only. The queue itself is the native shared maker
// (JmpAtlasMaker::instance()); when the component's object is destroyed the
// queue waits until the next use of instance() makes a new component.
#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "rolepic/JmpAtlasMaker.h"

namespace orv {

class JmpAtlasMakerComponent final : public engine::Component {
public:
    static constexpr const char* kObjectName = "JmpAtlasMaker";

    // The live component; on first use, or after the previous one was
    // destroyed, makes the scene object with a new component. Needs a live
    // engine (throws std::logic_error otherwise).
    static JmpAtlasMakerComponent& instance();
    // The live component, or null; never creates one.
    static JmpAtlasMakerComponent* existing();

    // Queues a request on the shared maker and makes sure the component that
    // delivers it exists. Nothing happens when jmp or callback is missing or
    // the picture has no frames table; a missing colorTable means the picture's own.
    static void GenerateAtlas(std::shared_ptr<const Jmp> jmp, const ColorTable* colorTable,
                              JmpAtlasMaker::AtlasCallback callback, std::optional<std::vector<int>> actions);

    size_t pendingCount() const { return JmpAtlasMaker::instance().pendingCount(); }

    // Test reset: drops pending requests undelivered, destroys the scene
    // object (at once outside a frame) and forgets the instance.
    static void ResetForTests();

protected:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace orv
