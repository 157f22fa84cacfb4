// The job-file viewer: the Edit or View Files entries by the job's files, a file shown in the
// outside editor or the built-in viewer, the preview of the unsaved model, printing.
#include "editor/shell/job_file_viewer.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/shell/control_files.hpp"

#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/private_folder.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Editor {

using Refinement_Model::Refinement_Job;
namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Read_Lines(const std::string& file, std::vector<std::string>& lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// The built-in viewer: a child window of the root window that holds the file until it is
// closed; the main window takes nothing else meanwhile, and its title and status bar say so.
// The main dialog steps aside while the viewer takes the client area. A close request of the
// root window ends the viewer too and is left for the main loop.
void View_In_Child_Window(const std::string& file, const std::string& text) {
    const std::string title = std::string(Viewer_Title) + " - " + fs::path(file).filename().string();
    const int pane = Gui::Open_Text_Viewer(title, text, Main_Dialog);
    const std::string root_title = Gui::Root_Title(), status = Gui::Status_Text(0);
    Gui::Set_Root_Title(std::string(Main_Window_Title) + " - close the " + Viewer_Title + " to go on");
    Gui::Set_Status_Text(0, std::string("close the ") + Viewer_Title + " to go back to the main window");
    Gui::Wait_For_Pane_Close(pane);
    Gui::Close_Text_Viewer(pane, Main_Dialog);
    Gui::Set_Root_Title(root_title);
    Gui::Set_Status_Text(0, status);
}

std::string PostScript_Text(const std::string& line) {
    std::string out = "(";
    for (const char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "    ";
        } else if (u < 32 || u > 126) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", u);
            out += octal;
        } else {
            out += c;
        }
    }
    return out + ")";
}

}  // namespace

std::vector<std::string> Job_Files(const std::string& extension) {
    const std::string code(Trim_Blanks(Shell_Part().File_State.Job_Code));
    std::vector<std::string> files;
    if (code.empty()) return files;
    const fs::path pattern(code);
    const fs::path folder = pattern.has_parent_path() ? pattern.parent_path() : fs::path(".");
    const std::string start = pattern.filename().string();
    const std::string end = "." + Lower(extension);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), last; !error && it != last; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() < start.size() + end.size() || name.compare(0, start.size(), start) != 0) continue;
        if (Lower(name.substr(name.size() - end.size())) != end) continue;
        if (!it->is_regular_file(error)) continue;
        files.push_back(pattern.has_parent_path() ? (folder / name).string() : name);
    }
    std::sort(files.begin(), files.end());
    // The job's own file (<code>.rcf, in any case of its extension) comes first, before the
    // other files whose names begin with the code (pbso4-old.rcf, pbso4-2.out).
    std::stable_partition(files.begin(), files.end(), [&](const std::string& file) {
        return fs::path(file).filename().string().size() == start.size() + end.size();
    });
    return files;
}

void Update_View_Menu_By_Files() {
    for (const View_Entry& entry : View_Entries) Gui::Set_Menu_Enabled(entry.command, !Job_Files(entry.extension).empty());
}

bool Show_Text_File(const std::string& file) {
    const std::string editor(Trim_Blanks(Shell_Part().Settings.Editor));
    if (editor.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Editor_Error("The file " + file + " cannot be read");
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string shown = text.str();
        shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
        View_In_Child_Window(file, shown);
        return true;
    }
    std::vector<std::string> arguments = runtime::Command_Words(editor);
    if (arguments.empty()) arguments.push_back(editor);
    arguments.push_back(file);
    const Gui::Launch_Result result = Gui::Launch_And_Wait(arguments);
    if (!result.message.empty()) {
        Editor_Error("The text editor could not show " + file + ": " + result.message);
        return false;
    }
    return true;
}

void View_Job_File(const std::string& extension) {
    const std::vector<std::string> files = Job_Files(extension);
    if (files.empty()) {
        Editor_Error("No file " + std::string(Trim_Blanks(Shell_Part().File_State.Job_Code)) + "*." + extension + " was found");
        return;
    }
    Show_Text_File(files.front());
}

std::string Write_Model_Copy(Refinement_Job& job, const std::string& file) {
    std::string code = file;
    if (code.size() > 4 && Lower(code.substr(code.size() - 4)) == ".rcf") code.resize(code.size() - 4);
    // Written as Save writes the job, under another name. The writer also settles the job's
    // code, the layout and the refined-parameter count as it writes, and the reading's error
    // state is the writer's too: the preview leaves all of them as it found them.
    const std::string kept_code = job.Job.Control_File_Code;
    const int kept_rcf = job.Job.Rcf;
    const bool kept_layout = job.Job.Single_Pattern_Layout;
    const int kept_refined = job.Job.N_Refined_Parameters;
    const auto kept_state = LTMD_Text_Utilities::FindFMT_State;
    std::error_code error;
    fs::remove(code + ".rcf", error);
    std::string failure = Write_Model_To_Control_File(job, code);
    if (failure.empty() && !fs::is_regular_file(code + ".rcf")) failure = "the file " + code + ".rcf was not written";
    LTMD_Text_Utilities::FindFMT_State = kept_state;
    job.Job.Control_File_Code = kept_code;
    job.Job.Rcf = kept_rcf;
    job.Job.Single_Pattern_Layout = kept_layout;
    job.Job.N_Refined_Parameters = kept_refined;
    return failure;
}

void Preview_Unsaved_Control_File() {
    // A folder of its own instead of "Unsaved.rcf" in the user's folder: nothing of the user's
    // is overwritten, and the file goes with the folder once it was shown.
    runtime::Private_Folder folder;
    if (!folder.Ok()) {
        Editor_Error("No temporary folder for the unsaved control file could be made");
        return;
    }
    const std::string file = (folder.path() / "Unsaved.rcf").string();
    const std::string failure = Write_Model_Copy(Editor_Job(), file);
    if (!failure.empty()) {
        Editor_Error("The unsaved control file could not be written: " + failure);
        return;
    }
    Show_Text_File(file);
}

std::string Text_File_PostScript(const std::vector<std::string>& lines, const std::string& title) {
    // A4 portrait in points, 9-point Courier: 72 lines of up to about 100 characters a page.
    constexpr double Page_Height = 842, Margin = 40, Line_Height = 10.5;
    constexpr int Lines_Per_Page = 72;
    const int pages = std::max(1, static_cast<int>((lines.size() + Lines_Per_Page - 1) / Lines_Per_Page));
    std::ostringstream ps;
    ps << "%!PS-Adobe-3.0\n%%Title: " << title << "\n%%Creator: tabex\n%%Pages: " << pages
       << "\n%%BoundingBox: 0 0 595 842\n%%DocumentMedia: A4 595 842 0 () ()\n%%EndComments\n";
    for (int page = 0; page < pages; ++page) {
        ps << "%%Page: " << page + 1 << ' ' << page + 1 << "\n/Courier findfont 9 scalefont setfont\n";
        for (int k = 0; k < Lines_Per_Page; ++k) {
            const std::size_t index = static_cast<std::size_t>(page) * Lines_Per_Page + static_cast<std::size_t>(k);
            if (index >= lines.size()) break;
            const double y = Page_Height - Margin - Line_Height * (k + 1);
            ps << Margin << ' ' << y << " moveto " << PostScript_Text(lines[index]) << " show\n";
        }
        ps << "showpage\n";
    }
    ps << "%%EOF\n";
    return ps.str();
}

// The window kit prints nothing itself: the chosen file is laid out as PostScript pages and
// written where the person says, for a printer or a viewer to take.
void Print_Job_File() {
    const std::string file = Gui::Open_File_Dialog("Print Refinora Files", "Refinora Files|*.rcf;*.out|");
    if (file.empty()) return;
    std::vector<std::string> lines;
    if (!Read_Lines(file, lines)) {
        Editor_Error("The file " + file + " cannot be read");
        return;
    }
    const std::string output = Gui::Save_File_Dialog("Print to a PostScript File", "PostScript File|*.ps|", file + ".ps", "ps");
    if (output.empty()) return;
    runtime::Whole_File out;
    if (out.Open(output)) {
        std::istringstream text(Text_File_PostScript(lines, fs::path(file).filename().string()));
        for (std::string line; std::getline(text, line);) out.Check(runtime::Write_Line(out.Unit(), line));
        if (out.Commit()) {
            Editor_Info("The file " + file + " was written for printing to " + output);
            return;
        }
    }
    Editor_Error("The PostScript file " + output + " was not written: " + out.Failure().message);
}

}  // namespace Editor
