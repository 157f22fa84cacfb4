// The generic graphics mode: its window with menu and tool bar, its message loop, the opening,
// reloading and closing of its files, its print and export, its title screen and its reset.
#include "plotter/generic/generic_graphics.hpp"

#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_drawing.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/generic/generic_part.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/graphics/export.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr const char* Incompatible_Format = "Incompatible format for Graphics representation!";
constexpr const char* Open_Filter = "Generic Data Files|*.gdf;*.seq|";
constexpr const char* Open_Title = "Generic Data Files";
constexpr const char* Export_Filter = "Graphic Plot File|*.ps; *.emf|";
constexpr const char* Export_Title = "Export Graphics Files";
constexpr const char* Print_Filter = "PostScript File|*.ps|";
constexpr const char* Print_Title = "Print the plot";

using Picture = Generic_Picture;

// Handle 0 stands for no window, so Close_Window has to put the handle back to 0 or later calls
// would address a window that is gone.
bool Window_Open() { return Generic_Part().Generic_Window != 0; }

// The window's drawing: what it shows, on a canvas over its image.
void Draw_Window(Gui::Image& target) {
    // The selection makes this canvas the Generic_Target while the lambda runs. Without it the
    // drawing routines would find no target, call Show_In_Window and ask for the very drawing that
    // is under way.
    Graphics::Draw_On_Image(target, [](Graphics::Canvas& canvas) {
        const Generic_Target_Selection selection(canvas);
        switch (Generic_Part().Window_Picture) {
        case Picture::Title: Draw_Generic_Title_Screen(); break;
        case Picture::Graph: Draw_Generic_Graphics(); break;
        // Blank holds between Open_Window and the first title or graph, when there is no content
        // to show, so the area is only cleared to the background.
        case Picture::Blank:
            canvas.Set_Colour(Generic_Part().Generic_Background);
            canvas.Rectangle(0, 0, canvas.Width(), canvas.Height(), true);
            break;
        }
    });
}

// The picture is recorded before the rendering because Draw_Window reads Window_Picture to decide
// what to draw. With no window open only the record changes, and an export made later can still
// use it.
void Show_In_Window(Picture picture) {
    Generic_Part().Window_Picture = picture;
    if (Window_Open()) Gui::Render_Graphics_Window(Generic_Part().Generic_Window);
}

// Expose and resize: the graph when there are curves to draw, else the title screen.
void Redraw_Window() {
    // Both conditions are needed: a read that failed halfway may have left a curve count above 0,
    // and only Data_Ready tells that those curves are incomplete. The routines called here run
    // without a selected canvas, so they record the picture and have the window rendered.
    if (Generic_Part().Generic_Graphics_Data.Generic_Curve_Count < 1 || !Generic_Part().Data_Ready)
        Draw_Generic_Title_Screen();
    else
        Draw_Generic_Graphics();
}

// An open window is closed first, so the mode has at most one. The picture goes to Blank before
// the new window is created, so a drawing of it cannot show the graph of the window before.
void Open_Window() {
    if (Window_Open()) Gui::Close_Child_Window(Generic_Part().Generic_Window);
    Generic_Part().Window_Picture = Picture::Blank;
    Generic_Part().Generic_Window = Gui::Create_Graphics_Window(Generic_Window_Title, Draw_Window,
                                                 Gui::Window_Place{0, 0, Generic_Window_Width, Generic_Window_Height});
    Gui::Set_Child_Tool_Bar(Generic_Part().Generic_Window, Generic_Tool_Bar());
}

// May be called with no window open. It leaves the data and tables alone; the menu's Exit frees
// the tables itself before calling this.
void Close_Window() {
    if (Window_Open()) Gui::Close_Child_Window(Generic_Part().Generic_Window);
    Generic_Part().Generic_Window = 0;
    Generic_Part().Window_Picture = Picture::Blank;
}

// The text of the file last read and the tables of the last sequential-refinement summary (a
// reload without them reads the file again).
void Free_Tables() {
    // Emptied tables have a curve count of 0, which makes the .seq reader load the file again even
    // when it is called with read_file false.
    Free_Seq_Tables();
    Generic_Part().Generic_Graphics_Data.Generic_File_Lines.clear();
    // clear() keeps the vector's capacity; this asks for the memory of the file's text to be given
    // back as well.
    Generic_Part().Generic_Graphics_Data.Generic_File_Lines.shrink_to_fit();
    // The count must fall together with the lines, because the .seq reader uses it as the upper
    // limit when it indexes them.
    Generic_Part().Generic_Graphics_Data.Generic_Line_Count = 0;
    Generic_Part().Data_Ready = false;
}

// Reads the named file by its extension; the status of the reader, or 1 and the error box for
// any other extension.
void Read_By_Extension(const std::string& name, bool read_seq_file, int& status) {
    // The extension comes back in lower case with its dot, so "DATA.GDF" matches ".gdf" here.
    const std::string extension = Generic_File_Extension(name);
    // The readers write straight into the shared record, so the data count as unfit from here
    // until the reader reports success. An expose handled by Redraw_Window in between gets the
    // title screen.
    Generic_Part().Data_Ready = false;
    if (extension == ".gdf") {
        Read_Gdf_File(name, status);
    } else if (extension == ".seq") {
        // Only this reader can reuse an earlier read: with read_seq_file false it keeps its tables
        // and just offers the choice of curves again. A .gdf file is read anew either way.
        Read_Seq_File(name, read_seq_file, status);
    } else {
        LTMD_Messages::Show_Error_Box(Incompatible_Format);
        status = 1;
    }
    // Status 0 alone is success. A cancelled curve choice in a .seq file gives 1 as well, so it
    // also ends with the data not ready.
    Generic_Part().Data_Ready = status == 0;
    // The window's next repaint must not draw what a failed read left half filled.
    if (!Generic_Part().Data_Ready && Generic_Part().Window_Picture == Picture::Graph) Generic_Part().Window_Picture = Picture::Title;
}

// The file becomes the mode's file, its name kept whole (a cut path would name another file),
// and is read with its table of quantities built anew.
void Read_Named_File(const std::string& name, int& status) {
    // The name is stored before the read, so that Reload has a name to try again even when this
    // read fails.
    Generic_Part().Generic_Graphics_Data.Generic_File_Name = name;
    Read_By_Extension(name, true, status);
}

std::string Current_Folder() {
    // The overload with an error code does not throw. If the folder cannot be found the result is
    // empty, and the dialogs then start from a path that begins with the separator.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// The picture of the window on a PostScript page into the file, whole or not at all; a
// failure is said in an error box.
void Write_PostScript(const std::string& path) {
    // The page is drawn by the same routines as the window. Selecting the page's canvas is all
    // that sends their output to the file, and Window_Picture decides which picture it gets.
    const Graphics::Output_Result result = Graphics::Save_PostScript(
        path, Generic_Page_Width, Generic_Page_Height, [](Graphics::Canvas& canvas) {
            const Generic_Target_Selection selection(canvas);
            if (Generic_Part().Window_Picture == Picture::Title) Draw_Generic_Title_Screen();
            else Draw_Generic_Graphics();
        });
    if (!result.ok) LTMD_Messages::Show_Error_Box(result.message);
}

}  // namespace

// Built at the first call and shared by reference afterwards. The command numbers are the ones
// Generic_Graphics_Menu switches on, so a new entry needs a case there; the tool bar picks it up
// by itself.
const std::vector<Gui::Menu_Item>& Generic_Menu() {
    static const std::vector<Gui::Menu_Item> menu{
        Gui::Menu_Sub("File", {Gui::Menu_Command(Generic_Open, "Open ..."), Gui::Menu_Command(Generic_Close, "Close"),
                               Gui::Menu_Command(Generic_Print, "Print"),
                               Gui::Menu_Sub("Export Graphics as...",
                                             {Gui::Menu_Command(Generic_Export_Ps, "PostScript File (.ps)"),
                                              Gui::Menu_Command(Generic_Export_Emf, "Enhanced Windows Metafile (.emf)")}),
                               Gui::Menu_Command(Generic_Exit, "Exit")}),
        Gui::Menu_Sub("Options", {Gui::Menu_Command(Generic_Preferences, "Preferences")}),
    };
    return menu;
}

// Built once: five buttons in a fixed order, an entry without a command, then what the menu offers
// beyond them. Open, Close, Print and Exit are already on the bar, which leaves the two exports
// and Preferences, so the result has 5 + 1 + 3 = 9 entries.
const std::vector<Gui::Tool_Button>& Generic_Tool_Bar() {
    static const std::vector<Gui::Tool_Button> buttons = [] {
        // Tool bar 30108 with the texts of the string table as tips.
        std::vector<Gui::Tool_Button> bar{
            {Generic_Open, "Open", "Open a generic graphics file", ""},
            {Generic_Reload, "Reload", "Reload Information for plots", ""},
            {Generic_Print, "Print", "Print the plot", ""},
            {Generic_Close, "Close", "Close a generic graphics file", ""},
            {Generic_Exit, "Exit", "Exit from generic graphics mode", ""},
        };
        // Then the menu's commands that have no button of their own.
        const auto on_bar = [&bar](int number) {
            return std::any_of(bar.begin(), bar.end(), [number](const Gui::Tool_Button& b) { return b.number == number; });
        };
        std::vector<Gui::Tool_Button> rest;
        // A lambda cannot name itself, so it gets itself as the argument self in order to descend
        // into sub-menus of any depth.
        const auto add = [&](const auto& self, const std::vector<Gui::Menu_Item>& items) -> void {
            for (const Gui::Menu_Item& item : items) {
                // An entry with a sub-menu is only a heading: its items are walked and it gets no
                // button. This is how the two exports are reached, two levels down under File.
                if (!item.sub_menu.empty()) self(self, item.sub_menu);
                else if (item.number != 0 && !on_bar(item.number))
                    rest.push_back({item.number, item.text,
                                    item.number == Generic_Export_Ps ? "Save plot as postscript format" : item.text, ""});
            }
        };
        add(add, Generic_Menu());
        bar.push_back({0, "", "", ""});
        bar.insert(bar.end(), rest.begin(), rest.end());
        return bar;
    }();
    return buttons;
}

// Gives the last extension in lower case, cut to four characters with its dot: "run.1.SEQ" gives
// ".seq". A dot before the last separator belongs to a folder, so "run.v2/data" gives an empty
// string.
std::string Generic_File_Extension(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < start) return {};
    std::string extension = name.substr(dot, 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension;
}

// Replaces the extension or adds one: with kind "ps", "plot.emf" and "plot" both become "plot.ps".
// A dot in a folder name does not count, so "run.v2/plot" becomes "run.v2/plot.ps".
std::string Export_File_Name(const std::string& chosen, const std::string& kind) {
    const std::size_t slash = chosen.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || dot < start) return chosen + "." + kind;
    return chosen.substr(0, dot + 1) + kind;
}

// Puts the plot's settings and texts back to their start values, but leaves the file's lines and
// the .seq tables, which Free_Tables clears. The file name goes too, so a Reload after this asks
// for a file.
void Reset_Generic_Graphics() {
    Generic_Part().Generic_Background = Graphics::Colour{255, 255, 255, 255};
    // This setting belongs to the window, so it is made only when one is open. That is why the
    // mode's entry functions open the window before they reset.
    if (Window_Open()) Gui::Set_Data_Window(Generic_Part().Generic_Window, Gui::Data_Window{0, 1, 0, 1, 0, 1, 0, 1});
    Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
    d.Generic_Plot_Type = "polyl";
    d.Generic_Show_Key.fill(false);
    d.Generic_Error_Bars.fill(false);
    d.Generic_Markers.fill(false);
    d.Generic_Scatter.fill(false);
    for (std::string& name : d.Generic_Curve_Name) name.clear();
    d.Generic_Curve_Count = 0;
    d.Generic_Point_Count.fill(0);
    d.Generic_Title.clear();
    d.Generic_X_Legend.clear();
    d.Generic_Y_Legend.clear();
    d.Generic_File_Name.clear();
    Generic_Part().Data_Ready = false;
}

void Draw_Generic_Title_Screen() {
    // Called without a target, this only asks for the picture: Show_In_Window renders the window,
    // and Draw_Window calls back here with the canvas selected. Called with a target, it draws at
    // once.
    if (Generic_Part().Generic_Target == nullptr) {
        Show_In_Window(Picture::Title);
        return;
    }
    Graphics::Canvas& c = *Generic_Part().Generic_Target;
    const double w = c.Width(), h = c.Height();
    // The clip is lifted first so that the clearing covers the whole area, whatever clipping an
    // earlier drawing left on the canvas.
    c.No_Clip();
    c.Set_Colour(Generic_Part().Generic_Background);
    c.Rectangle(0, 0, w, h, true);
    c.Set_Colour(Graphics::Colour{0, 0, 255, 255});
    // Font 101 (Courier); heights are fractions of the window's height, y from its bottom.
    const auto write = [&](double y, double height, bool italic, const std::string& text) {
        Graphics::Text_Style t;
        t.family = "Courier";
        t.height = height * h;
        t.bold = true;
        t.italic = italic;
        t.align_h = Graphics::Align_H::Centre;
        t.align_v = Graphics::Align_V::Baseline;
        c.Text(0.5 * w, (1.0 - y) * h, text, t);
    };
    // Trailing blanks would count in the width of a centred text and push the visible part to the
    // left, hence the trimming.
    write(0.6, 0.07, false, std::string(Trim_Right(Shared_State().Program_Name)));
    write(0.5, 0.04, true, "Generic Graphics Mode");
    write(0.2, 0.03, false, std::string(Trim_Right(Shared_State().Program_Version)) + "  " + std::string(Trim_Right(Shared_State().Program_Date)));
}

void Draw_Generic_Graphics() {
    // Works in two steps like the title screen: without a target it records the graph and renders
    // the window, which leads back here with a canvas.
    if (Generic_Part().Generic_Target == nullptr) {
        Show_In_Window(Picture::Graph);
        return;
    }
    const std::string type(LTMD_Text_Utilities::Trim_Blanks(Generic_Part().Generic_Graphics_Data.Generic_Plot_Type));
    // Polylines and scatter plots share one routine. A type that matches none of these names draws
    // nothing, not even the background.
    if (type == "polyl" || type == "scatt") Generic_Plot_XY();
    else if (type == "histo") Generic_Plot_Histogram();
    else if (type == "polar") Generic_Plot_Polar();
    else if (type == "piech") Generic_Plot_PieChart();
}

// Status is 0 after a good read and 1 after a cancelled dialog or a failed read. Callers draw the
// graph only on 0.
void Open_Generic_File(int& status) {
    status = 0;
    const std::string start = Current_Folder() + Shared_State().Path_Separator + ".gdf";
    const std::string chosen = Gui::Open_File_Dialog(Open_Title, Open_Filter, start);
    // An empty name means that the dialog was cancelled. Returning before Read_Named_File keeps
    // the present file, its name and its data as they are.
    if (chosen.empty()) {
        status = 1;
        return;
    }
    Read_Named_File(chosen, status);
}

void Export_Generic_Graphics(const std::string& kind) {
    if (kind != "ps") {
        // No enhanced-metafile writer exists on this system: nothing is asked and nothing written.
        LTMD_Messages::Show_Error_Box(Graphics::Driver_Not_Available(kind == "emf" ? "Enhanced Windows Metafile (.emf)"
                                                                                  : kind));
        return;
    }
    const std::string chosen = Gui::Save_File_Dialog(Export_Title, Export_Filter);
    if (std::string(LTMD_Text_Utilities::Trim_Blanks(chosen)).empty()) return;
    // The filter offers *.emf files too, but PostScript is what gets written, so the name is given
    // the extension of the kind.
    Write_PostScript(Export_File_Name(chosen, kind));
}

void Print_Generic_Graphics() {
    // Printing on this system writes the PostScript print file; the print dialog is the choice
    // of that file, offered in the current folder. Cancelled, nothing is printed.
    const std::string start = Current_Folder() + Shared_State().Path_Separator + Generic_Print_File;
    const std::string chosen = Gui::Save_File_Dialog(Print_Title, Print_Filter, start, "ps");
    if (std::string(LTMD_Text_Utilities::Trim_Blanks(chosen)).empty()) return;
    // Unlike the export, this takes the name as the dialog returned it and does not replace its
    // extension.
    Write_PostScript(chosen);
}

// Acts on the command number in the shared Message_Record. Status is 0 when done, 1 when opening
// or reading was cancelled or failed, and -1 for Exit, the one value that ends the message loop.
void Generic_Graphics_Menu(int& status) {
    status = 0;
    switch (Shared_State().Message_Record.value) {
    case Generic_Export_Ps: Export_Generic_Graphics("ps"); break;
    case Generic_Export_Emf: Export_Generic_Graphics("emf"); break;
    case Generic_Reload: {
        const std::string name(Trim_Right(Generic_Part().Generic_Graphics_Data.Generic_File_Name));
        // With no file yet, Reload acts as Open. Otherwise the false keeps the .seq tables, so the
        // user's earlier choice of curves comes up again in the dialog.
        if (name.empty()) Open_Generic_File(status);
        else Read_By_Extension(name, false, status);
        if (status == 0) Draw_Generic_Graphics();
        break;
    }
    case Generic_Open:
        Open_Generic_File(status);
        if (status == 0) Draw_Generic_Graphics();
        break;
    case Generic_Print: Print_Generic_Graphics(); break;
    // Close ends the file but not the mode: the window stays open and goes back to the title
    // screen.
    case Generic_Close:
        Free_Tables();
        Reset_Generic_Graphics();
        Draw_Generic_Title_Screen();
        break;
    case Generic_Exit:
        Free_Tables();
        Close_Window();
        status = -1;
        break;
    case Generic_Preferences:
        Preferences_Dialog(Generic_Part().Generic_Window);
        Generic_Part().Generic_Background = Graphics::Colour{255, 255, 255, 255};
        break;
    default: break;
    }
}

// The result tells the loop whether to go on. A failed or cancelled command still gives true; only
// Exit and the two close requests below give false.
bool Generic_Graphics_Message() {
    const Gui::Message& message = Shared_State().Message_Record;
    switch (Message_Kind_Number(message.kind)) {
    case Message_Command: {
        int status = 0;
        Generic_Graphics_Menu(status);
        return status != -1;
    }
    case Message_Expose:
    case Message_Resize: Redraw_Window(); return true;
    case Message_Close_Request:
        // A request that carries a dialog number concerns that dialog and not the mode's window,
        // so it must not end the mode.
        if (message.window == Generic_Part().Generic_Window && message.dialog == 0) {
            Close_Window();
            return false;
        }
        if (message.window == 0 && message.dialog == 0) {
            // The program is asked to end: the mode ends first and the root window then takes
            // the request.
            Close_Window();
            // The request has been taken from the queue by now, so it is posted again; otherwise
            // the root window's loop would not learn that the program is to end.
            Gui::Post_Message(message);
            return false;
        }
        return true;
    default: return true;
    }
}

// The argument has three cases: absent shows the title screen, true asks for a file at once, and
// false leaves the window blank for the caller to fill.
void Enter_Generic_Graphics(std::optional<bool> ask_for_file) {
    Open_Window();
    Reset_Generic_Graphics();
    if (!ask_for_file) {
        Draw_Generic_Title_Screen();
    } else if (*ask_for_file) {
        int status = 0;
        Open_Generic_File(status);
        if (status == 0) Draw_Generic_Graphics();
    }
}

void Generic_Graphics_Mode_On_File(const std::string& file_name) {
    Open_Window();
    // The reset clears the file name and the data, so it has to come before the read that fills
    // them.
    Reset_Generic_Graphics();
    int status = 0;
    Read_Named_File(file_name, status);
    if (status == 0) Draw_Generic_Graphics();
    else Draw_Generic_Title_Screen();
    Run_Generic_Graphics_Loop();
}

// Runs until a message ends the mode. Each message goes into the shared record first, because the
// handlers take it from there and not from an argument.
void Run_Generic_Graphics_Loop() {
    do {
        Shared_State().Message_Record = Gui::Get_Message();
    } while (Generic_Graphics_Message());
}

void Generic_Graphics_Mode(std::optional<bool> ask_for_file) {
    Enter_Generic_Graphics(ask_for_file);
    Run_Generic_Graphics_Loop();
}

}  // namespace Plotter
