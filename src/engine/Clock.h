// The one source of real time. The engine reads it for real-time figures and
// for the real-time frame loop; tests install a ManualClock and advance it.
#pragma once

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never decreases.
    virtual double Now() const = 0;
    // Waits until Now() reaches the given value (the manual clock jumps there).
    virtual void SleepUntil(double when) = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() const override;
    void SleepUntil(double when) override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double Now() const override { return now_; }
    void SleepUntil(double when) override {
        if (when > now_) now_ = when;
    }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

}  // namespace engine
