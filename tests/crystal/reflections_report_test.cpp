// Reflection-condition reports and reflection printouts: the conditions found for groups of
// known conditions (International Tables Vol. A), and the layouts against fixtures written
// from the layouts column by column.
#include "library/crystal/reflections_utilities.hpp"
#include "library/symmetry/space_group.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace LTMD_REFLECTIONS_UTILITIES;
namespace fs = std::filesystem;

constexpr int Unit = 73;

std::string Fixture(const std::string& name) { return test_support::Read_File(fs::path(REFINORA_TEST_DATA) / name); }

Symmetry_Group_Type Built(const std::string& symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    return g;
}

class Reports : public ::testing::Test {
protected:
    std::optional<test_support::Report_File> report;
    void SetUp() override {
        Clear_Reflection_Utilities_Error();
        report.emplace(Unit, "reflections_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(report->opened());
    }
    std::string Output() { return report->Output(); }
};

// Condition numbers of a report ("     #nn: ..." lines).
std::vector<int> Numbers(const std::vector<std::string>& lines) {
    std::vector<int> n;
    for (const std::string& line : lines)
        if (line.rfind("     #", 0) == 0) n.push_back(std::stoi(line.substr(6, 2)));
    return n;
}

std::vector<std::string> Report_Lines(const Symmetry_Group_Type& g) {
    std::vector<std::string> lines(70);
    int n = 0;
    Reflection_Conditions_Text(g, n, lines);
    lines.resize(std::size_t(n));
    return lines;
}

// Conditions found by experiment for groups whose conditions are tabulated.
TEST_F(Reports, ConditionsOfKnownGroups) {
    struct Row {
        const char* symbol;
        std::vector<int> numbers;
    };
    const std::vector<Row> rows = {
        {"P m m m", {}},
        {"P 1", {}},
        {"P 21 21 21", {40, 44, 48}},
        {"P n m a", {9, 15, 40, 44, 48}},
        {"R -3 c", {6, 19, 20, 21, 52, 53, 54}},
        {"C m m m", {1, 7, 11, 17, 40, 44}},
        {"C 1 2/m 1", {1, 7, 11, 17, 40, 44}},
        {"P 41", {49, 50, 51}},
        {"P 42", {49}},
        {"P 61", {52, 53, 54, 55, 56, 57, 58}},
        {"P 62", {53, 54, 55, 56}},
        {"P 63", {52}},
        {"P 31", {53, 54}},
        {"I m m m", {4, 9, 13, 17, 25, 26, 27, 40, 44, 48}},  // the centring makes the zones and rows absent too
        {"F m -3 m", {1, 2, 3, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 40, 41, 44, 45, 48, 49}},
        {"P 1 21/c 1", {12, 44, 48}},  // 00l lies in the h0l zone of the c-glide
    };
    for (const Row& r : rows) EXPECT_EQ(Numbers(Report_Lines(Built(r.symbol))), r.numbers) << r.symbol;
}

// P 21 21 21 as lines: two sections of five lines, the serial header and three conditions.
TEST_F(Reports, ConditionReportAsLinesAndOnAUnit) {
    const Symmetry_Group_Type g = Built("P 21 21 21");
    const std::vector<std::string> lines = Report_Lines(g);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[4], "      =====>>> no general reflection condition");
    EXPECT_EQ(lines[16], "     #48: (0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)");

    Write_Reflection_Conditions(g, Unit);
    EXPECT_EQ(Output(), Fixture("reflections_conditions_p212121.txt"));
    EXPECT_FALSE(Reflection_Utilities_Error);
    EXPECT_FALSE(fs::exists("search_extin_xyx.tmp"));

    // The sections one by one give the same; without a unit nothing is written.
    report.emplace(Unit, "reflections_sections");
    ASSERT_TRUE(report->opened());
    Write_Integral_Conditions(g, Unit);
    Write_Zonal_Conditions(g);
    Write_Zonal_Conditions(g, Unit);
    Write_Serial_Conditions(g, Unit);
    Write_Reflection_Conditions(g);
    EXPECT_EQ(Output(), Fixture("reflections_conditions_p212121.txt"));
}

// Lines cut at the caller's length; a short array is filled and the error pair set.
TEST_F(Reports, ConditionLinesBounded) {
    const Symmetry_Group_Type g = Built("P 21 21 21");
    std::vector<std::string> lines(20, "old");
    int n = 0;
    Reflection_Conditions_Text(g, n, lines, 20);
    EXPECT_EQ(n, 17);
    EXPECT_EQ(lines[16], "     #48: (0 0 l)");
    EXPECT_EQ(lines[17], "");
    EXPECT_FALSE(Reflection_Utilities_Error);
    std::vector<std::string> few(10);
    Reflection_Conditions_Text(g, n, few);
    EXPECT_EQ(n, 10);
    EXPECT_TRUE(Reflection_Utilities_Error);
}

// IT 14 with unique axis c: the axis-c text in a 120-character field after three blanks.
TEST_F(Reports, ReciprocalAsymmetricUnit) {
    Symmetry_Group_Type g;
    g.IT_Number = 14;
    g.Laue_Class = "2/m";
    g.Setting_Choice = "c1";
    Write_Reciprocal_Asymmetric_Unit(g, Unit);
    EXPECT_EQ(Output(), Fixture("reflections_asu_monoclinic_c.txt"));
    EXPECT_FALSE(Reflection_Utilities_Error);
}

TEST_F(Reports, UnknownLaueClassWritesNothing) {
    Symmetry_Group_Type g;
    g.IT_Number = 0;
    g.Laue_Class = "-3m1";
    Write_Reciprocal_Asymmetric_Unit(g, Unit);
    EXPECT_EQ(Output(), "");
    EXPECT_TRUE(Reflection_Utilities_Error);
    EXPECT_EQ(Reflection_Utilities_Error_Message, " SpaceGroup Laue Wrong");
}

TEST_F(Reports, StructureFactorListNeutrons) {
    Hkl_Set_Type list;
    Size_Reflection_List(list, 2);
    list.Ref[0].Hkl = {1, 0, 0};
    list.Ref[0].Mult = 6;
    list.Ref[0].Stl = 0.125f;
    list.Ref[0].F_Obs = 10.0f;
    list.Ref[0].Sigma_F_Obs = 0.5f;
    list.Ref[0].F_Calc = 9.5f;
    list.Ref[1].Hkl = {-2, 3, -11};
    list.Ref[1].Mult = 12;
    list.Ref[1].Stl = 0.5f;
    list.Ref[1].F_Obs = 123.5f;
    list.Ref[1].Sigma_F_Obs = 1.25f;
    list.Ref[1].F_Calc = 130.25f;
    Write_Structure_Factor_List(list, Unit, "NUC");
    EXPECT_EQ(Output(), Fixture("reflections_sf_list_neutrons.txt"));
    EXPECT_FALSE(Reflection_Utilities_Error);
}

// No mode: no empty lines before the X-ray title; no reflection: asterisks for the extremes.
TEST_F(Reports, StructureFactorListEmpty) {
    Hkl_Set_Type list;
    Write_Structure_Factor_List(list, Unit);
    EXPECT_EQ(Output(), Fixture("reflections_sf_list_empty.txt"));
}

// Any mode but NUC/nuc gives the X-ray title after two empty lines; a count beyond the
// records prints only the records there are and reports.
TEST_F(Reports, StructureFactorListModesAndCounts) {
    Hkl_Set_Type list;
    Size_Reflection_List(list, 1);
    list.NRef = 3;
    Write_Structure_Factor_List(list, Unit, "XRA");
    const std::string out = Output();
    EXPECT_EQ(out.rfind("\n\n    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)\n", 0), 0u);
    EXPECT_NE(out.find("   0   0   0    0     0.00000"), std::string::npos);
    EXPECT_EQ(out.find("   0   0   0    0     0.00000"), out.rfind("   0   0   0    0     0.00000"));
    EXPECT_NE(out.find(" => Number of Reflections:      3\n"), std::string::npos);
    EXPECT_TRUE(Reflection_Utilities_Error);
}

// The mode counts by its first three characters, case as given: "nuclear" is a neutron list.
TEST_F(Reports, StructureFactorListModeByItsFirstThreeCharacters) {
    const struct {
        const char* mode;
        const char* title;
    } cases[] = {{"nuclear", "NEUTRONS"}, {"NUC", "NEUTRONS"}, {"Nuc", "X-RAYS"}, {"nu", "X-RAYS"}, {"xrays", "X-RAYS"}};
    for (const auto& c : cases) {
        report.emplace(Unit, std::string("reflections_sf_mode_") + c.mode);
        ASSERT_TRUE(report->opened());
        Write_Structure_Factor_List(Hkl_Set_Type{}, Unit, c.mode);
        EXPECT_EQ(Output().rfind(std::string("\n\n    LIST OF REFLECTIONS AND STRUCTURE FACTORS(") + c.title + ")\n", 0), 0u)
            << c.mode;
    }
}

}  // namespace
