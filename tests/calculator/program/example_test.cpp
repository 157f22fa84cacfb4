// The bundled example of the calculator (examples/vernadin/quartz.lmk) run end to end by the built
// program, as the README shows it: the cell volume, the Si-O distance and the generated
// reflections are checked against the hexagonal metric computed here, and the strongest line is
// the one quartz is known for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;

const fs::path Example =
    fs::path(REFINORA_TEST_DATA).parent_path().parent_path().parent_path().parent_path() / "examples" / "vernadin" /
    "quartz.lmk";

constexpr double A = 4.9134, C = 5.4052, Wave = 1.5406;

// 1/d^2 of the hexagonal cell.
double Inverse_D2(int h, int k, int l) { return 4.0 / 3.0 * (h * h + h * k + k * k) / (A * A) + l * l / (C * C); }

struct Row {
    int h = 0, k = 0, l = 0, mult = 0;
    double two_theta = 0, intensity = 0;
};

// The numbered rows of the reflection table: number, h, k, l, multiplicity, 2theta, ... I/Imax.
std::vector<Row> Table_Rows(const std::string& screen) {
    std::vector<Row> rows;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int number = 0;
        Row r;
        std::vector<double> rest;
        if (!(fields >> number >> r.h >> r.k >> r.l >> r.mult >> r.two_theta)) continue;
        for (double v; fields >> v;) rest.push_back(v);
        if (rest.size() != 9 || number != int(rows.size()) + 1) continue;
        r.intensity = rest.back();
        rows.push_back(r);
    }
    return rows;
}

TEST(CalculatorExample, QuartzRunsEndToEnd) {
    Calculator_Test::Scratch_Folder folder;
    ASSERT_TRUE(fs::exists(Example)) << Example;
    fs::copy_file(Example, "quartz.lmk");
    unsetenv("VERNADIN");
    unsetenv("CURVELLO");
    ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"quartz.lmk"}, ""), 0);
    const std::string screen = Read_File("stdout.txt");
    EXPECT_EQ(screen.find("not available in this build"), std::string::npos);

    const double volume = A * A * C * std::sqrt(3.0) / 2.0;
    char text[64];
    std::snprintf(text, sizeof text, "unit cell volume : %15.2f A3", volume);
    EXPECT_NE(screen.find(text), std::string::npos) << text;

    // Si at (x, 0, 2/3) and O at (x', y', z') of the same asymmetric unit.
    const double dx = 0.4135 - 0.4697, dy = 0.2669, dz = 0.78577 - 0.66667;
    const double d = std::sqrt(A * A * (dx * dx + dy * dy - dx * dy) + C * C * dz * dz);
    std::snprintf(text, sizeof text, "d(SI1    - O1    ) = %10.5f A", d);
    EXPECT_NE(screen.find(text), std::string::npos) << text;

    const std::vector<Row> rows = Table_Rows(screen);
    ASSERT_EQ(rows.size(), 19u);
    const Row* strongest = nullptr;
    for (const Row& r : rows) {
        const double two_theta = 2.0 * std::asin(Wave / 2.0 * std::sqrt(Inverse_D2(r.h, r.k, r.l))) * 180.0 / M_PI;
        EXPECT_NEAR(r.two_theta, two_theta, 2e-4) << r.h << " " << r.k << " " << r.l;
        EXPECT_GE(r.two_theta, 20.0);
        EXPECT_LE(r.two_theta, 60.0);
        if (!strongest || r.intensity > strongest->intensity) strongest = &r;
    }
    // The strongest powder line of quartz is the 1 0 1 / 0 1 1 doublet near 26.6 degrees.
    ASSERT_NE(strongest, nullptr);
    EXPECT_NEAR(strongest->intensity, 100.0, 1e-9);
    EXPECT_NEAR(strongest->two_theta, 26.64, 0.01);
    EXPECT_EQ(strongest->l, 1);
}

// The example's atoms are alpha-quartz: gemmi, given the example's own CELL, SPGR and ATOM
// lines (data/quartz_example_gemmi.py, its output committed beside it), finds each Si bonded to
// O at about 1.61 A and its nearest Si at about 3.06 A; the distance the program prints is
// gemmi's shortest Si-O.
TEST(CalculatorExample, QuartzAtomsAreAlphaQuartzByGemmi) {
    const std::string expected = Read_File(fs::path(REFINORA_TEST_DATA) / "quartz_example_gemmi.txt");
    std::istringstream in(expected);
    std::string si_o, si_si;
    double bond1 = 0, bond2 = 0, next = 0, si_si_distance = 0;
    in >> si_o >> bond1 >> bond2 >> next >> si_si >> si_si_distance;
    ASSERT_EQ(si_o, "Si-O");
    ASSERT_EQ(si_si, "Si-Si");
    EXPECT_NEAR(bond1, 1.605, 0.01);
    EXPECT_NEAR(bond2, 1.613, 0.01);
    EXPECT_GT(next, 3.0);
    EXPECT_NEAR(si_si_distance, 3.06, 0.01);

    Calculator_Test::Scratch_Folder folder;
    fs::copy_file(Example, "quartz.lmk");
    unsetenv("VERNADIN");
    unsetenv("CURVELLO");
    ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"quartz.lmk"}, ""), 0);
    const std::string printed = Read_File("stdout.txt");
    const std::size_t at = printed.find("d(SI1    - O1    ) = ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stod(printed.substr(at + 21, 10)), bond1, 5e-5) << printed.substr(at, 40);

    // The committed figures are those of the example as it stands.
    if (std::system("/usr/bin/python3 -c 'import gemmi' 2>/dev/null") != 0) GTEST_SKIP() << "gemmi not installed";
    const std::string command = "/usr/bin/python3 " + (fs::path(REFINORA_TEST_DATA) / "quartz_example_gemmi.py").string() +
                                " quartz.lmk > gemmi.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Read_File("gemmi.txt"), expected);
}

}  // namespace
