// TweenPack and its enumerations for Lua, handing out the same tween and
// sequence handles as the engine's own tween bindings.
#include "engine/Transform.h"
#include "engine/tween/TweenHandles.h"
#include "luabind/State.h"
#include "ui/TweenPack.h"
#include "ui/UIWidgets_lua.h"

namespace orv {

void RegisterTweenPack(luabind::State& lua) {
    using engine::LuaSequence;
    using engine::LuaTween;
    using engine::Transform;
    using engine::Vector3;
    /// @lua ETweenAddKind -- Append 1, Join 2, Prepend 3
    lua.Enum<ETweenAddKind>("ETweenAddKind")
        .Value("Append", ETweenAddKind::Append).Value("Join", ETweenAddKind::Join).Value("Prepend", ETweenAddKind::Prepend);
    /// @lua ETweenTargetKind -- None 0, SelfPlayer 1, Npc 2, Camera 3, Door 4, Ground 5
    lua.Enum<ETweenTargetKind>("ETweenTargetKind")
        .Value("None", ETweenTargetKind::None).Value("SelfPlayer", ETweenTargetKind::SelfPlayer)
        .Value("Npc", ETweenTargetKind::Npc).Value("Camera", ETweenTargetKind::Camera)
        .Value("Door", ETweenTargetKind::Door).Value("Ground", ETweenTargetKind::Ground);
    /// @lua ETweenActionKind -- None 0, DOMove 1, DORotate 2, DOLookAt 3, DOShake 4, DOEmpty 5
    lua.Enum<ETweenActionKind>("ETweenActionKind")
        .Value("None", ETweenActionKind::None).Value("DOMove", ETweenActionKind::DOMove)
        .Value("DORotate", ETweenActionKind::DORotate).Value("DOLookAt", ETweenActionKind::DOLookAt)
        .Value("DOShake", ETweenActionKind::DOShake).Value("DOEmpty", ETweenActionKind::DOEmpty);
    /// @lua ETweenActionCustomKind -- None 0, Talk 1, Visible 2, PathMove 3, Position 4, Emoji 5
    lua.Enum<ETweenActionCustomKind>("ETweenActionCustomKind")
        .Value("None", ETweenActionCustomKind::None).Value("Talk", ETweenActionCustomKind::Talk)
        .Value("Visible", ETweenActionCustomKind::Visible).Value("PathMove", ETweenActionCustomKind::PathMove)
        .Value("Position", ETweenActionCustomKind::Position).Value("Emoji", ETweenActionCustomKind::Emoji);

    auto seqOf = [](const LuaSequence& s) { return s.GetSequence(); };
    lua.Class<TweenPack>("TweenPack")
        /// @lua TweenPack.Init() -- recycling of finished tweens, safe mode on
        .Static("Init", &TweenPack::Init)
        /// @lua TweenPack.GetEmptyTween(EmptyValue, duration) -> Tween -- a paused timer
        .Static("GetEmptyTween", [](float v, float d) { return engine::Wrap(TweenPack::GetEmptyTween(v, d)); })
        /// @lua TweenPack.GetEmptySequence() -> Sequence -- paused, self-removing, starts with a 0.1 s timer
        .Static("GetEmptySequence", [] { return engine::WrapSequence(TweenPack::GetEmptySequence()); })
        /// @lua TweenPack.DoCountingTime(seq, duration, EmptyValue, addkind) -> Tween -- a timer at the start (Prepend) or end
        .Static("DoCountingTime", [seqOf](const LuaSequence& s, float d, float v, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoCountingTime(seqOf(s), d, v, k));
        })
        /// @lua TweenPack.DoLocalMove(seq, trans, pos, duration, kind), DoMove(...) -> Tween
        .Static("DoLocalMove", [seqOf](const LuaSequence& s, Transform* t, Vector3 p, float d, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoLocalMove(seqOf(s), t, p, d, k));
        })
        .Static("DoMove", [seqOf](const LuaSequence& s, Transform* t, Vector3 p, float d, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoMove(seqOf(s), t, p, d, k));
        })
        /// @lua TweenPack.DoRotate(seq, trans, eulerAngle, duration, kind) -> Tween -- may turn beyond 360
        .Static("DoRotate", [seqOf](const LuaSequence& s, Transform* t, Vector3 e, float d, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoRotate(seqOf(s), t, e, d, k));
        })
        /// @lua TweenPack.DoShake(seq, trans, duration, strength, vibrato, randomness, kind) -> Tween -- strength a number or Vector3
        .Static("DoShake", [seqOf](const LuaSequence& s, Transform* t, float d, Vector3 st, int v, float r, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoShake(seqOf(s), t, d, st, v, r, k));
        })
        .Static("DoShake", [seqOf](const LuaSequence& s, Transform* t, float d, float st, int v, float r, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoShake(seqOf(s), t, d, Vector3{st, st, st}, v, r, k));
        })
        /// @lua TweenPack.DoLookAt(seq, trans, pos, duration, kind) -> Tween
        .Static("DoLookAt", [seqOf](const LuaSequence& s, Transform* t, Vector3 p, float d, ETweenAddKind k) {
            return engine::Wrap(TweenPack::DoLookAt(seqOf(s), t, p, d, k));
        });
}

}  // namespace orv
