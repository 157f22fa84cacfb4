// The 3-D model window: the pattern series as a lit surface that the user turns, tilts, zooms
// and spins, with its own menu and loop; closing it puts the main window back.
#include "plotter/view3d/model3d.hpp"
#include "plotter/view3d/model3d_dialogs.hpp"
#include "plotter/view3d/model3d_state.hpp"
#include "plotter/view3d/model3d_surface.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/graphics/view_export.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/view3d/view3d_part.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/graphics/export.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>

namespace Plotter {
namespace {

using LTMD_Messages::Show_Error_Box;
using LTMD_Text_Utilities::Trim_Blanks;

// Runs the model window from opening to closing with its own message loop, which the caller waits
// on. The loop turns menu commands, mouse drags, wheel steps and timer ticks into changes of the
// shared view record. A change of eye or light goes through Update_Model3D_Positions, which
// derives coordinates from the angles, and then Redraw_Model3D_View, which hands camera and look
// to the viewer. A change of grid or colour must rebuild the mesh first, through
// Rebuild_And_Redraw. Saving and printing work from the mesh as last built.
constexpr int Render_Items[6] = {40050, 40051, 40052, 40053, 40054, 40055};
constexpr int Picture_Width = 800, Picture_Height = 600;

// The command numbers here are the ones Run_Command switches on, so an item added or renumbered
// must be changed in both places. The render items start unchecked; Set_Render_Mode puts the mark
// on once the menu is attached.
std::vector<Gui::Menu_Item> Model_Menu() {
    using Gui::Menu_Check;
    using Gui::Menu_Command;
    using Gui::Menu_Sub;
    return {
        Menu_Sub("&File", {Menu_Command(40032, "Save as..."), Menu_Command(40223, "Save as W3D file"),
                           Menu_Command(40039, "Print...(low quality)"), Gui::Menu_Separator(),
                           Menu_Command(40041, "Exit 3D OpenGL Model")}),
        Menu_Sub("&Render Method",
                 {Menu_Check(40050, "Wireframe", false), Menu_Check(40051, "Wireframe / Hidden lines", false),
                  Menu_Check(40052, "Solid / unlit", false), Menu_Check(40053, "Lit / Flat shading", false),
                  Menu_Check(40054, "Lit / Gouraud shading", false), Menu_Check(40055, "Lit / Phong shading", false)}),
        Menu_Sub("&Controls", {Menu_Command(40046, "Light position"), Menu_Command(40047, "View position")}),
        Menu_Sub("&Processing", {Menu_Command(40062, "Scale factor"), Menu_Command(40061, "LowPass Filter"),
                                 Menu_Command(40063, "Color of model material"),
                                 Menu_Command(40048, "Color of edge lines")}),
        Menu_Sub("&Animate", {Menu_Sub("Play", {Menu_Command(40040, "High"), Menu_Command(40060, "Medium"),
                                                Menu_Command(40071, "Low")}),
                              Menu_Sub("Direction", {Menu_Command(40073, "Clockwise"),
                                                     Menu_Command(40074, "Anti Clockwise")}),
                              Menu_Command(40059, "Stop")}),
        Menu_Sub("&Help", {Menu_Command(40065, "Curvello-2006 Web Site"), Menu_Command(40078, "Info model"),
                           Menu_Command(40066, "About...")}),
    };
}

// "#rrggbb" of a packed colour and back (-1 for a text that is not one).
std::string Hex_Colour(int rgb) {
    // Eight bytes hold exactly '#', six hex digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Colour_Red(rgb), Colour_Green(rgb), Colour_Blue(rgb));
    return text;
}
// The length and '#' are tested before scanning, so an empty or short text gives -1 and never
// reaches sscanf. For example "#ff8000" is read as 255, 128, 0.
int Packed_From_Hex(const std::string& hex) {
    unsigned r = 0, g = 0, b = 0;
    if (hex.size() != 7 || hex[0] != '#' || std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) return -1;
    return Pack_Colour(int(r), int(g), int(b));
}

// Offers the colour dialog preset with the colour; true when one was chosen.
bool Choose_Model_Colour(int& colour) {
    const int chosen = Packed_From_Hex(Gui::Choose_Colour(Hex_Colour(colour)));
    // A result that is no colour leaves the caller's value untouched, and the false return saves
    // the caller a needless rebuild.
    if (chosen < 0) return false;
    colour = chosen;
    return true;
}

// The order matters: the viewer must be given the new mesh before it redraws, or it would show the
// former model. Needed whenever something baked into the mesh changes (grid, scale factors,
// colours); a moved eye or light needs only the redraw.
void Rebuild_And_Redraw() {
    Build_Model3D_Surface();
    Model3D_Viewer().Set_Mesh(View3d_Part().Model3D_Mesh);
    Redraw_Model3D_View();
}

std::string Lower_Case(std::string text) {
    // The cast keeps a negative char, such as a byte of an accented letter, out of tolower, where
    // it would be undefined behaviour.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Extent of the window in its own units, from the origin to the far edge. The lower bound of 1e-6
// keeps the divisions in Drag_To finite when both edges coincide.
double Units_Width() { return std::max(1e-6, double(Shared_State().Window_Width_Units) - Shared_State().Window_Origin_X); }
double Units_Height() { return std::max(1e-6, double(Shared_State().Window_Height_Units) - Shared_State().Window_Origin_Y); }

// The mode is an index into Render_Items and must be 0 to 5, as it is not checked here. All six
// marks are cleared first so that the items behave as a radio group. Nothing is redrawn; the
// caller does that.
void Set_Render_Mode(int mode) {
    for (const int item : Render_Items) Gui::Set_Child_Menu_Checked(View3d_Part().Model3D_View.Model_Window, item, false);
    Gui::Set_Child_Menu_Checked(View3d_Part().Model3D_View.Model_Window, Render_Items[mode], true);
    View3d_Part().Model3D_View.Render_Mode = mode;
}

// Turns the eye by the mouse's way since the last move: a drag across the full width is 180
// degrees, so a quarter of the width is 45. Moving towards smaller x increases the rotation.
void Drag_To(double gx, double gy) {
    Model3D_View_State& v = View3d_Part().Model3D_View;
    v.Eye_Rotation += (v.Last_Mouse_X - gx) * 180.0 / Units_Width();
    v.Eye_Elevation += (v.Last_Mouse_Y - gy) * 180.0 / Units_Height();
    // The present point becomes the start of the next step; without this each move would add the
    // whole drag again.
    v.Last_Mouse_X = gx, v.Last_Mouse_Y = gy;
    while (v.Eye_Rotation > 180.0) v.Eye_Rotation -= 360.0;
    while (v.Eye_Rotation < -180.0) v.Eye_Rotation += 360.0;
    // At exactly 90 degrees the line of sight would be parallel to the camera's up vector (0, 1,
    // 0) and the view would have no defined orientation, so the elevation stops just short of it.
    if (v.Eye_Elevation >= 90.0) v.Eye_Elevation = 89.9;
    if (v.Eye_Elevation <= -90.0) v.Eye_Elevation = -89.9;
    Update_Model3D_Positions();
    Redraw_Model3D_View();
}

// One timer tick of the animation. The sign of Rotation_Step gives the direction and its size the
// degrees per tick.
void Spin_Step() {
    Model3D_View_State& v = View3d_Part().Model3D_View;
    v.Eye_Rotation += v.Rotation_Step;
    // Passing the end of the range re-enters at the other end, one step in: with a step of 5, 180
    // becomes 185 and is set to -175, the same direction.
    if (v.Eye_Rotation > 180.0) v.Eye_Rotation = v.Rotation_Step - 180.0;
    else if (v.Eye_Rotation < -180.0) v.Eye_Rotation = 180.0 + v.Rotation_Step;
    Update_Model3D_Positions();
    Redraw_Model3D_View();
}

// The speeds differ only in degrees per tick, since the timer interval is the same for each.
void Play(double step) {
    View3d_Part().Model3D_View.Rotation_Step = step;
    Gui::Start_Timer(Model3D_Timer, Model3D_Timer_Interval);
}

// The suite has no web site: the plotter's page that the build rendered.
void Open_Web_Site() { Gui::Open_Help_Or_Document({}, Plotter_Document); }

// Runs one menu command; false when it closes the window.
bool Run_Command(int command) {
    // A reference into the shared record, so the colour dialogs below write the chosen colour
    // directly into the view state that the rebuild reads.
    Model3D_View_State& v = View3d_Part().Model3D_View;
    switch (command) {
        case 40032:
            Gui::Message_Box("Information", "This option is not working presently, please use the W3D option. ",
                             Gui::Box_Buttons::Ok, Gui::Box_Icon::Information);
            return true;
        case 40223: Save_Model3D_W3d(); return true;
        case 40039: Print_Model3D_View(); return true;
        case 40041: return false;
        case 40046: Model3D_Light_Dialog(); return true;
        case 40047: Model3D_View_Dialog(); return true;
        case 40062: Model3D_Scale_Dialog(); return true;
        // Works on the already smoothed copy, so every use flattens the surface further; the copy
        // is taken afresh from the main grid only when the window is opened.
        case 40061:
            Smooth_Pattern_Grid();
            Rebuild_And_Redraw();
            return true;
        case 40063:
            if (Choose_Model_Colour(v.Model_Material_Colour)) Rebuild_And_Redraw();
            return true;
        case 40048:
            if (Choose_Model_Colour(v.Edge_Line_Colour)) Rebuild_And_Redraw();
            return true;
        case 40040: Play(5.0); return true;
        case 40060: Play(2.0); return true;
        case 40071: Play(1.0); return true;
        // The direction commands change only the sign, so the speed stays and a stopped animation
        // is not started.
        case 40073: v.Rotation_Step = std::abs(v.Rotation_Step); return true;
        case 40074: v.Rotation_Step = -std::abs(v.Rotation_Step); return true;
        case 40059: Gui::Stop_Timer(Model3D_Timer); return true;
        case 40065: Open_Web_Site(); return true;
        case 40078: Model3D_Info_Dialog(); return true;
        case 40066: Model3D_About_Dialog(); return true;
        default:
            // A number that matches no render item falls through the loop without effect and the
            // window stays open.
            for (int mode = 0; mode < 6; ++mode)
                if (command == Render_Items[mode]) {
                    Set_Render_Mode(mode);
                    Redraw_Model3D_View();
                }
            return true;
    }
}

void Close_Model_Window() {
    // Restores the setting saved by Model3D_Main, whichever state a drag has left it in.
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, View3d_Part().Main_Mouse_Up);
    // The spin stops with its window, so the main window gets no ticks meant for the model.
    Gui::Stop_Timer(Model3D_Timer);
    // The window number is needed for closing, so it is reset to -1 only afterwards.
    Gui::Close_View_3D_Window(Model3D_Viewer(), View3d_Part().Model3D_View.Model_Window);
    View3d_Part().Model3D_View.Model_Window = -1;
    // Sets the main window's mode again from the plot mode it had, which the model window does not
    // change; the contour mode is accepted in both spellings.
    if (Shared_State().Plot_Mode == "multi") Set_Mode_Multi();
    else if (Shared_State().Plot_Mode == "graph2dcontour" || Shared_State().Plot_Mode == "graph_2dcontour") Set_Mode_Graph2dContour();
    else if (Shared_State().Plot_Mode == "graph3d") Set_Mode_Graph3d();
    else if (Shared_State().Plot_Mode == "graph3dsurf") Set_Mode_Graph3dSurf();
    else Plotter_Fault("plotter_view3d", "Model3D_Main", 19, "the 3-D model was shown in plot mode \"" + Shared_State().Plot_Mode + "\"");
    Update_Recent_Files_Menu();
    Draw_Current_Plot();
}

}  // namespace

// The one viewer that the functions here share. It is never deleted, so its destructor does not
// run at program exit.
Gui::View_3D& Model3D_Viewer() {
    // Made on first use (it needs the kit's application) and kept to the program's end.
    static auto* viewer = new Gui::View_3D;
    return *viewer;
}

// Converts angles and distance to coordinates around the origin, with Y up and rotation 0 on the
// positive Z side. The opening view (elevation 22.5, rotation -45, distance 20) puts the eye near
// (-13.07, 7.65, 13.07). Must be called after any change of these angles or distances, because the
// camera and light read only the coordinates.
void Update_Model3D_Positions() {
    Model3D_View_State& v = View3d_Part().Model3D_View;
    const double e = v.Eye_Elevation * Model3D_Degree, r = v.Eye_Rotation * Model3D_Degree;
    v.Eye_X = v.Eye_Distance * std::cos(e) * std::sin(r);
    v.Eye_Y = v.Eye_Distance * std::sin(e);
    v.Eye_Z = v.Eye_Distance * std::cos(e) * std::cos(r);
    const double le = v.Light_Elevation * Model3D_Degree, lr = v.Light_Rotation * Model3D_Degree;
    v.Light_X = v.Light_Distance * std::cos(le) * std::sin(lr);
    v.Light_Y = v.Light_Distance * std::sin(le);
    v.Light_Z = v.Light_Distance * std::cos(le) * std::cos(lr);
    // The bar values are whole numbers cut towards zero, so 22.5 becomes 22 and -89.9 becomes -89;
    // the exact angles stay in their own fields.
    v.Eye_Rotation_Bar = int(v.Eye_Rotation);
    v.Eye_Elevation_Bar = int(v.Eye_Elevation);
    v.Eye_Distance_Bar = int(v.Eye_Distance);
    v.Light_Elevation_Bar = int(v.Light_Elevation);
    v.Light_Rotation_Bar = int(v.Light_Rotation);
}

// Colours and animation step are left as they are. The scale factors take effect only when the
// mesh is built again, and the menu mark is not moved, so Model3D_Main follows this with
// Set_Render_Mode and a rebuild.
void Reset_Model3D_View() {
    Model3D_View_State& v = View3d_Part().Model3D_View;
    v.Light_Elevation = 45.0, v.Light_Rotation = 0.0, v.Light_Distance = 12.0;
    v.Eye_Elevation = 22.5, v.Eye_Rotation = -45.0, v.Eye_Distance = 20.0;
    v.Scale_X = v.Scale_Y = v.Scale_Z = 1.0;
    v.Render_Mode = 4;
    Update_Model3D_Positions();
}

Gui::Camera Model3D_Camera() {
    Gui::Camera camera;
    camera.eye = {View3d_Part().Model3D_View.Eye_X, View3d_Part().Model3D_View.Eye_Y, View3d_Part().Model3D_View.Eye_Z};
    camera.target = {0.0, 0.0, 0.0};
    camera.up = {0.0, 1.0, 0.0};
    camera.field_of_view = 15.0;
    return camera;
}

Gui::Scene_Look Model3D_Look() {
    Gui::Scene_Look look;
    look.background = Gui::Rgb_Colour(192, 192, 192);
    Gui::Light light;
    light.position = {View3d_Part().Model3D_View.Light_X, View3d_Part().Model3D_View.Light_Y, View3d_Part().Model3D_View.Light_Z};
    // The light has a position in the model's space, not the eye's, so it stays fixed relative to
    // the surface while the eye is dragged or spun.
    light.directional = false;
    light.eye_space = false;
    look.lights = {light};
    // The clamp guarantees that the stored number is one of the six modes before it is cast.
    look.mode = static_cast<Gui::Render_Mode>(std::clamp(View3d_Part().Model3D_View.Render_Mode, 0, 5));
    return look;
}

void Redraw_Model3D_View() {
    Gui::View_3D& viewer = Model3D_Viewer();
    viewer.Set_Camera(Model3D_Camera());
    viewer.Set_Look(Model3D_Look());
    viewer.Redraw();
}

void Model3D_Main() {
    Model3D_View_State& v = View3d_Part().Model3D_View;
    Gui::View_3D& viewer = Model3D_Viewer();
    const std::string title = std::string(Trim_Blanks(Shared_State().Program_Name)) + " " + std::string(Trim_Blanks(Shared_State().Program_Version));
    v.Model_Window = Gui::Open_View_3D_Window(viewer, title, {0, 0, Picture_Width, Picture_Height});
    // Returning here leaves the main window's message settings, the grid copy and the view
    // untouched, so there is nothing to undo.
    if (v.Model_Window < 1) {
        Show_Error_Box("The 3-D model window cannot be opened.");
        return;
    }
    // Gives the viewer the same units that Units_Width and Units_Height use, so mouse positions
    // and the drag scale agree.
    viewer.Set_Units(Shared_State().Window_Origin_X, Shared_State().Window_Width_Units, Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units);
    Gui::Set_Child_Menu(v.Model_Window, Model_Menu());
    Gui::Set_Child_Status_Parts_Fractions(v.Model_Window, {0.45, 0.15, 0.15, 0.15, 0.0});
    // Hidden lines and Phong shading stay in the menu but cannot be picked.
    Gui::Set_Child_Menu_Enabled(v.Model_Window, 40051, false);
    Gui::Set_Child_Menu_Enabled(v.Model_Window, 40055, false);
    Gui::Set_Child_Status_Text(v.Model_Window, 4, "Model 3D");
    // The old setting must be read before the next line switches the messages off, or closing
    // would give the wrong one back.
    View3d_Part().Main_Mouse_Up = Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
    Reset_Model3D_View();
    Set_Render_Mode(4);
    // The window smooths its own copy of the grid: the main window's views keep theirs.
    View3d_Part().Model3D_Grid_Z = Shared_State().Grid_Z;
    Smooth_Pattern_Grid();
    Rebuild_And_Redraw();

    for (;;) {
        const Gui::Message m = Gui::Get_Message();
        if (m.kind == Gui::Message_Kind::Timer) {
            // Ticks of other timers are dropped while the model window is open.
            if (m.value == Model3D_Timer) Spin_Step();
            continue;
        }
        // Tested before the window filter below, which would otherwise discard a request addressed
        // to window 0.
        if (m.kind == Gui::Message_Kind::Close_Request && m.window == 0) {
            // The program is asked to end: close the model and hand the request on.
            Close_Model_Window();
            // Posted after the model is closed, so that the loop which called this one finds the
            // request and can act on it.
            Gui::Post_Message(m);
            return;
        }
        if (m.window != v.Model_Window) continue;
        switch (m.kind) {
            case Gui::Message_Kind::Command:
                if (!Run_Command(m.value)) {
                    Close_Model_Window();
                    return;
                }
                break;
            case Gui::Message_Kind::Mouse_Down:
                if (m.value == 1) {
                    // Button-up messages only while a drag lasts.
                    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
                    v.Last_Mouse_X = m.x, v.Last_Mouse_Y = m.y;
                    v.Dragging = true;
                } else if (m.value == 4 || m.value == 5) {
                    // Value 4 moves the eye one unit away, up to 30, and value 5 one unit nearer,
                    // down to 2; from the opening distance of 20 that is ten steps out or eighteen
                    // in.
                    v.Eye_Distance = m.value == 4 ? std::min(30.0, v.Eye_Distance + 1) : std::max(2.0, v.Eye_Distance - 1);
                    Update_Model3D_Positions();
                    Redraw_Model3D_View();
                }
                break;
            case Gui::Message_Kind::Mouse_Up:
                Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
                v.Dragging = false;
                break;
            case Gui::Message_Kind::Mouse_Move:
                // Moves without a button pressed in this window are ignored, as Last_Mouse_X and
                // Last_Mouse_Y are set only at the press.
                if (v.Dragging) Drag_To(m.x, m.y);
                break;
            case Gui::Message_Kind::Expose:
            case Gui::Message_Kind::Resize: Redraw_Model3D_View(); break;
            case Gui::Message_Kind::Close_Request:
                Close_Model_Window();
                return;
            default: break;
        }
    }
}

void Save_Model3D_W3d() {
    Gui::Message_Box("Information",
                     std::string("This option saves the image to the disk as a file with extension .w3d. The file can "
                                 "be visualized with the utility: 3DView. ") +
                         "From 3Dview you can change the orientation and save the image " + "in various formats",
                     Gui::Box_Buttons::Ok, Gui::Box_Icon::Information);
    std::string name = Gui::Save_File_Dialog("Save 3D model file", "Winteracter 3D model files|*.w3d|");
    // An empty name ends the command quietly.
    if (name.empty()) return;
    name = std::string(Trim_Blanks(name));
    // Only a dot after the last slash starts an extension: "scan.dat" becomes "scan.w3d", while
    // "runs.v2/scan" keeps its folder name and becomes "runs.v2/scan.w3d".
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name = name.substr(0, dot + 1) + "w3d";
    else name += ".w3d";
    // This build has no writer of that model format: the kit says so and nothing is written.
    Show_Error_Box(Gui::Save_3D_Model_File(View3d_Part().Model3D_Mesh, name));
}

void Print_Model3D_View() {
    if (Shared_State().Os_Tag != "LINU" && Shared_State().Os_Tag != "MACO" && Shared_State().Os_Tag != "WIND") {
        Show_Error_Box("Error detecting the Operating System");
        return;
    }
    const std::string name(Trim_Blanks(
        Gui::Save_File_Dialog("Print to PostScript file", "PostScript files|*.ps|", Model3D_Print_Default, "ps")));
    // The name is trimmed first, so one made of blanks is refused like an empty one.
    if (name.empty()) {
        Show_Error_Box("Incorrect Filename ");
        return;
    }
    Graphics::Image picture;
    // The picture is rendered anew from the mesh with the present camera and look, at a fixed 800
    // by 600, so the size of the window on screen has no influence. An empty error text means
    // success.
    const std::string error = Gui::Render_3D_Image(View3d_Part().Model3D_Mesh, Model3D_Camera(), Picture_Width, Picture_Height,
                                                   picture, Model3D_Look());
    if (!error.empty()) {
        Show_Error_Box(error);
        return;
    }
    // The image fills the whole canvas, so the program label has to be drawn after it to remain
    // visible.
    const Graphics::Drawing page = [&](Graphics::Canvas& canvas) {
        canvas.Draw_Image(0, 0, canvas.Width(), canvas.Height(), picture);
        Draw_Program_Label(canvas);
    };
    // A name ending ".png" keeps the picture as an image; any other is a PostScript page.
    const bool png = name.size() > 4 && Lower_Case(name.substr(name.size() - 4)) == ".png";
    // Both writers take the same drawing and size. The ending is compared in lower case, so
    // "Model.PNG" gives an image too, while a bare ".png" has no name before the dot and gives a
    // PostScript page.
    const Graphics::Output_Result written = png ? Graphics::Save_Png(name, Picture_Width, Picture_Height, page)
                                                : Graphics::Save_PostScript(name, Picture_Width, Picture_Height, page);
    if (!written.ok) Show_Error_Box(written.message);
}

}  // namespace Plotter
