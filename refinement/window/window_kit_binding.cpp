/*
 * Connects the window program to the kit, in both directions. Kit_Window_Loop starts the
 * application, has Open_Main_Window build the panes and fill Program.Services, runs the command
 * line's job, and then hands the kit's messages one by one to Handle_Window_Message until that
 * returns false. Output goes the other way: the job calls the services, which append lines to the
 * listing pane or keep a picture that a draw callback paints when the kit asks. Both directions
 * meet in Program.Kit_Handles, where 0 stands for a window that is not open, so a handle is tested
 * before it is used.
 */
#include "refinement/window/window_kit_binding.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/live_plot_draw.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_program.hpp"
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_sequential.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

namespace {

// The arguments handed to the kit's application (it reads and removes its own options).
int kit_argc = 1;
// An array of its own rather than a literal, because the argument list holds pointers to writable
// characters.
char kit_name[] = "wrefx";
// Ends with a null pointer as main's argument list does; kit_argc counts the name alone.
char* kit_default_argv[] = {kit_name, nullptr};
char** kit_argv = kit_default_argv;

// The picture the plot pane shows, drawn again at the pane's size when the kit asks.
std::optional<Plot_Picture> shown_picture;
// True while a band lies on the plot pane, so that plot_pane_message clears it once and not at
// every event without a band.
bool band_shown = false;

// The listing pane's share of the main window's height; the plot pane has the rest.
constexpr double Listing_Share = 0.4;
constexpr std::uint32_t Band_Red = 0xFFFF0000u;

// A job writes many lines in a row: repainting after every one of them would cost more than
// the job, so the windows repaint at most this often while lines arrive.
constexpr auto Repaint_Interval = std::chrono::milliseconds(40);
// Shared by both repaint functions: a forced repaint also restarts the wait of repaint_soon.
std::chrono::steady_clock::time_point last_repaint{};

// A call inside the interval is dropped, not postponed: after a repaint at 0 ms, lines at 10 and
// 30 ms paint nothing and one at 45 ms paints again. The lines held back are already in their pane
// and appear with the next paint.
void repaint_soon() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_repaint < Repaint_Interval) return;
    last_repaint = now;
    Gui::Process_Paint_Events();
}

// Paints whatever the interval says, for moments when the screen must be up to date: a new plot,
// the opened window, the screenshot.
void repaint_now() {
    last_repaint = std::chrono::steady_clock::now();
    Gui::Process_Paint_Events();
}

// A number outside the four known icons gives a box without an icon instead of failing.
Gui::Box_Icon kit_icon(int icon) {
    switch (icon) {
    case Box_Icon_Stop: return Gui::Box_Icon::Stop;
    case Box_Icon_Question: return Gui::Box_Icon::Question;
    case Box_Icon_Exclamation: return Gui::Box_Icon::Exclamation;
    case Box_Icon_Information: return Gui::Box_Icon::Information;
    default: return Gui::Box_Icon::None;
    }
}

// Turns the flat item table into a nested bar. An item without a Popup becomes a command on the
// bar itself; the others are gathered under a sub menu titled with their Popup, which is made when
// the first item naming it comes up. Items of popups A, B, A thus give two sub menus, A with the
// first and third item. The table's order is kept on the bar and inside each sub menu.
std::vector<Gui::Menu_Item> kit_menu() {
    std::vector<Gui::Menu_Item> bar;
    for (const Menu_Item& item : Main_Menu_Items()) {
        if (item.Popup.empty()) {
            bar.push_back(Gui::Menu_Command(item.Command, item.Text));
            continue;
        }
        // Every popup entry is made checkable, also when it starts without a mark.
        Gui::Menu_Item entry = Gui::Menu_Check(item.Command, item.Text, item.Checked);
        // Searched from the start for each item, since a push_back may move the bar's elements. A
        // match needs a filled sub menu as well as the same text, so that a plain command of that
        // name is not taken for the popup.
        auto popup = bar.begin();
        while (popup != bar.end() && !(!popup->sub_menu.empty() && popup->text == item.Popup)) ++popup;
        if (popup == bar.end()) bar.push_back(Gui::Menu_Sub(item.Popup, {entry}));
        else popup->sub_menu.push_back(entry);
    }
    return bar;
}

// The draw callback of the plot pane. Without a picture it leaves the image as the kit hands it
// over.
void draw_shown_picture(Gui::Image& target) {
    if (shown_picture) Draw_Plot_Picture(*shown_picture, target);
}

// The plot pane now: drawn at once (also while the windows are off the screen), then painted.
void render_plot_pane() {
    if (Program.Kit_Handles.Plot == 0) return;
    Gui::Render_Graphics_Window(Program.Kit_Handles.Plot);
    repaint_now();
}

// ---- the information window of the library's messages -------------------------------------

void info_append(std::string_view line, bool opening, int mode) {
    // An opening call replaces any information window still open; later calls add to the one
    // there.
    if (opening) {
        if (Program.Kit_Handles.Info != 0) Gui::Close_Child_Window(Program.Kit_Handles.Info);
        int screen_width = 0, screen_height = 0;
        Gui::Screen_Size(screen_width, screen_height);
        int area_width = 0, area_height = 0;
        Gui::Root_Client_Size(area_width, area_height);
        // The client area's full width and half the screen's height, with a floor of 200 by 100 in
        // case the kit reports little or nothing: a screen 1080 high gives 540.
        const Gui::Window_Place place{0, 0, std::max(area_width, 200),
                                      std::max(int(std::lround(screen_height / 2.0)), 100)};
        Program.Kit_Handles.Info_Editor = mode == 0 || mode == 1;
        if (Program.Kit_Handles.Info_Editor) {
            Program.Kit_Handles.Info = Gui::Create_Text_Pane("Info Window", place, mode == 0);
            Gui::Set_Pane_Read_Only(Program.Kit_Handles.Info, true);
            Gui::Set_Pane_Font(Program.Kit_Handles.Info, Gui::Pane_Font::Fixed_Pitch);
        } else {
            // A window without an editor: it stays empty.
            Program.Kit_Handles.Info = Gui::Create_Graphics_Window("Info Window", nullptr, place);
        }
    }
    // A line is dropped when the window holds no text pane, or when none has been opened yet.
    if (!Program.Kit_Handles.Info_Editor || Program.Kit_Handles.Info == 0) return;
    Gui::Append_Pane_Line(Program.Kit_Handles.Info, std::string(line));
    repaint_soon();
}

// Clearing the handle lets this be called again with nothing open, as happens when the user has
// closed the window before the program ends.
void info_close() {
    if (Program.Kit_Handles.Info != 0) Gui::Close_Child_Window(Program.Kit_Handles.Info);
    Program.Kit_Handles.Info = 0;
    Program.Kit_Handles.Info_Editor = false;
}

// ---- the sequential options dialog ----------------------------------------------------------

Gui::Control kit_control(const Dialog_Control_Entry& entry) {
    Gui::Control c;
    c.number = entry.Number;
    // The table counts rows and columns from 0, the kit from 1: an entry at (0, 0) goes to (1, 1).
    c.row = entry.Row + 1;
    c.column = entry.Column + 1;
    switch (entry.Kind) {
    case Dialog_Control_Kind::Label:
        c.kind = Gui::Control_Kind::Label;
        c.label = entry.Text;
        break;
    case Dialog_Control_Kind::Text: c.kind = Gui::Control_Kind::Text; break;
    case Dialog_Control_Kind::Spin:
        c.kind = Gui::Control_Kind::Spin;
        // For a spin field the table's text is the starting value, not a label.
        c.default_value = entry.Text;
        break;
    case Dialog_Control_Kind::Check:
        c.kind = Gui::Control_Kind::Check;
        c.label = entry.Text;
        break;
    case Dialog_Control_Kind::Push_Button:
        c.kind = Gui::Control_Kind::Push_Button;
        c.label = entry.Text;
        break;
    }
    return c;
}

// Browse asks for the starting control file; the dialog stays open.
void browse_starting_file() {
    if (!Program.Services.Select_Open_File) return;
    const std::optional<std::string> chosen = Program.Services.Select_Open_File(Browse_Filter, Browse_Title, "");
    // The path goes in without its extension, because the field holds a code to which the series
    // adds endings such as ".log" itself. A cancelled choice leaves the field as it was.
    if (chosen) Gui::Put_Text(Sequential_Dialog, Field_Starting_Code, Browse_Code_From_Path(*chosen));
}

// Gives no value when the dialog is cancelled, cannot be registered or cannot be loaded; the
// caller treats all three as a cancelled run.
std::optional<Sequential_Options> show_sequential_options() {
    if (!Gui::Dialog_Registered(Sequential_Dialog)) {
        std::string error;
        if (!Register_Sequential_Dialog(&error)) {
            Gui::Message_Box("Error Message", error, Gui::Box_Buttons::Ok, Gui::Box_Icon::Exclamation);
            return std::nullopt;
        }
    }
    // Loaded afresh: the fields start from the table's defaults every time.
    if (!Gui::Load_Dialog(Sequential_Dialog)) return std::nullopt;
    // The callback's result steers the dialog: 0 keeps it open, while the number of OK or Cancel
    // ends it and becomes the value of button.
    const int button = Gui::Run_Semi_Modeless(Sequential_Dialog, [](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Sequential_Dialog) return 0;
        if (m.value == Button_Browse) {
            browse_starting_file();
            return 0;
        }
        return m.value == Button_OK || m.value == Button_Cancel ? m.value : 0;
    });
    std::optional<Sequential_Options> options;
    if (button == Button_OK) {
        Sequential_Options o;
        o.Code = Gui::Get_Text(Sequential_Dialog, Field_Starting_Code).value;
        o.Data_Code = Gui::Get_Text(Sequential_Dialog, Field_Data_Code).value;
        o.Extension = Gui::Get_Text(Sequential_Dialog, Field_Extension).value;
        o.First = int(Gui::Get_Integer(Sequential_Dialog, Field_First).value);
        o.Last = int(Gui::Get_Integer(Sequential_Dialog, Field_Last).value);
        for (std::size_t k = 0; k < Check_Save.size(); ++k)
            o.Save[k] = Gui::Get_Check(Sequential_Dialog, Check_Save[k]).value;
        options = o;
    }
    // Comes after the fields have been read, since they belong to the loaded dialog.
    Gui::Unload_Dialog(Sequential_Dialog);
    return options;
}

// ---- the panes' places ----------------------------------------------------------------------

// The listing pane above the plot pane, the two filling the main window's client area.
struct Pane_Places {
    Gui::Window_Place listing, plot;
};

// Both sides are raised to at least 200, so that neither pane ends up with a zero or negative
// size. The plot takes what the rounded listing height leaves instead of a rounding of its own, so
// the two always fill the area: 601 gives 240 and 361.
Pane_Places pane_places(int area_width, int area_height) {
    area_width = std::max(area_width, 200);
    area_height = std::max(area_height, 200);
    const int listing_height = int(std::lround(area_height * Listing_Share));
    return {{0, 0, area_width, listing_height}, {0, listing_height, area_width, area_height - listing_height}};
}

// A resized main window: the panes follow its new client area.
void lay_out_panes(int area_width, int area_height) {
    // A resize that arrives while either pane is closed changes nothing.
    if (Program.Kit_Handles.Listing == 0 || Program.Kit_Handles.Plot == 0) return;
    const Pane_Places places = pane_places(area_width, area_height);
    Gui::Set_Child_Geometry(Program.Kit_Handles.Listing, places.listing);
    Gui::Set_Child_Geometry(Program.Kit_Handles.Plot, places.plot);
}

// ---- the plot pane's messages ---------------------------------------------------------------

void plot_pane_message(Refinement_Model::Refinement_Job& job, const Gui::Message& m) {
    // Each message is translated to one pane event, with value 1 as the left button and 2 as the
    // right. An early return skips the band handling below too, so an ignored message leaves a
    // drawn band alone.
    Plot_Pane_Event event{};
    switch (m.kind) {
    case Gui::Message_Kind::Mouse_Down:
        if (m.value == 1) event = Plot_Pane_Event::Left_Press;
        else if (m.value == 2) event = Plot_Pane_Event::Right_Press;
        else return;
        break;
    case Gui::Message_Kind::Mouse_Up:
        // Only the left button has a release event; the right one acts on its press.
        if (m.value != 1) return;
        event = Plot_Pane_Event::Left_Release;
        break;
    case Gui::Message_Kind::Mouse_Move:
        // Moves matter only while a rectangle is dragged.
        if (!Program.Window_Plot.Dragging()) return;
        event = Plot_Pane_Event::Pointer_Move;
        break;
    case Gui::Message_Kind::Expose: event = Plot_Pane_Event::Exposed; break;
    case Gui::Message_Kind::Resize: event = Plot_Pane_Event::Resized; break;
    default: return;
    }
    const Plot_Pane_Response r = Handle_Plot_Pane(job, event, float(m.x), float(m.y));
    // The band is set again at every response that shows one, as its corners move with the
    // pointer. The first response without one takes it away.
    if (r.Show_Band) {
        Gui::Rubber_Band band;
        band.kind = Gui::Band_Kind::Rectangle;
        band.x0 = r.Band_X0;
        band.y0 = r.Band_Y0;
        band.x1 = r.Band_X1;
        band.y1 = r.Band_Y1;
        band.colour = Band_Red;
        Gui::Set_Rubber_Band(Program.Kit_Handles.Plot, band);
        band_shown = true;
    } else if (band_shown) {
        Gui::Clear_Rubber_Band(Program.Kit_Handles.Plot);
        band_shown = false;
    }
}

void save_screenshot_if_asked() {
    const char* path = std::getenv(Screenshot_Variable);
    if (path == nullptr || *path == '\0') return;
    // Brings in the lines that repaint_soon may have held back, so that the picture shows the
    // job's last output.
    repaint_now();
    // Window 0 is the main window, as in the kit's messages.
    const std::string failure = Gui::Save_Window_Png(0, path);
    if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", Window_Program_Name, failure.c_str());
}

// Empties what leads into the kit, so that a later caller finds an unset service or a zero handle
// and not a call into an ended application. Run_Window_Loop stays set.
void unbind() {
    Program.Services = Window_Services{};
    LTMD_Messages::Window_Flavour.Append_Line = nullptr;
    LTMD_Messages::Window_Flavour.Close_Info_Window = nullptr;
    Program.Kit_Handles = Kit_Windows{};
    shown_picture.reset();
    band_shown = false;
}

}  // namespace

// The argument list is kept by pointer, not copied, so it must live until Kit_Window_Loop starts
// the kit, as main's does. With no arguments the built-in name stays in force.
void Use_Window_Kit(int argc, char** argv) {
    if (argc >= 1 && argv != nullptr) {
        kit_argc = argc;
        kit_argv = argv;
    }
    Program.Run_Window_Loop = Kit_Window_Loop;
}

bool Register_Sequential_Dialog(std::string* error) {
    Gui::Dialog_Table table;
    table.number = Sequential_Dialog;
    table.title = Sequential_Dialog_Title;
    table.default_button = Button_OK;
    for (const Dialog_Control_Entry& entry : Sequential_Dialog_Controls) table.controls.push_back(kit_control(entry));
    return Gui::Register_Dialog(table, error);
}

// The pane services look up the handles when they are called, not when they are bound, so they
// stay right after the panes have been closed and opened again.
void Bind_Window_Services() {
    Program.Services.Append_Listing_Line = [](std::string_view line) {
        if (Program.Kit_Handles.Listing == 0) return;
        Gui::Append_Pane_Line(Program.Kit_Handles.Listing, std::string(line));
        repaint_soon();
    };
    Program.Services.Message_Box = [](std::string_view text, std::string_view title, int icon) {
        Gui::Message_Box(std::string(title), std::string(text), Gui::Box_Buttons::Ok, kit_icon(icon));
    };
    Program.Services.Yes_No_Box = [](std::string_view text, std::string_view title, int icon) {
        const int answer =
            Gui::Message_Box(std::string(title), std::string(text), Gui::Box_Buttons::Yes_No, kit_icon(icon), 1);
        // Any answer but the first button counts as No.
        return answer == 1 ? 1 : 2;
    };
    Program.Services.Select_Open_File = [](std::string_view filter, std::string_view title,
                                   std::string_view start) -> std::optional<std::string> {
        std::string chosen = Gui::Open_File_Dialog(std::string(title), std::string(filter), std::string(start));
        // An empty name means that nothing was chosen.
        if (chosen.empty()) return std::nullopt;
        return chosen;
    };
    Program.Services.Launch = [](const std::vector<std::string>& arguments) { return Gui::Launch(arguments); };
    Program.Services.Set_Menu_Check = [](int command, bool checked) { Gui::Set_Menu_Checked(command, checked); };
    Program.Services.Show_Sequential_Options = show_sequential_options;
    Program.Services.Clear_Plot_Pane = [] {
        shown_picture.reset();
        render_plot_pane();
    };
    Program.Services.Draw_Plot = [](const Plot_Picture& picture) {
        // Keeps a copy, because the kit may ask for a redraw long after the caller's picture is
        // gone.
        shown_picture = picture;
        render_plot_pane();
    };
    LTMD_Messages::Window_Flavour.Append_Line = info_append;
    LTMD_Messages::Window_Flavour.Close_Info_Window = info_close;
}

void Open_Main_Window() {
    // Old panes go first and their handles are cleared, so that nothing writes to a closed pane
    // while the new ones are being made.
    for (const int handle : {Program.Kit_Handles.Listing, Program.Kit_Handles.Plot})
        if (handle != 0) Gui::Close_Child_Window(handle);
    Program.Kit_Handles.Listing = Program.Kit_Handles.Plot = 0;
    shown_picture.reset();
    band_shown = false;

    Gui::Set_Root_Title(Main_Window_Title);
    int screen_width = 0, screen_height = 0;
    Gui::Screen_Size(screen_width, screen_height);
    if (screen_height > 0) LTMD_Messages::Headless_Screen_Height = screen_height;
    const auto [width, height] = Main_Window_Size(Program.Shell.Window_Fraction, screen_width, screen_height);
    // A size without a positive width and height is not applied; the window then keeps the one it
    // has.
    if (width > 0 && height > 0) Gui::Set_Root_Size(width, height);
    Gui::Set_Menu(kit_menu());
    Gui::Show_Root_Window();

    // Measured only after the size, the menu and the showing of the window, since the panes are
    // placed in the area these leave.
    int area_width = 0, area_height = 0;
    Gui::Root_Client_Size(area_width, area_height);
    const Pane_Places places = pane_places(area_width, area_height);
    Program.Kit_Handles.Listing = Gui::Create_Text_Pane("Listing", places.listing);
    Gui::Set_Pane_Read_Only(Program.Kit_Handles.Listing, true);
    Gui::Set_Pane_Font(Program.Kit_Handles.Listing, Gui::Pane_Font::Fixed_Pitch);
    Program.Kit_Handles.Plot = Gui::Create_Graphics_Window("Pattern plot", draw_shown_picture, places.plot);
    Bind_Window_Services();
    // A failure here is not reported: show_sequential_options registers again when it finds the
    // dialog missing, and shows the reason then.
    Register_Sequential_Dialog();
    repaint_now();
}

// Only a menu command or a close request of the main window can give false and so end the loop.
bool Handle_Window_Message(Refinement_Model::Refinement_Job& job, const Gui::Message& m) {
    switch (m.kind) {
    case Gui::Message_Kind::Command: return Handle_Menu_Command(job, m.value);
    case Gui::Message_Kind::Close_Request:
        // Closing a dialog does not close the program.
        if (m.dialog != 0) return true;
        if (m.window == 0) return Handle_Close_Request(job);
        // The information window closed by hand: the next line opens a new one.
        if (m.window == Program.Kit_Handles.Info) LTMD_Messages::Close_Info_Window();
        return true;
    case Gui::Message_Kind::Mouse_Down:
    case Gui::Message_Kind::Mouse_Up:
    case Gui::Message_Kind::Mouse_Move:
    case Gui::Message_Kind::Expose:
    case Gui::Message_Kind::Resize:
        // A resize of the main window carries the new client size in x and y. The plot pane's own
        // resize goes to plot_pane_message instead.
        if (m.kind == Gui::Message_Kind::Resize && m.window == 0) lay_out_panes(int(m.x), int(m.y));
        else if (Program.Kit_Handles.Plot != 0 && m.window == Program.Kit_Handles.Plot) plot_pane_message(job, m);
        return true;
    default: return true;
    }
}

int Kit_Window_Loop(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words) {
    // An application that was already running belongs to the caller: its bindings and windows are
    // then left in place at the end.
    const bool started_here = !Gui::Application_Started();
    if (started_here && !Gui::Start_Application(kit_argc, kit_argv, Window_Program_Name)) {
        std::fprintf(stderr, "%s: no screen to open the window on\n", Window_Program_Name);
        return 1;
    }
    Open_Main_Window();
    // The panes' first sizes, and the main window's, are the window's making, not the user's:
    // they ask for no redraw and no new layout.
    for (Gui::Message m = Gui::Peek_Message();
         m.kind == Gui::Message_Kind::Resize && (m.window == Program.Kit_Handles.Plot || m.window == 0);
         m = Gui::Peek_Message())
        Gui::Get_Message();
    int status = 0;
    // One handler covers the command line's job and the message loop, so a stop raised by a menu
    // command ends the program just as one raised at the start.
    try {
        Dispatch_Command_Line(job, words);
        save_screenshot_if_asked();
        while (Handle_Window_Message(job, Gui::Get_Message())) {
        }
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        // The stop box has been shown: the program ends, its windows with it.
        status = Refinement_Model::End_Stopped_Program(stop);
    }
    LTMD_Messages::Close_Info_Window();
    Refinement_Console::Close_All_Units();
    if (started_here) {
        // Must precede End_Application, so that no service still points into the kit once it has
        // ended.
        unbind();
        Gui::End_Application();
    }
    return status;
}

}  // namespace Refinement_Window
