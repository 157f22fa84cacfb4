// The shared state's start values come back with Reset_Plotter_State; the reports and the fault
// report show what the root window's reporting conventions ask.
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Plotter;

// The values of the inline initialisers, taken before any test changes them, are the oracle.
struct Start_Values {
    // The members are copies, not references, so later changes to the shared state don't reach
    // them.
    std::string plot_mode = Shared_State().Plot_Mode, xspace = Shared_State().Present_Xspace, space_group = Shared_State().Hkl_Gen_Space_Group;
    std::array<std::string, 5> recent = Shared_State().Recent_Files;
    int quick = Shared_State().QuickView_Window, editor = Shared_State().Editor_Window, cycles = Shared_State().Fit_Cycles, status = Shared_State().Xspace_Status;
    float width_units = Shared_State().Window_Width_Units, area_right = Shared_State().Plot_Area_Right;
    std::array<float, 6> cell = Shared_State().Hkl_Gen_Cell;
    // The last slot of Profile_Shown is taken so that a reset which stops short of the end of the
    // table is noticed.
    bool shown_last = Shared_State().Profile_Shown[Max_Profiles - 1], ycalc = Shared_State().Show_Ycalc;
    int window_width = Shared_State().Main_Window_Preferences.Window_Width;
    Packed_Colour multi_bg = Shared_State().Plot_Preferences.Graph2D_Preferences.Background_Colour;
    std::string program = Shared_State().Program_Name, settings = Shared_State().Settings_File_Name, exe = Shared_State().Ito_Exe;
};
// An object at namespace scope is built before main starts the tests, so it captures the state
// while no test has touched it. Moving it into a test would make the result depend on the order of
// the tests.
const Start_Values start;

// Comparing only with the captured values would accept any start value, so a few are first pinned
// to literals. After that the test changes fields, resets, and compares each with its captured
// value or with a plain zero, false or empty.
TEST(PlotterSharedState, ResetRestoresTheStartValues) {
    EXPECT_EQ(start.plot_mode, "none");
    EXPECT_EQ(start.xspace, "----");
    EXPECT_EQ(start.quick, 40);
    EXPECT_EQ(start.editor, 41);
    EXPECT_FLOAT_EQ(start.width_units, 1200.0f);

    // Change something of every header, then reset.
    Shared_State().Plot_Mode = "single";
    Shared_State().Calculation_Submode = 4;
    Shared_State().Plot_Xmax = 90.0f;
    Shared_State().Window_Width_Units = 10.0f;
    Shared_State().Plot_Area_Right = 0.5f;
    Shared_State().Show_Ycalc = false;
    Shared_State().Message_Record.value = 40002;
    Shared_State().Current_Window = 156;
    Shared_State().nperfiles = 12;
    Shared_State().Profile_Data[3].Title = "x";
    Shared_State().Profile_Files[3].Excluded_Count = 2;
    Shared_State().Profile_Shown[Max_Profiles - 1] = false;
    Shared_State().Profile_Has_Calc[0] = true;
    Shared_State().Prf_Loaded = true;
    Shared_State().ProfilePRFactive = 3;
    Shared_State().Move_Mode = 5;
    // The selection grows to three entries here, and the reset must bring it back to no entries,
    // not to three false ones.
    Shared_State().Profile_Selection.assign(3, true);
    Shared_State().Spectral_Line_Shown[2] = 1;
    Shared_State().Peak_Count = 7;
    Shared_State().Fit_Cycles = 2;
    Shared_State().Fit_Peaks[0].Label = "p1";
    Shared_State().Present_Xspace = "d-space";
    Shared_State().Xspace_Status = 3;
    Shared_State().Mixed_Scattering_Variables = true;
    Shared_State().Hkl_Gen_Space_Group = "F m -3 m";
    // Only the first cell value is changed, but the whole array is compared after the reset.
    Shared_State().Hkl_Gen_Cell[0] = 4.0f;
    // The marker list and its count are separate fields, so both are set to 3 and both are checked
    // afterwards.
    Shared_State().Reflection_Markers.resize(3);
    Shared_State().Reflection_Marker_Count = 3;
    Shared_State().Hkl_Gen_Open = true;
    Shared_State().QuickView_Open = true;
    Shared_State().QuickView_Window = 7;
    Shared_State().Editor_Window = 9;
    Shared_State().Clipboard_Open = true;
    Shared_State().Recent_Files[0] = "/tmp/a.prf";
    Shared_State().Program_Name = "x";
    Shared_State().Ito_Exe = "y";
    Shared_State().Working_Folder = "/tmp";
    // This fills the word list with "xterm", so the later check for an empty list has something to
    // detect.
    Set_Program_Command(Shared_State().Terminal_Program, "xterm", 200);
    Shared_State().Main_Window_Preferences.Window_Width = 3;
    Shared_State().Plot_Preferences.Graph2D_Preferences.Background_Colour = 5;
    Shared_State().Fault_Log.push_back("Fault");

    Reset_Plotter_State();

    EXPECT_EQ(Shared_State().Plot_Mode, start.plot_mode);
    EXPECT_EQ(Shared_State().Calculation_Submode, 0);
    EXPECT_EQ(Shared_State().Plot_Xmax, 0.0f);
    EXPECT_EQ(Shared_State().Window_Width_Units, start.width_units);
    EXPECT_EQ(Shared_State().Plot_Area_Right, start.area_right);
    EXPECT_EQ(Shared_State().Show_Ycalc, start.ycalc);
    EXPECT_EQ(Shared_State().Message_Record.value, 0);
    EXPECT_EQ(Shared_State().Current_Window, 0);
    EXPECT_EQ(Shared_State().nperfiles, 0);
    EXPECT_EQ(Shared_State().Profile_Data[3].Title, "");
    EXPECT_EQ(Shared_State().Profile_Files[3].Excluded_Count, 0);
    EXPECT_EQ(Shared_State().Profile_Shown[Max_Profiles - 1], start.shown_last);
    EXPECT_FALSE(Shared_State().Profile_Has_Calc[0]);
    EXPECT_FALSE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().ProfilePRFactive, 0);
    EXPECT_EQ(Shared_State().Move_Mode, 0);
    EXPECT_TRUE(Shared_State().Profile_Selection.empty());
    EXPECT_EQ(Shared_State().Spectral_Line_Shown[2], 0);
    EXPECT_EQ(Shared_State().Peak_Count, 0);
    EXPECT_EQ(Shared_State().Fit_Cycles, start.cycles);
    EXPECT_EQ(Shared_State().Fit_Peaks[0].Label, "");
    EXPECT_EQ(Shared_State().Present_Xspace, start.xspace);
    EXPECT_EQ(Shared_State().Xspace_Status, start.status);
    EXPECT_FALSE(Shared_State().Mixed_Scattering_Variables);
    EXPECT_EQ(Shared_State().Hkl_Gen_Space_Group, start.space_group);
    EXPECT_EQ(Shared_State().Hkl_Gen_Cell, start.cell);
    EXPECT_TRUE(Shared_State().Reflection_Markers.empty());
    EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
    EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
    EXPECT_FALSE(Shared_State().QuickView_Open);
    EXPECT_EQ(Shared_State().QuickView_Window, start.quick);
    EXPECT_EQ(Shared_State().Editor_Window, start.editor);
    EXPECT_FALSE(Shared_State().Clipboard_Open);
    EXPECT_EQ(Shared_State().Recent_Files, start.recent);
    EXPECT_EQ(Shared_State().Program_Name, start.program);
    EXPECT_EQ(Shared_State().Settings_File_Name, start.settings);
    EXPECT_EQ(Shared_State().Ito_Exe, start.exe);
    EXPECT_EQ(Shared_State().Working_Folder, "");
    EXPECT_TRUE(Shared_State().Terminal_Program.Words.empty());
    // The reset also restores the main window record, unlike Default_Multi_Plot_Settings, which
    // leaves it alone.
    EXPECT_EQ(Shared_State().Main_Window_Preferences.Window_Width, start.window_width);
    EXPECT_EQ(Shared_State().Plot_Preferences.Graph2D_Preferences.Background_Colour, start.multi_bg);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

// Two records side by side: the installed one is the state until its scope ends, a reset acts on
// it alone, and the record installed before comes back untouched.
TEST(PlotterSharedState, AnInstalledRecordIsTheStateUntilItsScopeEnds) {
    Reset_Plotter_State();
    // The address is kept as well as the value, so the end of the test can show that the very same
    // record is back and not an equal one.
    Plotter_State& before = Shared_State();
    before.nperfiles = 2;
    // The test owns this record and the scope only refers to it. It is declared outside the inner
    // block so that it outlives the scope and can still be read afterwards.
    const auto own = std::make_unique<Plotter_State>();
    {
        const runtime::Record_Scope<Plotter_State> installed(*own);
        EXPECT_EQ(&Shared_State(), own.get());
        // The outer record holds 2 at this point, so 0 shows that the installed record brings its
        // own start values and takes nothing over.
        EXPECT_EQ(Shared_State().nperfiles, 0);
        Shared_State().nperfiles = 5;
        Shared_State().Plot_Mode = "multi";
        Reset_Plotter_State();
        // The reset is read through the owner's pointer, which proves that it worked on the
        // installed record.
        EXPECT_EQ(own->nperfiles, 0);
        EXPECT_EQ(own->Plot_Mode, "none");
        // This is set after the reset and read again outside the block, to show that ending the
        // scope doesn't clear the record.
        own->nperfiles = 7;
    }
    EXPECT_EQ(&Shared_State(), &before);
    EXPECT_EQ(Shared_State().nperfiles, 2);
    EXPECT_EQ(own->nperfiles, 7);
    // The outer record still holds nperfiles = 2, which would otherwise carry over into the next
    // test.
    Reset_Plotter_State();
}

// The recorded boxes and the screen unit are globals that outlast a test. Each test therefore
// starts with an empty box list and a reset state, which makes exact counts of boxes and log
// entries possible. GoogleTest also runs TearDown after a failed ASSERT, so the unit is set to 6
// in that case too.
struct PlotterReports : ::testing::Test {
    void SetUp() override {
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override { LTMD_Messages::Headless_Screen_Unit = 6; }
};

TEST_F(PlotterReports, TheThreeReportsShowWhatTheirConventionSays) {
    // 9 letters and 491 blanks make 500 characters, the length to which status messages are cut.
    const std::string cancelled = "Cancelled" + std::string(491, ' ');
    struct Case {
        // The three reports share one signature, so a plain function pointer selects the one under
        // test.
        void (*report)(bool, std::string_view);
        bool status;
        std::string message;
        bool shown;
        std::string text;
    };
    // A false status shows nothing, whatever the message. With a true status the standard report
    // stays silent on the padded "Cancelled", while the plain one shows it without its blanks. The
    // prefix is added after the cut to 500: 600 letters end as 7 + 500 = 507 characters.
    const std::vector<Case> cases = {
        {Standard_Report, false, "No data", false, ""},
        {Standard_Report, true, "No data   ", true, "No data"},
        {Standard_Report, true, cancelled, false, ""},
        {Plain_Report, true, cancelled, true, "Cancelled"},
        {Plain_Report, false, "x", false, ""},
        {Prefixed_Report, true, "bad" + std::string(497, ' '), true, "ERROR: bad"},
        {Prefixed_Report, true, std::string(600, 'a'), true, "ERROR: " + std::string(500, 'a')},
    };
    for (const auto& c : cases) {
        // Boxes pile up in the shared list, so it is emptied before each case to let the count be
        // 0 or 1.
        LTMD_Messages::Recorded_Boxes.clear();
        c.report(c.status, c.message);
        // The lines below read entry 0, so a missing box must end the test here.
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), c.shown ? 1u : 0u) << c.message;
        if (c.shown) {
            EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, c.text);
            EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Error);
        }
    }
    // One character over the limit is enough to show the cut: 501 go in and 500 come out.
    EXPECT_EQ(Status_Message(std::string(501, 'b')).size(), 500u);
}

TEST_F(PlotterReports, AFaultIsShownAndLoggedAndTheProgramGoesOn) {
    // The place is joined with slashes, followed by a blank and the message. The trailing blank of
    // the message is kept, where the reports above drop it. The call returns the text normally,
    // and the log entry and the box must both hold that same text.
    const std::string text = Plotter_Fault("curvi_win_root", "Ihand_WinRoot", 17, "Unknown MoveMode ");
    EXPECT_EQ(text, "Fault: /curvi_win_root/Ihand_WinRoot/17 Unknown MoveMode ");
    ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
    EXPECT_EQ(Shared_State().Fault_Log[0], text);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, text);
}

}  // namespace
