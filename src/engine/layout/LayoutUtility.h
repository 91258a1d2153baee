// Reads the combined layout sizes of a UI object from its ILayoutElement
// components: for each figure the value of the highest-priority element that
// sets it (>= 0); among equal priorities the largest. Preferred sizes are at
// least the minimum ones.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/layout/LayoutInterfaces.h"

namespace engine {

class RectTransform;

namespace LayoutUtility {

float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
inline float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
inline float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
inline float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
inline float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }

// Components of the object that implement I and are active and enabled.
template <typename I>
std::vector<I*> EnabledComponents(const GameObject* object) {
    std::vector<I*> out;
    if (!object) return out;
    for (std::size_t i = 0; i < object->componentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        if (auto* found = dynamic_cast<I*>(c)) out.push_back(found);
    }
    return out;
}

}  // namespace LayoutUtility
}  // namespace engine
