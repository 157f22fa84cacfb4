// Positions of words and of signs in expression texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/modalis/report/irreps_report.hpp"

namespace {

TEST(Text_Positions, Word_positions) {
    struct Row {
        const char* text;
        const char* word;
        std::vector<int> positions;
    };
    // Positions count from 1. In the last row the word is trimmed to "a" and is found at 1 and 3;
    // with its blank kept it would match at 1 only.
    const Row rows[] = {
        {"aaaa", "aa", {1, 2, 3}},           // overlapping occurrences count
        {"aaaa   ", "aa  ", {1, 2, 3}},      // trailing blanks of both are not part of them
        {"Mx+My-Mx", "Mx", {1, 7}},
        {"  u.(1,0,0)", " u", {2}},          // leading blanks are
        {"abc", "abcd", {}},
        {"abc", "", {}},                     // an empty word is found nowhere
        {"", "a", {}},
        {"a a", "a ", {1, 3}},
    };
    for (const Row& row : rows) {
        int count = -1;
        // Stale values on entry: the call has to replace the old contents and set the count even
        // when nothing is found, or the empty rows would fail.
        std::vector<int> positions{99, 98};
        Modalis::Find_Word_Positions(row.text, row.word, count, &positions);
        EXPECT_EQ(positions, row.positions) << row.text << " / " << row.word;
        EXPECT_EQ(count, int(row.positions.size())) << row.text << " / " << row.word;
        int count_only = -1;
        // Without the vector the call must still give the same count.
        Modalis::Find_Word_Positions(row.text, row.word, count_only);
        EXPECT_EQ(count_only, count);
    }
}

TEST(Text_Positions, Sign_positions) {
    struct Row {
        const char* text;
        std::vector<int> positions;
    };
    // Plus and minus signs share one list in text order, counted from 1, and a leading sign is
    // included: "-x+y-z" gives 1, 3, 5.
    const Row rows[] = {
        {"x-y+z", {2, 4}},
        {"-x+y-z   ", {1, 3, 5}},
        {"", {}},
        {"     ", {}},
        {"2.u.(1,0,0)", {}},
        {"+-", {1, 2}},
    };
    for (const Row& row : rows) {
        int count = -1;
        // The leftover 7 must be gone afterwards, also for a blank text or one without signs.
        std::vector<int> positions{7};
        Modalis::Find_Sign_Positions(row.text, count, positions);
        EXPECT_EQ(positions, row.positions) << row.text;
        EXPECT_EQ(count, int(row.positions.size())) << row.text;
    }
}

}  // namespace
