// The handles through which scripts hold tweens and sequences: a tween's
// native object is recycled after it dies, so scripts keep a TweenRef; every
// binding that hands tweens to Lua uses these two types so that handles made
// anywhere chain the same way.
#pragma once

#include "engine/tween/Sequence.h"
#include "engine/tween/TweenRef.h"

namespace engine {

struct LuaTween {
    TweenRef ref;
    Tween* Get() const { return ref.Get(); }
    friend bool operator==(const LuaTween& a, const LuaTween& b) { return a.ref.serial() == b.ref.serial(); }
};
struct LuaSequence : LuaTween {
    Sequence* GetSequence() const { return static_cast<Sequence*>(Get()); }  // only made from sequences
};

inline LuaTween Wrap(Tween* t) { return LuaTween{TweenRef(t)}; }
inline LuaSequence WrapSequence(Sequence* s) {
    LuaSequence h;
    h.ref = TweenRef(s);
    return h;
}

}  // namespace engine
