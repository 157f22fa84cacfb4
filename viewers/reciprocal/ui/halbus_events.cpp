// halbus's event loop and its commands: the menu and tool-bar commands, the buttons of the
// modeless dialogs, expose and resize, and the two rebuild-and-redraw routines.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/graphics/export.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/units.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"

namespace Halbus {

namespace {

using namespace Commands;

void Check(int number, bool on) { Gui::Set_Menu_Checked(number, on); }
void Enable(int number, bool on) { Gui::Set_Menu_Enabled(number, on); }

// The plane list of the 2D plot; false when the computing routine failed (it said why).
bool Plane_List() {
    Halbus_State& state = Shared_State();
    LIST_REFLEC_PLANE(state.PLANE_BASIS[0], state.PLANE_BASIS[1], state.DMIN);
    return !state.ERR_HALB;
}

// The 3D view's picture anew, at the size of the root window's drawing area.
void New_Bitmap() {
    int width = 0, height = 0;
    Gui::Root_Client_Size(width, height);
    if (width <= 0 || height <= 0) {
        width = 800;
        height = 600;
    }
    Shared_State().BITMAP_3D = Graphics::Make_Image(width, height, {0, 0, 0, 255});
}

void Free_Bitmap() { Shared_State().BITMAP_3D = Graphics::Image{}; }

// The stored picture of the 3D view put on the window as it is, without drawing it again. The
// plot routines' own draw callback, when they have installed one, shows it already.
void Show_Bitmap_3D() {
    if (!Gui::Root_Graphics_Set())
        Gui::Set_Root_Graphics([](Gui::Image& target) {
            const Graphics::Image& picture = Shared_State().BITMAP_3D;
            if (picture.pixels.empty()) return;
            Graphics::Draw_On_Image(target, [&picture](Graphics::Canvas& canvas) {
                canvas.Draw_Image(0, 0, picture.width, picture.height, picture);
            });
        });
    Gui::Redraw_Graphics_Window(0);
}

void Set_Standard_View(int command) {
    Halbus_State& state = Shared_State();
    if (command == View_A) {
        state.PLANE_BASIS = {Vector3{0, 1, 0}, Vector3{0, 0, 1}};
        state.VIEW_DIRECTION = 1;
    } else if (command == View_B) {
        state.PLANE_BASIS = {Vector3{1, 0, 0}, Vector3{0, 0, 1}};
        state.VIEW_DIRECTION = 2;
    } else {
        state.PLANE_BASIS = {Vector3{1, 0, 0}, Vector3{0, 1, 0}};
        state.VIEW_DIRECTION = 3;
    }
}

void Show_Observed_If_Any(bool tick_obs_intensity) {
    if (Shared_State().HKL_OBS.NRef <= 0) return;
    Shared_State().SHOW_OBSERVED = true;
    Check(Observed, true);
    if (tick_obs_intensity) Check(I_Obs, true);
}

void Set_Mouse_Mode(int command) {
    Halbus_State& state = Shared_State();
    state.MOUSE_ROTATE_XY = command == Rotate_XY;
    state.MOUSE_ROTATE_Z = command == Rotate_Z;
    state.MOUSE_TRANSLATE = command == Translate;
    state.MOUSE_ZOOM = command == Zoom;
    for (int item : {Rotate_XY, Rotate_Z, Translate, Zoom}) Check(item, item == command);
}

void Undo_Zoom_3D() {
    Halbus_State& state = Shared_State();
    if (state.ZOOM_3D != 0.0f)
        for (Cell_Points& cell : state.CELL_AXES_VIEW)
            for (Vector3& point : cell)
                for (float& value : point) value /= state.ZOOM_3D;
    state.ZOOM_3D = 1.0f;
}

void Redo_For_Mode() {
    if (Shared_State().MODE_2D)
        REDO_PLOT_2D();
    else if (Shared_State().MODE_3D)
        REDO_PLOT_3D();
}

void Open_Editor_Window(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        LTMD_Messages::Show_Error_Box(" The file " + name + " cannot be opened");
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const int pane = Gui::Create_Text_Pane("Halbus ASCII Editor");
    Gui::Set_Pane_Font(pane, Gui::Pane_Font::Fixed_Pitch);
    Gui::Set_Pane_Text(pane, text.str());
}

// The 2D plot as the window shows it after it is drawn; empty when nothing was drawn.
// The picture the root window shows now (the 3D view in 3D mode); empty when nothing is shown.
Graphics::Image Shown_Picture() {
    if (!Gui::Root_Graphics_Set()) return {};
    return Gui::Render_Graphics_Window(0);
}

// Writes the view to the PostScript file the user names in a dialog of that title: the 2D plot
// drawn again on the page as vectors, the 3D view as the picture shown. The export, and the
// print: printing on this system writes the PostScript print file the user chooses, as the
// plotter and the editor print.
void Write_Plot_PostScript(const char* title) {
    Halbus_State& state = Shared_State();
    const std::string start = state.FILE_CODE.empty() ? std::string() : state.FILE_CODE + ".ps";
    const std::string path = Gui::Save_File_Dialog(title, "PostScript File|*.ps|", start, "ps");
    if (path.empty()) return;
    Graphics::Output_Result result;
    if (state.MODE_3D) {
        const Graphics::Image picture = Shown_Picture();
        if (picture.pixels.empty()) {
            LTMD_Messages::Show_Error_Box(" There is no plot to export");
            return;
        }
        const double width = picture.width, height = picture.height;
        result = Graphics::Save_PostScript(path, width, height, [&picture, width, height](Graphics::Canvas& canvas) {
            canvas.Draw_Image(0, 0, width, height, picture);
        });
    } else {
        int width = 0, height = 0;
        PLOT_WINDOW_SIZE(width, height);
        if (width < 1 || height < 1) {
            LTMD_Messages::Show_Error_Box(" There is no plot to export");
            return;
        }
        result = Graphics::Save_PostScript(path, width, height,
                                           [](Graphics::Canvas& canvas) { DRAW_ON_CANVAS(canvas, DRAW_PLOT); });
    }
    if (!result.ok) LTMD_Messages::Show_Error_Box(result.message);
}

void Export_Plot(bool postscript) {
    if (!postscript) {
        LTMD_Messages::Show_Error_Box(Graphics::Driver_Not_Available("EMF"));
        return;
    }
    Write_Plot_PostScript("Export Plot");
}

// Whether the chosen input file holds nothing but blanks (it exists: its reading says
// otherwise).
bool Chosen_File_Is_Empty(const std::string& name) {
    const std::optional<std::string> found = runtime::Resolve_File_Name(name);
    if (!found) return false;
    std::ifstream in(*found);
    if (!in) return false;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) return false;
    return true;
}

void Command_Open() {
    Halbus_State& state = Shared_State();
    SELECT_FILE();
    // A file with nothing in it changes nothing: the cell and group shown stay those of the
    // file before, and the box says why.
    const std::string chosen(LTMD_Text_Utilities::Trim_Blanks(state.INPUT_FILE_NAME));
    if (!chosen.empty() && Chosen_File_Is_Empty(chosen)) {
        LTMD_Messages::Show_Error_Box("The file " + chosen + " is empty: nothing to show");
        state.ERR_HALB = true;
        return;
    }
    READ_INPUT_FILE();
    if (state.ERR_HALB) return;
    if (state.GEOMETRY == -1) {
        for (int item : {Close, Print, Show_2D, Show_3D}) Enable(item, true);
        Check(Show_2D, true);
        Check(Show_3D, false);
        Gui::Show_Tool_Bars(Toolbar_Row_1, Toolbar_2D);
        for (int item : {View_A, View_B, View_User}) Check(item, false);
        Check(View_C, true);
        Enable(Ed_Angles, false);
        WRITE_CELL_STATUSBAR(state.CELLS[0]);
        WRITE_SPGR_STATUSBAR(state.SPACE_GROUP);
        state.MODE_2D = true;
        state.MODE_3D = false;
        Set_Standard_View(View_C);
        if (!Plane_List()) return;
        REFLEC_OBS_LIMITS();
        SET_SCALE_LIMITS();
        Show_Observed_If_Any(true);
        DRAW_PLOT();
        return;
    }
    Enable(Close, true);
    Enable(Print, true);
    Enable(Show_2D, false);
    Check(Show_2D, false);
    Enable(Show_3D, true);
    Check(Show_3D, true);
    state.MODE_2D = false;
    state.MODE_3D = true;
    Gui::Show_Tool_Bars(Toolbar_Row_1, Toolbar_3D);
    Set_Mouse_Mode(Rotate_XY);
    WRITE_CELL_STATUSBAR(state.CELLS[0]);
    WRITE_SPGR_STATUSBAR(state.SPACE_GROUP);
    if (state.ED_DATA) {
        state.SHOW_OBSERVED = true;
        Enable(Ed_Angles, true);
        GEN_CARTESIAN_ED(state.ED_PLANES, state.N_ED_PLANES, state.DMIN);
        Print_Ed_Spot_Count(state.DMIN);
    } else {
        REFLEC_ANG_3D();
    }
    RECIP_CELL_3D();
    SET_SCALE_LIMITS();
    New_Bitmap();
    Show_Observed_If_Any(true);
    DRAW_PLOT_3D();
}

void Command_Close() {
    Shared_State().INPUT_FILE_NAME.clear();
    Enable(Close, false);
    Enable(Print, false);
    for (int item : {Show_2D, Show_3D}) {
        Check(item, false);
        Enable(item, false);
    }
    Gui::Show_Tool_Bars(Toolbar_Row_1);
    for (int part : {1, 3, 5}) Gui::Set_Status_Text(part, "");
    Free_Bitmap();
    INIT_DISPLAY();
    INIT_GLOBAL_PARAMETERS();
    WRITE_LOGO_HALBUS();
}

void Command_View_User() {
    Halbus_State& state = Shared_State();
    if (Gui::Menu_Checked(View_User)) {
        Set_Standard_View(View_C);
        Check(View_C, true);
        for (int item : {View_A, View_B, View_User}) Check(item, false);
        for (int item : {Layer_Up, Layer_Down, Recip_Cell}) Enable(item, true);
        if (!Plane_List()) return;
    } else {
        for (int item : {View_A, View_B, View_C, Recip_Cell}) Check(item, false);
        Check(View_User, true);
        Enable(Layer_Up, false);
        Enable(Layer_Down, false);
        state.SHOW_RECIP_CELL = false;
        Enable(Recip_Cell, false);
        int status = -1;
        VIEW_ZONE_AXIS(status);
        if (status == 0) {
            const auto& v1 = state.ZONE_PLANE.Plane_Vector_1;
            const auto& v2 = state.ZONE_PLANE.Plane_Vector_2;
            state.PLANE_BASIS = {Vector3{float(v1[0]), float(v1[1]), float(v1[2])},
                           Vector3{float(v2[0]), float(v2[1]), float(v2[2])}};
            if (!Plane_List()) return;
        }
    }
    SET_SCALE_LIMITS();
    DRAW_PLOT();
}

void Command_Recip_Cell() {
    Halbus_State& state = Shared_State();
    if (!Gui::Menu_Checked(Recip_Cell)) {
        Check(Recip_Cell, true);
        state.SHOW_RECIP_CELL = true;
        if (state.MODE_3D) {
            state.DRAW_CELL[0] = true;
            state.RECIP_CELLS_DIALOG_UP = true;
            DIALOG_RECIP_CELLS();
        }
    } else {
        Check(Recip_Cell, false);
        state.SHOW_RECIP_CELL = false;
        if (state.MODE_3D) {
            state.DRAW_CELL[0] = false;
            if (state.RECIP_CELLS_DIALOG_UP) {
                Gui::Unload_Dialog(Dialog_Recip_Cells);
                state.RECIP_CELLS_DIALOG_UP = false;
            }
        }
    }
    if (state.MODE_2D)
        DRAW_PLOT();
    else if (state.MODE_3D)
        DRAW_PLOT_3D();
}

void Command_2D() {
    if (Gui::Menu_Checked(Show_2D)) return;
    Free_Bitmap();
    Shared_State().MODE_2D = true;
    Shared_State().MODE_3D = false;
    Check(Show_2D, true);
    Check(Show_3D, false);
    Gui::Show_Tool_Bars(Toolbar_Row_1, Toolbar_2D);
    Show_Observed_If_Any(false);
    INIT_DISPLAY();
    if (!Plane_List()) return;
    SET_SCALE_LIMITS();
    DRAW_PLOT();
}

void Command_3D() {
    Halbus_State& state = Shared_State();
    if (Gui::Menu_Checked(Show_3D)) return;
    state.MODE_2D = false;
    state.MODE_3D = true;
    Check(Show_2D, false);
    Check(Show_3D, true);
    Gui::Show_Tool_Bars(Toolbar_Row_1, Toolbar_3D);
    Set_Mouse_Mode(Rotate_XY);
    LIST_REFLEC_3D();
    if (state.ERR_HALB) return;
    RECIP_CELL_3D();
    SET_SCALE_LIMITS();
    New_Bitmap();
    Show_Observed_If_Any(false);
    DRAW_PLOT_3D();
}

// "(" h k l ")  (" h k l ")" and "[" u v w "]", each index in four columns.
std::string Basis_Text(const std::array<int, 3>& first, const std::array<int, 3>& second) {
    char text[64];
    std::snprintf(text, sizeof text, "(%4d%4d%4d)  (%4d%4d%4d)", first[0], first[1], first[2], second[0], second[1],
                  second[2]);
    return text;
}

std::string Zone_Text(const std::array<int, 3>& axis) {
    char text[32];
    std::snprintf(text, sizeof text, "[%4d%4d%4d]", axis[0], axis[1], axis[2]);
    return text;
}

// The cell search with its report on the console; a search that ran out of memory says so in
// an error box, as the program goes on. True when a cell was found.
bool Run_Cell_Search() {
    const Cell_Search_Result result = Search_Cell();
    Print_Cell_Search(result);
    if (result.Out_Of_Memory)
        LTMD_Messages::Show_Error_Box(" Not enough memory for the spot vectors of the cell search: no cell has been determined ");
    return result.Ok;
}

void Calculate_Cell() {
    Halbus_State& state = Shared_State();
    const bool ok = Run_Cell_Search();
    if (!ok) {
        LTMD_Messages::Show_Error_Box(" Problem! The unit cell has not been determined! ");
        return;
    }
    const int planes = std::min(state.N_ED_PLANES, Max_Ed_Planes);
    for (int i = 0; i < planes; ++i) {
        // The plane's reference spot is a 1-based number into the 3D point flags; a number
        // outside them (0 included) flags nothing.
        const int spot = state.ED_PLANES[i].Spot_1;
        if (spot < 1 || spot > int(state.POINT_VISIBLE.size()) || !state.POINT_VISIBLE[spot - 1]) continue;
        Gui::Put_Cell_Text(Dialog_Ed_Angles, 1043, i + 1, 5,
                           Basis_Text(state.ED_PLANES[i].Basis_Indices_1, state.ED_PLANES[i].Basis_Indices_2));
        Gui::Put_Cell_Text(Dialog_Ed_Angles, 1043, i + 1, 6, Zone_Text(state.ED_ZONE_AXES[i]));
    }
}

}  // namespace

void GENERAL_PROC() {
    Halbus_State& state = Shared_State();
    state.EXIT_REQUESTED = 0;
    INIT_GLOBAL_PARAMETERS();
    Gui::Set_Field_Change_Messages(true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    INIT_DISPLAY();
    WRITE_LOGO_HALBUS();
    for (int item : {Close, Print, Show_2D, Show_3D}) Enable(item, false);
    state.MOUSE_DOWN = false;
    for (bool running = true; running;) {
        state.EVENT = Gui::Get_Message();
        switch (state.EVENT.kind) {
            case Gui::Message_Kind::Command:
                EVENTO_MENU();
                if (state.EXIT_REQUESTED == 1) running = false;
                break;
            case Gui::Message_Kind::Button: EVENTO_PUSHBUTTON(); break;
            case Gui::Message_Kind::Mouse_Down: EVENTO_MOUSEBUTDOWN(); break;
            case Gui::Message_Kind::Mouse_Up: EVENTO_MOUSEBUTUP(); break;
            case Gui::Message_Kind::Mouse_Move: EVENTO_MOUSEMOVE(); break;
            case Gui::Message_Kind::Expose: EVENTO_EXPOSE(); break;
            case Gui::Message_Kind::Resize: EVENTO_RESIZE(); break;
            case Gui::Message_Kind::Field_Changed: EVENTO_FIELDCHANGED(); break;
            case Gui::Message_Kind::Close_Request:
                if (state.EVENT.dialog != 0) {
                    // The frame of a modeless dialog closes it as its own closing button does.
                    state.EVENT.kind = Gui::Message_Kind::Button;
                    state.EVENT.value = state.EVENT.dialog == Dialog_Dynamic_Cell ? 2 : 1037;
                    EVENTO_PUSHBUTTON();
                } else if (state.EVENT.window != 0 && state.EVENT.window == state.CONTOUR_WINDOW) {
                    Gui::Close_Child_Window(state.CONTOUR_WINDOW);
                    state.CONTOUR_WINDOW = -1;
                } else if (state.EVENT.window != 0) {
                    Gui::Close_Child_Window(state.EVENT.window);
                } else {
                    running = false;
                }
                break;
            default: break;
        }
    }
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, false);
    Gui::Set_Field_Change_Messages(false);
}

namespace {

// The intensities the circles show: observed, calculated or their difference.
void Command_Intensity_Kind(int command) {
    Shared_State().INTENSITY_KIND = command == I_Obs ? 0 : command == I_Calc ? 1 : 2;
    for (int item : {I_Obs, I_Calc, I_Obs_Minus_Calc}) Check(item, item == command);
    DRAW_PLOT();
}

// The resolution circles' dialog; a new d_min remakes the plane list first.
void Command_Resolution_Circles() {
    Halbus_State& state = Shared_State();
    const float old_dmin = state.DMIN;
    DIALOG_RESOLUTION_CIRCLES();
    if (std::abs(state.DMIN - old_dmin) > 0.01f) {
        Recompute_Input_Reflections();
        if (!Plane_List()) return;
        SET_SCALE_LIMITS();
    }
    DRAW_PLOT();
}

// The dialogs of the cells, the space group, d_min and the limits; what they take redoes the
// plot of the mode shown (d_min and the limits also undo the 3D zoom). A cell, group, d_min or
// wavelength taken first brings the input's reflections to it.
void Command_Settings_Dialog(int command) {
    int status = -1;
    if (command == Change_Cells) {
        DIALOG_CELL(status);
    } else if (command == Change_Space_Group) {
        DIALOG_SPACEGROUP(status);
    } else {
        if (command == Change_Dmin)
            DIALOG_DMIN(status);
        else
            DIALOG_LIMITS_XYZ(status);
        Undo_Zoom_3D();
    }
    if (status != 0) return;
    const bool shown = Shared_State().MODE_2D || Shared_State().MODE_3D;
    if (shown && (command == Change_Cells || command == Change_Space_Group || command == Change_Dmin))
        Recompute_Input_Reflections();
    Redo_For_Mode();
}

// The plane perpendicular to a*, b* or c* (nothing when it is shown already).
void Command_Standard_View(int command) {
    if (Gui::Menu_Checked(command)) return;
    Set_Standard_View(command);
    for (int item : {View_A, View_B, View_C, View_User}) Check(item, item == command);
    for (int item : {Layer_Up, Layer_Down, Recip_Cell}) Enable(item, true);
    if (!Plane_List()) return;
    SET_SCALE_LIMITS();
    DRAW_PLOT();
}

// The next layer up or down along a standard view direction, within the layer limits.
void Command_Layer(int command) {
    Halbus_State& state = Shared_State();
    if (state.VIEW_DIRECTION >= 1 && state.VIEW_DIRECTION <= 3) {
        const int d = state.VIEW_DIRECTION - 1;
        state.LAYER[d] = command == Layer_Up ? std::min(state.LAYER[d] + 1, state.LAYER_LIMITS[d][1])
                                             : std::max(state.LAYER[d] - 1, state.LAYER_LIMITS[d][0]);
    }
    DRAW_PLOT();
}

// The display toggles: resolution circles, observed intensities, absences.
void Command_Toggle(int command) {
    Halbus_State& state = Shared_State();
    bool& shown = command == Toggle_Res_Circles ? state.SHOW_RES_CIRCLES
                  : command == Observed         ? state.SHOW_OBSERVED
                                                : state.SHOW_ABSENCES;
    shown = !Gui::Menu_Checked(command);
    Check(command, shown);
    if (command == Observed && state.MODE_3D)
        DRAW_PLOT_3D();
    else
        DRAW_PLOT();
}

// The 3D view centred again, the mouse back to turning it.
void Command_New_Centre() {
    Halbus_State& state = Shared_State();
    if (!Gui::Menu_Checked(Rotate_XY)) Set_Mouse_Mode(Rotate_XY);
    state.SHIFT_X = state.SHIFT_Y = 0.0f;
    DRAW_PLOT_3D();
}

}  // namespace

void EVENTO_MENU() {
    Halbus_State& state = Shared_State();
    state.EXIT_REQUESTED = 0;
    const int command = state.EVENT.value;
    switch (command) {
        case About: ABOUT(); break;
        case Open: Command_Open(); break;
        case Export_PostScript: Export_Plot(true); break;
        case Export_Emf: Export_Plot(false); break;
        case Print: Write_Plot_PostScript("Print to PostScript file"); break;
        case Close: Command_Close(); break;
        case Exit: state.EXIT_REQUESTED = 1; break;
        case Edit_Input:
            if (!state.INPUT_FILE_NAME.empty()) Open_Editor_Window(state.INPUT_FILE_NAME);
            break;
        case Open_In_Editor:
            state.EDIT_FILE_NAME = Gui::Open_File_Dialog("Editing-a-File", "All files|*.*|");
            if (!state.EDIT_FILE_NAME.empty()) Open_Editor_Window(state.EDIT_FILE_NAME);
            break;
        case I_Obs:
        case I_Calc:
        case I_Obs_Minus_Calc: Command_Intensity_Kind(command); break;
        case Resolution_Circles: Command_Resolution_Circles(); break;
        case Change_Cells:
        case Change_Space_Group:
        case Change_Dmin:
        case Limits_XYZ: Command_Settings_Dialog(command); break;
        case Ed_Angles:
            DIALOG_ED_ANGLES();
            state.ED_ANGLES_DIALOG_UP = true;
            break;
        case Dynamic_Cell: DIALOG_DYNAMIC_CELL(); break;
        case Determine_Cell: Run_Cell_Search(); break;
        case View_A:
        case View_B:
        case View_C: Command_Standard_View(command); break;
        case View_User: Command_View_User(); break;
        case Layer_Up:
        case Layer_Down: Command_Layer(command); break;
        case Toggle_Res_Circles:
        case Observed:
        case Absences: Command_Toggle(command); break;
        case Recip_Cell: Command_Recip_Cell(); break;
        case Show_2D: Command_2D(); break;
        case Show_3D: Command_3D(); break;
        case Rotate_XY:
        case Rotate_Z:
        case Translate:
        case Zoom:
            if (!Gui::Menu_Checked(command)) Set_Mouse_Mode(command);
            break;
        case New_Centre: Command_New_Centre(); break;
        // The installation has no page of its own: the page the build renders.
        case Help:
        case Help_Button: Gui::Open_Help_Or_Document({}, Halbus_Document); break;
        default: break;  // List Reflections has no action
    }
}

void EVENTO_PUSHBUTTON() {
    Halbus_State& state = Shared_State();
    const int button = state.EVENT.value;
    if (button == 1037 || button == 1 || button == 2) {
        Gui::Unload_Dialog(state.EVENT.dialog);
        if (state.EVENT.dialog == Dialog_Ed_Angles) state.ED_ANGLES_DIALOG_UP = false;
        if (state.EVENT.dialog == Dialog_Recip_Cells) {
            state.RECIP_CELLS_DIALOG_UP = false;
            Check(Recip_Cell, false);
            state.SHOW_RECIP_CELL = false;
            for (int i = 0; i < std::min(state.N_CELLS, Max_Cells); ++i) state.MOVE_CELL[i] = true;
        }
    } else if (button == 1066 && state.EVENT.dialog == Dialog_Ed_Angles) {
        Calculate_Cell();
    }
}

void EVENTO_EXPOSE() {
    if (Shared_State().MODE_2D)
        DRAW_PLOT();
    else if (Shared_State().MODE_3D)
        Show_Bitmap_3D();
    else
        WRITE_LOGO_HALBUS();
}

void EVENTO_RESIZE() {
    if (Shared_State().MODE_2D) {
        SET_SCALE_LIMITS();
        DRAW_PLOT();
    } else if (Shared_State().MODE_3D) {
        New_Bitmap();
        DRAW_PLOT_3D();
    } else {
        WRITE_LOGO_HALBUS();
    }
}

void REDO_PLOT_2D() {
    if (!Plane_List()) return;
    SET_SCALE_LIMITS();
    DRAW_PLOT();
}

void REDO_PLOT_3D() {
    Halbus_State& state = Shared_State();
    GET_ROTMAT();
    if (state.ED_DATA) {
        GEN_CARTESIAN_ED(state.ED_PLANES, state.N_ED_PLANES, state.DMIN, state.ROT_MATRIX);
        Print_Ed_Spot_Count(state.DMIN);
    } else if (state.ANGLE_DATA) {
        REFLEC_ANG_3D(state.ROT_MATRIX);
    } else {
        LIST_REFLEC_3D();
    }
    SET_SCALE_LIMITS();
    New_Bitmap();
    DRAW_PLOT_3D();
}

}  // namespace Halbus
