// The background in the phase contribution file (Ipr 3) of a whole console job: the PbSO4 job
// of the cycle tests run with Ipr 3 and with Ipr 2 (the phase alone); the difference of the two
// .sub files is the background they add, which must be the background the .prf file lists with
// the calculated profile (its Backg column, shifted by one constant for the plot), within the
// integer rounding of the .sub bodies. Checked for the polynomial background of the fixture and
// for a background curve read from a file and mapped through its four transforming coefficients,
// whose stretch and shift make the curve differ from its samples: a second transform of the
// transformed curve shows at once, most at the end of the pattern, where the stretch extrapolates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/output/final_job_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace final_job_support;

// Ipr 3 (phase contribution with the background) or 2 (without), and Prf 3 (the tabulated
// profile file).
std::string Contribution_Flags(int ipr) {
    return "   " + std::to_string(ipr) + "   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0";
}

// The Backg column of every point of the .prf table (its columns are separated by tabulations).
std::vector<double> Profile_Background(const fs::path& file) {
    const std::vector<std::string> lines = test_support::Read_Lines(file);
    std::vector<double> background;
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind(" 2Theta\tYobs\tYcal", 0) != 0) ++i;
    for (++i; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string column[5];
        bool complete = true;
        for (std::string& c : column) complete = complete && bool(std::getline(fields, c, '\t'));
        char* end = nullptr;
        const double v = complete ? std::strtod(column[4].c_str(), &end) : 0.0;
        if (!complete || end == column[4].c_str()) break;  // the reflection lines after the points
        background.push_back(v);
    }
    return background;
}

// The integer body of a .sub file of equal steps, after its header line.
std::vector<double> Sub_Values(const fs::path& file) {
    const std::vector<std::string> lines = test_support::Read_Lines(file);
    std::vector<double> values;
    for (std::size_t i = 1; i < lines.size(); ++i)
        for (std::size_t at = 0; at + 8 <= lines[i].size(); at += 8) values.push_back(std::stod(lines[i].substr(at, 8)));
    return values;
}

struct Background_Case {
    const char* what;
    const char* nba_line;     // the Job..Aut line of the control file
    const char* background;   // the background coefficients and codes (two lines)
    bool from_file;
};

using Contribution_Files_Job = Final_Job_Test;

TEST_F(Contribution_Files_Job, SubFileHoldsTheProfileOfThePrfFile) {
    const std::string fixture_nba = "   0   7   1   0   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0";
    const std::string fixture_background = "   190.000    -5.000     0.000     0.000     0.000     0.000\n"
                                           "    121.00      0.00      0.00      0.00      0.00      0.00";
    const std::vector<Background_Case> cases = {
        {"polynomial", "   0   7   1   0   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0",
         "   190.000    -5.000     0.000     0.000     0.000     0.000\n"
         "    121.00      0.00      0.00      0.00      0.00      0.00",
         false},
        // value = a B((1 + c) x + d) + b with B(x) = 100 + x sampled at the points; a refined
        {"file curve, transformed", "   0   7   1   1   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0",
         "   1.50000  10.00000  0.01000  0.20000\n"
         "    121.00      0.00      0.00      0.00",
         true},
    };
    const int points = 4001;  // 10 to 90 degrees in steps of 0.02
    for (const Background_Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> sub[2], prf_background;
        for (const int ipr : {2, 3}) {
            test_support::Scratch_Directory dir("contribution_files_job", true);
            std::string control = Write_Job_Files(dir.path(), Contribution_Flags(ipr));
            ASSERT_FALSE(control.empty());
            const std::size_t at_nba = control.find(fixture_nba);
            const std::size_t at_background = control.find(fixture_background);
            ASSERT_NE(at_nba, std::string::npos);
            ASSERT_NE(at_background, std::string::npos);
            control.replace(at_background, fixture_background.size(), c.background);
            control.replace(at_nba, fixture_nba.size(), c.nba_line);
            std::ofstream(dir.path() / (std::string(Code) + ".rcf"), std::ios::binary) << control;
            if (c.from_file) {
                std::ofstream bac(dir.path() / (std::string(Code) + ".bac"), std::ios::binary);
                bac << "background curve\n";
                for (int i = 0; i < points; ++i) bac << 100.0 + (10.0 + 0.02 * i) << ((i % 10 == 9) ? "\n" : " ");
                bac << "\n";
            }
            std::vector<std::string> screen;
            ASSERT_TRUE(Run_Job(&screen)) << (screen.empty() ? "" : screen.back());
            sub[ipr - 2] = Sub_Values(dir.path() / (std::string(Code) + "1.sub"));
            ASSERT_EQ(sub[ipr - 2].size(), std::size_t(points));
            if (ipr == 3) prf_background = Profile_Background(dir.path() / (std::string(Code) + ".prf"));
            Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
        }
        ASSERT_EQ(prf_background.size(), std::size_t(points));
        // background of the .sub file less the plotted background: one constant, the plot's shift
        std::vector<double> shift(static_cast<std::size_t>(points));
        double mean = 0.0;
        for (std::size_t i = 0; i < shift.size(); ++i) {
            shift[i] = sub[1][i] - sub[0][i] - prf_background[i];
            mean += shift[i] / points;
        }
        int differing = 0;
        for (std::size_t i = 0; i < shift.size(); ++i)
            if (std::fabs(shift[i] - mean) > 1.1 && differing++ < 5)
                ADD_FAILURE() << "point " << i + 1 << ": .sub background " << sub[1][i] - sub[0][i] << ", .prf Backg "
                              << prf_background[i] << " + " << mean;
    }
}

}  // namespace
