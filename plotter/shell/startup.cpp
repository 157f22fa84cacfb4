// The plotter's start: command line, kit, configuration, preferences, root window, the file of
// the command line; then the message loop until the exit sequence has run.
#include "plotter/shell/startup.hpp"

#include "plotter/generic/generic_graphics.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/io/open_prf.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/io/recent_files.hpp"
#include "plotter/markers/hkl_gen_tool.hpp"
#include "plotter/markers/reflection_markers.hpp"
#include "plotter/quickview/quickview.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/shell/curvello_state.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/config/preferences_file.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/shell/root_window.hpp"
#include "plotter/shell/shell_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string>
#include <utility>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

// Brings the program up and runs its message loop. Plotter_Main installs the state record, starts
// the kit, hooks the library's messages to it and loads the configuration; Start_Plotter then
// settles the window size, opens the root window and loads the file named on the command line.
// After that each message is stored in the shared state, together with the window it belongs to,
// and handed to that window's handler. The order matters: the kit must run before a box can be
// shown, and the profiles are cleared before a file is opened.
constexpr int Editor_Cancel_Button = 2;
constexpr int Size_Argument_Width = 30;
constexpr const char* Preferences_Box_Title = "Loading preferences file";

// The pattern-file extensions the command line opens.
constexpr std::array<std::string_view, 8> Pattern_Extensions{"dat", "xys", "xy", "uxd", "xrdml", "csv", "xye", "udf"};

// An integer in free format: blanks around it, an optional sign; nothing else on the field.
bool Read_Free_Integer(std::string_view field, int& value) {
    // Characters past Size_Argument_Width are ignored, and the cut comes before the trimming, so
    // leading blanks count towards the width.
    const std::string text = std::string(Trim_Blanks_And_Tabs(field.substr(0, Size_Argument_Width)));
    if (text.empty()) return false;
    const char* begin = text.data();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
    // here.
    if (*begin == '+') ++begin;
    int read = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), read);
    // The number must reach the end of the text: " +800 " gives 800, while "800x" and "8.5" are
    // refused, as is a number too large for int. On refusal the caller's value stays untouched.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = read;
    return true;
}

void Preferences_Box(const std::string& text) {
    Gui::Message_Box(Preferences_Box_Title, text, Kit_Box_Buttons(Box_Ok), Kit_Box_Icon(Icon_Information), 1);
}

}  // namespace

void Install_Plotter_Message_Boxes() {
    using namespace LTMD_Messages;
    Gui::Use_Kit_Boxes(Window_Flavour);
    // The hooks capture nothing and reach the pane's handle through Shell_Part() at each call, so
    // they work on whichever state record is installed at that moment.
    Window_Flavour.Append_Line = [](std::string_view line, bool opening, int mode) {
        if (opening) {
            Shell_Part().Info_Window_Pane = 0;
            // Only modes 0 and 1 get a pane. For another mode the handle stays 0, and the test
            // below then drops this line and the later ones until a new opening.
            if (mode != 0 && mode != 1) return;
            int screen_width = 0, screen_height = 0;
            Gui::Screen_Size(screen_width, screen_height);
            Shell_Part().Info_Window_Pane = Gui::Create_Text_Pane("Info Window", {0, 0, 0, screen_height / 2}, mode == 0);
            Gui::Set_Pane_Read_Only(Shell_Part().Info_Window_Pane, true);
            Gui::Set_Pane_Font(Shell_Part().Info_Window_Pane, Gui::Pane_Font::Fixed_Pitch);
        }
        if (Shell_Part().Info_Window_Pane != 0) Gui::Append_Pane_Line(Shell_Part().Info_Window_Pane, std::string(line));
    };
    Window_Flavour.Close_Info_Window = [] {
        Gui::Close_Child_Window(Shell_Part().Info_Window_Pane);
        Shell_Part().Info_Window_Pane = 0;
    };
}

std::string Command_Line_File_Name(std::string_view argument) {
    // The cut comes before the quotes are looked at, so a closing quote beyond
    // Command_Line_File_Width is lost with the rest.
    std::string name(argument.substr(0, Command_Line_File_Width));
    if (!name.empty() && name.front() == '"') name.front() = ' ';
    const std::size_t last = name.find_last_not_of(' ');
    // The last nonblank character is tested, so blanks after the closing quote do no harm. Blanks
    // inside the name are kept: "my run.prf" in quotes gives my run.prf. A lone quote was already
    // blanked above, which leaves npos here and an empty name.
    if (last != std::string::npos && name[last] == '"') name[last] = ' ';
    return std::string(Trim_Blanks_And_Tabs(name));
}

void Window_Size_From_Arguments(const std::vector<std::string>& arguments, int& width, int& height) {
    // The program name is not in this list: entry 0 is the file, 1 the width, 2 the height. A
    // width without a height is therefore ignored.
    if (arguments.size() < 3) return;
    // A size is brought into the bounds a preferences file is held to: a window of a hundred
    // thousand pixels a side cannot have its off-screen picture made.
    for (auto [field, size] : {std::pair{&arguments[1], &width}, std::pair{&arguments[2], &height}}) {
        int read = 0;
        if (Read_Free_Integer(*field, read)) *size = std::clamp(read, Window_Size_Min, Window_Size_Max);
    }
}

File_Extension Command_Line_Extension(std::string_view file_name) {
    File_Extension result;
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(file_name);
    if (dot == std::string_view::npos) return result;
    result.has_dot = true;
    // A name ending in its dot gives an empty extension with has_dot true, which matches no
    // format. A longer extension is cut to six characters before it is compared, so "run.XRDML"
    // gives "xrdml".
    std::string extension(file_name.substr(dot + 1, 6));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    result.extension = std::string(Trim_Blanks_And_Tabs(extension));
    return result;
}

void Open_Command_Line_File() {
    const std::string name = std::string(Trim_Blanks_And_Tabs(Shared_State().Command_Line_File));
    if (name.empty()) return;
    // A relative name is taken from the folder the program was started in.
    std::error_code error;
    // This changes the folder of the whole process, not just of this call. A failure is ignored,
    // and the name is then looked up from the folder current at that time.
    if (!Trim_Right(Shared_State().Start_Folder).empty()) std::filesystem::current_path(std::string(Trim_Right(Shared_State().Start_Folder)), error);
    const File_Extension extension = Command_Line_Extension(name);
    if (!extension.has_dot) {
        Gui::Message_Box("Curvello-2006", "ERROR: Unkown Data File format", Kit_Box_Buttons(Box_Ok),
                         Kit_Box_Icon(Icon_Information), 1);
        return;
    }
    if (extension.extension == "prf") {
        Open_Prf_File(name);
        Plot_ReMake();
        return;
    }
    if (extension.extension == "seq") {
        // A summary of sequential refinements opens in the generic graphics mode, as one chosen
        // under "Sequential results" does; a name that finds no file is told with the name.
        if (!runtime::Resolve_File_Name(name)) {
            LTMD_Messages::Show_Error_Box("ERROR 00: File not found: " + runtime::Quoted_Input(name));
            return;
        }
        Generic_Graphics_Mode_On_File(name);
        return;
    }
    for (std::string_view pattern : Pattern_Extensions)
        if (extension.extension == pattern) {
            Open_Data_Files(name);
            Plot_ReMake();
            return;
        }
}

std::string Root_Window_Title() {
    return std::string(Trim_Blanks_And_Tabs(Shared_State().Program_Name)) + " " + std::string(Trim_Blanks_And_Tabs(Shared_State().Program_Version)) + "-2012";
}

void Open_Root_Window(int width, int height) {
    Gui::Set_Root_Title(Root_Window_Title());
    Gui::Set_Root_Size(width, height);
    Load_Root_Menu();
    Register_Root_Tool_Bars();
    Gui::Show_Tool_Bars(Tool_Bar_Empty);
    // 45 %, 15 %, 15 %, 15 % and the rest.
    Gui::Set_Status_Parts_Fractions({0.45, 0.15, 0.15, 0.15, 0.0});
    Gui::Show_Root_Window();
}

void Editor_Window_Handler() {
    // The kind is tested along with the value, because the same number can come with a message of
    // another kind.
    const bool cancel = Shared_State().Message_Record.kind == Gui::Message_Kind::Button && Shared_State().Message_Record.value == Editor_Cancel_Button;
    if (cancel || Shared_State().Message_Record.kind == Gui::Message_Kind::Close_Request) Gui::Close_Child_Window(Shared_State().Editor_Window);
}

void Clipboard_Dialog_Handler() {
    const bool button = Shared_State().Message_Record.kind == Gui::Message_Kind::Button;
    if ((button && Shared_State().Message_Record.value == Clipboard_Close_Button) ||
        Shared_State().Message_Record.kind == Gui::Message_Kind::Close_Request) {
        Gui::Unload_Dialog(Clipboard_Dialog);
        Shared_State().Clipboard_Open = false;
    } else if (button && Shared_State().Message_Record.value == Clipboard_Clear_Button) {
        Gui::Put_Text(Clipboard_Dialog, Clipboard_Text_Field, " ");
    }
}

void Dispatch_Message() {
    // Each test on the stored identifier, one after another, as the handlers may change the
    // handles they are compared with.
    const int window = Shared_State().Current_Window;
    // The tests compare a local copy, so a handler that changes Current_Window does not redirect
    // the rest of this dispatch.
    if (window == 0) Ihand_WinRoot();
    if (window == Shared_State().QuickView_Window) ihand_winqvprf();
    if (window == Shared_State().Editor_Window) Editor_Window_Handler();
    if (window == Clipboard_Dialog) Clipboard_Dialog_Handler();
    if (window == Hkl_Gen_Dialog) Hkl_Gen_Dialog_Events();
}

void Start_Plotter(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k) arguments.emplace_back(argv[k]);
    Shared_State().Command_Line_File = arguments.empty() ? std::string() : Command_Line_File_Name(arguments[0]);

    // The window size is settled in three steps, later ones winning: the values held before any
    // file is read, those of a preferences file read without failure, then the command line.
    int width = Shared_State().Main_Window_Preferences.Window_Width;
    int height = Shared_State().Main_Window_Preferences.Window_Height;

    init_directories();
    Default_Multi_Plot_Settings();

    const std::string preferences = Start_Preferences_File();
    const bool found = !Trim_Right(preferences).empty();
    bool failed = false;
    std::string message;
    if (found) {
        Read_Preferences_File(preferences, failed, message);
        if (failed) {
            // A failed read may have set part of the settings, so the defaults are put back. Width
            // and height still hold the values taken before the read.
            Default_Multi_Plot_Settings();
        } else {
            width = Shared_State().Main_Window_Preferences.Window_Width;
            height = Shared_State().Main_Window_Preferences.Window_Height;
        }
    } else {
        Default_Multi_Plot_Settings();
    }
    // The first start writes the default preferences, without a word, so that later starts
    // find them; only a file that cannot be written is worth the warning.
    bool unwritten = false;
    if (!found) {
        std::string unused;
        Write_Preferences_File(unwritten, unused, "global");
    }
    // A size given on the command line wins over the preferences' one, at every start.
    Window_Size_From_Arguments(arguments, width, height);

    Open_Root_Window(width, height);
    Read_Recent_Files_List();
    // The menu is loaded by Open_Root_Window, so its list of recent files can be filled only after
    // that call.
    Update_Recent_Files_Menu();

    // The outcome of the preferences step is told only now, once the root window is open. The two
    // boxes exclude each other, since failed can be set only when a file was found.
    if (!found && unwritten)
        Preferences_Box("WARNING: No preferences file.\rDefault preferences will be used\r"
                        "Go to <Options> menu, click on <Preferences>\rand then on <Save global preferences>");
    else if (failed)
        Preferences_Box("ERROR: loading preferences file.\r" + std::string(Trim_Blanks_And_Tabs(message)) +
                        "\rDefault preferences will be used");

    Draw_Title_Screen();
    Clear_All_Profiles();
    Reset_Main_Window_State();
    Draw_Title_Screen();

    // Kept last: the clearing and resetting above would otherwise undo what the file has just
    // loaded and drawn.
    Open_Command_Line_File();
}

int Plotter_Main(int argc, char** argv, Curvello_State& state) {
    // Declared first so that the record is in place for all the code below, and released only
    // after the kit has been ended.
    const Curvello_State_Scope installed(state);
    if (!Gui::Start_Application(argc, argv, "curvello")) return 1;
    // Done before the configuration is read, so that messages the library shows from there on go
    // through the kit.
    Install_Plotter_Message_Boxes();
    // The kit is already running here, so this failure has to end it before returning; the failed
    // start above has nothing to end.
    if (!init_configure()) {
        Gui::End_Application();
        return 1;
    }
    // A record that has already been through an exit sequence would otherwise skip the loop. It is
    // cleared before Start_Plotter, so an end requested during the start still counts.
    Shell_Part().Program_Ending = false;
    Start_Plotter(argc, argv);
    while (!Shell_Part().Program_Ending) {
        Shared_State().Message_Record = Gui::Get_Message();
        // A nonzero dialog number takes precedence over the window number, and Dispatch_Message
        // compares this single value with both dialog identifiers and window handles.
        Shared_State().Current_Window = Shared_State().Message_Record.dialog != 0 ? Shared_State().Message_Record.dialog : Shared_State().Message_Record.window;
        Dispatch_Message();
    }
    Gui::Close_Root_Window();
    Gui::End_Application();
    return 0;
}

}  // namespace Plotter
