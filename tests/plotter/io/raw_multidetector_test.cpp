// Raw multidetector files: one profile per detector with shifted angles, efficiency-corrected
// counts and their variances; the header lines that must read; the efficiency question and the
// x-space check of the opening.
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

// A file of n detectors: efficiencies e_d, shifts s_d, and points whose counts tell detector
// and point apart: count(d, k) = 100 d + k at angle 10 + 0.5 (k - 1).
struct Raw_File {
    // The count must match what Raw_Detector_Count gives for the name the text is written under:
    // 50 for .q01, 20 for .q01o, 70 for .q04. Tests that write a .q01o file therefore set 20.
    int detectors = 50;
    int points = 3;
    std::string line2 = "Q01 run; lambda : 1.5406";
    std::vector<std::string> efficiency_tokens;  // empty: e_d = 0.5 + 0.01 d
    bool blank_between = false;
    // Twelve is the whole header. Text() indexes a vector of twelve lines with this count, so a
    // smaller value cuts the header short and a larger one would read past its end.
    int header_lines = 12;

    // Detectors count from 1, so the values run from 0.51 for detector 1 through 1.0 for detector
    // 50 to 1.2 for detector 70. Four printed decimals lose nothing.
    static float Efficiency(int d) { return 0.5f + 0.01f * static_cast<float>(d); }
    // The reader subtracts the shift from the angle: detector 50 is shifted by 1.0, so its first
    // point moves from 10.0 to 9.0.
    static float Shift(int d) { return 0.02f * static_cast<float>(d); }
    // Values stay distinct while k is below 100: detector 2 at point 1 gives 201, which detector 1
    // would reach at point 101.
    static float Count(int d, int k) { return static_cast<float>(100 * d + k); }
    static float Angle(int k) { return 10.0f + 0.5f * static_cast<float>(k - 1); }

    std::string Text() const {
        std::vector<std::string> header(12);
        header[0] = "Orbitex multidetector raw data";
        header[1] = line2;
        header[2] = "comment";
        for (int d = 1; d <= detectors; ++d) {
            char b[32];
            std::snprintf(b, sizeof b, " %.4f", Efficiency(d));
            header[3] += b;
            std::snprintf(b, sizeof b, " %.4f", Shift(d));
            header[4] += b;
        }
        // The tokens replace the whole generated line and need not be as many as the detectors,
        // which is how a line with too few numbers is made.
        if (!efficiency_tokens.empty()) {
            header[3].clear();
            for (const auto& t : efficiency_tokens) header[3] += " " + t;
        }
        header[5] = "0.25";
        header[6] = "100000";
        header[7] = "12.5";
        header[8] = "295.0";
        header[9] = "owner";
        header[10] = "x";
        header[11] = "angle counts temp";
        std::string text;
        for (int i = 0; i < header_lines; ++i) text += header[std::size_t(i)] + "\r\n";
        for (int k = 1; k <= points; ++k) {
            char b[32];
            std::snprintf(b, sizeof b, "%.3f", Angle(k));
            text += b;
            // Commas separate the angle and the counts, while the closing temperature follows
            // after a space. With two detectors the first line would be "10.000,101,201 295.0".
            for (int d = 1; d <= detectors; ++d) text += "," + std::to_string(static_cast<int>(Count(d, k)));
            text += " 295.0\r\n";
            // Two kinds of blank line follow the point: one holding spaces and one with nothing
            // before its line end.
            if (blank_between) text += "   \r\n\r\n";
        }
        return text;
    }
};

// Builds the file as an expression, so that it can be written inside the initialiser of a table of
// cases.
Raw_File Twenty_Detectors() {
    Raw_File f;
    f.detectors = 20;
    return f;
}

// Shared state and recorded boxes are global, so a test that opens several files must reset both
// between openings, or profiles and messages of the earlier one are counted again.
class RawMultidetector : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
    }
    // Binary mode keeps the "\r\n" line ends as given. The temporary stream closes at the end of
    // its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Opens with the efficiency question answered by option 1 (correct) or 2 (do not).
    void Open(const std::string& path, int option) {
        // The script has to be in place before the opening starts, because the efficiency question
        // is asked during that call.
        Gui::Install_Script({}, {Gui::Scripted_Answer{1, {{Raw_Efficiency_Option, std::to_string(option)}}, {}, {}, {}, {}}});
        Open_Raw_Multidetector_File(path);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) texts.push_back(b.text);
        return texts;
    }
    test_support::Scratch_Directory dir{"raw_multidetector"};
};

TEST_F(RawMultidetector, DetectorCountComesFromTheName) {
    // The mark is found anywhere in the path, since a folder named x.q04 gives 70 for run.dat.
    // Case matters: RUN.Q04 does not match and falls back to 50.
    const struct {
        const char* name;
        int detectors;
    } cases[] = {{"run.q04", 70}, {"run.q01o", 20}, {"run.q01", 50}, {"/d/x.q04/run.dat", 70}, {"RUN.Q04", 50}};
    for (const auto& c : cases) EXPECT_EQ(Raw_Detector_Count(c.name), c.detectors) << c.name;
}

TEST_F(RawMultidetector, EveryDetectorBecomesACorrectedProfile) {
    for (const char* name : {"run.q01", "run.q01o", "run.q04"}) {
        Reset_Plotter_State();
        Raw_File f;
        f.detectors = Raw_Detector_Count(name);
        f.blank_between = true;  // blank lines are not points
        const std::string path = Write(name, f.Text());
        // Detector d is expected at index 2 + d - 1, so detector 1 lands at index 2, right behind
        // the two counted profiles.
        Shared_State().nperfiles = 2;  // two profiles already loaded: the new ones follow them
        // With profiles loaded, the present x-space has to agree with that of the new ones; the
        // last test shows "TOF" being refused.
        Shared_State().Present_Xspace = "2theta";
        Open(path, 1);
        ASSERT_TRUE(Boxes().empty()) << Boxes().front();
        ASSERT_EQ(Shared_State().nperfiles, 2 + f.detectors) << name;
        EXPECT_TRUE(Shared_State().Raw_Efficiency_Correction);
        for (int d = 1; d <= f.detectors; ++d) {
            const Diffraction_Pattern& p = Shared_State().Profile_Data[std::size_t(2 + d - 1)];
            const Profile_File_Record& r = Shared_State().Profile_Files[std::size_t(2 + d - 1)];
            char title[64];
            std::snprintf(title, sizeof title, "Detector No. %6d of %s", d, name);
            EXPECT_EQ(p.Title, title);
            EXPECT_EQ(p.Scattering_Variable, "2theta");
            EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.5406f);
            EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.5406f);
            EXPECT_EQ(r.Kind, "RAW");
            EXPECT_EQ(r.File_Name, name);
            EXPECT_EQ(r.Directory, dir.path().string());
            ASSERT_EQ(p.Point_Count, f.points);
            ASSERT_EQ(p.Variance.size(), std::size_t(f.points));
            // For detector 10, e is 0.6: its first count of 1001 becomes 1668.33 with variance
            // 1001 / 0.36 = 2780.56. Dividing by e once instead of twice would give 1668.33 for
            // the variance too.
            const float e = Raw_File::Efficiency(d);
            for (int k = 1; k <= f.points; ++k) {
                EXPECT_NEAR(p.X[std::size_t(k - 1)], Raw_File::Angle(k) - Raw_File::Shift(d), 1e-4f);
                EXPECT_NEAR(p.Y[std::size_t(k - 1)], Raw_File::Count(d, k) / e, 1e-2f);
                // sigma of count / e is sqrt(count) / e
                EXPECT_NEAR(p.Variance[std::size_t(k - 1)], Raw_File::Count(d, k) / (e * e), 1e-1f);
            }
            // Angles and counts both rise with k, so the smallest x is at the first point and the
            // largest y at the last.
            EXPECT_NEAR(p.X_Min, Raw_File::Angle(1) - Raw_File::Shift(d), 1e-4f);
            EXPECT_NEAR(p.Y_Max, Raw_File::Count(d, f.points) / e, 1e-2f);
        }
    }
}

TEST_F(RawMultidetector, EfficiencyChoiceAndBadEfficiencies) {
    const struct {
        std::vector<std::string> tokens;  // line 4 (empty: the good efficiencies)
        int option;
    } cases[] = {
        {{}, 2},                  // "DO NOT correct": the raw counts
        {{"0.5", "0", "0.8"}, 1}, // fewer than N numbers: every efficiency 1.0
    };
    for (const auto& c : cases) {
        Reset_Plotter_State();
        // Starting from true makes option 2 prove that it switches the correction off, instead of
        // passing on a default.
        Shared_State().Raw_Efficiency_Correction = true;  // an earlier opening chose the correction
        Raw_File f;
        f.detectors = 20;
        f.efficiency_tokens = c.tokens;
        Open(Write("eff.q01o", f.Text()), c.option);
        ASSERT_EQ(Shared_State().nperfiles, 20);
        // Both cases give plain counts. With the short list, detector 1 stays at 101; using its
        // readable 0.5 would have made it 202.
        for (int d = 1; d <= 20; ++d) EXPECT_FLOAT_EQ(Shared_State().Profile_Data[std::size_t(d - 1)].Y[0], Raw_File::Count(d, 1));
    }
    // Zero and negative efficiencies are taken as 1.0, the others stay.
    Reset_Plotter_State();
    Raw_File f;
    f.detectors = 20;
    for (int d = 1; d <= 20; ++d) f.efficiency_tokens.push_back(d == 2 ? "0" : d == 3 ? "-0.5" : "0.5");
    Open(Write("zero.q01o", f.Text()), 1);
    ASSERT_EQ(Shared_State().nperfiles, 20);
    // 101 / 0.5 gives 202 for detector 1, while detectors 2 and 3 keep 201 and 301 because their
    // efficiencies count as 1.0.
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Y[0], Raw_File::Count(1, 1) / 0.5f);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Y[0], Raw_File::Count(2, 1));
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].Y[0], Raw_File::Count(3, 1));
}

// The wavelength is the number after "lambda :", whatever colons stand before it (a time of
// day, a run number): it was read after the line's first colon, 30 for "12:30 lambda : 1.54".
TEST_F(RawMultidetector, WavelengthAfterLambda) {
    Raw_File f;
    f.detectors = 20;
    const std::vector<std::pair<std::string, float>> cases = {
        {"12:30 lambda : 1.54", 1.54f},
        {"run 12: 2.5 and then lambda : 1.54", 1.54f},
        {"date 2024-05-01 12:30:15 lambda : 2.52", 2.52f},
        {"lambda : 0.7093", 0.7093f},
        {"D1B lambda :2.5286 monitor 1000", 2.5286f},
    };
    for (const auto& [line, wavelength] : cases) {
        SCOPED_TRACE(line);
        Reset_Plotter_State();
        f.line2 = line;
        Open(Write("colon.q01o", f.Text()), 2);
        ASSERT_EQ(Shared_State().nperfiles, 20);
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Wavelengths[0], wavelength);
    }

    // A wavelength beyond single precision is a line 2 that cannot be read: nothing is loaded.
    Reset_Plotter_State();
    LTMD_Messages::Recorded_Boxes.clear();
    // The largest float is about 3.4e38, so 1e39 is a well-formed number that still does not fit.
    f.line2 = "Q01 run; lambda : 1e39";
    Open(Write("huge.q01o", f.Text()), 2);
    EXPECT_EQ(Shared_State().nperfiles, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "ERROR: Reading line #2: wavelength");
}

TEST_F(RawMultidetector, FileEndingAfterTheHeaderGivesEmptyProfiles) {
    Raw_File f;
    f.detectors = 20;
    f.points = 0;
    int count = 0;
    // The flag starts true, so the reader has to clear it on success.
    bool error = true;
    std::string message;
    // Calling the reader directly leaves out the efficiency question and the checks of the
    // opening.
    Read_Raw_Multidetector_File(Write("empty.q01o", f.Text()), 20, count, error, message);
    ASSERT_FALSE(error) << message;
    EXPECT_EQ(count, 20);
    EXPECT_EQ(Shared_State().Profile_Data[0].Point_Count, 0);
    // Without points the extents keep the starting values of a minimum and maximum search, with
    // X_Min above any real x and Y_Max below any real y. Code using them must look at Point_Count
    // first.
    EXPECT_EQ(Shared_State().Profile_Data[19].X_Min, std::numeric_limits<float>::max());
    EXPECT_EQ(Shared_State().Profile_Data[19].Y_Max, -std::numeric_limits<float>::max());
}

// Malformed files: truncated headers, a missing file, an empty one, junk, a full store.
TEST_F(RawMultidetector, MalformedFilesAreRefusedWithTheirMessage) {
    const struct {
        int header_lines;  // lines of the header written
        const char* message;
    } truncated[] = {
        {0, "ERROR: Reading line #1"},
        {1, "ERROR: Reading line #2: wavelength"},
        {2, "ERROR: Reading line #4:"},
        {3, "ERROR: Reading line #4:"},
        {4, "ERROR: Reading line #5: detectors shift"},
        {5, "ERROR: Reading line #6: alpha1 divergency"},
        {6, "ERROR: Reading line #7: monitor value"},
        {7, "ERROR: Reading line #8: omega"},
        {8, "ERROR: Reading line #9: sample temperature"},
        {9, "ERROR: Reading line #10: sample owner"},
        {10, "ERROR: Reading line #12: descriptors"},
        {11, "ERROR: Reading line #12: descriptors"},
    };
    for (const auto& c : truncated) {
        Raw_File f;
        f.detectors = 20;
        f.points = 0;
        f.header_lines = c.header_lines;
        // The count of 3 and the false flag are chosen so that a refusal must set the flag and
        // must leave the caller's count alone.
        int count = 3;
        bool error = false;
        std::string message;
        Read_Raw_Multidetector_File(Write("cut.q01o", f.Text()), 20, count, error, message);
        EXPECT_TRUE(error) << c.header_lines;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(count, 3);
    }

    const struct {
        std::string path;
        int loaded;
        std::string message;
    } others[] = {
        {(dir.path() / "missing.q01").string(), 0, "ERROR 00: File not found: " + (dir.path() / "missing.q01").string()},
        {"", 0, "ERROR 00: File not found"},
        {Write("junk.q01", std::string("\x01\x02\xff junk\n", 9)), 0, "ERROR: Reading line #2: wavelength"},
        {Write("full.q01o", Twenty_Detectors().Text()), Max_Profiles - 19, Store_Full_Message},
    };
    for (const auto& c : others) {
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().nperfiles = c.loaded;
        Open(c.path, 1);
        EXPECT_EQ(Shared_State().nperfiles, c.loaded) << c.path;
        ASSERT_EQ(Boxes().size(), 1u) << c.path;
        EXPECT_EQ(Boxes()[0], c.message);
    }

    // A number too large for single precision, in a count, in the angle or in a detector's
    // shift, is refused before it becomes an infinite intensity or angle; nothing is loaded.
    const struct {
        // Each text is appended after one good data line, hence "point 2". The bad count stands in
        // the second count column and is reported for detector 2; the angle belongs to all
        // detectors and is reported for the first.
        const char* what;
        std::string text;
        const char* message;
    } oversized[] = {
        {"count", "12.5, 7, 1e39\n", "ERROR: point 2 of detector 2 holds a value that single precision cannot hold"},
        {"angle", "-1e39, 7, 8\n", "ERROR: point 2 of detector 1 holds a value that single precision cannot hold"},
    };
    for (const auto& c : oversized) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Raw_File f;
        f.detectors = 20;
        f.points = 1;
        Open(Write("oversized.q01o", f.Text() + c.text), 2);
        EXPECT_EQ(Shared_State().nperfiles, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], c.message);
        // The good first point must not remain either: the refusal leaves no partly filled profile
        // behind.
        EXPECT_TRUE(Shared_State().Profile_Data[0].X.empty());
    }
    {
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Raw_File f;
        f.detectors = 20;
        f.points = 1;
        std::string text = f.Text();
        // Line 5, the shifts: detector 3 shifted by more than single precision holds.
        const std::size_t line5 = [&] {
            std::size_t at = 0;
            for (int i = 0; i < 4; ++i) at = text.find('\n', at) + 1;
            return at;
        }();
        // The replacement stops before '\r', so the line end survives. Detectors 1 and 2 get shift
        // 0 and pass, which makes detector 3 the first to fail, already at point 1.
        text.replace(line5, text.find('\r', line5) - line5, "0 0 1e39");
        Open(Write("shift.q01o", text), 2);
        EXPECT_EQ(Shared_State().nperfiles, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "ERROR: point 1 of detector 3 holds a value that single precision cannot hold");
    }

    // Junk data lines still count as points; what they do not give stays 0.
    Reset_Plotter_State();
    Raw_File f;
    f.detectors = 20;
    f.points = 1;
    // The appended line gives an angle and one count, so detector 1 reads 7 and detector 2 keeps 0
    // for the unreadable "abc".
    Open(Write("junkdata.q01o", f.Text() + "12.5, 7, abc\n"), 2);
    ASSERT_EQ(Shared_State().nperfiles, 20);
    EXPECT_EQ(Shared_State().Profile_Data[0].Point_Count, 2);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Y[1], 7.0f);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Y[1], 0.0f);
}

TEST_F(RawMultidetector, SeveralFilesOrAnXspaceRefusalLoadNothing) {
    // The explicit length of 11 keeps the null character between the two names. Neither file
    // exists, so the expected message also shows that the selection is checked before the files
    // are looked up.
    Open(std::string("a.q01\0b.q01", 11), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Trying to select more than one file!");

    LTMD_Messages::Recorded_Boxes.clear();
    Raw_File f;
    f.detectors = 20;
    const std::string path = Write("tof.q01o", f.Text());
    // A single file in the form of a several-file choice is taken.
    Shared_State().nperfiles = 1;
    Shared_State().Present_Xspace = "TOF";
    // The two trailing nulls end a list that holds one name. The x-space message in the single box
    // shows that the path was accepted as one file and that the refusal came later.
    Open(path + std::string("\0\0", 2), 1);
    EXPECT_EQ(Shared_State().nperfiles, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("not possible"), std::string::npos) << Boxes()[0];
}

}  // namespace
