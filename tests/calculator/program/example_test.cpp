// The bundled example of the calculator (examples/vernadin/quartz.lmk) run end to end by the built
// program, as the README shows it: the cell volume, the Si-O distance and the generated
// reflections are checked against the hexagonal metric computed here, and the strongest line is
// the one quartz is known for.
#include <gtest/gtest.h>

#include <cmath>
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

    // Si at (x, 0, 0) and O at (x', y', z') of the same asymmetric unit.
    const double dx = 0.4135 - 0.4697, dy = 0.2669, dz = 0.1191;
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

}  // namespace
