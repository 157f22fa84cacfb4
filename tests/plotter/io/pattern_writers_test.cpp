// The free-format, XY and background-point writers: the files as laid out, read back through the
// library's pattern readers, the refusals and the overwrite question.
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include "library/patterns/pattern_by_mode.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using test_support::Read_Lines;
namespace fs = std::filesystem;
using Fields = std::vector<std::pair<int, std::string>>;

// One scripted reply to a file dialog. An empty path plays the person who cancels the dialog,
// which is how the refusal tests use it.
Gui::Scripted_Answer File_Answer(const fs::path& file) {
    Gui::Scripted_Answer a;
    a.file = file.string();
    return a;
}
// One scripted reply to a dialog with buttons: in these tests 1 accepts or says yes and 2 cancels
// or says no. Each field pairs a control number with the text typed into it; with no fields the
// dialog keeps its preset values.
Gui::Scripted_Answer Button_Answer(int button, Fields fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

// Texts of the library's message boxes since Recorded_Boxes was last cleared, oldest first.
// Overwrite questions are looked up in Gui::Recorded().boxes instead, so an empty result here says
// nothing about them.
std::vector<std::string> Error_Texts() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

// The writers work on process-wide state, so the fixture resets it on both sides of a test; none
// may lean on a profile or script left by another.
class PatternWriters : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir{"pattern_writers"};
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Reset_Plotter_State();
        // The recorded boxes belong to the message library and are cleared by name here, since
        // many tests compare the whole list and one old box would fail them.
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    // Profile p (1-based) with n points x = x0 + i step and the intensities of f.
    template <class F>
    static void Load(int p, int n, float x0, float step, F f, bool variance = true) {
        // Profiles are counted from 1 in the tests and from 0 in the array, so p = 1 fills
        // Profile_Data[0].
        Diffraction_Pattern& d = Shared_State().Profile_Data[p - 1];
        // Starts from an empty pattern, so a second Load into the same slot cannot keep the
        // variances or title of the first.
        d = {};
        d.Title = "Test pattern " + std::to_string(p);
        d.Scattering_Variable = "2theta";
        d.Instrument = " 0  - FREE";
        d.Point_Count = n;
        d.X.resize(n);
        d.Y.resize(n);
        d.X_Allocated = d.Y_Allocated = true;
        if (variance) {
            d.Variance.resize(n);
            d.Variance_Allocated = true;
        }
        for (int i = 0; i < n; ++i) {
            d.X[i] = x0 + step * static_cast<float>(i);
            d.Y[i] = f(d.X[i]);
            // The variance equals the intensity, as for plain counts, so the sigma expected in an
            // XY file is sqrt(Y).
            if (variance) d.Variance[i] = d.Y[i];
        }
        // front() and back() need at least one point, so n must be 1 or more.
        d.X_Min = d.X.front();
        d.X_Max = d.X.back();
        // The number of profiles only grows here: loading 1, 2 and 3 gives 3, and loading 1 again
        // leaves it at 3.
        Shared_State().nperfiles = std::max(Shared_State().nperfiles, p);
    }
    // Only builds the path inside the scratch directory; nothing is created on disk.
    fs::path File(const std::string& name) const { return dir.path() / name; }
};

// A smooth pattern whose spline through equally spaced points gives the points back.
float Smooth(float x) { return 100.0f + 50.0f * std::sin(x / 7.0f); }

TEST_F(PatternWriters, DatFileHasTheRangeLineTenValuesALineAndReadsBack) {
    Load(1, 1201, 10.0f, 0.1f, Smooth);
    // With 1201 points from 10 to 130 the step is (130 - 10) / 1200 = 0.1, the second number of
    // the range line.
    Shared_State().Profile_Data[0].X_Max = 130.0f;  // the stored range, as a reader sets it
    Gui::Install_Script({}, {File_Answer(File("smooth"))});
    Save_Dat_File();
    EXPECT_TRUE(Error_Texts().empty());
    const auto lines = Read_Lines(File("smooth.dat"));  // the extension added to a name without one
    // One range line, then 1201 values ten to a line: 120 full lines and one more holding the last
    // value, which makes 121. That is why the last line below is 8 characters long and a full one
    // 80.
    ASSERT_EQ(lines.size(), 1u + 121u);
    EXPECT_EQ(lines[0], "      10.000000       0.100000     130.000000  Test pattern 1");
    EXPECT_EQ(lines[1].size(), 80u);
    EXPECT_EQ(lines.back().size(), 8u);
    // Largest value about 150: three decimals.
    EXPECT_EQ(lines[1].substr(0, 8), " 149.495");
    // Half a unit of the third decimal, the most that rounding to three decimals can move the
    // value.
    EXPECT_NEAR(std::stof(lines[1].substr(0, 8)), Smooth(10.0f), 5e-4);

    Diffraction_Pattern back;
    LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(File("smooth.dat").string(), back);
    // ASSERT rather than EXPECT, because the checks below index the arrays of the pattern and must
    // not run after a failed read.
    ASSERT_FALSE(LTMD_Diffraction_Patterns::Pattern_Error_Flag) << LTMD_Diffraction_Patterns::Pattern_Error_Message;
    ASSERT_EQ(back.Point_Count, 1201);
    EXPECT_FLOAT_EQ(back.X_Min, 10.0f);
    EXPECT_NEAR(back.X_Max, 130.0f, 1e-3);
    EXPECT_EQ(back.Title, "  Test pattern 1");  // the reader keeps what follows the range
    // The resampled values on the measured grid are the measured ones (to the written decimals).
    for (int i = 0; i < 1201; i += 37) EXPECT_NEAR(back.Y[i], Shared_State().Profile_Data[0].Y[i], 1.5e-3) << i;
}

// A strong pattern (a peak of 2.05e6 counts over 100): the values from 100000 up, which fill a
// field of 8 with one decimal or overflow it, are written whole after one blank, so that numpy,
// reading the file as numbers separated by blanks, gets every value back; the weaker values keep
// their fields of 8.
TEST_F(PatternWriters, DatValuesOfAHundredThousandAndMoreReadBackWhole) {
    // The grid runs from 10 to 30, with the peak of about 2050100 at x = 20, which is point 500.
    // At x = 10 the exponent is near -1111 and the exponential vanishes, so the first line holds
    // nothing but 100.0.
    Load(1, 1001, 10.0f, 0.02f, [](float x) { return 100.0f + 2.05e6f * std::exp(-std::pow((x - 20.0f) / 0.3f, 2.0f)); });
    Gui::Install_Script({}, {File_Answer(File("strong.dat"))});
    Save_Dat_File();
    EXPECT_TRUE(Error_Texts().empty());
    const auto lines = Read_Lines(File("strong.dat"));
    ASSERT_EQ(lines.size(), 1u + 101u);
    EXPECT_EQ(lines[1], "   100.0   100.0   100.0   100.0   100.0   100.0   100.0   100.0   100.0   100.0");
    // Asterisks are what a Fortran-style fixed field shows when a number does not fit, so not one
    // may appear.
    for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << line;

    Dat_Resampling grid;
    // The file holds resampled values, not the measured ones, so the reference for the read-back
    // comes from the same resampling step.
    ASSERT_TRUE(Resample_For_Dat(Shared_State().Profile_Data[0], grid));
    ASSERT_EQ(grid.Decimals, 1);
    EXPECT_GT(*std::max_element(grid.Intensity.begin(), grid.Intensity.end()), 2.0e6f);
    {
        // The enclosing block closes the stream at its end, so the numbers are flushed to disk
        // before the script opens the file.
        std::ofstream expected(File("expected.txt"));
        // Nine significant digits are enough to carry any float through text unchanged.
        expected.precision(9);
        for (float v : grid.Intensity) expected << v << "\n";
    }
    // One decimal can be off by 0.05, and the 0.06 handed to the script lies just above that. Its
    // output and errors go to numpy.txt, which the last check prints on failure.
    const std::string command = "/usr/bin/python3 " + std::string(REFINORA_SOURCE_DIR) + "/scripts/tests/read_back_numbers.py dat " +
                                File("strong.dat").string() + " " + File("expected.txt").string() + " 0.06 > " +
                                File("numpy.txt").string() + " 2>&1";
    // The probe comes after the layout checks, so a machine without numpy still runs those and
    // skips only the read-back.
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "numpy not installed";
    EXPECT_EQ(std::system(command.c_str()), 0) << test_support::Read_File(File("numpy.txt"));
}

TEST_F(PatternWriters, DatResamplingOfAnIrregularGridFollowsTheCurve) {
    // Points crowded at the start: the regular grid's values come from the spline, which for a
    // straight line is the line itself.
    Diffraction_Pattern& d = Shared_State().Profile_Data[0];
    const std::vector<float> x{1.0f, 1.1f, 1.3f, 2.0f, 3.5f, 5.0f};
    d.Point_Count = 6;
    d.X = x;
    // push_back relies on Y being empty after the reset in SetUp; leftover values would shift the
    // line against X.
    for (float v : x) d.Y.push_back(2.0f * v + 1.0f);
    d.X_Min = 1.0f;
    d.X_Max = 5.0f;
    Dat_Resampling grid;
    ASSERT_TRUE(Resample_For_Dat(d, grid));
    // Six points over 1 to 5 make five equal steps of 0.8, so the regular grid is 1.0, 1.8, 2.6,
    // 3.4, 4.2, 5.0 and the line gives 3.0, 4.6 and so on up to 11.0.
    EXPECT_FLOAT_EQ(grid.Step, 0.8f);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(grid.Intensity[i], 2.0f * (1.0f + 0.8f * i) + 1.0f, 1e-4) << i;
    // Two points at 1.3 leave an interval of zero width, by which a spline would have to divide.
    // The resampling must report false.
    d.X[3] = d.X[2];  // a repeated abscissa
    EXPECT_FALSE(Resample_For_Dat(d, grid));
}

TEST_F(PatternWriters, DatDecimalsFollowTheLargestRoundedValue) {
    struct Case {
        float largest;
        int decimals;
    };
    // The value is rounded before the choice: 99.4 becomes 99 and gets four decimals, while 99.6
    // becomes 100 and gets three. Likewise 9999.4 keeps two but 9999.6 drops to one. On the
    // negative side -0.4 rounds to zero and gets four, -1 gets one.
    for (const Case c : {Case{99.4f, 4}, {99.6f, 3}, {999.4f, 3}, {9999.4f, 2}, {9999.6f, 1}, {10000.0f, 1},
                         {-1.0f, 1}, {-0.4f, 4}, {0.0f, 4}}) {
        SCOPED_TRACE(c.largest);
        // A constant pattern stays constant under the spline, so the largest resampled value is
        // the value of the case.
        Load(1, 5, 0.0f, 1.0f, [&](float) { return c.largest; });
        Dat_Resampling grid;
        ASSERT_TRUE(Resample_For_Dat(Shared_State().Profile_Data[0], grid));
        EXPECT_EQ(grid.Decimals, c.decimals);
    }
}

TEST_F(PatternWriters, DatRefusals) {
    // Fewer than two points: the name is asked, then the refusal, and no file.
    Load(1, 1, 10.0f, 0.1f, Smooth);
    Gui::Install_Script({}, {File_Answer(File("one.dat"))});
    Save_Dat_File();
    EXPECT_EQ(Error_Texts(), std::vector<std::string>{"Number of Points to Save was Wrong!"});
    EXPECT_FALSE(fs::exists(File("one.dat")));

    // Nothing selected: a message and no dialog at all.
    LTMD_Messages::Recorded_Boxes.clear();
    Load(1, 10, 10.0f, 0.1f, Smooth);
    // Must follow Load, so that a profile with valid points exists and the missing selection is
    // the one reason left to refuse.
    Shared_State().Profile_Shown[0] = false;
    Gui::Install_Script({}, {File_Answer(File("none.dat"))});
    Save_Dat_File();
    Save_Xys_File();
    // Two equal messages, one from the DAT save and one from the XY save. The scripted file answer
    // stays unused, as the next check on dialogs_shown proves.
    EXPECT_EQ(Error_Texts(), std::vector<std::string>(2, std::string(No_Selected_Profile_Message)));
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    EXPECT_FALSE(fs::exists(File("none.dat")));

    // The dialog cancelled: nothing written, nothing said.
    LTMD_Messages::Recorded_Boxes.clear();
    Shared_State().Profile_Shown[0] = true;
    Gui::Install_Script({}, {File_Answer("")});
    Save_Dat_File();
    EXPECT_TRUE(Error_Texts().empty());
    // The directory is still empty after all three refusals, so this covers the earlier stages
    // too, under whatever name a file might have been written.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PatternWriters, TheFirstSelectedProfileIsWritten) {
    Load(1, 10, 10.0f, 0.1f, [](float) { return 1.0f; });
    Load(2, 10, 20.0f, 0.1f, [](float) { return 2.0f; });
    Load(3, 10, 30.0f, 0.1f, [](float) { return 3.0f; });
    Shared_State().Profile_Shown[0] = false;
    // With profile 1 hidden, 2 and 3 remain selected and the lower number wins. The result counts
    // from 1, as Load does.
    EXPECT_EQ(First_Selected_Profile(), 2);
    Gui::Install_Script({}, {File_Answer(File("second.dat"))});
    Save_Dat_File();
    // The first 15 columns of the range line hold the starting x, and 20 occurs only in profile 2.
    EXPECT_EQ(Read_Lines(File("second.dat")).at(0).substr(0, 15), "      20.000000");
}

TEST_F(PatternWriters, OverwriteQuestionNoKeepsTheFileYesReplacesIt) {
    Load(1, 10, 10.0f, 0.1f, Smooth);
    { std::ofstream(File("old.dat")) << "keep me\n"; }
    // Answers are used up in order: the file name first, then the overwrite question, where button
    // 2 means no.
    Gui::Install_Script({}, {File_Answer(File("old.dat")), Button_Answer(2)});
    Save_Dat_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Overwrite DAT file?");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "The file exist,\rDo you want overwrite it?");
    EXPECT_EQ(Read_Lines(File("old.dat")), std::vector<std::string>{"keep me"});

    Gui::Install_Script({}, {File_Answer(File("old.dat")), Button_Answer(1)});
    Save_Dat_File();
    // Ten points fit on one line of values, so the new file has the range line and one more; the
    // old text is gone.
    EXPECT_EQ(Read_Lines(File("old.dat")).size(), 2u);
    EXPECT_TRUE(test_support::No_Temporary_Files(File("old.dat")));
}

TEST_F(PatternWriters, XysBoundsBackgroundAndSigmaReadBack) {
    Load(1, 21, 10.0f, 1.0f, [](float x) { return 10.0f * x; });
    // Point 12 lies at 10 + 12 = 22, inside the saved range, so its line can be checked below.
    Shared_State().Profile_Data[0].Variance[12] = 0.0f;  // x = 22: a zero variance writes sigma 0, nothing divided
    // Fields 1674 and 1681 are the lower and upper bound; 1685 and 1686 are the slope and constant
    // of a straight background that is subtracted.
    Gui::Install_Script({}, {Button_Answer(1, {{1674, "20.0"}, {1681, "30.0"}, {1685, "2.0"}, {1686, "5.0"}}),
                             File_Answer(File("part"))});
    Save_Xys_File();
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Xys_Export_Dialog});
    const fs::path out = File("part.xys");
    const auto lines = Read_Lines(out);
    ASSERT_EQ(lines.size(), 6u + 11u);  // both bounds inclusive
    EXPECT_EQ(lines[0], "XYDATA");
    EXPECT_EQ(lines[1], "TITLE: Test pattern 1");
    EXPECT_EQ(lines[2], "! File saved from Curvello-2006");
    EXPECT_EQ(lines[3], "! File name: " + out.string());
    EXPECT_EQ(lines[4], "! Scattering variable: 2theta");
    EXPECT_EQ(lines[5], "! 2theta     Intensity");
    // x = 20: 200 - (2*20 + 5) = 155, sigma sqrt(200).
    EXPECT_EQ(lines[6], "       20.0000          155.0000         14.1421");
    // 220 - (2*22 + 5) = 171 with sigma 0. The subtraction changes the intensity alone: sigma
    // always comes from the variance as loaded.
    EXPECT_EQ(lines[8], "       22.0000          171.0000          0.0000");

    Diffraction_Pattern back;
    LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(out.string(), back, "XYSIGMA");
    ASSERT_FALSE(LTMD_Diffraction_Patterns::Pattern_Error_Flag) << LTMD_Diffraction_Patterns::Pattern_Error_Message;
    ASSERT_EQ(back.Point_Count, 11);
    for (int i = 0; i < 11; ++i) {
        const float x = 20.0f + i;
        EXPECT_FLOAT_EQ(back.X[i], x);
        EXPECT_NEAR(back.Y[i], 10.0f * x - (2.0f * x + 5.0f), 1e-3);
        // The reader takes a zero sigma as a variance of 1.
        EXPECT_NEAR(back.Variance[i], i == 2 ? 1.0f : 10.0f * x, 1e-2);
    }
}

TEST_F(PatternWriters, XysPresetRangeKeepsEveryPointAndBadBoundsWriteNone) {
    // Steps of 0.3 from 10.1 are not exact in binary, so a bound that passes through rounded text
    // could lose an end point; all seven must survive.
    Load(1, 7, 10.1f, 0.3f, Smooth, false);  // no variances: sigma from counting statistics
    Gui::Install_Script({}, {Button_Answer(1), File_Answer(File("all.xys"))});
    Save_Xys_File();
    const auto lines = Read_Lines(File("all.xys"));
    ASSERT_EQ(lines.size(), 6u + 7u);
    // Position and intensity fill the first 32 columns, so the rest of the line is sigma.
    EXPECT_NEAR(std::stof(lines.back().substr(32)), std::sqrt(Smooth(Shared_State().Profile_Data[0].X[6])), 1e-4);

    // The lower bound lies above the upper, so no point qualifies. The file is still written, with
    // its six heading lines, and no message appears.
    Gui::Install_Script({}, {Button_Answer(1, {{1674, "30"}, {1681, "20"}}), File_Answer(File("none.xys"))});
    Save_Xys_File();
    EXPECT_EQ(Read_Lines(File("none.xys")).size(), 6u);

    Gui::Install_Script({}, {Button_Answer(2), File_Answer(File("cancel.xys"))});
    Save_Xys_File();
    EXPECT_FALSE(fs::exists(File("cancel.xys")));

    Gui::Install_Script({}, {Button_Answer(1, {{1685, "abc"}}), File_Answer(File("junk.xys"))});
    Save_Xys_File();
    EXPECT_FALSE(fs::exists(File("junk.xys")));
    // The boxes are not cleared within this test, so a count of one also shows that the three
    // saves before the unreadable number raised none.
    EXPECT_EQ(Error_Texts().size(), 1u);
}

TEST_F(PatternWriters, ANamedFolderWithAPeriodTakesNoExtension) {
    fs::create_directories(File("v1.2"));
    Load(1, 10, 10.0f, 0.1f, Smooth);
    // The period in the folder name is enough for the whole path to be taken as typed: the file is
    // v1.2/pattern without .dat, whereas the plain name smooth in the first test gained its
    // extension.
    Gui::Install_Script({}, {File_Answer(File("v1.2") / "pattern")});
    Save_Dat_File();
    EXPECT_TRUE(fs::exists(File("v1.2") / "pattern"));
}

TEST_F(PatternWriters, BackgroundPoints) {
    // The flag is true when nothing was saved and false on success, the reverse of what its name
    // suggests. The message then holds the reason, or the path written.
    bool status = false;
    std::string message;
    Gui::Install_Script({}, {File_Answer(File("b.bgr"))});
    Save_Background_Points_File(status, message);
    EXPECT_TRUE(status);
    EXPECT_EQ(message, "No background points has been selected");
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_FALSE(fs::exists(File("b.bgr")));

    Load(1, 10, 10.0f, 0.1f, Smooth);
    Shared_State().Profile_Files[0].Directory = "/data/run";
    Shared_State().Profile_Files[0].File_Name = "pbso4.dat";
    Shared_State().Background_Points[0] = {12.5f, 101.25f};
    Shared_State().Background_Points[1] = {-3.0f, 7.0f};
    // The points are stored directly in the shared array, and the count decides how many are
    // written, so it has to be set along with them.
    Shared_State().Background_Point_Count = 2;
    Gui::Install_Script({}, {File_Answer(File("points.txt"))});
    Save_Background_Points_File(status, message);
    EXPECT_FALSE(status);
    EXPECT_EQ(message, File("points.txt").string());
    EXPECT_EQ(Read_Lines(File("points.txt")),
              (std::vector<std::string>{"! Data file : /data/run/pbso4.dat", "! Format    :  0  - FREE",
                                        "! Position      Background_value", "       12.50000      101.25000",
                                        "       -3.00000        7.00000"}));

    // The file from the save above still exists, so this one meets the overwrite question and
    // button 2 turns it down.
    Gui::Install_Script({}, {File_Answer(File("points.txt")), Button_Answer(2)});
    Save_Background_Points_File(status, message);
    EXPECT_TRUE(status);
    EXPECT_EQ(message, "Cancelled");
    EXPECT_EQ(Gui::Recorded().boxes.at(0).title, "Over Write this file?");

    // The folder does not exist, so the file cannot be opened; the failure comes back as a message
    // to the caller.
    Gui::Install_Script({}, {File_Answer(File("missing") / "points.bgr")});
    Save_Background_Points_File(status, message);
    EXPECT_TRUE(status);
    EXPECT_EQ(message, "Unable to write background points data file!");
}

// A pattern the refinement's tests read, loaded as the plotter loads it, written and read back.
TEST_F(PatternWriters, ARefinementPatternWrittenAsXysReadsBackUnchanged) {
    Diffraction_Pattern& d = Shared_State().Profile_Data[0];
    LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(std::string(REFINORA_RCF_DATA) + "/../../../examples/pbso4/pbso4.dat", d);
    ASSERT_FALSE(LTMD_Diffraction_Patterns::Pattern_Error_Flag) << LTMD_Diffraction_Patterns::Pattern_Error_Message;
    // The pattern was read straight into the profile slot without Load, so the number of profiles
    // has to be set by hand.
    Shared_State().nperfiles = 1;
    Gui::Install_Script({}, {Button_Answer(1), File_Answer(File("pbso4.xys"))});
    Save_Xys_File();
    Diffraction_Pattern back;
    LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(File("pbso4.xys").string(), back, "XYSIGMA");
    ASSERT_FALSE(LTMD_Diffraction_Patterns::Pattern_Error_Flag) << LTMD_Diffraction_Patterns::Pattern_Error_Message;
    ASSERT_EQ(back.Point_Count, d.Point_Count);
    for (int i = 0; i < d.Point_Count; i += 101) {
        EXPECT_NEAR(back.X[i], d.X[i], 1e-4);
        EXPECT_NEAR(back.Y[i], d.Y[i], 1e-4);
        // The file carries sigma to four decimals, so the comparison is made on sigma; squared,
        // the same rounding would grow with the size of the value.
        EXPECT_NEAR(std::sqrt(back.Variance[i]), std::sqrt(d.Variance[i]), 1e-4);
    }
}

// An XY file saved, opened again and saved again keeps its title: the "TITLE: " the writer puts
// before it is not read as part of it.
TEST_F(PatternWriters, XysTitleStaysTheSameThroughSaveAndReopen) {
    // Colons inside a title and at its very start show whether the reader removes just the prefix
    // and not everything up to some later colon.
    const std::string titles[] = {"Corundum alpha-Al2O3, X-ray powder pattern, Cu K-alpha1,2",
                                  "Run: 12 of series B", ": a title that starts with a colon", "Test pattern 1"};
    // Counts on across titles and rounds, giving twelve different names, so the overwrite
    // question, for which no answer is scripted, never comes up.
    int file = 0;
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        Load(1, 11, 10.0f, 1.0f, Smooth);
        Shared_State().Profile_Data[0].Title = title;
        for (int round = 1; round <= 3; ++round) {
            const fs::path out = File("saved" + std::to_string(++file) + ".xys");
            Gui::Install_Script({}, {Button_Answer(1), File_Answer(out)});
            Save_Xys_File();
            ASSERT_TRUE(Error_Texts().empty());
            const auto lines = Read_Lines(out);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[1], "TITLE: " + title) << "round " << round;
            Diffraction_Pattern& d = Shared_State().Profile_Data[0];
            // Reads into the same slot that the next round saves, so a title that gained or lost a
            // character would be carried on and show up.
            LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(out.string(), d, "XYSIGMA");
            ASSERT_FALSE(LTMD_Diffraction_Patterns::Pattern_Error_Flag) << LTMD_Diffraction_Patterns::Pattern_Error_Message;
            EXPECT_EQ(d.Title, title) << "round " << round;
        }
    }
}

}  // namespace
