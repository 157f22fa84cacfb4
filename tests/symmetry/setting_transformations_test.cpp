// Tests of the setting-transformation table: contents, Schoenflies rule, form and
// determinants of the transformations, fill and release.
#include "library/symmetry/group_symbols_data.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/symmetry/triplet_test_support.hpp"

namespace {

using namespace LTMD_Group_Symbols_Data;

// The table and the error pair are globals of the library, so each test starts from a newly filled
// table with no error set and leaves both cleared for the next one.
class SettingTransformations : public ::testing::Test {
protected:
    void SetUp() override {
        // Freeing first makes the fill allocate anew, and clearing the error ensures that the
        // assertion below cannot trip over a flag left by an earlier test.
        Free_Setting_Transformations_Table();
        Clear_Group_Symbols_Data_Error();
        Fill_Setting_Transformations_Table();
        ASSERT_FALSE(Group_Symbols_Data_Error);
    }
    void TearDown() override {
        // Reset here as well as in the allocation test, because a test that ends early would
        // otherwise leave the threshold active for later ones.
        test_support::Fail_Allocations_From = 0;
        Free_Setting_Transformations_Table();
        Clear_Group_Symbols_Data_Error();
    }
};

// Takes the space-group number, which counts from 1, so Row(70) is element 69. A number outside
// the table makes at() throw, and the reference is good only until the table is freed.
const Space_Group_Setting_Data_Type& Row(int n) {
    return Setting_Transformations_Table.at(static_cast<std::size_t>(n - 1));
}

// Points into the record without copying. The order matters: StringsKeepTheirForm pairs these
// positions with its list of widths and treats position 0 differently.
std::vector<const std::string*> Transformations(const Space_Group_Setting_Data_Type& r) {
    return {&r.ML_Transformation, &r.KO_Transformation, &r.BC_Transformation, &r.ZA_Transformation};
}

// Schoenflies symbols built from the point groups in ITA order, each over its run of
// consecutive space-group numbers.
TEST_F(SettingTransformations, SchoenfliesSymbolsFollowThePointGroups) {
    ASSERT_EQ(Setting_Transformations_Table.size(), 230u);
    struct Run { const char* letter; const char* subscript; int count; };
    const Run runs[] = {
        {"C", "1", 1}, {"C", "i", 1}, {"C", "2", 3}, {"C", "s", 4}, {"C", "2h", 6}, {"D", "2", 9},
        {"C", "2v", 22}, {"D", "2h", 28}, {"C", "4", 6}, {"S", "4", 2}, {"C", "4h", 6}, {"D", "4", 10},
        {"C", "4v", 12}, {"D", "2d", 12}, {"D", "4h", 20}, {"C", "3", 4}, {"C", "3i", 2}, {"D", "3", 7},
        {"C", "3v", 6}, {"D", "3d", 6}, {"C", "6", 6}, {"C", "3h", 1}, {"C", "6h", 2}, {"D", "6", 6},
        {"C", "6v", 4}, {"D", "3h", 4}, {"D", "6h", 4}, {"T", "", 5}, {"T", "h", 7}, {"O", "", 8},
        {"T", "d", 6}, {"O", "h", 10}};
    // n runs on across all runs while i restarts at 1 in each. The third run, {"C", "2", 3},
    // therefore covers rows 3 to 5 as C1_2, C2_2 and C3_2.
    int n = 0;
    for (const auto& run : runs) {
        for (int i = 1; i <= run.count; ++i) {
            ++n;
            // An empty subscript also drops the underscore: row 195 is plain T1, while row 200 is
            // T1_h.
            std::string expected = std::string(run.letter) + std::to_string(i) +
                                   (*run.subscript ? std::string("_") + run.subscript : "");
            EXPECT_EQ(Row(n).Schoenflies_Symbol, expected) << "row " << n;
            EXPECT_LE(Row(n).Schoenflies_Symbol.size(), Schoenflies_Length);
        }
    }
    EXPECT_EQ(n, 230);
    // Literal values guard against a mistake in the run list itself. The 2v run starts at row 25,
    // for example, so row 34 is its tenth member, C10_2v.
    EXPECT_EQ(Row(2).Schoenflies_Symbol, "C1_i");
    EXPECT_EQ(Row(34).Schoenflies_Symbol, "C10_2v");
    EXPECT_EQ(Row(82).Schoenflies_Symbol, "S2_4");
    EXPECT_EQ(Row(148).Schoenflies_Symbol, "C2_3i");
    EXPECT_EQ(Row(220).Schoenflies_Symbol, "T6_d");
}

// All 920 strings against the transcription of the listing.
TEST_F(SettingTransformations, RowsAsTranscribed) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/setting_transformations_given.tsv");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0, identity_rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::string item;
        // Splitting on tabs alone keeps the leading blank of a field, which is part of the stored
        // string and is compared with it.
        std::istringstream s(line);
        while (std::getline(s, item, '\t')) f.push_back(item);
        ASSERT_EQ(f.size(), 6u) << line;
        int n = std::stoi(f[0]);
        ++rows;
        EXPECT_EQ(Row(n).Schoenflies_Symbol, f[1]);
        EXPECT_EQ(Row(n).ML_Transformation, f[2]) << n;
        EXPECT_EQ(Row(n).KO_Transformation, f[3]) << n;
        EXPECT_EQ(Row(n).BC_Transformation, f[4]) << n;
        EXPECT_EQ(Row(n).ZA_Transformation, f[5]) << n;
        // The identity is spelled in two ways: the ML string has no leading blank, the other three
        // carry one where a minus sign could stand.
        if (Row(n).ML_Transformation == "x,y,z" && Row(n).KO_Transformation == " x,y,z" &&
            Row(n).BC_Transformation == " x,y,z" && Row(n).ZA_Transformation == " x,y,z")
            ++identity_rows;
    }
    EXPECT_EQ(rows, 230);
    EXPECT_EQ(identity_rows, 68);
}

TEST_F(SettingTransformations, TellingRows) {
    EXPECT_EQ(Row(1).Schoenflies_Symbol, "C1_1");
    // In these rows all four strings are the identity once the leading blank is skipped.
    for (int n : {1, 2, 75, 123, 223})
        for (const std::string* t : Transformations(Row(n))) EXPECT_EQ(t->substr(t->find_first_not_of(' ')), "x,y,z");
    EXPECT_EQ(Row(70).BC_Transformation, " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8");
    // This string has 32 characters and fills its field exactly, so it pins the declared width
    // from below; StringsKeepTheirForm checks the upper side.
    EXPECT_EQ(Row(70).BC_Transformation.size(), BC_Transformation_Length);
    EXPECT_EQ(Row(146).ML_Transformation, "y,-x+y,z");
    EXPECT_EQ(Row(146).KO_Transformation, "-2x+y,-x-y,z");
    EXPECT_EQ(Row(146).BC_Transformation, " x+z,-x+y+z,-y+z");
    EXPECT_EQ(Row(146).ZA_Transformation, " y,-x+y,3z");
    EXPECT_EQ(Row(142).KO_Transformation, " x,y-1/4,z-9/8");
    EXPECT_EQ(Row(26).KO_Transformation, " y,x,z");
    // Here the minus sign takes the first column, so no blank precedes it.
    EXPECT_EQ(Row(3).KO_Transformation, "-z,x,-y");
}

// Form of the strings: widths, sign position, factors 1 to 3, one constant n/d last with
// d in {2,3,4,6,8} and n at most 15.
TEST_F(SettingTransformations, StringsKeepTheirForm) {
    // Same order as the pointers returned by Transformations, since both are indexed by f.
    const std::size_t widths[] = {ML_Transformation_Length, KO_Transformation_Length,
                                  BC_Transformation_Length, ZA_Transformation_Length};
    for (int n = 1; n <= 230; ++n) {
        auto fields = Transformations(Row(n));
        for (std::size_t f = 0; f < 4; ++f) {
            const std::string& t = *fields[f];
            SCOPED_TRACE("row " + std::to_string(n) + " field " + std::to_string(f) + " '" + t + "'");
            // Must stop the test on an empty string, because back() and t[0] below need at least
            // one character.
            ASSERT_FALSE(t.empty());
            EXPECT_LE(t.size(), widths[f]);
            EXPECT_NE(t.back(), ' ');
            std::string body = t;
            if (f == 0) {
                EXPECT_NE(t[0], ' ');
            } else {
                EXPECT_TRUE(t[0] == ' ' || t[0] == '-');
                // Only one blank is removed, so a second leading blank is caught by the search
                // that follows.
                if (t[0] == ' ') body = t.substr(1);
            }
            EXPECT_EQ(body.find(' '), std::string::npos);
            auto a = triplet_test::Parse(body);
            ASSERT_TRUE(a.has_value());
            for (const auto& row : a->m)
                for (int v : row) EXPECT_LE(std::abs(v), 3);
            for (std::size_t i = 0; i < 3; ++i) {
                int num = a->numerator[i], den = a->denominator[i];
                // A zero numerator means the component has no constant, so there is no fraction to
                // check.
                if (num == 0) continue;
                EXPECT_TRUE(den == 2 || den == 3 || den == 4 || den == 6 || den == 8) << den;
                EXPECT_LE(std::abs(num), 15);
                // Fractions must be in lowest terms, and each must be a whole number of 24ths:
                // -15/8 is -45/24.
                EXPECT_EQ(std::gcd(num, den), 1);
                EXPECT_EQ(24 % den, 0);
            }
        }
    }
}

// ML 1 everywhere; KO 1 except the exchanged axes (-1) and the rhombohedral rows (3);
// BC the number of lattice points of the ITA cell; ZA 1 except the rhombohedral rows.
TEST_F(SettingTransformations, Determinants) {
    Fill_Group_Settings_Table();
    ASSERT_EQ(SPGR_INFO.size(), 612u);
    // Indexed directly by space-group number, so element 0 stays unused. A blank marks a number
    // not yet seen, and the first row of each number supplies its lattice letter.
    std::vector<char> lattice(231, ' ');
    for (const auto& s : SPGR_INFO)
        if (lattice[static_cast<std::size_t>(s.IT_Number)] == ' ')
            lattice[static_cast<std::size_t>(s.IT_Number)] = s.HM_Symbol[0];
    // The letters were copied out as characters, so the settings table is no longer needed.
    Free_Group_Settings_Table();
    const std::set<int> rhombohedral = {146, 148, 155, 160, 161, 166, 167};
    const std::set<int> exchanged = {26, 30, 62, 63, 64};
    for (int n = 1; n <= 230; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        // A string that does not parse gives 0, which matches none of the determinants expected
        // below.
        auto det = [&](const std::string& t) {
            auto a = triplet_test::Parse(t[0] == ' ' ? t.substr(1) : t);
            return a ? triplet_test::Determinant(*a) : 0;
        };
        char l = lattice[static_cast<std::size_t>(n)];
        // The letters other than P, R and F, such as A, C and I, stand for two lattice points.
        int points = l == 'P' ? 1 : l == 'R' ? 3 : l == 'F' ? 4 : 2;
        EXPECT_EQ(det(Row(n).ML_Transformation), 1);
        // Row 146, "-2x+y,-x-y,z", gives (-2)(-1) - (1)(-1) = 3; row 26, " y,x,z", swaps two axes
        // and gives -1.
        EXPECT_EQ(det(Row(n).KO_Transformation), rhombohedral.count(n) ? 3 : exchanged.count(n) ? -1 : 1);
        EXPECT_EQ(det(Row(n).BC_Transformation), points) << l;
        EXPECT_EQ(det(Row(n).ZA_Transformation), rhombohedral.count(n) ? 3 : 1);
    }
}

TEST_F(SettingTransformations, EveryFillRewritesEveryRecord) {
    const auto* storage = Setting_Transformations_Table.data();
    auto before = Setting_Transformations_Table;
    // Damages the first, a middle and the last record, each in a different field, so a fill that
    // skipped an already allocated table would be noticed.
    Setting_Transformations_Table[69].BC_Transformation = "x,y,z";
    Setting_Transformations_Table[0].Schoenflies_Symbol.clear();
    Setting_Transformations_Table[229].ZA_Transformation = "-x,-y,-z";
    Fill_Setting_Transformations_Table();
    EXPECT_EQ(Setting_Transformations_Table.data(), storage);  // allocated once
    ASSERT_EQ(Setting_Transformations_Table.size(), 230u);
    for (std::size_t n = 0; n < 230; ++n) {
        EXPECT_EQ(Setting_Transformations_Table[n].Schoenflies_Symbol, before[n].Schoenflies_Symbol);
        EXPECT_EQ(Setting_Transformations_Table[n].BC_Transformation, before[n].BC_Transformation);
        EXPECT_EQ(Setting_Transformations_Table[n].ZA_Transformation, before[n].ZA_Transformation);
    }
    Free_Setting_Transformations_Table();
    EXPECT_TRUE(Setting_Transformations_Table.empty());
    // A second release of an empty table must leave it empty, and a later fill must still restore
    // the full contents.
    Free_Setting_Transformations_Table();
    EXPECT_TRUE(Setting_Transformations_Table.empty());
    Fill_Setting_Transformations_Table();
    ASSERT_EQ(Setting_Transformations_Table.size(), 230u);
    for (std::size_t n = 0; n < 230; ++n) {
        EXPECT_EQ(Setting_Transformations_Table[n].ML_Transformation, before[n].ML_Transformation);
        EXPECT_EQ(Setting_Transformations_Table[n].KO_Transformation, before[n].KO_Transformation);
    }
    EXPECT_FALSE(Group_Symbols_Data_Error);
}

TEST_F(SettingTransformations, AllocationFailureReportsThroughTheErrorPair) {
    // Needed because a fill reuses existing storage, and then no allocation would be there to
    // fail.
    Free_Setting_Transformations_Table();
    // The size of 100 records lies well below the 230 that the table holds.
    test_support::Fail_Allocations_From = sizeof(Space_Group_Setting_Data_Type) * 100;
    Fill_Setting_Transformations_Table();
    // Lifted before the checks so that they, and the second fill, run with normal allocation.
    test_support::Fail_Allocations_From = 0;
    EXPECT_TRUE(Group_Symbols_Data_Error);
    EXPECT_EQ(Group_Symbols_Data_Error_Message, "insufficient virtual memory");
    EXPECT_TRUE(Setting_Transformations_Table.empty());
    // The failure must not be permanent: once the error is cleared, the same call fills the table.
    Clear_Group_Symbols_Data_Error();
    Fill_Setting_Transformations_Table();
    EXPECT_FALSE(Group_Symbols_Data_Error);
    EXPECT_EQ(Setting_Transformations_Table.size(), 230u);
}

}  // namespace
