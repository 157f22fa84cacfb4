// Searches run end to end with the built console program on small jobs whose data cctbx made
// (data/search_jobs/make_search_jobs.py):
//  - a rigid C5 molecule whose orientation angles are given in degrees (DEG 1) with limits and
//    steps in degrees: the annealing finds the orientation the same job given in radians finds,
//    near the truth, and the listing and the updated control file give it in degrees inside the
//    limits, which are written back as read; a Monte Carlo search of the same job keeps its
//    draws and the written angles inside the limits;
//  - the reduced chi-squared cost of an annealing search of rutile, against the sum of the
//    weighted squared differences over N - P computed from cctbx F^2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Data = fs::path(REFINORA_TEST_DATA) / "search_jobs";
constexpr double Degrees = 57.29577951308232;

using Lines = std::vector<std::string>;

Lines Read_Lines(const fs::path& p) {
    std::ifstream in(p);
    Lines lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream row(line);
    std::vector<std::string> w;
    for (std::string x; row >> x;) w.push_back(x);
    return w;
}

// Runs refx on `code` in the current folder with the control file `rcf` and the intensity file
// `data` of the data folder; the status of the run.
int Run_Job(const std::string& code, const std::string& rcf_text, const std::string& data) {
    std::ofstream(code + ".rcf", std::ios::binary) << rcf_text;
    fs::copy_file(Data / data, code + ".int", fs::copy_options::overwrite_existing);
    return test_support::Run_Program(REFX_PROGRAM, {code});
}

struct Best_Solution {
    double cost = -1.0;
    std::vector<double> values;
};

// The cost (the number before "::") and the values of "Sol#: 1" in the listing: the line
// after the parameter numbers, which the annealing puts after the names.
Best_Solution First_Solution(const Lines& listing, std::size_t values_line) {
    Best_Solution s;
    for (std::size_t i = 0; i + values_line < listing.size(); ++i) {
        const std::size_t end = listing[i].find("::");
        if (listing[i].find("Sol#: 1 ") == std::string::npos || end == std::string::npos) continue;
        std::string head = listing[i].substr(0, end);
        s.cost = std::atof(head.c_str() + head.find_last_of(" =:", head.find_last_not_of(' ')) + 1);
        for (const std::string& w : Words(listing[i + values_line])) s.values.push_back(std::atof(w.c_str()));
        break;
    }
    return s;
}
constexpr std::size_t Annealing_Values = 3, Monte_Carlo_Values = 2;

struct Written_Body {
    double theta = 0, phi = 0, chi = 0;
    std::vector<std::vector<std::string>> limits;  // the rows of the limits block
};

// THETA and PHI from the first line of the molecule's first atom, CHI from its third; the
// limits block rows.
Written_Body Written(const Lines& rcf) {
    Written_Body b;
    for (std::size_t i = 0; i + 2 < rcf.size(); ++i) {
        const std::vector<std::string> w = Words(rcf[i]);
        if (!w.empty() && w[0] == "C1" && w.size() >= 10) {
            b.theta = std::atof(w[8].c_str());
            b.phi = std::atof(w[9].c_str());
            b.chi = std::atof(Words(rcf[i + 2]).at(6).c_str());
        }
        if (rcf[i].rfind("! Limits for selected parameters", 0) == 0)
            for (std::size_t k = 1; k <= 3; ++k) b.limits.push_back(Words(rcf[i + k]));
    }
    return b;
}

struct Search_Jobs : ::testing::Test {
    test_support::Scratch_Directory dir{"search_jobs", true};
};

constexpr double Truth[3] = {30.0, 40.0, 50.0};  // THETA, PHI, CHI of the molecule
constexpr double Low[3] = {10.0, 0.0, 0.0}, High[3] = {80.0, 90.0, 90.0};

TEST_F(Search_Jobs, AnnealingOfAnglesGivenInDegreesFindsWhatTheRadianJobFinds) {
    ASSERT_EQ(Run_Job("rad", test_support::Read_File(Data / "molecule_rad.rcf"), "molecule.int"), 0);
    const Best_Solution rad = First_Solution(Read_Lines("rad.out"), Annealing_Values);
    ASSERT_EQ(rad.values.size(), 3u);
    ASSERT_EQ(Run_Job("deg", test_support::Read_File(Data / "molecule_deg.rcf"), "molecule.int"), 0);
    const Lines listing = Read_Lines("deg.out");
    const Best_Solution deg = First_Solution(listing, Annealing_Values);
    ASSERT_EQ(deg.values.size(), 3u);
    // The radian job's numbers are the products the degree job's set-up forms, so both
    // searches make the same moves: the same cost and orientation, near the truth.
    EXPECT_NEAR(deg.cost, rad.cost, 1e-3);
    EXPECT_LT(deg.cost, 3.0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("angle " + std::to_string(k));
        EXPECT_NEAR(deg.values[std::size_t(k)], rad.values[std::size_t(k)] * Degrees, 0.01);
        EXPECT_NEAR(deg.values[std::size_t(k)], Truth[k], 1.5);
    }
    // The run files trace the angles in degrees, as the job gives them: every line of the
    // configuration trace (after NT, T and the cost) and of the temperature table (after NT, T,
    // the mean cost, the acceptance, the step and Cp) holds the radian job's values in degrees.
    // They were written in radians.
    for (const auto& [extension, first] : {std::pair<const char*, std::size_t>{".cfg", 3}, {".anl", 6}}) {
        SCOPED_TRACE(extension);
        const Lines in_degrees = Read_Lines(std::string("deg") + extension), in_radians = Read_Lines(std::string("rad") + extension);
        ASSERT_EQ(in_degrees.size(), in_radians.size());
        int rows = 0;
        for (std::size_t i = 0; i < in_degrees.size(); ++i) {
            if (in_degrees[i].rfind('!', 0) == 0) continue;
            const std::vector<std::string> d = Words(in_degrees[i]), r = Words(in_radians[i]);
            ASSERT_EQ(d.size(), first + 3) << in_degrees[i];
            ASSERT_EQ(r.size(), first + 3) << in_radians[i];
            for (std::size_t k = 0; k < 3; ++k) {
                const double value = std::atof(d[first + k].c_str());
                EXPECT_NEAR(value, std::atof(r[first + k].c_str()) * Degrees, 0.01) << in_degrees[i];
                EXPECT_GE(value, Low[k] - 1e-3) << in_degrees[i];
                EXPECT_LE(value, High[k] + 1e-3) << in_degrees[i];
            }
            ++rows;
        }
        EXPECT_GT(rows, 0);
    }

    // The set-up lists the limits as read and notes their conversion.
    auto has = [&](const std::string& text) {
        for (const std::string& l : listing)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("  -> Parameter no.:    1 Limits:    10.0000   80.0000 Step for SA & BoundaryCond:     5.0000    0"));
    EXPECT_TRUE(has("Limits and step for Simulated Annealing: Theta    0.1745    1.3963    0.0873"));

    const Written_Body w = Written(Read_Lines("deg.rcf"));
    const double written[3] = {w.theta, w.phi, w.chi};
    ASSERT_EQ(w.limits.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("angle " + std::to_string(k));
        EXPECT_NEAR(written[k], deg.values[std::size_t(k)], 0.01);
        EXPECT_GE(written[k], Low[k]);
        EXPECT_LE(written[k], High[k]);
        const std::vector<std::string>& row = w.limits[std::size_t(k)];
        ASSERT_GE(row.size(), 4u);
        EXPECT_NEAR(std::atof(row[1].c_str()), Low[k], 1e-3);
        EXPECT_NEAR(std::atof(row[2].c_str()), High[k], 1e-3);
        // the adapted step, in degrees: at most the width of the box
        EXPECT_GT(std::fabs(std::atof(row[3].c_str())), 0.001);
        EXPECT_LE(std::fabs(std::atof(row[3].c_str())), High[k] - Low[k] + 1e-3);
    }
}

TEST_F(Search_Jobs, MonteCarloDrawsAnglesGivenInDegreesInsideTheirLimits) {
    ASSERT_EQ(Run_Job("mc", test_support::Read_File(Data / "molecule_mc.rcf"), "molecule.int"), 0);
    const Best_Solution best = First_Solution(Read_Lines("mc.out"), Monte_Carlo_Values);
    ASSERT_EQ(best.values.size(), 3u);
    const Written_Body w = Written(Read_Lines("mc.rcf"));
    const Written_Body so1 = Written(Read_Lines("mc.so1"));
    const double written[3] = {w.theta, w.phi, w.chi}, solution[3] = {so1.theta, so1.phi, so1.chi};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("angle " + std::to_string(k));
        EXPECT_GE(best.values[std::size_t(k)], Low[k]);
        EXPECT_LE(best.values[std::size_t(k)], High[k]);
        EXPECT_NEAR(written[k], best.values[std::size_t(k)], 0.01);
        EXPECT_NEAR(solution[k], best.values[std::size_t(k)], 0.01);
    }
    ASSERT_EQ(w.limits.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::atof(w.limits[std::size_t(k)].at(2).c_str()), High[k], 1e-3);
}

// The start of the rutile search (NumTemps 0: the start is the reported solution) under the
// chi-squared cost: divided by the observations less the two search parameters (x and B of O).
TEST_F(Search_Jobs, ChiSquaredCostCountsTheSearchParameters) {
    const std::string control = test_support::Read_File(Data / "rutile_chi.rcf");
    for (const std::vector<std::string>& row : [] {
             std::vector<std::vector<std::string>> rows;
             for (const std::string& l : Read_Lines(Data / "rutile_chi.txt"))
                 if (!l.empty() && l[0] != '#') rows.push_back(Words(l));
             return rows;
         }()) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE("weighting scheme " + row[0]);
        // Iwg is the ninth item of the line after "!Job Npr".
        std::istringstream in(control);
        std::string text, line;
        bool flags = false;
        while (std::getline(in, line)) {
            if (flags) {
                std::vector<std::string> w = Words(line);
                w.at(8) = row[0];
                line.clear();
                for (const std::string& x : w) line += "   " + x;
                flags = false;
            }
            if (line.rfind("!Job Npr", 0) == 0) flags = true;
            text += line + "\n";
        }
        ASSERT_EQ(Run_Job("rut", text, "rutile.int"), 0);
        const Best_Solution s = First_Solution(Read_Lines("rut.out"), Annealing_Values);
        EXPECT_NEAR(s.cost, std::atof(row[3].c_str()), 0.0015);
    }
}

}  // namespace
