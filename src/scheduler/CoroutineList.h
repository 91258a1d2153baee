// The live routines: an array with O(1) append and O(1) removal by moving
// the last entry into the freed place (order is not kept). Each entry knows
// its position (CoroutineInfo::index, -1 when not listed). The capacity
// starts at CAPACITY_DEFAULT_SIZE and grows by CAPACITY_ADD_SIZE entries.
#pragma once

#include <cstddef>
#include <memory>

namespace orv {

class CoroutineInfo;

class CoroutineList {
public:
    static constexpr int CAPACITY_DEFAULT_SIZE = 128;
    static constexpr int CAPACITY_ADD_SIZE = 128;

    CoroutineList();
    ~CoroutineList();
    CoroutineList(const CoroutineList&) = delete;
    CoroutineList& operator=(const CoroutineList&) = delete;

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    const std::shared_ptr<CoroutineInfo>& operator[](int index) const { return items_[index]; }

    // Appends and sets the entry's index. An entry already listed is left alone.
    void Add(const std::shared_ptr<CoroutineInfo>& info);
    // Removes a listed entry; false when it is not in this list.
    bool Remove(CoroutineInfo& info);
    // info is listed here, at its index.
    bool Exist(const CoroutineInfo* info) const;
    // Unlists every entry (indices become -1).
    void Clear();

private:
    std::unique_ptr<std::shared_ptr<CoroutineInfo>[]> items_;
    int capacity_ = 0;
    int count_ = 0;
};

}  // namespace orv
