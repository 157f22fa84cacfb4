// The two smoothing commands driven by the scripted person: which profiles they smooth, the
// new smoothed profile, the checks of the number asked for, and the efficiency file.
#include "plotter/treatment/smoothing.hpp"
#include "plotter/treatment/treatments.hpp"

#include "../dialogs/dialog_test_support.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Plotter;
using namespace Dialog_Test;
namespace fs = std::filesystem;

// Run_Command checks with this number that the dialog has been unloaded again, for both commands.
constexpr int Dialog = Smoothing_Dialog_Number;

// Each test runs in its own folder: the efficiency file goes to the working directory.
class PlotterSmoothingDialogs : public Dialog_Fixture {
protected:
    // The base set-up runs first, and the old working directory is saved before the move, since
    // TearDown has to return to it. The folder name holds the process number, so two test
    // processes running at once do not share a folder. Tests within one process reuse the name,
    // which works because TearDown removes the folder each time.
    void SetUp() override {
        Dialog_Fixture::SetUp();
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("plotter_smoothing_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override {
        // The working directory has to move out before the folder is deleted, or the process would
        // be left in a directory that no longer exists and the next SetUp could not read its
        // current path.
        fs::current_path(home);
        fs::remove_all(folder);
        Dialog_Fixture::TearDown();
    }
    fs::path home, folder;
};

// A profile of 12 points with a peak: y = 100 + 900 exp(-(i - 6)^2 / 4), variances 1 .. 12.
void Put_Peak_Profile(int p, const std::string& name, const std::string& kind) {
    std::vector<float> x;
    for (int i = 0; i < 12; ++i) x.push_back(10.0f + 0.5f * float(i));
    Put_Profile(p, name, kind, x);
    // Profile numbers start at 1 and the store's indices at 0, so profile p sits at p - 1.
    Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    // Emptied first because the values below are appended: putting the same profile a second time
    // still leaves 12 variances.
    d.Variance.clear();
    for (int i = 0; i < 12; ++i) {
        // The added profile number keeps the curves of different positions apart. At the peak (i =
        // 6) profile 1 has 100 + 900 + 1 = 1001 and profile 2 has 1002, so a mix-up of positions
        // shows in the comparisons.
        d.Y[static_cast<std::size_t>(i)] = 100.0f + 900.0f * std::exp(-float((i - 6) * (i - 6)) / 4.0f) + float(p);
        d.Variance.push_back(float(i + 1));
    }
    d.Variance_Allocated = true;
}

// Reference for the polynomial command. The sums read v and not out, so a value already smoothed
// never feeds its neighbours. The weights -3, 12, 17, 12, -3 add up to 35, which leaves a constant
// series as it is. The first two and last two values are copied unchanged, and writing the bound
// as l + 2 < size keeps the unsigned arithmetic from wrapping on short series.
std::vector<float> Five_Point_Of(const std::vector<float>& v) {
    std::vector<float> out = v;
    for (std::size_t l = 2; l + 2 < v.size(); ++l)
        out[l] = static_cast<float>((-3.0 * v[l - 2] + 12.0 * v[l - 1] + 17.0 * v[l] + 12.0 * v[l + 1] - 3.0 * v[l + 2]) /
                                    35.0);
    return out;
}

// Takes its own copy because Smooth_Fourier works in place. The expected values come from the
// routine itself, so the tests using this check which data and window the dialog hands over, not
// the numerics.
std::vector<float> Fourier_Of(std::vector<float> v, float pts) {
    Smooth_Fourier(Section(v), static_cast<int>(v.size()), pts);
    return v;
}

// A difference in size ends this helper before the loop could index past the shorter series, but
// the calling test goes on.
void Expect_Near(const std::vector<float>& a, const std::vector<float>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << i;
}

// Plays one answer to the dialog: the fields are typed by control number, then the button is
// pressed. Button 1 accepts and 2 cancels. The script has to be installed before the command runs,
// and afterwards the dialog must be unloaded whichever way it was closed.
void Run_Command(void (*command)(), Fields fields, int button = 1) {
    Gui::Install_Script({}, {Answer(button, std::move(fields))});
    command();
    Gui::Remove_Script();
    EXPECT_FALSE(Gui::Dialog_Loaded(Dialog));
}

TEST_F(PlotterSmoothingDialogs, PolynomialFilteringSmoothsTheFirstOrEveryAcceptedProfileInPlace) {
    Put_Peak_Profile(1, "a.dat", "DATA");
    Put_Peak_Profile(2, "b.prf", "PRF");
    Put_Peak_Profile(3, "c.dat", "SUMM");
    const std::vector<float> y1 = Shared_State().Profile_Data[0].Y, y2 = Shared_State().Profile_Data[1].Y, y3 = Shared_State().Profile_Data[2].Y;
    // "First profile": the new-profile box starts disabled, so the tick typed there is lost and
    // position 1 is smoothed in place.
    Run_Command(Smooth_Polynomial_Dialog, {{1330, "1"}});
    EXPECT_EQ(Shared_State().nperfiles, 3);
    Expect_Near(Shared_State().Profile_Data[0].Y, Five_Point_Of(y1));
    EXPECT_EQ(Shared_State().Profile_Data[1].Y, y2);
    EXPECT_EQ(Shared_State().Profile_Data[0].Variance[3], 4.0f);
    // "All profiles": the refinement profile is named and left alone, the others smoothed.
    Put_Peak_Profile(1, "a.dat", "DATA");
    Run_Command(Smooth_Polynomial_Dialog, {{1020, "2"}});
    Expect_Near(Shared_State().Profile_Data[0].Y, Five_Point_Of(y1));
    EXPECT_EQ(Shared_State().Profile_Data[1].Y, y2);
    Expect_Near(Shared_State().Profile_Data[2].Y, Five_Point_Of(y3));
    EXPECT_EQ(Error_Boxes(), std::vector<std::string>{"Profile b.prf\ris of PRF type. It will be ignored"});
}

TEST_F(PlotterSmoothingDialogs, FourierFilteringMakesANewSmoothedProfileAndItsEfficiencyFile) {
    Put_Peak_Profile(1, "a.dat", "DATA");
    // A full copy, not a reference, so the later comparisons do not depend on what the command
    // does to the store.
    const Diffraction_Pattern before = Shared_State().Profile_Data[0];
    Run_Command(Smooth_Fourier_Dialog, {{1282, "3"}, {1330, "1"}, {1647, "1"}});
    ASSERT_EQ(Shared_State().nperfiles, 2);
    // Bound after the command has added the profile, and after the count check has confirmed that
    // a second one exists.
    const Diffraction_Pattern& smoothed = Shared_State().Profile_Data[1];
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, before.Y);  // the source stays
    Expect_Near(smoothed.Y, Fourier_Of(before.Y, 3.0f));
    EXPECT_EQ(smoothed.X, before.X);
    EXPECT_EQ(smoothed.Variance, before.Variance);
    EXPECT_EQ(Shared_State().Profile_Files[1].Kind, "SMOO");
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "<smoothing>");
    EXPECT_EQ(smoothed.Title, "Smoothing Fourier of a.dat");
    // One record a point: shift 0, raw over smoothed.
    std::ifstream in(Efficiency_File_Name);
    std::string line;
    int records = 0;
    while (std::getline(in, line)) {
        // 33 characters are 5 for the point number and 14 each for shift and efficiency.
        ASSERT_EQ(line.size(), 33u);
        const std::size_t i = static_cast<std::size_t>(records);
        EXPECT_EQ(std::stoi(line.substr(0, 5)), records + 1);
        EXPECT_EQ(line.substr(5, 14), "       0.00000");
        // The file keeps five decimals, so rounding alone can shift the ratio by 0.000005; the
        // tolerance is twice that.
        EXPECT_NEAR(std::stof(line.substr(19)), before.Y[i] / smoothed.Y[i], 1e-5);
        ++records;
    }
    // Without this count a missing or empty file would pass, because the loop above would never
    // run.
    EXPECT_EQ(records, 12);
}

TEST_F(PlotterSmoothingDialogs, AZeroSmoothedValueGivesEfficiencyOne) {
    Put_Profile(1, "zero.dat", "DATA", std::vector<float>(8, 1.0f));
    // With raw and smoothed values all zero the ratio would be 0/0, so the records must carry
    // 1.00000 instead.
    std::fill(Shared_State().Profile_Data[0].Y.begin(), Shared_State().Profile_Data[0].Y.end(), 0.0f);
    Run_Command(Smooth_Fourier_Dialog, {{1330, "1"}, {1647, "1"}});
    std::ifstream in(Efficiency_File_Name);
    std::string line;
    int records = 0;
    while (std::getline(in, line)) {
        // The comparison counts as 0 or 1, so the number is right-aligned in five columns: four
        // blanks before 1 to 9, three from 10 on.
        EXPECT_EQ(line, std::string(4 - (records + 1 >= 10), ' ') + std::to_string(records + 1) +
                            "       0.00000       1.00000");
        ++records;
    }
    EXPECT_EQ(records, 8);
}

TEST_F(PlotterSmoothingDialogs, FourierOfAllProfilesSkipsTheKindsOtherThanDataAndSmoothed) {
    Put_Peak_Profile(1, "a.dat", "DATA");
    Put_Peak_Profile(2, "b.prf", "PRF");
    Put_Peak_Profile(3, "c.smo", "SMOO");
    const std::vector<float> y1 = Shared_State().Profile_Data[0].Y, y2 = Shared_State().Profile_Data[1].Y, y3 = Shared_State().Profile_Data[2].Y;
    // The new-profile box is left unticked, so the accepted profiles are smoothed in place, and
    // the efficiency file asked for through 1647 must not appear.
    Run_Command(Smooth_Fourier_Dialog, {{1282, "4"}, {1020, "2"}, {1647, "1"}});
    Expect_Near(Shared_State().Profile_Data[0].Y, Fourier_Of(y1, 4.0f));
    EXPECT_EQ(Shared_State().Profile_Data[1].Y, y2);
    Expect_Near(Shared_State().Profile_Data[2].Y, Fourier_Of(y3, 4.0f));
    EXPECT_EQ(Error_Boxes(), std::vector<std::string>{"Profile b.prf\ris not of DATA type. It will be ignored"});
    EXPECT_FALSE(fs::exists(Efficiency_File_Name));  // only with a new profile
}

TEST_F(PlotterSmoothingDialogs, TheNumberIsCheckedAndRefusedKindsAndCancelChangeNothing) {
    struct Case {
        const char* what;
        void (*command)();
        const char* kind;
        Fields fields;
        int button;
        bool smoothed;
        std::vector<std::string> boxes;
    };
    // The number cases sit on both sides of each limit: 20 passes and 21 fails for the polynomial,
    // 250 passes and 251 fails for the window. The two commands accept different kinds: RAW passes
    // the polynomial and is refused by Fourier. Cases with no fields run with the number the
    // dialog starts with.
    const std::vector<Case> cases = {
        {"order 20", Smooth_Polynomial_Dialog, "DATA", {{1282, "20"}}, 1, true, {}},
        {"order 21", Smooth_Polynomial_Dialog, "DATA", {{1282, "21"}}, 1, false, {"Incorrect value of parameter "}},
        {"order 0", Smooth_Polynomial_Dialog, "DATA", {{1282, "0"}}, 1, false, {"Incorrect value of parameter "}},
        {"window 250", Smooth_Fourier_Dialog, "DATA", {{1282, "250"}}, 1, true, {}},
        {"window 251", Smooth_Fourier_Dialog, "DATA", {{1282, "251"}}, 1, false, {"Incorrect value of parameter "}},
        {"window -3", Smooth_Fourier_Dialog, "DATA", {{1282, "-3"}}, 1, false, {"Incorrect value of parameter "}},
        {"polynomial on PRF", Smooth_Polynomial_Dialog, "PRF", {}, 1, false,
         {"Operation not permitted over this profile type"}},
        {"polynomial on MONO", Smooth_Polynomial_Dialog, "MONO", {}, 1, false,
         {"Operation not permitted over this profile type"}},
        {"polynomial on RAW", Smooth_Polynomial_Dialog, "RAW", {}, 1, true, {}},
        {"Fourier on RAW", Smooth_Fourier_Dialog, "RAW", {}, 1, false, {"Operation not permitted over this profile type"}},
        {"Fourier on SMOO", Smooth_Fourier_Dialog, "SMOO", {}, 1, true, {}},
        {"cancel", Smooth_Fourier_Dialog, "DATA", {{1330, "1"}}, 2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each case has to clear the store and the recorded
        // boxes itself, or the messages of one case would count in the next.
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Put_Peak_Profile(1, "a.dat", c.kind);
        const std::vector<float> before = Shared_State().Profile_Data[0].Y;
        Run_Command(c.command, c.fields, c.button);
        // Holds for the cancelled case too, where the new-profile box was ticked and accepting
        // would have added a second profile.
        EXPECT_EQ(Shared_State().nperfiles, 1);
        // Compares whether the values changed with whether they should have; the smoothed values
        // themselves are not examined here.
        EXPECT_EQ(Shared_State().Profile_Data[0].Y != before, c.smoothed);
        EXPECT_EQ(Error_Boxes(), c.boxes);
    }
}

TEST_F(PlotterSmoothingDialogs, InSinglePlotModeOnlyTheFirstProfileIsSmoothed) {
    // Has to be set before the command, which opens the dialog according to the mode. Both
    // profiles are DATA, so the second stays raw because of the mode and not because of its kind.
    Shared_State().Plot_Mode = "single";
    Put_Peak_Profile(1, "a.dat", "DATA");
    Put_Peak_Profile(2, "b.dat", "DATA");
    const std::vector<float> y1 = Shared_State().Profile_Data[0].Y, y2 = Shared_State().Profile_Data[1].Y;
    Run_Command(Smooth_Polynomial_Dialog, {{1020, "2"}});  // the radio buttons are disabled
    Expect_Near(Shared_State().Profile_Data[0].Y, Five_Point_Of(y1));
    EXPECT_EQ(Shared_State().Profile_Data[1].Y, y2);
}

TEST_F(PlotterSmoothingDialogs, ANewProfileIsRefusedWhenTheStoreIsFull) {
    Put_Peak_Profile(1, "a.dat", "DATA");
    const std::vector<float> y1 = Shared_State().Profile_Data[0].Y;
    // Raises the count alone to the limit; profile 1 is the one this test fills. The refusal must
    // come before anything is changed: same count, same source values, one message and no
    // efficiency file.
    Shared_State().nperfiles = Max_Profiles;
    Run_Command(Smooth_Fourier_Dialog, {{1330, "1"}, {1647, "1"}});
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, y1);
    EXPECT_EQ(Error_Boxes(), std::vector<std::string>{Store_Full_Message});
    EXPECT_FALSE(fs::exists(Efficiency_File_Name));
}

}  // namespace
