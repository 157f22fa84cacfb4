// Pattern readers against files written by an independent script from each layout's
// description (scripts/tests/make_pattern_reader_files.py): every reader, through the reader
// by mode or the multi-bank reader, must give the points, ranges and variances the script
// computed with numpy from the values it wrote.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/patterns/pattern_banks.hpp"
#include "library/patterns/pattern_by_mode.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
namespace fs = std::filesystem;

const fs::path Reader_Files = fs::path(REFINORA_TEST_DATA) / "readers";

struct Expected {
    std::string mode;
    int bank = 0;
    int points = 0;
    double x_min = 0, x_max = 0, step = 0;
    std::vector<std::array<double, 3>> xyv;
};

Expected Read_Expected(const fs::path& path) {
    std::istringstream in(test_support::Read_File(path));
    Expected e;
    in >> e.mode >> e.bank >> e.points >> e.x_min >> e.x_max >> e.step;
    std::array<double, 3> t{};
    while (in >> t[0] >> t[1] >> t[2]) e.xyv.push_back(t);
    return e;
}

// The data file of an expected file: its name without ".expected", and without the bank
// suffix (".2") when several expectations share one file.
fs::path Data_File(const fs::path& expected) {
    fs::path data = expected.parent_path() / expected.stem();
    if (!fs::exists(data)) data = data.parent_path() / data.stem();
    return data;
}

using Records = std::array<Diffraction_Pattern, 7>;

// Reads the file as its expectation says: a bank of a multi-bank file into its record of
// `banks`, any other layout through the reader by mode into the first record. Returns the
// record of the expected pattern.
const Diffraction_Pattern& Read_As(const Expected& e, const std::string& path, Records& banks) {
    Clear_Pattern_Error();
    if (e.bank > 0) {
        int count = int(banks.size());
        Read_Multiple_Patterns(path, banks, count, e.mode);
        return banks[std::size_t(e.bank - 1)];
    }
    if (e.mode == "-") Read_Pattern_By_Mode(path, banks[0]);
    else Read_Pattern_By_Mode(path, banks[0], e.mode);
    return banks[0];
}

bool Near(double got, double want) { return std::fabs(got - want) <= 2e-6 * std::max(1.0, std::fabs(want)); }

// Each file as written, and again without the line end of its last line.
TEST(Reader_Files, EveryLayoutGivesThePointsComputedFromItsDescription) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Reader_Files))
        if (entry.path().extension() == ".expected") files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << Reader_Files;
    test_support::Scratch_Directory dir("pattern_last_line");
    for (const fs::path& file : files) {
        const Expected e = Read_Expected(file);
        ASSERT_EQ(int(e.xyv.size()), e.points) << file;
        const std::string text = test_support::Read_File(Data_File(file));
        ASSERT_EQ(text.back(), '\n') << file;
        const std::string unended = (dir.path() / Data_File(file).filename()).string();
        test_support::Write_File(unended, text.substr(0, text.size() - 1));
        for (const std::string& data : {Data_File(file).string(), unended}) {
            SCOPED_TRACE(file.filename().string() + (data == unended ? " without its last line end" : ""));
            Records banks;
            const Diffraction_Pattern& p = Read_As(e, data, banks);
            ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
            ASSERT_EQ(p.Point_Count, e.points);
            EXPECT_TRUE(Near(p.X_Min, e.x_min)) << p.X_Min << " " << e.x_min;
            EXPECT_TRUE(Near(p.X_Max, e.x_max)) << p.X_Max << " " << e.x_max;
            EXPECT_TRUE(Near(p.Step, e.step)) << p.Step << " " << e.step;
            double y_min = e.xyv[0][1], y_max = e.xyv[0][1];
            for (int i = 0; i < e.points; ++i) {
                const auto k = std::size_t(i);
                EXPECT_TRUE(Near(p.X[k], e.xyv[k][0])) << "x of point " << i + 1 << ": " << p.X[k] << " " << e.xyv[k][0];
                EXPECT_TRUE(Near(p.Y[k], e.xyv[k][1])) << "y of point " << i + 1 << ": " << p.Y[k] << " " << e.xyv[k][1];
                EXPECT_TRUE(Near(p.Variance[k], e.xyv[k][2]))
                    << "variance of point " << i + 1 << ": " << p.Variance[k] << " " << e.xyv[k][2];
                y_min = std::min(y_min, e.xyv[k][1]);
                y_max = std::max(y_max, e.xyv[k][1]);
            }
            EXPECT_TRUE(Near(p.Y_Min, y_min) && Near(p.Y_Max, y_max)) << p.Y_Min << " " << p.Y_Max;
        }
    }
}

// Each file cut at the end and in the middle of every line: the reader either reads what is
// left, with no more points than its arrays and no value that is not finite, or says why not.
TEST(Reader_Files, EveryLayoutCutAnywhereReadsOrReports) {
    test_support::Scratch_Directory dir("pattern_cut");
    for (const auto& entry : fs::directory_iterator(Reader_Files)) {
        if (entry.path().extension() != ".expected") continue;
        const Expected e = Read_Expected(entry.path());
        const fs::path source = Data_File(entry.path());
        const std::string text = test_support::Read_File(source);
        std::vector<std::size_t> cuts = {0};
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            cuts.push_back(start + (end - start) / 2);
            cuts.push_back(end + 1);
        }
        const fs::path path = dir.path() / source.filename();
        for (std::size_t cut : cuts) {
            SCOPED_TRACE(source.filename().string() + " cut at " + std::to_string(cut));
            test_support::Write_File(path, text.substr(0, cut));
            Records banks;
            Read_As(e, path.string(), banks);
            if (Pattern_Error_Flag) {
                EXPECT_FALSE(Pattern_Error_Message.empty());
                continue;
            }
            for (const Diffraction_Pattern& b : banks) {
                const auto n = std::size_t(std::max(b.Point_Count, 0));
                if (n == 0) continue;
                ASSERT_GE(b.X.size(), n);
                ASSERT_GE(b.Y.size(), n);
                ASSERT_GE(b.Variance.size(), n);
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(std::isfinite(b.X[i]) && std::isfinite(b.Y[i]) && std::isfinite(b.Variance[i]))
                        << "point " << i + 1 << ": " << b.X[i] << " " << b.Y[i] << " " << b.Variance[i];
            }
        }
    }
}

// A standard deviation whose square single precision cannot hold, a bin of no width (or
// channels missing) in the layouts that divide by it, and a number beyond single precision in
// the file, stop the read
// with a message instead of leaving an infinite variance (a point of zero weight), abscissa or
// intensity in the pattern.
TEST(Reader_Files, OverflowingVariancesAndEmptyBinsAreRefused) {
    auto ten = [](const char* format, int n, double first, double rest) {
        std::string line;
        char field[32];
        for (int i = 0; i < n; ++i) {
            std::snprintf(field, sizeof field, format, i == 0 ? first : rest);
            line += field;
        }
        return line + "\n";
    };
    const std::string too_large = " Error in Intensity file, the standard deviation of point ";
    const std::string not_increasing = " Error in Intensity file, the abscissae do not increase at point ";
    const std::string beyond = " Error in Intensity file, point ", cannot_hold = " holds a value that single precision cannot hold";
    struct Case {
        const char* name;
        const char* mode;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"xysigma", "XYSIGMA", "title\n1.0 10 2\n2.0 20 1e20\n3.0 30 2\n", too_large + "2 is too large for its variance"},
        {"gsas esd", "GSAS", "t\nBANK 1 2 1 CONST 1000 2 0 0 ESD\n   145.0   13.25   121.0  1.0E21\n",
         too_large + "2 is too large for its variance"},
        {"gsas alt const", "GSAS", "t\nBANK 1 1 1 CONST 320 32 0 0 ALT\n     320 1.0000 1E30\n",
         too_large + "1 is too large for its variance"},
        {"gsas ralf sigma", "GSASTOF", "t\nBANK 1 2 1 RALF 320 32 0 0 ALT\n     320 1.0000 1E30     352 2.0000.2000\n",
         too_large + "1 is too large for its variance"},
        {"gsas ralf empty bin", "GSASTOF",
         "t\nBANK 1 3 1 RALF 320 32 0 0 ALT\n     320 1.0000.1000     320 2.0000.2000     384 3.0000.3000\n",
         not_increasing + "2"},
        {"gsas ralf short block", "GSASTOF",
         "t\nBANK 1 6 2 RALF 320 32 0 0 ALT\n     320 1.0000.1000     352 2.0000.2000     384 3.0000.3000     416 4.0000.4000\n",
         " Error in Intensity file, the RALF bank ends after 4 of its 6 channels"},
        {"format 4", "NLS", "! t\n10.0 1.0 20.0\n" + ten("%8.0f", 10, 5, 5) + ten("%8.0e", 10, 1e20, 2) +
                               ten("%8.0f", 1, 5, 5) + ten("%8.0f", 1, 2, 2),
         too_large + "1 is too large for its variance"},
        {"format 5", "Q02", "t\nl2\nl3\n3 0 0 1 0 0\n1 1 3\n1 2 3\n1 1E20 1\n", too_large + "2 is too large for its variance"},
        {"format 8", "DMC", "t\nl2\n10 1 29\n" + ten("%8.0f", 10, 5, 5) + ten("%8.0f", 10, 5, 5) +
                               ten("%8.0f", 10, 2, 2) + ten("%8.0e", 10, 1e20, 2),
         too_large + "11 is too large for its variance"},
        {"isis", "ISIS", "t\nBANK 1\n 1000 1 1\n 1010 2 1e17\n 1020 3 1\n", too_large + "2 is too large for its variance"},
        {"isis empty bin", "ISIS", "t\nBANK 1 RALF\n 1000 1 0.1\n 1000 2 0.1\n 1010 3 0.1\n", not_increasing + "2"},
        // A number beyond single precision in the file reads as an infinity.
        {"free format value", "", "10 1 20\n5 5 5 1e39 5 5 5 5 5 5 5\n", beyond + "4" + cannot_hold},
        {"xysigma abscissa", "XYSIGMA", "t\n1e39 1 1\n2 3 1\n", beyond + "1" + cannot_hold},
        {"format 5 value", "Q02", "t\nl2\nl3\n3 0 0 0 0 0\n1 1 3\n1 1e39 3\n", beyond + "2" + cannot_hold},
        {"time variable value", "TIMEVARIABLE", "t\n2\n3\n4\n1 1 3\n   1.0       5.0   2.0    1.0E39   1.0       5.0\n",
         beyond + "2" + cannot_hold},
        {"isis scaled value", "ISIS", "t\nBANK 1\n 1000 1e36 1\n 1010 2 1\n", beyond + "1" + cannot_hold},
    };
    test_support::Scratch_Directory dir("pattern_overflow");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path() / "pattern.dat";
        test_support::Write_File(path, c.text);
        Expected as;
        as.mode = *c.mode ? c.mode : "-";
        as.bank = as.mode == "ISIS" ? 1 : 0;
        Records banks;
        Read_As(as, path.string(), banks);
        EXPECT_TRUE(Pattern_Error_Flag);
        EXPECT_EQ(Pattern_Error_Message, c.message);
    }
}

}  // namespace
