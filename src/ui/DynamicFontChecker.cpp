/*
 * Listens for font atlas rebuilds from Awake until destruction and marks the affected texts in
 * LateUpdate. The listener captures this, so it has to be removed before the object is gone; both
 * OnDestroy and the destructor see to that.
 */
#include "ui/DynamicFontChecker.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"

namespace orv {

DynamicFontChecker::~DynamicFontChecker() { StopListening(); }

void DynamicFontChecker::Awake() {
    // Id 0 means not listening, so a second Awake adds no second listener and a second
    // StopListening does nothing.
    if (listenerId_) return;
    listenerId_ = engine::Font::AddGlobalTextureRebuiltListener([this](engine::Font& font) {
        dirtyFont = &font;
        isDirty = true;
    });
}

void DynamicFontChecker::OnDestroy() { StopListening(); }

void DynamicFontChecker::StopListening() {
    if (!listenerId_) return;
    engine::Font::RemoveGlobalTextureRebuiltListener(listenerId_);
    listenerId_ = 0;
}

void DynamicFontChecker::LateUpdate() {
    if (!isDirty) return;
    // Cleared before the walk, so a rebuild notified during it sets the flag again.
    isDirty = false;
    lastRepaired_ = 0;
    if (engine::Engine* e = engine::Engine::Current()) {
        for (engine::GameObject* go : e->GameObjects()) {
            if (!go->activeInHierarchy() || go->IsDestroying()) continue;
            for (engine::Text* text : go->GetComponents<engine::Text>()) {
                if (!text->enabled() || text->font() != dirtyFont) continue;
                text->SetVerticesDirty();
                ++lastRepaired_;
            }
        }
    }
    dirtyFont = nullptr;
}

}  // namespace orv
