// The detector mode's window and event loop: entry, the nested loop and its dispatch, expose,
// resize and close requests, and the way back to the main window.
//
// The child window "Graphics in 2D" is the kit's graphics window (the drawing pane, which also
// carries the window's status bar and tool bar) beside control dialog 165 shown modeless (the
// dialog pane); closing either of the two leaves the mode.
#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/detector_state.hpp"

#include "plotter/detector/detector_cursor.hpp"
#include "plotter/detector/detector_toolbar.hpp"
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/image_plot.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/section_plots.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/format.hpp"

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace Plotter {
namespace {

constexpr const char* Child_Title = "Graphics in 2D";
constexpr int Child_Width = 1000;
constexpr int Child_Height = 650;
constexpr int First_Year = 1973;

Detector_Saved_Geometry Save_Main_Geometry() {
    return {Shared_State().Plot_Area_Left,  Shared_State().Plot_Area_Right,    Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top,
            Shared_State().Window_Origin_X, Shared_State().Window_Width_Units, Shared_State().Window_Origin_Y,  Shared_State().Window_Height_Units};
}

void Restore_Main_Geometry(const Detector_Saved_Geometry& g) {
    Shared_State().Plot_Area_Left = g.area_x0;
    Shared_State().Plot_Area_Right = g.area_x1;
    Shared_State().Plot_Area_Bottom = g.area_y0;
    Shared_State().Plot_Area_Top = g.area_y1;
    Shared_State().Window_Origin_X = g.units_x0;
    Shared_State().Window_Width_Units = g.units_x1;
    Shared_State().Window_Origin_Y = g.units_y0;
    Shared_State().Window_Height_Units = g.units_y1;
}

Plot_Viewport* Slot(int slot, const char* routine) {
    if (slot < 1 || slot > Viewport_Slots) {
        Plotter_Fault("plotter_detector", routine, 1, "viewport slot " + std::to_string(slot) + " is not 1 to 3");
        return nullptr;
    }
    return &Detector_Part().Detector_View_State.Viewports[static_cast<std::size_t>(slot - 1)];
}

void Set(const Viewport_Pair_Update& bounds, Viewport_Pair& target) {
    if (bounds.From) target.From = *bounds.From;
    if (bounds.To) target.To = *bounds.To;
}

// The controls that wait for the instrument choice: disabled on every entry.
constexpr std::array<int, 14> Controls_Waiting_For_Instrument{
    Detector_Control::Search_Numor,  Detector_Control::Year_Box,       Detector_Control::Cycle_Box,
    Detector_Control::Search_Button, Detector_Control::Data_Directory, Detector_Control::Data_Directory_Button,
    Detector_Control::Read_From,     Detector_Control::Read_To,        Detector_Control::Read_Button,
    Detector_Control::Space_Box,     Detector_Control::View_Buttons,   Detector_Control::Accept_View,
    Detector_Control::Projection,    Detector_Control::Read_UB};

// "----", then every year from 1973 to the year of the local date written "(i4)"; the list
// holds 100 items, so from 2072 on the last years are left out.
int Build_Year_List() {
    auto& years = Detector_Part().Detector_View_State.Year_List;
    years.fill(std::string(Year_Text_Width, ' '));
    years[0] = "----";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int this_year = local.tm_year + 1900;
    int used = 1;
    for (int year = First_Year; year <= this_year && used < Year_List_Size; ++year) {
        years[static_cast<std::size_t>(used++)] = runtime::Format("(I4)", year);
    }
    return used;
}

void Set_Up_Control_Dialog() {
    Register_Detector_Dialog();
    // A fresh dialog on every entry: the controls start as the table has them.
    Gui::Load_Dialog(Detector_Dialog);
    Gui::Show_Modeless(Detector_Dialog);
    Detector_Part().Detector_View_State.Dialog_Pane = Detector_Dialog;
    const int used = Build_Year_List();
    const std::vector<std::string> items(Detector_Part().Detector_View_State.Year_List.begin(),
                                         Detector_Part().Detector_View_State.Year_List.begin() + used);
    Gui::Put_Items(Detector_Dialog, Detector_Control::Year_Box, items);
    Gui::Put_Option(Detector_Dialog, Detector_Control::Year_Box, 1);
    for (const int control : Controls_Waiting_For_Instrument) Gui::Set_Enabled(Detector_Dialog, control, false);
    Set_Numor_Fields_State(false);
    Show_Numor_Read_Light(false);
    // What a visit keeps for the next (the space, the view axis, whether the instrument's
    // definition gives its settings, and that definition's file) is shown as kept, so that the
    // fresh dialog does not show another choice than the one the mode works with.
    const auto& view = Detector_Part().Detector_View_State;
    const auto& set = Detector_Part().Detector_Data_Set;
    Gui::Put_Option(Detector_Dialog, Detector_Control::Space_Box, view.Space ? 2 : 1);
    Gui::Put_Option(Detector_Dialog, Detector_Control::View_Buttons,
                    view.View_Axis == View_Axis_Kind::H ? 1 : view.View_Axis == View_Axis_Kind::K ? 2 : 3);
    Gui::Put_Check(Detector_Dialog, Detector_Control::Load_Settings, set.Load_Instrument_Settings);
    Gui::Put_Text(Detector_Dialog, Detector_Control::Instrument_File, set.Instrument_File);
    // The instrument file waits for "Load instrument settings".
    Gui::Set_Enabled(Detector_Dialog, Detector_Control::Instrument_File, set.Load_Instrument_Settings);
    Gui::Set_Enabled(Detector_Dialog, Detector_Control::Instrument_File_Button, set.Load_Instrument_Settings);
}

bool Window_Open(int handle) { return handle > 0; }

void Close_Section_Window() {
    auto& state = Detector_Part().Detector_View_State;
    if (Window_Open(state.Section_Window)) Gui::Close_Child_Window(state.Section_Window);
    state.Section_Window = -1;
}

void Close_3D_Window() {
    auto& state = Detector_Part().Detector_View_State;
    if (Window_Open(state.Window_3D)) Close_Detector_3D_Window();
    state.Window_3D = -1;
}

// Puts a slot's plotting area into the plotter's current plotting area.
void Apply_Slot_Area(int slot) {
    if (const std::optional<Plot_Viewport> v = Get_Plot_Viewport(slot)) Apply_Viewport_Area(*v);
}

// The data window from a slot's data ranges. The colour scale's range stays in the slot, where
// the image plot reads it.
void Data_Window_From_Slot(int slot) {
    const std::optional<Plot_Viewport> v = Get_Plot_Viewport(slot);
    if (v) Detector_Part().Detector_View_State.Data_Window = {v->Range_X.From, v->Range_X.To, v->Range_Y.From, v->Range_Y.To};
}

// The image again from slot 1: its data window and zone.
void Replot_Image_From_Slot_1() {
    Data_Window_From_Slot(Viewport_Image);
    const Plot_Viewport& slot = Detector_Part().Detector_View_State.Viewports[0];
    float x0 = slot.Range_X.From, x1 = slot.Range_X.To, y0 = slot.Range_Y.From, y1 = slot.Range_Y.To;
    Plot_Detector_Image(x0, x1, y0, y1);
}

void Replot_Scan() {
    Prepare_Section_And_Scan();
    Plot_Section_Or_Scan();
    Detector_Part().Detector_View_State.Plot_Drawn = true;
}

}  // namespace

void Leave_2D_Detector_Mode(const Detector_Saved_Geometry& saved) {
    Close_Section_Window();
    Close_3D_Window();
    LTMD_Messages::Show_Info_Box(" Leaving 2D mode");
    auto& state = Detector_Part().Detector_View_State;
    Gui::Hide_Dialog(Detector_Dialog);
    Gui::Unload_Dialog(Detector_Dialog);
    Gui::Close_Child_Window(state.Child_Window);
    state.Child_Window = state.Drawing_Pane = state.Dialog_Pane = -1;
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, false);
    Gui::Set_Field_Change_Messages(false);
    Update_Recent_Files_Menu();
    Reset_Main_Window_State();
    Restore_Main_Geometry(saved);
    Draw_Title_Screen();
}

namespace {

bool Is_Root(const Gui::Message& message) { return message.window == 0 && message.dialog == 0; }

// One message of the loop; true when it ends the mode.
bool Dispatch(const Gui::Message& message) {
    auto& state = Detector_Part().Detector_View_State;
    switch (Message_Kind_Number(message.kind)) {
        case Message_Command:
            if (message.value >= First_Detector_Command && message.value <= Last_Detector_Command)
                Handle_Detector_Toolbar(message.value);
            return false;
        case Message_Push_Button:
            if (message.dialog == Detector_Dialog) Handle_Detector_Button();
            return false;
        case Message_Mouse_Down:
        case Message_Mouse_Up:
        case Message_Mouse_Move: Track_Detector_Pointer(); return false;
        case Message_Expose: Handle_Detector_Expose(message.window); return false;
        case Message_Resize: Handle_Detector_Resize(message.window); return false;
        case Message_Close_Request:
            // The program itself is being closed: the mode is left first, and the request goes
            // back to the root window's loop so that the program still ends.
            if (Is_Root(message)) {
                Gui::Post_Message(message);
                return true;
            }
            if (message.dialog == Detector_Dialog || (message.dialog == 0 && message.window == state.Child_Window))
                return true;
            if (message.dialog == 0 && Window_Open(message.window) && message.window == state.Section_Window) {
                Close_Section_Window();
                return false;
            }
            if (message.dialog == 0 && Window_Open(message.window) && message.window == state.Window_3D) {
                Close_3D_Window();
                return false;
            }
            return false;
        case Message_Field_Changed: Handle_Detector_Field_Change(); return false;
        default: return false;
    }
}

}  // namespace

std::optional<Plot_Viewport> Get_Plot_Viewport(int slot) {
    const Plot_Viewport* v = Slot(slot, "Get_Plot_Viewport");
    if (v == nullptr) return std::nullopt;
    return *v;
}

void Set_Plot_Viewport(int slot, const Plot_Viewport_Update& bounds) {
    Plot_Viewport* v = Slot(slot, "Set_Plot_Viewport");
    if (v == nullptr) return;
    Set(bounds.Outer_Box_X, v->Outer_Box_X);
    Set(bounds.Outer_Box_Y, v->Outer_Box_Y);
    Set(bounds.Units_X, v->Units_X);
    Set(bounds.Units_Y, v->Units_Y);
    Set(bounds.Spare, v->Spare);
    Set(bounds.Area_X, v->Area_X);
    Set(bounds.Area_Y, v->Area_Y);
    Set(bounds.Range_X, v->Range_X);
    Set(bounds.Range_Y, v->Range_Y);
    Set(bounds.Intensity_Range, v->Intensity_Range);
}

void Apply_Viewport_Area(const Plot_Viewport& viewport) {
    Shared_State().Plot_Area_Left = viewport.Area_X.From;
    Shared_State().Plot_Area_Bottom = viewport.Area_Y.From;
    Shared_State().Plot_Area_Right = viewport.Area_X.To;
    Shared_State().Plot_Area_Top = viewport.Area_Y.To;
}

bool Point_In_Data_Window(float& x, float& y) {
    const auto& w = Detector_Part().Detector_View_State.Data_Window;
    return x >= w[0] && x <= w[1] && y >= w[2] && y <= w[3];
}

void Init_Detector_Drawing_Pane() {
    auto& state = Detector_Part().Detector_View_State;
    // The cursor read-out writes its four parts here.
    Gui::Set_Child_Status_Parts_Fractions(state.Child_Window, {0.45, 0.25, 0.15, 0.0});
    Gui::Set_Data_Window(state.Drawing_Pane, Gui::Data_Window{Shared_State().Window_Origin_X, Shared_State().Window_Width_Units, Shared_State().Window_Origin_Y,
                                                              Shared_State().Window_Height_Units, 0.0, 1.0, 0.0, 1.0});
    state.Viewports[0] = Plot_Viewport{};
    Set_Plot_Viewport(Viewport_Image, {.Units_X = {Shared_State().Window_Origin_X, Shared_State().Window_Width_Units},
                                       .Units_Y = {Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units}});
    state.Plot_Drawn = false;
    state.Main_Plot_Kind = 0;
    state.Secondary_Plot = 0;
    state.Intensity_Scale = 0;
    state.Selection_Tool = 0;
    state.Section_Window = -1;
    state.Window_3D = -1;
}

void Handle_Detector_Expose(int window) {
    auto& state = Detector_Part().Detector_View_State;
    if ((Window_Open(state.Section_Window) && window == state.Section_Window) ||
        (Window_Open(state.Window_3D) && window == state.Window_3D))
        return;
    if (!state.Plot_Drawn) {
        Draw_Detector_Title_Screen();
        return;
    }
    if (state.Main_Plot_Kind == 0) {
        Apply_Slot_Area(Viewport_Image);
        Replot_Image_From_Slot_1();
    } else if (state.Main_Plot_Kind == 1) {
        Apply_Slot_Area(Viewport_Omega_Scan);
        Data_Window_From_Slot(Viewport_Omega_Scan);
        Replot_Scan();
    }
}

void Handle_Detector_Resize(int window) {
    auto& state = Detector_Part().Detector_View_State;
    if (Window_Open(state.Drawing_Pane) && window == state.Drawing_Pane) {
        if (!state.Plot_Drawn)
            Draw_Detector_Title_Screen();
        else if (state.Main_Plot_Kind == 0)
            Replot_Image_From_Slot_1();
        else if (state.Main_Plot_Kind == 1)
            Replot_Scan();
        return;
    }
    if (Window_Open(state.Section_Window) && window == state.Section_Window) {
        // The cross section is drawn in its own window, then the image again in the pane.
        Replot_Scan();
        Apply_Slot_Area(Viewport_Image);
        Replot_Image_From_Slot_1();
    }
}

Detector_Saved_Geometry Open_2D_Detector_Mode() {
    auto& state = Detector_Part().Detector_View_State;
    auto show_bitmap = [](Gui::Image& target) {
        const Graphics::Image& bitmap = Detector_Part().Detector_View_State.Pane_Bitmap;
        if (bitmap.width <= 0 || bitmap.height <= 0) return;
        if (bitmap.width == target.width && bitmap.height == target.height) {
            target.pixels = bitmap.pixels;
            return;
        }
        // A picture of another size (the window was resized since) is scaled until redrawn.
        Graphics::Draw_On_Image(target, [&](Graphics::Canvas& canvas) {
            canvas.Draw_Image(0, 0, target.width, target.height, bitmap);
        });
    };
    state.Pane_Bitmap = Graphics::Image{};
    // The data tree is the one QXFDATA names from the first instrument choice on, as for a
    // Search, not the built-in default.
    LTMD_Instrument_Data::Set_Data_Directories();
    state.Child_Window = Gui::Create_Graphics_Window(Child_Title, show_bitmap,
                                                     Gui::Window_Place{0, 0, Child_Width, Child_Height});
    state.Drawing_Pane = state.Child_Window;
    Set_Up_Control_Dialog();
    const Detector_Saved_Geometry saved = Save_Main_Geometry();
    Init_Detector_Drawing_Pane();
    Draw_Detector_Title_Screen();
    Gui::Set_Field_Change_Messages(true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    return saved;
}

void Run_2D_Detector_Loop() {
    for (;;) {
        Shared_State().Message_Record = Gui::Get_Message();
        Shared_State().Current_Window = Shared_State().Message_Record.dialog != 0 ? Shared_State().Message_Record.dialog : Shared_State().Message_Record.window;
        if (Dispatch(Shared_State().Message_Record)) return;
    }
}

void Enter_2D_Detector_Mode() {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    Run_2D_Detector_Loop();
    Leave_2D_Detector_Mode(saved);
}

}  // namespace Plotter
