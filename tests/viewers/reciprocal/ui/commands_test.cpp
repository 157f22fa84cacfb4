// halbus's event loop and menu commands: views, layers, mouse modes, the d-min command's
// zoom, exports to the chosen name, Close, Help, the loop's close requests and the dialog buttons.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A keyword file written into a folder of its own and opened with File > Open, then shown in 3D.
class HalbusOpened : public HalbusCommands {
protected:
    void TearDown() override {
        HalbusCommands::TearDown();
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    void Open_In_3D(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        folder_ = fs::temp_directory_path() / ("halbus_opened_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        for (const auto& [file, text] : files) std::ofstream(folder_ / file) << text;
        Gui::Scripted_Answer open;
        open.file = (folder_ / name).string();
        Script({open});
        Command(Open);
        ASSERT_FALSE(Shared_State().ERR_HALB);
        Command(Show_3D);
        ASSERT_TRUE(Shared_State().MODE_3D);
    }
    fs::path folder_;
};

// The spots of the 3D view follow the dialogs that change the group, the cell and d_min, for a
// structure given without a reflection file: they are the reflections of the current cell and
// group down to the current d_min, not the list of the file as it was opened. Counts and
// d-ranges are cctbx's (miller.build_set with both hands, expanded to P 1); the first row is the
// documented 490 of the opened file (cctbx's limit drops two of the six reflections at d = 1
// exactly).
TEST_F(HalbusOpened, SettingsDialogsRemakeTheSpotsOfTheStructure) {
    Open_In_3D("c.lmk", {{"c.lmk", "TITLE c primitive\nCELL 4 5 6 90 90 90\nSPGR P 1\nATOM O1 O 0.1 0.2 0.3 0.5\n"}});
    struct Step {
        const char* change;
        int command;  // 0: none, the view as opened
        std::vector<std::pair<int, std::string>> fields;
        int spots, odd;  // odd: spots with h+k+l odd
        double d_max, d_min;
    };
    const Step steps[] = {
        {"opened, 4 5 6 in P 1, d_min 1", 0, {}, 490, 240, 6.000, 1.000},
        {"group I 2 2 2", Change_Space_Group, {{1039, "I 2 2 2"}}, 250, 0, 3.841, 1.000},
        {"cell 5 5 5", Change_Cells, {{1042, "5 5 5 90 90 90"}}, 248, 0, 3.536, 1.021},
        {"d_min 1.5, wavelength 0.71073", Change_Dmin, {{1040, "1.5"}, {1065, "100"}, {1041, "0.71073"}}, 78, 0, 3.536, 1.581},
        {"group P 1", Change_Space_Group, {{1039, "P 1"}}, 170, 92, 5.000, 1.508},
    };
    const Halbus_State& state = Shared_State();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.command != 0) {
            Script({Answer(1, step.fields)});
            Command(step.command);
        }
        EXPECT_TRUE(Error_Boxes().empty());
        ASSERT_EQ(state.N_REFL_3D, step.spots);
        ASSERT_EQ(int(state.POINTS_3D.size()), step.spots);
        int odd = 0;
        float d_max = 0.0f, d_min = 1e9f;
        for (std::size_t i = 0; i < state.POINTS_3D.size(); ++i) {
            const auto& h = state.POINT_INDICES[i];
            if ((h[0] + h[1] + h[2]) % 2 != 0) ++odd;
            const auto& p = state.POINTS_3D[i];
            d_max = std::max(d_max, p[4]);
            d_min = std::min(d_min, p[4]);
            // The spot stands at 1/d from the origin: place and d-spacing of one cell.
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) * p[4], 1.0, 1e-4);
        }
        EXPECT_EQ(odd, step.odd);
        EXPECT_NEAR(d_max, step.d_max, 1e-3);
        EXPECT_NEAR(d_min, step.d_min, 1e-3);
    }

    // A d_min whose list would pass the limit: the box says so, the 3D view keeps no spot of the
    // list before, and the program goes on.
    Script({Answer(1, {{1040, "0.05"}, {1065, "100"}, {1041, "0.71073"}})});
    Command(Change_Dmin);
    ASSERT_EQ(Error_Boxes().size(), 1u);
    EXPECT_NE(Error_Boxes().front().find("no list is generated"), std::string::npos);
    EXPECT_FALSE(state.ERR_HALB);
    EXPECT_EQ(state.N_REFL_3D, 0);
    EXPECT_TRUE(state.POINTS_3D.empty());
}

// A reflection file keeps its reflections through the dialogs: the same four spots, placed and
// their d-spacings taken in the new cell; the calculated intensities are computed again for the
// new group when the file gives none (5 numbers a line), and stay the file's when it gives them
// (6 numbers). In F d -3 m the (2 0 0) of the one silicon at 1/8 1/8 1/8 is absent; in P 1 it is
// not.
TEST_F(HalbusOpened, SettingsDialogsKeepTheReflectionsOfAFile) {
    const struct {
        const char* file;
        bool recomputed;
    } cases[] = {
        {"1 1 1 100.0 1.0\n2 2 0 200.0 1.0\n3 1 1 50.0 1.0\n2 0 0 0.0 1.0\n", true},
        {"1 1 1 100.0 90.0 1.0\n2 2 0 200.0 210.0 1.0\n3 1 1 50.0 40.0 1.0\n2 0 0 0.0 7.0 1.0\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Open_In_3D("si.lmk", {{"si.lmk",
                               "TITLE silicon\nCELL 5.431 5.431 5.431 90 90 90\nSPGR F d -3 m\nATOM Si1 Si 0.125 0.125 0.125 0.5\n"
                               "WAVE 0.71073\nDMIN 1.0\nRADIATION X-rays\nHKLFIL obs.hkl\n"},
                              {"obs.hkl", c.file}});
        Halbus_State& state = Shared_State();
        state.INTENSITY_KIND = 1;  // the spots graded by the calculated intensity
        const float file_200 = state.HKL_OBS.Ref[3].F_Calc;
        Script({Answer(1, {{1042, "5 5 5 90 90 90"}})});
        Command(Change_Cells);
        Script({Answer(1, {{1039, "P 1"}})});
        Command(Change_Space_Group);
        Script({Answer(1, {{1040, "2"}, {1065, "100"}, {1041, "0.71073"}})});
        Command(Change_Dmin);
        EXPECT_TRUE(Error_Boxes().empty());
        ASSERT_EQ(state.N_REFL_3D, 4);
        const std::array<std::array<int, 3>, 4> hkl{{{1, 1, 1}, {2, 2, 0}, {3, 1, 1}, {2, 0, 0}}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(state.POINT_INDICES[i], hkl[i]);
            const double d = 5.0 / std::sqrt(double(hkl[i][0] * hkl[i][0] + hkl[i][1] * hkl[i][1] + hkl[i][2] * hkl[i][2]));
            EXPECT_NEAR(state.POINTS_3D[i][4], d, 1e-4);
            const auto& p = state.POINTS_3D[i];
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0 / d, 1e-4);
        }
        if (c.recomputed) {
            // One atom in P 1: the intensity falls with s alone, d = 2.887, 2.500, 1.768, 1.508.
            EXPECT_NEAR(file_200, 0.0f, 1e-6f);
            EXPECT_GT(state.POINTS_3D[3][3], 0.0f);
            EXPECT_GT(state.POINTS_3D[0][3], state.POINTS_3D[3][3]);
            EXPECT_GT(state.POINTS_3D[3][3], state.POINTS_3D[1][3]);
            EXPECT_GT(state.POINTS_3D[1][3], state.POINTS_3D[2][3]);
        } else {
            EXPECT_FLOAT_EQ(state.POINTS_3D[3][3], 7.0f);
            EXPECT_FLOAT_EQ(state.POINTS_3D[0][3], 90.0f);
        }
    }
}

// A reflection file that gives the calculated intensities (6 numbers a line) is what the view
// shows: a d_min taken in its dialog generates no list from the structure beside it, so one
// that such a list would pass the limit with raises no box, and the file's four spots stay.
TEST_F(HalbusOpened, ADminForAFileWithItsIntensitiesGeneratesNoListBesideIt) {
    Open_In_3D("si.lmk", {{"si.lmk",
                           "TITLE silicon\nCELL 5.431 5.431 5.431 90 90 90\nSPGR F d -3 m\nATOM Si1 Si 0.125 0.125 0.125 0.5\n"
                           "WAVE 0.71073\nDMIN 1.0\nRADIATION X-rays\nHKLFIL obs.hkl\n"},
                          {"obs.hkl", "1 1 1 100.0 90.0 1.0\n2 2 0 200.0 210.0 1.0\n3 1 1 50.0 40.0 1.0\n2 0 0 0.0 7.0 1.0\n"}});
    const Halbus_State& state = Shared_State();
    Script({Answer(1, {{1040, "0.05"}, {1065, "100"}, {1041, "0.71073"}})});
    Command(Change_Dmin);
    EXPECT_TRUE(Error_Boxes().empty()) << Error_Boxes().front();
    EXPECT_FALSE(state.ERR_HALB);
    EXPECT_EQ(state.HKL_CALC.NRef, 0);
    ASSERT_EQ(state.N_REFL_3D, 4);
    EXPECT_EQ(state.POINT_INDICES[3], (std::array<int, 3>{2, 0, 0}));
}
