/*
 * Checks the list that holds live routines, on bare CoroutineInfo objects with no engine. The list
 * writes each entry's place into the info itself, which makes lookup and removal a matter of one
 * slot; -1 means unlisted. Removal fills the gap with the last entry, so order isn't kept, and
 * index and slot must stay in step through adding, moving and clearing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scheduler/CoroutineInfo.h"
#include "scheduler/CoroutineList.h"

using orv::CoroutineInfo;
using orv::CoroutineList;

namespace {

// The returned vector holds one reference to each info, the baseline for the use counts checked
// below.
std::vector<std::shared_ptr<CoroutineInfo>> MakeInfos(int n) {
    std::vector<std::shared_ptr<CoroutineInfo>> infos;
    for (int i = 0; i < n; ++i) infos.push_back(std::make_shared<CoroutineInfo>());
    return infos;
}

}  // namespace

TEST(CoroutineList, RemovalMovesTheLastEntryIntoTheFreedPlace) {
    CoroutineList list;
    auto infos = MakeInfos(3);
    for (auto& info : infos) list.Add(info);

    EXPECT_TRUE(list.Remove(*infos[0]));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(infos[2]->index(), 0);
    EXPECT_EQ(list[0], infos[2]);
    EXPECT_EQ(infos[1]->index(), 1);
    EXPECT_EQ(infos[0]->index(), -1);
    EXPECT_FALSE(list.Exist(infos[0].get()));
    EXPECT_TRUE(list.Exist(infos[2].get()));
    // The two owners are the infos vector and slot 0. A copy left behind in slot 2 would make it
    // three.
    EXPECT_EQ(infos[2].use_count(), 2);  // the old last slot let go of it

    // Removing the last entry moves nothing; removing twice is refused.
    EXPECT_TRUE(list.Remove(*infos[1]));
    EXPECT_EQ(infos[2]->index(), 0);
    EXPECT_FALSE(list.Remove(*infos[1]));
    EXPECT_FALSE(list.Remove(*infos[0]));
    EXPECT_EQ(list.count(), 1);
}

TEST(CoroutineList, ExistChecksTheSlotNotJustTheIndex) {
    CoroutineList a, b;
    auto infos = MakeInfos(2);
    a.Add(infos[0]);
    b.Add(infos[1]);  // also index 0, but in the other list
    EXPECT_TRUE(a.Exist(infos[0].get()));
    EXPECT_FALSE(a.Exist(infos[1].get()));
    EXPECT_FALSE(a.Exist(nullptr));
    // infos[0] has index 0, but slot 0 of b holds infos[1], so b refuses it and leaves its index
    // alone.
    EXPECT_FALSE(b.Remove(*infos[0]));
    EXPECT_EQ(infos[0]->index(), 0);
}

TEST(CoroutineList, GrowsBySteadyStepsKeepingEntriesAndIndices) {
    CoroutineList list;
    EXPECT_EQ(list.capacity(), CoroutineList::CAPACITY_DEFAULT_SIZE);
    auto infos = MakeInfos(300);
    // The 129th entry brings the capacity to 256; 300 entries take one more step of 128, to 384.
    for (int i = 0; i < 129; ++i) list.Add(infos[i]);
    EXPECT_EQ(list.capacity(), 256);
    for (int i = 129; i < 300; ++i) list.Add(infos[i]);
    EXPECT_EQ(list.capacity(), 384);
    EXPECT_EQ(list.count(), 300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(infos[i]->index(), i);
        ASSERT_EQ(list[i], infos[i]);
    }
    list.Add(infos[5]);  // already listed: no second entry
    EXPECT_EQ(list.count(), 300);

    list.Clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(infos[7]->index(), -1);
    EXPECT_EQ(infos[7].use_count(), 1);
}
