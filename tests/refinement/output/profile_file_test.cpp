// The profile files of a small two-phase pattern with an excluded region: the column layouts
// (Prf 3 and -3) and the stepped layout (Prf 1) against files written by gfortran from the same
// formats and values (data/profile_file/profile_layouts.f90), the column file read back, the
// scale of very strong patterns and the layout fall-back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/output/plot_pattern_fixture.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace plot_fixture;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "profile_file" / name);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> v;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) v.push_back(field);
    return v;
}

struct Profile_File : Pattern_Test {
    test_support::Scratch_Directory dir{"profile_file", true};
    void SetUp() override { Set_Up_Pattern(); }
};

TEST_F(Profile_File, ColumnAndSteppedLayoutsMatchTheFortranFiles) {
    const auto separate = Written("a.prf", [] { Refinement_Output::Write_Prf_File(Process_Job, 1, Refl, 0, 20.5f, 250.0f); });
    EXPECT_EQ(separate, Fixture("separate_rows.prf"));
    Per_Pattern_Block[0].Prf = -3;
    const auto combined = Written("b.prf", [] { Refinement_Output::Write_Prf_File(Process_Job, 1, Refl, 0, 20.5f, 250.0f); });
    EXPECT_EQ(combined, Fixture("combined_rows.prf"));
    EXPECT_EQ(Per_Pattern_Block[0].Prf, -3);
    Per_Pattern_Block[0].Prf = 1;
    const auto stepped =
        Written("c.prf", [] { Refinement_Output::Write_Stepped_Profile_File(Process_Job, 1, 0, Refl, 0.05f, 250.0f); });
    EXPECT_EQ(stepped, Fixture("stepped.prf"));
}

// A small reader of the column layout, as the plotter reads it: the rows after the column
// titles, points (five numbers) and reflections (position, marker, indices).
TEST_F(Profile_File, ColumnFileReadBackGivesTheModel) {
    for (const float ymax : {250.0f, 2.5e6f}) {
        SCOPED_TRACE(ymax);
        const float f = ymax >= 1.0e6f ? 0.1f : 1.0f;
        const float y = ymax * f;
        const int tick = int(y / 16.0f);
        const auto lines = Written("r.prf", [&] { Refinement_Output::Write_Prf_File(Process_Job, 1, Refl, 0, 20.5f, ymax); });
        ASSERT_EQ(lines.size(), std::size_t(5 + Points + Refl));
        const auto& a = Pattern_Point_Arrays;
        const double tol = ymax >= 1.0e6f ? 0.5 : 0.0005;  // no decimals once scaled to 250000
        for (int i = 0; i < Points; ++i) {
            const auto f5 = Fields(lines[std::size_t(5 + i)]);
            ASSERT_EQ(f5.size(), 5u);
            const float x = a.TXV[std::size_t(i)];
            const float diff = (x >= 11.0f && x <= 12.0f) ? 0.0f : (a.Y[std::size_t(i)] - a.YC[std::size_t(i)]) * f;
            EXPECT_NEAR(std::stod(f5[0]), x, 0.00005);
            EXPECT_NEAR(std::stod(f5[1]), a.Y[std::size_t(i)] * f, tol);
            EXPECT_NEAR(std::stod(f5[2]), a.YC[std::size_t(i)] * f, tol);
            EXPECT_NEAR(std::stod(f5[3]) + y / 4.0, diff, tol);
            EXPECT_NEAR(std::stod(f5[4]) + f * 20.5 / 4.0, a.BK[std::size_t(i)] * f, tol);
        }
        const int phase[] = {1, 1, 2};
        const char* hkl[] = {"(  1  0  0)", "(  1  1  1)", "(  2  0 -1)"};
        for (int k = 0; k < Refl; ++k) {
            const auto f9 = Fields(lines[std::size_t(5 + Points + k)]);
            ASSERT_EQ(f9.size(), 8u);
            const double r = Reflection_Arrays.REFS(k, 1, 0);
            const double tt = r / 57.2958;
            const double expected = r + 0.05 + (phase[k] == 2 ? 0.01 : 0.0) + 0.01 * std::cos(tt / 2) - 0.02 * std::sin(tt);
            EXPECT_NEAR(std::stod(f9[0]), expected, 0.0002);
            for (int e = 1; e <= 4; ++e) EXPECT_EQ(f9[std::size_t(e)], "        ");
            EXPECT_EQ(std::stoi(f9[5]), tick * (1 - phase[k]));
            EXPECT_EQ(f9[6], hkl[k]);
            EXPECT_EQ(std::stoi(f9[7].substr(0, 3)), Reflection_Arrays.IHKL(k, 0));
            EXPECT_EQ(std::stoi(f9[7].substr(3)), k);
        }
        if (ymax > 1.0e6f) {
            EXPECT_EQ(tick, 15625);
        }
    }
}

// More reflections than points: the combined layout falls back to separate rows for good.
TEST_F(Profile_File, CombinedLayoutFallsBackWhenReflectionsOutnumberPoints) {
    Set_Up_Pattern(2, Refl);
    Per_Pattern_Block[0].Prf = -3;
    const auto lines = Written("f.prf", [] { Refinement_Output::Write_Prf_File(Process_Job, 1, Refl, 0, 20.5f, 250.0f); });
    EXPECT_EQ(Per_Pattern_Block[0].Prf, 3);
    ASSERT_EQ(lines.size(), std::size_t(5 + 2 + Refl));
    EXPECT_EQ(lines[2], "     2     1     0     0     1");
    EXPECT_EQ(lines[4].find("Bragg"), std::string::npos);
    EXPECT_EQ(Fields(lines[5]).size(), 5u);
    EXPECT_EQ(Fields(lines[7]).size(), 8u);
}

// Every code but 3 and -3 leaves the column writer's file empty; nine phases split the count
// line after phase 8; no points and no reflections leave empty block lines in the stepped file.
TEST_F(Profile_File, OtherCodesNinePhasesAndEmptyBlocks) {
    for (const int code : {0, 1, 2, 4, 7, 8}) {
        Per_Pattern_Block[0].Prf = code;
        EXPECT_TRUE(Written("o.prf", [] { Refinement_Output::Write_Prf_File(Process_Job, 1, Refl, 0, 20.5f, 250.0f); }).empty())
            << code;
    }
    Per_Pattern_Block[0].Prf = 3;
    Job.Nph = 9;
    for (int p = 3; p <= 9; ++p) Per_Pattern_Block[0].Phase[std::size_t(p - 1)].Reflection_Count = 0;
    const auto nine = Written("n.prf", [] { Refinement_Output::Write_Prf_File(Process_Job, 1, Refl, 0, 20.5f, 250.0f); });
    ASSERT_GE(nine.size(), 4u);
    EXPECT_EQ(nine[2], "     2     1     0     0     0     0     0     0     0     0     0     0     0     0     0     0");
    EXPECT_EQ(nine[3], "     0     0     1");

    Set_Up_Pattern(0, 0);
    Job.Nph = 1;
    Per_Pattern_Block[0].Phase[0].Reflection_Count = 0;
    Per_Pattern_Block[0].Phase[1].Reflection_Count = 0;
    Per_Pattern_Block[0].Nex = 0;
    const auto empty = Written("e.prf", [] { Refinement_Output::Write_Stepped_Profile_File(Process_Job, 1, 0, 0, 0.0f, 99.99f); });
    const std::vector<std::string> tail = {"", "", "", "", "       0", ""};
    ASSERT_EQ(empty.size(), 5u + tail.size());
    EXPECT_EQ(std::vector<std::string>(empty.begin() + 5, empty.end()), tail);
}

}  // namespace
