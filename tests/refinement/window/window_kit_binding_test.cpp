// The window build on the window kit, driven by the kit's scripted person (headless): the main
// window's menu and marks, a job loaded through the file dialog with its listing, plot and
// remembered directory, the boxes and the information window of the messages, the sequential
// options dialog, and the plot pane's zoom with its rubber band.
#include "refinement/window/window_kit_binding.hpp"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_program.hpp"
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_sequential.hpp"
#include "refinement/window/window_services.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Window;

// Sets just the kind and the number; the remaining fields keep their defaults. Run hands such
// messages to the kit's script, where each stands for one choice in the menu.
Gui::Message Command(int number) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Command;
    m.value = number;
    return m;
}

// The button is 1 for left and 2 for right, and the moves below pass 0. The position is a fraction
// of the pane with y counted upwards, so y 0.7 lies nearer the top than 0.4.
Gui::Message Pointer(Gui::Message_Kind kind, int window, int button, double x, double y) {
    Gui::Message m;
    m.kind = kind;
    m.window = window;
    m.value = button;
    m.x = x;
    m.y = y;
    return m;
}

// An empty path plays a file dialog that was cancelled, as the "browse cancelled" case below uses
// it.
Gui::Scripted_Answer File_Answer(const std::string& path) {
    Gui::Scripted_Answer a;
    a.file = path;
    return a;
}

// What a window of the kit shows now, read back by Qt's own PNG reader.
QImage Window_Picture(int handle, const fs::path& where) {
    const std::string path = (where / ("window_" + std::to_string(handle) + ".png")).string();
    // An empty string from the save means success; otherwise the kit's text appears in the
    // failure. Handle 0 gives the main window. The conversion puts pictures into one pixel format,
    // so that the colour comparisons below do not depend on how the PNG was stored.
    EXPECT_EQ(Gui::Save_Window_Png(handle, path), "");
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The program record, the message routines and the kit's script are global to the test process, so
// the fixture resets them before a test and clears the hooks after it. Without that a loaded job,
// a zoom or a queued message would leak into the next test.
class Kit_Binding : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        // A script or queued messages left by an earlier test must be gone before this test
        // installs its own.
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        // The scratch directory is also the working directory, which is why relative names such as
        // "pbso4.rcf" work in the runs below.
        dir_ = std::make_unique<test_support::Scratch_Directory>("wrefx_kit", true);
        const char* home = std::getenv("HOME");
        // The value is copied before setenv, which may invalidate the pointer getenv returned. The
        // flag keeps an unset HOME apart from an empty one, so that TearDown can unset it again.
        // With HOME in the scratch directory, .refinora_dir is written there and not in the user's
        // own home.
        had_home_ = home != nullptr;
        if (home) home_ = home;
        ::setenv("HOME", dir_->path().c_str(), 1);
        ::unsetenv("REFINORA");
        LTMD_Messages::Reset_Headless_Messages();
        Program.Shell = Window_Shell_State{};
        Program.Window_Plot = Live_Plot{};
        // With this loop installed, Window_Program_Main works through the scripted messages until
        // they end.
        Program.Run_Window_Loop = Kit_Window_Loop;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        // Closed while the kit's message routines are still installed; the lines below replace
        // them with empty ones.
        LTMD_Messages::Close_Info_Window();
        Program.Run_Window_Loop = nullptr;
        Program.Services = Window_Services{};
        LTMD_Messages::Window_Flavour = LTMD_Messages::Window_Message_Routines{};
        LTMD_Messages::Reset_Headless_Messages();
        // These hooks lead to the window build and would otherwise still be called by tests that
        // have no window.
        Refinement_Model::Stop_Warning_Box_Hook = nullptr;
        Refinement_Model::Screen_Message_Sink = nullptr;
        Refinement_Console::Screen_Unit = Refinement_Console::Standard_Output_Unit;
        if (had_home_) ::setenv("HOME", home_.c_str(), 1);
        else ::unsetenv("HOME");
        // Removed last, once HOME no longer points into it.
        dir_.reset();
    }

    // The program with the command-line words, the scripted person doing what messages and
    // answers say; the script's end closes the main window.
    int Run(const std::vector<std::string>& words, std::deque<Gui::Message> messages,
            std::deque<Gui::Scripted_Answer> answers = {}) {
        // Must come before the program starts, as the loop reads its messages from the script.
        // Installing a script also starts Gui::Recorded() anew, so the boxes and dialogs counted
        // after a run belong to that run. The result is the exit status: 0 for a normal end, 1
        // after a stopped job.
        Gui::Install_Script(std::move(messages), std::move(answers));
        return Window_Program_Main(Refinement_Model::Process_Job, words);
    }

    void Copy_Example() {
        for (const char* name : {"pbso4.rcf", "pbso4.dat"})
            fs::copy_file(fs::path(REFINORA_EXAMPLES) / name, dir_->path() / name, fs::copy_options::overwrite_existing);
    }

    const fs::path& Dir() const { return dir_->path(); }

private:
    std::unique_ptr<test_support::Scratch_Directory> dir_;
    std::string home_;
    // True when HOME was set before the test, even if it was empty.
    bool had_home_ = false;
};

TEST_F(Kit_Binding, TheMainWindowHasItsTitleSizeMenuAndTheModeMarksFollowTheCommands) {
    // Commands are given in order and the last one decides the mode. The fourth case sends
    // Sequential twice to show that repeating it does not switch the mark off again.
    struct Case {
        std::vector<int> commands;
        bool sequential_checked;
    };
    const Case cases[] = {
        {{}, false},
        {{Command_Sequential}, true},
        {{Command_Sequential, Command_Normal}, false},
        {{Command_Normal, Command_Sequential, Command_Sequential}, true},
    };
    for (const Case& c : cases) {
        // Sequential_Flag lives in the shell, so without a fresh one a case would start from the
        // mode the previous case left: the second ends with 1.
        Program.Shell = Window_Shell_State{};
        std::deque<Gui::Message> messages;
        for (const int command : c.commands) messages.push_back(Command(command));
        ASSERT_EQ(Run({}, messages), 0);
        // The menu, like the panes further down, can still be read after Run has returned.
        EXPECT_EQ(Gui::Menu_Checked(Command_Sequential), c.sequential_checked) << c.commands.size();
        EXPECT_EQ(Gui::Menu_Checked(Command_Normal), !c.sequential_checked) << c.commands.size();
        EXPECT_EQ(Program.Shell.Sequential_Flag, c.sequential_checked ? 1 : 0);
    }

    // Comparing whole lists checks the order of the entries as well as their numbers and texts.
    std::vector<std::pair<int, std::string>> shown, expected;
    for (const Gui::Menu_State& s : Gui::Menu_States()) shown.emplace_back(s.number, s.text);
    for (const Menu_Item& item : Main_Menu_Items()) expected.emplace_back(item.Command, item.Text);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Gui::Root_Title(), "Refinora Program");

    int screen_width = 0, screen_height = 0;
    Gui::Screen_Size(screen_width, screen_height);
    ASSERT_GT(screen_width, 0);
    // The expected size is worked out from the actual screen at the same 0.7 share, so the test
    // does not depend on the size of the headless screen.
    const auto [width, height] = Main_Window_Size(0.7f, screen_width, screen_height);
    const QImage root = Window_Picture(0, Dir());
    EXPECT_EQ(root.width(), width);
    EXPECT_EQ(root.height(), height);

    // The listing pane lies above the plot pane, both within the window and read-only text.
    EXPECT_TRUE(Gui::Pane_Read_Only(Program.Kit_Handles.Listing));
    const QImage listing = Window_Picture(Program.Kit_Handles.Listing, Dir());
    const QImage plot = Window_Picture(Program.Kit_Handles.Plot, Dir());
    // These are loose bounds: with a window 700 high the listing must exceed 175 rows. The sum
    // stays below the full height because the panes fill just the client area. The exact shares
    // are checked in the resizing test.
    EXPECT_GT(listing.height(), height / 4);
    EXPECT_GT(plot.height(), listing.height());
    EXPECT_LT(listing.height() + plot.height(), height);
    EXPECT_GT(plot.width(), width * 9 / 10);
}

TEST_F(Kit_Binding, LoadRunsTheExampleIntoTheListingAndPlotPanesAndExitRemembersTheDirectory) {
    Copy_Example();
    const std::string chosen = (Dir() / "pbso4.rcf").string();
    // Edit RCF comes after Load because the editor is started on the loaded job's control file.
    // The single file answer serves the dialog Load opens.
    ASSERT_EQ(Run({}, {Command(Command_Load), Command(Command_Edit_Rcf)}, {File_Answer(chosen)}), 0);

    const std::string listing = Gui::Pane_Text(Program.Kit_Handles.Listing);
    EXPECT_NE(listing.find(" =>  ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF"), std::string::npos) << listing;
    EXPECT_NE(listing.find("M U L T I -- P A T T E R N"), std::string::npos);
    EXPECT_NE(listing.find(" => Normal end, final calculations and writing..."), std::string::npos);
    EXPECT_NE(listing.find(" => END   Date:"), std::string::npos);
    EXPECT_TRUE(fs::exists(Dir() / "pbso4.out"));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    // The live plot was drawn during the cycles, and Edit RCF started the editor.
    EXPECT_TRUE(Program.Window_Plot.Ready());
    // More than one draw shows that the pane was redrawn during the run and not just painted once.
    EXPECT_GT(Gui::Graphics_Draw_Count(Program.Kit_Handles.Plot), 1);
    // The editor gets the bare file name although the dialog returned a full path.
    EXPECT_EQ(Gui::Recorded().launches, (std::vector<std::vector<std::string>>{{"tabex", "pbso4.rcf"}}));
    // Exit (the script's end closes the window) wrote the remembered directory under HOME.
    EXPECT_EQ(test_support::Read_Lines(Dir() / ".refinora_dir"),
              (std::vector<std::string>{Dir().string() + "/", "pbso4"}));
}

// A job that stops (its data file is missing) shows the stop box; the window loop takes the
// stop, closes every unit with what was written to it and ends the program with status 1.
TEST_F(Kit_Binding, AStoppedJobShowsTheStopBoxAndEndsTheProgramWithStatusOne) {
    // Only the control file is copied, under a new name, so no data file with the code "nodata"
    // exists.
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf", Dir() / "nodata.rcf");
    ASSERT_EQ(Run({(Dir() / "nodata.rcf").string()}, {}), 1);
    // Has to stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(Gui::Recorded().boxes.empty());
    const auto& box = Gui::Recorded().boxes.back();
    EXPECT_EQ(box.title, "Stop/Warning Box");
    EXPECT_EQ(box.icon, int(Gui::Box_Icon::Stop));
    EXPECT_NE(box.text.find("Error opening the data file of pattern 1: nodata"), std::string::npos) << box.text;
    // Goes through the whole range of unit numbers. Standard output is the one unit allowed to
    // stay connected; a connected unit other than that one fails with its number.
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        EXPECT_FALSE(runtime::Is_Connected(unit) && unit != runtime::Output_Unit) << unit;
    // the job stops before its listing is created
    EXPECT_FALSE(std::filesystem::exists(Dir() / "nodata.out"));
}

TEST_F(Kit_Binding, ExitWithoutAJobRemembersABlankDirectory) {
    ASSERT_EQ(Run({}, {}), 0);
    // The file is written even when nothing was loaded: one empty line for the directory and one
    // for the job code.
    EXPECT_EQ(test_support::Read_Lines(Dir() / ".refinora_dir"), (std::vector<std::string>{"", ""}));
}

TEST_F(Kit_Binding, MessageBoxesCarryTheirTitlesIconsAndButtons) {
    // Run before anything was loaded says so in an error box.
    ASSERT_EQ(Run({}, {Command(Command_Run)}), 0);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "! No RCF file loaded: choose one with Load !");
    EXPECT_EQ(Gui::Recorded().boxes[0].icon, int(Gui::Box_Icon::Exclamation));
    EXPECT_EQ(Gui::Recorded().boxes[0].buttons, int(Gui::Box_Buttons::Ok));

    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*show)();
        const char* title;
        Gui::Box_Icon icon;
        Gui::Box_Buttons buttons;
        int scripted;  // the scripted person's button
        int exit;      // what the program reads back
    };
    const Case cases[] = {
        {"info", [] { LTMD_Messages::Show_Info_Box("an info  "); }, "Information Message", Gui::Box_Icon::Information,
         Gui::Box_Buttons::Ok, 1, 1},
        {"warning", [] { LTMD_Messages::Show_Warning_Box("a warning"); }, "Warning Message",
         Gui::Box_Icon::Exclamation, Gui::Box_Buttons::Ok, 1, 1},
        {"error", [] { LTMD_Messages::Show_Error_Box("an error"); }, "Error Message", Gui::Box_Icon::Exclamation,
         Gui::Box_Buttons::Ok, 1, 1},
        {"question no", [] { LTMD_Messages::Show_Question_Box("a question", "Asked"); }, "Asked",
         Gui::Box_Icon::Question, Gui::Box_Buttons::Yes_No, 2, 2},
        {"alert yes", [] { LTMD_Messages::Show_Alert_Box("an alert", "Alert"); }, "Alert", Gui::Box_Icon::Stop,
         Gui::Box_Buttons::Yes_No, 1, 1},
        {"stop warning", [] { Refinement_Model::Show_Stop_Warning("stopping", 0); }, "Stop/Warning Box",
         Gui::Box_Icon::Stop, Gui::Box_Buttons::Ok, 1, 1},
    };
    // Each case installs its own script with one answer, so exactly one box is recorded and index
    // 0 is the case's own.
    for (const Case& c : cases) {
        Gui::Scripted_Answer answer;
        answer.exit_button = c.scripted;
        Gui::Install_Script({}, {answer});
        c.show();
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u) << c.what;
        const auto& box = Gui::Recorded().boxes[0];
        EXPECT_EQ(box.title, c.title) << c.what;
        EXPECT_EQ(box.icon, int(c.icon)) << c.what;
        EXPECT_EQ(box.buttons, int(c.buttons)) << c.what;
        // The position after the last non-blank must equal the length. "an info  " is passed with
        // two blanks: shown trimmed it gives 6 + 1 = 7 against 7, while untrimmed it would give 7
        // against 9.
        EXPECT_EQ(box.text.find_last_not_of(' ') + 1, box.text.size()) << c.what << ": trailing blanks shown";
        // Only the Yes/No boxes offer a choice to read back; for the Ok boxes the exit value in
        // the table is not compared.
        if (c.buttons == Gui::Box_Buttons::Yes_No) {
            EXPECT_EQ(LTMD_Messages::Last_Dialog_Exit_Button(), c.exit) << c.what;
        }
    }
}

TEST_F(Kit_Binding, TheInformationWindowOpensByModeAndClosesByHandOrByCall) {
    // An empty run installs the kit's message routines, which stay in place after it ends, so the
    // information window can be driven by direct calls.
    ASSERT_EQ(Run({}, {}), 0);
    int screen_width = 0, screen_height = 0;
    Gui::Screen_Size(screen_width, screen_height);

    struct Case {
        int mode;
        bool entry_field;
        const char* text;  // nullptr: no editor
    };
    // Mode 0 opens an editor with an entry field, mode 1 an editor without one, and mode 2 a
    // window with no editor, so no text is compared for it.
    for (const Case& c : {Case{0, true, "first line\nsecond"}, Case{1, false, "first line\nsecond"},
                          Case{2, false, nullptr}}) {
        LTMD_Messages::Append_Info_Window_Line("first line   ", c.mode);
        // Passes a different mode on purpose: 1, 0 and -1 for the three cases. The entry field
        // checked below must still follow the first call.
        LTMD_Messages::Append_Info_Window_Line("second", 1 - c.mode);  // the mode counts only at the opening
        // Read again in each round, because closing sets the handle back to 0 and the next line
        // opens another window.
        const int info = Program.Kit_Handles.Info;
        ASSERT_NE(info, 0) << c.mode;
        EXPECT_EQ(Gui::Pane_Has_Entry_Field(info), c.entry_field) << c.mode;
        if (c.text) {
            EXPECT_EQ(Gui::Pane_Text(info), c.text) << c.mode;
            EXPECT_TRUE(Gui::Pane_Read_Only(info)) << c.mode;
        }
        // Half the screen high, the frame's title bar included.
        const int height = Window_Picture(info, Dir()).height();
        // On a screen 1080 high the picture must be over 480 and at most 540 rows; the 60 rows
        // below half leave room for the title bar. Adding 1 rounds half of an odd height up.
        EXPECT_LE(height, (screen_height + 1) / 2) << c.mode;
        EXPECT_GT(height, screen_height / 2 - 60) << c.mode;
        LTMD_Messages::Close_Info_Window();
        EXPECT_EQ(Program.Kit_Handles.Info, 0);
        EXPECT_EQ(Gui::Pane_Text(info), "") << "closed for good";
    }

    // Closed by hand: the next line opens a new window.
    LTMD_Messages::Append_Info_Window_Line("one");
    const int first = Program.Kit_Handles.Info;
    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    close.window = first;
    EXPECT_TRUE(Handle_Window_Message(Refinement_Model::Process_Job, close));
    // Closing by hand must clear the open flag too, otherwise the next line would be sent to a
    // window that no longer exists.
    EXPECT_FALSE(LTMD_Messages::Info_Window_Open);
    LTMD_Messages::Append_Info_Window_Line("two");
    EXPECT_NE(Program.Kit_Handles.Info, first);
    // Text of the closed window is not carried over: "one" does not reappear.
    EXPECT_EQ(Gui::Pane_Text(Program.Kit_Handles.Info), "two");
}

TEST_F(Kit_Binding, TheSequentialDialogGivesItsFieldsAsOptions) {
    // The run with an empty script fills Program.Services, which SetUp does not do; the dialog is
    // then called through it directly, without the menu.
    ASSERT_EQ(Run({}, {}), 0);
    using Fields = std::vector<std::pair<int, std::string>>;
    // The fields given by number are set to "1" and come back as the three true entries of Save;
    // the entries not ticked stay false. First 5 and Last 3 are in descending order to show that
    // the dialog hands the numbers on as typed.
    const Fields typed = {{Field_Starting_Code, "start"}, {Field_Data_Code, "run"}, {Field_Extension, ".xy"},
                          {Field_First, "5"},           {Field_Last, "3"},        {1017, "1"},
                          {1019, "1"},                  {1001, "1"}};
    struct Case {
        const char* what;
        std::deque<Gui::Scripted_Answer> answers;
        std::deque<Gui::Message> messages;
        // Empty when the dialog is expected to count as cancelled.
        std::optional<Sequential_Options> expected;
    };
    Sequential_Options all;
    all.Code = "start";
    all.Data_Code = "run";
    all.Extension = ".xy";
    all.First = 5;
    all.Last = 3;
    all.Save = {true, false, true, false, true};
    // The code is the chosen path without its .rcf ending. Fields left alone in the dialog must
    // come back with the defaults of Sequential_Options.
    Sequential_Options browsed;
    browsed.Code = "/data/jobs/series";
    browsed.Data_Code = "d";
    // After Browse the dialog is still open and its scripted answer is used up, so OK has to
    // arrive as a button message from the script's queue.
    Gui::Message ok;
    ok.kind = Gui::Message_Kind::Button;
    ok.dialog = Sequential_Dialog;
    ok.value = Button_OK;

    const Case cases[] = {
        {"ok", {Gui::Scripted_Answer{Button_OK, typed, "", "", "", {}}}, {}, all},
        {"cancel", {Gui::Scripted_Answer{Button_Cancel, typed, "", "", "", {}}}, {}, std::nullopt},
        // Browse keeps the dialog open with the chosen file's code in field 1007; OK then.
        {"browse",
         {Gui::Scripted_Answer{Button_Browse, {{Field_Data_Code, "d"}}, "", "", "", {}},
          File_Answer("/data/jobs/series.rcf")},
         {ok},
         browsed},
        // Browse cancelled, then the window closed: the dialog counts as cancelled.
        {"browse cancelled", {Gui::Scripted_Answer{Button_Browse, {}, "", "", "", {}}, File_Answer("")}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Gui::Install_Script(c.messages, c.answers);
        const std::optional<Sequential_Options> got = Program.Services.Show_Sequential_Options();
        // One entry is expected in the browse cases too: choosing a file must not show the dialog
        // a second time.
        EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Sequential_Dialog}) << c.what;
        // Checked before the contents, so that neither optional is read while empty; a cancelled
        // case ends at the next line.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->Code, c.expected->Code) << c.what;
        EXPECT_EQ(got->Data_Code, c.expected->Data_Code) << c.what;
        EXPECT_EQ(got->Extension, c.expected->Extension) << c.what;
        EXPECT_EQ(got->First, c.expected->First) << c.what;
        EXPECT_EQ(got->Last, c.expected->Last) << c.what;
        EXPECT_EQ(got->Save, c.expected->Save) << c.what;
    }
}

TEST_F(Kit_Binding, LoadInSequentialModeRunsTheSeriesTheDialogAsksFor) {
    Copy_Example();
    // The names follow from the dialog's fields: data code "run", a number from 1 to 2 and the
    // extension ".dat". Both are copies of the example's data, so one control file fits them.
    for (const char* name : {"run1.dat", "run2.dat"}) fs::copy_file(Dir() / "pbso4.dat", Dir() / name);
    Gui::Scripted_Answer settings;
    settings.exit_button = Button_OK;
    settings.fields = {{Field_Starting_Code, "pbso4"}, {Field_Data_Code, "run"}, {Field_Extension, ".dat"},
                       {Field_First, "1"},             {Field_Last, "2"}};
    // Sequential has to come first: in that mode Load asks through the options dialog, which takes
    // the one scripted answer, and no file dialog needs one.
    ASSERT_EQ(Run({}, {Command(Command_Sequential), Command(Command_Load)}, {settings}), 0);

    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Sequential_Dialog});
    const std::string listing = Gui::Pane_Text(Program.Kit_Handles.Listing);
    EXPECT_NE(listing.find("Sequential Mode"), std::string::npos) << listing;
    EXPECT_NE(listing.find("## Refinora processing run1.dat"), std::string::npos);
    EXPECT_NE(listing.find("## Refinora processing run2.dat"), std::string::npos);
    EXPECT_NE(listing.find(" => Number of processed files:       2"), std::string::npos);
    // The jobs' own messages went to the series' log, not to the pane.
    EXPECT_EQ(listing.find(" => END   Date:"), std::string::npos);
    // Together with the line above this shows that the message was redirected and not merely lost.
    EXPECT_NE(test_support::Read_File(Dir() / "pbso4.log").find(" => END   Date:"), std::string::npos);
}

TEST_F(Kit_Binding, ThePlotPaneZoomsIntoTheDraggedRectangleShownInRedAndTheRightButtonGivesTheFullView) {
    Copy_Example();
    // Before a job the pane's pointer messages do nothing.
    ASSERT_EQ(Run({}, {}), 0);
    const int plot = Program.Kit_Handles.Plot;
    EXPECT_TRUE(Handle_Window_Message(Refinement_Model::Process_Job, Pointer(Gui::Message_Kind::Mouse_Down, plot, 1, 0.3, 0.3)));
    // The message is handled, but without a job there is no plot to zoom, so no drag may begin.
    EXPECT_FALSE(Program.Window_Plot.Dragging());

    ASSERT_EQ(Run({"pbso4.rcf"}, {}), 0);
    // Taken after the second run rather than reused from the first.
    const int pane = Program.Kit_Handles.Plot;
    // A copy, since the zoom changes the plot's own box and the right button must bring these
    // limits back.
    const Plot_Box full = Program.Window_Plot.Box();
    const int drawn = Gui::Graphics_Draw_Count(pane);
    Handle_Window_Message(Refinement_Model::Process_Job, Pointer(Gui::Message_Kind::Mouse_Down, pane, 1, 0.3, 0.4));
    // The pointer stops where the button is released later, so the band in the picture is the
    // rectangle zoomed into.
    Handle_Window_Message(Refinement_Model::Process_Job, Pointer(Gui::Message_Kind::Mouse_Move, pane, 0, 0.6, 0.7));
    ASSERT_TRUE(Program.Window_Plot.Dragging());

    // The band's left edge (x = 0.3 of the pane, y from 0.4 to 0.7 upwards) is red.
    const QImage shot = Window_Picture(pane, Dir());
    const int edge_x = int(0.3 * shot.width());
    int red = 0, rows = 0;
    // Picture rows count downwards, so y from 0.4 to 0.7 upwards covers the rows from 0.3 to 0.6
    // of the height. The range is drawn in a little at both ends to keep clear of the corners.
    // With 500 rows it runs from 160 to 290, which makes 131 rows.
    for (int y = int(0.32 * shot.height()); y <= int(0.58 * shot.height()); ++y, ++rows) {
        bool found = false;
        // One column either side allows for rounding: at a width of 901 the edge is sought in
        // columns 269 to 271.
        for (int x = edge_x - 1; x <= edge_x + 1; ++x) found = found || QColor(shot.pixel(x, y)) == QColor(Qt::red);
        // Adds 1 at most per row, however many of the three columns are red, so equality with the
        // row count means an unbroken edge.
        red += found;
    }
    EXPECT_EQ(red, rows);

    // Must be worked out before the release: Plot_X converts with the current box, and after the
    // zoom the same fractions would give other values.
    const float x0 = Program.Window_Plot.Plot_X(0.3f), x1 = Program.Window_Plot.Plot_X(0.6f);
    Handle_Window_Message(Refinement_Model::Process_Job, Pointer(Gui::Message_Kind::Mouse_Up, pane, 1, 0.6, 0.7));
    EXPECT_FALSE(Program.Window_Plot.Dragging());
    EXPECT_FLOAT_EQ(Program.Window_Plot.Box().X_Min, x0);
    EXPECT_FLOAT_EQ(Program.Window_Plot.Box().X_Max, x1);
    EXPECT_GT(Gui::Graphics_Draw_Count(pane), drawn);
    // The band is gone with the release (red is left only where observed points fall).
    const QImage after = Window_Picture(pane, Dir());
    // Looks at the single column of the former edge. Of 131 rows at most 64 may be red, which
    // tolerates observed points but not a band still drawn.
    int red_after = 0;
    for (int y = int(0.32 * after.height()); y <= int(0.58 * after.height()); ++y)
        red_after += QColor(after.pixel(edge_x, y)) == QColor(Qt::red);
    EXPECT_LT(red_after, rows / 2);

    Handle_Window_Message(Refinement_Model::Process_Job, Pointer(Gui::Message_Kind::Mouse_Down, pane, 2, 0.5, 0.5));
    EXPECT_FLOAT_EQ(Program.Window_Plot.Box().X_Min, full.X_Min);
    EXPECT_FLOAT_EQ(Program.Window_Plot.Box().X_Max, full.X_Max);
}

TEST_F(Kit_Binding, ThePanesFollowAResizedMainWindow) {
    // The window is opened without the program's loop, so that the test can resize it midway and
    // pass the messages on itself.
    Gui::Install_Script({});
    Open_Main_Window();
    // The client area's size and the panes' places in it: the listing on top, the plot below,
    // the two covering it.
    const auto check_panes = [](const char* when) {
        SCOPED_TRACE(when);
        int width = 0, height = 0;
        Gui::Root_Client_Size(width, height);
        const Gui::Window_Place listing = Gui::Child_Geometry(Program.Kit_Handles.Listing);
        const Gui::Window_Place plot = Gui::Child_Geometry(Program.Kit_Handles.Plot);
        EXPECT_EQ(listing.x, 0);
        EXPECT_EQ(listing.y, 0);
        EXPECT_EQ(listing.width, width);
        // The listing takes 0.4 of the height to within a pixel, and the plot takes the rest. In
        // an area 601 high, a listing of 240 rows leaves 361 for the plot, with no gap or overlap.
        EXPECT_NEAR(listing.height, 0.4 * height, 1.0);
        EXPECT_EQ(plot.x, 0);
        EXPECT_EQ(plot.y, listing.height);
        EXPECT_EQ(plot.width, width);
        EXPECT_EQ(plot.y + plot.height, height);
    };
    check_panes("opened");
    int width = 0, height = 0;
    Gui::Root_Client_Size(width, height);
    // The second step starts from the grown window, so the net change is 60 narrower and 40 lower
    // than at the opening.
    for (const auto& [grow_x, grow_y] : {std::pair{240, 160}, std::pair{-300, -200}}) {
        const QImage root = Window_Picture(0, Dir());
        Gui::Set_Root_Size(root.width() + grow_x, root.height() + grow_y);
        // Lets the kit deal with the new size first, so that the messages it causes are queued
        // before the loop below looks for them.
        Gui::Process_Paint_Events();
        // Peeking leaves the message in the queue and Get_Message in the body takes it out. The
        // loop ends at None, so Get_Message is called only when a message is there.
        for (Gui::Message m = Gui::Peek_Message(); m.kind != Gui::Message_Kind::None; m = Gui::Peek_Message())
            ASSERT_TRUE(Handle_Window_Message(Refinement_Model::Process_Job, Gui::Get_Message()));
        int new_width = 0, new_height = 0;
        Gui::Root_Client_Size(new_width, new_height);
        // Guards the check that follows, which would also pass if the window had not changed at
        // all.
        EXPECT_NE(new_width, width);
        width = new_width;
        check_panes(grow_x > 0 ? "grown" : "shrunk");
    }
}

}  // namespace
