// The root window's handler: what each kind of message does, where mouse messages go in each
// plot mode and mouse mode, and the end of the program by a close request or by "E&xit".
#include "plotter/shell/root_window.hpp"

#include "plotter/interaction/cursor_readout.hpp"
#include "plotter/interaction/grid_mouse.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/interaction/interaction_part.hpp"
#include "plotter/shell/shell_part.hpp"

#include "../support/shell_fixture.hpp"

#include "platform/gui/kit_menus.hpp"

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

class RootWindow : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
};

TEST_F(RootWindow, MessagesWithoutAnAnswerChangeNothing) {
    struct Case {
        Kind kind;
        int value;
    };
    // A push button, a key, commands outside the range and commands in it without a row.
    const std::vector<Case> cases{{Kind::Button, 1},       {Kind::Key, 'a'},         {Kind::Tab_Changed, 2},
                                  {Kind::Timer, 1},        {Kind::Field_Changed, 3}, {Kind::Command, 40001},
                                  {Kind::Command, 40223},  {Kind::Command, 40140},   {Kind::Command, 40112},
                                  {Kind::Command, 40143},  {Kind::Command, 40153},   {Kind::Command, 40003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " value " << c.value);
        Shared_State().Plot_Mode = "single";
        Send(Root_Message(c.kind, c.value));
        EXPECT_TRUE(Seen_Calls().empty());
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        EXPECT_FALSE(Shell_Part().Program_Ending);
        EXPECT_EQ(Shared_State().Plot_Mode, "single");
    }
}

TEST_F(RootWindow, ExposeRepaintsAndResizeRedraws) {
    Send(Root_Message(Kind::Expose));
    EXPECT_EQ(Seen_Calls(), Expected({"Refresh_Plot_Window"}));
    Forget_Calls();
    Send(Root_Message(Kind::Resize));
    EXPECT_EQ(Seen_Calls(), Expected({"Draw_Current_Plot"}));
}

TEST_F(RootWindow, MouseMessagesGoToTheToolOfThePlotModeAndMoveMode) {
    struct Case {
        const char* mode;
        int move_mode;
        const char* handler;  // empty: nothing
    };
    const std::vector<Case> cases{
        {"none", 0, ""},
        {"none", 3, ""},
        {"none", 42, ""},
        {"single", 0, "MouseMovement_Cursor"},
        {"multi", 0, "MouseMovement_Cursor"},
        {"calculation", 0, "MouseMovement_Cursor"},
        {"calculation", 4, "MouseMovement_Cursor"},
        {"calculation", 99, "MouseMovement_Cursor"},
        {"graph_2dcontour", 0, ""},
    };
    for (const Kind kind : {Kind::Mouse_Down, Kind::Mouse_Up, Kind::Mouse_Move}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.mode << " / " << c.move_mode << " kind " << static_cast<int>(kind));
            Forget_Calls();
            Shared_State().Plot_Mode = c.mode;
            Shared_State().Move_Mode = c.move_mode;
            const bool cursor = std::string(c.handler) == "MouseMovement_Cursor";
            if (cursor) Interaction_Part().Drag_Active = kind == Kind::Mouse_Up ? 1 : 0;
            Send(Root_Message(kind, 1));
            if (cursor) {
                // The cursor's handler: a press of button 1 starts its drag, the release ends it.
                EXPECT_TRUE(Seen_Calls().empty());
                EXPECT_EQ(Interaction_Part().Drag_Active, kind == Kind::Mouse_Down ? 1 : 0);
                Interaction_Part().Drag_Active = 0;
            } else {
                EXPECT_TRUE(Seen_Calls().empty());
            }
            EXPECT_TRUE(Shared_State().Fault_Log.empty());
        }
    }
}

// The mouse tools of the single and multi modes, each seen by what it does with the message:
// the right button ends the pan, the excluded region and the offset, giving back their
// commands; a move in the frame shows the scale tools' prompts.
TEST_F(RootWindow, MouseMessagesReachTheMouseToolOfTheMoveMode) {
    struct Case {
        int move_mode;
        Kind kind;
        int command;         // a command the tool enables again (0: none)
        const char* prompt;  // status part 1 afterwards
        int move_mode_after;
    };
    const std::vector<Case> cases{
        {1, Kind::Mouse_Down, 40105, "", 0},
        {2, Kind::Mouse_Down, 40110, "", 0},
        {3, Kind::Mouse_Down, 0, "", 0},
        {4, Kind::Mouse_Move, 0, "Select pivot reference point to scaling Y.", 4},
        {5, Kind::Mouse_Move, 0, "Select pivot reference point to scaling X.", 5},
    };
    Gui::Set_Status_Parts({200, 100, 150, 150, 100});
    Gui::Show_Tool_Bars(30102, 30104);  // the pan's commands are on the second bar
    for (const char* mode : {"single", "multi"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << mode << " / " << c.move_mode);
            Forget_Calls();
            Gui::Set_Status_Text(0, "");
            Gui::Set_Menu_Enabled(40105, false);
            Gui::Set_Menu_Enabled(40110, false);
            Shared_State().Plot_Mode = mode;
            Shared_State().Move_Mode = c.move_mode;
            Shared_State().Drawn_Xmin = 0.0f;
            Shared_State().Drawn_Xmax = 50.0f;
            Shared_State().Drawn_Ymin = 0.0f;
            Shared_State().Drawn_Ymax = 1000.0f;
            Gui::Message message = Root_Message(c.kind, c.kind == Kind::Mouse_Down ? Kit_Mouse_Button(Mouse_Right) : 0);
            message.x = 600.0;
            message.y = 400.0;
            Send(message);
            EXPECT_EQ(Shared_State().Move_Mode, c.move_mode_after);
            if (c.command != 0) {
                EXPECT_TRUE(Gui::Menu_Enabled(c.command));
            }
            EXPECT_EQ(Gui::Status_Text(0), c.prompt);
            EXPECT_TRUE(Seen_Calls().empty());
            EXPECT_TRUE(Shared_State().Fault_Log.empty());
        }
    }
}

// The grid views' handlers, seen by what a press and a release start and end: the contour
// map's zoom box (left button) and the drag that turns a 3-D view (any button).
TEST_F(RootWindow, MouseMessagesOfTheGridViewsGoToTheirHandlers) {
    struct Case {
        const char* mode;
        int move_mode;
    };
    // The grid the views were entered with: a release that gives a box too small to zoom
    // draws the former view of it again.
    Shared_State().Grid_X = {10.0f, 20.0f, 30.0f};
    Shared_State().Grid_Y = {1.0f, 2.0f};
    Shared_State().Grid_Z = {1.0f, 2.0f, 3.0f, 2.0f, 3.0f, 4.0f};
    Shared_State().Grid_Y_Title = "Pattern";
    for (const Case& c : std::vector<Case>{{"graph2dcontour", 1}, {"graph3d", 2}, {"graph3dsurf", 0}}) {
        SCOPED_TRACE(c.mode);
        Shared_State().Fault_Log.clear();
        Interaction_Part().Grid_Mouse = {};
        Shared_State().Plot_Mode = c.mode;
        Shared_State().Move_Mode = c.move_mode;
        const bool contour = std::string(c.mode) == "graph2dcontour";
        Send(Root_Message(Kind::Mouse_Down, 1));
        EXPECT_EQ(Interaction_Part().Grid_Mouse.Zoom_Box_Active, contour ? 1 : 0);
        EXPECT_EQ(Interaction_Part().Grid_Mouse.Drag_3D_Active, !contour);
        EXPECT_TRUE(Shared_State().Fault_Log.empty());
        Send(Root_Message(Kind::Mouse_Up, 1));
        EXPECT_EQ(Interaction_Part().Grid_Mouse.Zoom_Box_Active, 0);
        EXPECT_FALSE(Interaction_Part().Grid_Mouse.Drag_3D_Active);
        EXPECT_TRUE(Shared_State().Fault_Log.empty());
    }
    Gui::Set_Message_Kind_Enabled(Kind::Mouse_Up, true);
}

TEST_F(RootWindow, UnknownMoveModeIsAFaultThatChangesNothing) {
    for (const char* mode : {"single", "multi"}) {
        for (const int move_mode : {-1, 6}) {
            Shared_State().Fault_Log.clear();
            Forget_Calls();
            Shared_State().Plot_Mode = mode;
            Shared_State().Move_Mode = move_mode;
            Send(Root_Message(Kind::Mouse_Move));
            ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
            EXPECT_EQ(Shared_State().Fault_Log[0], "Fault: /root_window/Ihand_WinRoot/17 Unknown MoveMode ");
            EXPECT_TRUE(Seen_Calls().empty());
            EXPECT_EQ(Shared_State().Move_Mode, move_mode);
            EXPECT_FALSE(Shell_Part().Program_Ending);
        }
    }
}

// A start folder and a settings folder of their own, and the current folder elsewhere.
class ExitSequence : public RootWindow {
protected:
    void SetUp() override {
        RootWindow::SetUp();
        root_ = fs::temp_directory_path() / ("p35l_exit_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "start");
        fs::create_directories(root_ / "home" / ".vpf");
        fs::create_directories(root_ / "work");
        before_ = fs::current_path();
        fs::current_path(root_ / "work");
        Shared_State().Start_Folder = (root_ / "start").string();
        Shared_State().Settings_Folder = (root_ / "home" / ".vpf").string();
        Shared_State().Recent_Files = {"/data/a.prf", "/data/b.dat", "-", "-", "-"};
    }
    void TearDown() override {
        fs::current_path(before_);
        fs::remove_all(root_);
        RootWindow::TearDown();
    }
    static std::vector<std::string> Lines(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    fs::path root_, before_;
};

TEST_F(ExitSequence, CloseRequestAndExitLeaveTheSameFiles) {
    struct Run {
        std::vector<std::string> dir, recent;
    };
    std::vector<Run> runs;
    for (const Gui::Message& message : {Root_Message(Kind::Close_Request), Root_Message(Kind::Command, Exit_Command)}) {
        fs::remove(fs::path(Shared_State().Settings_Folder) / "curvello.dir");
        fs::remove(fs::path(Shared_State().Start_Folder) / "curvello.mlf");
        Shell_Part().Program_Ending = false;
        Send(message);
        EXPECT_TRUE(Shell_Part().Program_Ending);
        runs.push_back({Lines(fs::path(Shared_State().Settings_Folder) / "curvello.dir"), Lines(fs::path(Shared_State().Start_Folder) / "curvello.mlf")});
    }
    ASSERT_EQ(runs[0].dir.size(), 1u);
    EXPECT_EQ(runs[0].dir[0], fs::current_path().string());
    EXPECT_EQ(Shared_State().Working_Folder, fs::current_path().string());
    EXPECT_EQ(runs[0].recent, (std::vector<std::string>{"/data/a.prf", "/data/b.dat", "-", "-", "-"}));
    EXPECT_EQ(runs[1].dir, runs[0].dir);
    EXPECT_EQ(runs[1].recent, runs[0].recent);
    // Nothing beside the two files: the temporary files are gone, nothing went to the current
    // folder.
    EXPECT_FALSE(fs::exists(root_ / "work" / "curvello.dir"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Shared_State().Settings_Folder), fs::directory_iterator()), 1);
}

TEST_F(ExitSequence, WithoutASettingsFolderNoFolderFileIsWrittenAndTheProgramStillEnds) {
    Shared_State().Settings_Folder.clear();
    EXPECT_EQ(Curvello_Dir_Path(), "");
    Send(Root_Message(Kind::Close_Request));
    EXPECT_TRUE(Shell_Part().Program_Ending);
    EXPECT_FALSE(fs::exists(root_ / "work" / "curvello.dir"));
    EXPECT_FALSE(fs::exists(fs::path("/") / "curvello.dir"));
    EXPECT_EQ(Lines(fs::path(Shared_State().Start_Folder) / "curvello.mlf").size(), 5u);
}

TEST_F(ExitSequence, AnUnwritableSettingsFolderIsNotReportedAndAnOlderFileStaysWhole) {
    const fs::path file = fs::path(Shared_State().Settings_Folder) / "curvello.dir";
    std::ofstream(file) << "/older/folder\n";
    // A settings "folder" that is a file cannot take the new file.
    Shared_State().Settings_Folder = file.string();
    Send(Root_Message(Kind::Command, Exit_Command));
    EXPECT_TRUE(Shell_Part().Program_Ending);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(Lines(file), std::vector<std::string>{"/older/folder"});
}

}  // namespace
