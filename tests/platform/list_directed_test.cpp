// List-directed input of two reals and two integers against the table of what gfortran reads,
// and the report of the items a read left unchanged.
#include "platform/runtime/format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A row of list_directed_cases.txt (written by list_directed_cases.f90 with gfortran).
struct Row {
    char kind = 'R';  // R: two REAL(4), I: two INTEGER(4)
    std::string record;
    int iostat = 0;
    std::array<std::string, 2> values;  // bits in hexadecimal (R) or decimal integers (I)
};

std::vector<Row> Load_Rows() {
    std::ifstream in(REFINORA_TEST_DATA "/list_directed_cases.txt");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        Row row;
        const std::size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1), bar3 = line.find('|', bar2 + 1);
        row.kind = line[0];
        row.record = line.substr(bar1 + 1, bar2 - bar1 - 1);
        row.iostat = std::stoi(line.substr(bar2 + 1, bar3 - bar2 - 1));
        std::istringstream(line.substr(bar3 + 1)) >> row.values[0] >> row.values[1];
        rows.push_back(row);
    }
    return rows;
}

int Sign_Of(int iostat) { return iostat > 0 ? 1 : iostat < 0 ? -1 : 0; }

// gfortran's iostat (its sign: 0, end of file, error) and, unless the read failed, the values
// it stored; an item gfortran left at -999 must be reported null, every other one not.
TEST(ListDirectedRead, MatchesGfortranTableAndReportsUnchangedItems) {
    const std::vector<Row> rows = Load_Rows();
    ASSERT_GT(rows.size(), 90u);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.kind) + " [" + row.record + "]");
        std::vector<bool> nulls;
        std::array<bool, 2> want_null{};
        runtime::Io_Result r;
        if (row.kind == 'R') {
            std::array<float, 2> x = {-999.0f, -999.0f};
            r = runtime::Read_List_Nulls(row.record, nulls, x);
            if (row.iostat <= 0) {
                for (std::size_t k = 0; k < 2; ++k) {
                    const auto want = static_cast<std::uint32_t>(std::stoul(row.values[k], nullptr, 16));
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(x[k]), want) << "item " << k + 1;
                    want_null[k] = std::bit_cast<float>(want) == -999.0f;
                }
            }
        } else {
            std::array<int, 2> n = {-999, -999};
            r = runtime::Read_List_Nulls(row.record, nulls, n);
            if (row.iostat <= 0) {
                for (std::size_t k = 0; k < 2; ++k) {
                    EXPECT_EQ(n[k], std::stoi(row.values[k])) << "item " << k + 1;
                    want_null[k] = row.values[k] == "-999";
                }
            }
        }
        EXPECT_EQ(Sign_Of(r.iostat), Sign_Of(row.iostat)) << r.message;
        ASSERT_EQ(nulls.size(), 2u);
        if (row.iostat <= 0) {
            EXPECT_EQ(nulls[0], want_null[0]);
            EXPECT_EQ(nulls[1], want_null[1]);
        }
    }
}

TEST(ListDirectedRead, NullReportCoversEveryItemOfMixedLists) {
    struct Case {
        const char* text;
        int iostat_sign;
        std::vector<bool> nulls;  // int, two doubles, text, logical
    };
    const Case cases[] = {
        {"7 2*1.5 'Fe' T", 0, {false, false, false, false, false}},
        {"7,, 2.5 , 'Fe',,", 0, {false, true, false, false, true}},
        {"7 2* 'Fe' /", 0, {false, true, true, false, true}},
        {"/ 7 1 2 'x' F", 0, {true, true, true, true, true}},
        {"7 1.5 abc 'x' F", 1, {false, false, true, true, true}},  // stopped by the bad value
        {"7 1.5", -1, {false, false, true, true, true}},           // stopped by the end of the text
        {"", -1, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        int k = -1;
        std::array<double, 2> x = {-1.0, -1.0};
        std::string text = "old";
        bool flag = false;
        std::vector<bool> nulls = {false};  // replaced, not appended to
        const runtime::Io_Result r = runtime::Read_List_Nulls(c.text, nulls, k, x, text, flag);
        EXPECT_EQ(Sign_Of(r.iostat), c.iostat_sign) << c.text << ": " << r.message;
        EXPECT_EQ(nulls, c.nulls) << c.text;
        if (nulls.size() == 5 && nulls[3]) {
            EXPECT_EQ(text, "old") << c.text;
        }
    }
}

// One value converted on its own (the readers that split their records themselves) is the value
// the list read gives the same text, to the bit, for integers, reals and doubles: the table's
// values and plain decimals at the edges of the conversions (long mantissas, a tie of the
// real's rounding, below and beyond its range, the integer limits). A text that is not one
// value (separators, repeats, quotes, bad syntax) is refused, and so is one the list read
// refuses.
TEST(ListDirectedRead, SingleValueConversionIsTheListReadOfTheText) {
    std::vector<std::string> texts = {
        "0", "-0", "+5", "-.5", "5.", ".5", "007", "123456789.123456789", "16777217", "0.1000000000000000055511",
        "340282356779733661637539395458142568448", "1e39", "1e-50", "0.0000000000000000000000000000000000000000000001",
        "-1.5e+3", "2.5d2", "2147483647", "2147483648", "-2147483648", "-2147483649", "+-5", "1.2.3", "", "1,", "2*3",
        "'5'", "5/", "inf", "-Infinity", "nan", "1e99999", "1e100000",
    };
    for (const Row& row : Load_Rows())
        for (std::size_t at = 0; at < row.record.size();) {
            const std::size_t end = std::min(row.record.find_first_of(" ,", at), row.record.size());
            if (end > at) texts.push_back(row.record.substr(at, end - at));
            at = end + 1;
        }
    const auto separated = [](const std::string& t) { return t.find_first_of(" \t,;/*'\"") != std::string::npos; };
    const auto check = [&](const std::string& text, auto sentinel) {
        auto alone = sentinel, listed = sentinel;
        const bool taken = runtime::Read_List_Value(text, alone);
        const runtime::Io_Result r = runtime::Read_List(text, listed);
        if (taken) {
            EXPECT_TRUE(r.ok()) << "[" << text << "] " << r.message;
            EXPECT_EQ(std::memcmp(&alone, &listed, sizeof alone), 0) << "[" << text << "]";
        } else {
            EXPECT_EQ(std::memcmp(&alone, &sentinel, sizeof alone), 0) << "[" << text << "] changed though refused";
            if (!text.empty() && !separated(text)) {
                EXPECT_FALSE(r.ok()) << "[" << text << "] read by the list";
            }
        }
    };
    for (const std::string& text : texts) {
        check(text, -999);
        check(text, -999.0f);
        check(text, -999.0);
    }
}

}  // namespace
