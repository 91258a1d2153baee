// A handle on a tween that may outlive it: Get() is null once the tween was
// killed (or its object recycled for another tween). What scripts and long-
// lived native code keep instead of a raw Tween*.
#pragma once

#include <cstdint>

#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine {

class TweenRef {
public:
    TweenRef() = default;
    TweenRef(const Tween* tween) : serial_(tween ? tween->serial() : 0) {}  // NOLINT: implicit by design

    Tween* Get() const { return serial_ ? Tweens::Manager().Find(serial_) : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    std::uint64_t serial() const { return serial_; }

private:
    std::uint64_t serial_ = 0;
};

}  // namespace engine
