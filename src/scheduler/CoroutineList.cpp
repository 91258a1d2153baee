/*
 * Keeps the live routines packed in slots 0 to count_ - 1, with each one's index_ naming its slot.
 * Add, Remove and Clear change both together, and Exist checks one against the other, which lets
 * Add refuse duplicates and Remove refuse strangers.
 */
#include "scheduler/CoroutineList.h"

#include <utility>

#include "scheduler/CoroutineInfo.h"

namespace orv {

CoroutineList::CoroutineList()
    : items_(std::make_unique<std::shared_ptr<CoroutineInfo>[]>(CAPACITY_DEFAULT_SIZE)),
      capacity_(CAPACITY_DEFAULT_SIZE) {}

CoroutineList::~CoroutineList() { Clear(); }

void CoroutineList::Add(const std::shared_ptr<CoroutineInfo>& info) {
    if (!info || Exist(info.get())) return;
    if (count_ == capacity_) {
        int grown = capacity_ + CAPACITY_ADD_SIZE;
        auto bigger = std::make_unique<std::shared_ptr<CoroutineInfo>[]>(static_cast<std::size_t>(grown));
        for (int i = 0; i < count_; ++i) bigger[i] = std::move(items_[i]);
        items_ = std::move(bigger);
        capacity_ = grown;
    }
    info->index_ = count_;
    items_[count_++] = info;
}

bool CoroutineList::Remove(CoroutineInfo& info) {
    if (!Exist(&info)) return false;
    int freed = info.index_;
    int last = count_ - 1;
    // The removed entry may be owned only by this slot: keep it alive until
    // its index is cleared.
    std::shared_ptr<CoroutineInfo> removed = std::move(items_[freed]);
    // With 5 entries, removing slot 1 moves slot 4 there and sets its index_ to 1. A loop that
    // removes while counting upwards must look at the freed slot again.
    if (freed != last) {
        items_[freed] = std::move(items_[last]);
        items_[freed]->index_ = freed;
    }
    items_[last].reset();
    --count_;
    removed->index_ = -1;
    return true;
}

bool CoroutineList::Exist(const CoroutineInfo* info) const {
    // The range test comes first, so an index from a longer list never reads past the used slots.
    return info && info->index_ >= 0 && info->index_ < count_ && items_[info->index_].get() == info;
}

void CoroutineList::Clear() {
    for (int i = 0; i < count_; ++i) {
        items_[i]->index_ = -1;
        items_[i].reset();
    }
    count_ = 0;
}

}  // namespace orv
