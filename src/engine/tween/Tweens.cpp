/*
 * Puts a static front on one lazily made TweenManager. Each call goes through Manager(), which
 * finds or creates the driver component holding it. The To overloads wrap typed getters and
 * setters so that the values travel as Vector4, and Make takes a tweener from the manager and
 * fills it in. The remaining calls forward to the manager, so even a query can create the holder
 * object.
 */
#include "engine/tween/Tweens.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/TweenDriver.h"

namespace engine {
namespace {

// Shared by the whole front and tested on each call; when it is empty, Manager() builds a new
// holder.
Ref<TweenDriver> driver;

Tweener* Make(Tweener::Getter getter, Tweener::Setter setter, const Vector4& end, float duration,
              const Object* target) {
    Tweener* t = Tweens::Manager().NewTweener();
    t->Setup(std::move(getter), std::move(setter), end, duration);
    if (target) t->SetTarget(target);
    return t;
}

}  // namespace

TweenManager& Tweens::Manager() {
    if (!driver) {
        Engine* engine = Engine::Current();
        if (!engine) throw std::logic_error("Tweens need a running engine");
        GameObject* holder = engine->CreateGameObject("[Tweens]");
        // Without this a scene load would take the holder, and the running tweens with it.
        engine->KeepAcrossSceneLoads(holder);
        driver = holder->AddComponent<TweenDriver>(*engine);
    }
    return driver->manager();
}

// The flags live in the manager, so a manager made later for another engine does not inherit them.
void Tweens::Init(bool recycleAllByDefault, bool useSafeMode) {
    TweenManager& m = Manager();
    m.recycleByDefault = recycleAllByDefault;
    m.safeMode = useSafeMode;
}

Tweener* Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                    const Object* target) {
    Tweener* t = Make([g = std::move(getter)] { return Vector4(g(), 0); }, nullptr, {end, 0}, duration, target);
    t->SetFloatOutput(std::move(setter));
    return t;
}

Tweener* Tweens::To(float* value, float end, float duration, const Object* target) {
    Tweener* t = Make([value] { return Vector4(*value, 0); }, nullptr, {end, 0}, duration, target);
    t->SetFloatOutput(value);
    return t;
}

Tweener* Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                    float duration, const Object* target) {
    // The getter result is kept in a local so that user code runs once per read, not once per
    // component.
    return Make([g = std::move(getter)] { Vector2 v = g(); return Vector4(v.x, v.y); },
                [s = std::move(setter)](const Vector4& v) { s({v.x, v.y}); }, {end.x, end.y}, duration, target);
}

Tweener* Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration, const Object* target) {
    return Make([g = std::move(getter)] { Vector3 v = g(); return Vector4(v.x, v.y, v.z); },
                [s = std::move(setter)](const Vector4& v) { s({v.x, v.y, v.z}); }, {end.x, end.y, end.z}, duration,
                target);
}

// The channels map r, g, b, a to x, y, z, w. An overshooting ease can pass the setter values
// beyond the end colour: from 0 to 1 at an eased fraction of 1.1 gives 1.1.
Tweener* Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
                    const Object* target) {
    return Make([g = std::move(getter)] { Color c = g(); return Vector4(c.r, c.g, c.b, c.a); },
                [s = std::move(setter)](const Vector4& v) { s({v.x, v.y, v.z, v.w}); }, {end.r, end.g, end.b, end.a},
                duration, target);
}

Sequence* Tweens::NewSequence() { return Manager().NewSequence(); }

int Tweens::Kill(const Object* target, bool complete) { return Manager().Kill(target, complete); }
int Tweens::Pause(const Object* target) { return Manager().Pause(target); }
int Tweens::Play(const Object* target) { return Manager().Play(target); }
int Tweens::Complete(const Object* target) { return Manager().Complete(target); }
int Tweens::KillAll(bool complete) { return Manager().KillAll(complete); }
int Tweens::PlayingTweens() { return Manager().PlayingCount(); }

}  // namespace engine
