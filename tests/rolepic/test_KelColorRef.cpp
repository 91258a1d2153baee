// References into colour tables: writes reach the table, and an entry whose
// table shrank fails cleanly instead of touching memory it no longer has.
#include "rolepic/KelColorRef.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using orv::ColorTable;
using orv::KelColor;
using orv::KelColorRef;

TEST(KelColorRef, EntriesWriteThroughAndFailOnceTheirTableShrank) {
    auto table = std::make_shared<ColorTable>(4);
    auto entries = KelColorRef::EntriesOf(table);
    ASSERT_EQ(entries.size(), 4u);
    entries[2].get().r(0);  // the zero-to-8 rule still applies
    entries[3].get().g(90);
    EXPECT_EQ((*table)[2].r(), 8);
    EXPECT_EQ((*table)[3].g(), 90);

    KelColorRef copy = entries[3];
    EXPECT_TRUE(copy.SameEntry(entries[3]));
    table->resize(2);
    EXPECT_THROW(copy.get(), std::out_of_range);
    EXPECT_TRUE(copy == entries[3]) << "equality never throws: a gone entry equals its own place";
    EXPECT_FALSE(copy == entries[0]);
    EXPECT_NO_THROW(entries[1].get());
}

TEST(KelColorRef, StoreNeedsOneColourPerEntryAndOwnColoursAreSeparate) {
    auto fresh = KelColorRef::Fresh({KelColor(1, 2, 3), KelColor(4, 5, 6)});
    EXPECT_THROW(KelColorRef::Store(fresh, ColorTable(3)), std::invalid_argument);
    KelColorRef::Store(fresh, {KelColor(9, 9, 9), KelColor(7, 7, 7)});
    EXPECT_EQ(KelColorRef::Values(fresh), (ColorTable{KelColor(9, 9, 9), KelColor(7, 7, 7)}));
    fresh[0].get().b(50);
    EXPECT_EQ(fresh[1].get().b(), 7);
    EXPECT_TRUE(KelColorRef(KelColor(1, 1, 1)) == KelColorRef(KelColor(1, 1, 1))) << "equal colours compare equal";
}

}  // namespace
