// The refinement program run on the current job from the editor: what is on screen is saved
// first, the program (Settings.Refinora) is started by argument vector in the control file's
// folder with the job code and, for a one-pattern job without a data file of its own name, the
// data file chosen (with its extension), and when it ends the control file may be read again;
// a failed run shows the program's last lines.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/model/editor_job.hpp"
#include "editor/shell/control_files.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_launch.hpp"
#include "refinement/model/model_records.hpp"
#include "library/maths/text_trim.hpp"

namespace Editor {

namespace {

namespace fs = std::filesystem;

using LTMD_Text_Utilities::Trim_Blanks_Tabs_And_Line_Break;

std::string Bare_Name(const std::string& name) {
    const std::string folder = Folder_Of(name);
    return folder.empty() ? std::string(Trim_Blanks_Tabs_And_Line_Break(name)) : std::string(Trim_Blanks_Tabs_And_Line_Break(name)).substr(folder.size() + 1);
}

// The last non-blank lines of a program's output, each without surrounding blanks.
std::string Last_Lines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = std::string(Trim_Blanks_Tabs_And_Line_Break(output.substr(start, end - start)));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    std::string text;
    for (std::size_t k = lines.size() > count ? lines.size() - count : 0; k < lines.size(); ++k)
        text += (text.empty() ? "" : "\n") + lines[k];
    return text;
}

// How many of the output's last lines say why a run failed.
constexpr std::size_t Failure_Lines = 6;

bool Exists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(name, ec);
}

}  // namespace

void Run_Refinement_Program() {
    const auto& job = Editor_Job();

    // What is on screen is what runs: unsaved edits, or a job made here and never written, are
    // saved first (Save asks for a name when the job has none). A cancelled or failed save runs
    // nothing.
    const bool unwritten_new_job = Shell_Part().File_State.Created_In_Editor && !Shell_Part().File_State.Written_By_Save;
    if (Shell_Part().File_State.Modified || unwritten_new_job) {
        Save_Control_File();
        if (Shell_Part().File_State.Modified || (unwritten_new_job && !Shell_Part().File_State.Written_By_Save)) return;
    }

    std::string run_code = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().File_State.Job_Code));
    const bool job_open = !run_code.empty();
    if (!job_open) {
        const std::string chosen = std::string(Trim_Blanks_Tabs_And_Line_Break(Gui::Open_File_Dialog("Refinora Files (RCF)", "Refinora Input File|*.rcf|")));
        if (chosen.empty()) return;
        Enter_Folder_Of(chosen);
        run_code = Job_Code_Of(chosen);
    }
    if (!Exists(run_code + ".rcf")) {
        Editor_Error("The required input file wasn't found: " + run_code + ".rcf");
        return;
    }

    // A one-pattern job names no data file in its control file: the refinement program takes
    // <code>.dat, .int or .csv, or the data file given after the code.
    std::string data_name;
    if (job_open && job.Job.Single_Pattern_Layout) {
        const bool own_data = Exists(run_code + ".dat") || Exists(run_code + ".int") || Exists(run_code + ".csv");
        const int kind = job.Per_Pattern_Block[0].Job;
        if (!own_data && kind >= -1 && kind <= 1) {
            // The chosen file runs under its own name: the program reads an .xye as .xye.
            data_name = std::string(Trim_Blanks_Tabs_And_Line_Break(Gui::Open_File_Dialog("Refinora Files (DAT, INT, etc)", Data_File_Filter)));
        }
    }

    const std::string program = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().Settings.Refinora));
    if (program.empty()) {
        Editor_Error("No refinement program is set: give its command in the settings");
        return;
    }
    // The program runs in the control file's folder and gets the bare code; a data file from
    // another folder keeps its folder.
    const std::string folder = Folder_Of(run_code);
    std::vector<std::string> arguments{program, Bare_Name(run_code)};
    if (!data_name.empty())
        arguments.push_back(Folder_Of(data_name) == folder ? Bare_Name(data_name) : data_name);
    std::string output;
    Gui::Launch_Options options;
    options.working_folder = folder;
    options.output = &output;
    const Gui::Launch_Result result = Gui::Launch_And_Wait(arguments, options);
    if (!result.message.empty()) {
        Editor_Error("The refinement program could not be run: " + result.message);
        return;
    }
    // Why it failed is shown here, not only on the terminal the editor was started from.
    if (result.exit_code != 0) {
        const std::string reason = Last_Lines(output, Failure_Lines);
        Editor_Error("The refinement program " + program + " ended with the exit code " +
                     std::to_string(result.exit_code) + (reason.empty() ? std::string() : ":\n" + reason));
    }

    if (!Editor_Question("Re-load RCF File?", "")) return;
    if (!Trim_Blanks_Tabs_And_Line_Break(Shell_Part().File_State.Job_Code).empty()) Load_Control_File();
}

}  // namespace Editor
