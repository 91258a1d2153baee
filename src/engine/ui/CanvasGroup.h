// Settings for a whole UI subtree: alpha multiplies every graphic below;
// interactable false makes selectables below non-interactable; blocksRaycasts
// false lets pointers pass through every graphic below. A group with
// ignoreParentGroups is not affected by the groups above it.
#pragma once

#include "engine/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float value) { alpha_ = value < 0 ? 0 : (value > 1 ? 1 : value); }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the enabled groups on the object and above let it interact.
    static bool AllowsInteraction(const GameObject* object);

private:
    float alpha_ = 1;
};

}  // namespace engine
