// Multi-bank pattern files: ISIS profile banks read into an array of patterns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/patterns/pattern_banks.hpp"
#include "platform/runtime/units.hpp"
#include "tests/patterns/pattern_instrument_support.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using namespace pattern_tests;

// Reads small ISIS bank files, written as text into a scratch directory, and compares titles,
// points, variances and labels with values worked out by hand. Read does the writing and reading
// for most tests, while the file name test calls the reader itself. The error flag and message are
// global state, so SetUp and TearDown clear them to keep one test's failure out of the next. The
// seven records live in the fixture and keep their contents from one Read to the next within a
// test.
class Pattern_Banks : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }

    // Writes the file and reads it as "ISIS" (or the mode given) into seven records.
    int Read(const std::string& text, int capacity = 7, const char* mode = "ISIS") {
        const auto path = dir_.path() / "banks.dat";
        Write_Text(path, text);
        // The count goes in as the number of patterns asked for and comes back as the number of
        // banks, so the caller's capacity is copied into a variable the reader can change.
        int count = capacity;
        const int free_before = runtime::Free_Unit();
        // A null mode becomes an empty optional, because building a string_view from a null
        // pointer is undefined behaviour.
        Read_Multiple_Patterns(path.string(), patterns_, count, mode ? std::optional<std::string_view>(mode) : std::nullopt);
        EXPECT_EQ(runtime::Free_Unit(), free_before);  // the file is closed again
        return count;
    }

    test_support::Scratch_Directory dir_{"patterns_banks"};
    std::array<Diffraction_Pattern, 7> patterns_;
};

// Bank 1 yields three points although its header says 5, and the comment line within it is
// skipped. Bank 2 stops at the line of zeros, which leaves two points and not the 3 of its header.
const std::string Two_Banks =
    "HRPD run 12345 two banks\n"
    "fac_y 1\n"
    "BANK 1 5 5 CONST\n"
    "1000.0  10.0  2.0\n"
    "! a comment inside the bank\n"
    "1010.0  20.0  3.0\n"
    "1020.0  30.0  0.0\n"
    "BANK 2 3 3 CONST\n"
    "2000.0  5.0  1.0\n"
    "2020.0  6.0  1.0\n"
    "   0.0  0.0  0.0\n"
    "2040.0  7.0  1.0\n";

TEST_F(Pattern_Banks, reads_every_bank_with_scale_titles_and_labels) {
    ASSERT_EQ(Read(Two_Banks), 2);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    const Diffraction_Pattern& a = patterns_[0];
    const Diffraction_Pattern& b = patterns_[1];
    EXPECT_EQ(a.Title, "HRPD run 12345 two banks");
    EXPECT_EQ(b.Title, a.Title);
    // An assertion and not an expectation, since the checks below index the arrays up to element
    // 2.
    ASSERT_EQ(a.Point_Count, 3);
    EXPECT_EQ(a.X[1], 1010.0f);
    EXPECT_EQ(a.Y[1], 20.0f);       // fac_y 1 keeps the intensities
    EXPECT_EQ(a.Variance[1], 9.0f);
    EXPECT_EQ(a.Variance[2], 1.0f);  // s = 0: the variance is the scale
    EXPECT_EQ(a.X_Min, 1000.0f);
    EXPECT_EQ(a.X_Max, 1020.0f);
    EXPECT_FLOAT_EQ(a.Step, 10.0f);
    EXPECT_EQ(a.Y_Min, 10.0f);
    EXPECT_EQ(a.Y_Max, 30.0f);
    // The terminator ends bank 2; the line after it is not a point.
    ASSERT_EQ(b.Point_Count, 2);
    EXPECT_EQ(b.X_Max, 2020.0f);
    // The loop covers all seven records, although the file fills two: the five unused ones get the
    // same labels.
    for (const Diffraction_Pattern& p : patterns_) {
        EXPECT_EQ(p.Diffraction_Kind, "neutrons_tof");
        EXPECT_EQ(p.Scattering_Variable, "TOF");
        EXPECT_EQ(p.X_Legend, "TOF (micro-seconds)");
        EXPECT_EQ(p.Y_Legend, "Intensity (arb. units)");
        EXPECT_EQ(p.Instrument, " 14  - ISIS");
        EXPECT_EQ(p.File_Name, "banks.dat");
        // Appending an empty path adds the trailing separator that the stored directory ends with.
        EXPECT_EQ(p.File_Path, (dir_.path() / "").string());
        EXPECT_FALSE(p.Constant_Step);
    }
}

TEST_F(Pattern_Banks, default_scale_multiplies_intensities_and_variances) {
    // There is no fac_y line, so the scale is 1000: 2.0 becomes 2000. The mode is matched without
    // regard to case, yet the instrument text keeps it as typed.
    ASSERT_EQ(Read("title\nBANK 1\n100 2.0 0.5\n110 3.0 0.5\n", 7, "isis"), 1);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(patterns_[0].Y[0], 2000.0f);
    EXPECT_EQ(patterns_[0].Variance[0], 250000.0f);  // (1000 x 0.5)^2
    EXPECT_EQ(patterns_[0].Instrument, " 14  - isis");
}

TEST_F(Pattern_Banks, zero_deviations_give_counting_variances) {
    ASSERT_EQ(Read("title\nfac_y 2\nBANK 1\n100 -2.0 0.0\n110 3.0 0.0\n"), 1);
    // With no deviation above zero in the bank, the variance is the size of the scaled intensity:
    // 2 x |-2| = 4 and 2 x 3 = 6. This differs from Two_Banks, where a lone zero beside other
    // deviations gets the scale itself.
    EXPECT_EQ(patterns_[0].Variance[0], 4.0f);
    EXPECT_EQ(patterns_[0].Variance[1], 6.0f);
}

TEST_F(Pattern_Banks, bin_width_normalisation_drops_the_last_point) {
    // The empty line ends the bank here, so 115 is not a point. The widths are 2, 4, 1 and 4; the
    // abscissa 111 has no right-hand neighbour and serves just to close the last bin.
    ASSERT_EQ(Read("title\nfac_y 1\nBANK 1 RALF\n100 10 2\n102 10 2\n106 12 2\n107 8 2\n111 9 2\n\n115 1 1\n"), 1);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    const Diffraction_Pattern& p = patterns_[0];
    ASSERT_EQ(p.Point_Count, 4);
    EXPECT_FLOAT_EQ(p.Y[0], 5.0f);       // 10 / 2
    EXPECT_FLOAT_EQ(p.Variance[0], 1.0f);  // 4 / 2^2
    EXPECT_FLOAT_EQ(p.Y[1], 2.5f);
    EXPECT_FLOAT_EQ(p.Y[3], 2.0f);
    EXPECT_EQ(p.X_Max, 107.0f);
    EXPECT_FLOAT_EQ(p.Step, 11.0f / 3.0f);  // reaches to the dropped abscissa
}

TEST_F(Pattern_Banks, capacity_and_modes) {
    // Two banks do not fit one requested pattern, so the call fails and stores no points. The
    // count keeps the value it was given.
    EXPECT_EQ(Read(Two_Banks, 1), 1);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, wrong number of patterns !");
    EXPECT_EQ(patterns_[0].Instrument, " 14  - ISIS");  // labelled all the same
    EXPECT_EQ(patterns_[0].Point_Count, 0);

    // Eight is more than the array of seven holds; the request is refused and not cut down to
    // seven.
    EXPECT_EQ(Read(Two_Banks, 8), 8);
    EXPECT_EQ(Pattern_Error_Message, " Error in Intensity file, more patterns asked for than the array holds !");

    for (const char* mode : {"XYSIGMA", "gsas"}) {
        patterns_ = {};
        EXPECT_EQ(Read(Two_Banks, 5, mode), 5);
        // Nothing clears the flag between the calls of this test, so this also needs the reader to
        // reset the error left by the call before.
        EXPECT_FALSE(Pattern_Error_Flag);
        EXPECT_EQ(patterns_[0].Point_Count, 0);
        EXPECT_EQ(patterns_[3].File_Name, "banks.dat");
    }
    EXPECT_EQ(Read(Two_Banks, 5, nullptr), 5);
    EXPECT_FALSE(Pattern_Error_Flag);
    EXPECT_EQ(Read(Two_Banks, 5, "ISISX"), 5);
    EXPECT_EQ(Pattern_Error_Message, "Invalid Mode");
}

TEST_F(Pattern_Banks, file_names_split_at_the_last_separator) {
    int count = 7;
    Read_Multiple_Patterns("C:\\data\\run.txt", patterns_, count, "ISIS");
    // The name is reported whole, backslashes included.
    EXPECT_EQ(Pattern_Error_Message, " The file C:\\data\\run.txt doesn't exist");
    EXPECT_TRUE(patterns_[0].File_Name.empty());  // untouched

    test_support::Scratch_Directory here("patterns_banks_cwd", true);
    Write_Text("run.txt", Two_Banks);
    // The trailing blanks are not part of the name. Without a separator in it, the path becomes
    // the current directory, written with a backslash.
    Read_Multiple_Patterns("run.txt  ", patterns_, count, "ISIS");
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(patterns_[6].File_Name, "run.txt");
    EXPECT_EQ(patterns_[6].File_Path, ".\\");
}

TEST_F(Pattern_Banks, empty_and_file_without_banks) {
    // No bank is a valid result, a count of 0, and not an error.
    EXPECT_EQ(Read("title only\nno banks here\n"), 0);
    EXPECT_FALSE(Pattern_Error_Flag);
    // A bank without data lines keeps no point; the other banks are read.
    EXPECT_EQ(Read("t\nBANK 1\nBANK 2\n1 2 3\n"), 2);
    EXPECT_EQ(Pattern_Error_Message, " Attempt to allocate Diffraction_Pattern with 0-dimension");
    EXPECT_EQ(patterns_[0].Point_Count, 0);
    EXPECT_EQ(patterns_[1].Point_Count, 1);
}

TEST_F(Pattern_Banks, malformed_data_lines) {
    struct Row {
        const char* what;
        std::string text;
    };
    // The empty file comes last, after rows that raised the flag, so its EXPECT_FALSE also shows
    // that a new read resets the error. The row with the empty line fails because its BANK line
    // lacks RALF.
    for (const Row& row : {Row{"junk", "t\nBANK 1\n100 2 0.1\n100 abc 0.1\n"},
                           Row{"two values", "t\nBANK 1\n100 2\n"},
                           Row{"empty line without normalisation", "t\nBANK 1\n100 2 1\n\n"},
                           Row{"empty file", ""}}) {
        SCOPED_TRACE(row.what);
        const int count = Read(row.text);
        if (row.text.empty()) {
            EXPECT_EQ(count, 0);
            EXPECT_FALSE(Pattern_Error_Flag);
            continue;
        }
        EXPECT_TRUE(Pattern_Error_Flag);
        EXPECT_EQ(Pattern_Error_Message, " Error reading an ISIS profile DATA file");
    }
}

}  // namespace
