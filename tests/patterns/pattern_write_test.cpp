// Pattern writers: integer counts and the instrument layout, to the column and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_free.hpp"
#include "library/patterns/pattern_instrument.hpp"
#include "library/patterns/pattern_write.hpp"
#include "library/patterns/pattern_xysigma.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tests/patterns/pattern_instrument_support.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using namespace pattern_tests;

// Writes patterns with the integer-count, instrument and XYSigma writers and judges the files in
// two ways: against exact text, and by reading them back. Sample_Pattern supplies values that
// survive the fixed decimals, so a round trip can be compared for equality instead of closeness.
// The writers report through the module's shared error pair, and a raised flag does not mean that
// no file exists: an overflowing value is reported after the whole file is written, whereas a
// failed opening or a short pattern leaves none. Each test works in its own scratch directory.
class Pattern_Writers : public ::testing::Test {
protected:
    void SetUp() override { Clear_Pattern_Error(); }
    void TearDown() override { Clear_Pattern_Error(); }

    // Bare names land in the scratch directory, so tests may reuse names such as counts.dat
    // without meeting each other's files.
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

    // Opens the path on a free unit, lets the reader fill a fresh pattern and closes the unit
    // again. A reading error stays in the module's error pair for the caller to check.
    template <class Reader>
    Diffraction_Pattern Read_Back(Reader reader, const std::string& path) {
        Diffraction_Pattern p;
        const int unit = runtime::Free_Unit();
        // An ASSERT macro cannot stand here, because it returns without a value and this function
        // returns a pattern.
        EXPECT_TRUE(runtime::Open(unit, path).ok());
        reader(unit, p);
        runtime::Close(unit);
        return p;
    }

    // GoogleTest builds a new fixture object for each test, so this directory is new each time as
    // well.
    test_support::Scratch_Directory dir_{"patterns_write"};
};

// A pattern of n points at a constant step whose values the layouts hold exactly.
Diffraction_Pattern Sample_Pattern(int n) {
    // Needs n of at least 1: the last abscissa and the extremes are taken from the filled arrays
    // further down.
    Diffraction_Pattern p;
    p.Title = "Y2O3 at 295 K";
    p.Diffraction_Kind = "neutrons_cw";
    p.Scattering_Variable = "2theta";
    p.Wavelengths[0] = 1.594f;
    p.Sample_Temperature = 295.5f;
    p.Set_Temperature = 300.25f;
    // Twice the Monitor value below, which gives the factor 2 used for variances when a file
    // carries no deviations.
    p.Norm_Monitor = 2000000.0f;
    p.Monitor = 1000000.0f;
    p.X_Min = 10.0f;
    p.Step = 0.05f;
    Allocate_Pattern_Arrays(p, n);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The same expression, start plus index times step in single precision, is what the round
        // trip compares bit for bit; adding the step repeatedly would round differently.
        p.X[k] = p.X_Min + static_cast<float>(i) * p.Step;
        // Every value is a multiple of 0.25, exact in binary and in two decimals. Each third point
        // is pushed down by 250, which gives negative values among the first points: -149.75,
        // 103.75, 107.25, -139.25.
        p.Y[k] = 100.25f + 3.5f * static_cast<float>(i) - (i % 3 == 0 ? 250.0f : 0.0f);
        // Deviations run from 0.50 to 2.00 in quarters. They pass through two decimals unchanged,
        // so squaring them after reading gives back the same variance.
        const float s = 0.5f + 0.25f * static_cast<float>(i % 7);
        p.Variance[k] = s * s;
    }
    p.X_Max = p.X[static_cast<std::size_t>(n - 1)];
    p.Y_Min = *std::min_element(p.Y.begin(), p.Y.end());
    p.Y_Max = *std::max_element(p.Y.begin(), p.Y.end());
    return p;
}

// ---------------------------------------------------------------- integer counts

TEST_F(Pattern_Writers, Integer_counts_layout_to_the_column) {
    Diffraction_Pattern p = Sample_Pattern(25);
    // Halves of both signs test how ties are rounded to an integer.
    p.Y[0] = 2.5f;
    p.Y[1] = -2.5f;
    p.Y[2] = 123456789.0f;  // wider than I8
    // The blanks appended to the name must be dropped: the message and the file below both use the
    // name without them.
    Write_Pattern_Integer_Counts(Path("counts.dat") + "  ", p);
    // The file is written whole, the field of asterisks said: no reader takes it back.
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Error writing the file: " + Path("counts.dat") +
                                         ", point 3 does not fit its columns");
    const std::string text = test_support::Read_File(Path("counts.dat"));
    // Written by gfortran with the layout's edit descriptors (data/pattern_write_layouts.f90).
    EXPECT_EQ(text, test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/pattern_write_counts.expected"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);  // range line, then 10, 10 and 5 counts

    // 20 points make exactly two lines; no point leaves the range line alone.
    Write_Pattern_Integer_Counts(Path("twenty.dat"), Sample_Pattern(20));
    const std::string twenty = test_support::Read_File(Path("twenty.dat"));
    EXPECT_EQ(std::count(twenty.begin(), twenty.end(), '\n'), 3);
    Diffraction_Pattern empty;
    empty.Title = "nothing";
    Write_Pattern_Integer_Counts(Path("empty.dat"), empty);
    // A pattern without arrays is still written: three zeros of the range, then the title. The
    // blanks before the title explain the trimming in the test that reads such a file back.
    EXPECT_EQ(test_support::Read_File(Path("empty.dat")), "       0.000000       0.000000       0.000000  nothing\n");
}

TEST_F(Pattern_Writers, Integer_counts_read_back_through_the_free_format) {
    // The free format converts the range digit by digit (GETNUM): a step of binary fractions
    // reads back to the bit.
    Diffraction_Pattern p = Sample_Pattern(40);
    p.Step = 0.25f;
    // The sample was built on a step of 0.05, so the abscissae and X_Max have to follow the new
    // step before writing.
    for (std::size_t i = 0; i < p.X.size(); ++i) p.X[i] = p.X_Min + static_cast<float>(i) * p.Step;
    p.X_Max = p.X.back();
    // This layout keeps whole numbers only; a value such as -149.75 could not come back equal.
    for (float& y : p.Y) y = std::round(y);
    Write_Pattern_Integer_Counts(Path("counts.dat"), p);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    const Diffraction_Pattern q = Read_Back(Read_Pattern_Free_Format, Path("counts.dat"));
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // The reader keeps the blanks that the writer puts between the range and the title.
    EXPECT_EQ(LTMD_Text_Utilities::Trim_Left(q.Title), p.Title);
    ASSERT_EQ(q.Point_Count, p.Point_Count);
    EXPECT_EQ(q.X_Min, p.X_Min);
    EXPECT_EQ(q.Step, p.Step);
    EXPECT_EQ(q.X_Max, p.X_Max);
    for (std::size_t i = 0; i < p.Y.size(); ++i) {
        EXPECT_EQ(q.Y[i], p.Y[i]) << i;
        EXPECT_EQ(q.X[i], p.X[i]) << i;
    }
}

// ---------------------------------------------------------------- instrument layout

TEST_F(Pattern_Writers, Instrument_layout_to_the_column) {
    Diffraction_Pattern p = Sample_Pattern(9);
    // The first deviation becomes 2.00, a text that marks where the block of deviations begins
    // when the expected file is cut below.
    p.Variance[0] = 4.0f;
    Write_Pattern_Instrument_Format(Path("q02.dat"), p, true);
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    // Written by gfortran with the layout's edit descriptors (data/pattern_write_layouts.f90).
    const std::string expected = test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/pattern_write_instrument.expected");
    // With an empty text the search for the flag would fail and the replace below would throw.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(test_support::Read_File(Path("q02.dat")), expected);

    // Without standard deviations: the flag 0 and no block of them.
    Write_Pattern_Instrument_Format(Path("q02_nosigma.dat"), p);
    const std::string plain = test_support::Read_File(Path("q02_nosigma.dat"));
    EXPECT_NE(plain.find("     9    295.500   300.250    0 "), std::string::npos);
    // The file without deviations is derived from the one with them: everything before the first
    // deviation, with the flag 1 turned into 0. Both flag strings are 9 characters long, so no
    // column moves.
    EXPECT_EQ(plain, expected.substr(0, expected.find("          2.00")).replace(expected.find("    1    "), 9, "    0    "));
}

TEST_F(Pattern_Writers, Instrument_layout_reads_back_unchanged) {
    for (bool sigma : {true, false}) {
        SCOPED_TRACE(sigma);
        Diffraction_Pattern p = Sample_Pattern(53);
        if (!sigma)  // the reader's variance without deviations: f Y with f = Norm_Monitor / Monitor
            for (std::size_t i = 0; i < p.Y.size(); ++i) p.Variance[i] = 2.0f * p.Y[i];
        // Leaving out the third argument must act like false, so the second pass uses the short
        // call.
        if (sigma) Write_Pattern_Instrument_Format(Path("rt.dat"), p, true);
        else Write_Pattern_Instrument_Format(Path("rt.dat"), p);
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        const Diffraction_Pattern q = Read_Back(Read_Pattern_Format5, Path("rt.dat"));
        ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        EXPECT_EQ(q.Title, p.Title);
        ASSERT_EQ(q.Point_Count, p.Point_Count);
        EXPECT_EQ(q.Sample_Temperature, p.Sample_Temperature);
        EXPECT_EQ(q.Set_Temperature, p.Set_Temperature);
        EXPECT_EQ(q.Monitor, p.Monitor);
        EXPECT_EQ(q.Norm_Monitor, p.Norm_Monitor);
        EXPECT_EQ(q.X_Min, p.X_Min);
        EXPECT_EQ(q.Step, p.Step);
        EXPECT_EQ(q.X_Max, p.X_Max);
        EXPECT_EQ(q.Y_Min, p.Y_Min);
        EXPECT_EQ(q.Y_Max, p.Y_Max);
        for (std::size_t i = 0; i < p.Y.size(); ++i) {
            EXPECT_EQ(q.X[i], p.X[i]) << i;
            EXPECT_EQ(q.Y[i], p.Y[i]) << i;
            EXPECT_EQ(q.Variance[i], p.Variance[i]) << i;
        }
    }
}

TEST_F(Pattern_Writers, Instrument_layout_warns_above_a_billion_counts) {
    Diffraction_Pattern p = Sample_Pattern(9);
    // Exactly 1.0e9 is still accepted; the warning needs a larger value.
    p.Y[4] = 1.0e9f;
    p.Y_Max = 1.0e9f;
    Write_Pattern_Instrument_Format(Path("edge.dat"), p);
    EXPECT_FALSE(Pattern_Error_Flag);
    EXPECT_EQ(test_support::Read_File(Path("edge.dat")).find("Warning"), std::string::npos);

    p.Y[4] = 1.1e9f;
    // The writer judges by the stored Y_Max and not by a search through the array, so both have to
    // be raised. The value 1.1e9 is a multiple of 128 and thus exact in single precision, which
    // lets the text and the value read back match exactly.
    p.Y_Max = 1.1e9f;
    Write_Pattern_Instrument_Format(Path("high.dat"), p);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_EQ(Pattern_Error_Message, " Too high counts ... format error in the file: " + Path("high.dat") + " at writing!");
    const std::string text = test_support::Read_File(Path("high.dat"));
    EXPECT_NE(text.find("!  Warning! Maximum number of counts above the allowed format     1100000000.0\n"), std::string::npos);
    EXPECT_NE(text.find(" 1100000000.00"), std::string::npos);
    // The warning is a comment line for the reader.
    const Diffraction_Pattern q = Read_Back(Read_Pattern_Format5, Path("high.dat"));
    // The writer's flag is still up when the reading starts, so this also requires the reader to
    // reset the pair.
    ASSERT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
    EXPECT_EQ(q.Y[4], 1.1e9f);
}

// A value too wide for its columns is written as asterisks, which no reader takes back: the
// writer still writes the whole file, and says which value did not fit.
TEST_F(Pattern_Writers, values_too_wide_for_their_columns_are_said) {
    enum Layout { Counts, Instrument, XYSigma };
    struct Row {
        const char* name;
        Layout layout;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*change)(Diffraction_Pattern&);
        std::string what;
    };
    // Every row exceeds its field by little. For instance 2.0e8 has 9 digits for 8 columns, -1.5e7
    // needs 9 with its sign, and 150.00000 needs 9 where F8.5 has 8. A variance of -4 has no real
    // square root to write. Messages count points from 1, so index 11 is point 12.
    const std::vector<Row> rows = {
        {"count beyond I8", Counts, [](Diffraction_Pattern& p) { p.Y[11] = 2.0e8f; }, "point 12"},
        {"negative count beyond I8", Counts, [](Diffraction_Pattern& p) { p.Y[3] = -1.5e7f; }, "point 4"},
        {"range beyond F14.6", Counts, [](Diffraction_Pattern& p) { p.X_Max = 2.0e7f; }, "the range"},
        {"monitor beyond F18.1", Instrument, [](Diffraction_Pattern& p) { p.Monitor = 1.0e18f; }, "a header value"},
        {"step beyond F12.5", Instrument, [](Diffraction_Pattern& p) { p.Step = 2.0e6f; }, "the range"},
        // Y_Max not kept up to date: the intensity line itself shows the overflow.
        {"intensity beyond F14.2", Instrument, [](Diffraction_Pattern& p) { p.Y[6] = 2.0e11f; }, "an intensity"},
        {"constant step beyond F8.5", XYSigma, [](Diffraction_Pattern& p) { p.Step = 150.0f; }, "the step"},
        {"intensity beyond F14.5", XYSigma, [](Diffraction_Pattern& p) { p.Y[8] = 2.0e8f; }, "point 9"},
        {"negative variance", XYSigma, [](Diffraction_Pattern& p) { p.Variance[2] = -4.0f; }, "point 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Diffraction_Pattern p = Sample_Pattern(25);
        p.Constant_Step = true;
        row.change(p);
        const std::string path = Path("wide.dat");
        // A message left by the row before must not satisfy the checks of this one.
        Clear_Pattern_Error();
        if (row.layout == Counts) Write_Pattern_Integer_Counts(path, p);
        else if (row.layout == Instrument) Write_Pattern_Instrument_Format(path, p);
        else Write_Pattern_XYSigma(path, p);
        EXPECT_TRUE(Pattern_Error_Flag);
        EXPECT_EQ(Pattern_Error_Message,
                  " Error writing the file: " + path + ", " + row.what + " does not fit its columns");
        const std::vector<std::string> lines = test_support::Split_Lines(test_support::Read_File(path));
        ASSERT_FALSE(lines.empty());
        // The last point is written all the same.
        const std::string last = row.layout == XYSigma ? runtime::Format("(F14.5)", p.X[24]) : runtime::Format("(F14.2)", p.Y[24]);
        EXPECT_NE(lines.back().find(row.layout == Counts ? runtime::Format("(I8)", std::lround(p.Y[24])) : last),
                  std::string::npos)
            << lines.back();
    }
}

TEST_F(Pattern_Writers, failures_leave_no_file_and_say_why) {
    // The directory is never created, so the opening itself fails.
    const std::string missing_dir = Path("no_such_dir/out.dat");
    for (int layout = 0; layout < 2; ++layout) {
        Clear_Pattern_Error();
        if (layout == 0) Write_Pattern_Integer_Counts(missing_dir, Sample_Pattern(5));
        else Write_Pattern_Instrument_Format(missing_dir, Sample_Pattern(5));
        EXPECT_TRUE(Pattern_Error_Flag);
        EXPECT_EQ(Pattern_Error_Message, " Error opening the file: " + missing_dir + " for writing!");
    }
    // A point count beyond the arrays is refused before anything is written.
    Diffraction_Pattern p = Sample_Pattern(5);
    // One more than the arrays hold; a writer that trusted Point_Count would read past their end.
    p.Point_Count = 6;
    Write_Pattern_Instrument_Format(Path("short.dat"), p, true);
    EXPECT_EQ(Pattern_Error_Message,
              " Error writing the file: " + Path("short.dat") + ", the pattern holds fewer points than Point_Count");
    EXPECT_FALSE(runtime::File_Exists(Path("short.dat")));
    Write_Pattern_Integer_Counts(Path("short.dat"), p);
    EXPECT_TRUE(Pattern_Error_Flag);
    EXPECT_FALSE(runtime::File_Exists(Path("short.dat")));
}

}  // namespace
