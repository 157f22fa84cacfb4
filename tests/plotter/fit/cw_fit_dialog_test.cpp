// The starting-values dialog of the constant-wavelength fit, driven by scripted answers: what it
// refuses before opening, what OK stores in the records and the parameter list, the messages of
// unreadable cells and the values taken from a resolution file.
#include "plotter/fit/irf_reader.hpp"
#include "plotter/fit/peak_fitting.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/fit/fit_part.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;
using Fields = std::vector<std::pair<int, std::string>>;

// Button identifiers: Ok and Cancel end the dialog, while Load_Irf starts a file selection and
// leaves the dialog open, so a script that uses it must supply another press to finish.
constexpr int Ok = 1, Cancel = 2, Load_Irf = 1050;
// Control identifiers. Cycles and Choice take plain text; the other five are grids, whose scripted
// text reads "row,column,value" counted from 1, so "3,2,23.25" puts 23.25 into column 2 of row 3.
constexpr int Cycles = 1612, Choice = 1621, Background = 1624, Wave = 1614, Profile = 1615, Asym = 1619,
              Peaks = 1625;

// Fixture that gives each test a dialog that would open: both background points set, wavelengths
// present and clean records. A test picks peaks, runs the dialog through Run, then inspects the
// shared state, the parameter list and the recorded message boxes. State persists between several
// runs inside one test, and some tests rely on that.
class CwFitDialog : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        Reset_Peak_Fit_Tables();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Fit_Part().Cw_Fit_State = Cw_Fit_State_Record{};
        // The two background points, at 20 and 30 with heights 100 and 80. Both are set, which the
        // dialog demands before opening, but only the low one is marked for refinement, so a test
        // that ticks the high one can see the change.
        Shared_State().Fit_Range_Low = {20.0f, 100.0f, true, true};
        Shared_State().Fit_Range_High = {30.0f, 80.0f, false, true};
        Shared_State().Fit_Lambda1 = 1.5406f;
        Shared_State().Fit_Lambda2 = 1.5444f;
        Shared_State().Fit_Ka2_Ratio = 0.5f;
    }
    // The shared state outlives the fixture, so it is reset here as well, to keep these values
    // from reaching tests of other fixtures in the same process.
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
    }
    // Fills the first n rows with positions 21, 22, 23 and so on, intensity 100 and width 0.1.
    // Rows beyond n keep their contents; with n = 0 only the count changes.
    static void Pick_Peaks(int n) {
        Shared_State().Fit_Peak_Count = n;
        for (int r = 0; r < n; ++r) {
            Shared_State().Fit_Peaks[static_cast<std::size_t>(r)].Position = 21.0f + r;
            Shared_State().Fit_Peaks[static_cast<std::size_t>(r)].Intensity = 100.0f;
            Shared_State().Fit_Peaks[static_cast<std::size_t>(r)].Full_Width = 0.1f;
        }
    }
    static Gui::Scripted_Answer Answer(int button, Fields fields = {}, std::string file = {}) {
        Gui::Scripted_Answer a;
        a.exit_button = button;
        a.fields = std::move(fields);
        a.file = std::move(file);
        return a;
    }
    // The first answer is typed into the dialog and presses its button; the messages then come
    // as further presses.
    static bool Run(std::deque<Gui::Scripted_Answer> answers, const std::vector<int>& presses = {}) {
        std::deque<Gui::Message> messages;
        for (const int button : presses) messages.push_back(Gui::Message{Gui::Message_Kind::Button, 0, 170, button});
        // The script has to be in place before the dialog starts, since the dialog takes its input
        // from it. Run removes it afterwards so that unused answers cannot leak into a later run
        // of the same test.
        Gui::Install_Script(std::move(messages), std::move(answers));
        // The status is inverted from what one might expect: false means OK was carried through,
        // true means the dialog was refused, cancelled or ended by an unreadable group.
        bool status = false;
        Cw_Peak_Fitting_Dialog(status);
        Gui::Remove_Script();
        return status;
    }
    // Texts of the boxes recorded so far, oldest first. Run does not clear the record, so a test
    // with several runs clears it itself or looks at the last entry only.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // Takes the 1-based parameter number, so Value(1) reads values[0]; i must be at least 1,
    // because 0 would wrap to a huge index.
    float Value(int i) const { return Fit_Part().Cw_Fit_Parameters.values[static_cast<std::size_t>(i - 1)]; }
    int Code(int i) const { return Fit_Part().Cw_Fit_Parameters.codes[static_cast<std::size_t>(i - 1)]; }
};

TEST_F(CwFitDialog, RefusesWithoutBackgroundLineOrPeaks) {
    struct Case {
        bool low_set, high_set;
        int peaks;
        const char* message;
    };
    for (const Case& c : {Case{false, true, 3, "ERROR: The background line is not yet selected!"},
                          Case{true, false, 3, "ERROR: The background line is not yet selected!"},
                          Case{true, true, 0, "ERROR: No peak has been selected!"}}) {
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().Fit_Range_Low.Set = c.low_set;
        Shared_State().Fit_Range_High.Set = c.high_set;
        // In the last case the rows still hold the three peaks of the earlier cases, so the
        // refusal must come from the count and not from the row contents.
        Pick_Peaks(c.peaks);
        EXPECT_TRUE(Run({Answer(Ok)}));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    }
}

TEST_F(CwFitDialog, OkStoresTheGridsAndBuildsTheParameterList) {
    Pick_Peaks(3);
    const bool status = Run({Answer(Ok, {{Cycles, "12"},
                                         {Choice, "2"},
                                         {Background, "1,2,95.5"},
                                         {Background, "1,6,1"},
                                         {Wave, "1,3,0.48"},
                                         {Wave, "1,4,1"},
                                         {Profile, "1,1,0.01"},
                                         {Profile, "1,2,1"},
                                         {Profile, "1,9,0.35"},
                                         {Asym, "1,1,0.02"},
                                         {Asym, "1,3,0.015"},
                                         {Peaks, "2,1,0"},
                                         {Peaks, "3,2,23.25"},
                                         {Peaks, "3,4,777"},
                                         {Peaks, "3,9,1"}})});
    ASSERT_FALSE(status);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Shared_State().Fit_Cycles, 12);
    EXPECT_EQ(Fit_Part().Cw_Fit_Conditions.max_cycles, 12);
    EXPECT_TRUE(Fit_Part().Cw_Fit_State.Irf_Output);
    EXPECT_FALSE(Fit_Part().Cw_Fit_State.Ipc_Output);
    EXPECT_FLOAT_EQ(Shared_State().Fit_Range_Low.Y, 95.5f);
    EXPECT_TRUE(Shared_State().Fit_Range_High.Refine);
    // The second wavelength relative to the first, here about 1.00247.
    EXPECT_FLOAT_EQ(Fit_Part().Cw_Fit_State.Wavelength_Ratio, 1.5444f / 1.5406f);

    // Globals: ratio, S_L, D_L, U, V, W, Z, Eta0, X; then the two background points.
    EXPECT_FLOAT_EQ(Value(1), 0.48f);
    EXPECT_EQ(Code(1), 1);
    EXPECT_FLOAT_EQ(Value(2), 0.02f);
    EXPECT_FLOAT_EQ(Value(3), 0.015f);
    EXPECT_FLOAT_EQ(Value(4), 0.01f);
    EXPECT_EQ(Code(4), 1);
    EXPECT_FLOAT_EQ(Value(8), 0.35f);
    EXPECT_FLOAT_EQ(Value(10), 95.5f);
    EXPECT_EQ(Code(10), 1);
    // Parameter 11 is refined because cell 1,6 was ticked; parameter 10 already had its mark from
    // the fixture.
    EXPECT_EQ(Code(11), 1);
    // Row 2 is not used: row 3 gives the second peak; its typed intensity is stored itself.
    EXPECT_EQ(Fit_Part().Cw_Fit_Parameters.param_count, 2 + 4 * 2 + 9);
    EXPECT_FLOAT_EQ(Value(12), 21.0f);
    EXPECT_FLOAT_EQ(Value(16), 23.25f);
    EXPECT_FLOAT_EQ(Value(17), 777.0f);
    // The parameter list closes the gap left by row 2, but the records do not: row 3 stays at
    // index 2.
    EXPECT_FLOAT_EQ(Shared_State().Fit_Peaks[2].Intensity, 777.0f);
    EXPECT_EQ(Code(19), 1);  // the eta-shift box of row 3
    // The names are indexed from 0 here, so entry 15 belongs to parameter 16, the position of the
    // second used peak.
    EXPECT_EQ(Fit_Part().Cw_Fit_Parameters.names[15], "Bragg_Pos_2");
    EXPECT_EQ(Fit_Row_Use_Mark(Shared_State().Fit_Peaks[1]), 0);
}

TEST_F(CwFitDialog, BadPeakCellDropsItsRowAndOkStillSucceeds) {
    Pick_Peaks(7);
    const bool status = Run({Answer(Ok, {{Peaks, "7,2,2x.5"}})});
    EXPECT_FALSE(status);
    EXPECT_EQ(Boxes(), std::vector<std::string>{" Error in the Peak parameters on line:  7!"});
    EXPECT_EQ(Fit_Row_Use_Mark(Shared_State().Fit_Peaks[6]), 0);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Fit_Row_Refine_Mark(Shared_State().Fit_Peaks[6], k), 0);
    // Six of the seven rows remain, giving 2 + 24 + 9 = 35 parameters.
    EXPECT_EQ(Fit_Part().Cw_Fit_Parameters.param_count, 2 + 4 * 6 + 9);
}

// Unlike a bad peak cell, an unreadable cell in one of these groups makes the whole dialog report
// failure. An empty cell text, as in "1,1,", counts as unreadable too.
TEST_F(CwFitDialog, UnreadableGroupEndsTheDialogKeepingWhatWasStored) {
    Pick_Peaks(2);
    struct Case {
        Fields fields;
        const char* message;
    };
    const Case cases[] = {
        {{{Background, "1,1,abc"}}, " Error in the limits of Background definitions!"},
        {{{Background, "1,2,55"}, {Wave, "1,1,"}}, " Error in the wavelength fields!"},
        {{{Profile, "1,5,w"}}, " Errors in the Profiles parameters!"},
        {{{Asym, "1,3,--1"}}, " Errors in the Asymmetry parameters!"},
    };
    for (const Case& c : cases) {
        LTMD_Messages::Recorded_Boxes.clear();
        EXPECT_TRUE(Run({Answer(Ok, c.fields)}));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
    }
    // The wavelength error came after a correct background: the new Ymin stays.
    EXPECT_FLOAT_EQ(Shared_State().Fit_Range_Low.Y, 55.0f);
}

TEST_F(CwFitDialog, CancelLeavesTheRecords) {
    Pick_Peaks(2);
    EXPECT_TRUE(Run({Answer(Cancel, {{Background, "1,2,1"}})}));
    EXPECT_FLOAT_EQ(Shared_State().Fit_Range_Low.Y, 100.0f);
}

TEST_F(CwFitDialog, ShownIntensityIsTheAreaAndSurvivesTheRoundTrip) {
    Pick_Peaks(1);
    Shared_State().Fit_Peaks[0].Intensity = 250.0f;
    Shared_State().Fit_Peaks[0].Full_Width = 0.2f;
    ASSERT_FALSE(Run({Answer(Ok)}));
    // 250 x 1.6064467 x 0.2 is about 80.32: OK stores the area back into the field that held the
    // height.
    EXPECT_NEAR(Shared_State().Fit_Peaks[0].Intensity, 250.0f * 1.6064467f * 0.2f, 1e-3f);
    // With a zero FWHM shift the cell is shown as it is, never as 0.
    Shared_State().Fit_Peaks[0].Intensity = 250.0f;
    // The height had to be put back to 250 first, since the previous OK replaced it with the area.
    // With zero width the factor is 1.6064467 alone, giving about 401.61.
    Shared_State().Fit_Peaks[0].Full_Width = 0.0f;
    ASSERT_FALSE(Run({Answer(Ok)}));
    EXPECT_NEAR(Shared_State().Fit_Peaks[0].Intensity, 250.0f * 1.6064467f, 1e-3f);
}

// OK on the dialog as it opened keeps every value it showed, also those its F12.6 cells round
// (U = 0.00012345678 shows as 0.000123) and an integrated intensity too wide for them (2e6 x
// 1.6064467 x 0.05 = 160644.67, shown as a number, not as asterisks), which stays in the fit;
// a cell the person types into is read as typed.
TEST_F(CwFitDialog, OkKeepsTheValuesShownUnlessTyped) {
    Pick_Peaks(2);
    Shared_State().Fit_Global_Parameters[2] = 1.2345678e-4f;  // U
    Shared_State().Fit_Peaks[0].Position = 28.41234567f;
    Shared_State().Fit_Peaks[1].Intensity = 2.0e6f;
    Shared_State().Fit_Peaks[1].Full_Width = 0.05f;
    const float area = 2.0e6f * Cw_Intensity_Scale(0.05f);

    ASSERT_TRUE(Load_Cw_Fit_Dialog());
    const Gui::Field_Read<std::string> shown = Gui::Get_Cell_Text(170, Peaks, 2, 4);
    // The dialog was loaded only to read the cell, so it is unloaded before Run opens it again,
    // and ahead of the assertion that could leave the test early.
    Gui::Unload_Dialog(170);
    ASSERT_TRUE(shown.ok());
    // With six decimals 160644.67 needs 13 characters, one more than the cell format has.
    EXPECT_EQ(shown.value.find('*'), std::string::npos) << shown.value;
    EXPECT_NEAR(std::stod(shown.value), 160644.67, 1.0) << shown.value;

    ASSERT_FALSE(Run({Answer(Ok)}));
    EXPECT_TRUE(Boxes().empty());
    // Exact comparison is deliberate here: a value read back from the rounded cell would be
    // 0.000123 and fail.
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[2], 1.2345678e-4f);
    EXPECT_EQ(Value(4), 1.2345678e-4f);
    EXPECT_EQ(Value(12), 28.41234567f);
    EXPECT_EQ(Fit_Row_Use_Mark(Shared_State().Fit_Peaks[1]), 1);
    EXPECT_EQ(Shared_State().Fit_Peaks[1].Intensity, area);
    EXPECT_EQ(Value(17), area);

    ASSERT_FALSE(Run({Answer(Ok, {{Profile, "1,1,0.0002"}, {Peaks, "2,4,150000.5"}})}));
    EXPECT_EQ(Value(4), 0.0002f);
    EXPECT_EQ(Value(17), 150000.5f);
    EXPECT_EQ(Value(12), 28.41234567f);
}

TEST_F(CwFitDialog, LoadIrfFileTakesOnlyWhatTheFileGives) {
    // The process number in the folder name keeps test processes running at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("cw_dialog_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Each stream is a temporary, closed at the end of its statement, so the file is complete
    // before the dialog reads it.
    std::ofstream(folder / "wave.irf") << "only a wavelength\nWAVE 0.7093 0.7136 0.52\n";
    std::ofstream(folder / "full.irf") << "full\nASYM 0.03 0.01\n 0.1 -0.05 0.02 0.004 0.6 0.0015\n";
    Pick_Peaks(1);
    Shared_State().Fit_Global_Parameters[2] = 0.5f;  // U
    // The first answer presses Load_Irf, the second answers the file selection, and the queued Ok
    // press then closes the dialog with the loaded values.
    ASSERT_FALSE(Run({Answer(Load_Irf), Answer(1, {}, (folder / "wave.irf").string())}, {Ok}));
    EXPECT_FLOAT_EQ(Shared_State().Fit_Lambda1, 0.7093f);
    EXPECT_FLOAT_EQ(Shared_State().Fit_Ka2_Ratio, 0.52f);
    EXPECT_FLOAT_EQ(Value(1), 0.52f);
    EXPECT_FLOAT_EQ(Value(4), 0.5f);  // U untouched

    ASSERT_FALSE(Run({Answer(Load_Irf), Answer(1, {}, (folder / "full.irf").string())}, {Ok}));
    EXPECT_FLOAT_EQ(Value(2), 0.03f);   // S_L
    EXPECT_FLOAT_EQ(Value(3), 0.01f);   // D_L
    EXPECT_FLOAT_EQ(Value(4), 0.1f);    // U
    EXPECT_FLOAT_EQ(Value(6), 0.02f);   // W
    EXPECT_FLOAT_EQ(Value(7), 0.0015f); // Z from the row's sixth value
    EXPECT_FLOAT_EQ(Value(8), 0.6f);    // Eta0 from Y
    EXPECT_FLOAT_EQ(Value(9), 0.004f);  // X

    // An abandoned selection or a missing file changes nothing.
    ASSERT_FALSE(Run({Answer(Load_Irf), Answer(1, {}, ""), Answer(1, {}, (folder / "absent.irf").string())},
                     {Load_Irf, Ok}));
    EXPECT_EQ(Boxes().back(), "Error when openning the IRF File: " + (folder / "absent.irf").string());
    EXPECT_FLOAT_EQ(Value(4), 0.1f);
    fs::remove_all(folder);
}

}  // namespace
