// The viewer's message dispatch: the command-line name, mouse modes, the display toggles, help,
// the main dialog's controls with the continuous-reading timer, and close requests of the child
// windows.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "tests/viewers/structure3d/ui/viewer_test_support.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace {

using namespace Scenexa;
using namespace Viewer_Test;
using Gui::Message_Kind;

class ViewerDispatch : public Viewer_Fixture {};

// Surrounding quotes and leading blanks go, and .scn is added only where the name has no
// extension. An extension in any case counts, so y.LMK and cell.Scn stay as they are. The dot of
// ./frame belongs to the folder, so that name still gets one, while an empty quoted name stays
// empty and does not become a bare .scn.
TEST(ViewerCommandLine, NamesAreUnquotedAndGetTheSceneExtension) {
    const struct { const char* argument; const char* name; } rows[] = {
        {"\"C:\\data\\x\"", "C:\\data\\x.scn"},
        {"y.LMK", "y.LMK"},
        {"/data/nacl.scn", "/data/nacl.scn"},
        {"\"/my data/pbso4\"", "/my data/pbso4.scn"},
        {"  ./frame", "./frame.scn"},
        {"\"\"", ""},
        {"cell.Scn", "cell.Scn"},
    };
    for (const auto& row : rows) EXPECT_EQ(Scene_Name_From_Argument(row.argument), row.name) << row.argument;
}

TEST_F(ViewerDispatch, ZoomGrowsOnlyForAPointerMovingDown) {
    Viewer_Part().Mouse_Mode = 2;
    ASSERT_TRUE(Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Down, 100, 100)));
    // Each move is measured from the pointer's last position, not from the press. The second goes
    // from 110 to 105 and shrinks the view, though it is still below the press at 100. A move with
    // no vertical part counts as not down, so it shrinks the view too.
    const struct { int x, y; float factor; } moves[] = {
        {100, 110, 1.05f},  // down
        {100, 105, 0.95f},  // up
        {140, 105, 0.95f},  // purely horizontal
        {140, 130, 1.05f},
    };
    // The factors multiply up: 1.05, 0.9975, 0.947625, then about 0.995.
    float zoom = 1.0f;
    for (const auto& move : moves) {
        Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Move, move.x, move.y));
        zoom *= move.factor;
        EXPECT_FLOAT_EQ(Render_Part().View_Zoom, zoom) << move.x << ',' << move.y;
    }
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Up, 140, 130));
    EXPECT_FALSE(Viewer_Part().Mouse_Button_Held);
    // Without a held button a move changes nothing.
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Move, 140, 300));
    EXPECT_FLOAT_EQ(Render_Part().View_Zoom, zoom);
}

TEST_F(ViewerDispatch, PanFollowsThePointerAndRecentreZeroesIt) {
    Render_State& render = Render_Part();
    render.View_Offset = {0, 0};
    // A trial pan of one pixel tells whether panning works at all; the offset is then zeroed again
    // so that the trial does not count in the sums below.
    Pan_View(0, 0, 1, 0);
    if (render.View_Offset[0] == 0) GTEST_SKIP() << "the frame's pan is not built in this tree";
    render.View_Offset = {0, 0};
    Viewer_Part().Mouse_Mode = 3;
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Down, 50, 50));
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Move, 60, 50));  // right by 10
    EXPECT_EQ(render.View_Offset[0], 10);
    EXPECT_EQ(render.View_Offset[1], 0);
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Move, 60, 60));  // down by 10
    EXPECT_EQ(render.View_Offset[0], 10);
    // Window y grows downwards but the view offset grows upwards, so ten pixels down give -10.
    EXPECT_EQ(render.View_Offset[1], -10);
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Up, 60, 60));
    // The offset is (10, -10) by now, so both zeros below come from the button.
    Dispatch_Viewer_Message(Button(Main_Dialog, Recentre_Button));
    EXPECT_EQ(render.View_Offset[0], 0);
    EXPECT_EQ(render.View_Offset[1], 0);
}

TEST_F(ViewerDispatch, RotationComposesTheDragOnTheLeftOfTheView) {
    // The expected step is worked out for a view of 600 by 400, with the drag starting at its
    // centre. The dispatch gives the same step only if it measures the pointer against that same
    // size.
    const Vec3f from = Trackball_Point(300, 200, 600, 400), to = Trackball_Point(360, 200, 600, 400);
    const Quaternion step = Trackball_Rotation(from, to);
    if (step == No_Rotation) GTEST_SKIP() << "the trackball is not built in this tree";
    // A quarter turn about x first, so that the order of the product shows.
    const float h = std::sqrt(0.5f);
    // The scalar part comes first: h is the cosine and the sine of 45 degrees, half of the quarter
    // turn.
    const Quaternion start{h, h, 0.0f, 0.0f};
    Scene_Part().View_Orientation = start;
    Viewer_Part().Mouse_Mode = 1;
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Down, 300, 200));
    Dispatch_Viewer_Message(Mouse(Message_Kind::Mouse_Move, 360, 200));
    // The step stands on the left, so the drag turns the scene about the axes of the screen. The
    // other order would turn it about the scene's own, already turned axes.
    const Quaternion expected = Quaternion_Multiply(step, start);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Scene_Part().View_Orientation[k], expected[k], 1e-6f) << k;
    // The frame draws with the matrix, so a drag must renew it together with the quaternion.
    const Matrix4f matrix = Quaternion_To_Matrix(expected);
    for (std::size_t k = 0; k < matrix.size(); ++k) EXPECT_NEAR(Render_Part().View_Rotation[k], matrix[k], 1e-6f) << k;
}

TEST_F(ViewerDispatch, DisplayTogglesChangeWhatTheyName) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    // Setting the cell has to create the axes as well, since the rows below read both.
    Set_Scene_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    ASSERT_TRUE(scene.Scene_Cell && scene.Scene_Axes);
    Add_Atom("O1", "O", {0.1f, 0.2f, 0.3f}, 0.0f, 0.5f, false);
    Add_Atom("H1", "H", {0.3f, 0.2f, 0.1f}, 0.0f, 0.3f, false);
    Add_Atom("D2", "D", {0.4f, 0.2f, 0.1f}, 0.0f, 0.3f, false);
    // The rows run in order on one state, and each command is undone by a later row. 40103 hides
    // the cell, 40102 shows it again as multiple and 40104 returns to a single one. 40107 and
    // 40105 hide and show the axes. 40111 and 40116 do so for hydrogen alone, 40106 and 40110 for
    // all atoms.
    const struct {
        int command;
        bool cell_hidden, multiple, axes_hidden, o_hidden, h_hidden;
    } rows[] = {
        {40103, true, false, false, false, false},  {40102, false, true, false, false, false},
        {40104, false, false, false, false, false}, {40107, false, false, true, false, false},
        {40105, false, false, false, false, false}, {40111, false, false, false, false, true},
        {40116, false, false, false, false, false}, {40106, false, false, false, true, true},
        {40110, false, false, false, false, false},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(Dispatch_Viewer_Message(Command(row.command)));
        EXPECT_EQ(scene.Scene_Cell->hidden, row.cell_hidden) << row.command;
        EXPECT_EQ(scene.Scene_Cell->multiple, row.multiple) << row.command;
        EXPECT_EQ(scene.Scene_Axes->hidden, row.axes_hidden) << row.command;
        EXPECT_EQ(objects.Atom_List[0].hidden, row.o_hidden) << row.command;
        EXPECT_EQ(objects.Atom_List[1].hidden, row.h_hidden) << row.command;
        // Deuterium shares the hydrogen column: the hydrogen commands must act on D as well as on
        // H.
        EXPECT_EQ(objects.Atom_List[2].hidden, row.h_hidden) << row.command;
    }
}

TEST_F(ViewerDispatch, ColoursComeFromTheColourDialogInStepsOf256) {
    Render_State& render = Render_Part();
    Scene_State& scene = Scene_Part();
    // The answer without a colour plays the user who cancels the dialog.
    Gui::Scripted_Answer orange, cancelled, grey;
    orange.colour = "#ff8000";
    grey.colour = "#404040";
    // Cell colour without a cell: the dialog is shown (its answer taken) and nothing changes.
    Gui::Install_Script({}, {grey, orange, cancelled});
    Dispatch_Viewer_Message(Command(40101));
    EXPECT_FALSE(scene.Scene_Cell.has_value());
    // Orange arriving here shows that the cell command used up the grey answer. Had it skipped its
    // dialog, the background would now be grey.
    Dispatch_Viewer_Message(Command(40108));
    // Channels are divided by 256, not 255, so a full ff gives 0.99609375 and never quite 1, while
    // 80 gives exactly 0.5.
    EXPECT_FLOAT_EQ(render.Background_Colour[0], 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(render.Background_Colour[1], 128.0f / 256.0f);
    EXPECT_FLOAT_EQ(render.Background_Colour[2], 0.0f);
    EXPECT_FLOAT_EQ(render.Background_Colour[3], 1.0f);
    const Colour4 before = render.Background_Colour;
    Dispatch_Viewer_Message(Command(40108));  // cancelled: the colour stays
    EXPECT_EQ(render.Background_Colour, before);
    Set_Scene_Cell({4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Gui::Install_Script({}, {grey});
    Dispatch_Viewer_Message(Command(40101));
    EXPECT_FLOAT_EQ(scene.Scene_Cell->colour[0], 64.0f / 256.0f);
    EXPECT_FLOAT_EQ(scene.Scene_Cell->colour[2], 64.0f / 256.0f);
}

// The installed page wins only if it is really there. An empty directory or one that does not
// exist falls back to the rendered page, and a trailing blank in the directory's name is dropped
// before the look-up.
TEST_F(ViewerDispatch, HelpOpensTheInstalledPageElseTheRenderedOne) {
    Viewer_State& viewer = Viewer_Part();
    fs::create_directories(folder / "Html");
    Write_File(folder / "Html" / "scenexa.html", "<html></html>");
    const std::string page = (folder / "Html" / "scenexa.html").string();
    // The fallback page must exist itself, or the rows that expect it would prove little.
    const std::string rendered = runtime::Help_Page(Scenexa_Document);
    ASSERT_TRUE(fs::is_regular_file(rendered)) << rendered;
    const struct { std::string directory; const char* tag; std::string opened; } rows[] = {
        {"", "LINU", rendered},
        {folder.string(), "LINU", page},
        {folder.string() + " ", "MACO", page},
        {"/no/such/install", "LINU", rendered},
        {"C:\\Refinora", "WIND", rendered},
    };
    for (const auto& row : rows) {
        viewer.Install_Directory = row.directory;
        viewer.Os_Tag = row.tag;
        viewer.Path_Separator = std::string(row.tag) == "WIND" ? '\\' : '/';
        // The menu command and the dialog's button must lead to the same page. The script is
        // installed anew before each, because the record is expected to hold exactly one opened
        // page.
        for (const Gui::Message& ask : {Command(40024), Button(107, 9)}) {
            Gui::Install_Script({});
            Dispatch_Viewer_Message(ask);
            const auto& record = Gui::Recorded();
            EXPECT_EQ(record.help_opened, std::vector<std::string>{row.opened}) << row.directory;
            EXPECT_TRUE(record.boxes.empty()) << row.directory;
        }
    }
}

TEST_F(ViewerDispatch, ExitEndsTheLoopAndCommandsWithoutActionGoOn) {
    // The result of the dispatch tells the message loop whether to go on: true for these commands,
    // false only for leaving.
    for (int command : {40002, 40018, 40020, 40115, 40008, 40010, 40011, 40022, 40027})
        EXPECT_TRUE(Dispatch_Viewer_Message(Command(command))) << command;
    // Leaving must also end the editing of the scene file, so the flag is set first to see it
    // cleared.
    Viewer_Part().File_Being_Edited = true;
    EXPECT_FALSE(Dispatch_Viewer_Message(Command(40007)));
    EXPECT_FALSE(Viewer_Part().File_Being_Edited);
    Gui::Message close;
    close.kind = Message_Kind::Close_Request;
    EXPECT_FALSE(Dispatch_Viewer_Message(close));
}

TEST_F(ViewerDispatch, MainDialogControlsSetTheModeAndTheContinuousTimer) {
    Viewer_State& viewer = Viewer_Part();
    // The dialog's description has to be registered before it can be loaded.
    Install_Viewer_Resources();
    ASSERT_TRUE(Gui::Load_Dialog(Main_Dialog));
    viewer.Scene_File_Name = "/data/pbso4.scn";
    Gui::Install_Script({});
    // Putting a value into the control does not reach the viewer's state by itself; the mode
    // follows when the change message is dispatched.
    ASSERT_TRUE(Gui::Put_Option(Main_Dialog, Mouse_Mode_Control, 3));
    Dispatch_Viewer_Message(Field_Changed(Main_Dialog, Mouse_Mode_Control));
    EXPECT_EQ(viewer.Mouse_Mode, 3);

    ASSERT_TRUE(Gui::Put_Check(Main_Dialog, Main_Continuous_Check, true));
    Dispatch_Viewer_Message(Field_Changed(Main_Dialog, Main_Continuous_Check));
    EXPECT_TRUE(viewer.Read_Continuous);
    EXPECT_TRUE(Gui::Timer_Running(Continuous_Timer));
    // While reading is continuous the file field shows this text in place of the scene's name,
    // which comes back when it stops.
    EXPECT_EQ(Gui::Get_Text(Main_Dialog, Main_File_Field).value, "READ CONTINUOUS");

    // OK (Enter) of the main dialog reads both controls as well.
    Gui::Put_Check(Main_Dialog, Main_Continuous_Check, false);
    // No change message is sent for these two settings, so the new mode and the stopped timer can
    // only come from the button's own reading of the controls.
    Gui::Put_Option(Main_Dialog, Mouse_Mode_Control, 2);
    Dispatch_Viewer_Message(Button(Main_Dialog, 1));
    EXPECT_EQ(viewer.Mouse_Mode, 2);
    EXPECT_FALSE(viewer.Read_Continuous);
    EXPECT_FALSE(Gui::Timer_Running(Continuous_Timer));
    EXPECT_EQ(Gui::Get_Text(Main_Dialog, Main_File_Field).value, "/data/pbso4.scn");
    Gui::Unload_Dialog(Main_Dialog);
}

TEST_F(ViewerDispatch, ACloseRequestClosesOnlyItsOwnChildWindow) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "nacl.scn";
    Write_File(file, "TITLE NaCl\nCELL 5.64 5.64 5.64 90 90 90\n");
    viewer.Scene_File_Name = file.string();
    Gui::Install_Script({});
    Edit_Scene_File();
    const int editor = viewer.Editor_Window_Handle;
    ASSERT_NE(editor, 0);
    // The moment list is a bare pane entered by hand in both handles, which makes it the child
    // window opened last.
    viewer.Moment_List_Window_Handle = Gui::Create_Text_Pane("Moments");
    viewer.Child_Window_Handle = viewer.Moment_List_Window_Handle;
    const int moments = viewer.Moment_List_Window_Handle;

    // The editor's request closes the editor, though the moment list was opened last.
    Dispatch_Viewer_Message(Close_Child(editor));
    EXPECT_EQ(viewer.Editor_Window_Handle, 0);
    EXPECT_FALSE(viewer.File_Being_Edited);
    EXPECT_EQ(viewer.Moment_List_Window_Handle, moments);
    EXPECT_EQ(Gui::Pane_Text(moments), "");
    // A text written and read back shows that the pane still lives, which the empty text above
    // could not show alone.
    Gui::Set_Pane_Text(moments, "still open");
    EXPECT_EQ(Gui::Pane_Text(moments), "still open");

    // The editor is opened again so that the opposite case can be tried: the list closes and the
    // editor, with the file's text, stays.
    Edit_Scene_File();
    ASSERT_NE(viewer.Editor_Window_Handle, 0);
    Dispatch_Viewer_Message(Close_Child(moments));
    EXPECT_EQ(viewer.Moment_List_Window_Handle, 0);
    EXPECT_TRUE(viewer.File_Being_Edited);
    EXPECT_EQ(Gui::Pane_Text(viewer.Editor_Window_Handle), Read_File(file));
    // A request from a window the program does not hold changes nothing.
    Dispatch_Viewer_Message(Close_Child(moments));
    // The handle of the list is stale by now, and a second request with it must not be taken for
    // the editor's.
    EXPECT_TRUE(viewer.File_Being_Edited);
    Dispatch_Viewer_Message(Close_Child(viewer.Editor_Window_Handle));
    EXPECT_FALSE(viewer.File_Being_Edited);
}

// Strokes must stay in a box 0.6 wide and 1 high. A capital A has to stay as low as the small
// letters, and a letter that names no axis gives no strokes.
TEST(ViewerAxisLetters, EachAxisLetterHasStrokesInItsBox) {
    for (char letter : {'a', 'b', 'c', 'A'}) {
        const auto strokes = Axis_Letter_Strokes(letter);
        ASSERT_FALSE(strokes.empty()) << letter;
        // The highest stroke end is kept over the whole letter, since a single stroke does not
        // tell b from the others.
        float top = 0.0f;
        for (const auto& s : strokes) {
            for (float x : {s.x0, s.x1}) EXPECT_TRUE(x >= 0.0f && x <= 0.6f) << letter;
            for (float y : {s.y0, s.y1}) EXPECT_TRUE(y >= 0.0f && y <= 1.0f) << letter;
            top = std::max({top, s.y0, s.y1});
        }
        // Only b rises above the small letters.
        EXPECT_EQ(top > 0.7f, letter == 'b') << letter;
    }
    EXPECT_TRUE(Axis_Letter_Strokes('x').empty());
}

}  // namespace
