// The table that copies only the slots it may have written: copies, comparisons and resets
// give the values of a full copy, whatever way the slots were written.
#include "calculator/shared/marked_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "calculator/shared/text_row.hpp"

namespace {

using Calculator::Marked_Table;
using Calculator::Text_Row;

using Labels = Marked_Table<std::string, 8>;

// Every slot, read without touching the mark.
std::array<std::string, 8> Slots(const Labels& table) {
    std::array<std::string, 8> out;
    for (std::size_t i = 0; i < 8; ++i) out[i] = table[i];
    return out;
}

TEST(CalculatorMarkedTable, CopiesGiveTheValuesOfAFullCopy) {
    // Each way of writing: a slot, the whole table through its iterators, through data().
    struct Case {
        const char* what;
        void (*write)(Labels&);
    };
    const Case cases[] = {
        {"the last slot", [](Labels& t) { t[7] = "C7"; }},
        {"a middle slot", [](Labels& t) { t[3] = "O3"; }},
        {"through iterators", [](Labels& t) { *(t.begin() + 6) = "N6"; }},
        {"through data()", [](Labels& t) { t.data()[5] = "S5"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Labels written;
        written[1] = "H1";
        c.write(written);
        const std::array<std::string, 8> values = Slots(written);

        Labels copy;
        copy[0] = "stale";
        copy[6] = "stale";
        copy = written;
        EXPECT_EQ(Slots(copy), values);
        EXPECT_TRUE(copy == written);
        const Labels constructed(written);
        EXPECT_EQ(Slots(constructed), values);

        // The reset: a fresh table copied over the written one empties every slot.
        written = Labels{};
        EXPECT_EQ(Slots(written), std::array<std::string, 8>{});
        EXPECT_TRUE(written == Labels{});
        EXPECT_EQ(written.Written(), 0u);
    }
}

TEST(CalculatorMarkedTable, ComparisonSeesSlotsPastEitherMark) {
    Labels a, b;
    b[6] = "X";
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    a[6] = "X";
    EXPECT_TRUE(a == b);
    // Reading through a non-const table moves the mark but changes no value.
    Labels c;
    (void)c[7];
    EXPECT_TRUE(c == Labels{});
}

TEST(CalculatorMarkedTable, RowsOfTextsAreResetWhole) {
    Marked_Table<Text_Row<4>, 3> rows;
    rows[2][3] = "C12";
    rows[0][0] = "c1";
    rows = Marked_Table<Text_Row<4>, 3>{};
    const auto& read = rows;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(read[i][k].empty()) << i << " " << k;
}

}  // namespace
