// The graphics part: two toolbars in place of the main menu, its own message loop, the commands
// of its buttons and the pointer tracking.
#include "viewers/densitymaps/ui/graphics_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "library/maths/single_scaling.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/ui/shell_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

namespace {

namespace C = Commands;

// Buttons that isosurface mode disables and a switch back to a section mode enables again.
constexpr int Isosurface_Disabled[] = {C::Next_Axis, C::Layer_Up, C::Layer_Down, C::Add_Layers, C::Layer_Sequence,
                                       C::Atoms,     C::Ascii,    C::Legends,    C::Plane,      C::Foreground};
// Indexed by display_mode minus 1, so mode 4 finds Isosurface at index 3. The order has to follow
// the mode numbers that the Set_Mode functions pass on.
constexpr int Mode_Buttons[4] = {C::Contour_2D, C::Fill_Contour_2D, C::Contour_3D, C::Isosurface};

Gui::Tool_Button Button(int number, const char* tip) { return {number, tip, tip, {}}; }

void Register_Graphics_Tool_Bars() {
    Gui::Register_Tool_Bar(C::Graphics_Toolbar_1,
                           {Button(C::Contour_2D, "Contour 2D"), Button(C::Fill_Contour_2D, "Fill Contour 2D"),
                            Button(C::Contour_3D, "Contour 3D"), Button(C::Isosurface, "Isosurface"), {},
                            Button(C::Next_Axis, "X, Y, Z Perspective"), Button(C::Layer_Up, "Actual Layer +1"),
                            Button(C::Layer_Down, "Actual Layer -1"), Button(C::Add_Layers, "Adding layers to one"),
                            Button(C::Layer_Sequence, "Simulation Show"), {},
                            Button(C::Pointer, "Active the Pointer"),
                            Button(C::Atoms, "Active the Atoms Representation"), {},
                            Button(C::Print_View, "Print the actual view"),
                            Button(C::Metafile, "Create a Windows Metafile of the actual vision"),
                            Button(C::PostScript, "Create a Postscript File of the actual vision"),
                            Button(C::Ascii, "Create an ASCII File of the actual vision"), {},
                            Button(C::Reset_View, "Initialize all graphics parameters"), {},
                            Button(C::Leave_Graphics, "Exit on Graphics part")});
    Gui::Register_Tool_Bar(C::Graphics_Toolbar_2,
                           {Button(C::Map_Limits, "Limits of the Fourier Map"), Button(C::Plane, "Defining a Plane"),
                            Button(C::Levels, "Defining Levels on Maps"),
                            Button(C::Perspective, "Defining Perspective of Graphics"), {},
                            Button(C::Legends, "On/OFF Legends"), {}, Button(C::Background, "Background colours"),
                            Button(C::Foreground, "Foreground Colours")});
}

// Moves and releases are switched together, while presses stay on. With both off, a press still
// reaches the message loop and sets mouse_button, but its release does not arrive to clear it.
void Set_Mouse_Messages(bool on) {
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, on);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, on);
}

// Mode 4 has its own drawing routine and the other modes share Draw_Map_View. Code that may run in
// either kind of mode has to come through here.
void Redraw() {
    if (Settings_Part().Map_View_State.display_mode == 4) Draw_Isosurface_View();
    else Draw_Map_View();
}

// Installs a painter that fills the whole image with the background. The palette entry is looked
// up when the painter runs, not when it is installed, so a later change of that entry still takes
// effect.
void Clear_Root_Graphics() {
    Gui::Set_Root_Graphics([](Gui::Image& target) {
        std::fill(target.pixels.begin(), target.pixels.end(), Graphics::To_Argb(Kit_Colour(Background_Entry)));
    });
}

// The grid count of the current view axis.
int View_Axis_Count() {
    // View axis 1 looks along z, 2 along x and 3 along y, so the grid index is not the axis number
    // minus 1. View_Layer_Field uses the same mapping and the two must stay in agreement.
    const auto& grid = Settings_Part().Fourier_Input_Data.grid;
    switch (Settings_Part().Map_View_State.view_axis) {
    case 2: return grid[0];
    case 3: return grid[1];
    default: return grid[2];
    }
}

// Returns a reference so that callers step the layer in place. It belongs to the axis in force at
// the call, so take it again after view_axis changes.
int& View_Layer_Field() {
    auto& view = Settings_Part().Map_View_State;
    switch (view.view_axis) {
    case 2: return view.layer_along_x;
    case 3: return view.layer_along_y;
    default: return view.layer_along_z;
    }
}

void Switch_Section_Mode(int mode) {
    auto& view = Settings_Part().Map_View_State;
    // Choosing the mode already shown changes nothing and does not redraw.
    if (view.display_mode == mode) return;
    if (view.display_mode == 4) {
        Reset_Drawing_Area();
        // Only the 2D modes drop the mouse messages here. On the way from the isosurface to the 3D
        // contour view they stay on, because that view is turned by dragging as well.
        if (mode <= 2) Set_Mouse_Messages(false);
        for (int number : Isosurface_Disabled) Gui::Set_Menu_Enabled(number, true);
        view.iso_box_fixed = false;
    }
    if (view.display_mode == 3 && mode <= 2) Set_Mouse_Messages(false);
    view.display_mode = mode;
    // Unticks the other three buttons in the same pass, so exactly one mode button is ticked, for
    // example m = 2 for filled contours.
    for (int m = 1; m <= 4; ++m) Gui::Set_Menu_Checked(Mode_Buttons[m - 1], m == mode);
    if (mode <= 2) {
        // The pointer read-out exists only in modes 1 and 2, as Track_Mouse_Motion shows. In the
        // 3D contour view the same mouse messages turn the picture, so the pointer button is
        // disabled there.
        Gui::Set_Menu_Enabled(C::Pointer, true);
    } else {
        // A release dropped while the mouse messages were off must not leave a button held.
        view.mouse_button = 0;
        Set_Mouse_Messages(true);
        Gui::Set_Menu_Enabled(C::Pointer, false);
    }
    // Can call the section drawing directly instead of Redraw, because the callers pass modes 1 to
    // 3 and never 4.
    Draw_Map_View();
}

// Chooses a colour on the colour dialog; true with the packed colour when confirmed.
bool Pick_Colour(int& packed) {
    // Seven characters, a hash and six hex digits, plus the terminating zero.
    char initial[8];
    // Red sits in the lowest byte of the packed colour and blue in the third: 255 gives "#ff0000"
    // and 255 shifted left by 16 gives "#0000ff".
    std::snprintf(initial, sizeof initial, "#%02x%02x%02x", packed & 255, (packed >> 8) & 255, (packed >> 16) & 255);
    const std::string chosen = Gui::Choose_Colour(initial);
    unsigned red = 0, green = 0, blue = 0;
    // Any answer that is not a hash and three hex pairs, an empty one included, counts as no
    // choice. The packed colour is then left as it was, so callers can pass their live field
    // directly.
    if (chosen.size() != 7 || chosen[0] != '#' || std::sscanf(chosen.c_str() + 1, "%2x%2x%2x", &red, &green, &blue) != 3)
        return false;
    packed = Pack_Colour(int(red), int(green), int(blue));
    return true;
}

void Leave_Graphics_Window() {
    auto& view = Settings_Part().Map_View_State;
    // The atom list and the picture are dropped on leaving. Clearing the built flag along with the
    // list keeps the flag from vouching for an empty list.
    Drawing_Part().atom_list = {};
    Drawing_Part().atom_list_built = false;
    view.window_bitmap = {};
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
    Gui::Show_Tool_Bars(C::Main_Toolbar);
    // The menu comes back before its item states are restored, since the states belong to its
    // items. The loader is optional, and Graphics_Window removes the menu under the same
    // condition, so a menu that cannot be reloaded is not taken away.
    if (Shell_Part().Load_Main_Menu) Shell_Part().Load_Main_Menu();
    Restore_Main_Menu_States();
    Gui::Set_Root_Title("Densmap Program");
    Gui::Set_Status_Text(0, std::string(14, ' '));
    Clear_Root_Graphics();
}

// Runs one toolbar command to its end before the loop fetches the next message. Leaving is
// reported through the flag, so the loop itself ends and the closing steps run in one place,
// Leave_Graphics_Window.
void Dispatch_Command(int command, bool& leave) {
    switch (command) {
    case C::Contour_2D: Set_Mode_Contour_2D(); break;
    case C::Fill_Contour_2D: Set_Mode_Filled_Contour_2D(); break;
    case C::Contour_3D: Set_Mode_Contour_3D(); break;
    case C::Isosurface: Set_Mode_Isosurface(); break;
    case C::Next_Axis: Next_View_Axis(); break;
    case C::Layer_Up: Next_Layer(); break;
    case C::Layer_Down: Previous_Layer(); break;
    case C::Add_Layers: Add_Layers_Dialog(); break;
    case C::Layer_Sequence: Show_Layer_Sequence(); break;
    case C::Pointer: Toggle_Pointer(); break;
    case C::Atoms: Toggle_Atoms(); break;
    case C::Print_View: Print_View(); break;
    case C::Metafile: Export_View_Metafile(); break;
    case C::PostScript: Export_View_PostScript(); break;
    case C::Ascii: Export_View_Ascii(); break;
    case C::Reset_View: Reset_View_Parameters(); break;
    case C::Leave_Graphics: leave = true; break;
    case C::Map_Limits: Map_Limits_Dialog(); break;
    case C::Plane: Plane_From_Three_Points(); break;
    case C::Levels: Define_Map_Levels(); break;
    case C::Legends: Toggle_Legends(); break;
    case C::Background: Choose_Background_Colour(); break;
    case C::Foreground: Choose_Foreground_Colour(); break;
    default: break;  // 40006 and any other number: nothing
    }
}

}  // namespace

void Graphics_Window() {
    Settings_State& settings = Settings_Part();
    auto& view = settings.Map_View_State;
    // The states are taken while the main menu still stands, before the next line may replace it.
    // Leave_Graphics_Window restores them, so the two calls form a pair.
    Save_Main_Menu_States();
    if (Shell_Part().Load_Main_Menu) Gui::Set_Menu({});
    // At most 80 characters of the title go to the window caption. A shorter title is used whole
    // and an empty one leaves just the prefix.
    std::string title = settings.Fourier_Input_Data.title.substr(0, 80);
    Gui::Set_Root_Title("Densmap Program: " + title);
    Register_Graphics_Tool_Bars();
    Gui::Show_Tool_Bars(C::Graphics_Toolbar_1, C::Graphics_Toolbar_2);
    // The toolbars start afresh: every button enabled and unticked.
    for (int number : {C::Contour_2D, C::Fill_Contour_2D, C::Contour_3D, C::Isosurface, C::Next_Axis, C::Layer_Up,
                       C::Layer_Down, C::Add_Layers, C::Layer_Sequence, C::Pointer, C::Atoms, C::Print_View, C::Metafile,
                       C::PostScript, C::Ascii, C::Reset_View, C::Leave_Graphics, C::Map_Limits, C::Plane, C::Levels,
                       C::Perspective, C::Legends, C::Background, C::Foreground}) {
        Gui::Set_Menu_Enabled(number, true);
        Gui::Set_Menu_Checked(number, false);
    }
    // Dispatch_Command has no case for this button, so it is shown but disabled. This has to
    // follow the loop above, which enables every button.
    Gui::Set_Menu_Enabled(C::Perspective, false);
    // Clamping keeps the index within the four entries: 0 would tick Contour 2D and 7 would tick
    // Isosurface.
    const int mode = std::clamp(view.display_mode, 1, 4);
    Gui::Set_Menu_Checked(Mode_Buttons[mode - 1], true);

    // Each entry into the graphics part starts with white on black. A colour lives both in the
    // view and in the palette, and the two are set together here and in the colour commands.
    view.background_colour = Pack_Colour(0, 0, 0);
    view.foreground_colour = Pack_Colour(255, 255, 255);
    settings.Palette[Background_Entry] = view.background_colour;
    settings.Palette[Foreground_Entry] = view.foreground_colour;

    view.window_bitmap = {};
    Clear_Window_Bitmap();
    // The drawing area becomes the graphics part's, which shows window_bitmap in it.
    Gui::Set_Root_Graphics([](Gui::Image&) {});
    Show_Window_Bitmap();
    // On UNIX the first picture is drawn at once. Elsewhere the cleared bitmap stays until a
    // message that draws arrives, such as Expose or Resize.
    if (settings.Densmap_Settings.os_tag == "UNIX") Redraw();

    bool leave = false;
    while (!leave) {
        const Gui::Message message = Gui::Get_Message();
        switch (message.kind) {
        case Gui::Message_Kind::Command: Dispatch_Command(message.value, leave); break;
        case Gui::Message_Kind::Mouse_Down: {
            // Keeps the button and the press position in plot coordinates. The first move of a
            // drag is measured from this point, so without it the scene would turn by the distance
            // from some older position.
            view.mouse_button = message.value;
            double h = 0, v = 0;
            Window_To_Plot(message.x, message.y, h, v);
            view.mouse_x = float(h);
            view.mouse_y = float(v);
            break;
        }
        // With no button held the two turning functions still follow the mouse position but leave
        // the scene alone.
        case Gui::Message_Kind::Mouse_Up: view.mouse_button = 0; break;
        case Gui::Message_Kind::Mouse_Move: Track_Mouse_Motion(message); break;
        case Gui::Message_Kind::Expose:
        case Gui::Message_Kind::Resize: Refresh_Graphics_Window(); break;
        case Gui::Message_Kind::Close_Request:
            // Window 0 is the main window, and closing it leaves the graphics part just as the
            // exit button does. A positive number closes the child window kept in output_viewer
            // and marks it as gone with -1. Negative numbers are ignored.
            if (message.window == 0) {
                leave = true;
            } else if (message.window > 0) {
                Gui::Close_Child_Window(settings.Densmap_Settings.output_viewer);
                settings.Densmap_Settings.output_viewer = -1;
            }
            break;
        default: break;
        }
    }
    Leave_Graphics_Window();
}

void Set_Mode_Contour_2D() { Switch_Section_Mode(1); }
void Set_Mode_Filled_Contour_2D() { Switch_Section_Mode(2); }
void Set_Mode_Contour_3D() { Switch_Section_Mode(3); }

void Next_View_Axis() {
    auto& view = Settings_Part().Map_View_State;
    // Layer sums and a user-defined plane belong to the old direction, so both are dropped before
    // the axis changes.
    view.layer_sum_on = false;
    view.plane_mode = false;
    view.sum_range_count = 1;
    view.sum_sign = Sum_Sign::All;
    // Cycles 1, 2, 3 and back to 1: from 3 the remainder is 0, which the next line turns into 1,
    // as 0 is no view axis.
    view.view_axis = (view.view_axis + 1) % 4;
    if (view.view_axis == 0) view.view_axis = 1;
    Draw_Map_View();
}

void Next_Layer() {
    auto& view = Settings_Part().Map_View_State;
    view.layer_sum_on = false;
    view.sum_range_count = 1;
    if (view.plane_mode) {
        // In plane mode there are no numbered layers. The plane moves along its normal by 0.1 per
        // click, with no limit in either direction.
        view.plane_offset += 0.1f;
    } else {
        int& layer = View_Layer_Field();
        // The layers run from 1 to the grid count plus 1, so a grid of 60 has 61 layers. At the
        // last one the command just redraws it.
        layer = std::min(layer + 1, View_Axis_Count() + 1);
    }
    Draw_Map_View();
}

void Previous_Layer() {
    auto& view = Settings_Part().Map_View_State;
    view.layer_sum_on = false;
    view.sum_range_count = 1;
    if (view.plane_mode) {
        view.plane_offset -= 0.1f;
    } else {
        int& layer = View_Layer_Field();
        // Layer 1 is the lowest, so from there the command stays where it is and redraws.
        layer = layer - 1 >= 1 ? layer - 1 : 1;
    }
    Draw_Map_View();
}

void Show_Layer_Sequence() {
    auto& view = Settings_Part().Map_View_State;
    view.layer_sum_on = false;
    view.sum_range_count = 1;
    view.show_legends = false;
    if (view.plane_mode) {
        const float offset = view.plane_offset;
        // Shows 21 positions from 1.0 below the starting offset to 1.0 above it. Each is computed
        // from the saved offset, so rounding does not build up from step to step, and the saved
        // value is put back after the run.
        for (int i = -10; i <= 10; ++i) {
            view.plane_offset = offset + 0.1f * float(i);
            Draw_Map_View();
            // The run does not return to the message loop between pictures, so pending paint
            // events are handled here to bring each picture to the screen before the next one
            // replaces it.
            if (Gui::Application_Started()) Gui::Process_Paint_Events();
        }
        view.plane_offset = offset;
    } else {
        const int count = View_Axis_Count();
        // Holding the reference through the loop is sound because the axis is not changed here.
        // Each pass writes the layer number into the view, where Draw_Map_View works from it.
        int& layer = View_Layer_Field();
        for (int k = 1; k <= count + 1; ++k) {
            layer = k;
            Draw_Map_View();
            if (Gui::Application_Started()) Gui::Process_Paint_Events();
        }
    }
}

void Toggle_Pointer() {
    auto& view = Settings_Part().Map_View_State;
    const bool on = !view.pointer_on;
    // The 3D contour button is disabled while the pointer or the atoms are on. Each toggle touches
    // it only when the other feature is off: switching the pointer off with atoms shown must leave
    // it disabled. Toggle_Atoms keeps the same rule.
    if (!view.show_atoms) Gui::Set_Menu_Enabled(C::Contour_3D, !on);
    Gui::Set_Menu_Checked(C::Pointer, on);
    Set_Mouse_Messages(on);
    Gui::Set_Cursor(0, on ? Gui::Cursor_Shape::Cross : Gui::Cursor_Shape::Arrow);
    view.pointer_on = on;
}

void Toggle_Atoms() {
    auto& view = Settings_Part().Map_View_State;
    if (!view.show_atoms) {
        if (!view.pointer_on) Gui::Set_Menu_Enabled(C::Contour_3D, false);
        // The answer decides about the peaks alone. The atoms are switched on whether it is yes or
        // no.
        const int answer = Gui::Message_Box("Showing Peaks", "Do you want plot also Peaks? ", Gui::Box_Buttons::Yes_No,
                                            Gui::Box_Icon::None, 2);
        view.show_peaks = answer == 1;
        Gui::Set_Menu_Checked(C::Atoms, true);
        view.show_atoms = true;
    } else {
        if (!view.pointer_on) Gui::Set_Menu_Enabled(C::Contour_3D, true);
        Gui::Set_Menu_Checked(C::Atoms, false);
        view.show_atoms = false;
    }
    Draw_Map_View();
}

void Toggle_Legends() {
    auto& view = Settings_Part().Map_View_State;
    view.show_legends = !view.show_legends;
    Gui::Set_Menu_Checked(C::Legends, view.show_legends);
    Draw_Map_View();
}

void Choose_Background_Colour() {
    Settings_State& settings = Settings_Part();
    auto& view = settings.Map_View_State;
    // Pick_Colour writes straight into the view's field when confirmed, and the palette entry is
    // brought in line at once. After a cancel neither has changed.
    if (Pick_Colour(view.background_colour)) {
        settings.Palette[Background_Entry] = view.background_colour;
        settings.Densmap_Settings.settings_modified = true;
    }
    if (settings.Densmap_Settings.settings_modified) Draw_Map_View();
}

void Choose_Foreground_Colour() {
    Settings_State& settings = Settings_Part();
    auto& view = settings.Map_View_State;
    if (Pick_Colour(view.foreground_colour)) {
        settings.Palette[Foreground_Entry] = view.foreground_colour;
        settings.Densmap_Settings.settings_modified = true;
    }
    if (settings.Densmap_Settings.settings_modified) Draw_Map_View();
}

void Refresh_Graphics_Window() {
    auto& view = Settings_Part().Map_View_State;
    // The stored picture is thrown away and drawn anew, since after a resize it need not fit the
    // window. Redraw at the end makes this work for the isosurface as well as for the sections.
    view.window_bitmap = {};
    Reset_Drawing_Area();
    Clear_Window_Bitmap();
    Redraw();
}

namespace {

// The fractional coordinates of the point (h, v) of the section shown; false outside it.
bool Section_Point_Fractional(float h, float v, float& x, float& y, float& z) {
    const auto& view = Settings_Part().Map_View_State;
    const auto& lim = Data_Part().Section_View.view_limits;
    // On a user-defined plane h and v are positions in the plane's own frame and plane_offset is
    // the third coordinate. Turning back from that frame gives Cartesian coordinates, which are
    // then made fractional.
    if (view.plane_mode) {
        const auto& w = view.plane_window;
        // Written as a negated test, so a coordinate that is not a number fails it and counts as
        // outside. The limit test for the axis views further down works the same way.
        if (!(h >= w[0] && h <= w[1] && v >= w[2] && v <= w[3])) return false;
        const Point3 f = Cartesian_To_Fractional(Rotate_From_Plane_Frame({h, v, view.plane_offset}));
        x = f.x;
        y = f.y;
        z = f.z;
        return true;
    }
    const int axis = std::clamp(view.view_axis, 1, 3);
    float f1 = h, f2 = v;
    // For a straight axis h and v are fractional already. For an oblique one they are Cartesian,
    // and the fractional pair has to be worked out before it can be compared with the limits.
    if (Data_Part().Loaded_Density_Map.oblique_axis[std::size_t(axis - 1)] == 1) {
        // Fractional position of the layer along the view axis, with layer 1 at the lower limit.
        // Layer 11 with a step of 0.02 and a lower limit of 0 lies at 0.2.
        const float d = float(View_Layer() - 1) * Data_Part().Section_View.view_steps[2] + lim[4];
        if (axis == 1) {
            // The conversion back needs all three Cartesian coordinates, and the mouse gives two.
            // The third is the Cartesian height of the layer, taken from its fractional position.
            // The other two axes do the same with x and y.
            const float z0 = Fractional_To_Cartesian({0, 0, d}).z;
            const Point3 f = Cartesian_To_Fractional({h, v, z0});
            f1 = f.x;
            f2 = f.y;
        } else if (axis == 2) {
            const float x0 = Fractional_To_Cartesian({d, 0, 0}).x;
            const Point3 f = Cartesian_To_Fractional({x0, h, v});
            f1 = f.y;
            f2 = f.z;
        } else {
            // Along y the horizontal direction is z and the vertical one is x, so h and v change
            // places in the Cartesian triple and the results are taken in the order z, x.
            const float y0 = Fractional_To_Cartesian({0, d, 0}).y;
            const Point3 f = Cartesian_To_Fractional({v, y0, h});
            f1 = f.z;
            f2 = f.x;
        }
    }
    if (!(f1 >= lim[0] && f1 <= lim[1] && f2 >= lim[2] && f2 <= lim[3])) return false;
    const auto& ml = view.map_limits;
    const auto& st = view.map_steps;
    if (axis == 1) {
        x = f1;
        y = f2;
        // The coordinate along the view axis comes from the layer number and not from the mouse:
        // layer 16 with a step of 0.02 and a lower limit of 0 gives 0.3.
        z = float(view.layer_along_z - 1) * st[2] + ml[4];
    } else if (axis == 2) {
        x = float(view.layer_along_x - 1) * st[0] + ml[0];
        y = f1;
        z = f2;
    } else {
        x = f2;
        y = float(view.layer_along_y - 1) * st[1] + ml[2];
        z = f1;
    }
    return true;
}

// The 2D views with the pointer on: the coordinates and the density under the mouse in the
// status bar (the section's status outside the section).
void Show_Pointer_Readout(float h, float v) {
    float x = 0, y = 0, z = 0;
    if (!Section_Point_Fractional(h, v, x, y, z)) {
        Show_Section_Status();
        return;
    }
    // The density is looked up by the plot position, while the fractional coordinates serve just
    // for the text and for the test of being inside.
    const float value = Interpolate_Section_Value(h, v);
    std::string text = "X:" + Fixed_Text(x, 7, 3) + "   Y:" + Fixed_Text(y, 7, 3) + "   Z:" + Fixed_Text(z, 7, 3) +
                       "   Density:" + Fixed_Text(value, 9, 3);
    if (text.size() < 80) text += std::string(80 - text.size(), ' ');
    Gui::Set_Status_Text(0, text);
}

// The 3D contour view turned by a drag with the left button: one degree of azimuth, 0.75 of
// elevation (0 to 45) per message.
void Turn_Contour_View(float h, float v) {
    auto& view = Settings_Part().Map_View_State;
    // The position is stored before the button is tested, so moves without a button keep it
    // current and a later drag starts with a small difference instead of a jump.
    const float dx = h - view.mouse_x, dy = v - view.mouse_y;
    view.mouse_x = h;
    view.mouse_y = v;
    if (view.mouse_button != 1) return;
    // Only the direction of the movement counts, not its length. 359.5 plus 1 gives 0.5. fmod
    // keeps the sign, so turning back past 0 gives negative angles, between -360 and 0.
    view.view_angle_1 = std::fmod(view.view_angle_1 + (dx > 0 ? 1.0f : -1.0f), 360.0f);
    // The elevation stops at its ends: 44.5 goes to 45 and 0.5 goes to 0.
    view.view_angle_2 = dy > 0 ? std::min(view.view_angle_2 + 0.75f, 45.0f) : std::max(view.view_angle_2 - 0.75f, 0.0f);
    Draw_Map_View();
}

// Whether a zoom step by the factor leaves every vertex slot and fragment position a value
// single precision holds: a long drag would otherwise overflow them or flush them to 0, and the
// surface would not come back by zooming the other way.
bool Zoom_Holds(float factor) {
    // Every vertex slot is tested, not just those in use, because the zoom in Turn_Isosurface
    // scales them all. One value that fails refuses the whole step, so surface and fragment keep a
    // common scale.
    const auto holds = [factor](float v) { return LTMD::Scaled_Single_Holds(v, factor); };
    for (const auto& vertex : Settings_Part().Map_View_State.iso_mesh.vertices)
        for (int c = 0; c < 3; ++c)
            if (!holds(vertex[std::size_t(c)])) return false;
    const auto& fragment = Data_Part().Atom_Fragment;
    if (fragment.fragment_loaded)
        for (const auto& p : fragment.cartesian)
            for (float c : p)
                if (!holds(c)) return false;
    return true;
}

// The isosurface (and the atom fragment) turned by a drag: the left button about y and x, the
// right one about z and zoomed.
void Turn_Isosurface(float h, float v) {
    auto& view = Settings_Part().Map_View_State;
    const float dx = h - view.mouse_x, dy = v - view.mouse_y;
    view.mouse_x = h;
    view.mouse_y = v;
    if (view.mouse_button != 1 && view.mouse_button != 3) return;
    const auto& box = view.view_box;
    const float box_w = box[1] - box[0], box_h = box[3] - box[2];
    // A drag across the whole width of the box turns by 45, so 20 units in a box 200 wide turn by
    // 4.5. A box without width or height gives no turn instead of a division by zero.
    const float a = box_w != 0 ? 45.0f * dx / box_w : 0.0f;
    const float b = box_h != 0 ? 45.0f * dy / box_h : 0.0f;
    auto& mesh = view.iso_mesh;
    auto& fragment = Data_Part().Atom_Fragment;
    // The stored count is held within the vertex array, so the rotation loop cannot run past its
    // end.
    const int used = std::clamp(mesh.count, 0, int(mesh.vertices.size()));
    // Applies one turn to the atom fragment, the vertices in use and the rows of the mesh's
    // rotation. They must move together, or the atoms would drift off the surface and the stored
    // rotation would no longer match it.
    auto rotate_all = [&](auto&& turn, float angle) {
        if (fragment.fragment_loaded)
            for (auto& p : fragment.cartesian) p = turn(angle, p);
        for (int i = 0; i < used; ++i) {
            auto& vertex = mesh.vertices[std::size_t(i)];
            const std::array<float, 3> q = turn(angle, {vertex[0], vertex[1], vertex[2]});
            vertex[0] = q[0];
            vertex[1] = q[1];
            vertex[2] = q[2];
        }
        for (auto& row : mesh.rotation) row = turn(angle, row);
    };
    if (view.mouse_button == 1) {
        // Horizontal and vertical movement are applied one after the other, about y and then about
        // x. Rotations do not commute, so swapping the two lines would change the result of a
        // diagonal drag.
        if (dx != 0) rotate_all(Scene_Rotate_Y, a);
        if (dy != 0) rotate_all(Scene_Rotate_X, -b);
    } else {
        if (dx != 0) rotate_all(Scene_Rotate_Z, -a);
        // The zoom is a fixed step per message, set by the direction alone. One step up and one
        // down multiply to 0.9975, so the size does not return exactly.
        const float factor = dy > 0 ? 1.05f : 0.95f;
        if (dy != 0 && Zoom_Holds(factor)) {
            // Scales every slot, including those beyond the count in use, which is why Zoom_Holds
            // looks at all of them too.
            for (auto& vertex : mesh.vertices)
                for (int c = 0; c < 3; ++c) vertex[std::size_t(c)] *= factor;
            if (fragment.fragment_loaded)
                for (auto& p : fragment.cartesian)
                    for (auto& c : p) c *= factor;
        }
    }
    Draw_Isosurface_View();
}

}  // namespace

void Track_Mouse_Motion(const Gui::Message& message) {
    const auto& view = Settings_Part().Map_View_State;
    // All modes work in plot coordinates, the same ones the loop stores on a press, so the
    // differences taken by the turning functions are in one unit.
    double ph = 0, pv = 0;
    Window_To_Plot(message.x, message.y, ph, pv);
    const float h = float(ph), v = float(pv);
    switch (view.display_mode) {
    case 1:
    case 2:
        // With the pointer off a move in a 2D view does nothing.
        if (view.pointer_on) Show_Pointer_Readout(h, v);
        return;
    case 3: Turn_Contour_View(h, v); return;
    case 4: Turn_Isosurface(h, v); return;
    default: return;
    }
}

}  // namespace Densmap
