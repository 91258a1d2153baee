// Tweens for scripts. A tween's native object is recycled by the manager
// after it dies, so Lua holds handles (TweenRef) instead of pointers: on a
// killed tween the settings and controls do nothing and the state reads as
// inactive. Settings return the handle for chaining; callbacks are Lua
// functions.
#include "engine/RectTransform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandles.h"
#include "engine/tween/TweenRef.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/Tweens.h"
#include "luabind/State.h"

namespace engine {

namespace {


// Settings and controls shared by Tween and Sequence handles; settings
// return the handle they were called on.
template <class H>
void AddTweenMembers(luabind::ClassBuilder<H>& c) {
    using Cb = std::function<void()>;
    // Each lambda resolves the handle again and tests the result, because the tween may have died
    // since the last call. A dead handle makes a setting or control a no-op, while the readers
    // return false, 0.0f or 0. Settings return H rather than a fixed handle type, so a chain begun
    // on a sequence stays a sequence. Lambdas carry no default arguments, so the shorter overloads
    // exist to let the C++ method supply its own.
    c   /// @lua Tween:SetEase(ease) -> self; SetDelay(s); SetLoops(n, loopType); SetAutoKill(b); SetUpdate(independentOfTimeScale)
        .Method("SetEase", [](H& h, Ease e) -> H { if (Tween* t = h.Get()) t->SetEase(e); return h; })
        .Method("SetDelay", [](H& h, float s) -> H { if (Tween* t = h.Get()) t->SetDelay(s); return h; })
        .Method("SetLoops", [](H& h, int n, LoopType l) -> H { if (Tween* t = h.Get()) t->SetLoops(n, l); return h; })
        .Method("SetLoops", [](H& h, int n) -> H { if (Tween* t = h.Get()) t->SetLoops(n); return h; })
        .Method("SetAutoKill", [](H& h, bool b) -> H { if (Tween* t = h.Get()) t->SetAutoKill(b); return h; })
        .Method("SetUpdate", [](H& h, bool b) -> H { if (Tween* t = h.Get()) t->SetUpdate(b); return h; })
        /// @lua Tween:SetTimeScale(scale), SetRecyclable(b), SetTarget(object), SetId(number) -> self
        .Method("SetTimeScale", [](H& h, float s) -> H { if (Tween* t = h.Get()) t->SetTimeScale(s); return h; })
        .Method("SetRecyclable", [](H& h, bool b) -> H { if (Tween* t = h.Get()) t->SetRecyclable(b); return h; })
        .Method("SetTarget", [](H& h, const Object* o) -> H { if (Tween* t = h.Get()) t->SetTarget(o); return h; })
        .Method("SetId", [](H& h, double id) -> H {
            // The number arrives as a double and the cast drops its fraction, so 7.2 and 7.9 both
            // become id 7. It has to be finite and fit a 64-bit integer, and above 2^53 a double
            // no longer tells all neighbouring whole numbers apart.
            if (Tween* t = h.Get()) t->SetId(static_cast<std::int64_t>(id));
            return h;
        })
        /// @lua Tween:OnStart(fn), OnUpdate(fn), OnStepComplete(fn), OnComplete(fn), OnKill(fn) -> self
        .Method("OnStart", [](H& h, Cb f) -> H { if (Tween* t = h.Get()) t->OnStart(std::move(f)); return h; })
        .Method("OnUpdate", [](H& h, Cb f) -> H { if (Tween* t = h.Get()) t->OnUpdate(std::move(f)); return h; })
        .Method("OnStepComplete", [](H& h, Cb f) -> H { if (Tween* t = h.Get()) t->OnStepComplete(std::move(f)); return h; })
        .Method("OnComplete", [](H& h, Cb f) -> H { if (Tween* t = h.Get()) t->OnComplete(std::move(f)); return h; })
        .Method("OnKill", [](H& h, Cb f) -> H { if (Tween* t = h.Get()) t->OnKill(std::move(f)); return h; })
        /// @lua Tween:Play(), Pause(), TogglePause(), Restart(), Complete(), Kill(complete), Goto(seconds, andPlay)
        .Method("Play", [](H& h) { if (Tween* t = h.Get()) t->Play(); })
        .Method("Pause", [](H& h) { if (Tween* t = h.Get()) t->Pause(); })
        .Method("TogglePause", [](H& h) { if (Tween* t = h.Get()) t->TogglePause(); })
        .Method("Restart", [](H& h) { if (Tween* t = h.Get()) t->Restart(); })
        .Method("Complete", [](H& h) { if (Tween* t = h.Get()) t->Complete(); })
        .Method("Kill", [](H& h, bool complete) { if (Tween* t = h.Get()) t->Kill(complete); })
        .Method("Kill", [](H& h) { if (Tween* t = h.Get()) t->Kill(); })
        .Method("Goto", [](H& h, float p, bool play) { if (Tween* t = h.Get()) t->Goto(p, play); })
        .Method("Goto", [](H& h, float p) { if (Tween* t = h.Get()) t->Goto(p); })
        /// @lua Tween:IsActive(), IsPlaying(), IsComplete() -> boolean; Duration(), Elapsed() -> seconds; CompletedLoops() -> number
        .Method("IsActive", [](const H& h) { const Tween* t = h.Get(); return t && t->IsActive(); })
        .Method("IsPlaying", [](const H& h) { const Tween* t = h.Get(); return t && t->IsPlaying(); })
        .Method("IsComplete", [](const H& h) { const Tween* t = h.Get(); return t && t->IsComplete(); })
        .Method("Duration", [](const H& h) { const Tween* t = h.Get(); return t ? t->Duration() : 0.0f; })
        .Method("Elapsed", [](const H& h) { const Tween* t = h.Get(); return t ? t->Elapsed() : 0.0f; })
        .Method("CompletedLoops", [](const H& h) { const Tween* t = h.Get(); return t ? t->CompletedLoops() : 0; });
}

// Gives null in two cases: the handle is dead, as dynamic_cast passes a null pointer through, or
// the live tween is of another kind, such as a sequence. The callers test for null, so relative,
// snapping and From settings are ignored there instead of being applied to the wrong type.
Tweener* AsTweener(const LuaTween& h) { return dynamic_cast<Tweener*>(h.Get()); }

}  // namespace

// Registers the enumerations first, then the two handle classes, the static front, and finally the
// tween starters on Transform and RectTransform. The starters pass their raw result through Wrap
// or WrapSequence, so that no Tween pointer reaches a script. A new binding that returns a tween
// has to do the same, since the manager may reuse the object after the tween dies.
void RegisterTweens(luabind::State& lua) {
    /// @lua Ease.Linear, Ease.OutQuad, Ease.InOutBack, ... -- enumeration (Unset = the default ease)
    auto ease = lua.Enum<Ease>("Ease");
    // The strings are the names scripts use, so changing one breaks scripts even when the C++
    // enumerator stays as it is. An ease added to the enum is out of reach by name until it has a
    // row here.
    const std::pair<const char*, Ease> eases[] = {
        {"Unset", Ease::Unset}, {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint},
        {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo}, {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc},
        {"InOutCirc", Ease::InOutCirc}, {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
        {"InOutElastic", Ease::InOutElastic}, {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce}};
    for (const auto& [name, value] : eases) ease.Value(name, value);
    /// @lua LoopType.Restart/Yoyo, RotateMode.Fast/FastBeyond360 -- enumerations
    lua.Enum<LoopType>("LoopType").Value("Restart", LoopType::Restart).Value("Yoyo", LoopType::Yoyo);
    // These values serve as the optional last argument of TweenRotate and TweenLocalRotate below;
    // the overloads without it leave the mode to the C++ default.
    lua.Enum<RotateMode>("RotateMode").Value("Fast", RotateMode::Fast).Value("FastBeyond360", RotateMode::FastBeyond360);

    auto tween = lua.Class<LuaTween>("Tween");
    tween.ValueType();
    AddTweenMembers(tween);
    // These go through AsTweener because the base Tween does not offer them to every kind of
    // tween. With no return type written, the lambdas deduce LuaTween and return a copy of the
    // handle, which still refers to the same tween.
    tween
        /// @lua Tween:SetRelative(b), SetSnapping(b), From() -> self -- single-value tweens only
        .Method("SetRelative", [](LuaTween& h, bool b) { if (auto* t = AsTweener(h)) t->SetRelative(b); return h; })
        .Method("SetRelative", [](LuaTween& h) { if (auto* t = AsTweener(h)) t->SetRelative(); return h; })
        .Method("SetSnapping", [](LuaTween& h, bool b) { if (auto* t = AsTweener(h)) t->SetSnapping(b); return h; })
        .Method("From", [](LuaTween& h) { if (auto* t = AsTweener(h)) t->From(); return h; });

    auto sequence = lua.Class<LuaSequence>("Sequence");
    // Tween is declared as the base so that a sequence handle can stand where a tween handle is
    // expected, for example as the argument of Append when one sequence is nested in another.
    sequence.ValueType().Inherits<LuaTween>();
    // The shared members are registered a second time on purpose. The versions made for Tween
    // return a LuaTween, so after something like SetLoops(2) a chain would have lost Append and
    // Join; with H as LuaSequence it keeps them.
    AddTweenMembers(sequence);
    // Only the sequence handle is tested in these lambdas. If the tween handle passed in is dead,
    // its Get() gives null and that null goes on to the sequence, whose methods decide what
    // becomes of it.
    sequence
        /// @lua Sequence:Append(tween), Join(tween), Prepend(tween), Insert(atSeconds, tween) -> self
        .Method("Append", [](LuaSequence& s, const LuaTween& t) { if (auto* q = s.GetSequence()) q->Append(t.Get()); return s; })
        .Method("Join", [](LuaSequence& s, const LuaTween& t) { if (auto* q = s.GetSequence()) q->Join(t.Get()); return s; })
        .Method("Prepend", [](LuaSequence& s, const LuaTween& t) { if (auto* q = s.GetSequence()) q->Prepend(t.Get()); return s; })
        .Method("Insert", [](LuaSequence& s, float at, const LuaTween& t) {
            if (auto* q = s.GetSequence()) q->Insert(at, t.Get());
            return s;
        })
        /// @lua Sequence:AppendInterval(s), PrependInterval(s) -> self
        .Method("AppendInterval", [](LuaSequence& s, float d) { if (auto* q = s.GetSequence()) q->AppendInterval(d); return s; })
        .Method("PrependInterval", [](LuaSequence& s, float d) { if (auto* q = s.GetSequence()) q->PrependInterval(d); return s; })
        /// @lua Sequence:AppendCallback(fn), PrependCallback(fn), InsertCallback(atSeconds, fn) -> self
        .Method("AppendCallback", [](LuaSequence& s, std::function<void()> f) {
            // The callback is owned by this call and moved on, which avoids copying the function
            // object. If the sequence is already dead, the callback is dropped when the lambda
            // returns and never runs.
            if (auto* q = s.GetSequence()) q->AppendCallback(std::move(f));
            return s;
        })
        .Method("PrependCallback", [](LuaSequence& s, std::function<void()> f) {
            if (auto* q = s.GetSequence()) q->PrependCallback(std::move(f));
            return s;
        })
        .Method("InsertCallback", [](LuaSequence& s, float at, std::function<void()> f) {
            if (auto* q = s.GetSequence()) q->InsertCallback(at, std::move(f));
            return s;
        });

    // All of these are static, so scripts need no instance. Each ends up in Tweens::Manager(): the
    // first one called creates the holder object, and without a running engine the
    // std::logic_error is thrown from here. Init takes both flags in this form, as its C++
    // defaults are not visible through the lambda.
    lua.Class<Tweens>("Tweens")
        /// @lua Tweens.Init(recycleAllByDefault, useSafeMode)
        .Static("Init", [](bool recycle, bool safe) { Tweens::Init(recycle, safe); })
        /// @lua Tweens.To(getter, setter, endValue, duration, target) -> Tween -- number or Vector3 values; target optional
        .Static("To", [](std::function<float()> g, std::function<void(float)> s, float end, float d, const Object* target) {
            // Passing the target ties the tween to that object, so Kill, Pause, Play and Complete
            // can find it by target. The form without one leaves the target null, and such a tween
            // is then controlled through its handle or KillAll.
            return Wrap(Tweens::To(std::move(g), std::move(s), end, d, target));
        })
        .Static("To", [](std::function<float()> g, std::function<void(float)> s, float end, float d) {
            return Wrap(Tweens::To(std::move(g), std::move(s), end, d));
        })
        .Static("To", [](std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
            // The getter and setter are plain functions on the Lua side and do not reveal their
            // value type, so with four arguments it is the end value, a number or a Vector3, that
            // tells this overload from the float one.
            return Wrap(Tweens::To(std::move(g), std::move(s), end, d));
        })
        /// @lua Tweens.Sequence() -> Sequence -- a new, empty, playing sequence
        .Static("Sequence", [] { return WrapSequence(Tweens::NewSequence()); })
        /// @lua Tweens.Kill(target, complete) -> number; Pause(target), Play(target), Complete(target) -> number
        .Static("Kill", [](const Object* o, bool complete) { return Tweens::Kill(o, complete); })
        .Static("Kill", [](const Object* o) { return Tweens::Kill(o); })
        .Static("Pause", [](const Object* o) { return Tweens::Pause(o); })
        .Static("Play", [](const Object* o) { return Tweens::Play(o); })
        .Static("Complete", [](const Object* o) { return Tweens::Complete(o); })
        /// @lua Tweens.KillAll(complete) -> number; Tweens.PlayingTweens() -> number
        .Static("KillAll", [](bool complete) { return Tweens::KillAll(complete); })
        .Static("KillAll", [] { return Tweens::KillAll(); })
        .Static("PlayingTweens", [] { return Tweens::PlayingTweens(); });

    // The methods take the transform by reference and pass its address to the free functions, so
    // scripts write t:TweenMove(v, 1). TweenScale has two forms that differ only in the type of
    // the scale, a number or a Vector3. In TweenShakePosition the duration comes first, and
    // strength and vibrato can be left off from the end, in which case the C++ defaults apply.
    lua.Class<Transform>("Transform")
        /// @lua Transform:TweenMove(v, duration), TweenLocalMove(v, duration) -> Tween
        .Method("TweenMove", [](Transform& t, Vector3 v, float d) { return Wrap(TweenMove(&t, v, d)); })
        .Method("TweenLocalMove", [](Transform& t, Vector3 v, float d) { return Wrap(TweenLocalMove(&t, v, d)); })
        /// @lua Transform:TweenScale(vectorOrNumber, duration) -> Tween
        .Method("TweenScale", [](Transform& t, float s, float d) { return Wrap(TweenScale(&t, s, d)); })
        .Method("TweenScale", [](Transform& t, Vector3 s, float d) { return Wrap(TweenScale(&t, s, d)); })
        /// @lua Transform:TweenRotate(euler, duration, mode), TweenLocalRotate(euler, duration, mode) -> Tween
        .Method("TweenRotate", [](Transform& t, Vector3 e, float d, RotateMode m) { return Wrap(TweenRotate(&t, e, d, m)); })
        .Method("TweenRotate", [](Transform& t, Vector3 e, float d) { return Wrap(TweenRotate(&t, e, d)); })
        .Method("TweenLocalRotate", [](Transform& t, Vector3 e, float d, RotateMode m) { return Wrap(TweenLocalRotate(&t, e, d, m)); })
        .Method("TweenLocalRotate", [](Transform& t, Vector3 e, float d) { return Wrap(TweenLocalRotate(&t, e, d)); })
        /// @lua Transform:TweenShakePosition(duration, strength, vibrato) -> Tween
        .Method("TweenShakePosition", [](Transform& t, float d, float s, int v) { return Wrap(TweenShakePosition(&t, d, s, v)); })
        .Method("TweenShakePosition", [](Transform& t, float d, float s) { return Wrap(TweenShakePosition(&t, d, s)); })
        .Method("TweenShakePosition", [](Transform& t, float d) { return Wrap(TweenShakePosition(&t, d)); });
    lua.Class<RectTransform>("RectTransform")
        /// @lua RectTransform:TweenAnchored(v, duration) -> Tween
        .Method("TweenAnchored", [](RectTransform& r, Vector2 v, float d) { return Wrap(TweenAnchored(&r, v, d)); })
        /// @lua RectTransform:TweenJumpAnchored(v, jumpPower, numJumps, duration) -> Tween
        .Method("TweenJumpAnchored", [](RectTransform& r, Vector2 v, float p, int n, float d) {
            // Height, jump count and duration are all numbers in Lua, so swapped arguments raise
            // no type error: (v, 50, 3, 0.6) means three jumps of height 50 within 0.6 seconds.
            return Wrap(TweenJumpAnchored(&r, v, p, n, d));
        });
}

}  // namespace engine
