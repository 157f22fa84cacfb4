// The profile-file reader on the refinement's own files and on files written here: points,
// corrections, reflections with their phases, codes and labels, excluded regions and extents;
// and every way a file can be refused, with the records left for the caller to drop.
#include "plotter/io/prf_reader.hpp"

#include "tests/plotter/io/prf_test_files.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;

// The refinement's writer's own files (the test data folder of this group need not exist).
const fs::path Refinement_Files =
    (fs::path(REFINORA_TEST_DATA).parent_path().parent_path().parent_path() / "refinement" / "output" / "data" / "profile_file")
        .lexically_normal();

// The correction of a 2theta value, computed here in double precision.
double Corrected(double x, double glb1, double glb8, double glb9) {
    const double half = x / 2.0 * M_PI / 180.0;
    return x - (glb1 + glb8 * std::cos(half) + glb9 * std::sin(half));
}

// The packed code written out bit by bit.
int Code(int h, int k, int l, int code_phase) {
    const std::uint32_t code = (static_cast<std::uint32_t>(h + 128) << 16) | (static_cast<std::uint32_t>(k + 128) << 8) |
                               static_cast<std::uint32_t>(l + 128) | (1u << 24);
    return static_cast<int>(code + static_cast<std::uint32_t>(code_phase) * 134217728u);
}

struct Read_Result {
    Diffraction_Pattern pattern;
    Profile_File_Record record;
    bool error = true;
    std::string message = "unchanged";
};

Read_Result Read(const fs::path& path, int width = 200) {
    Read_Result r;
    Read_Prf_File(path.string(), r.pattern, r.record, r.error, r.message, width);
    return r;
}

Read_Result Read_Text(const std::string& text, int width = 200) {
    test_support::Scratch_Directory dir{"prf_reader"};
    Prf_Test::Write(dir.path() / "job.prf", text);
    return Read(dir.path() / "job.prf", width);
}

TEST(PlotterPrfReader, ReadsTheRefinementsFilesInBothBodies) {
    // The refinement's writer gives the same small two-phase pattern with points and
    // reflections on separate lines and on the same lines.
    for (const char* name : {"separate_rows.prf", "combined_rows.prf"}) {
        SCOPED_TRACE(name);
        const Read_Result r = Read(Refinement_Files / name);
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.message, "unchanged");
        const auto& p = r.pattern;
        const auto& f = r.record;
        EXPECT_EQ(p.Title.substr(0, 14), "A test pattern");
        EXPECT_NE(p.Title.find("SPGR: P n m a"), std::string::npos);
        EXPECT_EQ(p.Scattering_Variable, "2theta");
        EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.54056f);
        EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.54439f);
        ASSERT_EQ(p.Point_Count, 10);
        EXPECT_TRUE(p.X_Allocated && p.Y_Allocated && p.Y_Calc_Allocated && p.Background_Allocated);
        EXPECT_FALSE(p.Variance_Allocated);
        for (int i = 0; i < 10; ++i) {
            const double x = 10.0 + 0.5 * i;
            EXPECT_NEAR(p.X[i], Corrected(x, 0.05, 0.01, -0.02), 2e-5) << i;
            EXPECT_NEAR(p.Y[i], 100.0 + 13.5 * (i + 1), 1e-3);
            EXPECT_NEAR(p.Y_Calc[i], 95.0 + 12.25 * (i + 1), 1e-3);
            EXPECT_NEAR(p.Background[i], 15.375 + 0.5 * i, 1e-3);
        }
        EXPECT_FLOAT_EQ(p.X_Min, p.X[0]);
        EXPECT_FLOAT_EQ(p.X_Max, p.X[9]);
        EXPECT_FLOAT_EQ(p.Y_Max, 235.0f);
        EXPECT_FLOAT_EQ(p.Y_Min, 107.25f);

        EXPECT_EQ(f.File_Name, name);
        EXPECT_EQ(fs::path(f.Directory), Refinement_Files);
        EXPECT_EQ(f.Kind, "PRF");
        EXPECT_EQ(f.Reading_Mode, "");
        EXPECT_EQ(f.Phase_Count, 2);
        ASSERT_EQ(f.Reflection_Count, 3);
        EXPECT_EQ(f.Vector_Counts, (std::vector<int>{0, 0}));
        EXPECT_TRUE(f.Vectors.empty());
        const double positions[] = {10.7562, 12.3557, 13.1654};
        const int hkl[3][3] = {{1, 0, 0}, {1, 1, 1}, {2, 0, -1}};
        // The third reflection's height (-15) is the second phase's row drawn for a slightly
        // larger top intensity than the file's points reach (235: a step of 14).
        const int phases[] = {1, 1, 2};
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(f.Reflection_Position[r], Corrected(positions[r], 0.05, 0.01, -0.02), 2e-5);
            EXPECT_EQ(f.Reflection_Phase[r], phases[r]);
            EXPECT_EQ(f.Reflection_Codes[r], Code(hkl[r][0], hkl[r][1], hkl[r][2], phases[r]));
        }
        EXPECT_EQ(f.Reflection_Label[0], " (  1  0  0) ph: 1");
        EXPECT_EQ(f.Reflection_Label[2], " (  2  0 -1) ph: 2");
        // Vector 1 of a phase without vectors gives no vector in the label.
        EXPECT_EQ(f.Reflection_Vector[2], 1);
        ASSERT_EQ(f.Excluded_Count, 1);
        EXPECT_NEAR(f.Excluded_Low[0], Corrected(11.0, 0.05, 0.01, -0.02), 2e-5);
        EXPECT_NEAR(f.Excluded_High[0], Corrected(12.0, 0.05, 0.01, -0.02), 2e-5);
    }
}

// The kind of x: the switch after glb9 (time of flight 1, energy 2), on the eight-value line the
// refinement writes or on a nine-value line; an eight-value line with switch 0 is time of
// flight when Dtt1 is above 10. Time of flight and energy are corrected by the zero alone and
// carry the conversion constants in place of the wavelengths.
TEST(PlotterPrfReader, TimeOfFlightAndEnergyFromTheParameterLine) {
    struct Case {
        const char* what;
        bool nine_values;
        int kind;
        float glb8;
        const char* variable;
    };
    const Case cases[] = {
        {"eight values, switch 0, sixth above 10", false, 0, 5000.0f, "TOF"},
        {"eight values, switch 0, sixth small", false, 0, 0.01f, "2theta"},
        {"eight values, switch 1", false, 1, 0.01f, "TOF"},
        {"eight values, switch 2 (energy as the refinement writes it)", false, 2, 8.77f, "Energy"},
        {"eight values, switch 2, Dtt1 above 10", false, 2, 62.0f, "Energy"},
        {"nine values, switch 1", true, 1, 0.01f, "TOF"},
        {"nine values, switch 0", true, 0, 5000.0f, "2theta"},
        {"nine values, switch 2", true, 2, 0.01f, "Energy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool zero_only = std::string(c.variable) != "2theta";
        Prf_Test::Prf_Text p = Prf_Test::Pattern(4, 100.0f, 40.0f);
        p.kind = c.kind;
        p.nine_values = c.nine_values;
        p.glb1 = 0.5f;
        p.glb8 = c.glb8;
        p.glb9 = 2.0f;
        p.reflection_counts = {1};
        p.reflections = {{41.0f, 0, 1, 1, 0, 0}};
        const Read_Result r = Read_Text(Prf_Test::Text(p));
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.pattern.Scattering_Variable, c.variable);
        EXPECT_FLOAT_EQ(r.pattern.Wavelengths[0], zero_only ? c.glb8 : 1.54056f);
        EXPECT_FLOAT_EQ(r.pattern.Wavelengths[1], zero_only ? 2.0f : 1.54439f);
        const double x = 40.0, position = 41.0;
        const double tolerance = 1e-3 * (zero_only ? 1 : 1 + c.glb8);
        EXPECT_NEAR(r.pattern.X[0], zero_only ? x - 0.5 : Corrected(x, 0.5, c.glb8, 2.0), tolerance);
        EXPECT_NEAR(r.record.Reflection_Position[0], zero_only ? position - 0.5 : Corrected(position, 0.5, c.glb8, 2.0),
                    tolerance);
    }
}

TEST(PlotterPrfReader, PhasesCodesAndLabelsOfManyPhasesAndVectors) {
    // Ten phases: the count line comes in two parts; heights step down by a sixteenth of the
    // top intensity (1000: a step of 62).
    Prf_Test::Prf_Text p = Prf_Test::Pattern(20, 1000.0f);
    p.phases = 10;
    p.reflection_counts = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    p.vector_counts = {1, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    p.vectors = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f}, {0.1f, 0.2f, 0.3f}};
    p.reflections = {{11.0f, 0, 1, 0, 2, 1}, {12.0f, -8 * 62, -3, 4, 5, 0}, {13.0f, -9 * 62, 0, 0, 1, 2}};
    for (bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined body" : "separate body");
        p.combined = combined;
        const Read_Result r = Read_Text(Prf_Test::Text(p));
        ASSERT_FALSE(r.error) << r.message;
        const auto& f = r.record;
        EXPECT_EQ(f.Phase_Count, 10);
        ASSERT_EQ(f.Reflection_Count, 3);
        EXPECT_EQ(f.Vector_Counts, p.vector_counts);
        ASSERT_EQ(f.Vectors.size(), 3u * 2u * 10u);
        // Vector v of phase p at ((p - 1) * 2 + (v - 1)) * 3.
        EXPECT_FLOAT_EQ(f.Vectors[0], 0.5f);
        EXPECT_FLOAT_EQ(f.Vectors[(9 * 2 + 1) * 3 + 2], 0.3f);
        EXPECT_EQ(f.Reflection_Phase, (std::vector<int>{1, 9, 10}));
        EXPECT_EQ(f.Reflection_Codes[0], Code(1, 0, 2, 1));
        EXPECT_EQ(f.Reflection_Codes[1], Code(-3, 4, 5, -1));
        EXPECT_EQ(f.Reflection_Codes[2], Code(0, 0, 1, -2));
        EXPECT_EQ(f.Reflection_Label[0], " (  1  0  2) ph: 1, nvk[ 0.5000 0.0000 0.0000]");
        EXPECT_EQ(f.Reflection_Label[1], " ( -3  4  5) ph: 9");
        EXPECT_EQ(f.Reflection_Label[2], " (  0  0  1) ph:10, nvk[ 0.1000 0.2000 0.3000]");
        EXPECT_EQ(f.Reflection_Vector, (std::vector<int>{1, 0, 2}));
    }
}

TEST(PlotterPrfReader, TitlesNamesExcludedRegionsAndEmptyLists) {
    test_support::Scratch_Directory dir{"prf_reader_names", true};
    Prf_Test::Prf_Text p = Prf_Test::Pattern(30, 300.0f);  // x 10 .. 24.5
    p.title = "   Title: job title";
    p.glb1 = 0.1f;
    // The largest intensities lie in the excluded region: they do not raise ymax, the smallest
    // there still lowers ymin.
    p.yobs[20] = 5000.0f;
    p.ycalc[21] = 4000.0f;
    p.ycalc[19] = -7.0f;
    p.excluded = {{10.0f, 20.0f}, {19.9f, 20.6f}};
    Prf_Test::Write("plain.prf", Prf_Test::Text(p));
    const Read_Result r = Read("plain.prf");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.pattern.Title, " job title");
    EXPECT_EQ(r.record.File_Name, "plain.prf");
    EXPECT_EQ(r.record.Directory, "");
    ASSERT_EQ(r.record.Excluded_Count, 2);
    EXPECT_NEAR(r.record.Excluded_Low[0], 9.9, 1e-5);
    EXPECT_NEAR(r.record.Excluded_High[0], 19.9, 1e-5);
    EXPECT_NEAR(r.record.Excluded_High[1], 20.5, 1e-5);
    float top = 0.0f;
    for (int i = 0; i < 30; ++i)
        if (r.pattern.X[i] > 20.5f + 1e-4f) top = std::max({top, p.yobs[i], p.ycalc[i]});
    EXPECT_FLOAT_EQ(r.pattern.Y_Max, top);
    EXPECT_FLOAT_EQ(r.pattern.Y_Min, -7.0f);
    // No reflections: the per-reflection lists stay empty, the vector counts are there.
    EXPECT_EQ(r.record.Reflection_Count, 0);
    EXPECT_TRUE(r.record.Reflection_Codes.empty() && r.record.Reflection_Label.empty() &&
                r.record.Reflection_Position.empty() && r.record.Reflection_Phase.empty());
    EXPECT_EQ(r.record.Vector_Counts, std::vector<int>{0});
}

TEST(PlotterPrfReader, RefusesMalformedFiles) {
    const std::string good = Prf_Test::Text([] {
        Prf_Test::Prf_Text p = Prf_Test::Pattern(3);
        p.reflection_counts = {1};
        p.vector_counts = {1};
        p.vectors = {{0.5f, 0.0f, 0.0f}};
        p.excluded = {{1.0f, 2.0f}};
        p.reflections = {{11.0f, 0, 1, 0, 0, 1}};
        return p;
    }());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < good.size();) {
        const auto end = good.find('\n', at);
        lines.push_back(good.substr(at, end - at));
        at = end + 1;
    }
    // lines: 0 title, 1 parameters, 2 counts, 3 vector, 4 region, 5 heading, 6-8 points, 9 reflection
    const auto first = [&](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += lines[i] + "\n";
        return text;
    };
    const auto with = [&](std::size_t n, const std::string& line) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i == n ? line : lines[i]) + "\n";
        return text;
    };
    const std::string heading47 = " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tKK";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"empty file", "", "ERROR: Reading line 1"},
        {"IGOR file", "IGOR\n" + lines[1] + "\n", "ERROR: file type IGOR"},
        {"one line", first(1), "ERROR: Reading line 2"},
        // The older and special layouts are told by line 2 (their own readers' cases are in
        // prf_older_layouts_test.cpp); an empty integrated-intensity list is read as empty.
        {"older fixed layout", lines[0] + "\n3111   1.0000   0.0500\n", "ERROR: thmax,thmin,ste,ivers"},
        {"pair distribution", lines[0] + "\n# R  G(R)\n", "ERROR: reading the number of points"},
        {"seven values", with(1, "  1      3     1.54056     1.54439     0.00000     0.00000     0.00000"),
         "Error in number of columns"},
        {"junk in eight values", with(1, "  1      x     1.54056     1.54439     0.00000     0.00000     0.00000   9.5"),
         "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ..."},
        {"junk in nine values", with(1, "  1      x     1.54056     1.54439     0.00000     0.00000     0.00000    1    0"),
         "Error reading (col=8): nphases,npts,lambda1,lambda2, glb1, ..."},
        {"no points", with(1, "  1      0     1.54056     1.54439     0.00000     0.00000     0.00000    0"),
         "ERROR Format Special: npts <= 0"},
        {"more points than the file holds", with(1, "  1 999999     1.54056     1.54439     0.00000     0.00000     0.00000    0"),
         "Error: the number of points exceeds what the file holds"},
        {"seventeen phases", with(1, " 17      3     1.54056     1.54439     0.00000     0.00000     0.00000    0"),
         "Error: the number of phases is not 0 to 16"},
        {"no count line", first(2), "Error reading: ic, nvk"},
        {"junk count line", with(2, "    1    a    1"), "Error reading: ic, nvk"},
        {"negative count", with(2, "   -1    1    1"), "Error reading: ic, nvk"},
        {"oversized reflection count", with(2, " 2000000000    1    1"),
         "Error: the counts of reflections or vectors exceed what the file holds"},
        {"too many regions", with(2, "    1    1  101"), "Error: more than 100 excluded regions"},
        {"vector missing", first(3), "Error reading propagation vectors"},
        {"junk vector", with(3, "   0.5000x   0.00000   0.00000"), "Error reading propagation vectors"},
        {"region missing", first(4), "Error reading excluded regions"},
        {"heading missing", first(5), "Error reading headings of columns"},
        {"heading of 47 characters", with(5, heading47),
         "Error! Prf is not => Prf=+3 or Prf=-3!\rLine read: " + heading47},
        {"points cut short", first(8), "Error reading profile for Prf=+3"},
        {"junk point", with(7, "     10.5000\tabcdefgh\t 100.000\t   0.000\t  10.000"), "Error reading profile for Prf=+3"},
        {"reflection missing", first(9), "Error reading reflections for Prf=+3"},
        {"junk reflection", with(9, "     11.0000\t        \t        \t        \t        \t       x\t(  1  0  0)\t  1"),
         "Error reading reflections for Prf=+3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read_Result r = Read_Text(c.text);
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.message, c.message);
    }
    // The unchanged file reads, the combined body cut short is refused with its own message.
    EXPECT_FALSE(Read_Text(good).error);
    Prf_Test::Prf_Text p = Prf_Test::Pattern(3);
    p.combined = true;
    p.reflection_counts = {1};
    p.reflections = {{11.0f, 0, 1, 0, 0, 0}};
    std::string combined = Prf_Test::Text(p);
    combined.resize(combined.rfind('\n', combined.size() - 2) + 1);
    EXPECT_EQ(Read_Text(combined).message, "Error reading profile for Prf=-3");
}

TEST(PlotterPrfReader, MissingFilesAndTheMessageWidth) {
    test_support::Scratch_Directory dir{"prf_reader_missing"};
    const Read_Result missing = Read(dir.path() / "none.prf");
    EXPECT_TRUE(missing.error);
    EXPECT_EQ(missing.message, "ERROR 00: File not found: " + (dir.path() / "none.prf").string());
    const Read_Result folder = Read(dir.path());
    EXPECT_TRUE(folder.error);
    EXPECT_EQ(folder.message, "Error open file");
    EXPECT_EQ(Read(dir.path() / "none.prf", 8).message, "ERROR 00");
}

TEST(PlotterPrfReader, CombinedBodyWithMorePointsThanReflections) {
    // One phase, 2000 points and 150 reflections: 150 lines carry both, 1850 points only.
    Prf_Test::Prf_Text p = Prf_Test::Pattern(2000, 500.0f);
    p.combined = true;
    p.reflection_counts = {150};
    for (int r = 0; r < 150; ++r) p.reflections.push_back({10.0f + 0.1f * static_cast<float>(r), 0, r % 7, 1, 0, 0});
    const Read_Result r = Read_Text(Prf_Test::Text(p));
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.pattern.Point_Count, 2000);
    EXPECT_NEAR(r.pattern.X[1999], 10.0 + 0.5 * 1999, 1e-3);
    EXPECT_NEAR(r.pattern.Y[1999], 500.0, 1e-3);
    ASSERT_EQ(r.record.Reflection_Count, 150);
    EXPECT_NEAR(r.record.Reflection_Position[149], 10.0 + 0.1 * 149, 1e-3);
    for (int phase : r.record.Reflection_Phase) EXPECT_EQ(phase, 1);
    EXPECT_EQ(r.record.Reflection_Label[13], Prf_Reflection_Label(13 % 7, 1, 0, 1));
}

TEST(PlotterPrfReader, CountLineColumns) {
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[] = {{"", 0}, {"   ", 0}, {"1", 0}, {"  1 2", 1}, {"1  2   3  ", 2}, {"1\t2 3", 1}};
    for (const Case& c : cases) EXPECT_EQ(Count_Line_Columns(c.text), c.count) << '"' << c.text << '"';
}

}  // namespace
