// Space-group symbols as people and other programs write them: every compact name of gemmi
// builds the operators gemmi gives its group, and a symbol the constructor already reads keeps
// its own reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

// True when the group holds exactly the operators of the texts (translations modulo 1).
bool Same_Operators(const Symmetry_Group_Type& group, const std::vector<std::string>& texts) {
    if (group.Multiplicity != static_cast<int>(texts.size())) return false;
    return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
        Symmetry_Operator_Type want;
        Read_Operator_Text(text, 1, want.Rotation, &want.Translation);
        return std::any_of(group.SYMOP.begin(), group.SYMOP.begin() + group.Multiplicity,
                           [&](const Symmetry_Operator_Type& got) { return Operators_Equal_Modulo_Lattice(got, want, "P"); });
    });
}

// scripts/tables/compact_symbols_gemmi.py: gemmi's compact name of each type, its number and the
// operators of the setting a symbol without one is read in (origin choice 2, hexagonal axes).
// gemmi writes the hexagonal setting of the rhombohedral groups with the letter H, the CIFs' R.
TEST(WrittenSymbols, GemmisCompactNamesBuildGemmisOperators) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/compact_symbols_gemmi.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string compact;
        int number = 0;
        row >> compact >> number;
        std::vector<std::string> operators;
        for (std::string op; row >> op;) operators.push_back(op);
        if (compact[0] == 'H') compact[0] = 'R';
        for (const std::string& written : {compact, std::string(" ") + compact + "  "}) {
            SCOPED_TRACE(written);
            Symmetry_Group_Type group;
            const std::string spelled = Set_SpaceGroup_As_Written(written, group);
            EXPECT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
            EXPECT_EQ(group.IT_Number, number) << spelled;
            EXPECT_TRUE(Same_Operators(group, operators)) << spelled;
        }
    }
}

// scripts/tables/parenthesised_screws_cctbx.py: spellings with the screw subscripts in
// parentheses ("P2(1)/c", "P2(1)2(1)2(1)", "I4(1)/amd"), the group number cctbx reads and the
// operators of that setting; number 0 where cctbx refuses the spelling ("P2(3)", "P-3(1)").
TEST(WrittenSymbols, ParenthesisedScrewSubscriptsReadAsCctbxReadsThem) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/parenthesised_screws_cctbx.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        const std::string written = line.substr(0, tab);
        std::istringstream row(line.substr(tab + 1));
        int number = 0;
        row >> number;
        std::vector<std::string> operators;
        for (std::string op; row >> op;) operators.push_back(op);
        SCOPED_TRACE(written);
        Symmetry_Group_Type group;
        const std::string spelled = Set_SpaceGroup_As_Written(written, group);
        EXPECT_EQ(group.IT_Number, number) << spelled;
        EXPECT_EQ(Space_Group_Error, number == 0) << Space_Group_Error_Message;
        if (number != 0) {
            EXPECT_TRUE(Same_Operators(group, operators)) << spelled;
        }
    }
}

TEST(WrittenSymbols, WhatTheConstructorReadsStandsAndTheRestIsSpelledOrRefused) {
    struct Case {
        const char* written;
        const char* spelled;  // empty: built as written
        int number;           // 0: no group
    };
    const Case cases[] = {
        // Read by the constructor: a symbol of the table, a Hall symbol, a number.
        {"P 1 21/c 1", "", 14},
        {"-P 2ybc", "", 14},
        {"62", "", 62},
        {"R -3 c:R", "", 167},
        // The Hall reading of "P-1" and "P1" gives no tabulated group: the table's symbols do.
        {"P-1", "P -1", 2},
        {"P1", "P 1", 1},
        {"P 21/n 21/m 21/a", "P n m a", 62},
        {"pbca", "P b c a", 61},
        {"R-3m:R", "R -3 m:R", 166},
        // Neither: the constructor's failure stands.
        {"Q 99", "", 0},
        {"Pxyz", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        Symmetry_Group_Type group;
        EXPECT_EQ(Set_SpaceGroup_As_Written(c.written, group), c.spelled);
        EXPECT_EQ(group.IT_Number, c.number);
        EXPECT_EQ(Space_Group_Error, c.number == 0) << Space_Group_Error_Message;
    }
}

// The bca setting of No. 66, -B 2b 2b, is "B b m b" in the other tables (its glide normal to a
// runs along b); the table writes it "B A M B". Every spelling of B b m b builds that setting:
// the operators are those of cctbx's sgtbx.space_group_info('B b m b').
TEST(WrittenSymbols, BbmbIsTheBcaSettingOfGroup66) {
    const std::vector<std::string> cctbx = {
        "x,y,z",           "x,-y+1/2,-z",       "-x,y,-z",           "-x,-y+1/2,z",
        "-x,-y,-z",        "-x,y-1/2,z",        "x,-y,z",            "x,y-1/2,-z",
        "x+1/2,y,z+1/2",   "x+1/2,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/2", "-x+1/2,-y+1/2,z+1/2",
        "-x+1/2,-y,-z+1/2", "-x+1/2,y-1/2,z+1/2", "x+1/2,-y,z+1/2",  "x+1/2,y-1/2,-z+1/2"};
    for (const char* written : {"B b m b", "B B M B", "Bbmb", "B 2/b 2/m 2/b", "B a m b", "-B 2b 2b"}) {
        SCOPED_TRACE(written);
        Symmetry_Group_Type group;
        (void)Set_SpaceGroup_As_Written(written, group);
        EXPECT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(group.IT_Number, 66);
        EXPECT_EQ(group.Hall_Symbol, "-B 2b 2b");
        EXPECT_TRUE(Same_Operators(group, cctbx));
    }
    // The table's symbol is kept, and the other settings of the group are read as before.
    Symmetry_Group_Type group;
    Set_SpaceGroup("B b m b", group);
    EXPECT_EQ(group.HM_Symbol, "B a m b");
    for (const auto& [written, hall] : {std::pair{"A m a a", "-A 2a 2"}, {"C c c m", "-C 2 2c"}}) {
        Set_SpaceGroup(written, group);
        EXPECT_EQ(group.Hall_Symbol, hall) << written;
    }
}

}  // namespace
