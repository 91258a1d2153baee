/*
 * Turns the components of one object into single layout figures. Each getter picks the width or
 * the height property by axis (0 is width, anything else height) and hands it to a shared scan
 * over the object's components. Nothing is cached, so each call walks the components again and
 * sees their current state.
 */
#include "engine/layout/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/RectTransform.h"

namespace engine::LayoutUtility {
namespace {

template <typename Property>
float Combined(const RectTransform* rect, Property property, float fallback) {
    if (!rect) return fallback;
    float result = fallback;
    int best = INT_MIN;
    const GameObject* object = rect->gameObject();
    for (std::size_t i = 0; object && i < object->componentCount(); ++i) {  // no list: this runs per child and figure
        Component* c = object->GetComponentAt(i);
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e) continue;
        float value = property(*e);
        // A negative value means the element leaves this figure unset, so it cannot win however
        // high its priority is.
        if (value < 0) continue;
        int priority = e->layoutPriority();
        // Values 10 at priority 0, then 30 and 20 at priority 1, take the result from 10 to 30 and
        // leave it there. Starting from INT_MIN lets an ordinary negative priority still replace
        // the fallback.
        if (priority > best) {
            best = priority;
            result = value;
        } else if (priority == best && value > result) {
            result = value;
        }
    }
    return result;
}

}  // namespace

float GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Combined(rect, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                     : Combined(rect, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float GetPreferredSize(const RectTransform* rect, int axis) {
    float preferred = axis == 0 ? Combined(rect, [](ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                : Combined(rect, [](ILayoutElement& e) { return e.preferredHeight(); }, 0);
    return std::max(GetMinSize(rect, axis), preferred);
}

float GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Combined(rect, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : Combined(rect, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine::LayoutUtility
