// The older and special profile-file layouts: the older fixed layout on the refinement's own
// file and on files built here (counts of few and many phases, codes, vectors, time of flight),
// the integrated-intensity list on the refinement's output, the pair-distribution file with its
// lists of distances, and the refusals of each.
#include "plotter/io/open_prf.hpp"
#include "plotter/io/prf_reader.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/plotter/io/prf_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;

// Three parent_path steps climb from the test data directory to the directory that holds
// "refinement"; lexically_normal then tidies the path as text without asking the disk. If the data
// directory moves to another depth, both paths below point to the wrong place.
const fs::path Tests_Root = fs::path(REFINORA_TEST_DATA).parent_path().parent_path().parent_path().lexically_normal();
const fs::path Stepped_File = Tests_Root / "refinement" / "output" / "data" / "profile_file" / "stepped.prf";
const fs::path Intensity_List_File = Tests_Root / "refinement" / "intensities" / "data" / "intensity_agreement" / "final_profile.txt";

// The expected x once the zero shifts are taken off. x is a full scattering angle in degrees, so
// it is halved and turned into radians before the cosine and sine. With x = 10 and shifts 0.05,
// 0.01 and -0.02, the half angle is 5 degrees, the shift is 0.05 + 0.00996 - 0.00174 = 0.0582, and
// the result is 9.9418.
double Corrected(double x, double glb1, double glb8, double glb9) {
    const double half = x / 2.0 * M_PI / 180.0;
    return x - (glb1 + glb8 * std::cos(half) + glb9 * std::sin(half));
}

// The packed code written out bit by bit: indices plus 128 in bytes, 1 in bit 24, the code
// phase from bit 27 up.
int Code(int h, int k, int l, int code_phase) {
    // Adding 128 makes an index from -128 to 127 fit one unsigned byte; an index outside that
    // range would spill into its neighbour's bits. Code(1, 0, 0, 1) is 129 * 65536 + 128 * 256 +
    // 128 + 16777216 + 134217728 = 159481984, the number written as a literal in the tests below.
    const std::uint32_t code = (static_cast<std::uint32_t>(h + 128) << 16) | (static_cast<std::uint32_t>(k + 128) << 8) |
                               static_cast<std::uint32_t>(l + 128) | (1u << 24);
    // 134217728 is 2 to the power 27. The sum is made in unsigned arithmetic and still fits an int
    // for the highest code phase used here: 8 gives 2 to the power 30 plus the lower bits.
    return static_cast<int>(code + static_cast<std::uint32_t>(code_phase) * 134217728u);
}

// What one read leaves behind. The starting values matter: error begins as true, so a reader that
// forgets to clear it fails the test, and the message begins with a marker, so a test can tell
// that a successful read did not touch it.
struct Read_Result {
    Diffraction_Pattern pattern;
    Profile_File_Record record;
    bool error = true;
    std::string message = "unchanged";
};

// Starts from a new pattern and record at each call, so nothing from an earlier file can make a
// later check pass.
Read_Result Read(const fs::path& path) {
    Read_Result r;
    Read_Prf_File(path.string(), r.pattern, r.record, r.error, r.message, 200);
    return r;
}

// Google Test builds a new fixture object for each test, so every test works in its own scratch
// directory object.
class PrfOlderLayouts : public ::testing::Test {
protected:
    // Uses the same file name at each call. That works because the read is finished before the
    // function returns and the result is held by value.
    Read_Result Read_Text(const std::string& text) {
        Prf_Test::Write(dir.path() / "job.prf", text);
        return Read(dir.path() / "job.prf");
    }
    // Hands back the full path so that a test can name the file inside another file, as the
    // pair-distribution tests do.
    fs::path Write(const std::string& name, const std::string& text) {
        Prf_Test::Write(dir.path() / name, text);
        return dir.path() / name;
    }
    test_support::Scratch_Directory dir{"prf_older"};
};

// An older-layout file built from its parts; counts and blocks are laid out by the caller.
struct Older_File {
    int phases = 1;
    int points = 4;
    float xmin = 10.0f, step = 0.5f;
    float glb1 = 0.0f, glb8 = 0.0f, glb9 = 0.0f;
    // The counts of reflections for the phases come first, then the counts of propagation vectors
    // in the same phase order. The default is one phase with one reflection and no vector, which
    // must agree with the one code and one position below.
    std::vector<std::string> count_lines = {"    1    0"};
    std::vector<int> codes = {Code(1, 0, 0, 1)};
    std::vector<float> positions = {10.7f};
    std::vector<std::string> tail = {"       0"};  // excluded regions and what follows
    // The last field of the range line. 1 marks time of flight; with 0 the reader has to judge
    // from the first x.
    int units = 0;

    // Joins the parts in the fixed order of the layout. It does not check that counts, codes and
    // positions agree, so a test that changes one has to change the others, or leave them apart on
    // purpose to get a refusal.
    std::string Text() const {
        std::string t = "An older file\n3111   1.0000   0.0000\n";
        // The range line has the maximum before the minimum. The maximum follows from the point
        // count: the defaults give 10 + 0.5 * 3 = 11.5.
        t += Prf_Test::Line("%8.3f%8.3f%8.5f%8d%8d\n", xmin + step * (points - 1), xmin, step, 8, units);
        t += Prf_Test::Line("%3d%7d%10.5f%10.5f%10.5f%10.5f%10.5f\n", phases, points, 1.54056, 1.54439, glb1, glb8, glb9);
        for (const std::string& line : count_lines) t += line + "\n";
        // Block 0 is the observed and block 1 the calculated intensities. They differ by 1 (100,
        // 110, ... against 101, 111, ...), so the two cannot be swapped without changing the
        // values.
        for (int block = 0; block < 2; ++block) {
            for (int i = 0; i < points; ++i) {
                t += Prf_Test::Line("%7.1f ", 100.0 + 10.0 * i + block);
                // Eight values go on a line, and the last value closes its line even when the line
                // is short, so the next section always starts on a new one.
                if (i % 8 == 7 || i == points - 1) t += "\n";
            }
        }
        // Ten columns per code and no separator. A negated nine-digit code fills its field, so
        // neighbours touch and the line can be split by column but not by blanks.
        for (std::size_t i = 0; i < codes.size(); ++i) t += Prf_Test::Line("%10d", codes[i]) + ((i % 8 == 7 || i + 1 == codes.size()) ? "\n" : "");
        // An empty list still takes up one line, which keeps the later sections at the line where
        // they are expected.
        if (codes.empty()) t += "\n";
        for (std::size_t i = 0; i < positions.size(); ++i)
            t += Prf_Test::Line("%8.3f", positions[i]) + ((i % 10 == 9 || i + 1 == positions.size()) ? "\n" : "");
        if (positions.empty()) t += "\n";
        for (const std::string& line : tail) t += line + "\n";
        return t;
    }
};

TEST_F(PrfOlderLayouts, ReadsTheRefinementsSteppedFile) {
    // Written by the refinement: 2 phases, 10 points from 10 to 14.5 by 0.5, one excluded region.
    const Read_Result r = Read(Stepped_File);
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.message, "unchanged");
    EXPECT_EQ(r.record.Kind, "PRF");
    EXPECT_EQ(r.pattern.Title.substr(0, 14), "A test pattern");
    ASSERT_EQ(r.pattern.Point_Count, 10);
    EXPECT_FLOAT_EQ(r.pattern.Wavelengths[0], 1.54056f);
    EXPECT_FLOAT_EQ(r.pattern.Wavelengths[1], 1.54439f);
    for (int i = 0; i < 10; ++i) {
        // The three shifts are those of the file's parameter line; x is checked after the
        // correction, within the rounding of single precision.
        EXPECT_NEAR(r.pattern.X[i], Corrected(10.0 + 0.5 * i, 0.05, 0.01, -0.02), 1e-4) << i;
        EXPECT_FLOAT_EQ(r.pattern.Y[i], 113.5f + 13.5f * i);
        EXPECT_FLOAT_EQ(r.pattern.Y_Calc[i], 107.25f + 12.25f * i);
        EXPECT_FLOAT_EQ(r.pattern.Background[i], 0.0f);
    }
    EXPECT_FLOAT_EQ(r.pattern.X_Min, 10.0f);  // as read, uncorrected
    EXPECT_FLOAT_EQ(r.pattern.X_Max, 14.5f);
    // The last observed value, 113.5 + 13.5 * 9 = 235.
    EXPECT_FLOAT_EQ(r.pattern.Y_Max, 235.0f);
    // The lowest calculated value is 107.25, below this one, so the minimum in this layout comes
    // from the observed values and leaves the calculated ones out.
    EXPECT_FLOAT_EQ(r.pattern.Y_Min, 113.5f);
    EXPECT_EQ(r.pattern.Scattering_Variable, "2theta");

    EXPECT_EQ(r.record.Phase_Count, 2);
    ASSERT_EQ(r.record.Reflection_Count, 3);
    EXPECT_EQ(r.record.Vector_Counts, (std::vector<int>{0, 0}));
    // The three codes differ in the bits from 24 up to the phase: these hold 0, 1 and 2. The
    // indices and the phase must come out right whatever stands there; the third code is 2 *
    // 134217728 + 2 * 16777216 plus the bytes 130, 128 and 127, hence (2 0 -1) of phase 2.
    EXPECT_EQ(r.record.Reflection_Codes, (std::vector<int>{142704768, 159482241, 310542463}));
    EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(r.record.Reflection_Position, (std::vector<float>{10.7f, 12.3f, 13.1f}));  // not corrected
    EXPECT_EQ(r.record.Reflection_Label[0], " (  1  0  0) ph: 1");
    EXPECT_EQ(r.record.Reflection_Label[2], " (  2  0 -1) ph: 2");
    ASSERT_EQ(r.record.Excluded_Count, 1);
    // Region limits get the same correction as x, unlike the reflection positions, so 11 and 12 in
    // the file do not come back unchanged.
    EXPECT_NEAR(r.record.Excluded_Low[0], Corrected(11.0, 0.05, 0.01, -0.02), 1e-4);
    EXPECT_NEAR(r.record.Excluded_High[0], Corrected(12.0, 0.05, 0.01, -0.02), 1e-4);
}

TEST_F(PrfOlderLayouts, CountLinesCodesVectorsAndTimeOfFlight) {
    {
        SCOPED_TRACE("three phases: all counts in 5 columns");
        Older_File f;
        f.phases = 3;
        // Read as 1, 0, 1 reflections and then 0, 0, 0 vectors. Taken as pairs per phase, the same
        // line would give the second reflection to phase 2, which the expected phases 1 and 3 rule
        // out.
        f.count_lines = {"    1    0    1    0    0    0"};
        f.codes = {159481984, Code(0, -2, 3, 3)};
        f.positions = {10.5f, 11.5f};
        const Read_Result r = Read_Text(f.Text());
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{1, 3}));
        EXPECT_EQ(r.record.Reflection_Label[0], " (  1  0  0) ph: 1");
        EXPECT_EQ(r.record.Reflection_Label[1], " (  0 -2  3) ph: 3");
    }
    {
        SCOPED_TRACE("ten phases: a second count line of 2 + 2 + 1 fields");
        Older_File f;
        f.phases = 10;
        // The first line holds phases 1 to 8: eight reflection counts in 5 columns, then eight
        // vector counts in 3. The second holds phases 9 and 10: 1 and 2 reflections, no vectors,
        // and a last field whose 7 must not be added to the 3 reflections.
        f.count_lines = {"    0    0    0    0    0    0    0    0  0  0  0  0  0  0  0  0", "    1    2    0    0    7"};
        // Phases above 8 are written as the negated code of phase p - 8.
        f.codes = {-159481984, -Code(0, 0, 2, 2), -Code(0, 0, 4, 2)};
        f.positions = {10.5f, 11.0f, 11.5f};
        const Read_Result r = Read_Text(f.Text());
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.record.Phase_Count, 10);
        EXPECT_EQ(r.record.Reflection_Count, 3);
        // The sign adds 8 to the phase held in the code: phase 1 becomes 9 and phase 2 becomes 10.
        EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{9, 10, 10}));
        EXPECT_EQ(r.record.Reflection_Label[0], " (  1  0  0) ph: 9");
        EXPECT_EQ(r.record.Reflection_Label[1], " (  0  0  2) ph:10");
    }
    {
        SCOPED_TRACE("eight phases as the refinement writes them, every count in 5 columns");
        Older_File f;
        f.phases = 8;
        // Here the vector counts are 5 columns wide as well, where the first line of the ten-phase
        // file has them in 3. The single reflection belongs to phase 8 and must be found under
        // either width.
        f.count_lines = {"    0    0    0    0    0    0    0    1    0    0    0    0    0    0    0    0"};
        f.codes = {Code(3, 0, 0, 8)};
        const Read_Result r = Read_Text(f.Text());
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.record.Reflection_Count, 1);
        EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{8}));
    }
    {
        SCOPED_TRACE("propagation vectors and their indices");
        Older_File f;
        f.count_lines = {"    2    1"};
        f.codes = {Code(1, 0, 0, 1), Code(2, 0, 0, 1)};
        f.positions = {10.5f, 11.0f};
        // After the count of excluded regions come the vector's components and then one vector
        // index per reflection. Index 1 picks the first vector and adds it to the label; index 0
        // means no vector and leaves the label plain.
        f.tail = {"       0", "   0.50000   0.00000   0.25000", "  1  0"};
        const Read_Result r = Read_Text(f.Text());
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.record.Reflection_Vector, (std::vector<int>{1, 0}));
        EXPECT_EQ(r.record.Reflection_Label[0], " (  1  0  0) ph: 1, nvk[ 0.5000 0.0000 0.2500]");
        EXPECT_EQ(r.record.Reflection_Label[1], " (  2  0  0) ph: 1");
    }
    {
        SCOPED_TRACE("a first x above 180 is time of flight");
        Older_File f;
        // The units field stays 0, so the size of the first x alone decides. The shifts are 0 too,
        // which is why X[1] is exactly 1000 + 10.
        f.xmin = 1000.0f;
        f.step = 10.0f;
        f.positions = {1010.0f};
        const Read_Result r = Read_Text(f.Text());
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.pattern.Scattering_Variable, "TOF");
        EXPECT_FLOAT_EQ(r.pattern.X[1], 1010.0f);
    }
    {
        SCOPED_TRACE("the refinement's time-of-flight mark: only the zero is taken off");
        Older_File f;
        f.xmin = 5000.0f;
        f.step = 10.0f;
        f.glb1 = 3.0f;
        // Large on purpose: put through the angular correction, this value would move x by far
        // more than the zero of 3, so X[0] = 5000 - 3 = 4997 shows that the cosine and sine terms
        // were left out.
        f.glb8 = 6000.0f;
        f.glb9 = -2.0f;
        f.units = 1;
        f.positions = {5010.0f};
        const Read_Result r = Read_Text(f.Text());
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.pattern.Scattering_Variable, "TOF");
        EXPECT_FLOAT_EQ(r.pattern.X[0], 4997.0f);
        EXPECT_FLOAT_EQ(r.pattern.Wavelengths[0], 6000.0f);  // dtt1, dtt2
        EXPECT_FLOAT_EQ(r.pattern.Wavelengths[1], -2.0f);
    }
}

TEST_F(PrfOlderLayouts, RefusesMalformedOlderFiles) {
    // Every case below changes this one well-formed text, so its refusal comes from the changed
    // line alone.
    const std::string good = Older_File{}.Text();
    std::vector<std::string> lines;
    // Relies on the text ending with a newline, as Text() makes sure. Without it find would return
    // npos, npos + 1 would wrap to 0, and the loop would start again from the beginning.
    for (std::size_t at = 0; at < good.size();) {
        const auto end = good.find('\n', at);
        lines.push_back(good.substr(at, end - at));
        at = end + 1;
    }
    // lines: 0 title, 1 "3111", 2 range, 3 parameters, 4 counts, 5 yobs, 6 ycalc, 7 codes,
    // 8 positions, 9 excluded count
    const auto first = [&](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += lines[i] + "\n";
        return text;
    };
    const auto with = [&](std::size_t n, const std::string& line) {
        // Replaces line n and keeps the rest, so the reader gets past the earlier lines and meets
        // the altered one.
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i == n ? line : lines[i]) + "\n";
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Some numbers depend on the column widths. "  1999999" splits after three columns into 1
    // phase and 999999 points, not 1999999 of anything. The code 123456 is below 2 to the power
    // 27, so its phase is 0. Code(1, 0, 0, 2) is well formed but names a second phase in a file of
    // one.
    const Case cases[] = {
        {"no range line", first(2), "ERROR: thmax,thmin,ste,ivers"},
        {"junk range", with(2, "  11.500  1x.000 0.50000       8       0"), "ERROR: thmax,thmin,ste,ivers"},
        {"no parameter line", first(3), "ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9"},
        {"no points", with(3, "  1      0   1.54056   1.54439   0.00000   0.00000   0.00000"), "ERROR: npts <= 0"},
        {"oversized points", with(3, "  1999999   1.54056   1.54439   0.00000   0.00000   0.00000"),
         "Error: the number of points exceeds what the file holds"},
        {"seventeen phases", with(3, " 17      4   1.54056   1.54439   0.00000   0.00000   0.00000"),
         "Error: the number of phases is not 0 to 16"},
        {"no count line", first(4), "ERROR: reading nphases <= 8"},
        {"junk count line", with(4, "    x    0"), "ERROR: reading nphases <= 8"},
        {"oversized reflection count", with(4, "99999    0"), "Error: the counts of reflections or vectors exceed what the file holds"},
        {"no observed values", first(5), "ERROR: reading Yobs values"},
        {"junk observed values", with(5, "  100.0   1x0.0   120.0   130.0"), "ERROR: reading Yobs values"},
        {"no calculated values", first(6), "ERROR: reading Ycalc values"},
        {"no codes", first(7), "ERROR: loading reflection codes"},
        {"junk code", with(7, "   1594x198"), "ERROR: loading reflection codes"},
        {"code of a phase the file lacks", with(7, Prf_Test::Line("%10d", Code(1, 0, 0, 2))), "ERROR: loading reflection codes"},
        {"code of phase 0", with(7, "    123456"), "ERROR: loading reflection codes"},
        {"no positions", first(8), "ERROR: loading angular positions of reflections"},
        {"no region count", first(9), "ERROR: reading number of excluded regions"},
        {"junk region count", with(9, "       x"), "ERROR: reading number of excluded regions"},
        {"too many regions", with(9, "     101"), "Error: more than 100 excluded regions"},
        {"region missing", with(9, "       1"), "ERROR: reading excluded regions"},
        // "1.0E+39" fills a 7-column intensity field and is beyond single precision.
        {"observed value beyond single precision", with(5, "  100.0 1.0E+39   120.0   130.0"),
         "Error: point 2 holds a value that single precision cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read_Result r = Read_Text(c.text);
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.message, c.message);
    }
    // The control: the unchanged text must read, or the refusals above would prove nothing.
    EXPECT_FALSE(Read_Text(good).error);

    Older_File ten;
    ten.phases = 10;
    // The second count line is left out, so the observed intensities stand in its place and cannot
    // be taken as counts.
    ten.count_lines = {"    0    0    0    0    0    0    0    0  0  0  0  0  0  0  0  0"};
    EXPECT_EQ(Read_Text(ten.Text()).message, "ERROR: reading nphases > 8 (Part 2)");
    Older_File vectors;
    // Announces one vector while the tail stops after the region count, so the vector's line is
    // missing; the next tail supplies it but leaves out the line of indices.
    vectors.count_lines = {"    1    1"};
    EXPECT_EQ(Read_Text(vectors.Text()).message, "ERROR: reading propagation vectors");
    vectors.tail = {"       0", "   0.50000   0.00000   0.25000"};
    EXPECT_EQ(Read_Text(vectors.Text()).message, "ERROR: reading indices of propagation vectors");
}

TEST_F(PrfOlderLayouts, IntegratedIntensityLists) {
    {
        SCOPED_TRACE("the refinement's own list");
        const Read_Result r = Read(Intensity_List_File);
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.record.Kind, "MONO");
        EXPECT_EQ(r.pattern.Scattering_Variable, "mono");
        ASSERT_EQ(r.pattern.Point_Count, 2);
        EXPECT_EQ(r.pattern.X, (std::vector<float>{0.1f, 0.2f}));
        EXPECT_EQ(r.pattern.Y, (std::vector<float>{95.0f, 30.0f}));
        EXPECT_EQ(r.pattern.Y_Calc, (std::vector<float>{90.0f, 40.0f}));
        EXPECT_EQ(r.pattern.Variance, (std::vector<float>{25.0f, 9.0f}));  // squares of the sigmas
        EXPECT_TRUE(r.pattern.Variance_Allocated);
        EXPECT_FALSE(r.pattern.Background_Allocated);
        EXPECT_EQ(r.record.Phase_Count, 1);
        // The list holds plain indices, not codes, so the reader packs them itself, here under
        // phase 1.
        EXPECT_EQ(r.record.Reflection_Codes, (std::vector<int>{Code(1, 0, 0, 1), Code(0, 2, 0, 1)}));
        EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{1, 1}));
        EXPECT_EQ(r.record.Reflection_Position, r.pattern.X);
        EXPECT_EQ(r.record.Reflection_Label[1], " (  0  2  0) ph: 1");
        EXPECT_FLOAT_EQ(r.pattern.X_Min, 0.1f);
        EXPECT_FLOAT_EQ(r.pattern.X_Max, 0.2f);
        EXPECT_FLOAT_EQ(r.pattern.Y_Max, 95.0f);
        EXPECT_FLOAT_EQ(r.pattern.Y_Min, 30.0f);
    }
    const std::string head = "Job\n Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv\n";
    {
        SCOPED_TRACE("250 reflections, blank lines at the end not counted");
        std::string text = head;
        // The factors make values easy to predict and the remainders vary the indices, with k zero
        // or negative. Reflection 250 has h = 250 % 7 = 5, k = 0, l = 1 and an observed value of
        // 2500, which is also the expected maximum.
        for (int i = 1; i <= 250; ++i)
            text += Prf_Test::Line("%12.5f%12.2f%12.2f%12.2f%12.2f%4d%4d%4d%5d  free text\n", 0.001 * i, 10.0 * i, 9.0 * i,
                                   2.0, 0.5, i % 7, -(i % 5), i % 3, 0);
        // One empty line and one of blanks only; counting either would give 251 or more points, or
        // a refusal.
        text += "\n   \n";
        const Read_Result r = Read_Text(text);
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.pattern.Point_Count, 250);
        EXPECT_EQ(r.record.Reflection_Count, 250);
        EXPECT_EQ(r.record.Reflection_Codes[249], Code(250 % 7, -(250 % 5), 250 % 3, 1));
        EXPECT_FLOAT_EQ(r.pattern.Y_Max, 2500.0f);
    }
    {
        SCOPED_TRACE("no data lines: read, empty");
        const Read_Result r = Read_Text(head);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.pattern.Point_Count, 0);
        // An empty list does not become "MONO": the kind stays "PRF" and the scattering variable
        // stays empty.
        EXPECT_EQ(r.record.Kind, "PRF");
        EXPECT_EQ(r.pattern.Scattering_Variable, "");
    }
    {
        SCOPED_TRACE("a line that is not a reflection");
        const Read_Result r = Read_Text(head + "     0.10000       95.00       90.00        5.00        1.00   1   0   0    0\njunk\n");
        EXPECT_TRUE(r.error);
        // The number counts from the top of the file: title 1, column heads 2, the good reflection
        // 3, "junk" 4.
        EXPECT_EQ(r.message, "ERROR: reading the integrated intensities, line 4");
    }
}

// A file of distances: its head, the number of distances of each kind, then each kind's name
// and distances.
std::string Pair_File(const std::vector<std::pair<std::string, int>>& kinds) {
    std::string t = "Distances\n Number of kinds: " + std::to_string(kinds.size()) + "\nCounts\n";
    // The counts for all kinds come before the first block, so a reader knows how many distances
    // to expect in each.
    for (const auto& kind : kinds) t += Prf_Test::Line("%8d\n", kind.second);
    for (const auto& kind : kinds) {
        t += "----\n  " + kind.first + " pairs of this kind\n  n   d    sigma  mult\n";
        // Distance d is 2.0 + 0.1 * d with multiplicity d + 1, so the first is 2.1 with 2 and the
        // third 2.3 with 4, the numbers in the expected labels.
        for (int d = 1; d <= kind.second; ++d) t += Prf_Test::Line("%4d %8.4f %6.3f %4d\n", d, 2.0 + 0.1 * d, 0.01, d + 1);
    }
    return t;
}

// The announced count and the points written are separate arguments, so a test can announce more
// points than the file holds.
std::string Pair_Main(const std::vector<std::string>& pair_files, int announced, int points) {
    std::string t = "Pair distribution\n# R  G(R)\n";
    for (const std::string& name : pair_files) t += "# Pairs in file: " + name + "\n";
    t += "# Number of points: " + std::to_string(announced) + "\n# columns\n# R Gobs Sigma Gcal\n";
    for (int i = 0; i < points; ++i) t += Prf_Test::Line("%8.3f %10.5f %8.5f %10.5f\n", 0.5 + 0.01 * i, 0.001 * i, 0.0002, 0.0011 * i);
    return t;
}

TEST_F(PrfOlderLayouts, PairDistributionFiles) {
    const fs::path first = Write("first.pairs", Pair_File({{"Fe-O", 3}}));
    const fs::path second = Write("second.pairs", Pair_File({{"O-O", 2}, {"Fe-Fe", 3}}));
    {
        SCOPED_TRACE("two pair files of 3 and 5 distances, a missing one skipped, 480 of 500 points");
        const Read_Result r =
            Read_Text(Pair_Main({first.string(), (dir.path() / "missing.pairs").string(), second.string()}, 500, 480));
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.pattern.Scattering_Variable, "Distance");
        // The points found decide, not the 500 announced, and the arrays are cut to that length.
        ASSERT_EQ(r.pattern.Point_Count, 480);
        EXPECT_EQ(r.pattern.X.size(), 480u);
        EXPECT_FLOAT_EQ(r.pattern.X_Min, 0.5f);
        EXPECT_NEAR(r.pattern.X_Max, 0.5 + 0.01 * 479, 1e-4);
        EXPECT_NEAR(r.pattern.Y[10], 1000.0 * 0.010, 1e-3);     // times 1000
        EXPECT_NEAR(r.pattern.Y_Calc[10], 1000.0 * 0.011, 1e-3);
        EXPECT_NEAR(r.pattern.Variance[10], 0.2 * 0.2, 1e-6);   // (1000 sigma)^2
        // The maximum is a calculated value, 1.1 * 479 = 526.9, above the highest observed one of
        // 479; this layout takes both curves into account.
        EXPECT_NEAR(r.pattern.Y_Max, 1000.0 * 0.0011 * 479, 1e-2);
        ASSERT_EQ(r.record.Reflection_Count, 8);
        // The phase is the place of the pair file in the list. The missing second file keeps its
        // number, so the third file's distances are phase 3, not 2.
        EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{1, 1, 1, 3, 3, 3, 3, 3}));
        // The code is the number of the kind within its own file, so it starts again at 1 for O-O
        // and goes to 2 for Fe-Fe.
        EXPECT_EQ(r.record.Reflection_Codes, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2}));
        EXPECT_EQ(r.record.Phase_Count, 3);  // the entries of the name table
        EXPECT_FLOAT_EQ(r.record.Reflection_Position[3], 2.1f);
        EXPECT_EQ(r.record.Reflection_Label[0], " d=  2.1000 Fe-O mult=   2");
        EXPECT_EQ(r.record.Reflection_Label[7], " d=  2.3000 Fe-Fe mult=   4");
    }
    {
        SCOPED_TRACE("no pair files: no reflections, one phase");
        const Read_Result r = Read_Text(Pair_Main({}, 20, 20));
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.pattern.Point_Count, 20);
        EXPECT_EQ(r.record.Reflection_Count, 0);
        EXPECT_EQ(r.record.Phase_Count, 1);
    }
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Repeats a file that exists, so the refusal comes from the number of names and not from a
    // file that cannot be opened.
    std::vector<std::string> seventeen(17, first.string());
    // Single precision ends near 3.4e38. 1000 * 1e36 = 1e39 is above it, and (1000 * 2e16) squared
    // is 4e38, also above, though 2e19 itself would fit. The check therefore has to follow the
    // scaling and the squaring.
    const Case cases[] = {
        {"count line without a colon", "T\n# R  G(R)\n# Number of points 20\n", "ERROR: reading the number of points"},
        {"count that is not a number", "T\n# R  G(R)\n# Number of points: many\n", "ERROR: reading the number of points"},
        {"negative count", "T\n# R  G(R)\n# Number of points: -3\n", "ERROR: the number of points is not valid"},
        {"oversized count", "T\n# R  G(R)\n# Number of points: 999999999\n", "ERROR: the number of points is not valid"},
        {"no point read", Pair_Main({}, 20, 0), "ERROR: no point read in the pair-distribution file"},
        {"seventeen pair files", Pair_Main(seventeen, 20, 20), "ERROR: more than 16 files of pairs"},
        // Times 1000, 1e36 is beyond single precision; so is the square of 1000 times 2e16.
        {"value beyond single precision once scaled",
         "T\n# R  G(R)\n# Number of points: 2\n#\n#\n0.5 0.1 0.01 0.1\n0.6 1e36 0.01 0.1\n",
         "Error: point 2 holds a value that single precision cannot hold"},
        {"standard deviation whose square is beyond single precision",
         "T\n# R  G(R)\n# Number of points: 2\n#\n#\n0.5 0.1 2e16 0.1\n0.6 0.1 0.01 0.1\n",
         "Error: point 1 holds a value that single precision cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read_Result r = Read_Text(c.text);
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.message, c.message);
    }
    {
        SCOPED_TRACE("a damaged pair file contributes nothing");
        // Announces 4 distances and holds 1. The good one is dropped as well, and the file keeps
        // its place in the list, so the 3 distances of the next file come out as phase 2.
        const fs::path broken = Write("broken.pairs", "Distances\n Number of kinds: 1\nCounts\n       4\n----\n  Fe-O\n--\n   1 2.1 0.1 2\n");
        const Read_Result r = Read_Text(Pair_Main({broken.string(), first.string()}, 10, 10));
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.record.Reflection_Count, 3);
        EXPECT_EQ(r.record.Reflection_Phase, (std::vector<int>{2, 2, 2}));
    }
}

TEST_F(PrfOlderLayouts, EveryLayoutOpensInThePlotter) {
    Gui_Test::Start_Headless();
    const fs::path pair = Write("main_pdf.prf", Pair_Main({}, 20, 20));
    struct Case {
        fs::path file;
        const char* xspace;
    };
    for (const Case& c : {Case{Stepped_File, "2theta"}, Case{Intensity_List_File, "mono"}, Case{pair, "Distance"}}) {
        SCOPED_TRACE(c.file.string());
        // The plotter state is shared, so without a reset the second file would not be the only
        // one loaded and the checks on count 1 and index 0 would fail.
        Reset_Plotter_State();
        // Boxes recorded earlier must go first; an empty list after the open then shows that this
        // file raised no message.
        LTMD_Messages::Recorded_Boxes.clear();
        Open_Prf_File(c.file.string());
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        // An ASSERT, because the lines below index the first profile and must not run when none
        // was loaded.
        ASSERT_EQ(Shared_State().nperfiles, 1);
        EXPECT_TRUE(Shared_State().Prf_Loaded);
        EXPECT_EQ(Shared_State().Profile_Data[0].Scattering_Variable, c.xspace);
        EXPECT_GT(Shared_State().Profile_Data[0].Point_Count, 0);
    }
    // The shared state outlives this test, so the last file is taken out before other tests run.
    Reset_Plotter_State();
}

}  // namespace
