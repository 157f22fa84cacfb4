// halbus's event loop and menu commands: views, layers, mouse modes, the d-min command's
// zoom, exports to the chosen name, Close, Help, the loop's close requests and the dialog buttons.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "tests/viewers/reciprocal/ui/halbus_ui_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Halbus;
using namespace Halbus::Commands;
using Halbus_Test::Halbus_Ui;

class HalbusCommands : public Halbus_Ui {
protected:
    void SetUp() override {
        Halbus_Ui::SetUp();
        for (int item : {View_A, View_B, View_C, View_User, Rotate_XY, Rotate_Z, Translate, Zoom, Recip_Cell,
                         Show_2D, Show_3D, Observed, I_Obs, I_Calc, I_Obs_Minus_Calc})
            Gui::Set_Menu_Checked(item, false);
        Shared_State().MODE_2D = true;
    }
};

TEST_F(HalbusCommands, StandardViewsSetThePlaneOnce) {
    Halbus_State& state = Shared_State();
    const struct {
        int command;
        Vector3 u1, u2;
        int direction;
    } cases[] = {
        {View_A, {0, 1, 0}, {0, 0, 1}, 1},
        {View_B, {1, 0, 0}, {0, 0, 1}, 2},
        {View_C, {1, 0, 0}, {0, 1, 0}, 3},
    };
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(state.PLANE_BASIS[0], c.u1);
        EXPECT_EQ(state.PLANE_BASIS[1], c.u2);
        EXPECT_EQ(state.VIEW_DIRECTION, c.direction);
        for (int item : {View_A, View_B, View_C, View_User}) EXPECT_EQ(Gui::Menu_Checked(item), item == c.command);
        EXPECT_TRUE(Gui::Menu_Enabled(Layer_Up) && Gui::Menu_Enabled(Layer_Down));
        // The view already chosen changes nothing.
        state.PLANE_BASIS[0] = {9, 9, 9};
        Command(c.command);
        EXPECT_EQ(state.PLANE_BASIS[0], (Vector3{9, 9, 9}));
    }
}

TEST_F(HalbusCommands, LayersStopAtTheirLimits) {
    Halbus_State& state = Shared_State();
    Command(View_B);
    state.LAYER_LIMITS[1] = {-1, 2};
    state.LAYER[1] = 1;
    const struct {
        int command, layer;
    } steps[] = {{Layer_Up, 2}, {Layer_Up, 2}, {Layer_Down, 1}, {Layer_Down, 0}, {Layer_Down, -1}, {Layer_Down, -1}};
    for (const auto& step : steps) {
        Command(step.command);
        EXPECT_EQ(state.LAYER[1], step.layer);
    }
    EXPECT_EQ(state.LAYER[0], 0);
    EXPECT_EQ(state.LAYER[2], 0);
}

TEST_F(HalbusCommands, OneMouseModeAtATime) {
    Halbus_State& state = Shared_State();
    const struct {
        int command;
        const bool* flag;
    } modes[] = {{Rotate_Z, &state.MOUSE_ROTATE_Z}, {Translate, &state.MOUSE_TRANSLATE}, {Zoom, &state.MOUSE_ZOOM}, {Rotate_XY, &state.MOUSE_ROTATE_XY}};
    for (const auto& mode : modes) {
        Command(mode.command);
        EXPECT_TRUE(*mode.flag);
        EXPECT_EQ(int(state.MOUSE_ROTATE_XY) + state.MOUSE_ROTATE_Z + state.MOUSE_TRANSLATE + state.MOUSE_ZOOM, 1);
        for (const auto& other : modes) EXPECT_EQ(Gui::Menu_Checked(other.command), other.command == mode.command);
    }
    state.SHIFT_X = 3.0f;
    state.SHIFT_Y = -1.0f;
    Command(Zoom);
    Command(New_Centre);
    EXPECT_TRUE(state.MOUSE_ROTATE_XY);
    EXPECT_FLOAT_EQ(state.SHIFT_X, 0.0f);
    EXPECT_FLOAT_EQ(state.SHIFT_Y, 0.0f);
}

TEST_F(HalbusCommands, DminCommandUndoesTheZoomEvenWhenCancelled) {
    Halbus_State& state = Shared_State();
    state.MODE_2D = false;
    state.MODE_3D = true;
    state.CELL_AXES_VIEW[0][1] = {2.0f, 0.0f, 0.0f};
    state.CELL_AXES_VIEW[2][3] = {0.0f, 0.0f, -4.0f};
    state.ZOOM_3D = 2.0f;
    Script({Answer(2, {{1040, "0.5"}})});
    Command(Change_Dmin);
    EXPECT_FLOAT_EQ(state.ZOOM_3D, 1.0f);
    EXPECT_EQ(state.CELL_AXES_VIEW[0][1], (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(state.CELL_AXES_VIEW[2][3], (Vector3{0.0f, 0.0f, -2.0f}));
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);
}

TEST_F(HalbusCommands, IntensityKindsAndToggles) {
    Halbus_State& state = Shared_State();
    const struct {
        int command, kind;
    } kinds[] = {{I_Calc, 1}, {I_Obs_Minus_Calc, 2}, {I_Obs, 0}};
    for (const auto& k : kinds) {
        Command(k.command);
        EXPECT_EQ(state.INTENSITY_KIND, k.kind);
        for (const auto& other : kinds) EXPECT_EQ(Gui::Menu_Checked(other.command), other.command == k.command);
    }
    const struct {
        int command;
        const bool* flag;
    } toggles[] = {{Toggle_Res_Circles, &state.SHOW_RES_CIRCLES}, {Observed, &state.SHOW_OBSERVED}, {Absences, &state.SHOW_ABSENCES}};
    for (const auto& t : toggles) {
        const bool before = *t.flag;
        Command(t.command);
        EXPECT_NE(*t.flag, before);
        EXPECT_EQ(Gui::Menu_Checked(t.command), *t.flag);
        Command(t.command);
        EXPECT_EQ(*t.flag, before);
    }
}

// The plot of the window: a red square on black.
void Show_Red_Square() {
    Gui::Set_Root_Graphics([](Gui::Image& target) {
        Graphics::Draw_On_Image(target, [](Graphics::Canvas& canvas) {
            canvas.Set_Colour({0, 0, 0, 255});
            canvas.Rectangle(0, 0, canvas.Width(), canvas.Height(), true);
            canvas.Set_Colour({255, 0, 0, 255});
            canvas.Rectangle(10, 10, 40, 40, true);
        });
    });
}

TEST_F(HalbusCommands, PostScriptExportGoesToTheChosenName) {
    const fs::path folder = fs::temp_directory_path() / ("halbus_export_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path chosen = folder / "my plot.ps";
    Show_Red_Square();
    Shared_State().FILE_CODE = "si";
    Gui::Scripted_Answer save;
    save.file = chosen.string();
    Script({save, Gui::Scripted_Answer{}});
    Command(Export_PostScript);
    ASSERT_TRUE(fs::exists(chosen));
    std::ifstream in(chosen);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("%!PS", 0), 0u);
    EXPECT_FALSE(fs::exists("si.ps"));
    EXPECT_TRUE(Error_Boxes().empty());

    // Cancelled: nothing written.
    fs::remove(chosen);
    Command(Export_PostScript);
    EXPECT_FALSE(fs::exists(chosen));

    // The metafile belongs to another system: said so, nothing written.
    Command(Export_Emf);
    ASSERT_EQ(Error_Boxes().size(), 1u);
    EXPECT_NE(Error_Boxes()[0].find("not available"), std::string::npos);
    Gui::Set_Root_Graphics({});
    fs::remove_all(folder);
}

// Print writes the plot to the PostScript file chosen in its print dialog, the same page the
// export writes; cancelled, nothing is printed.
TEST_F(HalbusCommands, PrintWritesThePlotToTheChosenPostScriptFile) {
    const fs::path folder = fs::temp_directory_path() / ("halbus_print_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Show_Red_Square();
    Shared_State().FILE_CODE = "si";
    Gui::Scripted_Answer printed, exported;
    printed.file = (folder / "printed.ps").string();
    exported.file = (folder / "exported.ps").string();
    Script({printed, exported, Gui::Scripted_Answer{}});
    Command(Print);
    Command(Export_PostScript);
    EXPECT_TRUE(Error_Boxes().empty());
    ASSERT_TRUE(fs::exists(folder / "printed.ps"));
    std::ifstream in(folder / "printed.ps");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("%!PS", 0), 0u);
    EXPECT_NE(text.str().find("showpage"), std::string::npos);
    std::ifstream other(folder / "exported.ps");
    std::stringstream export_text;
    export_text << other.rdbuf();
    // The same page and the same figures as the export (the drawing colour the plot starts
    // with may differ between its first and second drawing).
    const auto head = [](const std::string& t) { return t.substr(0, t.find("%%Creator")); };
    const auto count = [](const std::string& t, const std::string& word) {
        std::size_t n = 0;
        for (std::size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(head(text.str()), head(export_text.str()));
    for (const char* word : {"moveto", "lineto", "fill", "stroke"})
        EXPECT_EQ(count(text.str(), word), count(export_text.str(), word)) << word;
    const auto& dialogs = Gui::Recorded().file_dialogs;
    ASSERT_GE(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, "Print to PostScript file");
    // Cancelled: nothing written.
    fs::remove(folder / "printed.ps");
    Command(Print);
    EXPECT_FALSE(fs::exists(folder / "printed.ps"));
    Gui::Set_Root_Graphics({});
    fs::remove_all(folder);
}

TEST_F(HalbusCommands, CloseReturnsToTheStart) {
    Halbus_State& state = Shared_State();
    Gui::Set_Menu_Enabled(Close, true);
    Gui::Set_Menu_Checked(Show_2D, true);
    Gui::Set_Status_Text(1, "cell");
    Gui::Set_Status_Text(3, "group");
    state.INPUT_FILE_NAME = "si.lmk";
    state.DMIN = 0.3f;
    state.BITMAP_3D = Graphics::Make_Image(8, 8);
    Command(Close);
    EXPECT_EQ(state.INPUT_FILE_NAME, "");
    EXPECT_FALSE(state.MODE_2D || state.MODE_3D);
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);
    EXPECT_TRUE(state.BITMAP_3D.pixels.empty());
    for (int item : {Close, Print, Show_2D, Show_3D}) EXPECT_FALSE(Gui::Menu_Enabled(item)) << item;
    EXPECT_FALSE(Gui::Menu_Checked(Show_2D));
    EXPECT_EQ(Gui::Status_Text(1), "");
    EXPECT_EQ(Gui::Status_Text(3), "");
    EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{Toolbar_Row_1, 0}));
    EXPECT_FLOAT_EQ(state.CELLS[0].Lengths[0], 5.431f);  // the crystal stays
}

TEST_F(HalbusCommands, HelpOfTheMenuAndOfTheToolBarOpensTheRenderedPage) {
    const std::string rendered = runtime::Help_Page(Halbus_Document);
    ASSERT_TRUE(fs::is_regular_file(rendered)) << rendered;
    Command(Help);
    Command(Help_Button);
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>(2, rendered));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

TEST_F(HalbusCommands, FailedOpenChangesNothing) {
    Halbus_State& state = Shared_State();
    state.ERR_HALB = true;  // what a reader leaves after a file it cannot read
    Gui::Set_Menu_Enabled(Close, false);
    state.MODE_2D = false;
    Script({Gui::Scripted_Answer{}});  // the file dialog cancelled
    Command(Open);
    EXPECT_EQ(state.INPUT_FILE_NAME, "");
    EXPECT_FALSE(state.MODE_2D || state.MODE_3D);
    EXPECT_FALSE(Gui::Menu_Enabled(Close));
}

// An empty input file leaves the cell and group of the file before (not that cell with the
// group "Unknown") and says why.
TEST_F(HalbusCommands, OpeningAnEmptyFileChangesNothingAndSaysSo) {
    const fs::path folder = fs::temp_directory_path() / ("halbus_empty_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    { std::ofstream(folder / "empty.lmk") << "\n  \n"; }
    Halbus_State& state = Shared_State();
    state.CELLS[0].Lengths = {4.913f, 4.913f, 5.405f};
    state.SPACE_GROUP.HM_Symbol = "P 32 2 1";
    Gui::Scripted_Answer open;
    open.file = (folder / "empty.lmk").string();
    Script({open});
    Command(Open);
    EXPECT_TRUE(state.ERR_HALB);
    EXPECT_EQ(state.SPACE_GROUP.HM_Symbol, "P 32 2 1");
    EXPECT_FLOAT_EQ(state.CELLS[0].Lengths[2], 5.405f);
    ASSERT_EQ(Error_Boxes().size(), 1u);
    EXPECT_EQ(Error_Boxes().front(), "The file empty.lmk is empty: nothing to show");
    fs::remove_all(folder);
}

TEST_F(HalbusCommands, LoopClosesTheSurfaceWindowAloneAndEndsOnExit) {
    Halbus_State& state = Shared_State();
    const int surface = Gui::Create_Graphics_Window("surface", [](Gui::Image&) {});
    state.CONTOUR_WINDOW = surface;
    Script({}, {Gui::Message{Gui::Message_Kind::Close_Request, surface},
                Gui::Message{Gui::Message_Kind::Command, 0, 0, View_A},
                Gui::Message{Gui::Message_Kind::Command, 0, 0, Exit},
                Gui::Message{Gui::Message_Kind::Command, 0, 0, View_B}});
    GENERAL_PROC();
    EXPECT_EQ(state.CONTOUR_WINDOW, -1);
    EXPECT_EQ(state.VIEW_DIRECTION, 1);  // the loop went on after the close, and ended on Exit
    EXPECT_EQ(state.EXIT_REQUESTED, 1);
    EXPECT_FALSE(Gui::Menu_Enabled(Close));
}

TEST_F(HalbusCommands, ExitOfTheCellsDialogClearsItsFlags) {
    Halbus_State& state = Shared_State();
    state.MODE_2D = false;
    state.MODE_3D = true;
    state.N_CELLS = 2;
    state.MOVE_CELL = {false, false, false};
    Command(Recip_Cell);
    EXPECT_TRUE(state.SHOW_RECIP_CELL && state.DRAW_CELL[0] && state.RECIP_CELLS_DIALOG_UP);
    EXPECT_TRUE(Gui::Dialog_Loaded(106));
    state.EVENT = Gui::Message{Gui::Message_Kind::Button, 0, 106, 1037};
    EVENTO_PUSHBUTTON();
    EXPECT_FALSE(Gui::Dialog_Loaded(106));
    EXPECT_FALSE(state.RECIP_CELLS_DIALOG_UP || state.SHOW_RECIP_CELL || Gui::Menu_Checked(Recip_Cell));
    EXPECT_EQ(state.MOVE_CELL, (std::array<bool, 3>{true, true, false}));
}

TEST_F(HalbusCommands, CellSearchFailureIsSaid) {
    Shared_State().N_ED_PLANES = 1;
    DIALOG_ED_ANGLES();
    Gui::Put_Cell_Text(112, 1043, 1, 5, "before");
    Shared_State().EVENT = Gui::Message{Gui::Message_Kind::Button, 0, 112, 1066};
    EVENTO_PUSHBUTTON();
    ASSERT_EQ(Error_Boxes().size(), 1u);
    EXPECT_EQ(Error_Boxes()[0], " Problem! The unit cell has not been determined! ");
    EXPECT_EQ(Gui::Get_Cell_Text(112, 1043, 1, 5).value, "before");
}

}  // namespace
