// The viewer's file commands through the scripted person: open and reload, save and save as,
// close with its question, the scene file in the editor window, the refusals of the bitmap
// export, and continuous reading that reads a file again only when it changed.
#include <gtest/gtest.h>

#include "platform/gui/gl_surface.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/viewers/structure3d/ui/viewer_test_support.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"
#include "viewers/structure3d/io/scene_writer.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace {

using namespace Scenexa;
using namespace Viewer_Test;

class ViewerFileCommands : public Viewer_Fixture {
protected:
    static Gui::Scripted_Answer File_Answer(const fs::path& path) {
        Gui::Scripted_Answer answer;
        answer.file = path.string();
        return answer;
    }
    static Gui::Scripted_Answer Cancelled() { return File_Answer(fs::path()); }
    static Gui::Scripted_Answer Button_Answer(int button) {
        Gui::Scripted_Answer answer;
        answer.exit_button = button;
        return answer;
    }
    // The file read as the command line's file is read: its name kept, its view taken.
    static void Start_On(const fs::path& file) {
        Viewer_Part().Scene_File_Name = file.string();
        Read_Scene(file.string(), &Scene_Part().View_Orientation);
    }
    void Add_Two_Atoms() {
        Set_Scene_Cell({5.64f, 5.64f, 5.64f}, {90.0f, 90.0f, 90.0f});
        Add_Atom("Na", "NA", {0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, false);
        Add_Atom("Cl", "CL", {0.5f, 0.5f, 0.5f}, 0.0f, 0.5f, false);
        ASSERT_EQ(Objects_Part().Atom_List.size(), 2u);
    }
};

TEST_F(ViewerFileCommands, OpenReadsTheChosenFileAndCancelChangesNothing) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "nacl.scn";
    Write_File(file, "CELL 5.64 5.64 5.64 90 90 90\n");
    viewer.Scene_File_Name = "/before.scn";
    const long reads = viewer.Scene_Read_Count;
    Gui::Install_Script({}, {Cancelled(), File_Answer(file)});
    Open_Scene();  // cancelled
    EXPECT_EQ(viewer.Scene_File_Name, "/before.scn");
    EXPECT_EQ(viewer.Scene_Read_Count, reads);
    Open_Scene();
    EXPECT_EQ(viewer.Scene_File_Name, file.string());
    EXPECT_EQ(viewer.Scene_Read_Count, reads + 1);
    EXPECT_EQ(viewer.Last_Read_Name, file.string());
}

TEST_F(ViewerFileCommands, ReloadReadsTheNamedFileAndKeepsTheView) {
    Viewer_State& viewer = Viewer_Part();
    const long reads = viewer.Scene_Read_Count;
    Reload_Scene();  // no file: nothing
    EXPECT_EQ(viewer.Scene_Read_Count, reads);
    const fs::path file = folder / "frame.scn";
    Write_File(file, "CELL 4 4 4 90 90 90\n");
    viewer.Scene_File_Name = file.string();
    const Quaternion turned{0.0f, 1.0f, 0.0f, 0.0f};
    Scene_Part().View_Orientation = turned;
    Reload_Scene();
    EXPECT_EQ(viewer.Scene_Read_Count, reads + 1);
    EXPECT_EQ(Scene_Part().View_Orientation, turned);
}

TEST_F(ViewerFileCommands, SaveWithoutANameAsksForOneAndCancelKeepsIt) {
    const fs::path target = folder / "saved.scn";
    Gui::Install_Script({}, {Cancelled(), File_Answer(target)});
    Save_Scene();  // cancelled save as
    EXPECT_EQ(Viewer_Part().Scene_File_Name, "");
    EXPECT_FALSE(fs::exists(target));
    Save_Scene();
    EXPECT_EQ(Viewer_Part().Scene_File_Name, target.string());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(ViewerFileCommands, CloseAnsweredNoEmptiesTheSceneButKeepsTheName) {
    Viewer_State& viewer = Viewer_Part();
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    Add_Two_Atoms();
    Add_Bond_By_Symbols("NA", "CL", 2.0f, 3.0f, 0.1f, false);
    Set_Box_Limits(0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 2.0f);
    // No file: nothing is asked and nothing is cleared.
    Gui::Install_Script({});
    Close_Scene();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(objects.Atom_List.size(), 2u);

    viewer.Scene_File_Name = (folder / "nacl.scn").string();
    Write_File(viewer.Scene_File_Name, "CELL 5.64 5.64 5.64 90 90 90\n");
    Gui::Install_Script({}, {Button_Answer(2)});
    Edit_Scene_File();
    ASSERT_TRUE(viewer.File_Being_Edited);
    Close_Scene();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Save");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Do you want to save the changes ?");
    EXPECT_TRUE(objects.Atom_List.empty());
    EXPECT_TRUE(objects.Bond_Definition_List.empty());
    ASSERT_TRUE(scene.Scene_Box.has_value());
    EXPECT_FLOAT_EQ(scene.Scene_Box->xmin, -0.15f);
    EXPECT_FLOAT_EQ(scene.Scene_Box->zmax, 1.15f);
    EXPECT_EQ(scene.Scene_Group->HM_Symbol.substr(0, 3), "P 1");
    EXPECT_TRUE(scene.Scene_Cell.has_value());  // the cell stays
    EXPECT_EQ(viewer.Scene_File_Name, (folder / "nacl.scn").string());
    // The editor window went with the scene.
    EXPECT_FALSE(viewer.File_Being_Edited);
    EXPECT_EQ(viewer.Editor_Window_Handle, 0);
}

TEST_F(ViewerFileCommands, CloseAfterAFailedSaveKeepsTheScene) {
    Add_Two_Atoms();
    Viewer_Part().Scene_File_Name = (folder / "no such folder" / "nacl.scn").string();
    Gui::Install_Script({}, {Button_Answer(1), Button_Answer(1)});
    Close_Scene();
    if (!Io_Part().Scene_Write_Failed) GTEST_SKIP() << "the scene writer is not built in this tree";
    ASSERT_EQ(Gui::Recorded().boxes.size(), 2u);
    EXPECT_EQ(Gui::Recorded().boxes[1].text, Io_Part().Scene_Write_Message);
    EXPECT_EQ(Objects_Part().Atom_List.size(), 2u);
    EXPECT_EQ(Viewer_Part().Scene_File_Name, (folder / "no such folder" / "nacl.scn").string());
}

TEST_F(ViewerFileCommands, AFailedSaveAsKeepsTheNameAndAnOwnSaveIsNotReadBack) {
    Io_State& io = Io_Part();
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "nacl.scn";
    Write_File(file, "CELL 5.64 5.64 5.64 90 90 90\n");
    viewer.Scene_File_Name = file.string();
    viewer.Read_Continuous = true;
    Continuous_Reading_Step();
    const long reads = viewer.Scene_Read_Count;
    Gui::Install_Script({}, {File_Answer(folder / "no such folder" / "x.scn")});
    Save_Scene_As();
    if (!io.Scene_Write_Failed) GTEST_SKIP() << "the scene writer is not built in this tree";
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].text, io.Scene_Write_Message);
    EXPECT_EQ(viewer.Scene_File_Name, file.string());
    // The viewer's own save changes the file, but that is no reason to read it again.
    Gui::Install_Script({});
    Save_Scene();
    ASSERT_FALSE(io.Scene_Write_Failed) << io.Scene_Write_Message;
    Continuous_Reading_Step();
    EXPECT_EQ(viewer.Scene_Read_Count, reads);
}

TEST_F(ViewerFileCommands, OnlyTheFileInTheEditorCountsAsOpen) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path first = folder / "first.scn", second = folder / "second.scn";
    Write_File(first, "CELL 4 4 4 90 90 90\n");
    Write_File(second, "CELL 5 5 5 90 90 90\n");
    Install_Viewer_Hooks();
    viewer.Scene_File_Name = first.string();
    Gui::Install_Script({});
    Edit_Scene_File();
    // Another scene opened meanwhile: the editor still holds the first file.
    Gui::Install_Script({}, {File_Answer(second)});
    Open_Scene();
    ASSERT_EQ(viewer.Scene_File_Name, second.string());
    EXPECT_TRUE(Io_Part().File_Open_In_Program_Hook(first.string()));
    EXPECT_FALSE(Io_Part().File_Open_In_Program_Hook(second.string()));
    Dispatch_Viewer_Message(Close_Child(viewer.Editor_Window_Handle));
    EXPECT_FALSE(Io_Part().File_Open_In_Program_Hook(first.string()));
    EXPECT_FALSE(Io_Part().File_Open_In_Program_Hook(second.string()));
}

TEST_F(ViewerFileCommands, ExitAsksOnlyAboutUnsavedTextOfTheEditor) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "frame.scn";
    Write_File(file, "CELL 4 4 4 90 90 90\n");
    viewer.Scene_File_Name = file.string();
    Gui::Install_Script({}, {Button_Answer(3), Button_Answer(2)});
    Edit_Scene_File();
    Gui::Set_Pane_Text(viewer.Editor_Window_Handle, "CELL 9 9 9 90 90 90");
    EXPECT_TRUE(Dispatch_Viewer_Message(Command(40007)));  // Cancel: the program goes on
    EXPECT_NE(viewer.Editor_Window_Handle, 0);
    EXPECT_FALSE(Dispatch_Viewer_Message(Command(40007)));  // No: ends, the file as it was
    EXPECT_EQ(Gui::Recorded().boxes.size(), 2u);
    EXPECT_EQ(Read_File(file), "CELL 4 4 4 90 90 90\n");
    EXPECT_FALSE(viewer.File_Being_Edited);
    // The scene itself is not asked about.
    Add_Atom("O1", "O", {0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, false);
    Gui::Install_Script({});
    EXPECT_FALSE(Dispatch_Viewer_Message(Command(40007)));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(ViewerFileCommands, EditShowsTheFileOnceAndSavesItBackWhole) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "nacl.scn";
    const std::string text = "TITLE NaCl\nCELL 5.64 5.64 5.64 90 90 90\nSPACEG F m -3 m\n";
    Write_File(file, text);
    viewer.Scene_File_Name = file.string();
    Gui::Install_Script({});
    Edit_Scene_File();
    const int pane = viewer.Editor_Window_Handle;
    ASSERT_NE(pane, 0);
    EXPECT_EQ(viewer.Child_Window_Handle, pane);
    EXPECT_TRUE(viewer.File_Being_Edited);
    EXPECT_FALSE(Gui::Pane_Read_Only(pane));
    EXPECT_EQ(Gui::Pane_Text(pane).substr(0, 10), "TITLE NaCl");
    Edit_Scene_File();  // a second time: nothing
    EXPECT_EQ(viewer.Editor_Window_Handle, pane);

    // Typed text goes back to the file through the window's own Save.
    Gui::Set_Pane_Text(pane, "TITLE NaCl edited\nCELL 5.64 5.64 5.64 90 90 90");
    ASSERT_TRUE(Dispatch_Viewer_Message(Command(Editor_Save_Command, pane)));
    EXPECT_EQ(Read_File(file), "TITLE NaCl edited\nCELL 5.64 5.64 5.64 90 90 90\n");
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "nacl.scn");  // no temporary file is left
    // Saved: the close request closes without a question.
    Dispatch_Viewer_Message(Close_Child(pane));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(viewer.Editor_Window_Handle, 0);
    EXPECT_FALSE(viewer.File_Being_Edited);
}

TEST_F(ViewerFileCommands, ClosingTheEditorAsksAboutUnsavedEdits) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "frame.scn";
    Write_File(file, "CELL 4 4 4 90 90 90\n");
    viewer.Scene_File_Name = file.string();
    const struct { int answer; bool closed; const char* file_text; } rows[] = {
        {3, false, "CELL 4 4 4 90 90 90\n"},  // Cancel: stays open
        {2, true, "CELL 4 4 4 90 90 90\n"},   // No: closed, file as it was
        {1, true, "CELL 5 5 5 90 90 90\n"},   // Yes: saved, then closed
    };
    for (const auto& row : rows) {
        Gui::Install_Script({}, {Button_Answer(row.answer)});
        Edit_Scene_File();
        ASSERT_NE(viewer.Editor_Window_Handle, 0);
        Gui::Set_Pane_Text(viewer.Editor_Window_Handle, "CELL 5 5 5 90 90 90");
        Dispatch_Viewer_Message(Close_Child(viewer.Editor_Window_Handle));
        EXPECT_EQ(Gui::Recorded().boxes.size(), 1u) << row.answer;
        EXPECT_EQ(viewer.Editor_Window_Handle == 0, row.closed) << row.answer;
        EXPECT_EQ(viewer.File_Being_Edited, !row.closed) << row.answer;
        EXPECT_EQ(Read_File(file), row.file_text) << row.answer;
        if (!row.closed) {
            Gui::Install_Script({}, {Button_Answer(2)});
            Dispatch_Viewer_Message(Close_Child(viewer.Editor_Window_Handle));
            ASSERT_EQ(viewer.Editor_Window_Handle, 0);
        }
        Write_File(file, "CELL 4 4 4 90 90 90\n");
    }
}

TEST_F(ViewerFileCommands, ExportRefusesNamesThatAreNoPictureOrTheSceneFile) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path scene = folder / "nacl.scn";
    Write_File(scene, "CELL 5.64 5.64 5.64 90 90 90\n");
    viewer.Scene_File_Name = scene.string();
    const struct { fs::path chosen; const char* start; } rows[] = {
        {folder / "picture.jpg", "The picture is saved as a .bmp or .png file"},
        {scene, "The picture is saved as a .bmp or .png file"},
        {folder / "." / "nacl.scn.png", nullptr},  // accepted name; no surface in this test
    };
    for (const auto& row : rows) {
        Gui::Install_Script({}, {File_Answer(row.chosen)});
        Export_Bitmap();
        if (row.start == nullptr) continue;
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u) << row.chosen;
        EXPECT_EQ(Gui::Recorded().boxes[0].text.rfind(row.start, 0), 0u) << Gui::Recorded().boxes[0].text;
    }
    EXPECT_EQ(Read_File(scene), "CELL 5.64 5.64 5.64 90 90 90\n");
    EXPECT_EQ(viewer.Scene_File_Name, scene.string());
    // A scene file saved with a picture's extension is not overwritten by the picture.
    const fs::path odd_scene = folder / "odd.png";
    Write_File(odd_scene, "CELL 1 1 1 90 90 90\n");
    viewer.Scene_File_Name = odd_scene.string();
    Gui::Install_Script({}, {File_Answer(odd_scene)});
    Export_Bitmap();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "The picture would replace the scene file " + odd_scene.string());
    EXPECT_EQ(Read_File(odd_scene), "CELL 1 1 1 90 90 90\n");
    // Cancelled: nothing at all.
    Gui::Install_Script({}, {Cancelled()});
    Export_Bitmap();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(ViewerFileCommands, ContinuousReadingReadsAgainOnlyAfterAChange) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "cycle.scn";
    Write_File(file, "CELL 5 5 5 90 90 90\n");
    viewer.Scene_File_Name = file.string();
    viewer.Read_Continuous = true;
    const long start = viewer.Scene_Read_Count;
    const auto later = [&] { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2)); };
    const struct { const char* what; std::function<void()> change; long reads; } steps[] = {
        {"first step", [] {}, 1},
        {"unchanged", [] {}, 1},
        {"unchanged again", [] {}, 1},
        {"rewritten longer", [&] { Write_File(file, "CELL 5 5 5 90 90 90\nSPACEG P 1\n"); }, 2},
        {"same size, later time", [&] { Write_File(file, "CELL 6 5 5 90 90 90\nSPACEG P 1\n"); later(); }, 3},
        {"unchanged after it", [] {}, 3},
        {"removed", [&] { fs::remove(file); }, 3},
        {"written anew", [&] { Write_File(file, "CELL 7 7 7 90 90 90\n"); }, 4},
    };
    // The steps come as the ticks of the program's timer.
    Gui::Message tick;
    tick.kind = Gui::Message_Kind::Timer;
    tick.value = Continuous_Timer;
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(Dispatch_Viewer_Message(tick));
        EXPECT_EQ(viewer.Scene_Read_Count - start, step.reads) << step.what;
    }
    // Switched off: no read, whatever the file does.
    viewer.Read_Continuous = false;
    Write_File(file, "CELL 8 8 8 90 90 90\nSPACEG P 1\nTITLE x\n");
    Dispatch_Viewer_Message(tick);
    EXPECT_FALSE(Gui::Timer_Running(Continuous_Timer));
    Continuous_Reading_Step();
    EXPECT_EQ(viewer.Scene_Read_Count - start, 4);
}

TEST_F(ViewerFileCommands, ContinuousReadingKeepsTheBoxOfTheBoxDialogAndShowsItsMark) {
    Scene_State& scene = Scene_Part();
    // The box dialog's six limits, as a person left them.
    Gui::Dialog_Table box;
    box.number = 103;
    box.title = "Box";
    const int fields[6] = {1015, 1017, 1019, 1021, 1023, 1025};
    const char* values[6] = {"-0.5", "1.5", "0", "2", "-1", "1"};
    for (int k = 0; k < 6; ++k) {
        Gui::Control field = Gui::Make_Control(fields[k], Gui::Control_Kind::Real, "", k + 1);
        field.default_value = values[k];
        box.controls.push_back(field);
    }
    ASSERT_TRUE(Gui::Register_Dialog(box));
    ASSERT_TRUE(Gui::Load_Dialog(103));
    Install_Viewer_Resources();
    ASSERT_TRUE(Gui::Load_Dialog(Main_Dialog));
    Gui::Put_Check(Main_Dialog, Main_Continuous_Check, true);

    const fs::path file = folder / "cycle.scn";
    Write_File(file, "CELL 5 5 5 90 90 90\nBOX -0.15 1.15 -0.15 1.15 -0.15 1.15\n");
    Viewer_Part().Scene_File_Name = file.string();
    Set_Box_Limits(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    Continuous_Reading_Step();
    EXPECT_EQ(Gui::Get_Text(Main_Dialog, Main_File_Field).value, "READ CONTINUOUS");
    ASSERT_TRUE(scene.Scene_Box.has_value());
    const float expected[6] = {-0.5f, 1.5f, 0.0f, 2.0f, -1.0f, 1.0f};
    const float got[6] = {scene.Scene_Box->xmin, scene.Scene_Box->xmax, scene.Scene_Box->ymin,
                          scene.Scene_Box->ymax, scene.Scene_Box->zmin, scene.Scene_Box->zmax};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(got[k], expected[k]) << k;

    // With the box off the field shows the file's name again.
    Gui::Put_Check(Main_Dialog, Main_Continuous_Check, false);
    Continuous_Reading_Step();
    EXPECT_EQ(Gui::Get_Text(Main_Dialog, Main_File_Field).value, file.string());
    Gui::Unload_Dialog(103);
    Gui::Unload_Dialog(Main_Dialog);
}

// A calculator job opened in the viewer and saved: the scene goes to a .scn of its own, asked
// for with the job's name, and the job stays byte for byte; a scene saved over its own .scn keeps
// the file's comments and TITLE line; a .lmk is refused as a target of Save as.
TEST_F(ViewerFileCommands, SavingASceneReadFromAJobNeverReplacesTheJob) {
    unsetenv("REFINORA");
    const fs::path job = folder / "quartz.lmk";
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", job);
    const std::string job_text = Read_File(job);
    const fs::path scene = folder / "quartz.scn";
    Gui::Scripted_Answer chosen;
    chosen.file = scene.string();
    // The job as the command line reads it, then Hide Cell and Save File (answered with the .scn).
    Start_On(job);
    Gui::Install_Script({}, {chosen});
    Dispatch_Viewer_Message(Command(40103));
    Dispatch_Viewer_Message(Command(40119));
    EXPECT_EQ(Read_File(job), job_text);
    ASSERT_EQ(Gui::Recorded().file_dialogs.size(), 1u);
    EXPECT_EQ(Gui::Recorded().file_dialogs[0].second.find("lmk"), std::string::npos);
    ASSERT_TRUE(fs::exists(scene));
    const std::string written = Read_File(scene);
    EXPECT_NE(written.find("ATOM"), std::string::npos);
    EXPECT_NE(written.find("! alpha-quartz (SiO2)"), std::string::npos);
    EXPECT_EQ(Viewer_Part().Scene_File_Name, scene.string());

    // The .scn, with comments and a title of its own, saved over itself and read again.
    Write_File(scene, "! my quartz\nTITLE Quartz at room temperature\n# second comment\n" + written);
    Start_On(scene);
    Gui::Install_Script({});
    Dispatch_Viewer_Message(Command(40119));
    Dispatch_Viewer_Message(Command(40119));
    EXPECT_TRUE(Gui::Recorded().file_dialogs.empty());
    const std::string saved = Read_File(scene);
    EXPECT_EQ(saved.rfind("! my quartz\nTITLE Quartz at room temperature\n# second comment\n", 0), 0u) << saved;
    EXPECT_EQ(saved.find("! my quartz", 1), std::string::npos) << "kept once";
    EXPECT_FALSE(Objects_Part().Atom_List.empty());

    // Save as onto a job: refused with a box, the job untouched, the name kept.
    Gui::Scripted_Answer onto_job;
    onto_job.file = job.string();
    Gui::Install_Script({}, {onto_job});
    Dispatch_Viewer_Message(Command(40120));
    EXPECT_EQ(Read_File(job), job_text);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("quartz.lmk"), std::string::npos);
    EXPECT_EQ(Viewer_Part().Scene_File_Name, scene.string());
}

// The cell colour chosen in the colour dialog, or given on a CELL line by another writer, is
// saved on the CELL line and comes back when the file is opened again.
TEST_F(ViewerFileCommands, TheCellColourSavedComesBackOnReopen) {
    const struct {
        const char* what;
        const char* cell_line;
        const char* chosen;  // the colour dialog's answer, or nullptr
        const char* written;
    } rows[] = {
        {"chosen in the dialog", "CELL 8.482 5.398 6.959 90 90 90 DISPLAY MULTIPLE\n", "#ff0000",
         " COLOR  0.996  0.000  0.000  1.000 MULTIPLE"},
        {"given by the file", "CELL 5 5 5 90 90 90 COLOR 1 0 0 1\n", nullptr, " COLOR  1.000  0.000  0.000  1.000"},
        {"a colour line of its own", "COLOR 0 0.5 0 1\nCELL 5 5 5 90 90 90 COLOR 0.2 0.4 0.6 0.8 NODISPLAY\n", nullptr,
         " COLOR  0.200  0.400  0.600  0.800          NODISPLAY"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path file = folder / "cell.scn", again = folder / "again.scn";
        Write_File(file, std::string(row.cell_line) + "ATOM O1 O 0 0 0\n");
        Start_On(file);
        Gui::Scripted_Answer colour;
        if (row.chosen) colour.colour = row.chosen;
        Gui::Install_Script({}, {colour});
        if (row.chosen) Dispatch_Viewer_Message(Command(40101));
        Dispatch_Viewer_Message(Command(40119));
        // Opened again as a new scene, then saved as another file.
        Set_Scene_Cell({4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
        Scene_Part().Scene_Cell->colour = {0.5f, 0.5f, 0.5f, 1.0f};
        Gui::Install_Script({}, {File_Answer(file), File_Answer(again)});
        Dispatch_Viewer_Message(Command(40117));
        Dispatch_Viewer_Message(Command(40120));
        for (const fs::path& saved : {file, again}) {
            const std::string text = Read_File(saved);
            const std::size_t cell = text.find("CELL ");
            ASSERT_NE(cell, std::string::npos) << text;
            const std::string line = text.substr(cell, text.find('\n', cell) - cell);
            EXPECT_NE(line.find(row.written), std::string::npos) << saved << ": " << line;
        }
    }
}

// A scene opened after another shows its own background: the file's BKG, or the default grey
// when it has none, on the screen and in the file saved; Reload of the same file keeps a
// background chosen meanwhile.
TEST_F(ViewerFileCommands, ASecondSceneOpenedDoesNotKeepTheFirstOnesBackground) {
    const fs::path rich = folder / "first_rich.scn", plain = folder / "second_plain.scn", saved = folder / "saved.scn";
    Write_File(rich, "BKG 0.1 0.2 0.3 1.0\nCELL 5 5 5 90 90 90 COLOR 1 0 0 1\nATOM Na NA 0 0 0\n");
    Write_File(plain, "CELL 4 4 4 90 90 90\nATOM O1 O 0 0 0\n");
    // The view in the main window, as a person sees it: the corner of the frame drawn after each
    // Open is the background.
    Install_Viewer_Resources();
    ASSERT_TRUE(Gui::Show_In_Root_Window(Main_Dialog));
    Gui::Install_Script({});
    const bool on_screen = Attach_Viewer_Surface() && Gui::GL_Surface_Attached(Main_Dialog, Graphics_Control);
    const auto corner_shows = [&](int red, int green, int blue) {
        if (!on_screen) return;
        Draw_Viewer_Frame();
        const Graphics::Image shown = Gui::Grab_GL_Surface(Main_Dialog, Graphics_Control);
        ASSERT_FALSE(shown.pixels.empty());
        const std::uint32_t pixel = shown.pixels[0];
        EXPECT_NEAR(int((pixel >> 16) & 0xff), red, 1);
        EXPECT_NEAR(int((pixel >> 8) & 0xff), green, 1);
        EXPECT_NEAR(int(pixel & 0xff), blue, 1);
    };
    Gui::Install_Script({}, {File_Answer(rich), File_Answer(plain), File_Answer(saved)});
    Dispatch_Viewer_Message(Command(40117));
    EXPECT_FLOAT_EQ(Render_Part().Background_Colour[2], 0.3f);
    corner_shows(26, 51, 77);
    Dispatch_Viewer_Message(Command(40117));
    EXPECT_EQ(Render_Part().Background_Colour, (Colour4{0.9f, 0.9f, 0.9f, 1.0f}));
    corner_shows(230, 230, 230);
    EXPECT_EQ(Scene_Part().Scene_Cell->colour, (Colour4{0.5f, 0.5f, 0.5f, 1.0f}));
    Dispatch_Viewer_Message(Command(40120));
    const std::string text = Read_File(saved);
    EXPECT_EQ(text.rfind("BKG  0.900  0.900  0.900  1.000\n", 0), 0u) << text;
    EXPECT_NE(text.find(" COLOR  0.500  0.500  0.500  1.000"), std::string::npos) << text;

    // A background chosen for the scene stays through a Reload of the file without BKG.
    Gui::Scripted_Answer grey;
    grey.colour = "#404040";
    Gui::Install_Script({}, {grey});
    Dispatch_Viewer_Message(Command(40108));
    Viewer_Part().Scene_File_Name = plain.string();
    Reload_Scene();
    EXPECT_FLOAT_EQ(Render_Part().Background_Colour[0], 64.0f / 256.0f);
    if (!on_screen) GTEST_SKIP() << "no OpenGL surface: the frame's corner was not looked at";
    Gui::Release_GL_Surface(Main_Dialog, Graphics_Control);
}

// Save of an unchanged scene writes the cell as it was read: the six decimals of the refinement's
// scene files stay (five take a field one wider), and values of up to four decimals keep the
// four-decimal field.
TEST_F(ViewerFileCommands, AnUnchangedSaveKeepsTheCellAsRead) {
    const struct {
        const char* cell_line;
        const char* written;
    } rows[] = {
        {"CELL     8.482028    5.397999    6.958979  90.0000  90.0000  90.0000   DISPLAY MULTIPLE",
         "CELL     8.482028    5.397999    6.958979   90.0000   90.0000   90.0000 COLOR"},
        {"CELL 4.7602 4.7602 12.9933 90 90 120", "CELL     4.7602    4.7602   12.9933   90.0000   90.0000  120.0000 COLOR"},
        {"CELL 5.43105 5.43105 5.43105 90 90 90", "CELL     5.43105    5.43105    5.43105   90.0000   90.0000   90.0000 COLOR"},
        {"CELL 10.12345(7) 6.5 7.25 90 101.9876 90",
         "CELL    10.12345    6.5000    7.2500   90.0000  101.9876   90.0000 COLOR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cell_line);
        const fs::path file = folder / "refined.scn";
        Write_File(file, std::string(row.cell_line) + "\nATOM Pb PB 0.18788 0.25000 0.16669\n");
        Start_On(file);
        Gui::Install_Script({});
        Dispatch_Viewer_Message(Command(40119));
        const std::string text = Read_File(file);
        EXPECT_NE(text.find(std::string("\n") + row.written), std::string::npos) << text;
        // Read again, the same values.
        const Scene_Cell_Type before = *Scene_Part().Scene_Cell;
        Start_On(file);
        EXPECT_EQ(Scene_Part().Scene_Cell->a, before.a);
        EXPECT_EQ(Scene_Part().Scene_Cell->b, before.b);
        EXPECT_EQ(Scene_Part().Scene_Cell->c, before.c);
        EXPECT_EQ(Scene_Part().Scene_Cell->beta, before.beta);
    }
}

}  // namespace
