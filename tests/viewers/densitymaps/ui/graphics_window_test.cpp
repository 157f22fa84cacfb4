// The graphics part of densmap through the scripted person: entering and leaving, the toolbar
// commands and their button states, the colour dialogs, and the pointer tracking of the four
// display modes.
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/viewers/densitymaps/gaussian_map.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/ui/graphics_window.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;
namespace C = Densmap::Commands;
using Gui::Message;
using Gui::Message_Kind;

Message Command(int number) { return {Message_Kind::Command, 0, 0, number, 0, 0}; }
Message Mouse(Message_Kind kind, double x, double y, int button = 0) { return {kind, 0, 0, button, x, y}; }

// A marker pixel in window_bitmap tells whether a command drew again (a drawing clears it).
constexpr std::uint32_t Marker = 0xff123456u;
void Mark_Bitmap() { Settings_Part().Map_View_State.window_bitmap.pixels[0] = Marker; }
bool Redrawn() { return Settings_Part().Map_View_State.window_bitmap.pixels[0] != Marker; }

class Graphics_Part : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Gui::Set_Status_Parts({0});
        Densmap_Test::Load_Gaussian_Map({{{0.5f, 0.5f, 0.5f}, 8.0f}});
        Settings_Part().Densmap_Settings = {};
        Settings_Part().Map_View_State.level_count = 3;
        Gui::Set_Message_Kind_Enabled(Message_Kind::Mouse_Move, true);
        Gui::Set_Message_Kind_Enabled(Message_Kind::Mouse_Up, true);
        // Entering once makes the graphics part's buttons (and leaving keeps them registered).
        Run({});
        Settings_Part().Map_View_State.window_bitmap = Graphics::Make_Image(900, 700, {0, 0, 0, 255});
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Message_Kind_Enabled(Message_Kind::Mouse_Move, true);
        Gui::Set_Message_Kind_Enabled(Message_Kind::Mouse_Up, true);
    }
    void Run(std::deque<Message> messages, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script(std::move(messages), std::move(answers));
        Graphics_Window();
        Gui::Remove_Script();
    }
    // The window position of a point of the plot last drawn.
    static Graphics::Point At(double h, double v) { return Graphics::To_Device(Drawing_Part().Drawing_Plot, h, v); }
};

TEST_F(Graphics_Part, EnteringResetsTheColoursAndLeavingFreesTheOverlay) {
    Settings_State& settings = Settings_Part();
    settings.Map_View_State.background_colour = Pack_Colour(10, 20, 30);
    settings.Map_View_State.foreground_colour = Pack_Colour(1, 2, 3);
    settings.Map_View_State.display_mode = 2;
    settings.Map_View_State.show_atoms = true;
    settings.Fourier_Input_Data.atoms.N_Atoms = 1;
    settings.Fourier_Input_Data.atoms.Atom.resize(1);
    settings.Fourier_Input_Data.atoms.Atom[0].Label = "O1";
    // A child window's close request closes the output viewer only; the loop goes on.
    settings.Densmap_Settings.output_viewer = Gui::Create_Text_Pane("Output");
    Run({Message{Message_Kind::Close_Request, settings.Densmap_Settings.output_viewer, 0, 0, 0, 0}, Command(C::Layer_Up),
         Command(C::Perspective), Message{Message_Kind::Close_Request, -3, 0, 0, 0, 0}});
    EXPECT_EQ(settings.Densmap_Settings.output_viewer, -1);
    EXPECT_EQ(settings.Map_View_State.layer_along_z, 2);
    EXPECT_EQ(settings.Map_View_State.background_colour, 0);
    EXPECT_EQ(settings.Map_View_State.foreground_colour, Pack_Colour(255, 255, 255));
    EXPECT_EQ(settings.Palette[Foreground_Entry], Pack_Colour(255, 255, 255));
    EXPECT_TRUE(Gui::Menu_Checked(C::Fill_Contour_2D));
    EXPECT_FALSE(Gui::Menu_Checked(C::Contour_2D));
    EXPECT_FALSE(Gui::Menu_Enabled(C::Perspective));
    // Left: overlay list and bitmap freed, title and status back.
    EXPECT_FALSE(Drawing_Part().atom_list_built);
    EXPECT_TRUE(settings.Map_View_State.window_bitmap.pixels.empty());
    EXPECT_EQ(Gui::Root_Title(), "Densmap Program");
    EXPECT_EQ(Gui::Status_Text(0), std::string(14, ' '));
    // The view state outlives the graphics part.
    EXPECT_EQ(settings.Map_View_State.display_mode, 2);
    EXPECT_TRUE(settings.Map_View_State.show_atoms);
}

TEST_F(Graphics_Part, LayerAndAxisCommandsKeepTheirBounds) {
    auto& view = Settings_Part().Map_View_State;
    const int n = Densmap_Test::Grid_Count;
    view.layer_along_z = n + 1;
    Next_Layer();
    EXPECT_EQ(view.layer_along_z, n + 1);
    view.layer_along_z = 1;
    Previous_Layer();
    EXPECT_EQ(view.layer_along_z, 1);
    Next_Layer();
    EXPECT_EQ(view.layer_along_z, 2);
    EXPECT_EQ(Data_Part().Section_View.section_grid.size(), std::size_t((n + 1) * (n + 1)));

    // Each axis press leaves plane mode and sums; three return to the start.
    const std::vector<int> axes = {2, 3, 1};
    for (int expected : axes) {
        view.plane_mode = true;
        view.layer_sum_on = true;
        view.sum_range_count = 2;
        view.sum_sign = Sum_Sign::Negative;
        Next_View_Axis();
        EXPECT_EQ(view.view_axis, expected);
        EXPECT_FALSE(view.plane_mode);
        EXPECT_FALSE(view.layer_sum_on);
        EXPECT_EQ(view.sum_range_count, 1);
        EXPECT_EQ(view.sum_sign, Sum_Sign::All);
    }
    // Layer commands move the layer of the current axis only.
    view.view_axis = 3;
    view.layer_along_y = 4;
    Previous_Layer();
    EXPECT_EQ(view.layer_along_y, 3);
    EXPECT_EQ(view.layer_along_z, 2);
    // In plane mode they move the plane by 0.1.
    view.plane_mode = true;
    view.plane_offset = 0.5f;
    Next_Layer();
    EXPECT_NEAR(view.plane_offset, 0.6f, 1e-6);
    Previous_Layer();
    Previous_Layer();
    EXPECT_NEAR(view.plane_offset, 0.4f, 1e-6);
}

TEST_F(Graphics_Part, LayerSequenceRunsThroughAndRestoresThePlane) {
    auto& view = Settings_Part().Map_View_State;
    view.show_legends = true;
    Show_Layer_Sequence();
    EXPECT_EQ(view.layer_along_z, Densmap_Test::Grid_Count + 1);
    EXPECT_FALSE(view.show_legends);
    view.plane_mode = true;
    view.plane_offset = 0.3f;
    view.plane_window = {-2, 2, -2, 2};
    Mark_Bitmap();
    Show_Layer_Sequence();
    EXPECT_FLOAT_EQ(view.plane_offset, 0.3f);
}

TEST_F(Graphics_Part, ModeSwitchesTickTheirButtonAndDrawOnlyOnAChange) {
    auto& view = Settings_Part().Map_View_State;
    Gui::Install_Script({Command(C::Contour_2D), Command(C::Contour_3D)});
    Graphics_Window();  // enters, then the script's two presses, then leaves
    Gui::Remove_Script();
    EXPECT_EQ(view.display_mode, 3);
    EXPECT_TRUE(Gui::Menu_Checked(C::Contour_3D));
    EXPECT_FALSE(Gui::Menu_Checked(C::Contour_2D));
    EXPECT_FALSE(Gui::Menu_Enabled(C::Pointer));
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Move));

    // A press whose release was dropped in a 2D mode does not drag the 3D view.
    Set_Mode_Contour_2D();
    view.mouse_button = 1;
    Set_Mode_Contour_3D();
    EXPECT_EQ(view.mouse_button, 0);

    Draw_Map_View();
    Mark_Bitmap();
    Set_Mode_Contour_3D();  // already shown: nothing, not even a drawing
    EXPECT_FALSE(Redrawn());
    Set_Mode_Contour_2D();
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(Gui::Menu_Enabled(C::Pointer));
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Move));
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Up));

    // Leaving isosurface mode enables the buttons it disabled and frees the box.
    view.display_mode = 4;
    view.iso_box_fixed = true;
    for (int number : {C::Next_Axis, C::Atoms, C::Legends, C::Foreground}) Gui::Set_Menu_Enabled(number, false);
    Set_Mode_Filled_Contour_2D();
    for (int number : {C::Next_Axis, C::Atoms, C::Legends, C::Foreground}) EXPECT_TRUE(Gui::Menu_Enabled(number));
    EXPECT_FALSE(view.iso_box_fixed);
    EXPECT_EQ(view.display_mode, 2);
}

TEST_F(Graphics_Part, PointerAndAtomsShareTheThreeDButton) {
    auto& view = Settings_Part().Map_View_State;
    Gui::Scripted_Answer yes;
    yes.exit_button = 1;
    Gui::Install_Script({}, {yes});
    Toggle_Atoms();  // answered Yes: peaks too
    EXPECT_TRUE(view.show_atoms);
    EXPECT_TRUE(view.show_peaks);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Showing Peaks");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Do you want plot also Peaks? ");
    EXPECT_FALSE(Gui::Menu_Enabled(C::Contour_3D));
    Toggle_Pointer();
    EXPECT_TRUE(view.pointer_on);
    EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Cross);
    Toggle_Atoms();  // off, the pointer still on: 3D stays disabled
    EXPECT_FALSE(Gui::Menu_Enabled(C::Contour_3D));
    Toggle_Pointer();
    EXPECT_TRUE(Gui::Menu_Enabled(C::Contour_3D));
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Move));
    EXPECT_EQ(Gui::Window_Cursor(0), Gui::Cursor_Shape::Arrow);
    Gui::Remove_Script();
}

// A cancelled colour dialog redraws only once some setting was changed in this run.
TEST_F(Graphics_Part, ColourDialogsStoreTheChoiceAndRedrawOnceSettingsChanged) {
    Settings_State& settings = Settings_Part();
    Draw_Map_View();
    Gui::Scripted_Answer cancel, red;
    red.colour = "#ff0000";
    Gui::Install_Script({}, {cancel, red, cancel});
    Mark_Bitmap();
    Choose_Background_Colour();
    EXPECT_FALSE(Redrawn());
    EXPECT_FALSE(settings.Densmap_Settings.settings_modified);
    Choose_Foreground_Colour();
    EXPECT_EQ(settings.Map_View_State.foreground_colour, Pack_Colour(255, 0, 0));
    EXPECT_EQ(settings.Palette[Foreground_Entry], Pack_Colour(255, 0, 0));
    EXPECT_TRUE(settings.Densmap_Settings.settings_modified);
    Mark_Bitmap();
    Choose_Background_Colour();
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(settings.Map_View_State.background_colour, 0);
    Gui::Remove_Script();
}

// The read-out of a regular section: for axis 3 X is the vertical plot coordinate and Z the
// horizontal one; a point on the border still reads out; outside, the section text returns.
TEST_F(Graphics_Part, PointerReadOutOfASection) {
    auto& view = Settings_Part().Map_View_State;
    view.pointer_on = true;
    view.view_axis = 3;
    view.layer_along_y = 11;  // y = 0.25
    Draw_Map_View();
    struct Case {
        double h, v;
        std::string expected;  // empty: the section text
    };
    const std::vector<Case> cases = {
        {0.25, 0.75, "X:  0.750   Y:  0.250   Z:  0.250   Density:"},
        {1.0, 0.5, "X:  0.500   Y:  0.250   Z:  1.000   Density:"},
        {1.05, 0.5, ""},
    };
    for (const Case& c : cases) {
        const Graphics::Point p = At(c.h, c.v);
        Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, p.x, p.y));
        const std::string text = Gui::Status_Text(0);
        if (c.expected.empty()) EXPECT_EQ(text, Section_Status_Text());
        else EXPECT_EQ(text.substr(0, c.expected.size()), c.expected);
    }
    // Without the pointer mode nothing is read out.
    view.pointer_on = false;
    Gui::Set_Status_Text(0, "kept");
    const Graphics::Point p = At(0.5, 0.5);
    Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, p.x, p.y));
    EXPECT_EQ(Gui::Status_Text(0), "kept");
}

// The 3D view turns by 1 degree and tilts by 0.75 per message while button 1 is held.
TEST_F(Graphics_Part, DraggingTheThreeDViewTurnsAndTiltsIt) {
    auto& view = Settings_Part().Map_View_State;
    view.display_mode = 3;
    Draw_Map_View();
    const Graphics::Point start = At(0.5, 0.5);
    view.mouse_button = 1;
    double h, v;
    Window_To_Plot(start.x, start.y, h, v);
    view.mouse_x = float(h);
    view.mouse_y = float(v);
    // Right along a row: +1 per message, the tilt down by 0.75 to 0 (no vertical motion).
    for (int i = 1; i <= 40; ++i) Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + i, start.y));
    EXPECT_FLOAT_EQ(view.view_angle_1, -50.0f);
    EXPECT_FLOAT_EQ(view.view_angle_2, 0.0f);
    // Upwards, never above 45.
    for (int i = 1; i <= 100; ++i) Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + 40, start.y - i));
    EXPECT_FLOAT_EQ(view.view_angle_2, 45.0f);
    // 300 messages to the left from -90 end at -30 (-390 wraps).
    view.view_angle_1 = -90.0f;
    for (int i = 1; i <= 300; ++i) Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + 40 - i, start.y));
    EXPECT_NEAR(view.view_angle_1, -30.0f, 1e-3);
    // Without a button only the position is kept.
    view.mouse_button = 0;
    Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + 99, start.y - 99));
    EXPECT_NEAR(view.view_angle_1, -30.0f, 1e-3);
    Window_To_Plot(start.x + 99, start.y - 99, h, v);
    EXPECT_FLOAT_EQ(view.mouse_x, float(h));
}

// In isosurface mode button 3 moved up zooms every vertex slot by 1.05 without turning the
// orientation; button 2 does nothing.
// Isosurface mode with every vertex slot at (1, 2, 3), three in use, and a fragment of one atom
// at (x, -1, 0.5), drawn.
void Isosurface_Scene(float atom_x, int links) {
    Data_State& data = Data_Part();
    auto& view = Settings_Part().Map_View_State;
    view.display_mode = 4;
    view.view_box = {-5, 5, -5, 5};
    view.iso_mesh.vertices.assign(Iso_Mesh_Capacity, {1.0f, 2.0f, 3.0f, 1.0f});
    view.iso_mesh.count = 3;
    data.Atom_Fragment.fragment_loaded = true;
    data.Atom_Fragment.atom_count = 1;
    data.Atom_Fragment.entries = {{links, 0, {}}};
    data.Atom_Fragment.cartesian = {{atom_x, -1.0f, 0.5f}};
    Draw_Isosurface_View();
}

TEST_F(Graphics_Part, IsosurfaceZoomAndIgnoredButtons) {
    Data_State& data = Data_Part();
    auto& view = Settings_Part().Map_View_State;
    auto& mesh = view.iso_mesh;
    Isosurface_Scene(1.0f, 1);
    const Graphics::Point start = At(0, 0);
    double h, v;
    Window_To_Plot(start.x, start.y, h, v);
    view.mouse_x = float(h);
    view.mouse_y = float(v);
    view.mouse_button = 2;
    Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + 5, start.y - 5));
    EXPECT_FLOAT_EQ(mesh.vertices[0][0], 1.0f);
    view.mouse_button = 3;
    Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + 5, start.y - 25));
    EXPECT_FLOAT_EQ(mesh.vertices[0][1], 2.0f * 1.05f);
    EXPECT_FLOAT_EQ(mesh.vertices[Iso_Mesh_Capacity - 1][2], 3.0f * 1.05f);  // unused slots too
    EXPECT_FLOAT_EQ(data.Atom_Fragment.cartesian[0][0], 1.05f);
    EXPECT_EQ(mesh.rotation[0], (std::array<float, 3>{1, 0, 0}));
    Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x + 5, start.y));  // down: 0.95
    EXPECT_NEAR(mesh.vertices[0][1], 2.0f * 1.05f * 0.95f, 1e-5);
}

// A long zoom stops where single precision ends: no vertex or fragment position becomes
// infinite or is flushed to 0, and their ratios stay, so the surface comes back by zooming back.
TEST_F(Graphics_Part, IsosurfaceZoomStopsWhereSinglePrecisionEnds) {
    Data_State& data = Data_Part();
    auto& view = Settings_Part().Map_View_State;
    auto& mesh = view.iso_mesh;
    Isosurface_Scene(1e36f, 0);  // the atom is the first to leave single precision going up
    mesh.vertices[0] = {1e-36f, 2.0f, 3.0f, 1.0f};  // and this vertex going down
    view.mouse_button = 3;
    for (int direction : {1, -1}) {  // down (zoom out), then up
        SCOPED_TRACE(direction);
        const Graphics::Point start = At(0, 0);
        double h, v;
        Window_To_Plot(start.x, start.y, h, v);
        view.mouse_x = float(h);
        view.mouse_y = float(v);
        double y = start.y;
        for (int step = 0; step < 400; ++step) Track_Mouse_Motion(Mouse(Message_Kind::Mouse_Move, start.x, y += direction));
        for (float value : {mesh.vertices[0][0], mesh.vertices[0][1], data.Atom_Fragment.cartesian[0][0]}) {
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_GE(std::fabs(value), std::numeric_limits<float>::min());
        }
        EXPECT_NEAR(mesh.vertices[0][1] / mesh.vertices[0][0], 2e36f, 2e33f);
        EXPECT_NEAR(data.Atom_Fragment.cartesian[0][0] / mesh.vertices[1][0], 1e36f, 1e33f);
    }
    EXPECT_GT(data.Atom_Fragment.cartesian[0][0], 1e38f);  // it did zoom in as far as it could
}

}  // namespace
