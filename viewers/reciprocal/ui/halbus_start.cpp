// halbus's start-up: the main routine, the command line, the settings file halb.set that
// remembers the last working directory, the root window with its menu, tool bars and status
// bar, the choice of the input file and the About box.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <system_error>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/whole_file.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"
#include "library/maths/text_trim.hpp"

namespace Halbus {

namespace fs = std::filesystem;

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

// getenv gives a null pointer for an unset variable, from which no string may be built. Callers
// thus see unset and empty variables alike, as an empty string.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The error_code form reports a missing or closed folder as false instead of throwing. The callers
// here ignore the result, so after a failure the program goes on in the folder it was in. The
// current folder belongs to the whole process and is what SAVE_SETTINGS_HALB remembers.
bool Change_Directory(const std::string& directory) {
    std::error_code error;
    fs::current_path(directory, error);
    return !error;
}

}  // namespace

void Install_Halbus_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

namespace {

// Labels 1180, 1181 and 1179 are registered empty, and ABOUT fills them each time the box is
// opened.
void Register_About_Dialog() {
    Gui::Dialog_Table about{122, "About...", {}, {}, 1};
    about.controls.push_back(Gui::Make_Control(1215, Gui::Control_Kind::Label, "Reciprocal Space Visualizer", 1));
    about.controls.push_back(Gui::Make_Control(1180, Gui::Control_Kind::Label, "", 2));
    about.controls.push_back(Gui::Make_Control(1181, Gui::Control_Kind::Label, "", 3));
    about.controls.push_back(Gui::Make_Control(1179, Gui::Control_Kind::Label, "", 4));
    about.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 5));
    Gui::Register_Dialog(about);
}

}  // namespace

// Needs OS_TAG, PATH_SEP and, on Windows, INSTALL_DIR, which LOAD_SETTINGS_HALB sets before its
// call. On Unix a HOME of /home/user gives /home/user/.vpf/halb.set. An empty result means there
// is no settings file, and both callers check for it.
std::string Settings_File_Path(bool for_writing) {
    Halbus_State& state = Shared_State();
    if (state.OS_TAG == "WIND") {
        // The two spellings differ in case alone, which Windows file names normally ignore, so
        // reading and writing meet the same file.
        const std::string name = for_writing ? "halb.set" : "Halb.set";
        // Without an installation folder the bare name is used, which is looked up in the folder
        // current at that moment.
        return Trim_Blanks(state.INSTALL_DIR).empty() ? name : std::string(Trim_Blanks(state.INSTALL_DIR)) + state.PATH_SEP + name;
    }
    const std::string home = Environment("HOME");
    if (home.empty()) return {};  // no home folder: no settings file
    return home + state.PATH_SEP + ".vpf" + state.PATH_SEP + "halb.set";
}

// No value means that no line has the key; an empty string means the key is there without a
// directory. If the key is repeated, the last line counts. The line "  LastDirectory = /data/run"
// gives "/data/run".
std::optional<std::string> Settings_Last_Directory(std::istream& input) {
    // Whole lines are read: a long directory is kept entire, not cut at a fixed width.
    std::optional<std::string> directory;
    std::string line;
    while (std::getline(input, line)) {
        // getline stops at the line feed, so a file with CRLF line ends can leave a carriage
        // return that would become part of the directory name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string text = std::string(Trim_Blanks(line));
        if (text.empty() || text[0] == '!') continue;
        // Five characters, compared without regard to case, decide the match, so "LastDirectory"
        // and "LASTDIR" both count as "lastd".
        std::string key = text.substr(0, 5);
        // The cast matters: tolower is undefined for the negative values a plain char can hold.
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (key != "lastd") continue;
        // The first equals sign ends the key, so later ones stay part of the directory name.
        const auto equals = text.find('=');
        directory = equals == std::string::npos ? std::string() : std::string(Trim_Blanks(text.substr(equals + 1)));
    }
    return directory;
}

// Runs the whole session: settings, command line, window, event loop, then saving. The state is
// installed first because the routines called here reach it through Shared_State().
int HALBUS_MAIN(int argc, char** argv, Halbus_State& state) {
    const runtime::Record_Scope<Halbus_State> installed(state);
    // An application that is already running is used as it is. If none can be started, the return
    // of 1 comes before settings are read or written.
    if (!Gui::Application_Started() && !Gui::Start_Application(argc, argv, "halbus")) {
        std::fprintf(stderr, "halbus: no window system can be reached\n");
        return 1;
    }
    Install_Halbus_Message_Boxes();
    // Must come before LINE_ARGUMENTS, which needs PATH_SEP and START_DIRECTORY. The order also
    // lets the folder of a file named on the command line win over the remembered one.
    LOAD_SETTINGS_HALB();
    LINE_ARGUMENTS(argc, argv);
    MAIN_WINDOW();
    GENERAL_PROC();
    // Runs after the event loop has ended, so the folder saved is the one the session finished in.
    SAVE_SETTINGS_HALB();
    Gui::Close_Root_Window();
    return 0;
}

void LINE_ARGUMENTS(int argc, char** argv) {
    Halbus_State& state = Shared_State();
    // LOAD_SETTINGS_HALB leaves the settings path in FULL_FILE_NAME. Clearing it here keeps that
    // path from passing for an input file when no argument is given.
    state.ARG_DIRECTORY.clear();
    state.FILE_CODE.clear();
    state.FULL_FILE_NAME.clear();
    if (argc < 2 || argv[1] == nullptr) return;
    state.FULL_FILE_NAME = std::string(Trim_Blanks(std::string(argv[1]).substr(0, 512)));
    // Splits at the last separator: "/data/run.lmk" gives the folder "/data" and the name
    // "run.lmk". For "/run.lmk" the separator is at 0, and the folder is the root itself instead
    // of an empty string.
    const auto separator = state.FULL_FILE_NAME.rfind(state.PATH_SEP);
    if (separator != std::string::npos) {
        state.ARG_DIRECTORY = separator == 0 ? std::string(1, state.PATH_SEP) : state.FULL_FILE_NAME.substr(0, separator);
        state.FILE_CODE = state.FULL_FILE_NAME.substr(separator + 1);
    } else {
        state.FILE_CODE = state.FULL_FILE_NAME;
    }
    // A relative folder names a folder under the one the program was started in: by now the
    // settings may have changed to the remembered folder, so it is taken from the start folder.
    const std::string start(Trim_Blanks(state.START_DIRECTORY));
    // Started in /home/user with "data/run.lmk", the folder becomes /home/user/data. An absolute
    // folder is kept as given.
    if (!state.ARG_DIRECTORY.empty() && !start.empty() && fs::path(state.ARG_DIRECTORY).is_relative())
        state.ARG_DIRECTORY = (fs::path(start) / state.ARG_DIRECTORY).string();
    if (!state.ARG_DIRECTORY.empty()) Change_Directory(state.ARG_DIRECTORY);
}

// Sets the platform values first, since Settings_File_Path depends on them, then changes to the
// remembered folder if there is one. Without a usable settings file the program stays in its start
// folder.
void LOAD_SETTINGS_HALB() {
    Halbus_State& state = Shared_State();
    state.INSTALL_DIR = Environment("REFINORA");
#ifdef _WIN32
    state.OS_TAG = "WIND";
    state.PATH_SEP = '\\';
#else
    state.OS_TAG = "UNIX";
    state.PATH_SEP = '/';
#endif
    state.FULL_FILE_NAME = Settings_File_Path(false);
    // Must be taken before the change of folder below: LINE_ARGUMENTS resolves relative names
    // against it, and SAVE_SETTINGS_HALB goes back to it.
    state.START_DIRECTORY = runtime::Current_Folder();
    if (state.FULL_FILE_NAME.empty()) return;
    // Only a regular file (also through links) is read: a FIFO would stop the start until some
    // program writes to it, a device such as /dev/zero would be read without end.
    std::error_code error;
    // With the error_code argument a missing file simply counts as not regular, so a first run
    // without settings ends here without an exception.
    if (!fs::is_regular_file(state.FULL_FILE_NAME, error)) return;
    std::ifstream file(state.FULL_FILE_NAME);
    if (!file) return;
    // If the key is missing, LAST_DIRECTORY keeps its earlier value; if it is there but empty,
    // LAST_DIRECTORY is emptied and the folder is not changed.
    if (const auto directory = Settings_Last_Directory(file)) {
        state.LAST_DIRECTORY = *directory;
        if (!state.LAST_DIRECTORY.empty()) Change_Directory(state.LAST_DIRECTORY);
    }
}

// Remembers the current folder, which follows the last file chosen, and then returns the process
// to the folder it was started in.
void SAVE_SETTINGS_HALB() {
    Halbus_State& state = Shared_State();
    const std::string path = Settings_File_Path(true);
    state.LAST_DIRECTORY = runtime::Current_Folder();
    if (!path.empty()) {
        std::error_code error;
        // The .vpf folder may not exist yet. A failure is not reported here; the file then cannot
        // be opened below and the settings are left unsaved.
        if (state.OS_TAG != "WIND") fs::create_directories(fs::path(path).parent_path(), error);
        // Written whole through the run-time: a new temporary file beside the old one, renamed
        // over it; nothing a user left beside it is followed or removed.
        runtime::Whole_File file;
        if (file.Open(path)) {
            file.Check(runtime::Write_Line(file.Unit(), "! Last Working Directory "));
            // The line must stay readable for Settings_Last_Directory: a key beginning with
            // "lastd", an equals sign, then the folder. That reader skips the lines before and
            // after it, as a "!" comment and a blank line.
            file.Check(runtime::Write_Line(file.Unit(), "  LastDirectory = " + std::string(Trim_Blanks(state.LAST_DIRECTORY))));
            file.Check(runtime::Write_Line(file.Unit(), "   "));
            file.Commit();
        }
    }
    // Comes last because LAST_DIRECTORY has to be taken from the current folder before the folder
    // is changed back.
    if (!Trim_Blanks(state.START_DIRECTORY).empty()) Change_Directory(state.START_DIRECTORY);
}

// Builds the menu, tool bars, status bar and dialog tables before the root window is shown, so
// that they are in place when the event loop starts.
void MAIN_WINDOW() {
    using namespace Commands;
    Gui::Set_Root_Title("Reciprocal Space Visualizer Program");
    // Several command numbers, such as Open, Print, View_A and Exit, are used again in the tool
    // bars, so a menu entry and its button lead to the same command.
    Gui::Set_Menu({
        Gui::Menu_Sub("&File", {Gui::Menu_Command(Open, "&Open", "Ctrl+O"),
                                Gui::Menu_Command(Edit_Input, "Edit input LMK file"),
                                Gui::Menu_Command(Open_In_Editor, "Open a file in editor"),
                                Gui::Menu_Command(Close, "&Close"), Gui::Menu_Separator(),
                                Gui::Menu_Command(Print, "&Print"),
                                Gui::Menu_Sub("Export Plot",
                                              {Gui::Menu_Command(Export_PostScript, "PostScript File"),
                                               Gui::Menu_Command(Export_Emf, "Enhanced Windows Metafile")}),
                                Gui::Menu_Separator(), Gui::Menu_Command(Exit, "E&xit")}),
        Gui::Menu_Sub("&View",
                      {Gui::Menu_Sub("Direction", {Gui::Menu_Check(View_A, "a*", false),
                                                   Gui::Menu_Check(View_B, "b*", false),
                                                   Gui::Menu_Check(View_C, "c*", false)}),
                       Gui::Menu_Separator(),
                       Gui::Menu_Sub("Intensities", {Gui::Menu_Check(I_Obs, "I_Obs", false),
                                                     Gui::Menu_Check(I_Calc, "I_Calc", false),
                                                     Gui::Menu_Check(I_Obs_Minus_Calc, "( I_Obs - I_Calc)", false)}),
                       Gui::Menu_Separator(), Gui::Menu_Command(List_Reflections, "List Reflections")}),
        Gui::Menu_Sub("&Settings", {Gui::Menu_Command(Resolution_Circles, "Resolucion circles"),
                                    Gui::Menu_Command(Change_Cells, "Change Unit Cells"),
                                    Gui::Menu_Command(Dynamic_Cell, "Dynamic Change of Unit Cell"),
                                    Gui::Menu_Command(Change_Space_Group, "Change Space Group"),
                                    Gui::Menu_Command(Change_Dmin, "Change d_min"),
                                    Gui::Menu_Command(Limits_XYZ, "Setting Limits in XYZ"),
                                    Gui::Menu_Command(Ed_Angles, "Change ED-planes angles")}),
        Gui::Menu_Sub("&Calculations", {Gui::Menu_Command(Determine_Cell, "Determine Unit Cell")}),
        Gui::Menu_Sub("&Help", {Gui::Menu_Command(About, "About Reciprocal Space Visualizer"),
                                Gui::Menu_Command(Help, "Reciprocal Space Visualizer Help", "F1")}),
    });
    // Entries with command number 0 carry no label or tip; they separate groups of buttons.
    Gui::Register_Tool_Bar(Toolbar_Row_1, {{Open, "Open", "Open Data File", {}},
                                           {Close, "Close", "Close Data File", {}},
                                           {0, {}, {}, {}},
                                           {Edit_Input, "Edit", "Edit input file", {}},
                                           {0, {}, {}, {}},
                                           {Print, "Print", "Print Plot", {}},
                                           {0, {}, {}, {}},
                                           {Show_2D, "2D", "2D Visualization", {}},
                                           {Show_3D, "3D", "3D Visualization", {}},
                                           {0, {}, {}, {}},
                                           {Help_Button, "Help", "Help", {}},
                                           {0, {}, {}, {}},
                                           {Exit, "Exit", "Exit of the Halbus Program", {}}});
    Gui::Register_Tool_Bar(Toolbar_2D, {{View_A, "a*", "View in a*", {}},
                                        {View_B, "b*", "View in b*", {}},
                                        {View_C, "c*", "View in c*", {}},
                                        {0, {}, {}, {}},
                                        {View_User, "[uvw]", "View on User choice", {}},
                                        {0, {}, {}, {}},
                                        {Layer_Up, "Up", "Up direction", {}},
                                        {Layer_Down, "Down", "Down direction", {}},
                                        {0, {}, {}, {}},
                                        {Toggle_Res_Circles, "Res", "Active the resolution circles", {}},
                                        {0, {}, {}, {}},
                                        {Observed, "Obs", "Observed reflections", {}},
                                        {Absences, "Abs", "Show the Systematic abscenses", {}},
                                        {0, {}, {}, {}},
                                        {Recip_Cell, "Cell", "Plot reciprocal cell", {}}});
    Gui::Register_Tool_Bar(Toolbar_3D, {{Observed, "Obs", "Observed reflections", {}},
                                        {Recip_Cell, "Cell", "Plot reciprocal cell", {}},
                                        {0, {}, {}, {}},
                                        {Rotate_XY, "XY", "Rotation on X or Y axis", {}},
                                        {Rotate_Z, "Z", "Rotation on Z axis", {}},
                                        {0, {}, {}, {}},
                                        {Translate, "Move", "Traslation", {}},
                                        {New_Centre, "Centre", "Locate new center", {}},
                                        {0, {}, {}, {}},
                                        {Zoom, "Zoom", "Zoom", {}}});
    // Every bar is shown once so that each button exists and keeps its state while hidden.
    Gui::Show_Tool_Bars(Toolbar_Row_1, Toolbar_2D);
    Gui::Show_Tool_Bars(Toolbar_Row_1, Toolbar_3D);
    // The last of the three calls leaves the first row alone on view; the 2D and 3D bars stay
    // hidden at the start.
    Gui::Show_Tool_Bars(Toolbar_Row_1);
    CREATE_STATUSBAR();
    Shared_State().CONTOUR_WINDOW = -1;
    // The dialog tables have to be registered before a command can load one, as ABOUT does with
    // 122.
    Register_Halbus_Dialogs();
    Register_About_Dialog();
    Gui::Show_Root_Window();
}

void CREATE_STATUSBAR() {
    // The even parts 0, 2 and 4 hold the captions set here. The odd parts 1, 3 and 5 receive the
    // cell, space group and hkl from the WRITE_ routines, so their indices must change together
    // with this list.
    Gui::Set_Status_Parts({90, 500, 72, 85, 29, 60, 0});
    Gui::Set_Status_Text(0, "Cell Parameters:");
    Gui::Set_Status_Text(2, "Space group:");
    Gui::Set_Status_Text(4, "HKL:");
}

void WRITE_CELL_STATUSBAR(const Cell_Type& cell) {
    char text[128];
    // Three fields of 12 and three of 8 make 60 characters for ordinary values; snprintf cuts
    // anything that would pass the buffer's end. A length of 5.431 is shown as 5.4310 after six
    // blanks.
    std::snprintf(text, sizeof text, "%12.4f%12.4f%12.4f%8.2f%8.2f%8.2f", cell.Lengths[0], cell.Lengths[1],
                  cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]);
    std::string shown(text);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    Gui::Set_Status_Text(1, shown);
}

// Falls back step by step: the Hermann-Mauguin symbol, the Hall symbol if that is blank, then
// "Unknown", so the part is not left empty.
void WRITE_SPGR_STATUSBAR(const Symmetry_Group_Type& group) {
    std::string text = std::string(Trim_Blanks(group.HM_Symbol.substr(0, 20)));
    if (text.empty()) text = std::string(Trim_Blanks(group.Hall_Symbol.substr(0, 16)));
    if (text.empty()) text = "Unknown";
    Gui::Set_Status_Text(3, text);
}

// Two blanks separate the indices, so {1, 0, -2} is shown as "1  0  -2".
void WRITE_HKL_STATUSBAR(const std::array<int, 3>& hkl) {
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) text += "  ";
        text += std::to_string(hkl[i]);
    }
    Gui::Set_Status_Text(5, text);
}

// Asks for a file, starting from the current folder, and splits the answer into folder, name and
// FILE_CODE. After a cancelled choice INPUT_FILE_NAME and FILE_CODE are both empty.
void SELECT_FILE() {
    Halbus_State& state = Shared_State();
    state.FULL_FILE_NAME = runtime::Current_Folder();
    const std::string chosen =
        Gui::Open_File_Dialog("Halbus Files", "Reciprocal Space Visualizer File|*.lmk|", state.FULL_FILE_NAME);
    // Cleared before the answer is examined, so that the name of an earlier file does not survive
    // a cancelled choice.
    state.INPUT_FILE_NAME.clear();
    if (chosen.empty()) {
        state.FILE_CODE.clear();
        return;
    }
    state.FULL_FILE_NAME = chosen;
    const auto separator = chosen.rfind(state.PATH_SEP);
    state.INPUT_FILE_NAME = separator == std::string::npos ? chosen : chosen.substr(separator + 1);
    // The input is read from the current directory: the chosen file's directory becomes it.
    if (separator != std::string::npos)
        Change_Directory(separator == 0 ? std::string(1, state.PATH_SEP) : chosen.substr(0, separator));
    if (!state.INPUT_FILE_NAME.empty()) {
        // The last dot ends the code, so /data/run.v2.lmk gives the input name run.v2.lmk and the
        // code run.v2. A name without a dot is used whole.
        const auto dot = state.INPUT_FILE_NAME.rfind('.');
        state.FILE_CODE = dot == std::string::npos ? state.INPUT_FILE_NAME : state.INPUT_FILE_NAME.substr(0, dot);
    }
}

// The labels can be filled once the dialog is loaded and must be filled before Show_Modal, which
// holds until the box is closed. Unloading it afterwards lets the next call begin with a fresh
// load.
void ABOUT() {
    if (!Gui::Load_Dialog(122)) return;
    Gui::Put_Text(122, 1180, std::string(Trim_Blanks(HALBUS_VERSION)));
    Gui::Put_Text(122, 1181, HALBUS_DATE);
    Gui::Put_Text(122, 1179, CREDIT_LINE);
    Gui::Show_Modal(122);
    Gui::Unload_Dialog(122);
}

}  // namespace Halbus
