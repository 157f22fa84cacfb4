// The built console program running a Monte Carlo search from its control file: sellaite, MgF2
// in P 42/m n m, whose fluorine position x (shared by x and y) and displacement B are drawn in
// their boxes and judged against single-crystal neutron intensities (data/monte_carlo: written
// by make_intensities.py with gemmi's equivalent positions and scattering lengths, x = 0.3030,
// B(F) = 0.60, |F|^2 times 0.5 with 1 % noise; the control file starts from x = 0.25, B = 0).
// The same for a magnetic phase: the a component of one Fe3+ moment (1.5, 0, 2.0) mu_B in P 1
// against magnetic intensities p^2 <j0>^2 |M_perp|^2 written by the same script, alone and with
// the nuclear b^2 of the atom.
// A Monte Carlo control file names no seed, so the draws are seeded from the clock; the draws
// put dozens of configurations within the tolerances below.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double X_True = 0.3030, B_True = 0.60;

int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

// The observations of the intensity file: the reflection lines before the closing 0 0 0 line.
int Observation_Count(const std::string& name) {
    const std::vector<std::string> lines = test_support::Read_Lines(name);
    int n = 0;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        int h = 0, k = 0, l = 0;
        if (!(in >> h >> k >> l) || (h == 0 && k == 0 && l == 0)) break;
        ++n;
    }
    return n;
}

struct Listed_Solution {
    double rf2 = 0.0;
    std::vector<double> values;  // of parameters 1, 2, ... in list order
};

// The kept configurations as the listing reports them: " Sol#: k RF2= r :: ", then the line of
// parameter numbers and the line of their values (one group: at most eight parameters).
std::vector<Listed_Solution> Listed_Solutions(const std::vector<std::string>& listing) {
    std::vector<Listed_Solution> out;
    for (std::size_t i = 0; i + 2 < listing.size(); ++i) {
        const std::string& l = listing[i];
        if (l.rfind(" Sol#:", 0) != 0) continue;
        Listed_Solution s;
        s.rf2 = std::stod(l.substr(l.find("RF2=") + 4));
        std::istringstream numbers(listing[i + 1]);
        std::istringstream values(listing[i + 2]);
        int p = 0;
        double v = 0.0;
        while (numbers >> p && values >> v) {
            if (p != int(s.values.size()) + 1) break;
            s.values.push_back(v);
        }
        out.push_back(s);
    }
    return out;
}

// x and B of the fluorine line of a control-file phase block.
bool Fluorine_Line(const std::vector<std::string>& lines, double& x, double& b) {
    for (const std::string& l : lines) {
        if (l.rfind("F      F ", 0) != 0) continue;
        std::istringstream in(l.substr(6));
        std::string type;
        double y = 0.0, z = 0.0;
        return bool(in >> type >> x >> y >> z >> b) && std::abs(y - x) < 1e-6;
    }
    return false;
}

// The first scale factor of the control file's scale line.
bool Scale_Factor(const std::vector<std::string>& lines, double& scale) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find("Sc1") != std::string::npos) {
            std::istringstream in(lines[i + 1]);
            return bool(in >> scale);
        }
    return false;
}

TEST(Refx_Monte_Carlo, SearchFromTheControlFileFindsTheFluorineAndWritesItsSolutions) {
    test_support::Scratch_Directory dir("refx_monte_carlo", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "monte_carlo";
    for (const char* name : {"mgf2_mc.rcf", "mgf2_mc.int"}) fs::copy_file(data / name, name);
    const int observations = Observation_Count("mgf2_mc.int");
    ASSERT_GT(observations, 20);

    const int status = Run_Refx({"mgf2_mc"});
    const std::string out = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    EXPECT_NE(out.find(" **** MONTECARLO SEARCH FOR STARTING CONFIGURATION ****"), std::string::npos);
    EXPECT_EQ(out.find("GRID SEARCH"), std::string::npos);

    // The run conditions and the search report of the listing.
    const std::vector<std::string> listing = test_support::Read_Lines("mgf2_mc.out");
    const std::string listing_text = test_support::Read_File("mgf2_mc.out");
    EXPECT_NE(listing_text.find(" => Montecarlo search for a number of   2 parameters"), std::string::npos);
    EXPECT_NE(listing_text.find("  => A number of    3000 random configurations will be tested on"), std::string::npos);
    EXPECT_NE(listing_text.find("     The best   3 solutions will be printed"), std::string::npos);
    EXPECT_NE(listing_text.find("     => BEST STARTING CONFIGURATIONS FOR PHASE:  1"), std::string::npos);
    std::ostringstream used;
    used << " -> Configuration parameters (" << std::string(6 - std::to_string(observations).size(), ' ')
         << observations << " reflections):";
    EXPECT_NE(listing_text.find(used.str()), std::string::npos) << used.str();

    const std::vector<Listed_Solution> solutions = Listed_Solutions(listing);
    ASSERT_EQ(solutions.size(), 3u) << listing_text;
    for (const Listed_Solution& sol : solutions) ASSERT_EQ(sol.values.size(), 2u) << listing_text;
    for (std::size_t k = 1; k < solutions.size(); ++k) EXPECT_LE(solutions[k - 1].rf2, solutions[k].rf2);
    // With 1 % noise the best agreement is a few percent, and it lies at the truth.
    EXPECT_LT(solutions[0].rf2, 5.0);
    EXPECT_NEAR(solutions[0].values[0], X_True, 0.006);
    EXPECT_NEAR(solutions[0].values[1], B_True, 0.25);

    // One solution file per kept configuration, each with that configuration's fluorine.
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "mgf2_mc.so" + std::to_string(k);
        ASSERT_TRUE(fs::exists(name)) << name;
        double x = 0.0, b = 0.0;
        ASSERT_TRUE(Fluorine_Line(test_support::Read_Lines(name), x, b)) << name;
        EXPECT_NEAR(x, solutions[std::size_t(k - 1)].values[0], 6e-5) << name;
        EXPECT_NEAR(b, solutions[std::size_t(k - 1)].values[1], 6e-5) << name;
    }
    EXPECT_FALSE(fs::exists("mgf2_mc.so4"));

    // The control file written at the end carries the best configuration, still a search job,
    // with the scale set from the data: the file's intensities are 0.5 |F|^2 with the lengths
    // in fm, the program's F is in units of 1e-12 cm, so the scale is 50, within the few percent
    // that the drawn B moves the calculated sum.
    const std::vector<std::string> rcf = test_support::Read_Lines("mgf2_mc.rcf");
    double x = 0.0, b = 0.0, scale = 0.0;
    ASSERT_TRUE(Fluorine_Line(rcf, x, b));
    EXPECT_NEAR(x, solutions[0].values[0], 6e-5);
    EXPECT_NEAR(b, solutions[0].values[1], 6e-5);
    ASSERT_TRUE(Scale_Factor(rcf, scale));
    EXPECT_NEAR(scale, 50.0, 4.0);
    bool search_line = false;
    for (std::size_t i = 0; i + 1 < rcf.size(); ++i)
        if (rcf[i].rfind("! Nconfg   Nsolu  Num_Ref  Nscalef", 0) == 0) {
            std::istringstream in(rcf[i + 1]);
            int nconfg = 0, nsolu = 0, num_ref = 0, nscalef = 0;
            // The reflection count of the phase stays the search's own: Num_Ref keeps the file's 0.
            search_line = bool(in >> nconfg >> nsolu >> num_ref >> nscalef) && nconfg == 3000 && nsolu == 3 &&
                          num_ref == 0 && nscalef == 1;
        }
    EXPECT_TRUE(search_line);
}

// Rx of the iron entry of a control-file phase block: on its first line (X Y Z Biso Occ Rx Ry
// Rz) in the magnetic atom form, first on the line after the codes in the combined form.
bool Iron_Rx(const std::vector<std::string>& lines, bool combined, double& rx) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Fe ", 0) != 0) continue;
        if (combined) {
            if (i + 2 >= lines.size()) return false;
            std::istringstream in(lines[i + 2]);
            return bool(in >> rx);
        }
        std::istringstream in(lines[i].substr(3));
        std::string type;
        int mag = 0, vek = 0;
        double x = 0.0, y = 0.0, z = 0.0, biso = 0.0, occ = 0.0;
        return bool(in >> type >> mag >> vek >> x >> y >> z >> biso >> occ >> rx);
    }
    return false;
}

// A moment drawn for a configuration is the moment its intensities are computed from: the
// best configurations lie at the true component, with the agreement of the noise, for a
// magnetic phase (Jbt 1) and for the atom seen with its nucleus (Jbt 10), whose nuclear part
// leaves the moment less sharply defined.
TEST(Refx_Monte_Carlo, MagneticMomentIsSearchedConfigurationByConfiguration) {
    struct Case {
        const char* code;
        bool combined;
        double tolerance;
    } cases[] = {{"fe_mag_mc", false, 0.03}, {"fe_j10_mc", true, 0.08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string code = c.code;
        test_support::Scratch_Directory dir("refx_monte_carlo_" + code, true);
        const fs::path data = fs::path(REFINORA_TEST_DATA) / "monte_carlo";
        for (const std::string ext : {".rcf", ".int"}) fs::copy_file(data / (code + ext), code + ext);
        const int status = Run_Refx({code});
        const std::string out = test_support::Read_File("stdout.txt");
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");

        const std::vector<Listed_Solution> solutions = Listed_Solutions(test_support::Read_Lines(code + ".out"));
        ASSERT_EQ(solutions.size(), 3u);
        for (const Listed_Solution& sol : solutions) {
            ASSERT_EQ(sol.values.size(), 1u);
            EXPECT_NEAR(sol.values[0], 1.5, c.tolerance);
            EXPECT_LT(sol.rf2, 3.0);
        }
        double rx = 0.0;
        ASSERT_TRUE(Iron_Rx(test_support::Read_Lines(code + ".so1"), c.combined, rx));
        EXPECT_NEAR(rx, solutions[0].values[0], 6e-4);
        ASSERT_TRUE(Iron_Rx(test_support::Read_Lines(code + ".rcf"), c.combined, rx));
        EXPECT_NEAR(rx, solutions[0].values[0], 6e-4);
    }
}

}  // namespace
