// The obverse/reverse test: classes, twin laws and the HKLF 5 file against lines written by
// gfortran, the report, the output name, and the guards (no reflection file, empty classes,
// zero sigma).
#include "calculator/symmetry/obverse_reverse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/symmetry_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Symmetry_Data_Lines;

struct Reflection {
    int h, k, l;
    float F2, sigma;
};

constexpr std::array<float, 6> Cosines = {-0.31415f, 0.27182f, 0.57735f, -0.70711f, 0.1f, 0.995f};

class Obverse_Reverse : public Calculator_Test::Report_Test {
  protected:
    void Load(const std::vector<Reflection>& reflections, const std::string& file = "crystal.old.hkl") {
        Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
        a = Hkl_Arrays{};
        for (const Reflection& r : reflections) {
            a.h.push_back(r.h);
            a.k.push_back(r.k);
            a.l.push_back(r.l);
            a.F2.push_back(r.F2);
            a.sig_F2.push_back(r.sigma);
            a.cos_dir.push_back(Cosines);
        }
        a.hkl_count = static_cast<int>(reflections.size());
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
        Shared_State().KEYWORD_FLAGS.HKL_FILE = file;
        Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED = true;
    }
    void TearDown() override {
        Shared_State().HKL_ARRAYS = Hkl_Arrays{};
        Report_Test::TearDown();
    }
    // Both classes, obverse only, reverse only, neither.
    const std::vector<Reflection> four = {
        {1, 4, 3, 1234.56f, 12.34f}, {0, 1, 2, 100.0f, 10.0f}, {1, 0, 2, 50.0f, 5.0f}, {1, 0, 0, 10.0f, 2.0f}};
};

TEST_F(Obverse_Reverse, TwinLawsAndReport) {
    Load(four);
    TWIN_OBVERSE_REVERSE();
    EXPECT_EQ(Log(), Symmetry_Data_Lines("obv_rev_report.txt"));
    EXPECT_EQ(Read_Lines(Folder() / "crystal.old_hklf5.hkl"), Symmetry_Data_Lines("hklf5_law1.txt"));

    Shared_State().KEYWORD_FLAGS.OBV_REV_LAW = 2;
    TWIN_OBVERSE_REVERSE();
    (void)Log();
    EXPECT_EQ(Read_Lines(Folder() / "crystal.old_hklf5.hkl"), Symmetry_Data_Lines("hklf5_law2.txt"));
}

TEST_F(Obverse_Reverse, ClassesOfNegativeIndices) {
    // Divisibility by 3 holds for negative sums too: (0, -1, -2) is obverse only (-h+k+l = -3,
    // h-k+l = -1), (-1, 0, -2) reverse only (h-k+l = -3), (-3, 0, 3) both.
    Load({{0, -1, -2, 1.0f, 1.0f}, {-1, 0, -2, 1.0f, 1.0f}, {-3, 0, 3, 1.0f, 1.0f}});
    TWIN_OBVERSE_REVERSE();
    (void)Log();
    const std::vector<std::string> lines = Read_Lines(Folder() / "crystal.old_hklf5.hkl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 32), "   0  -1  -2    1.00    1.00   1");
    EXPECT_EQ(lines[1].substr(0, 32), "   1   0  -2    1.00    1.00   2");
    EXPECT_EQ(lines[2].substr(0, 32), "   3   0   3    1.00    1.00  -2");
    EXPECT_EQ(lines[3].substr(0, 32), "  -3   0   3    1.00    1.00   1");
}

// HKLF 5 gives every component its own indices, and each domain is an obverse crystal in its own
// axes: under either law every written line meets -h+k+l = 3n, and every reflection of either
// class is written, a reverse-only one once under component 2.
TEST_F(Obverse_Reverse, EveryComponentLineHasObverseIndices) {
    std::vector<Reflection> grid;
    for (int h = -3; h <= 3; ++h)
        for (int k = -3; k <= 3; ++k)
            for (int l = -4; l <= 4; ++l) grid.push_back({h, k, l, 10.0f, 1.0f});
    for (const int law : {1, 2}) {
        Shared_State().KEYWORD_FLAGS.OBV_REV_LAW = law;
        Load(grid);
        TWIN_OBVERSE_REVERSE();
        (void)Log();
        int expected = 0;
        for (const Reflection& r : grid) {
            const bool obverse = (-r.h + r.k + r.l) % 3 == 0, reverse = (r.h - r.k + r.l) % 3 == 0;
            expected += obverse && reverse ? 2 : (obverse || reverse ? 1 : 0);
        }
        const std::vector<std::string> lines = Read_Lines(Folder() / "crystal.old_hklf5.hkl");
        EXPECT_EQ(int(lines.size()), expected) << "law " << law;
        for (const std::string& line : lines) {
            const int h = std::stoi(line.substr(0, 4)), k = std::stoi(line.substr(4, 4)), l = std::stoi(line.substr(8, 4));
            EXPECT_EQ((-h + k + l) % 3, 0) << "law " << law << ": " << line;
        }
    }
}

TEST_F(Obverse_Reverse, OutputNames) {
    struct Case {
        std::string input, output;
    };
    const std::vector<Case> cases = {
        {"crystal.old.hkl", "crystal.old_hklf5.hkl"},
        {"sample", "sample_hklf5.hkl"},
        {"./data.set/x.hkl", "./data.set/x_hklf5.hkl"},
        {"data.set/x", "data.set/x_hklf5.hkl"},
    };
    for (const Case& c : cases) EXPECT_EQ(Obverse_Reverse_File_Name(c.input), c.output) << c.input;
}

TEST_F(Obverse_Reverse, NoReflectionFile) {
    TWIN_OBVERSE_REVERSE();
    EXPECT_EQ(Log(), (std::vector<std::string>{"   ", "   Please input hkl file !", "   "}));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "_hklf5.hkl"));
}

// A reflection file named but not read (no reflections loaded): no analysis, no twinned file.
TEST_F(Obverse_Reverse, ReflectionFileNotRead) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "twin.hkl";
    TWIN_OBVERSE_REVERSE();
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "   ", "     >>> The reflection file twin.hkl has not been read: no HKLF5 file is written <<<",
                         "   "}));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "twin_hklf5.hkl"));
}

TEST_F(Obverse_Reverse, EmptyClassesAndZeroSigmaGiveFiniteFigures) {
    // Only a reflection of neither class, with sigma 0: every mean and both fractions are 0.
    Load({{1, 0, 0, 10.0f, 0.0f}});
    TWIN_OBVERSE_REVERSE();
    const std::vector<std::string> lines = Log();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
        EXPECT_EQ(line.find("Infinity"), std::string::npos) << line;
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "         . from mean intensities:             0.000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "         . mean intensity/sigma :     0.00"), lines.end());
    EXPECT_TRUE(Read_Lines(Folder() / "crystal.old_hklf5.hkl").empty());

    // No reverse reflection, obverse mean not 0: both fractions 0.000.
    Load({{0, 1, 2, 100.0f, 10.0f}});
    TWIN_OBVERSE_REVERSE();
    const std::vector<std::string> obverse_only = Log();
    EXPECT_NE(std::find(obverse_only.begin(), obverse_only.end(), "         . from mean intensity/sigma values:  0.000"),
              obverse_only.end());
}

}  // namespace
