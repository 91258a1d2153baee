#include "engine/layout/LayoutElement.h"

#include "engine/GameObject.h"
#include "engine/layout/LayoutRebuilder.h"

namespace engine {

void LayoutElement::SetDirty() {
    if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

}  // namespace engine
