// Start-up configuration of the plotter: program texts, the system's settings and programs,
// the installation, settings and working folders, and the recent-files menu items.
#include "plotter/config/configuration.hpp"

#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/setting_lines.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "library/maths/text_trim.hpp"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

// Widths of the lines the start files are read into.
constexpr std::size_t Tesseron_Line_Width = 132;
// Used for curvello.dir and refinora.dir, whose lines hold whole folder paths.
constexpr std::size_t Folder_Line_Width = 512;
// The second line of refinora.dir is read at Folder_Line_Width and then cut to this many
// characters before it is used as a control file name.
constexpr std::size_t Control_Name_Width = 132;
// tesseron.set is the suite tool bar's file; only its key line is wanted, and a file of more
// lines than this is not one the tool bar wrote.
constexpr std::size_t Tesseron_Max_Lines = 100000;

// One row of Systems. The rows are filled by position and every member is a string_view, so a
// member added or moved here without the same change in all rows still compiles and shifts the
// later programs into the wrong fields. The views refer to string literals, so they stay valid for
// the whole run.
struct System_Settings {
    std::string_view tag, separator;
    std::string_view editor, explorer, browser, pdf_reader, cif_viewer, ps_viewer, compression, terminal, console;
    std::string_view refinement, rcf_editor, structure_viewer, bond_valence_gui, representation_gui, map_viewer,
        dicvol, kvector_search, treor, data_retrieval, ito, pair_distribution;
};

// Configure_System looks a row up by its tag, so the order of the rows does not matter, but the
// tags must be the ones This_System_Tag returns.
constexpr std::array<System_Settings, 3> Systems{{
    {"WIND", "\\", "notepad.exe", "explorer.exe", "C:\\Program Files\\Internet Explorer\\iexplore.exe", "", "", "",
     "7zFM ", "cmd.exe", "cmd /t:0e /c", "wrefx.exe", "tabex.exe", "scenexa.exe", "gnexalo.exe", "gmodalis.exe",
     "densmap.exe", "wdicvol06.exe", "kvescan.exe", "wtreor90.exe", "Numfetch", "wito15.exe", "Pairdist"},
    {"LINU", "/", "gedit", "gnome-open", "firefox", "acroread", "", "", "gzip -d", "xterm", "xterm -e", "wrefx", "tabex",
     "scenexa", "gnexalo", "gmodalis", "densmap", "dicvol06", "kvescan", "treor90", "Numfetch", "ito15", "pairdist"},
    {"MACO", "/", "bbedit", "open .", "open -a firefox", "open -a acroread", "", "", "", "xterm", "xterm -e", "wrefx",
     "tabex", "scenexa", "gnexalo", "gmodalis", "densmap", "dicvol06", "kvescan", "treor90", "Numfetch", "ito15",
     "pairdist"},
}};

// Chosen when the program is built, not when it runs. A platform outside the three gets a tag that
// matches no row of Systems, which makes Configure_System return false and init_configure stop
// with its error box.
std::string This_System_Tag() {
#if defined(_WIN32)
    return "WIND";
#elif defined(__APPLE__)
    return "MACO";
#elif defined(__linux__)
    return "LINU";
#else
    return "";
#endif
}

// The error_code form does not throw: when the current folder cannot be read, for example because
// it was removed, the result is empty.
std::string Current_Folder() {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// Changes the folder of the whole process, so relative paths used afterwards resolve against the
// new one. init_configure has to record Start_Folder before init_directories gets here.
void Change_Folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::current_path(folder, error);  // a folder that is gone leaves the current one
}

// A path that cannot be examined counts as no folder, without an exception.
bool Is_Folder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// True for a folder of that name as well as for a file; whether it can be read is found out by
// Open_Start_File.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// An unset variable and one set to nothing both come back empty. The test is needed because
// building a std::string from a null pointer is undefined.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Takes off one separator at most: "/opt/suite/" becomes "/opt/suite", and "/" becomes empty.
// init_directories therefore tests the settings folder for being empty after this call, not
// before.
void Remove_Trailing_Separator(std::string& folder) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
}

// Both kinds of slash count on every system, whatever Path_Separator is.
bool Has_Separator(std::string_view text) { return text.find_first_of("/\\") != std::string_view::npos; }

// A start file that exists: its lines, or nullopt after the box that says it cannot be read.
std::optional<std::vector<std::string>> Open_Start_File(std::string_view name, std::size_t width,
                                                        std::size_t max_lines) {
    // Reads from the settings folder, so Settings_Folder and Path_Separator must be set before the
    // call.
    const std::string path = Join_Setting_Path(Shared_State().Settings_Folder, Shared_State().Path_Separator, name);
    auto lines = Read_Setting_Lines(path, width, max_lines);
    if (!lines) LTMD_Messages::Show_Error_Box("The file: " + std::string(name) + ", cannot be opened!");
    return lines;
}

// The functions that interpret the start files take one text and split it themselves, so the lines
// read are put back together here, each ended by a newline.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    return text;
}

}  // namespace

// An unknown tag returns false before any shared state is touched. With a known one, every
// per-system setting is overwritten, including commands changed since the last call.
bool Configure_System(std::string_view os_tag) {
    const System_Settings* found = nullptr;
    for (const auto& system : Systems)
        if (system.tag == os_tag) found = &system;
    if (!found) return false;
    const System_Settings& s = *found;
    Shared_State().Os_Tag = std::string(s.tag);
    Shared_State().Path_Separator = std::string(s.separator);
    // The same for all three systems, so it is not part of the table.
    Shared_State().Line_Break = "\r\n";
    auto& environment = Shared_State().Plot_Preferences.Environment_Preferences;
    Set_Program_Command(environment.Editor_Program, s.editor, Program_Text_Width);
    Set_Program_Command(Shared_State().Explorer_Program, s.explorer, Program_Text_Width);
    Set_Program_Command(environment.Browser_Program, s.browser, Program_Text_Width);
    Set_Program_Command(environment.Pdf_Reader_Program, s.pdf_reader, Program_Text_Width);
    Set_Program_Command(environment.Cif_Viewer_Program, s.cif_viewer, Program_Text_Width);
    Set_Program_Command(environment.Ps_Viewer_Program, s.ps_viewer, Program_Text_Width);
    Set_Program_Command(environment.Compression_Program, s.compression, Program_Text_Width);
    Set_Program_Command(Shared_State().Terminal_Program, s.terminal, Program_Text_Width);
    Set_Program_Command(environment.Console_Prefix, s.console, Console_Prefix_Width);
    // The suite's program names are copied whole, with no width applied. Suite_Programs_Folder
    // searches for Refinement_Exe, so this must have run before init_directories.
    environment.Refinement_Exe = std::string(s.refinement);
    Shared_State().Rcf_Editor_Exe = std::string(s.rcf_editor);
    Shared_State().Structure_Viewer_Exe = std::string(s.structure_viewer);
    Shared_State().Bond_Valence_Gui_Exe = std::string(s.bond_valence_gui);
    Shared_State().Representation_Gui_Exe = std::string(s.representation_gui);
    Shared_State().Map_Viewer_Exe = std::string(s.map_viewer);
    Shared_State().Dicvol_Exe = std::string(s.dicvol);
    Shared_State().Kvector_Search_Exe = std::string(s.kvector_search);
    Shared_State().Treor_Exe = std::string(s.treor);
    Shared_State().Data_Retrieval_Exe = std::string(s.data_retrieval);
    Shared_State().Ito_Exe = std::string(s.ito);
    Shared_State().Pair_Distribution_Exe = std::string(s.pair_distribution);
    return true;
}

// Builds the name from the character before the last dot and the two after it: "Version: 0.50"
// gives '0' and "50", hence "curvo050.set". A new version number therefore means a new settings
// file name. Without a dot in the part kept there is no name.
std::optional<std::string> Settings_File_Name_Of_Version(std::string_view version) {
    std::string field(version.substr(0, Program_Text_Short_Width));
    field.resize(Program_Text_Short_Width, ' ');
    const std::size_t dot = field.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    // A dot in the first place has nothing before it, so a blank stands in and the index never
    // goes below zero.
    const char before = dot > 0 ? field[dot - 1] : ' ';
    std::string after = field.substr(dot + 1, 2);
    // Keeps the name at a fixed length when the dot is the last character of the field. A single
    // digit is already followed by the field's padding: "Version: 1.5" gives "curvo15 .set", with
    // a blank.
    after.resize(2, ' ');
    return "curvo" + std::string(1, before) + after + ".set";
}

// Has to run before init_directories, which depends on the system tag, the path separator and the
// program names set here. On false the caller has a partly filled state: the program texts are
// there, but the settings file name and the recent list are not.
bool init_configure() {
    Shared_State().Program_Name = "Curvello-2006";
    Shared_State().Program_Version = "Version: 0.50";
    Shared_State().Program_Date = "June 2013";
    Shared_State().Program_Subtitle = "a Powder Diffraction graphic tool";
    Shared_State().Program_Platforms = "for Windows, Linux and MacOS";
    Shared_State().Home_Page_Address = "https://refinora.example.org/plotter";
    Shared_State().Download_Address = "https://refinora.example.org/plotter/download";
    // Puts the main window preferences back to their defaults, so values loaded from a settings
    // file must come after this call.
    Shared_State().Main_Window_Preferences = Main_Window_Preferences_Record{};

    if (!Configure_System(This_System_Tag())) {
        LTMD_Messages::Show_Error_Box("Fault: Unknown Operating System ");
        return false;
    }
    Shared_State().Clipboard_Open = false;
    Shared_State().Start_Folder.clear();
    // Taken now because init_directories may move the process to the last working folder.
    Shared_State().Start_Folder = Current_Folder();

    const auto name = Settings_File_Name_Of_Version(Shared_State().Program_Version);
    if (!name) {
        LTMD_Messages::Show_Error_Box("Fault: /curvi_initialize/init_configure/03 bad setfilename");
        return false;
    }
    Shared_State().Settings_File_Name = *name;
    Shared_State().Recent_List_File_Name = "curvello.mlf";
    // "-" marks a free slot; Update_Recent_Files_Menu recognises it and shows the item as empty
    // and disabled.
    Shared_State().Recent_Files.fill("-");
    return true;
}

// The first line whose first five characters are LASTD, in any case, decides and later ones are
// ignored. "LastDir = /home/data" gives the key "LASTD" and the folder "/home/data".
Last_Folder_Read Tesseron_Last_Folder(std::string_view text) {
    for (const auto& raw : Split_Setting_Lines(text, Tesseron_Line_Width, Tesseron_Max_Lines)) {
        const std::string line = std::string(Trim_Blanks_And_Tabs(raw));
        // Lines starting with '!' are passed over. The test for an empty line comes first because
        // front() on an empty string is undefined.
        if (line.empty() || line.front() == '!') continue;
        std::string key = line.substr(0, 5);
        // The cast to unsigned char is needed: toupper is undefined for the negative values a
        // plain char may have with accented letters.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (key != "LASTD") continue;
        const std::size_t equals = line.find('=');
        return {true, std::string(Trim_Blanks_And_Tabs(equals == std::string::npos ? line : line.substr(equals + 1)))};
    }
    return {};
}

// Only the first line counts, and only its right end is trimmed, so blanks in front stay part of
// the folder.
Last_Folder_Read Curvello_Dir_Folder(std::string_view text) {
    const auto lines = Split_Setting_Lines(text, Folder_Line_Width, 1);
    if (lines.empty()) return {};
    return {true, std::string(Trim_Right(lines.front()))};
}

// The first line is the folder, the second the control file. "/home/work/" and "job.pcr" give
// "/home/work/job.pcr"; the two are joined as they stand, so the folder line has to bring its own
// final separator. Fewer than two lines, or a blank name, give an empty result.
std::string Refinora_Dir_Control_File(std::string_view text) {
    const auto lines = Split_Setting_Lines(text, Folder_Line_Width, 2);
    if (lines.size() < 2) return {};
    const std::string folder = std::string(Trim_Right(lines[0]));
    std::string name = std::string(Trim_Right(lines[1].substr(0, Control_Name_Width)));
    if (Trim_Blanks_And_Tabs(name).empty()) return {};
    // A name that already holds a path is used alone, and the folder line is ignored.
    if (Has_Separator(name)) return name;
    return folder + name;
}

// Empty when the refinement program is not found, which init_directories then treats as a missing
// installation.
std::string Suite_Programs_Folder() {
    const std::string program = runtime::Find_Program(std::string(Trim_Blanks_And_Tabs(Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe)));
    if (program.empty()) return {};
    return std::filesystem::path(program).parent_path().string().substr(0, Folder_Width);
}

// Settles the installation folder first, then the settings folder, then the working folder and
// control file read from it. Besides filling shared state it may show boxes, create the settings
// folder and change the current folder of the process.
void init_directories() {
    // A reference into shared state: the fallback, the clearing and the separator removal below
    // all act on the stored preference itself.
    auto& install_path = Shared_State().Plot_Preferences.Environment_Preferences.Install_Path;
    install_path = Environment("REFINORA").substr(0, Folder_Width);
    // Without REFINORA the suite's programs are those installed beside the plotter or found on
    // PATH: their folder stands for the installation folder, and only when there is none is
    // the user warned.
    if (Trim_Blanks_And_Tabs(install_path).empty()) install_path = Suite_Programs_Folder();
    if (!Is_Folder(install_path)) {
        Gui::Message_Box("Warning", "Refinora path not found...", Kit_Box_Buttons(Box_Ok),
                         Kit_Box_Icon(Icon_Exclamation), 1);
        // An empty path is the sign for "no installation" and ends the function further down,
        // before any start file is looked for.
        install_path.clear();
    }

    // On Windows the settings lie in the installation folder, so without an installation there is
    // no settings folder either.
    if (Shared_State().Os_Tag == "WIND") {
        Shared_State().Settings_Folder = install_path;
    } else {
        // Without HOME there is no settings folder: nothing is read from, or made in, the
        // filesystem's root.
        const std::string home = std::string(Trim_Right(Environment("HOME")));
        Shared_State().Settings_Folder = home.empty() ? std::string() : Join_Setting_Path(home, Shared_State().Path_Separator, ".vpf");
        if (!Shared_State().Settings_Folder.empty() && !Is_Folder(Shared_State().Settings_Folder)) {
            std::error_code error;
            // A failure is not reported: the start files are then simply not found, and the
            // function goes on without them.
            std::filesystem::create_directory(Shared_State().Settings_Folder, error);
        }
    }

    // Cleared before the early returns, so that whichever one is taken, no file or folder from an
    // earlier call remains.
    Shared_State().Current_Control_File.clear();
    Shared_State().Current_Data_File.clear();
    Shared_State().Working_Folder.clear();
    if (install_path.empty()) return;
    Remove_Trailing_Separator(install_path);
    Remove_Trailing_Separator(Shared_State().Settings_Folder);
    if (Shared_State().Settings_Folder.empty()) return;

    // tesseron.set takes precedence: curvello.dir is consulted only when it does not exist, not
    // when it exists but names no folder.
    if (Exists(Join_Setting_Path(Shared_State().Settings_Folder, Shared_State().Path_Separator, "tesseron.set"))) {
        const auto lines = Open_Start_File("tesseron.set", Tesseron_Line_Width, Tesseron_Max_Lines);
        // Leaves the whole function, so refinora.dir is not read either once the box has been
        // shown.
        if (!lines) return;
        const Last_Folder_Read last = Tesseron_Last_Folder(Joined(*lines));
        Shared_State().Working_Folder = last.folder;
        if (!Shared_State().Working_Folder.empty()) Change_Folder(Shared_State().Working_Folder);
    } else if (Exists(Join_Setting_Path(Shared_State().Settings_Folder, Shared_State().Path_Separator, "curvello.dir"))) {
        const auto lines = Open_Start_File("curvello.dir", Folder_Line_Width, 1);
        if (!lines) return;
        const Last_Folder_Read last = Curvello_Dir_Folder(Joined(*lines));
        Shared_State().Working_Folder = last.folder;
        if (!Shared_State().Working_Folder.empty()) Change_Folder(Shared_State().Working_Folder);
    }

    // Independent of which file gave the working folder, or whether one did.
    if (!Exists(Join_Setting_Path(Shared_State().Settings_Folder, Shared_State().Path_Separator, "refinora.dir"))) return;
    const auto lines = Open_Start_File("refinora.dir", Folder_Line_Width, 2);
    if (!lines) return;
    Shared_State().Current_Control_File = Refinora_Dir_Control_File(Joined(*lines));
}

// Rewrites every recent-file item from Recent_Files, so it has to be called again after that list
// changes. Recent_File_Commands and Recent_Files run in parallel: item n uses element n - 1 of
// both.
void Update_Recent_Files_Menu() {
    for (int n = 1; n <= Recent_File_Count; ++n) {
        const int command = Recent_File_Commands[static_cast<std::size_t>(n - 1)];
        // Trimmed on the right so that a "-" followed by padding is still recognised as a free
        // slot.
        const std::string entry = std::string(Trim_Right(Shared_State().Recent_Files[static_cast<std::size_t>(n - 1)]));
        const std::string number = std::to_string(n) + ". ";
        if (entry == "-") {
            Gui::Set_Menu_Text(command, number + "<Empty>");
            Gui::Set_Menu_Enabled(command, false);
        } else {
            // The kit reads "&" as the mark of an access letter: a name shows as it is written.
            std::string shown;
            // "R&D.pcr" is handed over as "R&&D.pcr" and appears with one "&". Only the menu text
            // is changed; the entry in Recent_Files keeps the real name.
            for (char c : entry) {
                shown += c;
                if (c == '&') shown += '&';
            }
            Gui::Set_Menu_Text(command, number + shown);
            // Needed on each pass, since an earlier one may have disabled the item while its slot
            // was free.
            Gui::Set_Menu_Enabled(command, true);
        }
    }
}

}  // namespace Plotter
