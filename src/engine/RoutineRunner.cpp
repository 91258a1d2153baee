#include "engine/RoutineRunner.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/Debug.h"
#include "engine/Time.h"

namespace engine {

namespace detail {

enum class Wait : unsigned char { Frame, EndOfFrame, Seconds, Realtime, Until, Operation };

constexpr std::uint32_t kNotListed = std::numeric_limits<std::uint32_t>::max();

// Entries of the frame list. A routine that waits one frame is listed by
// what its step resumes: a coroutine frame's address (its own frame, or the
// one its driver hands over; the slot tells which, as only the former has a
// current routine), or its driver's address tagged with kDriverTag. Any
// other routine is kSlowEntry (the pass reads its slot); a routine that left
// the list is kEmptyEntry. Frame entries are untagged and all others have
// bit 1 set, so the pass tells them apart with one test and resumes a frame
// from its entry as it is.
constexpr std::uintptr_t kDriverTag = 2;
constexpr std::uintptr_t kEmptyEntry = kDriverTag;  // no driver
constexpr std::uintptr_t kSlowEntry = 3;
constexpr std::uintptr_t kTagMask = 3;
constexpr std::uintptr_t kNotFrameBit = 2;

// What every step reads, kept small so a frame of steps walks few lines.
struct RoutineSlot {
    Routine current;                  // the routine being stepped: the started one or the
                                      // innermost nested one; empty at a driver's level
    RoutineDriver* driver = nullptr;  // the body of a driven routine, owned by its extras
    double until = 0;                 // end of a timed wait
    std::uint32_t generation = 0;     // moves on when the routine ends
    Wait wait = Wait::Frame;
    bool finished = true;
    bool running = false;  // inside its own step: frames are freed when it returns
    bool nested = false;   // outer routines wait in extras.outer
    std::uint32_t position = kNotListed;  // index in the table's frame list
};

// What only some routines need.
struct RoutineExtras {
    std::vector<Routine> outer;  // routines waiting on the current one, innermost last
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<RoutineDriver> driver;
};

struct RoutineTable {
    std::vector<RoutineSlot> slots;
    std::vector<RoutineExtras> extras;
    // The next-frame phase's routines in step order: the entries a pass reads
    // (one word each, so a frame of one-frame waits walks only these and the
    // frames it resumes) and, beside them, the slot of each.
    std::vector<std::uintptr_t> frameEntries;
    std::vector<std::uint32_t> frameSlots;
    std::size_t frameHoles = 0;  // empty entries, squeezed out now and then
    // The latest next-frame pass: its number, the engine times at it and at
    // the one before, how many entries it started with, and the index it
    // has reached (all of them once it is over).
    std::uint64_t passNumber = 0;
    double passTime = 0;
    double previousPassTime = 0;
    std::size_t passCount = 0;
    std::size_t passIndex = 0;
    // The entry the pass is resuming itself (a frame or a driver), kNoIndex
    // when none: that routine counts as running, like one with its `running`
    // flag. It is the latest entry the pass reached, when set.
    static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
    std::size_t steppingIndex = kNoIndex;
    // Moves on whenever entries already listed may have changed under a
    // step (a routine ended or refreshed, everything stopped, another pass):
    // a pass that sees it unchanged after a step need not look again.
    std::uint64_t listEdits = 0;

    bool Running(const RoutineSlot& s) const { return s.running || s.position == steppingIndex; }
    std::size_t Reached() const { return steppingIndex != kNoIndex ? steppingIndex : passIndex; }

    bool Live(std::uint32_t slot, std::uint32_t generation) const {
        return slot < slots.size() && slots[slot].generation == generation && !slots[slot].finished;
    }
    // Marks the routine ended; handles taken at its start read done from now on.
    void End(std::uint32_t slot) {
        RoutineSlot& s = slots[slot];
        if (s.finished) return;
        s.finished = true;
        ++s.generation;
        if (s.position != kNotListed) {
            frameEntries[s.position] = kSlowEntry;  // the pass must look at the slot
            ++listEdits;
        }
    }
    // Frees the routine's frames and driver. They are moved out first: their
    // destructors may start or stop routines, which can grow the table.
    void DropBody(std::uint32_t slot) {
        Routine current = std::move(slots[slot].current);
        slots[slot].driver = nullptr;
        slots[slot].nested = false;
        std::vector<Routine> outer = std::move(extras[slot].outer);
        extras[slot].outer.clear();
        std::shared_ptr<RoutineDriver> driver = std::move(extras[slot].driver);
        current.Reset();  // innermost first: inner frames may refer to outer ones
        while (!outer.empty()) outer.pop_back();
    }
    // Frees what the last wait held; the same care as DropBody.
    void DropWaits(std::uint32_t slot) {
        std::function<bool()> condition = std::move(extras[slot].condition);
        extras[slot].condition = nullptr;
        std::shared_ptr<AsyncOperation> operation = std::move(extras[slot].operation);
    }
};

}  // namespace detail

using detail::kDriverTag;
using detail::kEmptyEntry;
using detail::kNotFrameBit;
using detail::kNotListed;
using detail::kSlowEntry;
using detail::kTagMask;
using detail::RoutineSlot;
using detail::RoutineTable;
using detail::Wait;

namespace {
// The slot of handles to routines that were empty at their start.
constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

struct HandleOperation final : AsyncOperation {
    explicit HandleOperation(RoutineHandle h) : handle(std::move(h)) {}
    bool IsDone() const override { return handle.IsDone(); }
    RoutineHandle handle;
};
}  // namespace

bool RoutineHandle::IsDone() const {
    // Valid slot numbers only: the empty routine's kNoSlot is out of range.
    return !table_ || slot_ >= table_->slots.size() || table_->slots[slot_].generation != generation_;
}

void RoutineHandle::Stop() const {
    if (!table_ || !table_->Live(slot_, generation_)) return;
    table_->End(slot_);
    if (!table_->Running(table_->slots[slot_])) table_->DropBody(slot_);
}

void RoutineHandle::Refresh() const {
    if (!table_ || !table_->Live(slot_, generation_)) return;
    const std::uint32_t position = table_->slots[slot_].position;
    if (position != kNotListed) {
        table_->frameEntries[position] = kSlowEntry;
        ++table_->listEdits;
    }
}

RoutineHandle::Pass RoutineHandle::LatestPass() const {
    Pass pass;
    if (!table_) return pass;
    const RoutineTable& t = *table_;
    pass.number = t.passNumber;
    pass.time = t.passTime;
    pass.previousTime = t.previousPassTime;
    if (t.Live(slot_, generation_)) {
        const std::uint32_t position = t.slots[slot_].position;
        pass.reached = position != kNotListed && position < t.passCount && position <= t.Reached();
    }
    return pass;
}

std::shared_ptr<AsyncOperation> RoutineHandle::Operation() const { return std::make_shared<HandleOperation>(*this); }

RoutineRunner::RoutineRunner(const Time& time) : time_(time), table_(std::make_shared<RoutineTable>()) {}

RoutineRunner::~RoutineRunner() { StopEverything(); }

std::uint32_t RoutineRunner::Claim() {
    RoutineTable& t = *table_;
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        t.extras.emplace_back();
    }
    RoutineSlot& s = t.slots[slot];
    s.finished = false;
    s.running = false;
    s.wait = Wait::Frame;
    return slot;
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return RoutineHandle(table_, kNoSlot, 0);
    std::uint32_t slot = Claim();
    table_->slots[slot].current = std::move(routine);
    return Launch(owner, slot);
}

RoutineHandle RoutineRunner::Start(Component* owner, std::shared_ptr<RoutineDriver> driver) {
    if (!driver) return RoutineHandle(table_, kNoSlot, 0);
    std::uint32_t slot = Claim();
    table_->slots[slot].driver = driver.get();
    table_->extras[slot].driver = std::move(driver);
    return Launch(owner, slot);
}

RoutineHandle RoutineRunner::Launch(Component* owner, std::uint32_t slot) {
    const std::uint32_t generation = table_->slots[slot].generation;
    if (owner) Track(owner, slot, generation);
    if (Advance(slot)) Enqueue(slot);
    else Release(slot);
    return RoutineHandle(table_, slot, generation);
}

void RoutineRunner::Track(const Component* owner, std::uint32_t slot, std::uint32_t generation) {
    Owned& owned = byOwner_[owner];
    if (owned.routines.size() >= owned.pruneAt) {
        // Ended routines leave the list in batches, so tracking stays O(1) on average.
        const RoutineTable& t = *table_;
        std::erase_if(owned.routines, [&t](const auto& r) { return !t.Live(r.first, r.second); });
        owned.pruneAt = std::max<std::size_t>(16, 2 * owned.routines.size());
    }
    owned.routines.emplace_back(slot, generation);
}

void RoutineRunner::Stop(const RoutineHandle& handle) { handle.Stop(); }

void RoutineRunner::StopAll(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    auto list = std::move(it->second.routines);
    byOwner_.erase(it);
    for (const auto& [slot, generation] : list) RoutineHandle(table_, slot, generation).Stop();
}

void RoutineRunner::StopEverything() {
    RoutineTable& t = *table_;
    // From inside a step the lists stay: the stepping code still reads its
    // routine's entry, and that routine's frames are running, so each routine
    // is stopped on its own and the steps in progress finish it as they return.
    const bool inStep = t.steppingIndex != RoutineTable::kNoIndex ||
                        std::any_of(t.slots.begin(), t.slots.end(), [](const RoutineSlot& s) { return s.running; });
    if (inStep) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> live;
        for (std::uint32_t slot = 0; slot < t.slots.size(); ++slot)
            if (!t.slots[slot].finished) live.emplace_back(slot, t.slots[slot].generation);
        byOwner_.clear();
        for (const auto& [slot, generation] : live) RoutineHandle(table_, slot, generation).Stop();
        return;
    }
    // Taken out first: stopping runs frame destructors, which may start routines.
    std::vector<std::uint32_t> lists[] = {std::move(t.frameSlots), std::move(endOfFrame_)};
    t.frameSlots.clear();
    t.frameEntries.clear();
    t.frameHoles = 0;
    t.passCount = 0;
    t.passIndex = 0;
    t.steppingIndex = RoutineTable::kNoIndex;
    ++t.listEdits;
    endOfFrame_.clear();
    for (auto& list : lists)
        for (std::uint32_t slot : list) {
            if (slot == kNotListed) continue;  // an empty entry
            table_->slots[slot].position = kNotListed;
            RoutineHandle(table_, slot, table_->slots[slot].generation).Stop();
            Release(slot);
        }
    byOwner_.clear();
}

std::size_t RoutineRunner::Count() const {
    const RoutineTable& t = *table_;
    auto live = [&t](std::uint32_t slot) { return slot != kNotListed && !t.slots[slot].finished; };
    return static_cast<std::size_t>(std::count_if(t.frameSlots.begin(), t.frameSlots.end(), live) +
                                    std::count_if(endOfFrame_.begin(), endOfFrame_.end(), live));
}

void RoutineRunner::Finish(std::uint32_t slot) {
    table_->End(slot);
    table_->slots[slot].running = false;
    table_->DropBody(slot);
}

void RoutineRunner::Release(std::uint32_t slot) {
    table_->DropWaits(slot);
    free_.push_back(slot);
}

void RoutineRunner::Enqueue(std::uint32_t slot) {
    RoutineTable& t = *table_;
    RoutineSlot& s = t.slots[slot];
    if (s.wait == Wait::EndOfFrame) {
        endOfFrame_.push_back(slot);
        return;
    }
    s.position = static_cast<std::uint32_t>(t.frameEntries.size());
    t.frameEntries.push_back(EntryFor(s));
    t.frameSlots.push_back(slot);
}

std::uintptr_t RoutineRunner::EntryFor(const RoutineSlot& s) {
    if (s.finished || s.wait != Wait::Frame) return kSlowEntry;
    if (s.current.Valid()) return reinterpret_cast<std::uintptr_t>(s.current.Address());
    if (!s.driver) return kSlowEntry;
    if (const Routine* direct = s.driver->Direct(table_->passNumber); direct && direct->Valid())
        return reinterpret_cast<std::uintptr_t>(direct->Address());
    return reinterpret_cast<std::uintptr_t>(s.driver) | kDriverTag;
}

void RoutineRunner::Unlist(std::size_t index) {
    RoutineTable& t = *table_;
    t.slots[t.frameSlots[index]].position = kNotListed;
    t.frameEntries[index] = kEmptyEntry;
    t.frameSlots[index] = kNotListed;
    ++t.frameHoles;
}

void RoutineRunner::Squeeze() {
    RoutineTable& t = *table_;
    std::size_t write = 0;
    std::size_t passed = 0;  // entries the latest pass stepped, which stay in front
    for (std::size_t read = 0; read < t.frameEntries.size(); ++read) {
        if (t.frameEntries[read] == kEmptyEntry) continue;
        if (read < t.passCount) ++passed;
        if (write != read) {
            t.frameEntries[write] = t.frameEntries[read];
            t.frameSlots[write] = t.frameSlots[read];
            t.slots[t.frameSlots[write]].position = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    t.frameEntries.resize(write);
    t.frameSlots.resize(write);
    t.frameHoles = 0;
    t.passCount = passed;
    t.passIndex = passed;
}

bool RoutineRunner::Advance(std::uint32_t slot) {
    table_->slots[slot].running = true;
    for (;;) {
        bool more;
        YieldValue* wait = nullptr;
        bool driven = false;
        try {
            RoutineTable& t = *table_;
            RoutineSlot& s = t.slots[slot];
            if (s.current.Valid()) {
                more = s.current.Step();
            } else if (s.driver) {
                more = s.driver->Step(wait);
                driven = true;
            } else {
                more = false;
            }
        } catch (...) {
            Debug::LogCurrentException();
            Finish(slot);
            return false;
        }
        switch (Settle(slot, more, driven, wait)) {
            case Settled::Ended: return false;
            case Settled::Waiting: return true;
            case Settled::Again: break;  // a nested routine starts, or an outer one goes on, at once
        }
    }
}

// The common step, kept free of the general dispatch: a coroutine that waits
// one frame again. Anything else goes to Settle.
inline bool RoutineRunner::StepPlain(std::uint32_t slot) {
    table_->slots[slot].running = true;
    bool more;
    try {
        more = table_->slots[slot].current.Step();
    } catch (...) {
        Debug::LogCurrentException();
        Finish(slot);
        return false;
    }
    return AfterPlainStep(slot, more);
}

// After a step of a coroutine: goes on at the next frame, or settles.
bool RoutineRunner::AfterPlainStep(std::uint32_t slot, bool more) {
    RoutineSlot& s = table_->slots[slot];  // looked up again: the step may have grown the table
    if (more && !s.finished && s.current.YieldedNextFrame()) [[likely]] {
        s.running = false;
        return true;
    }
    switch (Settle(slot, more, false, nullptr)) {
        case Settled::Ended: return false;
        case Settled::Waiting: return true;
        case Settled::Again: break;
    }
    return Advance(slot);
}

// The same for a driven routine that asks for one frame again.
inline bool RoutineRunner::StepDriven(std::uint32_t slot) {
    table_->slots[slot].running = true;
    bool more;
    YieldValue* wait = nullptr;
    try {
        more = table_->slots[slot].driver->Step(wait);
    } catch (...) {
        Debug::LogCurrentException();
        Finish(slot);
        return false;
    }
    return AfterDrivenStep(slot, more, wait);
}

bool RoutineRunner::AfterDrivenStep(std::uint32_t slot, bool more, YieldValue* wait) {
    RoutineSlot& s = table_->slots[slot];
    if (more && !s.finished && (!wait || wait->index() <= 1)) {
        s.running = false;
        return true;
    }
    switch (Settle(slot, more, true, wait)) {
        case Settled::Ended: return false;
        case Settled::Waiting: return true;
        case Settled::Again: break;
    }
    return Advance(slot);
}

// A driver's coroutine the pass resumed straight from its entry, which did
// not simply wait one frame again: the driver finishes the step.
bool RoutineRunner::AfterDirectStep(std::uint32_t slot) {
    table_->slots[slot].running = true;
    bool more;
    YieldValue* wait = nullptr;
    try {
        more = table_->slots[slot].driver->AfterDirect(wait);
    } catch (...) {
        Debug::LogCurrentException();
        Finish(slot);
        return false;
    }
    return AfterDrivenStep(slot, more, wait);
}

// A coroutine the pass resumed straight from its entry, which did not simply
// wait one frame again (it ended, threw, handed back a value, or was stopped).
bool RoutineRunner::AfterFastStep(std::uint32_t slot) {
    bool more;
    try {
        more = table_->slots[slot].current.Stepped();
    } catch (...) {
        Debug::LogCurrentException();
        Finish(slot);
        return false;
    }
    return AfterPlainStep(slot, more);
}

RoutineRunner::Settled RoutineRunner::Settle(std::uint32_t slot, bool more, bool driven, YieldValue* wait) {
    RoutineTable& t = *table_;
    RoutineSlot& s = t.slots[slot];
    if (s.finished) {  // stopped from inside its own step
        Finish(slot);
        return Settled::Ended;
    }
    if (!more) {
        if (!s.nested) {
            Finish(slot);
            return Settled::Ended;
        }
        Routine done = std::move(s.current);
        s.current = std::move(t.extras[slot].outer.back());
        t.extras[slot].outer.pop_back();
        s.nested = !t.extras[slot].outer.empty();
        done.Reset();
        if (t.slots[slot].finished) {  // the frame's destructor stopped it
            Finish(slot);
            return Settled::Ended;
        }
        return Settled::Again;
    }
    // "One frame" is read from the routine's flag, so no value is made for it.
    if (!driven) wait = s.current.YieldedNextFrame() ? nullptr : &s.current.Yielded();
    if (!Arm(slot, wait)) return Settled::Again;
    t.slots[slot].running = false;
    return Settled::Waiting;
}

bool RoutineRunner::Arm(std::uint32_t slot, YieldValue* wait) {
    RoutineSlot& s = table_->slots[slot];
    detail::RoutineExtras& extras = table_->extras[slot];
    if (!wait) {  // "one frame", from a driver or a coroutine's flag
        s.wait = Wait::Frame;
        return true;
    }
    YieldValue& y = *wait;
    switch (y.index()) {
        case 0:  // nothing
        case 1:  // NextFrame
        case 8:  // custom YieldObject: one frame
            s.wait = Wait::Frame;
            return true;
        case 2: s.wait = Wait::EndOfFrame; return true;
        case 3:
            s.wait = Wait::Seconds;
            s.until = time_.time() + std::get<WaitSeconds>(y).seconds;
            return true;
        case 4:
            s.wait = Wait::Realtime;
            s.until = time_.realTimeSinceStart() + std::get<WaitRealSeconds>(y).seconds;
            return true;
        case 5:
            s.wait = Wait::Until;
            extras.condition = std::move(std::get<WaitCondition>(y).condition);
            return true;
        case 6:
            extras.operation = std::move(std::get<std::shared_ptr<AsyncOperation>>(y));
            s.wait = extras.operation ? Wait::Operation : Wait::Frame;
            return true;
        case 7: {
            Routine child = std::move(std::get<Routine>(y));
            if (child.Valid()) {
                extras.outer.push_back(std::move(s.current));
                s.current = std::move(child);
                s.nested = true;
            }
            return false;
        }
    }
    s.wait = Wait::Frame;
    return true;
}

// A small tolerance so that a wait of 1 s over ten 0.1 s frames ends on the
// tenth frame despite rounding.
constexpr double kTimeSlack = 1e-6;

bool RoutineRunner::Ready(std::uint32_t slot) {
    const RoutineSlot& s = table_->slots[slot];
    switch (s.wait) {
        case Wait::Frame: return true;
        case Wait::EndOfFrame: return true;
        case Wait::Seconds: return time_.time() + kTimeSlack >= s.until;
        case Wait::Realtime: return time_.realTimeSinceStart() + kTimeSlack >= s.until;
        case Wait::Operation: return table_->extras[slot].operation->IsDone();
        case Wait::Until:
            try {
                const std::function<bool()>& condition = table_->extras[slot].condition;
                return !condition || condition();
            } catch (...) {
                Debug::LogCurrentException();
                Finish(slot);
                return false;
            }
    }
    return true;
}

// A routine that does not simply wait one frame, or was stopped: the
// general pass over its slot. Returns false when it left the frame list.
bool RoutineRunner::StepSlow(std::size_t index) {
    RoutineTable& t = *table_;
    const std::uint32_t slot = t.frameSlots[index];
    const RoutineSlot& s = t.slots[slot];
    bool stepped;
    if (s.finished) {
        stepped = false;
    } else if (s.wait == Wait::Frame) {
        stepped = s.current.Valid() ? StepPlain(slot) : StepDriven(slot);
    } else if (!Ready(slot)) {
        if (!t.slots[slot].finished) return true;  // still waiting
        stepped = false;
    } else if (!t.slots[slot].finished) {  // a condition may have stopped it
        if (t.slots[slot].wait >= Wait::Until) t.DropWaits(slot);
        stepped = Advance(slot);
    } else {
        stepped = false;
    }
    return Relist(index, slot, stepped);
}

// Puts a routine that has just stepped back in the list at its place (with
// the entry its next wait needs), or takes it out.
bool RoutineRunner::Relist(std::size_t index, std::uint32_t slot, bool stepped) {
    RoutineTable& t = *table_;
    if (stepped && t.slots[slot].wait != Wait::EndOfFrame) {
        t.frameEntries[index] = EntryFor(t.slots[slot]);
        return true;
    }
    Unlist(index);
    if (stepped) endOfFrame_.push_back(slot);
    else Release(slot);
    return false;
}

// After a frame the pass resumed that did something else than wait one
// frame again, or while entries may have changed.
void RoutineRunner::AfterFrameStep(std::size_t index, std::uintptr_t entry) {
    RoutineTable& t = *table_;
    if (index >= t.passCount) return;  // everything was stopped
    const auto frame = Routine::Handle::from_address(reinterpret_cast<void*>(entry));
    if (frame.promise().nextFrame() && t.frameEntries[index] == entry) return;  // the list changed elsewhere
    t.steppingIndex = RoutineTable::kNoIndex;
    t.passIndex = index;
    const std::uint32_t slot = t.frameSlots[index];
    Relist(index, slot, t.slots[slot].current.Valid() ? AfterFastStep(slot) : AfterDirectStep(slot));
}

// An entry that is not a coroutine frame: a driver, a routine whose slot
// the pass must read, or none.
void RoutineRunner::StepOtherEntry(std::size_t index, std::uintptr_t entry) {
    if (entry == kEmptyEntry) return;
    RoutineTable& t = *table_;
    t.passIndex = index;
    t.steppingIndex = RoutineTable::kNoIndex;
    if ((entry & kTagMask) != kDriverTag) {
        StepSlow(index);
        return;
    }
    auto* driver = reinterpret_cast<RoutineDriver*>(entry & ~kTagMask);
    YieldValue* wait = nullptr;
    bool more;
    t.steppingIndex = index;
    try {
        more = driver->Step(wait);
    } catch (...) {
        t.steppingIndex = RoutineTable::kNoIndex;
        Debug::LogCurrentException();
        const std::uint32_t slot = t.frameSlots[index];
        Finish(slot);
        Relist(index, slot, false);
        return;
    }
    if (more && (!wait || wait->index() <= 1) && index < t.passCount && t.frameEntries[index] == entry) [[likely]]
        return;
    t.steppingIndex = RoutineTable::kNoIndex;
    if (index >= t.passCount) return;  // everything was stopped
    const std::uint32_t slot = t.frameSlots[index];
    Relist(index, slot, AfterDrivenStep(slot, more, wait));
}

void RoutineRunner::StepNextFrame() {
    // Stepped in place; routines started meanwhile are appended and wait for
    // the next frame. Order is kept. Entries are read by index: a step may
    // start routines, which grows the list. passCount never exceeds the
    // list's size (the list only grows during a pass; stopping everything
    // sets it to 0), and it and the entries a pass has not reached yet only
    // change with listEdits, so a plain step reads neither again.
    RoutineTable& t = *table_;
    ++t.passNumber;
    ++t.listEdits;
    t.previousPassTime = t.passTime;
    t.passTime = time_.time();
    t.passCount = t.frameEntries.size();
    std::size_t count = t.passCount;
    std::uint64_t edits = t.listEdits;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uintptr_t entry = t.frameEntries[i];
        if (!(entry & kNotFrameBit)) [[likely]] {
            // A coroutine waiting one frame: resumed here, its slot untouched
            // unless the step did something else than wait one frame again.
            // steppingIndex stays set from one such step to the next (only
            // this loop runs in between); every other path clears it first.
            const auto frame = Routine::Handle::from_address(reinterpret_cast<void*>(entry));
            t.steppingIndex = i;
            frame.resume();
            if (frame.promise().nextFrame() && t.listEdits == edits) [[likely]]  // not done, one frame again
                continue;
            AfterFrameStep(i, entry);
        } else {
            StepOtherEntry(i, entry);
        }
        // Out-of-line work may have run anything.
        count = t.passCount;
        edits = t.listEdits;
    }
    t.steppingIndex = RoutineTable::kNoIndex;
    t.passIndex = t.passCount;
    if (t.frameHoles > 16 && t.frameHoles * 4 > t.frameEntries.size()) Squeeze();
}

void RoutineRunner::StepEndOfFrame() {
    std::vector<std::uint32_t> batch;
    batch.swap(endOfFrame_);
    for (std::uint32_t slot : batch) {
        if (!table_->slots[slot].finished && Advance(slot)) Enqueue(slot);
        else Release(slot);
    }
}

}  // namespace engine
