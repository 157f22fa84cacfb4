// The commands that set the main plot's state, as a person meets them in the window: what each
// leaves in the move mode, the tools' switches, the plotted zone, the menu states, the cursor
// and the status bar, which routine then draws, and the faults of commands reaching a plot
// mode that should not have offered them.
#include "plotter/shell/view_commands.hpp"

#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/markers/hkl_gen_tool.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/plotter/support/shell_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Numbers = std::vector<int>;

// The command numbers are grouped by what they act on. The groups feed both the menu built for the
// tests and the loop over the commands that Run_View_Command must take, so a new view command
// belongs in one of them.
const Numbers Move_Commands{40113, 40105, 40110, 40149, 40115, 40124};
const Numbers Calculation_Commands{40095, 40099, 40194, 40146, 40150, 40096, 40097, 40093, 40094, 40147,
                                   40092, 40180, 40138, 40139, 40144, 40145, 40148, 40159, 40154};
const Numbers View_Commands{40027, 40028, 40031, 40125, 40022};
const Numbers Navigation_Commands{40133, 40106, 40109, 40116, 40118, 40119, 40136, 40137, 40021, 40036};
// The four spectral items appear here as commands and again in Spectral_Items, where the tests
// check their menu states as a set.
const Numbers Display_Commands{40111, 40220, 40221, 40216, 40217, 40218, 40219, 40222};
const Numbers Spectral_Items{40216, 40217, 40218, 40219};
// This number is a menu parent: it carries a check mark but is no command, and Run_View_Command
// refuses it. It is kept out of the groups for that reason.
const int Spectral_Entry = 40215;

// Joins the groups and adds the spectral entry, so that the menu has an item for every number
// whose state a test reads or sets. Loops that run the commands must skip the entry.
Numbers Every_Command() {
    Numbers all;
    for (const Numbers* group :
         {&Move_Commands, &Calculation_Commands, &View_Commands, &Navigation_Commands, &Display_Commands})
        all.insert(all.end(), group->begin(), group->end());
    all.push_back(Spectral_Entry);
    return all;
}

// The calls seen: the stand-ins' record and the main window's counted redraws.
using Shell_Test::Forget_Calls;
using Shell_Test::Seen_Calls;

// Gives the number of times one routine was called since the record was last emptied. The count
// runs on through a test, so a test with several commands compares with the total so far.
int Count(const std::string& routine) {
    const std::vector<std::string> seen = Seen_Calls();
    return static_cast<int>(std::count(seen.begin(), seen.end(), routine));
}

// The 2-D plot keeps the limits it drew with: a plot drawn since Forget_Drawing shows in them.
void Forget_Drawing() { Shared_State().Drawn_Xmin = Shared_State().Drawn_Xmax = std::numeric_limits<float>::quiet_NaN(); }
// Both drawn limits must equal the plotted zone. The NaN left by Forget_Drawing equals nothing,
// not even itself, so a plot that was never drawn cannot pass.
bool Graph2d_Drawn() { return !std::isnan(Shared_State().Drawn_Xmin) && Shared_State().Drawn_Xmin == Shared_State().Plot_Xmin && Shared_State().Drawn_Xmax == Shared_State().Plot_Xmax; }

// Copies just the texts, so that a test can compare all boxes and their order in one step. An
// empty result means that no box was shown.
std::vector<std::string> Box_Texts() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
    return texts;
}

// Builds the answer of a person to one dialog: button 1 accepts and button 2 cancels in these
// tests. Each field pairs a control's number with the text typed into it.
Gui::Scripted_Answer Scripted(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    answer.fields = std::move(fields);
    return answer;
}

// How often the spectral-line wavelength dialog was shown under the script installed.
int Wavelength_Dialogs_Shown() {
    const auto& shown = Gui::Recorded().dialogs_shown;
    return static_cast<int>(std::count(shown.begin(), shown.end(), Change_Wavelength_Dialog_Number));
}

// Works on state shared by the whole program: the plotter's state, the menu, the status bar and
// the recorded boxes. SetUp brings all of it back to a known start, so the tests do not depend on
// their order.
class ViewCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The initialiser of a static runs once, at the first test. The headless kit, the menu and
        // the status parts are made there and kept; what a test can change is reset below on every
        // run.
        static bool made = [] {
            Gui_Test::Start_Headless();
            std::vector<Gui::Menu_Item> items;
            for (const int number : Every_Command())
                items.push_back(Gui::Menu_Check(number, std::to_string(number), false));
            Gui::Set_Menu({Gui::Menu_Sub("Commands", items)});
            Gui::Set_Status_Parts({100, 100, 100, 100, 100});
            // The root window gets a drawing routine that does nothing, so a repaint has something
            // to call but leaves no trace.
            Gui::Set_Root_Graphics([](Gui::Image&) {});
            return true;
        }();
        (void)made;
        Gui::Remove_Script();
        // Messages left waiting by an earlier test would otherwise be handled in this one.
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        // All items start enabled and unchecked, so a test that expects a disabled or checked item
        // sees the work of the command it ran.
        for (const int number : Every_Command()) {
            Gui::Set_Menu_Enabled(number, true);
            Gui::Set_Menu_Checked(number, false);
        }
        // The text "old" is a marker: a part that still shows it afterwards was not written by the
        // command.
        for (int part = 0; part < 5; ++part) Gui::Set_Status_Text(part, "old");
        Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
    }
    void TearDown() override {
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    // Two profiles loaded and shown in the single plot over the view given.
    static void Single_Plot(float xmin, float xmax, float ymin, float ymax) {
        // Sets the count, the mode and the limits, but no points: Profile_Data stays as the reset
        // left it. A test that needs intensities or wavelengths fills them in itself, and one that
        // needs another mode must set it after this call.
        Shared_State().nperfiles = 2;
        Shared_State().Plot_Mode = "single";
        Shared_State().Plot_Xmin = xmin;
        Shared_State().Plot_Xmax = xmax;
        Shared_State().Plot_Ymin = ymin;
        Shared_State().Plot_Ymax = ymax;
    }
};

// The returned value tells whether the command belongs to this table. True means taken, even if a
// dialog was cancelled or the command ended in a fault; false must leave no trace.
TEST_F(ViewCommands, TakesEveryCommandOfItsTablesAndNoOther) {
    Gui::Scripted_Answer cancel;
    cancel.exit_button = 2;
    for (const int command : Every_Command()) {
        if (command == Spectral_Entry) continue;
        // Commands change the mode and the zone, so each one starts again from the single plot,
        // where the navigation commands are permitted.
        Reset_Plotter_State();
        Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
        // The reflection-marker tool asks for its set-up first: the person cancels it.
        Gui::Install_Script({}, {cancel});
        EXPECT_TRUE(Run_View_Command(command)) << command;
        Gui::Remove_Script();
        // The set-up dialog is unloaded by its number so that the next command does not meet it.
        Gui::Unload_Dialog(156);
    }
    // The menu's parent of the spectral lines, the exit, the opening and the outside programs
    // are other tables' commands.
    for (const int command : {0, -1, 40001, 40005, 40014, 40104, 40161, Spectral_Entry, 40223, 99999}) {
        Reset_Plotter_State();
        Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
        EXPECT_FALSE(Run_View_Command(command)) << command;
        // A refused command draws nothing and leaves both the zone and the move mode alone, so a
        // caller can offer the same number to another table.
        EXPECT_TRUE(Seen_Calls().empty()) << command;
        EXPECT_EQ(Shared_State().Plot_Xmin, 10.0f);
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    }
}

// The limits after a sequence of navigation commands, against the change each one makes
// worked out here from the width and height at that moment.
TEST_F(ViewCommands, NavigationMovesThePlottedZoneByTheWidthAndHeightOfTheMoment) {
    struct Zone {
        double xmin, xmax, ymin, ymax;
    };
    // The start zone lies well inside the data range of 5 to 95, so the steps to the left and
    // right do not come near its ends.
    const Zone start{10.0, 30.0, -50.0, 150.0};  // w 20, h 200
    const double data_xmin = 5.0, data_xmax = 95.0;
    struct Case {
        const char* name;
        Numbers commands;
        Zone expected;
        double width;  // the width the zone must keep or reach
    };
    const double w = 20.0, h = 200.0;
    // With w = 20 and h = 200, left gives 8 to 28 and go up gives -60 to 140. Contract takes 1 off
    // the left limit and adds 1 to the right: 9 to 31, width 22. Expand then moves each side in by
    // 1.1, to 10.1 and 29.9, a width of 19.8: the two commands do not undo each other.
    const std::vector<Case> cases = {
        {"left", {40106}, {10.0 - 0.1 * w, 30.0 - 0.1 * w, -50.0, 150.0}, w},
        {"right", {40109}, {10.0 + 0.1 * w, 30.0 + 0.1 * w, -50.0, 150.0}, w},
        {"left then right comes back", {40106, 40109}, start, w},
        {"go up", {40118}, {10.0, 30.0, -50.0 - 0.05 * h, 150.0 - 0.05 * h}, w},
        {"go down", {40119}, {10.0, 30.0, -50.0 + 0.05 * h, 150.0 + 0.05 * h}, w},
        {"contract widens by a tenth", {40136}, {10.0 - 0.05 * w, 30.0 + 0.05 * w, -50.0, 150.0}, 1.1 * w},
        {"expand narrows by a tenth", {40137}, {10.0 + 0.05 * w, 30.0 - 0.05 * w, -50.0, 150.0}, 0.9 * w},
        // The second step takes a tenth of the widened zone: 1.1 w, then 0.9 of that.
        {"contract then expand",
         {40136, 40137},
         {10.0 - 0.05 * w + 0.05 * 1.1 * w, 30.0 + 0.05 * w - 0.05 * 1.1 * w, -50.0, 150.0},
         0.99 * w},
        {"all left", {40133}, {data_xmin, data_xmin + w, -50.0, 150.0}, w},
        {"right to the end", {40116}, {data_xmax - w, data_xmax, -50.0, 150.0}, w},
        {"all left then to the end", {40133, 40116}, {data_xmax - w, data_xmax, -50.0, 150.0}, w},
    };
    // These three modes share the 2-D plot, and a navigation command must act alike in all of
    // them.
    for (const char* mode : {"single", "multi", "calculation"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.name);
            Reset_Plotter_State();
            Single_Plot(static_cast<float>(start.xmin), static_cast<float>(start.xmax),
                        static_cast<float>(start.ymin), static_cast<float>(start.ymax));
            // Set after Single_Plot, which would put the mode back to "single".
            Shared_State().Plot_Mode = mode;
            Shared_State().Data_Xmin = static_cast<float>(data_xmin);
            Shared_State().Data_Xmax = static_cast<float>(data_xmax);
            for (const int command : c.commands) ASSERT_TRUE(Run_View_Command(command));
            // The zone is held in floats and the expected values are worked out in doubles, hence
            // the tolerance.
            EXPECT_NEAR(Shared_State().Plot_Xmin, c.expected.xmin, 1e-4);
            EXPECT_NEAR(Shared_State().Plot_Xmax, c.expected.xmax, 1e-4);
            EXPECT_NEAR(Shared_State().Plot_Ymin, c.expected.ymin, 1e-4);
            EXPECT_NEAR(Shared_State().Plot_Ymax, c.expected.ymax, 1e-4);
            EXPECT_NEAR(Shared_State().Plot_Xmax - Shared_State().Plot_Xmin, c.width, 1e-4);
            // Each command draws once, so a sequence of two gives two redraws, not one at the end.
            EXPECT_EQ(Count("Draw_Current_Plot"), static_cast<int>(c.commands.size()));
            EXPECT_TRUE(Shared_State().Fault_Log.empty());
        }
    }
}

// Of the four points, those at 12 and 15 lie inside the window of 10 to 20, with intensities 40
// and 60. The 1000 and 5000 outside it must not count, and neither must the data maximum of 5000.
TEST_F(ViewCommands, FocusAutoscalesTheIntensityThenRedraws) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    Shared_State().nperfiles = 1;
    Shared_State().Profile_Data[0].Point_Count = 4;
    Shared_State().Profile_Data[0].X = {5.0f, 12.0f, 15.0f, 25.0f};
    Shared_State().Profile_Data[0].Y = {1000.0f, 40.0f, 60.0f, 5000.0f};
    Shared_State().Data_Ymin = 40.0f;
    Shared_State().Data_Ymax = 5000.0f;
    EXPECT_TRUE(Run_View_Command(40021));
    // The intensities inside 10..20 only, with a margin.
    EXPECT_GT(Shared_State().Plot_Ymax, 60.0f);
    // The bounds leave the size of the margin open: the upper limit must fall between 60 and 70
    // and the lower one between 30 and 40.
    EXPECT_LT(Shared_State().Plot_Ymax, 70.0f);
    EXPECT_LT(Shared_State().Plot_Ymin, 40.0f);
    EXPECT_GT(Shared_State().Plot_Ymin, 30.0f);
    EXPECT_EQ(Seen_Calls(), (std::vector<std::string>{"Draw_Current_Plot"}));
}

// In a plot mode without the 2-D view the command is an inconsistency of the window state: it
// is reported as a fault and the program goes on with the zone untouched.
TEST_F(ViewCommands, NavigationOutsideThe2DPlotIsAFaultThatChangesNothing) {
    // The texts are compared character for character, so their spelling is part of what is
    // checked. The four shifts share one text, the four steps another, and focus has its own with
    // a different number.
    const std::string shift = "Fault: /view_commands/Run_View_Command/35 Op. not permitted";
    const std::string step = "Fault: /view_commands/Run_View_Command/35 Op. not permited";
    const std::string focus = "Fault: /view_commands/Run_View_Command/17 focus no permited";
    const std::vector<std::pair<int, std::string>> cases = {
        {40106, shift}, {40109, shift}, {40116, shift}, {40133, shift}, {40118, step},
        {40119, step},  {40136, step},  {40137, step},  {40021, focus},
    };
    // The modes without the 2-D view. The name "graph_2dcontour" differs from "graph2dcontour" by
    // its underscore and ends in the same fault.
    for (const char* mode : {"none", "graph2dcontour", "graph3d", "graph3dsurf", "graph_2dcontour"}) {
        for (const auto& [command, text] : cases) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(command));
            Reset_Plotter_State();
            // The boxes are emptied for each pair, because the comparison below expects exactly
            // one.
            LTMD_Messages::Recorded_Boxes.clear();
            Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
            Shared_State().Data_Xmin = 0.0f;
            Shared_State().Data_Xmax = 50.0f;
            Shared_State().Plot_Mode = mode;
            // The command still counts as taken: the fault is told through the log and the box,
            // not through the returned value.
            EXPECT_TRUE(Run_View_Command(command));
            // The fault must show up once in the log and once on the screen, with the same text in
            // both.
            EXPECT_EQ(Shared_State().Fault_Log, std::vector<std::string>{text});
            EXPECT_EQ(Box_Texts(), std::vector<std::string>{text});
            EXPECT_TRUE(Seen_Calls().empty());
            EXPECT_EQ(Shared_State().Plot_Xmin, 10.0f);
            EXPECT_EQ(Shared_State().Plot_Xmax, 20.0f);
            EXPECT_EQ(Shared_State().Plot_Ymin, 0.0f);
            EXPECT_EQ(Shared_State().Plot_Ymax, 100.0f);
            EXPECT_EQ(Shared_State().Plot_Mode, mode);
        }
    }
}

// Control 1716 holds the lower x limit and 1715 the upper intensity. The cancelled run types a
// limit too, which shows that typed text is dropped and not just that nothing was entered.
TEST_F(ViewCommands, FocusProfileRedrawsOnlyWhenItsDialogSucceeds) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    // Cancelled: the limits stay, nothing is shown or drawn.
    Gui::Install_Script({}, {Scripted(2, {{1716, "12"}})});
    EXPECT_TRUE(Run_View_Command(40036));
    EXPECT_TRUE(Seen_Calls().empty());
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(Shared_State().Plot_Xmin, 10.0f);
    // Accepted: the typed limits, then one redraw.
    Gui::Install_Script({}, {Scripted(1, {{1716, "12"}, {1715, "50"}})});
    EXPECT_TRUE(Run_View_Command(40036));
    EXPECT_EQ(Seen_Calls(), std::vector<std::string>{"Draw_Current_Plot"});
    // Fields that were not typed keep the limits they were opened with, so the right limit stays
    // at 20.
    EXPECT_EQ(Shared_State().Plot_Xmin, 12.0f);
    EXPECT_EQ(Shared_State().Plot_Xmax, 20.0f);
    EXPECT_EQ(Shared_State().Plot_Ymax, 50.0f);
}

// The button of the mode in force is disabled and the other one is enabled, so the pair must
// change together: after drag, the cursor command is open again, and the other way round.
TEST_F(ViewCommands, CursorAndDragModesSwapTheirButtonsAndCursor) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    EXPECT_TRUE(Run_View_Command(40105));
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Drag);
    EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Move);
    EXPECT_TRUE(Gui::Menu_Enabled(40113));
    EXPECT_FALSE(Gui::Menu_Enabled(40105));

    EXPECT_TRUE(Run_View_Command(40113));
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Arrow);
    EXPECT_FALSE(Gui::Menu_Enabled(40113));
    EXPECT_TRUE(Gui::Menu_Enabled(40105));

    EXPECT_TRUE(Run_View_Command(40110));
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Excluded_Region);
    EXPECT_FALSE(Gui::Menu_Enabled(40110));
    // Entering a mode draws nothing; the mouse handlers act on the next clicks.
    EXPECT_TRUE(Seen_Calls().empty());
}

// The offset and scale commands through their dialogs: cancelled, the move mode stays and the
// plot is redrawn; a row chosen for the mouse sets the command's move mode.
TEST_F(ViewCommands, OffsetAndScaleCommandsSetTheMoveModeOnlyWhenTheirDialogHandsRowsBack) {
    struct Case {
        int command, grid, mode;
    };
    // Each row pairs a command with the number of the grid in its dialog and the move mode that it
    // leads to.
    const std::vector<Case> cases = {
        {40149, 1340, Move_Mode_Offset_Align}, {40115, 1412, Move_Mode_Scale_Y}, {40124, 1416, Move_Mode_Scale_X}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (const bool chosen : {false, true}) {
            Reset_Plotter_State();
            LTMD_Messages::Recorded_Boxes.clear();
            Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
            Shared_State().nperfiles = 3;
            // The move mode starts as drag, which none of the three commands sets, so a cancel
            // that changed it would be seen.
            Shared_State().Move_Mode = Move_Mode_Drag;
            // A stale selection of seven marks for three loaded profiles. It must be sized to the
            // profiles and cleared before the dialog opens, so even a cancel leaves three false
            // marks.
            Shared_State().Profile_Selection.assign(7, true);
            // The typed row "2,3,1" marks the second profile, which gives the selection false,
            // true, false.
            Gui::Install_Script({}, {chosen ? Scripted(1, {{c.grid, "2,3,1"}}) : Scripted(2)});
            Shell_Test::Forget_Calls();
            EXPECT_TRUE(Run_View_Command(c.command));
            EXPECT_EQ(Shared_State().Move_Mode, chosen ? c.mode : Move_Mode_Drag);
            EXPECT_EQ(Shared_State().Profile_Selection, chosen ? (std::vector<bool>{false, true, false}) : std::vector<bool>(3, false));
            EXPECT_EQ(Seen_Calls(), (std::vector<std::string>{"Draw_Current_Plot"}));
            EXPECT_TRUE(Box_Texts().empty());
            Gui::Remove_Script();
        }
    }
}

// The answers a selection dialog can give, through the step the three commands share.
struct Scripted_Selection {
    // The step under test takes a plain function, which cannot carry data of its own, so the
    // answers and the size seen are static. They last from case to case and must be set before
    // each call.
    static inline bool accepted = false, status = false;
    static inline std::string message;
    // The start value matches no case below, so the first comparison also shows that the dialog
    // was called.
    static inline std::size_t seen_size = 99;
    static void Dialog(bool& a, std::vector<bool>& selection, bool& s, std::string& m) {
        seen_size = selection.size();
        // Calling front() on an empty vector is undefined, and the case without loaded profiles
        // hands over an empty one.
        if (!selection.empty()) selection.front() = true;
        a = accepted;
        s = status;
        m = message;
    }
};

// Covers how the step weighs the dialog's three answers: accepted, the error status and the
// message. The plot is drawn again in all cases, also after a cancel.
TEST_F(ViewCommands, ASelectionDialogSetsTheMoveModeOnlyWhenAccepted) {
    struct Case {
        const char* name;
        bool accepted, status;
        std::string message;
        int loaded;
        int mode_after;
        const char* hint_after;
        std::vector<std::string> boxes;
    };
    const char* hint = "Select pivot reference point to scaling Y";
    // The error status outweighs acceptance: the refused row has both set and keeps the drag mode.
    // Its message is shown in a box, but the message "Cancelled" is not. An accepted dialog sets
    // the mode even with no profile loaded.
    const std::vector<Case> cases = {
        {"accepted", true, false, "", 2, Move_Mode_Scale_Y, hint, {}},
        {"closed without choosing", false, false, "", 2, Move_Mode_Drag, "old", {}},
        {"cancelled: no box", false, true, "Cancelled", 2, Move_Mode_Drag, "old", {}},
        {"refused", true, true, "No files have been selected for offset/align. Operation cancelled", 2,
         Move_Mode_Drag, "old", {"No files have been selected for offset/align. Operation cancelled"}},
        {"no profile loaded", true, false, "", 0, Move_Mode_Scale_Y, hint, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Gui::Set_Status_Text(Status_Part_Hint, "old");
        Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
        Shared_State().nperfiles = c.loaded;
        Shared_State().Move_Mode = Move_Mode_Drag;
        Scripted_Selection::accepted = c.accepted;
        Scripted_Selection::status = c.status;
        Scripted_Selection::message = c.message;
        Choose_Profiles_For_Move_Mode(Scripted_Selection::Dialog, Move_Mode_Scale_Y, hint);
        // The dialog must receive one mark for each loaded profile, none when nothing is loaded.
        EXPECT_EQ(Scripted_Selection::seen_size, static_cast<std::size_t>(c.loaded));
        EXPECT_EQ(Shared_State().Move_Mode, c.mode_after);
        EXPECT_EQ(Gui::Status_Text(Status_Part_Hint), c.hint_after);
        EXPECT_EQ(Box_Texts(), c.boxes);
        EXPECT_EQ(Seen_Calls(), std::vector<std::string>{"Draw_Current_Plot"});
    }
    // The offset mode has no hint: the status bar keeps what it showed.
    Reset_Plotter_State();
    Gui::Set_Status_Text(Status_Part_Hint, "old");
    Shared_State().nperfiles = 1;
    Scripted_Selection::accepted = true;
    Scripted_Selection::status = false;
    Choose_Profiles_For_Move_Mode(Scripted_Selection::Dialog, Move_Mode_Offset_Align, "");
    EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Offset_Align);
    EXPECT_EQ(Gui::Status_Text(Status_Part_Hint), "old");
    // The one mark was set by the scripted dialog, so the selection it changed is the one kept in
    // the shared state.
    EXPECT_EQ(Shared_State().Profile_Selection, std::vector<bool>{true});
}

// What each tool command leaves: the plot mode and tool, the click switches, the hint, the
// cursor and whether the plot is redrawn.
TEST_F(ViewCommands, CalculationToolCommandsSetTheirToolSwitchesAndHints) {
    // Off means both switches cleared, Insert and Delete mean that one is set and the other
    // cleared, and Untouched means that both keep the true they were given before the command.
    enum Switch { Off, Insert, Delete, Untouched };
    struct Case {
        int command;
        const char* mode;
        int submode;
        Switch peaks, background;
        const char* hint;
        Gui::Cursor_Shape cursor;
        bool redraw;
    };
    const auto arrow = Gui::Cursor_Shape::Arrow, cross = Gui::Cursor_Shape::Cross;
    const char* fit = "Select the range for fitting procedure on two Background points";
    // The closing commands 40099, 40097 and 40139 go back to the single plot and blank the hint.
    // The click commands change the cursor to a cross and draw nothing. 40144 and 40145 keep the
    // tool number 2 of the set-up, as they do not choose a tool, while 40138 sets 3.
    const std::vector<Case> cases = {
        {40095, "calculation", 1, Untouched, Untouched, fit, arrow, true},
        {40099, "single", 0, Untouched, Untouched, " ", arrow, true},
        {40096, "calculation", 2, Off, Untouched, "Peaks allocation: ", arrow, true},
        {40097, "single", 0, Untouched, Untouched, " ", arrow, true},
        {40093, "calculation", 2, Insert, Untouched, "Peaks allocation: Insert peak", cross, false},
        {40094, "calculation", 2, Delete, Untouched, "Peaks allocation: Delete peak", cross, false},
        {40138, "calculation", 3, Untouched, Off, "Background allocation: ", arrow, true},
        {40139, "single", 0, Untouched, Untouched, " ", arrow, true},
        {40144, "calculation", 2, Untouched, Insert, "Background allocation: Insert point", cross, false},
        {40145, "calculation", 2, Untouched, Delete, "Background allocation: Delete point", cross, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Reset_Plotter_State();
        Gui::Set_Status_Text(Status_Part_Hint, "old");
        Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
        Shared_State().nperfiles = 1;
        // Starting in the calculation mode with tool 2 makes a change to tool 1 or 3, or back to
        // the single plot, visible.
        Set_Mode_Calculation(2);
        // Switches the command must replace or keep.
        Shared_State().Peak_Insert_Mode = Shared_State().Background_Delete_Mode = true;
        Shared_State().Peak_Delete_Mode = Shared_State().Background_Insert_Mode = true;
        EXPECT_TRUE(Run_View_Command(c.command));
        EXPECT_EQ(Shared_State().Plot_Mode, c.mode);
        EXPECT_EQ(Shared_State().Calculation_Submode, c.submode);
        // Two results cover the four states: for Off both comparisons expect false, for Untouched
        // both expect true, and for Insert the first is true and the second false.
        const auto expect_switches = [](Switch s, bool insert, bool remove) {
            EXPECT_EQ(insert, s == Insert || s == Untouched);
            EXPECT_EQ(remove, s == Delete || s == Untouched);
        };
        expect_switches(c.peaks, Shared_State().Peak_Insert_Mode, Shared_State().Peak_Delete_Mode);
        expect_switches(c.background, Shared_State().Background_Insert_Mode, Shared_State().Background_Delete_Mode);
        EXPECT_EQ(Gui::Status_Text(Status_Part_Hint), c.hint);
        EXPECT_EQ(Gui::Window_Cursor(0), c.cursor);
        EXPECT_EQ(Count("Draw_Current_Plot"), c.redraw ? 1 : 0);
    }
}

TEST_F(ViewCommands, ClearAllEmptiesItsToolsTableAndRedraws) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    Shared_State().Peak_Count = 12;
    Shared_State().Background_Point_Count = 7;
    EXPECT_TRUE(Run_View_Command(40147));
    EXPECT_EQ(Shared_State().Peak_Count, 0);
    // Clearing the peaks must leave the background points alone: they have a clear command of
    // their own, run next.
    EXPECT_EQ(Shared_State().Background_Point_Count, 7);
    EXPECT_TRUE(Run_View_Command(40148));
    EXPECT_EQ(Shared_State().Background_Point_Count, 0);
    EXPECT_EQ(Count("Draw_Current_Plot"), 2);

    // Clearing the fitting set also takes the check mark of its automatic detection away.
    Set_Mode_Calculation(1);
    // The automatic detection sets the fitting range to the plot window before its dialog,
    // which the person cancels here.
    Gui::Install_Script({}, {Scripted(2)});
    EXPECT_TRUE(Run_View_Command(40194));
    Gui::Remove_Script();
    // The check mark and the fitting range are set before the dialog is answered, so they remain
    // although it was cancelled.
    EXPECT_TRUE(Gui::Menu_Checked(40194));
    EXPECT_EQ(Gui::Status_Text(Status_Part_Hint), "Insert or delete peaks can be done before to fit procedure");
    EXPECT_TRUE(Shared_State().Fit_Range_Low.Set);
    // The upper end of the range is the right limit of the zone given to Single_Plot, 20.
    EXPECT_EQ(Shared_State().Fit_Range_High.X, 20.0f);
    // Given a count and a set range, the clear command has something to remove.
    Shared_State().Fit_Peak_Count = 5;
    Shared_State().Fit_Range_Low.Set = true;
    EXPECT_TRUE(Run_View_Command(40146));
    EXPECT_FALSE(Gui::Menu_Checked(40194));
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 0);
    EXPECT_FALSE(Shared_State().Fit_Range_Low.Set);
    EXPECT_EQ(Gui::Status_Text(Status_Part_Hint), "Select the range for fitting procedure on two Background points");
    // The total since the start of the test: one redraw for each of the two clear commands above,
    // one for the automatic detection and one for the clearing of the fitting set.
    EXPECT_EQ(Count("Draw_Current_Plot"), 4);
}

TEST_F(ViewCommands, AutomaticSearchesRedrawOnSuccessAndReportAFailure) {
    // Without profile points each search fails: its message is shown and nothing is drawn.
    // On a profile with a peak each succeeds and the plot is drawn again; a cancel shows
    // nothing.
    const std::vector<std::pair<int, std::string>> cases = {
        {40092, "Auto_Peaks_Search_Dialog"}, {40180, "Auto_Satellite_Search_Dialog"}, {40159, "Auto_Background_Dialog"}};
    // The searches run with a folder of their own as the current one, and it is removed at the end
    // with whatever was left in it. The former folder must be restored first.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "view_commands_searches";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    for (const auto& [command, dialog] : cases) {
        SCOPED_TRACE(dialog);
        for (const bool points : {false, true}) {
            Reset_Plotter_State();
            LTMD_Messages::Recorded_Boxes.clear();
            Forget_Calls();
            Set_Mode_Calculation(2);
            if (points) {
                Diffraction_Pattern& p = Shared_State().Profile_Data[0];
                // A made-up pattern of 1001 points from 10 to 30 in steps of 0.02: a flat
                // background of 100 and one Gaussian peak of height 1000 at 20. At i = 500 the
                // intensity is 1100; at half height the peak is about 0.17 wide, some eight steps.
                for (int i = 0; i <= 1000; ++i) {
                    const float x = 10.0f + 0.02f * static_cast<float>(i);
                    p.X.push_back(x);
                    p.Y.push_back(100.0f + 1000.0f * std::exp(-(x - 20.0f) * (x - 20.0f) / 0.01f));
                }
                p.Point_Count = 1001;
                Shared_State().nperfiles = 1;
                // The plotted zone covers the whole pattern, so the peak and the background on
                // both sides of it are in view.
                Shared_State().Plot_Xmin = 10.0f;
                Shared_State().Plot_Xmax = 30.0f;
            }
            // Button 1 with no fields accepts the dialog with the values it proposes.
            Gui::Install_Script({}, {Scripted(1)});
            EXPECT_TRUE(Run_View_Command(command));
            Gui::Remove_Script();
            EXPECT_EQ(Seen_Calls(), points ? std::vector<std::string>{"Draw_Current_Plot"} : std::vector<std::string>{});
            EXPECT_EQ(Box_Texts(),
                      points ? std::vector<std::string>{}
                             : std::vector<std::string>{
                                   " The number of determined background points is too low, peak search impossible!"});
        }
        Forget_Calls();
        LTMD_Messages::Recorded_Boxes.clear();
        // The profile of the last round is still loaded, so this search would have succeeded. That
        // nothing is drawn is therefore due to the cancel.
        Gui::Install_Script({}, {Scripted(2)});
        EXPECT_TRUE(Run_View_Command(command));
        Gui::Remove_Script();
        EXPECT_TRUE(Seen_Calls().empty());
        EXPECT_TRUE(Box_Texts().empty());
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST_F(ViewCommands, FitOfTheMarkedRangeFollowsTheScatteringVariableOfProfile1) {
    struct Case {
        const char* variable;
        std::vector<std::string> calls;
        std::vector<std::string> boxes;
    };
    const std::string refused = "Fitting procedure is not available for this type of data";
    // Both peak-fit dialogs refuse while no background line is picked: the fit itself does not
    // run.
    const std::string no_line = "ERROR: The background line is not yet selected!";
    // The two messages tell how far the command came. The missing background line is reported by a
    // fit dialog, so the variable was accepted; the other text means that it was refused before.
    // Blanks around the name and its capitals do not matter: "  2Theta  " passes like "2theta".
    const std::vector<Case> cases = {
        {"2theta", {}, {no_line}},
        {"  2Theta  ", {}, {no_line}},
        {"TOF", {}, {no_line}},
        {"d-space", {}, {refused}},
        {"", {}, {refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().nperfiles = 1;
        Set_Mode_Calculation(1);
        // Profile 1 is index 0, and its variable alone decides here, as it is the one profile
        // loaded.
        Shared_State().Profile_Data[0].Scattering_Variable = c.variable;
        EXPECT_TRUE(Run_View_Command(40150));
        EXPECT_EQ(Seen_Calls(), c.calls);
        EXPECT_EQ(Box_Texts(), c.boxes);
    }
}

TEST_F(ViewCommands, HklGenOpensTheMarkerToolsSetUp) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    Shared_State().Present_Xspace = "2theta";
    Gui::Scripted_Answer cancel;
    cancel.exit_button = 2;
    Gui::Install_Script({}, {cancel});
    EXPECT_TRUE(Run_View_Command(40154));
    // The list must hold the set-up dialog and nothing else, so a cancel leads to no further
    // dialog.
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Hkl_Gen_Setup_Dialog_Number});
    // Cancelled: the tool did not open and the plot stays as it was.
    EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
    EXPECT_EQ(Shared_State().Plot_Mode, "single");
}

TEST_F(ViewCommands, PlotViewsEnterTheirModeWithFreshAngles) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    // Wipes the drawn limits, so that Graph2d_Drawn below can be true only if the command itself
    // drew the plot.
    Forget_Drawing();
    EXPECT_TRUE(Run_View_Command(40027));
    EXPECT_EQ(Shared_State().Plot_Mode, "multi");
    EXPECT_TRUE(Graph2d_Drawn());
    // The plot was drawn, yet no call of Draw_Current_Plot is on record: the view commands draw
    // their own plot directly, which is why the drawn limits are used as the evidence.
    EXPECT_TRUE(Seen_Calls().empty());

    Forget_Calls();
    // Angles other than the starting ones, so that the reset to a rotation of 0 and an elevation
    // of 22 can be seen.
    Shared_State().Rotation_3D = 75.0f;
    Shared_State().Elevation_3D = -10.0f;
    EXPECT_TRUE(Run_View_Command(40028));
    EXPECT_EQ(Shared_State().Plot_Mode, "graph3d");
    EXPECT_EQ(Shared_State().Rotation_3D, 0.0f);
    EXPECT_EQ(Shared_State().Elevation_3D, 22.0f);
    // The 3-D lines drawn: the picture cleared to their background.
    EXPECT_TRUE(Seen_Calls().empty());
    // Must stop the test when the picture is empty, since the next line reads its first pixel.
    ASSERT_FALSE(Shared_State().Plot_Bitmap.pixels.empty());
    EXPECT_EQ(Graphics::From_Argb(Shared_State().Plot_Bitmap.pixels[0]),
              To_Graphics_Colour(Shared_State().Plot_Preferences.Graph3D_Preferences.Background_Colour));
    EXPECT_EQ(Gui::Status_Text(Status_Part_X), " Rotation :     0.00");
    EXPECT_EQ(Gui::Status_Text(Status_Part_Y), " Elevation :    22.00");
}

// The mode is set to "multi" and not left at "single", so a command that fell back to the single
// plot would be noticed too.
TEST_F(ViewCommands, GridViewsRefusedByTheGridCheckKeepThePlotMode) {
    // The grid check refuses the x-space of profiles that have none: its message comes with the
    // prefix, without the padding of its 500 characters, and the mode does not change.
    const std::string expected = "ERROR: Graphic type not permitted in present xspace";
    for (const int command : {40031, 40125, 40022}) {
        SCOPED_TRACE(command);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
        Shared_State().Plot_Mode = "multi";
        EXPECT_TRUE(Run_View_Command(command));
        EXPECT_EQ(Shared_State().Plot_Mode, "multi");
        EXPECT_TRUE(Seen_Calls().empty());
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{expected});
    }
}

TEST_F(ViewCommands, AnglePanesShowEightCharactersWithTwoDecimals) {
    // 359.996 is rounded to 360.00. 12345.67 fills the eight places exactly, while 123456.00 and
    // -12345.00 need nine and give eight asterisks instead of a cut number.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "    0.00"},      {22.0f, "   22.00"},      {-179.5f, " -179.50"},  {359.996f, "  360.00"},
        {12345.67f, "12345.67"}, {-1234.5f, "-1234.50"}, {123456.0f, "********"}, {-12345.0f, "********"},
    };
    for (const auto& [angle, text] : cases) EXPECT_EQ(Angle_Pane_Text(angle), text) << angle;
}

// The same command switches the target on and off, and the flag, the check mark and the redraw
// must go together each time.
TEST_F(ViewCommands, TargetAtCentreTurnsOverWithItsCheckMark) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    EXPECT_TRUE(Run_View_Command(40111));
    EXPECT_TRUE(Shared_State().Centre_Target);
    EXPECT_TRUE(Gui::Menu_Checked(40111));
    EXPECT_TRUE(Run_View_Command(40111));
    EXPECT_FALSE(Shared_State().Centre_Target);
    EXPECT_FALSE(Gui::Menu_Checked(40111));
    EXPECT_EQ(Count("Draw_Current_Plot"), 2);
}

TEST_F(ViewCommands, SpectralLinesAskForWavelengthsOnlyWhenOneIsMissing) {
    struct Case {
        std::array<float, 3> values;  // lambda1, lambda2, ratio of profile 1
        bool dialog;
    };
    // A value counts as given from 0.1 upwards: three values of exactly 0.1 bring no dialog, but
    // 0.09 does. One value that is too small among the three is enough to ask.
    const std::vector<Case> cases = {
        {{1.5406f, 1.5444f, 0.5f}, false}, {{0.1f, 0.1f, 0.1f}, false}, {{1.5406f, 0.0f, 0.5f}, true},
        {{0.09f, 1.5444f, 0.5f}, true},    {{1.5406f, 1.5444f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values[0] + c.values[1] * 10 + c.values[2] * 100);
        Reset_Plotter_State();
        Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
        // SetUp enabled all items, so those that the command must enable are switched off first.
        Gui::Set_Menu_Enabled(40221, false);
        for (const int item : Spectral_Items) Gui::Set_Menu_Enabled(item, false);
        Shared_State().Profile_Data[0].Wavelengths = {c.values[0], c.values[1], c.values[2], 0.0f, 0.0f};
        Gui::Install_Script({}, {Scripted(2)});  // the wavelength dialog, when it comes, is cancelled
        EXPECT_TRUE(Run_View_Command(40220));
        // The lines are switched on whether or not the dialog came, and a cancel of it does not
        // switch them off again.
        EXPECT_TRUE(Shared_State().Spectral_Lines_Enabled);
        EXPECT_FALSE(Gui::Menu_Enabled(40220));
        EXPECT_TRUE(Gui::Menu_Enabled(40221));
        for (const int item : Spectral_Items) EXPECT_TRUE(Gui::Menu_Enabled(item)) << item;
        EXPECT_TRUE(Gui::Menu_Checked(Spectral_Entry));
        EXPECT_EQ(Wavelength_Dialogs_Shown(), c.dialog ? 1 : 0);
        EXPECT_EQ(Count("Draw_Current_Plot"), 0);
    }
}

TEST_F(ViewCommands, EachSpectralLineTurnsOverAndDisablingClearsThemAll) {
    Single_Plot(10.0f, 20.0f, 0.0f, 100.0f);
    // Complete wavelengths keep the enabling command from asking for them: no script is installed
    // here to answer a dialog.
    Shared_State().Profile_Data[0].Wavelengths = {1.5406f, 1.5444f, 0.5f, 0.0f, 0.0f};
    ASSERT_TRUE(Run_View_Command(40220));

    // K-beta twice: back to unchecked and 0.
    EXPECT_TRUE(Run_View_Command(40218));
    // The marks follow the order of Spectral_Items, so 40218, the third item, is index 2.
    EXPECT_EQ(Shared_State().Spectral_Line_Shown, (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_TRUE(Gui::Menu_Checked(40218));
    EXPECT_TRUE(Run_View_Command(40218));
    EXPECT_EQ(Shared_State().Spectral_Line_Shown, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(Gui::Menu_Checked(40218));

    for (const int item : {40216, 40217, 40219}) EXPECT_TRUE(Run_View_Command(item));
    // Each item turns over its own mark: the first, second and fourth are now on, and the third
    // stays off after its two turns.
    EXPECT_EQ(Shared_State().Spectral_Line_Shown, (std::array<int, 4>{1, 1, 0, 1}));
    EXPECT_TRUE(Seen_Calls().empty());  // no redraw

    EXPECT_TRUE(Run_View_Command(40221));
    EXPECT_FALSE(Shared_State().Spectral_Lines_Enabled);
    // Disabling forgets which lines were chosen, so the marks are gone and do not come back by
    // themselves from the earlier choice.
    EXPECT_EQ(Shared_State().Spectral_Line_Shown, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(Gui::Menu_Enabled(40220));
    EXPECT_FALSE(Gui::Menu_Enabled(40221));
    EXPECT_FALSE(Gui::Menu_Checked(Spectral_Entry));
    for (const int item : Spectral_Items) {
        EXPECT_FALSE(Gui::Menu_Checked(item)) << item;
        EXPECT_FALSE(Gui::Menu_Enabled(item)) << item;
    }

    Gui::Install_Script({}, {Scripted(2)});
    EXPECT_TRUE(Run_View_Command(40222));
    // The direct command shows the dialog although all three values of profile 1 are present,
    // unlike 40220, which asks when one is missing.
    EXPECT_EQ(Wavelength_Dialogs_Shown(), 1);
    EXPECT_TRUE(Seen_Calls().empty());
}

}  // namespace
