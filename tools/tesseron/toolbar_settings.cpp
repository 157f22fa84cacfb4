// The settings file tesseron.set.
#include "tools/tesseron/toolbar_settings.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Tesseron {
namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// The cut comes before the trim, so a cut that falls just behind a blank leaves no trailing blank:
// "ab cd ef" at width 6 is first "ab cd " and then "ab cd".
std::string Cut(std::string_view text, std::size_t width) {
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), width))));
}

// The value of a key line: what follows its first "=", left-adjusted; the whole line when it
// has none.
std::string Line_Value(std::string_view line) {
    // Only the first "=" splits the line, so a value may hold further ones: "Browser = firefox
    // --a=b" gives "firefox --a=b".
    const std::size_t equals = line.find('=');
    const std::string_view value = equals == std::string_view::npos ? line : line.substr(equals + 1);
    return std::string(Trim_Right(Trim_Left(value)));
}

// "Tools Defined = program Text= label": the label is the text after "Text=" (after the first
// "="); without it the program stands for both.
void Add_Tool(std::string_view line, Toolbar_Settings& settings) {
    // A tool line met when Max_Tools are already held is dropped, so the first three in the file
    // win.
    const std::size_t equals = line.find('=');
    if (settings.tool_count >= Max_Tools || equals == std::string_view::npos) return;
    const std::string_view rest = line.substr(equals + 1);
    // The positions count from behind the "=". For "Tools Defined = /opt/x Text= View" rest is "
    // /opt/x Text= View" and text is 8: the first 8 characters give the program "/opt/x", and what
    // starts at 8 + 5 = 13 gives the label "View".
    const std::size_t text = rest.find("Text=");
    // The count is also the index of the next free slot; it is raised only at the end, when both
    // fields of the slot are filled.
    Toolbar_Tool& tool = settings.tools[std::size_t(settings.tool_count)];
    if (text == std::string_view::npos) {
        tool.program = Cut(Trim_Left(rest), Tool_Program_Width);
        tool.label = Cut(Trim_Left(rest), Tool_Label_Width);
    } else {
        tool.program = Cut(Trim_Left(rest.substr(0, text)), Tool_Program_Width);
        tool.label = Cut(Trim_Left(rest.substr(text + 5)), Tool_Label_Width);
    }
    ++settings.tool_count;
}

// An empty text stays empty: with a separator added it would turn from "no folder" into the root
// "/".
std::string With_Separator(std::string text, char separator) {
    if (!text.empty() && text.back() != separator) text.push_back(separator);
    return text;
}

// One line of the file; a "LastDirectory" value goes to last_directory_met.
void Apply_Settings_Line(std::string_view raw, Toolbar_Settings& s, char separator,
                         std::optional<std::string>& last_directory_met) {
    // Trimming comes before the key is taken, so the two blanks the writer puts before "Editor = "
    // do not count among the key's 5 characters.
    const std::string_view line = Trim_Right(Trim_Left(raw));
    if (line.empty() || line.front() == '!') return;
    // Five characters are just enough to tell "r_c20" from "r_cur". A shorter line is its own key
    // and matches nothing below. The comparison minds upper and lower case, and a line with an
    // unknown key is passed over.
    const std::string_view key = line.substr(0, std::min<std::size_t>(5, line.size()));
    const std::string value = Line_Value(line);
    // For the switches the presence of the line is the value: what follows the key is not looked
    // at, and no line turns a switch off. A reading therefore adds to what the settings already
    // hold; Set_Starting_Settings is what clears them.
    if (key == "r_map") s.run_mapsynth = true;
    else if (key == "r_c20") s.run_curvello_2006 = true;
    else if (key == "r_cur") s.run_curvello = true;
    else if (key == "r_scn") s.run_scenexa = true;
    else if (key == "r_ves") s.run_vesta = true;
    else if (key == "r_ref") {
        // The flag and the program name are set together, since refinement_program has to be
        // "refx" whenever the flag is on.
        s.run_console_refinement = true;
        s.refinement_program = "refx";
    } else if (key == "Prefi") s.console_prefix = Cut(value, Setting_Width);
    else if (key == "Behav") {
        if (!value.empty()) s.behaviour = Cut(value, Behaviour_Width);
    } else if (key == "Edito") s.editor = Cut(value, Setting_Width);
    else if (key == "VESTA") s.vesta = Cut(value, Setting_Width);
    else if (key == "Brows") s.browser = Cut(value, Setting_Width);
    else if (key == "PDFVi") s.pdf_viewer = Cut(value, Setting_Width);
    else if (key == "PSVie") s.ps_viewer = Cut(value, Setting_Width);
    else if (key == "LastD") {
        // The folder is taken whole (the writer records the current directory as it is): a cut
        // path would name another folder, or none.
        s.last_directory = value.empty() ? std::string() : With_Separator(value, separator);
        // A blank value clears the setting but reports no folder, so the caller has nothing to
        // enter.
        if (!s.last_directory.empty()) last_directory_met = s.last_directory;
    } else if (key == "Tools") Add_Tool(line, s);
}

// Enters a last directory read from the file; one that cannot be entered changes nothing.
void Enter_Last_Directory(const std::string& directory) {
    // The overload with an error code does not throw, and a folder that has since been removed is
    // simply not entered. The working directory follows only after success, so it keeps naming the
    // real current directory; its separator was added when the line was taken.
    std::error_code error;
    fs::current_path(directory, error);
    if (!error) State().working_dir = directory;
}

}  // namespace

void Set_Starting_Settings(Toolbar_Settings& s, std::string_view os_tag) {
    // Assigning a new record puts the switches, the tools and the texts back to their member
    // defaults; the branches below fill in only what depends on the system.
    s = Toolbar_Settings{};
    if (os_tag == "WIND") {
        s.browser = "C:\\Program Files (x86)\\Mozilla Firefox\\firefox.exe";
        s.console_prefix = "cmd /t:0e /c";
    } else if (os_tag == "LINU") {
        s.browser = "firefox";
        s.console_prefix = "xterm -e";
    } else {
        // This branch serves "MACO" and any other tag. It alone sets an editor; on the other two
        // systems the text stays empty, which means the toolbar's own editor window.
        s.editor = "open";
        s.browser = "open";
        s.console_prefix = "xterm -e";
    }
}

std::string Settings_File_Path(const Toolbar_State& state) {
    if (state.os_tag == "WIND") return state.install_dir + "tesseron.set";
    // A HOME that is set but empty counts as unset. With HOME=/home/u the result is
    // "/home/u/.vpf/tesseron.set", and a separator that HOME already ends with is not doubled.
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return "tesseron.set";
    std::string folder(home);
    if (folder.back() != state.separator) folder.push_back(state.separator);
    return folder + ".vpf" + state.separator + "tesseron.set";
}

std::vector<std::string> Apply_Settings_Lines(const std::vector<std::string>& lines, Toolbar_Settings& settings,
                                              char separator) {
    std::vector<std::string> last_directories;
    for (const std::string& line : lines) {
        // Made anew for each line, or a folder met once would be reported again for the lines
        // after it. This function changes only the settings handed to it and leaves entering the
        // folders to the caller.
        std::optional<std::string> met;
        Apply_Settings_Line(line, settings, separator, met);
        if (met) last_directories.push_back(*met);
    }
    return last_directories;
}

bool Read_Toolbar_Settings() {
    const std::string path = Settings_File_Path(State());
    const std::optional<std::string> name = runtime::Resolve_File_Name(path);
    if (!name) return false;
    int unit = -1;
    // The unit starts at -1, and a negative one after the search is taken as none being free.
    LTMD_Text_Utilities::Find_Free_Unit(unit);
    if (unit < 0 || !runtime::Open(unit, *name).ok()) return false;
    std::string line;
    // Each line acts as soon as it is read. The loop ends at the first read that is not ok,
    // whatever the cause, and the lines taken until then stay in force.
    while (runtime::Read_Line(unit, line).ok()) {
        std::optional<std::string> met;
        Apply_Settings_Line(line, Settings(), State().separator, met);
        // With several "LastDirectory" lines each folder is entered in turn, so the last one that
        // can be entered stays current. The file is already open by then, so a relative path such
        // as "tesseron.set" is not looked up again from the new folder.
        if (met) Enter_Last_Directory(*met);
    }
    runtime::Close(unit);
    return true;
}

// Every key written here must agree in its first 5 characters with a key of Apply_Settings_Line.
// The "!" lines and the blank lines are for the reader's eye only; the reading skips both.
std::vector<std::string> Settings_File_Lines(const Toolbar_Settings& s) {
    std::vector<std::string> lines{"! Behaviour of programs after running Refinora from the Toolbar"};
    const std::array<std::pair<bool, const char*>, 6> switches{{
        {s.run_mapsynth, "r_mapsynth    !Run Mapsynth after Refinora"},
        {s.run_scenexa, "r_scn         !Run Scenexa after Refinora"},
        {s.run_curvello, "r_cur         !Run Curvello after Refinora"},
        {s.run_curvello_2006, "r_c2006       !Run Curvello -2006 after Refinora"},
        {s.run_vesta, "r_vesta       !Run VESTA after Refinora"},
        {s.run_console_refinement, "r_refx        !Run refx (Refinora console) instead of wrefx"},
    }};
    // A switch that is off leaves no line at all, which is how the reading knows it is off.
    for (const auto& [on, text] : switches)
        if (on) lines.emplace_back(text);
    lines.emplace_back(" ");
    // The key is written even when the value is blank, so a setting the user cleared comes back
    // blank instead of with its starting value.
    const auto block = [&lines](const char* comment, const char* key, std::string_view value) {
        lines.emplace_back(comment);
        lines.push_back(std::string(key) + std::string(Trim_Right(value)));
        lines.emplace_back(" ");
    };
    block("! External ASCII Editor for the Toolbar", "  Editor = ", s.editor);
    block("! Executable VESTA program", "  VESTA = ", s.vesta);
    block("! Browser program version", "  Browser = ", s.browser);
    block("! PDF Viewer program", "  PDFViewer = ", s.pdf_viewer);
    block("! PS Viewer program version", "  PSViewer = ", s.ps_viewer);
    block("! Behaviour of the toolbar (Always on Top - onTop, or Expose)", "  Behaviour = ", s.behaviour);
    block("! Prefix for launching console programs", "  Prefix = ", s.console_prefix);
    if (s.tool_count > 0) {
        lines.emplace_back("! External Programs");
        for (int i = 0; i < std::min(s.tool_count, Max_Tools); ++i) {
            const Toolbar_Tool& tool = s.tools[std::size_t(i)];
            lines.push_back("  Tools Defined = " + std::string(Trim_Right(tool.program)) + " Text= " +
                            std::string(Trim_Right(tool.label)));
        }
        lines.emplace_back(" ");
    }
    block("! Last Working Directory", "  LastDirectory = ", s.last_directory);
    return lines;
}

std::string Write_Settings_File(const std::string& path, const std::vector<std::string>& lines) {
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent path and needs no folder made.
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error) return "the folder " + folder.string() + " cannot be made: " + error.message();
    }
    runtime::Whole_File file;
    // An empty text means success to the caller, so a failure without a message of its own must be
    // given one here and after Commit.
    if (!file.Open(path)) return file.Failure().message.empty() ? "it cannot be created" : file.Failure().message;
    // The loop does not stop at a failed line: each result goes to Check, and Commit below is the
    // one place where the outcome is asked.
    for (const std::string& line : lines) file.Check(runtime::Write_Line(file.Unit(), line));
    if (!file.Commit()) return file.Failure().message.empty() ? "it cannot be written" : file.Failure().message;
    return {};
}

bool Write_Toolbar_Settings(std::string_view mode) {
    std::error_code error;
    // When the current directory cannot be told, the last directory already in the settings is
    // written again. The path is stored as the system gives it; the separator is added when the
    // file is read.
    const fs::path current = fs::current_path(error);
    if (!error) Settings().last_directory = current.string();
    const std::string path = Settings_File_Path(State());
    const std::string failure = Write_Settings_File(path, Settings_File_Lines(Settings()));
    if (!failure.empty()) {
        LTMD_Messages::Show_Error_Box("The settings file " + path + " cannot be written: " + failure);
        return false;
    }
    const std::string_view trimmed = Trim_Right(mode);
    if (trimmed.size() >= 10 && trimmed.substr(0, 10) == "dialog_box")
        LTMD_Messages::Show_Info_Box(" Preferences have been saved in " + path + " setting file");
    return true;
}

}  // namespace Tesseron
