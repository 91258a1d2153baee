// The tutorial spotlight's controller: it drives the hole of the overlay
// material on its element ("_Center", "_Radius"; UIFocusOverlay draws it).
// At rest the hole is maxRaduis wide, which clears a whole screen; Play
// moves it to a position and shrinks it to the given radius in 0.4 s.
#pragma once

#include "engine/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Material;
}

namespace orv {

class UIFocusEffect : public engine::Component {
public:
    static constexpr float kShrinkSeconds = 0.4f;

    engine::Ref<engine::Material> focusMaterial;
    float maxRaduis = 1000.0f;
    float miniRaduis = 0.0f;

    // position: a world position (the focused element's), hight: the radius.
    // "_Center" becomes (position, 0); a Vector2 position converts with z 0.
    void Play(engine::Vector3 position, float hight);
    void Reset();

protected:
    void Start() override;

private:
    engine::Material* Material();
};

}  // namespace orv
