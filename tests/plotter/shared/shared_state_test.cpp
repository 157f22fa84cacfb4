// The shared state's start values come back with Reset_Plotter_State; the reports and the fault
// report show what the root window's reporting conventions ask.
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Plotter;

// The values of the inline initialisers, taken before any test changes them, are the oracle.
struct Start_Values {
    std::string plot_mode = Plot_Mode, xspace = Present_Xspace, space_group = Hkl_Gen_Space_Group;
    std::array<std::string, 5> recent = Recent_Files;
    int quick = QuickView_Window, editor = Editor_Window, cycles = Fit_Cycles, status = Xspace_Status;
    float width_units = Window_Width_Units, area_right = Plot_Area_Right;
    std::array<float, 6> cell = Hkl_Gen_Cell;
    bool shown_last = Profile_Shown[Max_Profiles - 1], ycalc = Show_Ycalc;
    int window_width = Main_Window_Preferences.Window_Width;
    Packed_Colour multi_bg = Plot_Preferences.Graph2D_Preferences.Background_Colour;
    std::string program = Program_Name, settings = Settings_File_Name, exe = Ito_Exe;
};
const Start_Values start;

TEST(PlotterSharedState, ResetRestoresTheStartValues) {
    EXPECT_EQ(start.plot_mode, "none");
    EXPECT_EQ(start.xspace, "----");
    EXPECT_EQ(start.quick, 40);
    EXPECT_EQ(start.editor, 41);
    EXPECT_FLOAT_EQ(start.width_units, 1200.0f);

    // Change something of every header, then reset.
    Plot_Mode = "single";
    Calculation_Submode = 4;
    Plot_Xmax = 90.0f;
    Window_Width_Units = 10.0f;
    Plot_Area_Right = 0.5f;
    Show_Ycalc = false;
    Message_Record.value = 40002;
    Current_Window = 156;
    nperfiles = 12;
    Profile_Data[3].Title = "x";
    Profile_Files[3].Excluded_Count = 2;
    Profile_Shown[Max_Profiles - 1] = false;
    Profile_Has_Calc[0] = true;
    Prf_Loaded = true;
    ProfilePRFactive = 3;
    Move_Mode = 5;
    Profile_Selection.assign(3, true);
    Spectral_Line_Shown[2] = 1;
    Peak_Count = 7;
    Fit_Cycles = 2;
    Fit_Peaks[0].Label = "p1";
    Present_Xspace = "d-space";
    Xspace_Status = 3;
    Mixed_Scattering_Variables = true;
    Hkl_Gen_Space_Group = "F m -3 m";
    Hkl_Gen_Cell[0] = 4.0f;
    Reflection_Markers.resize(3);
    Reflection_Marker_Count = 3;
    Hkl_Gen_Open = true;
    QuickView_Open = true;
    QuickView_Window = 7;
    Editor_Window = 9;
    Clipboard_Open = true;
    Recent_Files[0] = "/tmp/a.prf";
    Program_Name = "x";
    Ito_Exe = "y";
    Working_Folder = "/tmp";
    Set_Program_Command(Terminal_Program, "xterm", 200);
    Main_Window_Preferences.Window_Width = 3;
    Plot_Preferences.Graph2D_Preferences.Background_Colour = 5;
    Fault_Log.push_back("Fault");

    Reset_Plotter_State();

    EXPECT_EQ(Plot_Mode, start.plot_mode);
    EXPECT_EQ(Calculation_Submode, 0);
    EXPECT_EQ(Plot_Xmax, 0.0f);
    EXPECT_EQ(Window_Width_Units, start.width_units);
    EXPECT_EQ(Plot_Area_Right, start.area_right);
    EXPECT_EQ(Show_Ycalc, start.ycalc);
    EXPECT_EQ(Message_Record.value, 0);
    EXPECT_EQ(Current_Window, 0);
    EXPECT_EQ(nperfiles, 0);
    EXPECT_EQ(Profile_Data[3].Title, "");
    EXPECT_EQ(Profile_Files[3].Excluded_Count, 0);
    EXPECT_EQ(Profile_Shown[Max_Profiles - 1], start.shown_last);
    EXPECT_FALSE(Profile_Has_Calc[0]);
    EXPECT_FALSE(Prf_Loaded);
    EXPECT_EQ(ProfilePRFactive, 0);
    EXPECT_EQ(Move_Mode, 0);
    EXPECT_TRUE(Profile_Selection.empty());
    EXPECT_EQ(Spectral_Line_Shown[2], 0);
    EXPECT_EQ(Peak_Count, 0);
    EXPECT_EQ(Fit_Cycles, start.cycles);
    EXPECT_EQ(Fit_Peaks[0].Label, "");
    EXPECT_EQ(Present_Xspace, start.xspace);
    EXPECT_EQ(Xspace_Status, start.status);
    EXPECT_FALSE(Mixed_Scattering_Variables);
    EXPECT_EQ(Hkl_Gen_Space_Group, start.space_group);
    EXPECT_EQ(Hkl_Gen_Cell, start.cell);
    EXPECT_TRUE(Reflection_Markers.empty());
    EXPECT_EQ(Reflection_Marker_Count, 0);
    EXPECT_FALSE(Hkl_Gen_Open);
    EXPECT_FALSE(QuickView_Open);
    EXPECT_EQ(QuickView_Window, start.quick);
    EXPECT_EQ(Editor_Window, start.editor);
    EXPECT_FALSE(Clipboard_Open);
    EXPECT_EQ(Recent_Files, start.recent);
    EXPECT_EQ(Program_Name, start.program);
    EXPECT_EQ(Settings_File_Name, start.settings);
    EXPECT_EQ(Ito_Exe, start.exe);
    EXPECT_EQ(Working_Folder, "");
    EXPECT_TRUE(Terminal_Program.Words.empty());
    EXPECT_EQ(Main_Window_Preferences.Window_Width, start.window_width);
    EXPECT_EQ(Plot_Preferences.Graph2D_Preferences.Background_Colour, start.multi_bg);
    EXPECT_TRUE(Fault_Log.empty());
}

struct PlotterReports : ::testing::Test {
    void SetUp() override {
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override { LTMD_Messages::Headless_Screen_Unit = 6; }
};

TEST_F(PlotterReports, TheThreeReportsShowWhatTheirConventionSays) {
    const std::string cancelled = "Cancelled" + std::string(491, ' ');
    struct Case {
        void (*report)(bool, std::string_view);
        bool status;
        std::string message;
        bool shown;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Standard_Report, false, "No data", false, ""},
        {Standard_Report, true, "No data   ", true, "No data"},
        {Standard_Report, true, cancelled, false, ""},
        {Plain_Report, true, cancelled, true, "Cancelled"},
        {Plain_Report, false, "x", false, ""},
        {Prefixed_Report, true, "bad", true, "ERROR: bad" + std::string(497, ' ')},
        {Prefixed_Report, true, std::string(600, 'a'), true, "ERROR: " + std::string(500, 'a')},
    };
    for (const auto& c : cases) {
        LTMD_Messages::Recorded_Boxes.clear();
        c.report(c.status, c.message);
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), c.shown ? 1u : 0u) << c.message;
        if (c.shown) {
            EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, c.text);
            EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Error);
        }
    }
    EXPECT_EQ(Status_Message(std::string(501, 'b')).size(), 500u);
}

TEST_F(PlotterReports, AFaultIsShownAndLoggedAndTheProgramGoesOn) {
    const std::string text = Plotter_Fault("curvi_win_root", "Ihand_WinRoot", 17, "Unknown MoveMode ");
    EXPECT_EQ(text, "Fault: /curvi_win_root/Ihand_WinRoot/17 Unknown MoveMode ");
    ASSERT_EQ(Fault_Log.size(), 1u);
    EXPECT_EQ(Fault_Log[0], text);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, text);
}

}  // namespace
