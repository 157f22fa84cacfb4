#include "library/maths/high_water_array.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

using LTMD::High_Water_Array;

template <class T, std::size_t N>
bool All_Blank(const High_Water_Array<T, N>& a) {
    return std::all_of(a.begin(), a.end(), [](const T& x) { return x == T{}; });
}

TEST(HighWaterArray, WritesRaiseTheMarkAndReadsLeaveIt) {
    High_Water_Array<float, 10> a;
    EXPECT_EQ(a.mark(), 0u);
    a[3] = 2.0f;
    EXPECT_EQ(a.mark(), 4u);
    a[1] = 1.0f;  // below the mark
    EXPECT_EQ(a.mark(), 4u);
    const auto& view = a;
    EXPECT_EQ(view[7], 0.0f);
    EXPECT_EQ(a.mark(), 4u);
    float sum = 0.0f;
    for (float x : view) sum += x;
    EXPECT_EQ(sum, 3.0f);
    EXPECT_EQ(a.mark(), 4u);
}

TEST(HighWaterArray, EveryWholeArrayWayInCountsAsWritingAll) {
    High_Water_Array<int, 6> a;
    a.fill(5);
    EXPECT_EQ(a.mark(), 6u);
    High_Water_Array<int, 6> b;
    for (int& x : b) x = 1;
    EXPECT_EQ(b.mark(), 6u);
    High_Water_Array<int, 6> c;
    c.data()[5] = 9;
    EXPECT_EQ(c.mark(), 6u);
    for (auto* t : {&a, &b, &c}) {
        t->Clear();
        EXPECT_EQ(t->mark(), 0u);
        EXPECT_TRUE(All_Blank(*t));
    }
}

// The property a full clear gave: whatever was written, nothing of it is left.
TEST(HighWaterArray, ClearLeavesNothingOfWhatWasWritten) {
    High_Water_Array<std::string, 50> a;
    a[0] = "first";
    a[49] = "last";
    a.Clear();
    EXPECT_TRUE(All_Blank(a));
    a[2] = "again";
    a.Clear();
    EXPECT_TRUE(All_Blank(a));
}

// A table written far, then copied over from a table written less, holds the smaller one
// alone: the copy overwrites the first one's written part too.
TEST(HighWaterArray, CopyOfASmallerTableLeavesNoTraceOfTheLarger) {
    High_Water_Array<float, 100> large;
    for (int i = 0; i < 100; i += 9) large[std::size_t(i)] = float(i + 1);
    High_Water_Array<float, 100> small;
    small[2] = 7.0f;

    High_Water_Array<float, 100> copied = large;
    EXPECT_EQ(copied, large);
    copied = small;
    EXPECT_EQ(copied, small);
    EXPECT_EQ(copied.mark(), small.mark());
    copied = High_Water_Array<float, 100>{};
    EXPECT_TRUE(All_Blank(copied));

    High_Water_Array<float, 100> moved = large;
    moved = std::move(small);
    EXPECT_EQ(moved[2], 7.0f);
    moved[2] = 0.0f;
    EXPECT_TRUE(All_Blank(moved));
}

TEST(HighWaterArray, EqualityIgnoresTheMarks) {
    High_Water_Array<int, 8> a, b;
    a[7] = 0;  // written with the blank value: marked, still equal
    EXPECT_EQ(a.mark(), 8u);
    EXPECT_EQ(b.mark(), 0u);
    EXPECT_TRUE(a == b);
    b[1] = 2;
    EXPECT_FALSE(a == b);
}

// Nested tables clear the inner tables that were reached, each only as far as it was written.
TEST(HighWaterArray, NestedTablesClearThemselves) {
    High_Water_Array<High_Water_Array<float, 5>, 4> table;
    table[2][4] = 1.0f;
    table[0][0] = 2.0f;
    EXPECT_EQ(table.mark(), 3u);
    EXPECT_EQ(table[2].mark(), 5u);
    table.Clear();
    EXPECT_EQ(table.mark(), 0u);
    const auto& view = table;
    for (const auto& inner : view) {
        EXPECT_EQ(inner.mark(), 0u);
        EXPECT_TRUE(All_Blank(inner));
    }
}

}  // namespace
