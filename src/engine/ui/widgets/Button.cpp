/*
 * Routes left clicks and Submit through one method, which raises the click event only while
 * interactable.
 */
#include "engine/ui/widgets/Button.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    Press();
}

void Button::OnSubmit(EventInfo&) { Press(); }

}  // namespace engine
