/*
 * Marks the surrounding layout with no enabled check, so OnDisable takes effect too.
 */
#include "engine/layout/LayoutElement.h"

#include "engine/GameObject.h"
#include "engine/layout/LayoutQueue.h"

namespace engine {

void LayoutElement::SetDirty() {
    if (gameObject()) LayoutQueue::MarkForRebuild(gameObject()->rectTransform());
}

}  // namespace engine
