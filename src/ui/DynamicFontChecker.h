// Repairs texts after a font atlas was rebuilt: their glyph UVs are stale
// until their meshes are built again. The rebuild notification only notes
// the font; after the frame's updates every active text of the scene that
// uses it is marked for a new mesh. Only the last font noted in a frame is
// handled.
#pragma once

#include "engine/Component.h"

namespace engine {
class Font;
}

namespace orv {

class DynamicFontChecker : public engine::Component {
public:
    bool isDirty = false;
    // Compared only, never used: the font may be gone by the time it is read.
    const engine::Font* dirtyFont = nullptr;

    ~DynamicFontChecker() override;
    // Texts marked by the last repair (tests, diagnostics).
    int lastRepaired() const { return lastRepaired_; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void StopListening();
    int listenerId_ = 0;
    int lastRepaired_ = 0;
};

}  // namespace orv
