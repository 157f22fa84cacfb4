// The plot modes as a person sees them: which commands each mode enables, checks or leaves,
// which tool bars it shows, what the status bar says, which mouse messages arrive and the
// cursor; and what the resets of the window, of the store and of the peaks-to-fit set leave.
#include "plotter/graphics/plot_modes.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

using Numbers = std::vector<int>;

// Numbers are appended in group order and repeats are kept, so Join({Saving, {Opengl}}) gives
// 40009, 40044, 40122, 40022. Callers that ask whether a number belongs to the result copy it into
// a std::set first.
Numbers Join(std::initializer_list<Numbers> groups) {
    Numbers all;
    for (const Numbers& group : groups) all.insert(all.end(), group.begin(), group.end());
    return all;
}

// The command groups of the main window as its menus offer them.
const Numbers Saving{40009, 40044, 40122};
// Expected enabled in the single mode, the multi mode and the empty window, and disabled in the
// contour and 3-D modes, where the set of loaded profiles is not to change from the menu.
const Numbers Opening{40014, 40015, 40016, 40157, 40006};
// The single and multi modes are expected to enable the whole group. In the calculation mode every
// number of it is expected disabled except 40021, which stays enabled with the saving commands.
const Numbers Profile_Commands{40020, 40021, 40023, 40025, 40034, 40037, 40102, 40110, 40115,
                               40124, 40149, 40151, 40154, 40162, 40163, 40035, 40105, 40215};
// The commands that carry the check mark of the calculation mode: 40024 goes with sub-mode 1,
// 40091 with 2 and 40120 with 3.
const Numbers Tools{40024, 40091, 40120};
// Only the multi mode is expected to enable these; the single, contour, 3-D and calculation modes
// and the empty window disable them.
const Numbers Several_Profiles{40026, 40100, 40101, 40123, 40141, 40158};
// In this group and in the peak and background groups the first number (40095, 40096, 40138) has a
// part of its own: it is expected enabled while no tool is chosen and disabled once a tool runs,
// when the numbers after it take over for that tool.
const Numbers Fitting_Commands{40095, 40099, 40194, 40146, 40150};
const Numbers Peak_Commands{40096, 40097, 40092, 40180, 40147, 40093, 40094, 40008};
const Numbers Background_Commands{40138, 40139, 40159, 40148, 40144, 40145, 40002};
// No plot mode is expected to touch this group, so in the mode tests it serves as commands that
// must keep their state; only the empty window disables it.
const Numbers Xspace_Commands{40017, 40042, 40043, 40081, 40087, 40088, 40089};
const int Opengl = 40022, Surface = 40125, Graph3d = 40028, Contour = 40031, Graph2d = 40027, Drag_End = 40113;
const int Centre_Target_Command = 40111;

// The menu is built from this list, and the tests both set and check command states by walking it.
// A number added to one of the groups is therefore covered at once, but a new single constant has
// to be put into the last braces by hand, or its state is neither prepared nor compared. The list
// is joined on the first call and shared afterwards.
const Numbers& Every_Command() {
    static const Numbers all = Join({Saving, Opening, Profile_Commands, Tools, Several_Profiles, Fitting_Commands,
                                     Peak_Commands, Background_Commands, Xspace_Commands,
                                     {Opengl, Surface, Graph3d, Contour, Graph2d, Drag_End, Centre_Target_Command}});
    return all;
}

// A main window whose menu holds every command (as check items, so check marks show), the
// four tool bars and five status parts.
void Start_Window() {
    // The initialiser of a function-local static runs once in the process, so the menu, tool bars
    // and status parts are registered by the first test that gets here and shared by the later
    // ones. What a test changes in the window therefore outlasts it, and each test sets the states
    // it depends on itself.
    static bool made = [] {
        Gui_Test::Start_Headless();
        std::vector<Gui::Menu_Item> items;
        for (const int number : Every_Command()) items.push_back(Gui::Menu_Check(number, std::to_string(number), false));
        Gui::Set_Menu({Gui::Menu_Sub("Commands", items)});
        Gui::Register_Tool_Bar(Tool_Bar_Empty, {{40014, "Open", "", ""}});
        Gui::Register_Tool_Bar(Tool_Bar_Single, {{40024, "Fit", "", ""}, {40105, "Drag", "", ""}});
        Gui::Register_Tool_Bar(Tool_Bar_Multi, {{40105, "Drag", "", ""}, {40113, "Stop", "", ""}});
        Gui::Register_Tool_Bar(Tool_Bar_Second, {{40035, "More", "", ""}});
        Gui::Set_Status_Parts({100, 100, 100, 100, 100});
        // The drawing callback leaves the picture as it is, so these tests need no plot and read
        // only states of the menu, the bars, the status bar and the cursor.
        Gui::Set_Root_Graphics([](Gui::Image&) {});
        return true;
    }();
    (void)made;
}

// Gives every command a known start. A state that equals the start proves little about a command
// that was to be set, so tests run from enabled and from disabled where both directions matter.
void Set_Every_Command(bool enabled, bool checked) {
    for (const int number : Every_Command()) {
        Gui::Set_Menu_Enabled(number, enabled);
        Gui::Set_Menu_Checked(number, checked);
    }
}

// A window state every setter must replace.
void Spoil_Window_State() {
    // Each value here is the opposite of, or at least different from, what Expect_Mode_Shown asks
    // for: mouse-up messages on instead of off, a cross instead of an arrow, "old" instead of the
    // mode's name. A setter that skips one of them is thus noticed. A new check there needs its
    // spoiled value here.
    Shared_State().Move_Mode = Move_Mode_Scale_Y;
    Gui::Set_Status_Text(Status_Part_Mode, "old");
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, false);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, false);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Cross);
}

// What the five plot modes and the calculation mode have in common. The empty window is checked
// separately, because there all three mouse messages are off, not just mouse-up.
void Expect_Mode_Shown(const std::string& mode) {
    EXPECT_EQ(Shared_State().Plot_Mode, mode);
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    EXPECT_EQ(Gui::Status_Text(Status_Part_Mode), mode);
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move));
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down));
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Arrow);
}

// EXPECT does not stop at the first mismatch, so one run lists every wrong command, each with the
// reason text and its number.
void Expect_Enabled(const Numbers& numbers, bool enabled, const std::string& why) {
    for (const int number : numbers) EXPECT_EQ(Gui::Menu_Enabled(number), enabled) << why << ": " << number;
}

// A peaks-to-fit set with something in every part.
void Fill_Fit_Set() {
    // Every field gets a value that Fit_Set_Is_Empty refuses, for example 7 cycles against 30 and
    // refine flags of 0 against 1. The two functions have to be extended together: a field filled
    // but not tested, or tested but not filled, would let an incomplete reset pass.
    Shared_State().Fit_Cycles = 7;
    Shared_State().Fit_Peak_Count = 3;
    Shared_State().Fit_Range_Low = {1.0f, 2.0f, true, true};
    Shared_State().Fit_Range_High = {3.0f, 4.0f, true, true};
    Shared_State().Fit_Lambda1 = 1.54f;
    Shared_State().Fit_Lambda2 = 1.544f;
    Shared_State().Fit_Ka2_Ratio = 0.5f;
    Shared_State().Fit_Wavelength_Refine = true;
    Shared_State().Fit_Global_Parameters.fill(0.25f);
    Shared_State().Fit_Global_Refine.fill(true);
    for (Fit_Peak_Row& row : Shared_State().Fit_Peaks) {
        row.Label = "peak";
        row.Position = row.Intensity = row.Left_Half_Width_X = row.Half_Maximum = 5.0f;
        row.Full_Width = row.Shape_Value = 0.1f;
        row.Refine = row.Half_Width_Flag = true;
        row.Refine_Flags.fill(0);
        row.Further_Values.fill(9.0f);
    }
}

bool Fit_Set_Is_Empty() {
    // Empty does not mean zero throughout: the cycle count returns to 30, and each peak row's
    // Refine_Flags return to 1 although the row's Refine itself is false. The conditions are
    // gathered into one bool, so a failure tells that something is left but not which field.
    bool empty = Shared_State().Fit_Cycles == 30 && Shared_State().Fit_Peak_Count == 0 && Shared_State().Fit_Lambda1 == 0.0f && Shared_State().Fit_Lambda2 == 0.0f &&
                 Shared_State().Fit_Ka2_Ratio == 0.0f && !Shared_State().Fit_Wavelength_Refine;
    for (const Fit_Range_End* end : {&Shared_State().Fit_Range_Low, &Shared_State().Fit_Range_High})
        empty = empty && end->X == 0.0f && end->Y == 0.0f && !end->Refine && !end->Set;
    for (int i = 0; i < Fit_Global_Parameter_Count; ++i)
        empty = empty && Shared_State().Fit_Global_Parameters[i] == 0.0f && !Shared_State().Fit_Global_Refine[i];
    for (const Fit_Peak_Row& row : Shared_State().Fit_Peaks) {
        empty = empty && row.Label.empty() && row.Position == 0.0f && row.Intensity == 0.0f && !row.Refine &&
                row.Left_Half_Width_X == 0.0f && row.Half_Maximum == 0.0f && row.Full_Width == 0.0f &&
                row.Shape_Value == 0.0f && !row.Half_Width_Flag && row.Further_Values == std::array<float, 3>{};
        for (const int flag : row.Refine_Flags) empty = empty && flag == 1;
    }
    return empty;
}

// The window lives as long as the process and the store is shared, so each test begins with a
// reset store and the empty tool bar and resets the store again at its end. Menu states, the
// cursor and the status texts are not reset here; tests that read them set them first.
class PlotterPlotModes : public ::testing::Test {
protected:
    void SetUp() override {
        // The window has to come first, since the tool bar shown two lines below must already be
        // registered.
        Start_Window();
        Reset_Plotter_State();
        Gui::Show_Tool_Bars(Tool_Bar_Empty);
    }
    void TearDown() override { Reset_Plotter_State(); }
};

// Runs each mode from two opposite starting states. A command the mode should enable is only
// proved from the disabled start, one it should disable only from the enabled start, and one it
// should leave alone needs both.
TEST_F(PlotterPlotModes, EachModeSetsItsCommandsAndLeavesTheOthers) {
    struct Case {
        const char* mode;
        std::function<void()> enter;
        Numbers enabled, disabled;  // every other command keeps its state
        std::vector<int> tool_bars;
    };
    // The contour and the two 3-D modes each disable their own command and enable the other ways
    // of plotting; Drag_End is disabled in all five. The fitting commands 40095, 40099 and 40150
    // are disabled by every mode but single, which leaves them as they were, so they are absent
    // from its row and fall under the kept ones.
    const std::vector<Case> cases = {
        {"single", Set_Mode_Single, Join({Saving, Opening, Profile_Commands, Tools}),
         Join({{Opengl, Surface, Graph3d, Contour, Graph2d, Drag_End}, Several_Profiles}),
         {Tool_Bar_Single, Tool_Bar_Second}},
        {"multi", Set_Mode_Multi,
         Join({Saving, Opening, Profile_Commands, Several_Profiles, {Opengl, Surface, Graph3d, Contour}}),
         Join({Tools, {Graph2d, Drag_End, 40095, 40099, 40150}}), {Tool_Bar_Multi, Tool_Bar_Second}},
        {"graph2dcontour", Set_Mode_Graph2dContour, Join({Saving, {Opengl, Surface, Graph3d, Graph2d}}),
         Join({Opening, Profile_Commands, Tools, Several_Profiles, {Contour, Drag_End, 40095, 40099, 40150}}),
         {Tool_Bar_Multi, 0}},
        {"graph3d", Set_Mode_Graph3d, Join({Saving, {Opengl, Surface, Contour, Graph2d}}),
         Join({Opening, Profile_Commands, Tools, Several_Profiles, {Graph3d, Drag_End, 40095, 40099, 40150}}),
         {Tool_Bar_Multi, 0}},
        {"graph3dsurf", Set_Mode_Graph3dSurf, Join({Saving, {Opengl, Graph3d, Contour, Graph2d}}),
         Join({Opening, Profile_Commands, Tools, Several_Profiles, {Surface, Drag_End, 40095, 40099, 40150}}),
         {Tool_Bar_Multi, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Union of both lists; a command outside it is one the mode must not touch.
        const std::set<int> set_here = [&] {
            std::set<int> numbers(c.enabled.begin(), c.enabled.end());
            numbers.insert(c.disabled.begin(), c.disabled.end());
            return numbers;
        }();
        // From everything enabled and from everything disabled: the mode's commands come out the
        // same, the others as they were.
        for (const bool before : {true, false}) {
            // The reset has to be inside this loop. The single and multi modes show their tool
            // bars only on a change of mode, so without it the second pass would begin in the mode
            // just entered and find {Tool_Bar_Empty, 0} instead of the expected bars.
            Reset_Plotter_State();
            Gui::Show_Tool_Bars(Tool_Bar_Empty);
            Set_Every_Command(before, false);
            Spoil_Window_State();
            c.enter();
            Expect_Mode_Shown(c.mode);
            EXPECT_EQ(Gui::Shown_Tool_Bars(), c.tool_bars);
            Expect_Enabled(c.enabled, true, "enabled");
            Expect_Enabled(c.disabled, false, "disabled");
            for (const int number : Every_Command()) {
                if (!set_here.contains(number)) {
                    EXPECT_EQ(Gui::Menu_Enabled(number), before) << "kept: " << number;
                }
            }
        }
    }
}

// Entering the single or multi mode again must leave the bars that are on show, while the
// commands, the status text and the mouse messages are still applied. The contour row is the
// contrast: its bar is shown even when the mode was already active.
TEST_F(PlotterPlotModes, SingleAndMultiShowTheirToolBarsOnlyWhenTheModeChanges) {
    struct Case {
        const char* name;
        std::string mode_before;
        std::function<void()> enter;
        std::string mode_after;
        std::vector<int> tool_bars;
    };
    // In a pair of bars the second number is 0 when only one bar is shown, so {Tool_Bar_Empty, 0}
    // means that the setter left the bars alone. The padded "multi   " has to count as the same
    // mode as "multi", and the mode name is stored without the blanks afterwards.
    const std::vector<Case> cases = {
        {"single from multi", "multi", Set_Mode_Single, "single", {Tool_Bar_Single, Tool_Bar_Second}},
        {"single again", "single", Set_Mode_Single, "single", {Tool_Bar_Empty, 0}},
        {"multi from single", "single", Set_Mode_Multi, "multi", {Tool_Bar_Multi, Tool_Bar_Second}},
        {"multi again", "multi", Set_Mode_Multi, "multi", {Tool_Bar_Empty, 0}},
        {"multi again, blank-padded", "multi   ", Set_Mode_Multi, "multi", {Tool_Bar_Empty, 0}},
        {"contour again", "graph2dcontour", Set_Mode_Graph2dContour, "graph2dcontour", {Tool_Bar_Multi, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier mode is written straight into the store instead of being entered, so no
        // other setter has moved the tool bars before the call under test.
        Shared_State().Plot_Mode = c.mode_before;
        Gui::Show_Tool_Bars(Tool_Bar_Empty);
        Set_Every_Command(false, false);
        Spoil_Window_State();
        c.enter();
        EXPECT_EQ(Gui::Shown_Tool_Bars(), c.tool_bars);
        // Everything else is applied again.
        Expect_Mode_Shown(c.mode_after);
        // Every command was disabled before the call, so 40009 being enabled shows that the menu
        // is set even when the bars are not.
        EXPECT_TRUE(Gui::Menu_Enabled(40009));
    }
}

// The multi and 3-D modes keep a prepared peak set, so a change of plot does not lose it. The
// single mode empties it, which is why the set has to be filled a second time before
// Reset_Peak_Fit_Tables is tried on its own.
TEST_F(PlotterPlotModes, OnlyTheSingleModeEmptiesThePeaksToFit) {
    Fill_Fit_Set();
    Set_Mode_Multi();
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 3);
    EXPECT_EQ(Shared_State().Fit_Cycles, 7);
    Set_Mode_Graph3d();
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 3);
    Set_Mode_Single();
    EXPECT_TRUE(Fit_Set_Is_Empty());

    Fill_Fit_Set();
    Reset_Peak_Fit_Tables();
    EXPECT_TRUE(Fit_Set_Is_Empty());
}

TEST_F(PlotterPlotModes, CalculationToolsCheckTheirCommandAndEnableOnlyTheirOwn) {
    const Numbers tool_commands = Join({Fitting_Commands, Peak_Commands, Background_Commands});
    struct Case {
        int submode;
        bool prf_loaded;
        int checked;  // 0: no tool checked
        Numbers enabled;
    };
    // With no tool (sub-mode 0) only the first command of each tool group is offered. Sub-modes 1
    // to 3 offer the rest of their own group and nothing of the other two. Peak command 40180 also
    // needs a loaded refinement profile, hence the two rows for sub-mode 2. Numbers without a
    // tool, 4 and 7, give no check mark and no tool command.
    const std::vector<Case> cases = {
        {0, false, 0, {40095, 40096, 40138, 40091, 40120}},
        {1, false, 40024, {40099, 40194, 40146, 40150}},
        {2, false, 40091, {40097, 40092, 40147, 40093, 40094, 40008}},
        {2, true, 40091, {40097, 40092, 40180, 40147, 40093, 40094, 40008}},
        {3, false, 40120, {40139, 40159, 40148, 40144, 40145, 40002}},
        {4, true, 0, {}},
        {7, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sub-mode " + std::to_string(c.submode) + (c.prf_loaded ? " with a refinement profile" : ""));
        Reset_Plotter_State();
        Shared_State().Prf_Loaded = c.prf_loaded;
        Gui::Show_Tool_Bars(Tool_Bar_Single, Tool_Bar_Second);
        // All commands start enabled and checked, so the call itself has to take away the check
        // marks of the other tools and disable the commands of the other groups.
        Set_Every_Command(true, true);
        Spoil_Window_State();
        Set_Mode_Calculation(c.submode);
        Expect_Mode_Shown("calculation");
        // The sub-mode is stored as given, also for 4 and 7, which belong to no tool.
        EXPECT_EQ(Shared_State().Calculation_Submode, c.submode);
        // The tool bars are the mode's before it.
        EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{Tool_Bar_Single, Tool_Bar_Second}));
        for (const int tool : Tools) EXPECT_EQ(Gui::Menu_Checked(tool), tool == c.checked) << tool;
        const std::set<int> enabled(c.enabled.begin(), c.enabled.end());
        for (const int number : tool_commands)
            EXPECT_EQ(Gui::Menu_Enabled(number), enabled.contains(number)) << number;
        // What the calculation mode offers around the tools, whatever the tool.
        Expect_Enabled({40014, 40016, 40015, 40157}, false, "opening");
        Expect_Enabled({40009, 40122, 40044, 40021}, true, "saving and focus");
        Expect_Enabled({40141, 40149, 40124, 40115, 40105, 40113, 40026, 40102, 40027, 40028, 40031, 40022,
                        40023, 40025, 40037, 40110, 40151, 40034, 40158, 40006, 40100, 40101, 40162, 40123,
                        40163, 40035, 40020, 40154, 40215},
                       false, "profile commands");
        // Commands the calculation mode does not concern keep their state.
        Expect_Enabled({Surface, Centre_Target_Command, 40017}, true, "kept");
    }
}

TEST_F(PlotterPlotModes, TheEmptyWindowOffersOnlyOpeningAndTheToolEnables) {
    Shared_State().nperfiles = 3;
    for (int i = 0; i < 3; ++i) Shared_State().Profile_Data[i].Title = "kept " + std::to_string(i);
    Shared_State().Prf_Loaded = true;
    Shared_State().ProfilePRFactive = 2;
    Shared_State().Mixed_Scattering_Variables = true;
    Shared_State().Present_Xspace = "d-space";
    Shared_State().Plot_X_Title = "d-spacing";
    Shared_State().Plot_Y_Title = "Intensity";
    Shared_State().Plot_Mode = "calculation";
    Shared_State().Calculation_Submode = 2;
    Gui::Show_Tool_Bars(Tool_Bar_Single, Tool_Bar_Second);
    // The profiles, titles and mode are set once before the loop, so the second pass resets a
    // window that is already empty. The reset must give the same result when repeated.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "from everything enabled" : "from everything disabled");
        Set_Every_Command(before, true);
        Spoil_Window_State();
        Reset_Main_Window_State();
        EXPECT_EQ(Shared_State().Plot_Mode, "none");
        EXPECT_EQ(Shared_State().Calculation_Submode, 0);
        EXPECT_EQ(Shared_State().Present_Xspace, "----");
        EXPECT_TRUE(Shared_State().Plot_X_Title.empty());
        EXPECT_TRUE(Shared_State().Plot_Y_Title.empty());
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
        EXPECT_EQ(Shared_State().nperfiles, 0);
        EXPECT_FALSE(Shared_State().Prf_Loaded);
        EXPECT_EQ(Shared_State().ProfilePRFactive, 0);
        EXPECT_FALSE(Shared_State().Mixed_Scattering_Variables);
        // The records themselves stay until their positions are filled again.
        EXPECT_EQ(Shared_State().Profile_Data[2].Title, "kept 2");
        EXPECT_EQ(Gui::Status_Text(Status_Part_Mode), "none");
        for (const auto kind : {Gui::Message_Kind::Mouse_Move, Gui::Message_Kind::Mouse_Down, Gui::Message_Kind::Mouse_Up})
            EXPECT_FALSE(Gui::Message_Kind_Enabled(kind));
        EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Arrow);
        EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{Tool_Bar_Empty, 0}));
        for (const int tool : Tools) EXPECT_FALSE(Gui::Menu_Checked(tool)) << tool;

        const Numbers enabled = Join({Opening, {40095, 40096, 40138}});
        const std::set<int> enabled_set(enabled.begin(), enabled.end());
        for (const int number : Every_Command()) {
            if (number == Centre_Target_Command) continue;  // not a concern of the empty window
            EXPECT_EQ(Gui::Menu_Enabled(number), enabled_set.contains(number)) << number;
        }
    }
    // The reset switched off all three mouse messages, and the window is shared by the tests that
    // follow, so they are switched on again here; the fixture's TearDown resets the store only.
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
}

// A failed ASSERT leaves just this helper, not the calling test, which would go on to its own
// check when it loads the dialog.
void Register_Modeless(int number) {
    Gui::Dialog_Table table;
    table.number = number;
    table.title = "Dialog " + std::to_string(number);
    Gui::Control close;
    close.number = 1;
    close.kind = Gui::Control_Kind::Push_Button;
    close.label = "Close";
    table.controls.push_back(close);
    ASSERT_TRUE(Gui::Register_Dialog(table));
}

// Runs with no profile and with three. The flags, dialogs, markers and status texts must be reset
// in both cases, so the emptying may not return early when the count is 0.
TEST_F(PlotterPlotModes, EmptyingTheStoreResetsWhatBelongsToLoadedProfiles) {
    Register_Modeless(156);
    Register_Modeless(128);
    for (const int loaded : {0, 3}) {
        SCOPED_TRACE(std::to_string(loaded) + " profiles loaded");
        Reset_Plotter_State();
        // Positions 1 to 4 hold records; only the first `loaded` are in use.
        for (int i = 0; i < 4; ++i) {
            Shared_State().Profile_Data[i].Title = "profile " + std::to_string(i + 1);
            Shared_State().Profile_Data[i].X_Allocated = true;
            Shared_State().Profile_Data[i].X = {1.0f, 2.0f};
            Shared_State().Profile_Files[i].File_Name = "file " + std::to_string(i + 1);
            Shared_State().Profile_Files[i].Excluded_Count = 2;
        }
        Shared_State().nperfiles = loaded;
        Shared_State().Prf_Loaded = true;
        Shared_State().ProfilePRFactive = 1;
        // Indices 5 and Max_Profiles - 1 lie above the loaded count of 0 or 3, so the flags have
        // to be reset over the whole array, unlike the records, which are emptied only up to the
        // count.
        Shared_State().Profile_Shown[0] = Shared_State().Profile_Shown[5] = Shared_State().Profile_Shown[Max_Profiles - 1] = false;
        Shared_State().Profile_Has_Calc[1] = Shared_State().Profile_Has_Calc[Max_Profiles - 1] = true;
        Shared_State().Profile_Selection = {true, false, true};
        Shared_State().Show_Ycalc = Shared_State().Show_Ydiff = Shared_State().Show_Reflections = false;
        Shared_State().Raw_Efficiency_Correction = Shared_State().Centre_Target = true;
        Gui::Set_Menu_Checked(Centre_Target_Command, true);
        Gui::Set_Status_Text(Status_Part_X, " X= 12.5");
        Gui::Set_Status_Text(Status_Part_Y, " Y= 300.0");
        Shared_State().Stagger_X_Step = 0.5f;
        Shared_State().Stagger_Y_Step = 100.0f;
        Shared_State().QuickView_Open = true;
        Shared_State().Plot_Preferences.QuickView_Preferences.Aux_Flag = false;
        Shared_State().Reflection_Markers.resize(2);
        Shared_State().Reflection_Marker_Count = 2;
        ASSERT_TRUE(Gui::Load_Dialog(156));
        ASSERT_TRUE(Gui::Load_Dialog(128));
        // The open flags and the loaded dialogs are set separately, and both are checked below:
        // clearing a flag without unloading its dialog, or the other way round, fails.
        Shared_State().Hkl_Gen_Open = Shared_State().Clipboard_Open = true;

        Clear_All_Profiles();

        for (int i = 0; i < loaded; ++i) {
            EXPECT_TRUE(Shared_State().Profile_Data[i].Title.empty()) << i;
            EXPECT_TRUE(Shared_State().Profile_Data[i].X.empty()) << i;
            EXPECT_FALSE(Shared_State().Profile_Data[i].X_Allocated) << i;
            EXPECT_TRUE(Shared_State().Profile_Files[i].File_Name.empty()) << i;
            EXPECT_EQ(Shared_State().Profile_Files[i].Excluded_Count, 0) << i;
        }
        // A position above the count is not the emptying's.
        EXPECT_EQ(Shared_State().Profile_Data[3].Title, "profile 4");
        EXPECT_EQ(Shared_State().nperfiles, 0);
        EXPECT_FALSE(Shared_State().Prf_Loaded);
        EXPECT_EQ(Shared_State().ProfilePRFactive, 0);
        for (int i = 0; i < Max_Profiles; ++i) {
            EXPECT_TRUE(Shared_State().Profile_Shown[i]) << i;
            EXPECT_FALSE(Shared_State().Profile_Has_Calc[i]) << i;
        }
        EXPECT_TRUE(Shared_State().Profile_Selection.empty());
        EXPECT_TRUE(Shared_State().Show_Ycalc && Shared_State().Show_Ydiff && Shared_State().Show_Reflections);
        EXPECT_FALSE(Shared_State().Raw_Efficiency_Correction);
        EXPECT_FALSE(Shared_State().Centre_Target);
        EXPECT_FALSE(Gui::Menu_Checked(Centre_Target_Command));
        // The coordinate parts are set to one blank, not to an empty text.
        EXPECT_EQ(Gui::Status_Text(Status_Part_X), " ");
        EXPECT_EQ(Gui::Status_Text(Status_Part_Y), " ");
        EXPECT_EQ(Shared_State().Stagger_X_Step, 0.0f);
        EXPECT_EQ(Shared_State().Stagger_Y_Step, 0.0f);
        EXPECT_FALSE(Shared_State().QuickView_Open);
        // These options are on by default, so being reset means true here; that is why the test
        // turned them off beforehand.
        EXPECT_TRUE(Shared_State().Plot_Preferences.QuickView_Preferences.Aux_Flag);
        EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
        EXPECT_TRUE(Shared_State().Reflection_Markers.empty());
        EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
        EXPECT_FALSE(Shared_State().Clipboard_Open);
        EXPECT_FALSE(Gui::Dialog_Loaded(156));
        EXPECT_FALSE(Gui::Dialog_Loaded(128));
    }
}

// Follows one session through: two profiles in the multi mode, the background tool, the reset to
// the start window and then a first profile loaded again.
TEST_F(PlotterPlotModes, EmptyingThenResettingLeavesTheStartWindow) {
    // What the Reset command and the start of the program do, after a session in a tool.
    Shared_State().nperfiles = 2;
    Shared_State().Profile_Data[0].Title = "a";
    Shared_State().Profile_Data[1].Title = "b";
    Set_Mode_Multi();
    // Sub-mode 3 checks 40120 and enables 40139, the two states that must be gone after the reset.
    Set_Mode_Calculation(3);
    // The order matters: Clear_All_Profiles empties as many records as nperfiles says, and
    // Reset_Main_Window_State sets that count to 0. The other way round no record would be
    // emptied, and the titles "a" and "b" would stay.
    Clear_All_Profiles();
    Reset_Main_Window_State();
    EXPECT_TRUE(Shared_State().Profile_Data[0].Title.empty());
    EXPECT_TRUE(Shared_State().Profile_Data[1].Title.empty());
    EXPECT_EQ(Shared_State().Plot_Mode, "none");
    EXPECT_FALSE(Gui::Menu_Checked(40120));
    EXPECT_FALSE(Gui::Menu_Enabled(40139));
    EXPECT_TRUE(Gui::Menu_Enabled(40014));
    // Loading then makes the single mode, with the profile commands back.
    Shared_State().nperfiles = 1;
    // The mode before this call is "none", so it counts as a change and the single mode's tool
    // bars appear. It also has to enable 40102 and 40091 again, which the empty window had
    // disabled.
    Set_Mode_Single();
    EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{Tool_Bar_Single, Tool_Bar_Second}));
    EXPECT_TRUE(Gui::Menu_Enabled(40102));
    EXPECT_TRUE(Gui::Menu_Enabled(40091));
}

}  // namespace
