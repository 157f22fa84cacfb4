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
#include "plotter/shared/plotter_status.hpp"
#include "plotter/config/configuration.hpp"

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
    return {Plot_Area_Left,  Plot_Area_Right,    Plot_Area_Bottom, Plot_Area_Top,
            Window_Origin_X, Window_Width_Units, Window_Origin_Y,  Window_Height_Units};
}

void Restore_Main_Geometry(const Detector_Saved_Geometry& g) {
    Plot_Area_Left = g.area_x0;
    Plot_Area_Right = g.area_x1;
    Plot_Area_Bottom = g.area_y0;
    Plot_Area_Top = g.area_y1;
    Window_Origin_X = g.units_x0;
    Window_Width_Units = g.units_x1;
    Window_Origin_Y = g.units_y0;
    Window_Height_Units = g.units_y1;
}

Plot_Viewport* Slot(int slot, const char* routine) {
    if (slot < 1 || slot > Viewport_Slots) {
        Plotter_Fault("plotter_detector", routine, 1, "viewport slot " + std::to_string(slot) + " is not 1 to 3");
        return nullptr;
    }
    return &Detector_View_State.Viewports[static_cast<std::size_t>(slot - 1)];
}

void Get(float* target, float value) {
    if (target != nullptr) *target = value;
}
void Set(std::optional<float> value, float& target) {
    if (value) target = *value;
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
    auto& years = Detector_View_State.Year_List;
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
    Detector_View_State.Dialog_Pane = Detector_Dialog;
    const int used = Build_Year_List();
    const std::vector<std::string> items(Detector_View_State.Year_List.begin(),
                                         Detector_View_State.Year_List.begin() + used);
    Gui::Put_Items(Detector_Dialog, Detector_Control::Year_Box, items);
    Gui::Put_Option(Detector_Dialog, Detector_Control::Year_Box, 1);
    for (const int control : Controls_Waiting_For_Instrument) Gui::Set_Enabled(Detector_Dialog, control, false);
    Set_Numor_Fields_State(false);
    Show_Numor_Read_Light(false);
    // The instrument file waits for "Load instrument settings".
    Gui::Set_Enabled(Detector_Dialog, Detector_Control::Instrument_File, false);
    Gui::Set_Enabled(Detector_Dialog, Detector_Control::Instrument_File_Button, false);
}

bool Window_Open(int handle) { return handle > 0; }

void Close_Section_Window() {
    auto& state = Detector_View_State;
    if (Window_Open(state.Section_Window)) Gui::Close_Child_Window(state.Section_Window);
    state.Section_Window = -1;
}

void Close_3D_Window() {
    auto& state = Detector_View_State;
    if (Window_Open(state.Window_3D)) Close_Detector_3D_Window();
    state.Window_3D = -1;
}

// Puts a slot's plotting area into the plotter's current plotting area.
void Apply_Slot_Area(int slot) {
    Get_Plot_Viewport(slot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, &Plot_Area_Left, &Plot_Area_Bottom, &Plot_Area_Right, &Plot_Area_Top);
}

// The data window from a slot's data ranges. The colour scale's range stays in the slot, where
// the image plot reads it.
void Data_Window_From_Slot(int slot) {
    auto& w = Detector_View_State.Data_Window;
    Get_Plot_Viewport(slot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, &w[0], &w[2], &w[1], &w[3]);
}

// The image again from slot 1: its data window and zone.
void Replot_Image_From_Slot_1() {
    Data_Window_From_Slot(Viewport_Image);
    const Plot_Viewport& slot = Detector_View_State.Viewports[0];
    float x0 = slot.Range_X.From, x1 = slot.Range_X.To, y0 = slot.Range_Y.From, y1 = slot.Range_Y.To;
    Plot_Detector_Image(x0, x1, y0, y1);
}

void Replot_Scan() {
    Prepare_Section_And_Scan();
    Plot_Section_Or_Scan();
    Detector_View_State.Plot_Drawn = true;
}

}  // namespace

void Leave_2D_Detector_Mode(const Detector_Saved_Geometry& saved) {
    Close_Section_Window();
    Close_3D_Window();
    LTMD_Messages::Show_Info_Box(" Leaving 2D mode");
    auto& state = Detector_View_State;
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
    auto& state = Detector_View_State;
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

void Get_Plot_Viewport(int slot, float* box_x_from, float* box_y_from, float* box_x_to, float* box_y_to,
                       float* units_x_from, float* units_y_from, float* units_x_to, float* units_y_to,
                       float* spare_from, float* spare_to, float* area_x_from, float* area_y_from, float* area_x_to,
                       float* area_y_to, float* range_x_from, float* range_y_from, float* range_x_to,
                       float* range_y_to, float* intensity_from, float* intensity_to) {
    const Plot_Viewport* v = Slot(slot, "Get_Plot_Viewport");
    if (v == nullptr) return;
    Get(box_x_from, v->Outer_Box_X.From);
    Get(box_y_from, v->Outer_Box_Y.From);
    Get(box_x_to, v->Outer_Box_X.To);
    Get(box_y_to, v->Outer_Box_Y.To);
    Get(units_x_from, v->Units_X.From);
    Get(units_y_from, v->Units_Y.From);
    Get(units_x_to, v->Units_X.To);
    Get(units_y_to, v->Units_Y.To);
    Get(spare_from, v->Spare.From);
    Get(spare_to, v->Spare.To);
    Get(area_x_from, v->Area_X.From);
    Get(area_y_from, v->Area_Y.From);
    Get(area_x_to, v->Area_X.To);
    Get(area_y_to, v->Area_Y.To);
    Get(range_x_from, v->Range_X.From);
    Get(range_y_from, v->Range_Y.From);
    Get(range_x_to, v->Range_X.To);
    Get(range_y_to, v->Range_Y.To);
    Get(intensity_from, v->Intensity_Range.From);
    Get(intensity_to, v->Intensity_Range.To);
}

void Set_Plot_Viewport(int slot, std::optional<float> box_x_from, std::optional<float> box_y_from,
                       std::optional<float> box_x_to, std::optional<float> box_y_to,
                       std::optional<float> units_x_from, std::optional<float> units_y_from,
                       std::optional<float> units_x_to, std::optional<float> units_y_to,
                       std::optional<float> spare_from, std::optional<float> spare_to,
                       std::optional<float> area_x_from, std::optional<float> area_y_from,
                       std::optional<float> area_x_to, std::optional<float> area_y_to,
                       std::optional<float> range_x_from, std::optional<float> range_y_from,
                       std::optional<float> range_x_to, std::optional<float> range_y_to,
                       std::optional<float> intensity_from, std::optional<float> intensity_to) {
    Plot_Viewport* v = Slot(slot, "Set_Plot_Viewport");
    if (v == nullptr) return;
    Set(box_x_from, v->Outer_Box_X.From);
    Set(box_y_from, v->Outer_Box_Y.From);
    Set(box_x_to, v->Outer_Box_X.To);
    Set(box_y_to, v->Outer_Box_Y.To);
    Set(units_x_from, v->Units_X.From);
    Set(units_y_from, v->Units_Y.From);
    Set(units_x_to, v->Units_X.To);
    Set(units_y_to, v->Units_Y.To);
    Set(spare_from, v->Spare.From);
    Set(spare_to, v->Spare.To);
    Set(area_x_from, v->Area_X.From);
    Set(area_y_from, v->Area_Y.From);
    Set(area_x_to, v->Area_X.To);
    Set(area_y_to, v->Area_Y.To);
    Set(range_x_from, v->Range_X.From);
    Set(range_y_from, v->Range_Y.From);
    Set(range_x_to, v->Range_X.To);
    Set(range_y_to, v->Range_Y.To);
    Set(intensity_from, v->Intensity_Range.From);
    Set(intensity_to, v->Intensity_Range.To);
}

bool Point_In_Data_Window(float& x, float& y) {
    const auto& w = Detector_View_State.Data_Window;
    return x >= w[0] && x <= w[1] && y >= w[2] && y <= w[3];
}

void Init_Detector_Drawing_Pane() {
    auto& state = Detector_View_State;
    // The cursor read-out writes its four parts here.
    Gui::Set_Child_Status_Parts_Fractions(state.Child_Window, {0.45, 0.25, 0.15, 0.0});
    Gui::Set_Data_Window(state.Drawing_Pane, Gui::Data_Window{Window_Origin_X, Window_Width_Units, Window_Origin_Y,
                                                              Window_Height_Units, 0.0, 1.0, 0.0, 1.0});
    state.Viewports[0] = Plot_Viewport{};
    Set_Plot_Viewport(Viewport_Image, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Window_Origin_X,
                      Window_Origin_Y, Window_Width_Units, Window_Height_Units);
    state.Plot_Drawn = false;
    state.Main_Plot_Kind = 0;
    state.Secondary_Plot = 0;
    state.Intensity_Scale = 0;
    state.Selection_Tool = 0;
    state.Section_Window = -1;
    state.Window_3D = -1;
}

void Handle_Detector_Expose(int window) {
    auto& state = Detector_View_State;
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
    auto& state = Detector_View_State;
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
    auto& state = Detector_View_State;
    auto show_bitmap = [](Gui::Image& target) {
        const Graphics::Image& bitmap = Detector_View_State.Pane_Bitmap;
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
        Message_Record = Gui::Get_Message();
        Current_Window = Message_Record.dialog != 0 ? Message_Record.dialog : Message_Record.window;
        if (Dispatch(Message_Record)) return;
    }
}

void Enter_2D_Detector_Mode() {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    Run_2D_Detector_Loop();
    Leave_2D_Detector_Mode(saved);
}

}  // namespace Plotter
