// The starting-values dialog of the time-of-flight fit, driven by the scripted person: its
// refusals, the grids it shows, what OK leaves in the parameter list and the peak-fit records,
// the rows it drops and the errors that keep it open, the resolution-file button, and a fit
// started from what the dialog accepted.
#include "plotter/fit/peak_fitting.hpp"

#include "library/messages/messages.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/fit/fit_part.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Plotter;
using Fields = std::vector<std::pair<int, std::string>>;

constexpr int D = Tof_Fit_Dialog;
// Columns as the tests use them: 1 is the use box, 2 the position, 4 the intensity, and 6, 8, 10
// and 12 the four shifts. The refine box of each value is in the column to its right, so refine
// mark k is in column 2k + 1.
constexpr int Peak_Grid = Tof_Fit_Peak_Grid;

// A press of one of the dialog's own buttons, 1 for OK and 2 for Cancel, for the case where the
// dialog stays open after its first answer.
Gui::Message Button(int value) { return Gui::Message{Gui::Message_Kind::Button, 0, D, value}; }

// What the scripted person does at one dialog: the fields are pairs of field number and typed
// text, and the button is the one pressed to leave. The file is the name for a file selection,
// where an empty one means that nothing was chosen.
Gui::Scripted_Answer Answer(int button, Fields fields = {}, std::string file = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    a.file = std::move(file);
    return a;
}

// Text typed into a grid cell is passed as one string with its place in front: Cell(1, 5, "140")
// gives "1,5,140". Rows and columns count from 1.
std::string Cell(int row, int column, const std::string& text) {
    return std::to_string(row) + "," + std::to_string(column) + "," + text;
}

// Each test sets up the shared state with Pick, changes what it needs, and lets Run play the
// scripted answers through Tof_Peak_Fitting_Dialog. The results are then read from the shared
// state, the parameter list in Fit_Part() and the recorded boxes. All of these outlive a test, so
// SetUp clears them, and tests that loop over cases reset what they compare.
class TofFitDialog : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui::Unload_Dialog(D);
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        // With an empty list at the start, a name found in it later shows that the dialog built
        // it.
        Fit_Part().Tof_Fit_Parameters = {};
        Fit_Part().Tof_Fit_Conditions = {};
    }
    void TearDown() override {
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    // A picked line and n peaks, every row in use with the reset's refine marks.
    static void Pick(int n) {
        // The members are position, height, refine mark and whether the end was picked. Both ends
        // are picked, but only the low one is refined, so a test can see the mark of the high end
        // change.
        Shared_State().Fit_Range_Low = {9800.0f, 90.0f, true, true};
        Shared_State().Fit_Range_High = {10900.0f, 130.0f, false, true};
        Tof_Dtt1() = 5000.0f;
        Shared_State().Fit_Global_Parameters = {0.05f, 0.02f, 0.0f, 20.0f, 0.0f, 0.0f};
        Shared_State().Fit_Global_Refine = {false, false, false, true, false, false};
        Shared_State().Fit_Peak_Count = n;
        for (int r = 0; r < n; ++r) {
            Fit_Peak_Row& row = Shared_State().Fit_Peaks[r];
            // Every row gets its own numbers, so a value in the parameter list tells which row it
            // came from: row 3 has position 10200 and intensity 3000.
            row.Position = 10000.0f + 100.0f * r;
            row.Intensity = 1000.0f * (r + 1);
            Set_Tof_Row_Use(row, 1);
            // Position, intensity and the first shift are refined, the other three shifts are not.
            for (int k = 1; k <= 6; ++k) Set_Tof_Row_Refine(row, k, k <= 3 ? 1 : 0);
            for (int s = 1; s <= 4; ++s) Tof_Row_Shift(row, s) = 0.5f * s;
        }
    }
    // The status is false when the dialog was accepted and true when it was cancelled or refused
    // to open.
    static bool Run(std::deque<Gui::Message> messages, std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script(std::move(messages), std::move(answers));
        bool status = false;
        Tof_Peak_Fitting_Dialog(status);
        return status;
    }
    static std::vector<std::string> Box_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // The three readers count from 1, as the list does: 1 to 6 are the globals, 7 and 8 the
    // background ends, and six entries per used peak follow. Entry k of used peak p is at 8 + 6(p
    // - 1) + k, so the position of the second peak is at 15.
    static std::string Name(int i) { return Fit_Part().Tof_Fit_Parameters.names[i - 1]; }
    static float Value(int i) { return Fit_Part().Tof_Fit_Parameters.values[i - 1]; }
    static int Code(int i) { return Fit_Part().Tof_Fit_Parameters.codes[i - 1]; }
};

TEST_F(TofFitDialog, RefusesWithoutBackgroundLineThenWithoutPeaks) {
    struct Case {
        const char* what;
        bool low, high;
        int peaks;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nothing picked", false, false, 0, "ERROR: The background line is not yet selected!"},
        {"one end only", true, false, 2, "ERROR: The background line is not yet selected!"},
        {"no peak", true, true, 0, "ERROR: No peak has been selected!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Pick(c.peaks);
        // Pick marks both ends as picked, so the flags of the case have to be set after it.
        Shared_State().Fit_Range_Low.Set = c.low;
        Shared_State().Fit_Range_High.Set = c.high;
        EXPECT_TRUE(Run({}, {Answer(1)}));
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
        // An OK is waiting in the script, but no dialog was shown to take it: the refusal comes
        // before the dialog opens.
        EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    }
}

TEST_F(TofFitDialog, PeakGridShowsAtLeastFiveRowsAndLocksTheEmptyOnes) {
    // The counts lie on both sides of the minimum of five rows: 4 leaves one locked row, 5 none,
    // and 7 makes the grid grow.
    for (const int n : {1, 4, 5, 7}) {
        SCOPED_TRACE(n);
        Pick(n);
        ASSERT_TRUE(Load_Tof_Fit_Dialog());
        const int rows = std::max(n, 5);
        EXPECT_EQ(Gui::Grid_Rows(D, Peak_Grid), rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= 13; ++c) {
                const auto state = Gui::Get_Cell_State(D, Peak_Grid, r, c);
                ASSERT_TRUE(state.has_value());
                // Comparing the two conditions checks both directions at once: a used row must not
                // be locked and an empty one must be.
                EXPECT_EQ(*state == Gui::Cell_State::Disabled, r > n) << r << "," << c;
            }
        // Row 1 as the table holds it: use box, position and its box, intensity, shifts.
        EXPECT_TRUE(Gui::Get_Cell_Check(D, Peak_Grid, 1, 1).value);
        EXPECT_DOUBLE_EQ(Gui::Get_Cell_Real(D, Peak_Grid, 1, 2).value, 10000.0);
        EXPECT_DOUBLE_EQ(Gui::Get_Cell_Real(D, Peak_Grid, 1, 6).value, 0.5);
        EXPECT_DOUBLE_EQ(Gui::Get_Cell_Real(D, Peak_Grid, 1, 12).value, 2.0);
        EXPECT_FALSE(Gui::Get_Cell_Check(D, Peak_Grid, 1, 9).value);
        EXPECT_DOUBLE_EQ(Gui::Get_Real(D, Tof_Fit_Dtt1_Field).value, 5000.0);
        // In the global grid a value and its refine box also alternate, so the fourth global is in
        // column 7 and its box in column 8.
        EXPECT_DOUBLE_EQ(Gui::Get_Cell_Real(D, Tof_Fit_Global_Grid, 1, 7).value, 20.0);
        EXPECT_TRUE(Gui::Get_Cell_Check(D, Tof_Fit_Global_Grid, 1, 8).value);
        // The dialog was loaded without being run, so it is unloaded here before the next count
        // loads it again.
        Gui::Unload_Dialog(D);
    }
}

TEST_F(TofFitDialog, OkBuildsTheParameterListOfTheUsedRows) {
    Pick(3);
    // Row 2 switched off, row 3's eta shift refined, new cycles, coefficient and background.
    const bool status = Run({}, {Answer(1, {{Tof_Fit_Cycles_Field, "12"},
                                            {Tof_Fit_Dtt1_Field, "6000"},
                                            {Tof_Fit_Background_Grid, Cell(1, 5, "140")},
                                            {Tof_Fit_Background_Grid, Cell(1, 6, "1")},
                                            {Peak_Grid, Cell(2, 1, "0")},
                                            {Peak_Grid, Cell(3, 13, "1")}})});
    // The list is only worth comparing after an accepted OK, so a refusal ends the test here.
    ASSERT_FALSE(status);
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(Shared_State().Fit_Cycles, 12);
    EXPECT_EQ(Fit_Part().Tof_Fit_Conditions.max_cycles, 12);
    EXPECT_EQ(Tof_Dtt1(), 6000.0f);
    EXPECT_EQ(Shared_State().Fit_Range_High.Y, 140.0f);
    EXPECT_TRUE(Shared_State().Fit_Range_High.Refine);
    EXPECT_EQ(Fit_Part().Tof_Fit_State.Background_Count, 2);
    EXPECT_EQ(Fit_Part().Tof_Fit_State.Background_Positions, (std::vector<float>{9800.0f, 10900.0f}));
    // Globals, background, then the two used rows closing up.
    const std::vector<std::string> names = {"Global-alpha", "Global-beta", "Global-Sig-2", "Global-Sig-1",
                                            "Global-Sig-0", "Global-eta", "background_1", "background_2",
                                            "TOF___Pos_1", "Intensity_1", "Shf_Sigma_1", "Shf_Alpha_1",
                                            "Shf__Beta_1", "Shf___Eta_1", "TOF___Pos_2", "Intensity_2",
                                            "Shf_Sigma_2", "Shf_Alpha_2", "Shf__Beta_2", "Shf___Eta_2"};
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(Name(i), names[i - 1]) << i;
    // Six globals, two background ends and two peaks of six entries make 20, so entry 21 must be
    // empty. A third peak would start there.
    EXPECT_EQ(Name(21), "");
    const std::vector<float> values = {0.05f, 0.02f, 0.0f, 20.0f, 0.0f, 0.0f, 90.0f, 140.0f,
                                       10000.0f, 1000.0f, 0.5f, 1.0f, 1.5f, 2.0f,
                                       10200.0f, 3000.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    // Two marks differ from those set by Pick, both typed in the dialog: entry 8, the high
    // background end, and entry 20, the eta shift of row 3, which is the second peak in the list.
    const std::vector<int> codes = {0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1};
    for (int i = 1; i <= 20; ++i) {
        EXPECT_FLOAT_EQ(Value(i), values[i - 1]) << Name(i);
        EXPECT_EQ(Code(i), codes[i - 1]) << Name(i);
    }
    // The row switched off keeps its values.
    EXPECT_EQ(Tof_Row_Use(Shared_State().Fit_Peaks[1]), 0);
    EXPECT_EQ(Shared_State().Fit_Peaks[1].Position, 10100.0f);
}

// OK on the dialog as it opened keeps the values its g12.3 and G14.4 cells round (dtt1
// 7123.456 shows as 0.712E+04, a position 19800.85 as 0.1980E+05), so that a staged fit goes
// on from its refined values; a field or cell the person types into is read as typed.
TEST_F(TofFitDialog, OkKeepsTheValuesShownUnlessTyped) {
    Pick(2);
    // These values have more digits than their cells show, so reading the cells back would change
    // them. The checks below compare exactly for that reason.
    Tof_Dtt1() = 7123.456f;
    Shared_State().Fit_Global_Parameters = {0.0752175f, 0.0297204f, 0.0f, 27.2969f, 0.0f, 0.0f};
    Shared_State().Fit_Peaks[0].Position = 19800.8516f;
    Shared_State().Fit_Peaks[0].Intensity = 30469.18f;
    Shared_State().Fit_Peaks[1].Position = 20300.4707f;
    Tof_Row_Shift(Shared_State().Fit_Peaks[1], 1) = 1.23456f;

    ASSERT_FALSE(Run({}, {Answer(1)}));
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(Tof_Dtt1(), 7123.456f);
    EXPECT_EQ(Value(1), 0.0752175f);
    EXPECT_EQ(Value(4), 27.2969f);
    EXPECT_EQ(Value(9), 19800.8516f);
    EXPECT_EQ(Value(10), 30469.18f);
    EXPECT_EQ(Value(15), 20300.4707f);
    EXPECT_EQ(Value(17), 1.23456f);
    EXPECT_EQ(Shared_State().Fit_Peaks[0].Position, 19800.8516f);

    // The second run starts from the values the first one kept. Only the two typed entries may
    // change; the intensity in the same row as the typed position keeps all its digits.
    ASSERT_FALSE(Run({}, {Answer(1, {{Tof_Fit_Dtt1_Field, "7000.5"}, {Peak_Grid, Cell(1, 2, "19801.25")}})}));
    EXPECT_EQ(Tof_Dtt1(), 7000.5f);
    EXPECT_EQ(Value(9), 19801.25f);
    EXPECT_EQ(Value(10), 30469.18f);
    EXPECT_EQ(Value(15), 20300.4707f);
}

TEST_F(TofFitDialog, UnreadablePeakCellDropsItsRowAndNamesTheLine) {
    struct Case {
        int peaks, bad_row, bad_column;
        std::string message;
    };
    // The cases cover a row within the first five, a row in a grid that has grown, and a
    // three-digit row. The line number is padded to three places, which explains the two blanks
    // before 2 and 7.
    const std::vector<Case> cases = {
        {3, 2, 2, " Error in the Peak parameters on line:  2!"},
        {7, 7, 8, " Error in the Peak parameters on line:  7!"},
        {100, 100, 4, " Error in the Peak parameters on line: 100!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad_row);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Pick(c.peaks);
        const bool status = Run({}, {Answer(1, {{Peak_Grid, Cell(c.bad_row, c.bad_column, "abc")}})});
        // A bad peak cell does not keep the dialog open: the OK is accepted without that row.
        EXPECT_FALSE(status);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
        const Fit_Peak_Row& row = Shared_State().Fit_Peaks[c.bad_row - 1];
        EXPECT_EQ(Tof_Row_Use(row), 0);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(Tof_Row_Refine(row, k), 0);
        // One peak fewer in the list; the last name belongs to the last used peak.
        const int used = c.peaks - 1;
        // With three peaks and one dropped, the second used peak starts at 9 + 6 = 15 and entry 21
        // is empty. The names count the used peaks, not the grid rows.
        EXPECT_EQ(Name(9 + 6 * (used - 1)), "TOF___Pos_" + std::to_string(used));
        EXPECT_EQ(Name(9 + 6 * used), "");
    }
}

TEST_F(TofFitDialog, UnreadableBackgroundOrGlobalKeepsTheDialogOpen) {
    struct Case {
        int grid;
        std::string cell, message;
    };
    const std::vector<Case> cases = {
        {Tof_Fit_Background_Grid, Cell(1, 2, "x"), "Background values were undefined! Please check it!"},
        {Tof_Fit_Global_Grid, Cell(1, 3, "?"), "Profiles values were undefined! Please check it!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Pick(2);
        // The fixture empties the list only once per test, so it is emptied again for each case;
        // otherwise the check for an empty name could see an older list.
        Fit_Part().Tof_Fit_Parameters = {};
        // The first OK is refused and the dialog waits; the person then cancels.
        const bool status = Run({Button(2)}, {Answer(1, {{c.grid, c.cell}, {Tof_Fit_Cycles_Field, "7"}})});
        EXPECT_TRUE(status);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Shared_State().Fit_Cycles, 7);  // read before the refusal, and kept
        EXPECT_EQ(Name(9), "");    // no parameter list was built
    }
}

TEST_F(TofFitDialog, CancelLeavesTheParameterListAlone) {
    Pick(2);
    EXPECT_TRUE(Run({}, {Answer(2, {{Tof_Fit_Cycles_Field, "3"}})}));
    // The typed 3 is thrown away on Cancel. A refused OK is different: it has already stored the
    // cycles, as the test before shows.
    EXPECT_EQ(Shared_State().Fit_Cycles, Default_Fit_Cycles);
    EXPECT_EQ(Fit_Part().Tof_Fit_Parameters.names[0], "");
}

// The button opens the file selection and returns to the dialog, chosen or not: the dialog
// ends only with the OK pressed afterwards, and the selection changes no value.
TEST_F(TofFitDialog, LoadIrfButtonReturnsToTheDialog) {
    for (const std::string file : {"/data/inst/hrpd.irf", ""}) {
        SCOPED_TRACE(file);
        Pick(1);
        // The first answer leaves the dialog by the load button, the second answers the file
        // selection, and the queued button press is the OK in the dialog once it is back.
        EXPECT_FALSE(Run({Button(1)}, {Answer(Tof_Fit_Load_Irf_Button), Answer(1, {}, file)}));
        EXPECT_EQ(Tof_Dtt1(), 5000.0f);
        EXPECT_EQ(Name(9), "TOF___Pos_1");
    }
}

// A resolution file chosen with the button gives its D2TOF and SIGMA to the dialog.
TEST_F(TofFitDialog, AChosenResolutionFileGivesItsCalibrationAndWidths) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tof_fit_dialog_bank2.irf";
    // The type 6 in the title line makes D2TOF need two values. With 6100.0 alone it would not
    // count as given, and the dialog would keep its 5000.
    std::ofstream(file) << "Bank 2 ireso 6\nJOBT TOFC\nD2TOF 6100.0 1.5\nSIGMA 4.0 25.0 0.5\n";
    Pick(1);
    EXPECT_FALSE(Run({Button(1)}, {Answer(Tof_Fit_Load_Irf_Button), Answer(1, {}, file.string())}));
    EXPECT_EQ(Tof_Dtt1(), 6100.0f);
    // The three SIGMA values go, in file order, to the third, fourth and fifth globals: Sig-2,
    // Sig-1 and Sig-0.
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[2], 4.0f);
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[3], 25.0f);
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[4], 0.5f);
    std::filesystem::remove(file);
}

TEST_F(TofFitDialog, ResolutionValuesGoIntoTheSettingsAndTheOpenDialog) {
    Pick(1);
    ASSERT_TRUE(Load_Tof_Fit_Dialog());
    // The dialog is open here, so the new values have to reach both the stored settings and the
    // fields on screen.
    Take_Tof_Resolution_Values(true, 7100.5f, true, {1.5f, 30.0f, 2.5f});
    EXPECT_EQ(Tof_Dtt1(), 7100.5f);
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[2], 1.5f);
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[3], 30.0f);
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[4], 2.5f);
    // Three digits show 7100.5 as 0.710E+04, which reads back as 7100, hence the wide tolerance.
    // The setting itself is compared exactly above.
    EXPECT_NEAR(Gui::Get_Real(D, Tof_Fit_Dtt1_Field).value, 7100.5, 1.0);  // shown as g12.3
    EXPECT_DOUBLE_EQ(Gui::Get_Cell_Real(D, Tof_Fit_Global_Grid, 1, 7).value, 30.0);
    // Refine boxes are not touched; an entry not given changes nothing.
    EXPECT_TRUE(Gui::Get_Cell_Check(D, Tof_Fit_Global_Grid, 1, 8).value);
    // The values passed with the false flags differ from the stored ones, so taking them by
    // mistake would be seen.
    Take_Tof_Resolution_Values(false, 1.0f, false, {9.0f, 9.0f, 9.0f});
    EXPECT_EQ(Tof_Dtt1(), 7100.5f);
    EXPECT_EQ(Shared_State().Fit_Global_Parameters[3], 30.0f);
    Gui::Unload_Dialog(D);
}

// A fit started from what the dialog accepted: one synthetic peak recovered.
TEST_F(TofFitDialog, FitFromTheAcceptedDialogRecoversThePeak) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tof_dialog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    const int n = 500;
    p.Point_Count = n;
    p.X.resize(n);
    p.Y.resize(n);
    p.Variance.resize(n);
    p.Y_Calc.assign(n, 0.0f);
    // This switch is shared library state. It is set before the pattern is computed, so the peak
    // has no Lorentzian part whatever ran earlier.
    LTMD_Profile_Functions::Tof_Lorentzian_Active = false;
    for (int i = 0; i < n; ++i) {
        // The points run from 9800 to 10798 in steps of 2, inside the picked range of 9800 to
        // 10900.
        const double x = 9800.0 + 2.0 * i;
        // The peak is made with the alpha, beta and Sig-1 that Pick stores, so the fit can
        // reproduce it. At d = 2.01 the variance is 20 * 2.01 * 2.01, about 80.8, and the full
        // width about 21.2.
        const double d = 10050.0 / 5000.0;
        double omega = 0.0;
        LTMD_Profile_Functions::Tof_BackToBack_Gauss(x - 10050.0, 0.05, 0.02, 2.35482 * std::sqrt(20.0 * d * d), 0.0,
                                                     omega);
        p.X[i] = float(x);
        // A flat background of 100 plus a peak of area 40000, which is the intensity the fit
        // should return.
        p.Y[i] = float(100.0 + 40000.0 * omega);
        p.Variance[i] = p.Y[i];
    }
    Shared_State().nperfiles = 1;
    Shared_State().Profile_Files[0].File_Name = "bank1.gss";
    Shared_State().Profile_Files[0].Directory = dir.string();
    Pick(1);
    // The background line starts at its true height. Only its low end is refined.
    Shared_State().Fit_Range_Low.Y = Shared_State().Fit_Range_High.Y = 100.0f;
    // The start is off by 4 in position and by 10000 in intensity, so the checks at the end pass
    // only if the fit really moved both.
    Shared_State().Fit_Peaks[0].Position = 10046.0f;
    Shared_State().Fit_Peaks[0].Intensity = 30000.0f;
    // Of the six peak entries only position and intensity stay free. The shifts are set to 0
    // because the pattern was made from the global widths alone.
    for (int k = 3; k <= 6; ++k) Set_Tof_Row_Refine(Shared_State().Fit_Peaks[0], k, 0);
    for (int s = 1; s <= 4; ++s) Tof_Row_Shift(Shared_State().Fit_Peaks[0], s) = 0.0f;
    // The accepted dialog builds the parameter list and the conditions the fit works from, so it
    // has to run first.
    ASSERT_FALSE(Run({}, {Answer(1)}));
    int error = -1;
    Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
    ASSERT_EQ(error, 0);
    EXPECT_NEAR(Shared_State().Fit_Peaks[0].Position, 10050.0f, 0.05f);
    EXPECT_NEAR(Shared_State().Fit_Peaks[0].Intensity, 40000.0f, 40.0f);
    // The report goes to the folder of the profile file and takes its name from it: bank1.gss
    // gives bank1_pf.out.
    EXPECT_TRUE(std::filesystem::exists(dir / "bank1_pf.out"));
    std::error_code ec;
    // The form with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
