// The settings file tabex.set: read once at start-up, written once at the end, and the user
// tools it defines put into the Tools menu.
#include "editor/shell/editor_state.hpp"

#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_settings.hpp"
#include "editor/shell/main_window.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/whole_file.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace Editor {
namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// A value is kept whole, however long, so that the file written at exit holds what the user
// wrote; a line longer than any command or path the system takes is not used (and is written
// back as it stood).
constexpr std::size_t Longest_Setting_Line = 4096;
constexpr std::size_t Tool_Text_Length = 20;

// getenv gives a null pointer for an unset variable, from which a std::string must not be built;
// unset and empty therefore look the same to the callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A value as the settings hold it: whole, without trailing blanks.
std::string Field(std::string_view text) { return std::string(Trim_Right(text)); }

// The text after the first "=", leading blanks removed; the whole line when it has none.
std::string Value_Of(std::string_view line) {
    // Only the first "=" separates, so a value may hold others: "Editor = run a=b" gives "run
    // a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::string(Trim_Left(line));
    return std::string(Trim_Left(line.substr(equals + 1)));
}

// One "Tools Defined" line: the command between the first "=" and "Text=", the menu text after
// "Text="; without "Text=" the command is also the menu text.
Editor_Tool Tool_Of(std::string_view line) {
    // In "Tools Defined = calc -x Text= Sum" the "=" is at 14 and "Text=" at 24, so the 9
    // characters from 15 on are taken and trimmed to "calc -x"; the menu text starts 5 characters
    // after the mark and becomes "Sum".
    const std::size_t equals = line.find('=');
    const std::size_t text_mark = line.find("Text=");
    Editor_Tool tool;
    if (text_mark != std::string_view::npos && text_mark > equals) {
        tool.Command_Line = Field(Trim_Left(line.substr(equals + 1, text_mark - equals - 1)));
        tool.Menu_Text = Field(Trim_Left(line.substr(text_mark + 5)));
    } else if (text_mark != std::string_view::npos) {
        // "Text=" holds the first "=": no command before it
        tool.Menu_Text = Field(Trim_Left(line.substr(text_mark + 5)));
    } else {
        const std::string value = Value_Of(line);
        tool.Command_Line = Field(value);
        tool.Menu_Text = Field(value);
    }
    return tool;
}

// Sorts each line by its first five characters, in exact letter case, into a field, a tool slot or
// the kept lines. A repeated key overwrites the earlier value, while tools add up in file order.
// Settings_File must be set beforehand, since the notes quote it.
void Read_Settings_Lines(std::istream& in) {
    Editor_Settings& settings = Shell_Part().Settings;
    int line_number = 0;
    bool told_of_extra_tools = false;
    for (std::string raw; std::getline(in, raw);) {
        ++line_number;
        // The stream is opened in binary mode, so a file with Windows line ends still carries the
        // carriage return here; left in, it would also be written back with kept lines.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string_view line = Trim_Left(raw);
        if (line.empty() || line.front() == '!') continue;
        // The min covers lines shorter than five characters, which then match no key.
        const std::string_view key = line.substr(0, std::min<std::size_t>(5, line.size()));
        // A "Tools" line counts only with an "=", which Tool_Of needs to find where the command
        // begins.
        const bool setting_line = key == "Edito" || key == "Refin" || key == "Brows" || key == "LastD" ||
                                  (key == "Tools" && line.find('=') != std::string_view::npos);
        if (!setting_line) continue;
        // Tested before the keys are told apart, so an over-long tool line takes none of the ten
        // slots. The length includes leading blanks: 4096 characters are still used, 4097 are kept
        // aside.
        if (raw.size() > Longest_Setting_Line) {
            settings.Kept_Lines.push_back(raw);
            settings.Reading_Notes.push_back("Line " + std::to_string(line_number) + " of " + settings.Settings_File +
                                             " is longer than " + std::to_string(Longest_Setting_Line) +
                                             " characters: it is not used, and stays in the file as it is.");
            continue;
        }
        if (key == "Edito") {
            settings.Editor = Field(Value_Of(line));
        } else if (key == "Refin") {
            settings.Refinora = Field(Value_Of(line));
        } else if (key == "Brows") {
            settings.Browser = Field(Value_Of(line));
        } else if (key == "LastD") {
            settings.LastDirectory = Field(Value_Of(line));
        } else if (settings.Tool_Count < Max_User_Tools) {
            // The count is raised after its old value has served as index, so the first tool lands
            // in slot 0 and the count stays the number of filled slots.
            settings.Tools[std::size_t(settings.Tool_Count++)] = Tool_Of(line);
        } else {
            // The menu holds ten tools; the others are read past and kept for the file.
            settings.Kept_Lines.push_back(raw);
            // One note covers all surplus tools, however many lines follow; each of those lines is
            // still kept.
            if (!told_of_extra_tools)
                settings.Reading_Notes.push_back(settings.Settings_File + " defines more than " +
                                                 std::to_string(Max_User_Tools) + " tools: the Tools menu holds the first " +
                                                 std::to_string(Max_User_Tools) + ", the others stay in the file.");
            told_of_extra_tools = true;
        }
    }
}

}  // namespace

// Depends on OS_Tag, Separator and Installation_Folder, which must be set before the call. A HOME
// of "/home/u" gives "/home/u/.vpf/tabex.set".
std::string Editor_Settings_File_Name() {
    const std::string separator(1, Shell_Part().Settings.Separator);
    if (Shell_Part().Settings.OS_Tag == "WIND") {
        const std::string folder(Trim_Right(Shell_Part().Settings.Installation_Folder));
        return folder.empty() ? std::string("tabex.set") : folder + separator + "tabex.set";
    }
    std::string home = Environment("HOME");
    // Without a home folder the settings stay in the current folder rather than in "/.vpf".
    if (home.empty()) return "tabex.set";
    return home + separator + ".vpf" + separator + "tabex.set";
}

// Starts from a clean state so that a second reading does not add its tools, kept lines and notes
// to those of the first. The installation folder, system tag and separator come before the file
// name because the name is built from them.
void Read_Editor_Settings() {
    Shell_Part().Settings.Installation_Folder = Field(Environment("REFINORA"));
    Shell_Part().Settings.OS_Tag = "UNIX";
    Shell_Part().Settings.Separator = '/';
    Shell_Part().Settings.Editor.clear();
    Shell_Part().Settings.Refinora.clear();
    Shell_Part().Settings.Browser.clear();
    Shell_Part().Settings.LastDirectory.clear();
    Shell_Part().Settings.Help_Folder.clear();
    Shell_Part().Settings.Tool_Count = 0;
    Shell_Part().Settings.Tools.fill(Editor_Tool{});
    Shell_Part().Settings.Kept_Lines.clear();
    Shell_Part().Settings.Reading_Notes.clear();
    Shell_Part().Settings.Settings_File = Editor_Settings_File_Name();

    std::ifstream in(Shell_Part().Settings.Settings_File, std::ios::binary);
    // The regular-file test is needed beside the stream's own state, as opening a folder for
    // reading can succeed on some systems.
    if (!fs::is_regular_file(Shell_Part().Settings.Settings_File) || !in) {
        // Without a file only the program's command gets a default; the other texts stay blank and
        // there are no tools.
        Shell_Part().Settings.Refinora = Shell_Part().Settings.OS_Tag == "WIND" ? "wrefx" : "refx";
    } else {
        Read_Settings_Lines(in);
    }
    const std::string separator(1, Shell_Part().Settings.Separator);
    Shell_Part().Settings.Help_Folder = std::string(Trim_Right(Shell_Part().Settings.Installation_Folder)) + separator + "tabex_htman" + separator;
}

bool Write_Editor_Settings_File() {
    Shell_Part().Settings.Settings_File = Editor_Settings_File_Name();
    const fs::path file(Shell_Part().Settings.Settings_File);
    std::error_code error;
    // A bare "tabex.set" has no parent path, so no folder is made for it.
    if (file.has_parent_path() && !fs::is_directory(file.parent_path())) {
        fs::create_directories(file.parent_path(), error);
        if (error) {
            Editor_Error("The settings file " + Shell_Part().Settings.Settings_File + " was not written: its folder cannot be made (" +
                         error.message() + ")");
            return false;
        }
    }
    if (Trim_Right(Shell_Part().Settings.Refinora).empty()) Shell_Part().Settings.Refinora = "wrefx";
    // The error-code form does not throw; when the current folder cannot be found, the
    // LastDirectory read earlier is written again.
    const fs::path current = fs::current_path(error);
    if (!error) Shell_Part().Settings.LastDirectory = current.string();

    // The whole text is gathered before the file is opened. Each key must keep the first five
    // letters that Read_Settings_Lines looks for, and the headings need their "!" to be passed
    // over there.
    std::vector<std::string> lines = {"! External ASCII Editor for Tabex",
                                      "  Editor = " + std::string(Trim_Right(Shell_Part().Settings.Editor)),
                                      " ",
                                      "! Executable Refinora program",
                                      "  Refinora = " + std::string(Trim_Right(Shell_Part().Settings.Refinora)),
                                      " "};
    if (Shell_Part().Settings.OS_Tag == "UNIX") {
        lines.insert(lines.end(), {"! Browser for Linux version", "  Browser = " + std::string(Trim_Right(Shell_Part().Settings.Browser)), " "});
    }
    lines.insert(lines.end(), {"! Last Directory Worked",
                               "  LastDirectory = " + std::string(Trim_Right(Shell_Part().Settings.LastDirectory)), " ",
                               "! External Programs"});
    // The bound by Max_User_Tools keeps the index inside the array whatever the count holds.
    for (int k = 0; k < std::min(Shell_Part().Settings.Tool_Count, Max_User_Tools); ++k) {
        const Editor_Tool& tool = Shell_Part().Settings.Tools[std::size_t(k)];
        // "Text=" is written even when command and menu text are equal, so the next reading splits
        // the line at the same place.
        lines.push_back("  Tools Defined = " + std::string(Trim_Right(tool.Command_Line)) + " Text= " +
                        std::string(Trim_Right(tool.Menu_Text)));
    }
    // What the reading did not use is written back as it stood.
    lines.insert(lines.end(), Shell_Part().Settings.Kept_Lines.begin(), Shell_Part().Settings.Kept_Lines.end());
    lines.push_back(" ");

    runtime::Whole_File out;
    // A failed opening and a refused commit both fall through to the one error box below, which
    // takes its reason from Failure().
    if (out.Open(Shell_Part().Settings.Settings_File)) {
        for (const std::string& line : lines) out.Check(runtime::Write_Line(out.Unit(), line));
        if (out.Commit()) return true;
    }
    Editor_Error("The settings file " + Shell_Part().Settings.Settings_File + " was not written: " + out.Failure().message);
    return false;
}

// The outcome can be dropped here because a failure has already been shown in an error box.
void Write_Editor_Settings() { Write_Editor_Settings_File(); }

void Show_Settings_Reading_Notes() {
    for (const std::string& note : Shell_Part().Settings.Reading_Notes) Editor_Info(note);
    // Cleared once shown, so a second call shows nothing.
    Shell_Part().Settings.Reading_Notes.clear();
}

std::string User_Tool_Menu_Text(const Editor_Tool& tool) {
    const std::string_view text = tool.Menu_Text;
    // Trimmed after the cut, since the cut can end on a blank: "Plot all the curves now" is cut to
    // 20 characters and shown as "Plot all the curves".
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), Tool_Text_Length))));
}

// The numbers do not run on from the first tool: tool 2 gets 40145 and tool 10 gets 40153.
int User_Tool_Menu_Number(int tool) { return tool == 1 ? First_User_Tool_Command : 40143 + tool; }

void Build_User_Tools_Menu() {
    // k counts from 1 as the menu numbers do, the array from 0. Slots beyond the tool count get 0,
    // which clears numbers left from an earlier build, and all of them are set before the menu is
    // rebuilt.
    for (int k = 1; k <= Max_User_Tools; ++k)
        Shell_Part().Settings.Tools[std::size_t(k - 1)].Menu_Number = k <= Shell_Part().Settings.Tool_Count ? User_Tool_Menu_Number(k) : 0;
    Rebuild_Editor_Menu();
}

}  // namespace Editor
