// extincto: start-up, the command line, the dialog's loop and its commands.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/input_files.hpp"
#include "tools/extincto/absence_search.hpp"
#include "tools/extincto/extincto_state.hpp"
#include "tools/extincto/keyword_file.hpp"
#include "tools/extincto/ui/extincto_program.hpp"
#include "tools/extincto/ui/extincto_ui_internal.hpp"

namespace Extincto {

namespace {

// The pane of the library's info window while it is open; 0 otherwise.
int& Info_Pane() { return Program_Record().Info_Pane; }

// The installation's page where it has one, else the page the build renders.
void Show_Help() {
    const std::string install(LTMD_Text_Utilities::Trim_Right(State().install_dir));
    const char sep = State().path_separator;
    // An installation in /opt/tools gives /opt/tools/Html/extincto.html, or the Help folder's .chm
    // page under Windows. With no installation folder the page is empty and only Extincto_Document
    // is left to show.
    const std::string page = install.empty()           ? std::string()
                             : State().os_tag == "WIND" ? install + sep + "Help" + sep + "extincto.chm"
                                                      : install + sep + "Html" + sep + "extincto.html";
    Gui::Open_Help_Or_Document(page, Extincto_Document);
}

// The format list changed: the kind it names and the fields that go with it.
void Format_Changed() {
    // Keeps the record and the enabled fields in step with the list as soon as the choice changes,
    // without waiting for Run. The limits typed in the fields are not copied here;
    // Read_Check_Dialog does that. An item outside 1 to 4 changes nothing.
    Extincto_Conditions& c = Conditions();
    const int item = Gui::Get_Option(Check_Dialog, Field::Format).value;
    if (item >= 1 && item <= 3) {
        c.hkl_kind = item - 1;
        c.powder = false;
        Enable_Format_Fields(false);
    } else if (item == 4) {
        c.powder = true;
        Enable_Format_Fields(true);
    }
}

void Exit_Command() {
    if (LTMD_Messages::Info_Window_Open)
        for (const char* line : {"   ", " Program finished OK!", "   "}) LTMD_Messages::Append_Info_Window_Line(line);
    Gui::Unload_Dialog(Check_Dialog);
}

}  // namespace

void Install_Extincto_Message_Boxes() {
    using namespace LTMD_Messages;
    // Comes before the two assignments below, so that they stand whatever this call puts into
    // Window_Flavour. The lambdas capture nothing and find the pane through Program_Record on each
    // call.
    Gui::Use_Kit_Boxes(Window_Flavour);
    Window_Flavour.Append_Line = [](std::string_view line, bool opening, int mode) {
        if (opening) {
            // The pane number is reset before the mode is tested. For a mode other than 0 or 1 no
            // pane is made, the number stays 0, and the lines that follow are dropped by the test
            // at the end.
            Info_Pane() = 0;
            if (mode != 0 && mode != 1) return;
            int width = 0, height = 0;
            Gui::Root_Client_Size(width, height);
            Info_Pane() = Gui::Create_Text_Pane("Info Window", {0, 0, width, height}, mode == 0);
            Gui::Set_Pane_Read_Only(Info_Pane(), true);
            Gui::Set_Pane_Font(Info_Pane(), Gui::Pane_Font::Fixed_Pitch);
        }
        if (Info_Pane() != 0) Gui::Append_Pane_Line(Info_Pane(), std::string(line));
    };
    Window_Flavour.Close_Info_Window = [] {
        Gui::Close_Child_Window(Info_Pane());
        // Without this reset a later line would be sent to the closed window.
        Info_Pane() = 0;
    };
}

int Info_Window_Pane() { return Info_Pane(); }

// Prepares the window, the message boxes and the starting state; false means that the window
// application could not be started. An application that is already running is used as it is.
bool Init_Extincto(int& argc, char** argv) {
    if (!Gui::Application_Started() && !Gui::Start_Application(argc, argv, "extincto")) return false;
    Gui::Set_Root_Title(Program_Caption);
    Gui::Set_Root_Size(880, 720);
    Install_Extincto_Message_Boxes();
#ifdef _WIN32
    State().os_tag = "WIND";
    State().path_separator = '\\';
#else
    State().os_tag = "UNIX";
    State().path_separator = '/';
#endif
    // getenv returns null for an unset variable, which must not reach a string; the folder is then
    // stored from an empty text.
    const char* install = std::getenv("REFINORA");
    State().install_dir = Stored_Text(install ? install : "", Install_Dir_Width);
    std::error_code error;
    std::string here = std::filesystem::current_path(error).string();
    // Directories are kept with their closing separator: /home/run becomes /home/run/, while /
    // stays as it is. If the current path cannot be read, the text is empty and stays empty.
    if (!here.empty() && here.back() != State().path_separator) here += State().path_separator;
    State().current_dir = Stored_Text(here, Directory_Width);
    State().input_error = false;
    // Has to precede the command line and the keyword file, whose values replace these.
    Set_Starting_Conditions();
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    return true;
}

// Splits the first argument into folder, keyword file and code; further arguments are ignored.
// Without an argument it succeeds with an empty keyword_file, and the dialog opens on the starting
// conditions. False means that the refusal has already been shown.
bool Read_Command_Line_Argument(const std::vector<std::string>& arguments) {
    State().keyword_file.clear();
    Conditions().code.clear();
    State().working_dir = State().current_dir;
    if (arguments.empty()) return true;
    // The argument is split whole: a path cut to a width before its folder is split off names
    // another file. A part longer than its width is refused, never cut.
    const std::string argument(LTMD_Text_Utilities::Trim_Right(arguments.front()));
    const std::size_t separator = Last_Separator(argument);
    const std::string folder = separator == std::string::npos ? std::string() : argument.substr(0, separator + 1);
    std::string file = separator == std::string::npos ? argument : argument.substr(separator + 1);
    // The code ends at the first dot, not the last: data/run.v2.lmk gives the folder data/, the
    // file run.v2.lmk and the code run. A name without a dot gets ".lmk", which counts towards the
    // width tested below.
    const std::size_t dot = file.find('.');
    const std::string code = dot == std::string::npos ? file : file.substr(0, dot);
    if (dot == std::string::npos) file += ".lmk";
    if (folder.size() > Directory_Width || file.size() > Keyword_File_Width || code.size() > Code_Width) {
        LTMD_Messages::Show_Error_Box("Error opening the file: " + runtime::Quoted_Input(argument) +
                                      ": name too long (a folder holds up to " + std::to_string(Directory_Width) +
                                      " characters, a file name " + std::to_string(Keyword_File_Width) + ", a code " +
                                      std::to_string(Code_Width) + ")");
        return false;
    }
    if (!folder.empty()) {
        // Both separators part folders; the folder that cannot be entered is told, so that a
        // keyword file of the same name in the current directory is not read in its place.
        std::string entered = separator == 0 ? std::string("/") : folder.substr(0, separator);
        // For data\set\run the folder entered is data/set. When the separator is the first
        // character, as in /run.lmk, nothing stands before it, so "/" itself is entered.
        std::replace(entered.begin(), entered.end(), '\\', '/');
        std::error_code error;
        std::filesystem::current_path(entered, error);
        if (error) {
            LTMD_Messages::Show_Error_Box("Error opening the file: " + runtime::Input_Open_Failure(folder + file, argument));
            return false;
        }
        State().working_dir = folder;
    }
    // Stored only once the folder has been entered; after a failure both stay empty. The file name
    // goes without its folder because the process is already in it.
    Conditions().code = code;
    State().keyword_file = file;
    return true;
}

// Handles one message; the result tells the loop of Extincto_Dialog whether to go on. Only Exit
// and a close request return false, and messages not meant for this dialog are passed over.
bool Handle_Check_Message(const Gui::Message& message) {
    switch (message.kind) {
    case Gui::Message_Kind::Button:
        if (message.dialog != Check_Dialog) return true;
        switch (message.value) {
        case Field::Run:
            // A refused run leaves this flag set, and without clearing it the next Run would be
            // refused too, even with corrected fields.
            State().input_error = false;
            Read_Check_Dialog();
            if (!State().input_error) Run_Absence_Search();
            return true;
        case Field::Browse: Choose_Reflection_File(); return true;
        case Field::Exit: Exit_Command(); return false;
        case Field::Help: Show_Help(); return true;
        default: return true;
        }
    case Gui::Message_Kind::Field_Changed:
        if (message.dialog == Check_Dialog && message.value == Field::Format) Format_Changed();
        return true;
    case Gui::Message_Kind::Close_Request: return false;
    default: return true;
    }
}

bool Extincto_Dialog() {
    State().input_error = false;
    // The keyword file is read before the dialog is loaded, so Fill_Check_Dialog shows its values.
    // An error in it ends the program without opening the dialog.
    if (!LTMD_Text_Utilities::Trim_Right(State().keyword_file).empty()) {
        Read_Keyword_File();
        if (State().input_error) return false;
    }
    // A static initialiser runs once, so a second call of this function does not register the
    // table again.
    static const bool registered = Gui::Register_Dialog(Check_Dialog_Table());
    (void)registered;
    Gui::Load_Dialog(Check_Dialog);
    Gui::Show_In_Root_Window(Check_Dialog);
    Fill_Check_Dialog();
    // Switched on after the filling, so that the values put in by Fill_Check_Dialog are not taken
    // for changes by the user.
    Gui::Set_Field_Change_Messages(true);
    Gui::Show_Root_Window();
    while (Handle_Check_Message(Gui::Get_Message())) {
    }
    return true;
}

int Extincto_Main(int argc, char** argv, Extincto_Record& record) {
    // Must come before everything else: Info_Pane and the functions called below reach the record
    // through the program's accessors. It stays installed until this function returns.
    const runtime::Record_Scope<Extincto_Record> installed(record);
    if (!Init_Extincto(argc, argv)) {
        std::fprintf(stderr, "extincto: no window system can be reached\n");
        return 1;
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    // The keyword file and the reflection files of the runs are the run's inputs: no report
    // replaces one of them.
    const runtime::Run_Inputs inputs;
    // A refused argument skips the dialog, but the table and the root window are still released
    // below. The exit code is 0 once the dialog has been shown and left, and 1 otherwise.
    const bool shown = Read_Command_Line_Argument(arguments) && Extincto_Dialog();
    LTMD_Group_Symbols_Data::Free_Group_Settings_Table();
    Gui::Close_Root_Window();
    return shown ? 0 : 1;
}

}  // namespace Extincto
