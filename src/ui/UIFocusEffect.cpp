/*
 * Controls the hole by writing a centre and a radius into a material that Material() finds on
 * first use and caches. Start and Reset write the wide resting hole, Play sets the centre and
 * tweens the radius down. All three do nothing when no material can be found.
 */
#include "ui/UIFocusEffect.h"

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "ui/UIFocusOverlay.h"

namespace orv {

engine::Material* UIFocusEffect::Material() {
    // A material assigned beforehand wins, and the graphic is then not consulted.
    if (focusMaterial) return focusMaterial.Get();
    engine::Graphic* graphic = GetComponent<engine::Graphic>();
    if (!graphic) return nullptr;
    // An overlay without an authored material gets one of its own.
    if (!graphic->material()) graphic->SetMaterial(engine::Material::Create("UIFocusEffect", "UI/FocusOverlay"));
    focusMaterial = engine::Ref<engine::Material>(graphic->material());
    return focusMaterial.Get();
}

void UIFocusEffect::Start() {
    engine::Material* m = Material();
    if (!m) return;
    m->SetFloat(UIFocusOverlay::kRadius, maxRaduis);
    m->SetVector(UIFocusOverlay::kCenter, {0, 0, 0, 0});
}

void UIFocusEffect::Play(engine::Vector3 position, float hight) {
    engine::Material* m = Material();
    if (!m) return;
    miniRaduis = hight;
    m->SetVector(UIFocusOverlay::kCenter, {position.x, position.y, position.z, 0});
    engine::Tweens::TweenFloat(m, UIFocusOverlay::kRadius, miniRaduis, kShrinkSeconds);
}

void UIFocusEffect::Reset() {
    engine::Material* m = Material();
    if (!m) return;
    // Must come before the radius is written: a shrink still running would overwrite it.
    engine::Tweens::Pause(m);
    m->SetFloat(UIFocusOverlay::kRadius, maxRaduis);
    m->SetVector(UIFocusOverlay::kCenter, {0, 0, 0, 0});
}

}  // namespace orv
