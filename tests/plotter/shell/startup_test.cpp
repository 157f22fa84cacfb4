// The steps of the start-up: the command-line file and window size, the opening of the command
// line's file by its extension, the root window as opened, the hand-over of each message to
// its window's handler, and the editor's and clipboard's small handlers.
#include "plotter/shell/startup.hpp"
#include "plotter/config/preferences_file.hpp"

#include "plotter/graphics/plot_modes.hpp"
#include "plotter/markers/reflection_markers.hpp"
#include "plotter/quickview/quickview.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shell/shell_part.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include "../io/prf_test_files.hpp"
#include "../support/shell_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Plotter;
using namespace Shell_Test;
using Kind = Gui::Message_Kind;
namespace fs = std::filesystem;

// A quote at either end is dropped by itself, so a name with just an opening or just a closing
// quote still comes out bare. A quote inside the name is part of it and stays.
TEST(StartupArguments, CommandLineFileLosesItsQuotesAndLeadingBlanks) {
    struct Case {
        std::string argument, expected;
    };
    // The edge cases: a lone quote and an empty argument both give an empty name, and 300 letters
    // are cut to Command_Line_File_Width.
    const std::vector<Case> cases{
        {"\"my pattern.prf\"", "my pattern.prf"},
        {"  data.xy", "data.xy"},
        {"\"open.dat", "open.dat"},
        {"close.dat\"", "close.dat"},
        {"in\"side.dat", "in\"side.dat"},
        {"\"", ""},
        {"", ""},
        {std::string(300, 'a'), std::string(Command_Line_File_Width, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(Command_Line_File_Name(c.argument), c.expected) << c.argument;
}

// The size counts from the second and third arguments, and just when three or more are given. Each
// number is judged alone: "900" with "tall" gives 900 by the old height of 500.
TEST(StartupArguments, WindowSizeIsReadOnlyFromThreeArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int width, height;
    };
    // Blanks around a number and a leading plus sign are accepted, so " 1024 " and "+700" give
    // 1024 and 700. A fraction, trailing letters, a bare minus sign or a number too large for an
    // int leave the old value. A readable number outside the bounds is not refused but moved to
    // the nearer bound, as -5 becomes Window_Size_Min.
    const std::vector<Case> cases{
        {{}, 800, 500},
        {{"a.prf"}, 800, 500},
        {{"a.prf", "900"}, 800, 500},  // two arguments: the second is ignored
        {{"a.prf", "900", "600"}, 900, 600},
        {{"a.prf", "900", "tall"}, 900, 500},
        {{"a.prf", "wide", "600"}, 800, 600},
        {{"a.prf", " 1024 ", "+700", "extra"}, 1024, 700},
        {{"a.prf", "12.5", "600x"}, 800, 500},
        {{"a.prf", "99999999999", "-"}, 800, 500},
        // Sizes are held to the bounds of a preferences file's (a side of 100000 pixels ended
        // the program when its off-screen picture was made).
        {{"a.prf", "100000", "100000"}, Window_Size_Max, Window_Size_Max},
        {{"a.prf", "-5", "0"}, Window_Size_Min, Window_Size_Min},
        {{"a.prf", "10000", "100"}, 10000, 100},
    };
    for (const Case& c : cases) {
        // Width and height go in as the present size and come back changed or not, so 800 and 500
        // in the table mean that the argument was ignored.
        int width = 800, height = 500;
        Window_Size_From_Arguments(c.arguments, width, height);
        EXPECT_EQ(width, c.width) << c.arguments.size();
        EXPECT_EQ(height, c.height) << c.arguments.size();
    }
}

// The presence of a dot is reported apart from the extension, because "trailing." and "noext" both
// have an empty extension but are different cases for the opening of the file.
TEST(StartupArguments, ExtensionIsTheLowerCasedTextAfterTheLastDot) {
    struct Case {
        std::string name;
        bool has_dot;
        std::string extension;
    };
    // A dot counts only in the last part of the path: "dir.d/file" has none. The extension is cut
    // to six characters after lower-casing, so "XrdMLzzz" becomes "xrdmlz".
    const std::vector<Case> cases{
        {"scan.XY", true, "xy"},          {"run.2.prf", true, "prf"},   {"noext", false, ""},
        {"a.XrdMLzzz", true, "xrdmlz"},   {"trailing.", true, ""},      {"dir.d/file", false, ""},
        {"dir.d/scan.xy", true, "xy"},
    };
    for (const Case& c : cases) {
        const File_Extension e = Command_Line_Extension(c.name);
        EXPECT_EQ(e.has_dot, c.has_dot) << c.name;
        EXPECT_EQ(e.extension, c.extension) << c.name;
    }
}

// Gives each test a start folder and a different current folder under the temporary directory,
// with the process number in the name so that test programs running at once do not share them.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        Start();
        Gui::Install_Script({}, {});
        // The current folder must be noted before it is changed below, since TearDown goes back to
        // it.
        before_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("p35l_start_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "start");
        fs::create_directories(root_ / "elsewhere");
        Shared_State().Start_Folder = (root_ / "start").string();
        // The current folder is deliberately not the start folder: a file found by its bare name
        // then shows that the opening went through Start_Folder.
        fs::current_path(root_ / "elsewhere");
    }
    void TearDown() override {
        // The test may have left the program inside root_, so the current folder is moved out
        // before the tree is removed.
        fs::current_path(before_);
        fs::remove_all(root_);
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    fs::path root_, before_;
};

// The quoted name is cleaned first, as the start-up does, and the opening then makes the start
// folder the current one. The profile of 30 points lands in position 0 and gives one remake of the
// plot.
TEST_F(Startup, CommandLineFileIsOpenedByItsExtensionFromTheStartFolder) {
    Prf_Test::Write(root_ / "start" / "my pattern.prf", Prf_Test::Text(Prf_Test::Pattern(30)));
    Shared_State().Command_Line_File = Command_Line_File_Name("\"my pattern.prf\"");
    Open_Command_Line_File();
    EXPECT_EQ(fs::current_path(), root_ / "start");
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_TRUE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().Profile_Data[0].Point_Count, 30);
    EXPECT_EQ(Seen_Calls(), Expected({"Plot_ReMake"}));

    // Pattern files: read from the start folder into the next position, then one remake.
    {
        // The name ends in capital XY, so opening it also relies on the lower-cased extension. The
        // three data lines run from 10 to 11 in steps of 0.5.
        std::ofstream out(root_ / "start" / "scan.XY");
        out << "XYDATA\nTITLE xy\n\n\nTEMP 10\nINTER 1 1 2 0.5\n10 100 10\n10.5 200 10\n11 300 10\n";
    }
    struct Case {
        std::string name;
        std::vector<std::string> calls;
        int profiles;
    };
    // The first row adds a second profile to the one already loaded. The second has a dot but an
    // extension that opens nothing: no box, no remake, and the count stays at 2.
    const std::vector<Case> cases{
        {"scan.XY", {"Plot_ReMake"}, 2},
        {"notes.txt", {}, 2},
    };
    for (const Case& c : cases) {
        Forget_Calls();
        Gui::Install_Script({}, {});
        Shared_State().Command_Line_File = c.name;
        Open_Command_Line_File();
        EXPECT_EQ(Seen_Calls(), Expected(c.calls)) << c.name;
        EXPECT_TRUE(Gui::Recorded().boxes.empty()) << c.name;
        EXPECT_EQ(Shared_State().nperfiles, c.profiles) << c.name;
    }
    // Index 1, because the pattern opened at the start of the test still holds index 0.
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "scan.XY");
    EXPECT_EQ(Shared_State().Profile_Files[1].Directory, (root_ / "start").string());
}

// A name without a dot gets an error box, unlike an unknown extension, which is passed over in
// silence.
TEST_F(Startup, ANameWithoutADotIsReportedAndNothingOpens) {
    Shared_State().Command_Line_File = "README";
    Open_Command_Line_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Curvello-2006");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "ERROR: Unkown Data File format");
    EXPECT_TRUE(Seen_Calls().empty());
    EXPECT_EQ(Shared_State().nperfiles, 0);
}

TEST_F(Startup, RootWindowOpensWithItsTitleBarsAndStatusParts) {
    EXPECT_EQ(Root_Window_Title(), "Curvello-2006 Version: 0.50-2012");
    Open_Root_Window(900, 600);
    EXPECT_EQ(Gui::Root_Title(), "Curvello-2006 Version: 0.50-2012");
    EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{Tool_Bar_Empty, 0}));
    EXPECT_EQ(Gui::Status_Part_Widths().size(), 5u);
    EXPECT_TRUE(Gui::Menu_Item_Exists(Exit_Command));
}

// Dispatch_Message picks the handler by Current_Window, while the message carries its own window
// or dialog number. A test must therefore set both, as the steps below do.
TEST_F(Startup, EachMessageGoesToTheHandlerOfItsWindow) {
    // The root window.
    Shared_State().Message_Record = Root_Message(Kind::Expose);
    Shared_State().Current_Window = 0;
    Dispatch_Message();
    EXPECT_EQ(Seen_Calls(), Expected({"Refresh_Plot_Window"}));

    // The quick view, before it was first opened (its handle is then 40).
    Forget_Calls();
    Shared_State().Message_Record = Root_Message(Kind::Key, 'a');
    Shared_State().Message_Record.window = Shared_State().QuickView_Window;
    Shared_State().Current_Window = Shared_State().QuickView_Window;
    Dispatch_Message();

    // The "HKL Gen" dialog: its close request closes the tool.
    Forget_Calls();
    // The flag is set by hand in place of opening the tool. A close request at the root window
    // would end the program, so Program_Ending staying false shows that the message did not go
    // there.
    Shared_State().Hkl_Gen_Open = true;
    Shared_State().Message_Record = Root_Message(Kind::Close_Request);
    Shared_State().Message_Record.dialog = Hkl_Gen_Dialog;
    Shared_State().Current_Window = Hkl_Gen_Dialog;
    Dispatch_Message();
    EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
    EXPECT_FALSE(Shell_Part().Program_Ending);

    // A window of no handler: dropped.
    for (const int window : {7, 127, 129, 999}) {
        // A close request is the telling message here: if an unknown window fell through to the
        // root handler, the program would be marked as ending. 127 and 129 lie on both sides of
        // the clipboard's dialog, 128.
        Forget_Calls();
        Shared_State().Message_Record = Root_Message(Kind::Close_Request);
        Shared_State().Message_Record.window = window;
        Shared_State().Current_Window = window;
        Dispatch_Message();
        EXPECT_TRUE(Seen_Calls().empty()) << window;
        EXPECT_FALSE(Shell_Part().Program_Ending) << window;
    }
}

TEST_F(Startup, EditorClosesOnCancelOrCloseRequestOnly) {
    struct Case {
        Kind kind;
        int value;
        bool closes;
    };
    // Kind and value count together: button 2 closes the editor, but a key or a changed field with
    // the same value 2 does not.
    const std::vector<Case> cases{{Kind::Button, 2, true},  {Kind::Close_Request, 0, true}, {Kind::Button, 1, false},
                                  {Kind::Key, 2, false},    {Kind::Expose, 0, false},       {Kind::Field_Changed, 2, false}};
    for (const Case& c : cases) {
        // A new pane is made for each case, since some cases close the one they get.
        Shared_State().Editor_Window = Gui::Create_Text_Pane("Curvello text editor");
        Gui::Set_Pane_Text(Shared_State().Editor_Window, "draft");
        Shared_State().Message_Record = Root_Message(c.kind, c.value);
        Shared_State().Message_Record.window = Shared_State().Editor_Window;
        Shared_State().Current_Window = Shared_State().Editor_Window;
        Dispatch_Message();
        // The text doubles as the sign of an open pane: a closed one reads back as empty, an open
        // one still holds "draft".
        EXPECT_EQ(Gui::Pane_Text(Shared_State().Editor_Window), c.closes ? "" : "draft") << static_cast<int>(c.kind) << " " << c.value;
        EXPECT_FALSE(Shell_Part().Program_Ending);
        Gui::Close_Child_Window(Shared_State().Editor_Window);
    }
}

TEST_F(Startup, ClipboardClearsItsTextAndCloses) {
    Gui::Dialog_Table table;
    table.number = 128;
    table.title = "Curvello ClipBoard";
    Gui::Control text;
    text.number = 1264;
    text.kind = Gui::Control_Kind::Text_Box;
    Gui::Control clear;
    clear.number = 1266;
    clear.kind = Gui::Control_Kind::Push_Button;
    clear.label = "Clear";
    clear.row = 2;
    // The copy keeps the kind and the row of the Clear button, so the two stand side by side and
    // differ in number, label and column.
    Gui::Control close = clear;
    close.number = 1267;
    close.label = "Close";
    close.column = 2;
    table.controls = {text, clear, close};
    ASSERT_TRUE(Gui::Register_Dialog(table));

    // A close request of the dialog closes it as its Close button does.
    for (const Kind closing : {Kind::Button, Kind::Close_Request}) {
        // The dialog is shown again in each round because the closing at the end of the round
        // before unloaded it.
        ASSERT_TRUE(Gui::Show_Modeless(128));
        Shared_State().Clipboard_Open = true;
        Gui::Put_Text(128, 1264, "found peaks");
        // Sends through the dispatcher rather than to the clipboard's handler, so the choice of
        // the handler for dialog 128 is tested as well.
        auto send = [](Kind kind, int value) {
            Shared_State().Message_Record = Root_Message(kind, value);
            Shared_State().Message_Record.dialog = 128;
            Shared_State().Current_Window = 128;
            Dispatch_Message();
        };
        send(Kind::Button, 1);  // not one of its buttons
        EXPECT_EQ(Gui::Get_Text(128, 1264).value, "found peaks");
        send(Kind::Button, 1266);
        // Clearing leaves a single blank in the box, not an empty text, and does not close the
        // dialog.
        EXPECT_EQ(Gui::Get_Text(128, 1264).value, " ");
        EXPECT_TRUE(Shared_State().Clipboard_Open);
        send(closing, closing == Kind::Button ? 1267 : 0);
        EXPECT_FALSE(Shared_State().Clipboard_Open);
        EXPECT_FALSE(Gui::Dialog_Loaded(128));
        EXPECT_FALSE(Shell_Part().Program_Ending);
    }
}

}  // namespace
