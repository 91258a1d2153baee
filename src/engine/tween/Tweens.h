// The static front of the tweens, for game code and scripts:
//
//   engine::Tweens::Init(true, true);                 // recycling, safe mode
//   engine::TweenScale(button->transform(), 1.1f, 0.1f);  // see TransformTweens.h
//   auto* s = engine::Tweens::NewSequence();
//   s->Append(engine::TweenMove(t, {0, 5, 0}, 1))->Join(engine::TweenScale(t, 2, 1));
//   engine::Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 2.0f)->SetEase(Ease::Linear);
//   engine::Tweens::To(&v, 10.0f, 2.0f);  // the same, writing v in place
//
// The tweens run on the current engine (Engine::Current()); the first use
// makes a hidden, scene-surviving object "[Tweens]" that owns the manager and
// its frame hook, so they end with that engine. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Tweens {
public:
    // Sets recycling of finished tweens and safe mode for the current engine.
    static void Init(bool recycleAllByDefault = false, bool useSafeMode = true);
    // The current engine's manager (made on first use). Throws std::logic_error without an engine.
    static TweenManager& Manager();

    // Tweens of any value through a getter and a setter. With a target the
    // tween stops in safe mode once the target is destroyed.
    static Tweener* To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                       const Object* target = nullptr);
    // A float read and written in place, without a setter to call (the float
    // must outlive the tween, or belong to its target).
    static Tweener* To(float* value, float end, float duration, const Object* target = nullptr);
    static Tweener* To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration, const Object* target = nullptr);
    static Tweener* To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration, const Object* target = nullptr);
    static Tweener* To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
                       const Object* target = nullptr);

    // A float property of a material-like target by name: T is an engine
    // Object with GetFloat(name) and SetFloat(name, value).
    template <typename T>
    static Tweener* TweenFloat(T* material, std::string property, float end, float duration) {
        return To([material, property] { return material->GetFloat(property); },
                  [material, property](float v) { material->SetFloat(property, v); }, end, duration, material);
    }

    static Sequence* NewSequence();

    // By-target controls; each returns how many tweens it touched.
    static int Kill(const Object* target, bool complete = false);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static int Complete(const Object* target);
    static int KillAll(bool complete = false);
    static int PlayingTweens();
};

}  // namespace engine
