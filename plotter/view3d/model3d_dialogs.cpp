// The dialogs of the 3-D model window. The light and view dialogs stay open in a loop of their
// own and move the light or the eye live, as their track bars move; the others are modal.
#include "plotter/view3d/model3d_dialogs.hpp"
#include "plotter/view3d/model3d.hpp"
#include "plotter/view3d/model3d_state.hpp"
#include "plotter/view3d/model3d_surface.hpp"

#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/view3d/view3d_part.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Plotter {
namespace {

using Gui::Control_Kind;
using LTMD_Text_Utilities::Trim_Blanks;

// The slider takes the middle of three columns; Add_Bar puts the captions of its two ends in
// columns 1 and 3 of the same row.
Gui::Control Bar(int number, const std::string& label, int row, double lo, double hi) {
    Gui::Control c = Gui::Make_Control(number, Control_Kind::Slider, label, row, 2);
    c.minimum = lo, c.maximum = hi;
    return c;
}

// Uses two label numbers, label_number and the one after it, so callers step by two: 9001, 9003,
// 9005. The caption texts are independent of lo and hi; a changed range needs both changed, or the
// bar shows the wrong ends.
void Add_Bar(Gui::Dialog_Table& t, int number, int label_number, const std::string& label, int row, double lo,
             double hi, const std::string& low_text, const std::string& high_text) {
    t.controls.push_back(Gui::Make_Control(label_number, Control_Kind::Label, low_text, row, 1));
    t.controls.push_back(Bar(number, label, row, lo, hi));
    t.controls.push_back(Gui::Make_Control(label_number + 1, Control_Kind::Label, high_text, row, 3));
}

// These fields are for display: Put_Position fills them, and the bar handlers ignore their
// numbers, so text typed here does not move the light or the eye.
void Add_Position_Fields(Gui::Dialog_Table& t, int x, int y, int z, int row) {
    t.controls.push_back(Gui::Make_Control(x, Control_Kind::Text, "X", row, 1));
    t.controls.push_back(Gui::Make_Control(y, Control_Kind::Text, "Y", row, 2));
    t.controls.push_back(Gui::Make_Control(z, Control_Kind::Text, "Z", row, 3));
}

// Each dialog function calls this before it loads its table. The flag lets the tables be
// registered once per run, so anything that varies, such as positions, scales or the program's
// name, has to be put into the fields after each load.
void Register_Tables() {
    static bool done = false;
    if (done) return;
    done = true;
    Gui::Dialog_Table light{Light_Dialog, "Curvelux 3D Light Control", {}, {}, Close_Control_Button};
    Add_Bar(light, Light_Elevation_Bar, 9001, "Ang. Elevation", 1, -90, 90, "-90", "+90");
    Add_Bar(light, Light_Rotation_Bar, 9003, "Ang. Rotation", 2, -180, 180, "-180", "+180");
    Add_Position_Fields(light, Light_X_Field, Light_Y_Field, Light_Z_Field, 3);
    light.controls.push_back(Gui::Make_Control(Light_Picture, Control_Kind::Image, "", 4, 1, 3));
    light.controls.push_back(Gui::Make_Control(Close_Control_Button, Control_Kind::Push_Button, "Close Light Control", 5, 2));
    Gui::Register_Dialog(light);

    Gui::Dialog_Table view{View_Dialog, "Curvelux 3D Obs. Control", {}, {}, Close_Control_Button};
    Add_Bar(view, Eye_Elevation_Bar, 9001, "Ang. Elevation", 1, -90, 90, "-90", "+90");
    Add_Bar(view, Eye_Rotation_Bar, 9003, "Ang. Rotation", 2, -180, 180, "-180", "+180");
    // The distance moves in whole units from 2 to 30, because the bar is read back as an integer.
    Add_Bar(view, Eye_Distance_Bar, 9005, "Distance", 3, 2, 30, "2", "30");
    Add_Position_Fields(view, Eye_X_Field, Eye_Y_Field, Eye_Z_Field, 4);
    view.controls.push_back(Gui::Make_Control(Eye_Picture, Control_Kind::Image, "", 5, 1, 3));
    view.controls.push_back(Gui::Make_Control(Close_Control_Button, Control_Kind::Push_Button, "Close Obs. Control", 6, 2));
    Gui::Register_Dialog(view);

    // The fields get no limits here; Model3D_Scale_Dialog checks the range once OK has been
    // pressed.
    Gui::Dialog_Table scale{Scale_Dialog, "Scaling model 3D", {}, {}, 1};
    scale.controls.push_back(Gui::Make_Control(Scale_X_Field, Control_Kind::Real, "X Axis (Right/Left)", 1, 1, 2));
    scale.controls.push_back(Gui::Make_Control(Scale_Y_Field, Control_Kind::Real, "Y Axis (Up/Down)", 2, 1, 2));
    scale.controls.push_back(Gui::Make_Control(Scale_Z_Field, Control_Kind::Real, "Z Axis (Front/Back)", 3, 1, 2));
    scale.controls.push_back(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 4, 1));
    scale.controls.push_back(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 4, 2));
    Gui::Register_Dialog(scale);

    Gui::Dialog_Table info{Info_Dialog, "Info model", {}, {}, 1};
    info.controls.push_back(Gui::Make_Control(Info_Vertices, Control_Kind::Integer, "Vertices :", 1));
    info.controls.push_back(Gui::Make_Control(Info_Facets, Control_Kind::Integer, "Facets :", 2));
    info.controls.push_back(Gui::Make_Control(Info_Max_Vertices, Control_Kind::Integer, "Max. Vertices :", 3));
    info.controls.push_back(Gui::Make_Control(Info_Max_Facets, Control_Kind::Integer, "Max. Facets :", 4));
    info.controls.push_back(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 5));
    Gui::Register_Dialog(info);

    Gui::Dialog_Table about{About_Dialog, "About...", {}, {}, 1};
    about.controls.push_back(Gui::Make_Control(About_Name, Control_Kind::Label, "", 1));
    about.controls.push_back(Gui::Make_Control(About_Version, Control_Kind::Label, "", 2));
    about.controls.push_back(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 3));
    Gui::Register_Dialog(about);
}

// A coordinate with two decimals in 8 characters, trimmed.
std::string Coordinate_Text(double value) { return std::string(Trim_Blanks(runtime::Format("(F8.2)", value))); }

// Preview drawing in the picture's units: x 0 to 300 to the right, y 0 to 100 upwards.
struct Preview_Pen {
    Graphics::Canvas& c;
    // Canvas y grows downwards while the drawing is thought of with y upwards, so y is mirrored
    // within the height of 100: a point at y 90 lands on canvas row 10.
    Graphics::Point At(double x, double y) const { return {x, Preview_Height - y}; }
    void Line(double x0, double y0, double x1, double y1) const {
        const Graphics::Point p[2] = {At(x0, y0), At(x1, y1)};
        c.Polyline(p, 2);
    }
    // Angles are in degrees, counter-clockwise from the right, as seen after At has turned y over.
    // The arc is 48 chords through 49 points: a full circle has chords of 7.5 degrees and its last
    // point falls on its first. When filled, the points form a polygon, which suits the full
    // circles drawn here; a filled partial arc would be closed by a straight chord.
    void Arc(double cx, double cy, double r, double from, double sweep, bool filled) const {
        constexpr int Steps = 48;
        std::array<Graphics::Point, Steps + 1> p{};
        for (int i = 0; i <= Steps; ++i) {
            const double a = (from + sweep * i / Steps) * Model3D_Degree;
            p[std::size_t(i)] = At(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        if (filled) c.Polygon(p.data(), p.size());
        else c.Polyline(p.data(), p.size());
    }
    // Expects y0 below y1 in upward coordinates. Mirroring exchanges them, so y1 gives the canvas
    // top and y0 the bottom: y from 10 to 30 becomes rows 70 to 90.
    void Box(double x0, double y0, double x1, double y1, bool filled) const {
        c.Rectangle(x0, Preview_Height - y1, x1, Preview_Height - y0, filled);
    }
    void Label(double x, double y, const std::string& text) const {
        Graphics::Text_Style t;
        t.height = 0.16 * Preview_Height;
        c.Text(x, Preview_Height - y, text, t);
    }
};

void Put_Position(int dialog, int x_field, int y_field, int z_field, double x, double y, double z) {
    Gui::Put_Text(dialog, x_field, Coordinate_Text(x));
    Gui::Put_Text(dialog, y_field, Coordinate_Text(y));
    Gui::Put_Text(dialog, z_field, Coordinate_Text(z));
}

// The inner loop of the light and view dialogs: track-bar moves change the state live, the
// closing buttons end it, everything else (the spin's ticks too) waits.
void Run_Control_Dialog(int dialog, void (*on_bar)(int bar, long long value), void (*preview)()) {
    // The handler below depends on Field_Changed messages to follow a bar while the dialog is
    // open.
    Gui::Set_Field_Change_Messages(true);
    Gui::Run_Semi_Modeless(dialog, [dialog, on_bar, preview](const Gui::Message& m) {
        // Button 2 and the close button end the loop alike. Neither restores the earlier position,
        // since each bar move has already been written to the state.
        if (m.kind == Gui::Message_Kind::Button && m.dialog == dialog &&
            (m.value == 2 || m.value == Close_Control_Button))
            return m.value;
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == dialog) {
            const Gui::Field_Read<long long> read = Gui::Get_Integer(dialog, m.value);
            // A value outside the bar's range is still passed on; a read that ends in another
            // state leaves the light or eye where it was.
            if (read.state == Gui::Field_State::Ok || read.state == Gui::Field_State::Out_Of_Range) {
                // The order matters: on_bar stores the new angle or distance,
                // Update_Model3D_Positions derives x, y and z from it, and only then can the
                // preview and the model window show the new position. Drawn earlier, they would
                // lag one move behind.
                on_bar(m.value, read.value);
                Update_Model3D_Positions();
                preview();
                Redraw_Model3D_View();
            }
        }
        return 0;
    });
    // The caller loads and fills the dialog, but it is unloaded here, so callers must not use its
    // fields after this function returns.
    Gui::Unload_Dialog(dialog);
}

}  // namespace

// Draws two panels of 150 x 100 with circles of radius 40, centred at (75, 50) for rotation and
// (225, 50) for elevation. Both angles are in degrees. The model's colour comes from the shared
// view state, the rest from the arguments.
Graphics::Image Position_Preview(bool light, double rotation, double elevation) {
    Graphics::Image picture = Graphics::Make_Image(Preview_Width, Preview_Height,
                                                   light ? Graphics::Colour{100, 162, 80, 255}
                                                         : Graphics::Colour{194, 162, 156, 255});
    Graphics::Draw_On_Image(picture, [&](Graphics::Canvas& c) {
        const Preview_Pen pen{c};
        const Graphics::Colour black{0, 0, 0, 255}, blue{0, 0, 255, 255};
        c.Set_Line(1, Graphics::Line_Style::Solid);
        c.Set_Colour(black);
        pen.Box(0, 0, 150, 100, false);
        pen.Box(150, 0, 300, 100, false);
        pen.Line(75, 5, 75, 95);
        pen.Line(20, 50, 130, 50);
        pen.Label(135, 60, "+X");
        pen.Label(100, 10, "+Z");
        pen.Label(205, 90, "+Y");
        pen.Label(205, 10, "-Y");
        pen.Arc(75, 50, 40, 0, 360, false);
        // The half circle runs from (225, 10) through (265, 50) to (225, 90), which is the path of
        // the marker for elevations from -90 to 90.
        pen.Arc(225, 50, 40, 270, 180, false);
        // The model is a 12 x 8 box centred in each panel: 69 + 6 gives 75 and 219 + 6 gives 225.
        for (const double x0 : {69.0, 219.0}) {
            c.Set_Colour(To_Graphics_Colour(View3d_Part().Model3D_View.Model_Material_Colour));
            pen.Box(x0, 46, x0 + 12, 54, true);
            c.Set_Colour(blue);
            pen.Box(x0, 46, x0 + 12, 54, false);
        }
        const double r = rotation * Model3D_Degree, e = elevation * Model3D_Degree;
        const Graphics::Colour marker = light ? Graphics::Colour{220, 220, 220, 255} : Graphics::Colour{255, 50, 50, 255};
        // Rotation 0 puts the left marker at (75, 10), by the +Z label, and rotation 90 at (115,
        // 50), towards +X. Elevation 0 puts the right one at (265, 50) and elevation 90 at (225,
        // 90), towards +Y. For the eye's opening angles, -45 and 22.5, the markers are near (46.7,
        // 21.7) and (262.0, 65.3).
        for (const auto& [x, y] : {std::pair{75 + 40 * std::sin(r), 50 - 40 * std::cos(r)},
                                   std::pair{225 + 40 * std::cos(e), 50 + 40 * std::sin(e)}}) {
            c.Set_Colour(marker);
            // The disc is filled first and outlined after, so that the fill does not cover the
            // blue edge.
            pen.Arc(x, y, 5, 0, 360, true);
            c.Set_Colour(blue);
            pen.Arc(x, y, 5, 0, 360, false);
        }
    });
    return picture;
}

// Shows the coordinates as they stand in the state without deriving them, so
// Update_Model3D_Positions has to run first after a change of angle.
void Draw_Light_Position_Preview() {
    const Model3D_View_State& v = View3d_Part().Model3D_View;
    Put_Position(Light_Dialog, Light_X_Field, Light_Y_Field, Light_Z_Field, v.Light_X, v.Light_Y, v.Light_Z);
    Gui::Put_Image(Light_Dialog, Light_Picture, Position_Preview(true, v.Light_Rotation, v.Light_Elevation));
}

void Draw_View_Position_Preview() {
    const Model3D_View_State& v = View3d_Part().Model3D_View;
    Put_Position(View_Dialog, Eye_X_Field, Eye_Y_Field, Eye_Z_Field, v.Eye_X, v.Eye_Y, v.Eye_Z);
    // The model window's status line is kept in step here too, with the untruncated angles, so it
    // can show decimals that the bars cannot.
    Gui::Set_Child_Status_Text(v.Model_Window, 2, " Rotation : " + Coordinate_Text(v.Eye_Rotation));
    Gui::Set_Child_Status_Text(v.Model_Window, 3, " Elevation : " + Coordinate_Text(v.Eye_Elevation));
    Gui::Put_Image(View_Dialog, Eye_Picture, Position_Preview(false, v.Eye_Rotation, v.Eye_Elevation));
}

void Model3D_Light_Dialog() {
    Register_Tables();
    Gui::Load_Dialog(Light_Dialog);
    Model3D_View_State& v = View3d_Part().Model3D_View;
    Gui::Put_Integer(Light_Dialog, Light_Elevation_Bar, int(v.Light_Elevation));
    Gui::Put_Integer(Light_Dialog, Light_Rotation_Bar, int(v.Light_Rotation));
    Update_Model3D_Positions();
    Draw_Light_Position_Preview();
    // The handlers are passed as plain function pointers, which a lambda can become only without
    // captures; they therefore fetch the state again instead of using v.
    Run_Control_Dialog(
        Light_Dialog,
        [](int bar, long long value) {
            if (bar == Light_Elevation_Bar) View3d_Part().Model3D_View.Light_Elevation = double(value);
            else if (bar == Light_Rotation_Bar) View3d_Part().Model3D_View.Light_Rotation = double(value);
        },
        Draw_Light_Position_Preview);
}

void Model3D_View_Dialog() {
    Register_Tables();
    Gui::Load_Dialog(View_Dialog);
    Model3D_View_State& v = View3d_Part().Model3D_View;
    // The bars hold whole numbers, so the fraction is cut off: an elevation of 22.5 shows as 22.
    // The state keeps 22.5, and so do the texts and the preview, until that bar is moved.
    Gui::Put_Integer(View_Dialog, Eye_Elevation_Bar, int(v.Eye_Elevation));
    Gui::Put_Integer(View_Dialog, Eye_Rotation_Bar, int(v.Eye_Rotation));
    Gui::Put_Integer(View_Dialog, Eye_Distance_Bar, int(v.Eye_Distance));
    Update_Model3D_Positions();
    Draw_View_Position_Preview();
    Run_Control_Dialog(
        View_Dialog,
        [](int bar, long long value) {
            Model3D_View_State& s = View3d_Part().Model3D_View;
            // The bar reaches 90 but the eye stops at 89.9, just short of straight above or below
            // the model. Opened again, the dialog shows this as 89, by truncation. The light has
            // no such limit.
            if (bar == Eye_Elevation_Bar) s.Eye_Elevation = std::clamp(double(value), -89.9, 89.9);
            else if (bar == Eye_Rotation_Bar) s.Eye_Rotation = double(value);
            else if (bar == Eye_Distance_Bar) s.Eye_Distance = double(value);
        },
        Draw_View_Position_Preview);
}

void Model3D_Scale_Dialog() {
    Register_Tables();
    Gui::Load_Dialog(Scale_Dialog);
    Model3D_View_State& v = View3d_Part().Model3D_View;
    Gui::Put_Real(Scale_Dialog, Scale_X_Field, v.Scale_X);
    Gui::Put_Real(Scale_Dialog, Scale_Y_Field, v.Scale_Y);
    Gui::Put_Real(Scale_Dialog, Scale_Z_Field, v.Scale_Z);
    // Any result other than OK leaves the scales and the model untouched.
    if (Gui::Show_Modal(Scale_Dialog) == 1) {
        // The fields are read before the dialog is unloaded, and the checks below work on these
        // copies.
        const Gui::Field_Read<double> x = Gui::Get_Real(Scale_Dialog, Scale_X_Field);
        const Gui::Field_Read<double> y = Gui::Get_Real(Scale_Dialog, Scale_Y_Field);
        const Gui::Field_Read<double> z = Gui::Get_Real(Scale_Dialog, Scale_Z_Field);
        // Both ends, 0.2 and 5.0, are accepted. A value that is not a number fails the comparisons
        // and is refused.
        const auto good = [](const Gui::Field_Read<double>& f) { return f.ok() && f.value >= 0.2 && f.value <= 5.0; };
        Gui::Unload_Dialog(Scale_Dialog);
        // The three factors are taken together or not at all: one bad field leaves all the old
        // scales in force. The dialog is already closed by then, so another try means opening it
        // again.
        if (good(x) && good(y) && good(z)) {
            v.Scale_X = x.value, v.Scale_Y = y.value, v.Scale_Z = z.value;
            // The scales are part of the surface's geometry, so the mesh is built anew, then
            // handed to the viewer, then drawn. Without the middle step the viewer would not be
            // given the rebuilt mesh.
            Build_Model3D_Surface();
            Model3D_Viewer().Set_Mesh(View3d_Part().Model3D_Mesh);
            Redraw_Model3D_View();
        } else {
            LTMD_Messages::Show_Error_Box("Invalid value. Try again.");
        }
        return;
    }
    Gui::Unload_Dialog(Scale_Dialog);
}

void Model3D_Info_Dialog() {
    Register_Tables();
    Gui::Load_Dialog(Info_Dialog);
    const Gui::Mesh_Information info = Gui::Mesh_Info(View3d_Part().Model3D_Mesh);
    // The capacities the model is built for: 3 nx ny vertices and 9 nx ny facets.
    const long long points = (long long)Grid_Nx() * Grid_Ny();
    Gui::Put_Integer(Info_Dialog, Info_Vertices, info.vertices);
    Gui::Put_Integer(Info_Dialog, Info_Facets, info.facets);
    // Worked out from the present grid size, not read from the mesh. A grid of 200 by 100 has
    // 20000 points and gives 60000 vertices and 180000 facets.
    Gui::Put_Integer(Info_Dialog, Info_Max_Vertices, 3 * points);
    Gui::Put_Integer(Info_Dialog, Info_Max_Facets, 9 * points);
    Gui::Show_Modal(Info_Dialog);
    Gui::Unload_Dialog(Info_Dialog);
}

void Model3D_About_Dialog() {
    Register_Tables();
    Gui::Load_Dialog(About_Dialog);
    Gui::Put_Text(About_Dialog, About_Name, std::string(Trim_Blanks(Shared_State().Program_Name)));
    // Version and date are trimmed separately, so padding in the version does not open a gap
    // before the date; the joined text is cut to 60 characters.
    Gui::Put_Text(About_Dialog, About_Version,
                  (std::string(Trim_Blanks(Shared_State().Program_Version)) + " " + std::string(Trim_Blanks(Shared_State().Program_Date))).substr(0, 60));
    Gui::Show_Modal(About_Dialog);
    Gui::Unload_Dialog(About_Dialog);
}

}  // namespace Plotter
