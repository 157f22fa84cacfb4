// The refinement run from the toolbar and the viewers of the current code's result files.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/runtime/folders.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {
namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Blanks;

// The data-file endings looked for beside the control file, in this order.
constexpr const char* Data_Endings[] = {".dat", ".xys", ".uxd", ".udf", ".csv", ".xrdml", ".int"};

// Every ending whose file a viewer after a run may take.
constexpr const char* Result_Endings[] = {".prf", "_1.prf", ".dat", ".xys", ".xy", ".scn", "1.scn", ".lmk",
                                          ".vesta", ".cif", ".pgrid", ".inp", ".bin"};

struct View {
    const char* program;  // nullptr: the VESTA program of the settings
    std::vector<const char*> endings;
    const char* missing;  // the menu form's message when no file exists; nullptr: none
};

const View Profile_Plotter{"curvello-2006", {".prf", "_1.prf", ".dat", ".xys", ".xy"},
                           "Sorry, good file for Curvello-2006 not found!"};
const View Old_Profile_Plotter{"curvello", {".prf", "_1.prf", ".dat"}, "Sorry, good file for Curvello not found!"};
const View Structure_Viewer{"scenexa", {".scn", "1.scn", ".lmk"}, nullptr};
const View Structure_Vesta{nullptr, {".vesta", ".cif", ".pgrid"}, nullptr};
const View Map_Viewer{"densmap", {".inp", ".bin"}, nullptr};

// The code's file of the ending; after a run only one that the run wrote.
std::optional<std::string> Result_File(const char* ending, const Result_Snapshot* after_run) {
    const std::optional<std::string> name = Code_File(State().code_file, ending);
    if (!name || after_run == nullptr) return name;
    const auto before = after_run->files.find(ending);
    if (before == after_run->files.end()) return name;
    const std::optional<fs::file_time_type> now = runtime::Last_Write_Time(*name);
    if (before->second.first == *name && now && *now == before->second.second) return std::nullopt;
    return name;
}

void Show(const View& view, const Result_Snapshot* after_run) {
    const std::string program = view.program ? view.program : Settings().vesta;
    if (Trim_Blanks(program).empty()) {
        LTMD_Messages::Show_Error_Box("No VESTA program is set in the settings");
        return;
    }
    for (const char* ending : view.endings)
        if (const std::optional<std::string> file = Result_File(ending, after_run)) {
            Launch_Program(program, Start_Shown, {*file});
            return;
        }
    if (after_run != nullptr) return;
    if (view.missing) LTMD_Messages::Show_Error_Box(view.missing);
    Launch_Program(program, Start_Shown);
}

bool Window_Build() {
    const std::string_view program = Trim_Blanks(Settings().refinement_program);
    return !program.empty() && (program.front() == 'w' || program.front() == 'W');
}

// The data file chosen for the run: its name when it lies in the working directory, else its
// path, so that the refinement finds it while it runs in the working directory. Nothing when
// the dialog is cancelled.
std::optional<std::string> Choose_Data_File() {
    const std::string chosen = Gui::Open_File_Dialog(
        "Select data file", "Data files|*.dat; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|", State().working_dir);
    if (Trim_Blanks(chosen).empty()) return std::nullopt;
    std::error_code error;
    const fs::path path = fs::absolute(chosen, error);
    const fs::path folder = path.parent_path();
    if (!error && fs::equivalent(folder, fs::current_path(error), error) && !error) return path.filename().string();
    return path.string();
}

// After the run, each viewer the settings ask for, in order, on a file the run wrote; then the
// File menu's refresh. A run that failed shows no result.
void Run_After_Refinement(bool run_ok, const Result_Snapshot& before) {
    if (run_ok && !Trim_Blanks(State().code_file).empty()) {
        if (Settings().run_mapsynth) Run_Map_Synthesis(&before);
        if (Settings().run_curvello_2006) Show_Profile_Plotter(&before);
        if (Settings().run_curvello) Show_Profile_Old_Plotter(&before);
        if (Settings().run_scenexa) Show_Structure_Viewer(&before);
        if (Settings().run_vesta) Show_Structure_Vesta(&before);
    }
    Update_File_Type_Menu();
}

}  // namespace

Result_Snapshot Take_Result_Snapshot() {
    Result_Snapshot snapshot;
    for (const char* ending : Result_Endings)
        if (const std::optional<std::string> name = Code_File(State().code_file, ending))
            if (const std::optional<fs::file_time_type> time = runtime::Last_Write_Time(*name)) snapshot.files[ending] = {*name, *time};
    return snapshot;
}

void Show_Profile_Plotter(const Result_Snapshot* after_run) { Show(Profile_Plotter, after_run); }
void Show_Profile_Old_Plotter(const Result_Snapshot* after_run) { Show(Old_Profile_Plotter, after_run); }
void Show_Structure_Viewer(const Result_Snapshot* after_run) { Show(Structure_Viewer, after_run); }
void Show_Structure_Vesta(const Result_Snapshot* after_run) { Show(Structure_Vesta, after_run); }
void Show_Map_Viewer(const Result_Snapshot* after_run) { Show(Map_Viewer, after_run); }

void Run_Map_Synthesis(const Result_Snapshot* after_run) {
    if (const std::optional<std::string> input = Result_File(".inp", after_run))
        Launch_Program("mapsynth", Start_Hidden | Start_Wait, {*input});
}

void Run_Refinement_From_Toolbar() {
    const std::string program = Settings().refinement_program;
    const Launch_Form build_form = Window_Build() ? Launch_Form::Window : Launch_Form::Console;
    const Result_Snapshot none;
    if (Trim_Blanks(State().code_file).empty()) {
        Launch_Program(program, Start_Shown, {}, build_form);
        Run_After_Refinement(false, none);
        return;
    }
    const std::string code(LTMD_Text_Utilities::Trim_Right(State().code_file));
    if (!Code_File(code, ".rcf")) {
        // Without its control file the code is forgotten and the program starts on its own.
        State().code_file.clear();
        Launch_Program(program, Start_Shown, {}, Launch_Form::Window);
        Run_After_Refinement(false, none);
        return;
    }
    bool data_by_name = false;
    for (const char* ending : Data_Endings) data_by_name = Code_File(code, ending).has_value() || data_by_name;
    std::vector<std::string> arguments{code};
    if (!data_by_name && !Control_File_Needs_No_Data(*Code_File(code, ".rcf"))) {
        const std::optional<std::string> data = Choose_Data_File();
        if (!data) return;
        State().data_file = *data;
        arguments.push_back(State().data_file);
    } else if (build_form == Launch_Form::Console) {
        arguments.push_back(code);
    }
    if (build_form == Launch_Form::Console) arguments.emplace_back("lprompt");
    const Result_Snapshot before = Take_Result_Snapshot();
    const bool run_ok = Launch_Program(program, Start_Wait, arguments, build_form);
    Run_After_Refinement(run_ok, before);
}

}  // namespace Tesseron
