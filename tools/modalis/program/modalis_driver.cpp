// modalis: the driver of one job: the input file found from the job code, the result and
// block files, the reading of the input, the work of every site and the end of the run.
#include "tools/modalis/program/modalis_program.hpp"

#include <iostream>

#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/console/console.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/modalis/basis/basis_functions.hpp"
#include "tools/modalis/program/program_steps.hpp"
#include "tools/modalis/sites/site_analysis.hpp"

namespace Modalis {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

constexpr int Console = runtime::Output_Unit;

void Console_Line(std::string_view text) { runtime::Write_Line(Console, text); }

// Both output files: written through temporary files and put in place when the run ends,
// normally or not, so that a failed write never leaves a truncated file under the name.
struct Output_Files {
    runtime::Whole_File result;
    runtime::Whole_File block;
};

void Write_Console_Banner() {
    runtime::Write_List(Console);
    runtime::Write_List(Console);
    Console_Line("");
    Console_Line(Banner_Frame_Line());
    Console_Line(Banner_Version_Line());
    Console_Line(Banner_Author_Line());
    Console_Line(Banner_Frame_Line());
    Console_Line("");
    runtime::Write_List(Console);
}

// The job code: the first argument, else a line of standard input; from a "!" on, a comment.
std::string Read_Job_Code(std::span<const std::string> arguments) {
    Modalis_State& state = State();
    state.Text_Line = arguments.empty() ? std::string() : arguments.front();
    std::string code;
    if (!Trim_Blanks(state.Text_Line).empty()) {
        code = state.Text_Line;
    } else {
        Console_Line(" => Code of the Input file (XX for XX.lmk or XX.smb): ");
        runtime::Flush(Console);
        // read in bounded pieces: an answer of any length costs no more than the longest kept
        code = Console::Read_Prompt_Line("").value_or(std::string());
    }
    if (const std::size_t bang = code.find('!'); bang != std::string::npos) code.erase(bang);
    code = std::string(Trim_Blanks(code));
    if (code.empty()) Stop_Fatal(" => No code of the input file given");
    return code;
}

// The first "." of the file name (directories of a path, which may hold dots, left aside).
std::size_t Extension_Dot(const std::string& code) {
    const std::size_t slash = code.find_last_of("/\\");
    return code.find('.', slash == std::string::npos ? 0 : slash + 1);
}

// Finds and opens the input file on unit 1: code.lmk when it exists, else code.smb, or the
// file named with its extension (Job_Code then loses the extension). Returns its number of
// lines. An input that cannot be read ends the run before any output is created, naming the
// files looked for and why.
int Open_Input_File() {
    Modalis_State& state = State();
    const std::size_t dot = Extension_Dot(state.Job_Code);
    const std::string typed = state.Job_Code;
    if (dot == std::string::npos) {
        state.Job_Input_File = state.Job_Code + ".lmk";
        if (!runtime::File_Exists(state.Job_Input_File)) {
            const std::string smb = state.Job_Code + ".smb";
            if (!runtime::File_Exists(smb)) {
                Stop_Fatal("  => Error opening the input file of code " + runtime::Quoted_Input(state.Job_Code) + ": " +
                           runtime::Input_Open_Failure(state.Job_Input_File) + ", " + runtime::Input_Open_Failure(smb));
            }
            state.Job_Input_File = smb;
        }
    } else {
        state.Job_Input_File = state.Job_Code;
        state.Job_Code.erase(dot);
    }
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    const runtime::Io_Result opened = runtime::Open(Input_Unit, state.Job_Input_File, options);
    if (!opened.ok()) {
        // why the file cannot be read, else the run-time's reason (a unit already taken)
        const std::string why = runtime::Input_File_Problem(state.Job_Input_File).empty()
                                    ? runtime::Quoted_Input(state.Job_Input_File) + ": " + opened.message
                                    : runtime::Input_Open_Failure(state.Job_Input_File, typed);
        Stop_Fatal("  => Error opening the input file of code " + runtime::Quoted_Input(state.Job_Code) + ": " + why);
    }
    int n_lines = 0;
    LTMD_Text_Utilities::Count_File_Lines(state.Job_Input_File, n_lines);
    return n_lines;
}

void Open_Output(runtime::Whole_File& file, const std::string& name, int unit) {
    Modalis_State& state = State();
    // The input is read after the outputs are opened: an output named as the input would
    // replace the user's file.
    if (runtime::Same_File(name, state.Job_Input_File))
        Stop_Fatal(" => The input file " + runtime::Quoted_Input(state.Job_Input_File) + " would be replaced by the output file " +
                   runtime::Quoted_Input(name));
    if (!file.Open(name, runtime::Form::Formatted, unit))
        Stop_Fatal(" => Error opening the output file " + name + ": " + file.Failure().message);
}

void Open_Output_Files(Output_Files& files) {
    Modalis_State& state = State();
    state.Result_File_Name = state.Job_Code + ".mdl";
    Open_Output(files.result, state.Result_File_Name, Result_Unit);
    Open_Output(files.block, state.Job_Code + ".rfb", Block_Unit);
    for (std::string_view line :
         {"   -------------------------------", "   Output of MODALIS for Refinora",
          "   -------------------------------",
          "   The group of lines starting with the symbol of space groups and ",
          "   finishing with the last keyword BASI, may be pasted into the RCF file", "  "})
        runtime::Write_Line(Block_Unit, line);
}

// The message of an omitted calculation, on the console and in the result file.
void Report_Both(std::string_view message) {
    Console_Line(message);
    runtime::Write_Line(Result_Unit, message);
}

void Analyse_Sites() {
    Modalis_State& state = State();
    if (!state.Atoms_Given) {
        Report_Both(state.Too_Many_Sites
                        ? " => Calculation of basis functions omitted ... too many atoms given! "
                        : " => Calculation of basis functions omitted ... no ATOM keywords given! ");
        return;
    }
    // Every site's representations are compared with the tolerance of the input, whatever
    // the basis functions of the site before set for themselves.
    const Tolerance_Scope tolerance(Input_Tolerance);
    for (int site = 1; site <= state.Num_Sites; ++site) {
        Site_Representations(site);
        Decompose_Representations();
        Write_General_Information(site);
        Basis_Functions_By_Projection(site);
    }
}

void Run_Job(std::span<const std::string> arguments, Output_Files& files) {
    Modalis_State& state = State();
    Write_Console_Banner();
    state.Job_Code = Read_Job_Code(arguments);
    const int n_lines = Open_Input_File();
    Open_Output_Files(files);
    Read_Input_Data(n_lines);
    if (!state.Kvec_Given) {
        const std::string_view message =
            " => Calculation of IRreps omitted ... no KVEC keyword given! ";
        runtime::Write_Line(Result_Unit, message);
        Stop_Fatal(std::string(message));
    }
    Analyse_Sites();
}

// Puts both output files in place together once every write to each succeeded; false (with
// the reason on the console) when they cannot be, and then neither replaces its earlier file.
bool Keep_Outputs(Output_Files& files) {
    for (runtime::Whole_File* file : {&files.result, &files.block})
        if (file->Unit() >= 0) file->Check(runtime::Flush(file->Unit()));
    for (runtime::Whole_File* file : {&files.result, &files.block}) {
        if (file->Failure().ok()) continue;
        Console_Line(" => Error writing the file " + file->Target() + ": " + file->Failure().message);
        files.result.Abandon();
        files.block.Abandon();
        return false;
    }
    for (runtime::Whole_File* file : {&files.result, &files.block})
        if (file->Unit() >= 0 && !file->Commit()) {
            Console_Line(" => Error writing the file " + file->Target() + ": " + file->Failure().message);
            return false;
        }
    return true;
}

}  // namespace

int Run_Modalis(std::span<const std::string> arguments, Modalis_State& state) {
    const runtime::Record_Scope<Modalis_State> installed(state);
    Reset_Run_State();
    Output_Files files;
    int status = Exit_Success;
    const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) { Stop_Fatal(" => " + text); });
    try {
        Run_Job(arguments, files);
    } catch (const Fatal_End&) {
        status = Exit_Fatal;  // the reason is on the console already
    } catch (const std::exception& error) {
        Console_Line(std::string(" => The program has stopped on an error: ") + error.what());
        status = Exit_Fatal;
    }
    runtime::Close(Input_Unit);
    // A run that ended on its input (the reason is on the console) leaves the result files of
    // the last good run as they were.
    if (status != Exit_Success) {
        files.result.Abandon();
        files.block.Abandon();
        runtime::Flush(Console);
        return status;
    }
    if (!Keep_Outputs(files)) return Exit_Fatal;
    if (status == Exit_Success)
        runtime::Write(Console, "(a,a)", " => Normal End ... Results in file: ", State().Result_File_Name);
    runtime::Flush(Console);
    return status;
}

}  // namespace Modalis
