// The program's main routine: the job text from the command line or an instruction file, the
// log file, the jobs, the end of the run and the end prompt; the console message lines.
#include <algorithm>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), length))));
}

// Trimmed left and right, cut to the length of the job text.
std::string Adjusted(std::string_view text) { return Cut(Trim_Blanks(text), Command_Text_Length); }

void Write_On(std::optional<int> unit, std::string_view line) { runtime::Write_Line(unit.value_or(runtime::Output_Unit), line); }

void Console_Info(std::string_view text, std::optional<int> unit) { Write_On(unit, " => " + std::string(text)); }

void Console_Error(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
                   std::optional<bool> fatal) {
    if (routine) Write_On(unit, " => Error in Subroutine: " + std::string(Trim_Right(*routine)));
    Write_On(unit, " => Message Error: " + std::string(Trim_Right(text)));
    if (fatal && *fatal) {
        Write_On(unit, " => Fatal error: the program stops here.");
        Wait_For_Enter_And_Stop(Exit_Fatal);
    }
}

bool Is_Number_Text(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789.-+eE") == std::string_view::npos;
}

// The fourth banner line: version, makers and date, centred in 47 characters.
std::string Version_Line() {
    const std::string text = "(Version 1.5, RFD-QXF, November 2014)";
    const std::size_t left = (47 - text.size()) / 2;
    std::string line(left, ' ');
    line += text;
    line.resize(47, ' ');
    return line;
}

void Open_Log_File() {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    const int unit = runtime::Free_Unit();
    const runtime::Io_Result opened = unit < 0 ? runtime::Io_Result{runtime::Io_Result::Open_Failed, "no free unit"}
                                               : runtime::Open(unit, Log_File_Name, options);
    if (!opened.ok()) {
        LTMD_Messages::Show_Error_Box(std::string("The log file ") + Log_File_Name + " cannot be created: " + opened.message);
        Wait_For_Enter_And_Stop(Exit_Fatal);
    }
    State().Log_Unit = unit;
}

// Files a stop leaves open: the list file of the job is kept whole, the others closed.
void Close_Run_Files() {
    Numfetch_State& state = State();
    if (state.Buffer_List_Unit >= 0) runtime::Commit_Temporary(state.Buffer_List_Unit, state.Buffer_List_File_Name, true);
    state.Buffer_List_Unit = -1;
    if (state.Instruction_Unit >= 0) runtime::Close(state.Instruction_Unit);
    state.Instruction_Unit = -1;
    if (state.Log_Unit >= 0) runtime::Close(state.Log_Unit);
    state.Log_Unit = -1;
    runtime::Close(runtime::Output_Unit);
}

}  // namespace

float Processor_Time() { return float(double(std::clock()) / double(CLOCKS_PER_SEC)); }

void Write_Screen(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

void Write_Log(std::string_view line) {
    Numfetch_State& state = State();
    if (state.Log_Unit >= 0 && runtime::Is_Connected(state.Log_Unit)) runtime::Write_Line(state.Log_Unit, line);
}

void Install_Numfetch_Messages() {
    LTMD_Messages::Console_Flavour = {Console_Info, Console_Error, nullptr, nullptr, nullptr};
}

void Wait_For_Enter_And_Stop(int status) {
    Numfetch_State& state = State();
    Write_Screen("");
    Write_Screen(" => Press <enter> to finish ");
    runtime::Close(runtime::Output_Unit);  // flushes what was written before the wait
    std::istream& in = state.Console_Input ? *state.Console_Input : std::cin;
    runtime::Skip_Rest_Of_Line(in);  // the end of the input ends the wait as well
    throw Numfetch_Stop{status};
}

std::string Command_Line_Text(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool blank = a.find_first_of(" \t") != std::string::npos;
        const bool inner_dash = a.find('-', 1) != std::string::npos && !Is_Number_Text(a);
        const bool quoted = a.find('"') != std::string::npos;
        if (!text.empty()) text += ' ';
        if ((blank || inner_dash) && !quoted) text += '"' + a + '"';
        else text += a;
    }
    return text;
}

namespace {

// The next command of the instructions on the unit into `command` (empty at first): lines
// joined where a "&" continues them, up to a line without one (only its first 1024 characters
// count). False at a comment line, which ends the instructions and drops a command begun, and
// at the end of the file or a failed read (`read` then says which). `processed` counts the
// lines that end a command.
bool Next_Command_Text(int unit, std::string& command, int& processed, runtime::Io_Result& read) {
    for (;;) {
        std::string line;
        read = runtime::Read_Line(unit, line);
        if (!read.ok()) {
            command.clear();
            return false;
        }
        const std::string adjusted(LTMD_Text_Utilities::Trim_Left(Cut(line, Command_Text_Length)));
        if (!adjusted.empty() && (adjusted.front() == '!' || adjusted.front() == '#')) {
            command.clear();
            return false;
        }
        const std::size_t amp = adjusted.find('&');
        if (amp != std::string::npos) {
            command = Adjusted(std::string(Trim_Blanks(command)) + " " +
                               std::string(Trim_Blanks(std::string_view(adjusted).substr(0, amp))));
            continue;
        }
        ++processed;
        command = Adjusted(std::string(Trim_Blanks(command)) + " " + std::string(Trim_Blanks(adjusted)));
        return true;
    }
}

// The numors a job's command names become inputs of the run before anything is written, so
// that neither the log nor an output replaces one, through a link or under its own name. The
// options are read quietly here: their messages come when the job itself reads them.
void Add_Numor_Inputs(const std::string& command) {
    const LTMD_Messages::Console_Message_Routines kept = LTMD_Messages::Console_Flavour;
    LTMD_Messages::Console_Flavour.Info = [](std::string_view, std::optional<int>) {};
    LTMD_Messages::Console_Flavour.Error = [](std::string_view, std::optional<int>, std::optional<std::string_view>,
                                              std::optional<bool>) {};
    int error = 0;
    Parse_Numfetch_Options(Adjusted(command), error);
    LTMD_Messages::Console_Flavour = kept;
    if (error != 0) return;
    for (const std::string& numor : Numor_Files_Of_Job()) runtime::Add_Run_Input(numor);
}

// The numors of every command of the instructions on the unit, which is then rewound.
void Add_Numor_Inputs_Of_Instructions(int unit) {
    std::string command;
    int processed = 0;
    runtime::Io_Result read;
    while (Next_Command_Text(unit, command, processed, read) && !Trim_Blanks(command).empty()) {
        Add_Numor_Inputs(command);
        command.clear();
    }
    runtime::Rewind(unit);
}

}  // namespace

bool Read_Instruction_Command() {
    Numfetch_State& state = State();
    runtime::Io_Result read;
    if (!Next_Command_Text(state.Instruction_Unit, state.Command_Text, state.Processed_Lines, read) && !read.ok() &&
        state.First_Job) {
        LTMD_Messages::Show_Error_Box(" Problems reading the instructions to run the program!");
        runtime::Close(state.Instruction_Unit);
        state.Instruction_Unit = -1;
        Wait_For_Enter_And_Stop(Exit_Fatal);
    }
    if (Trim_Blanks(state.Command_Text).empty()) {
        // Two columns, more for a hundred lines or more rather than the asterisks of a full field.
        Write_Screen(runtime::Format(state.Processed_Lines < 100 ? "(A,I2)" : "(A,I0)", " => Number of processed lines: ",
                                     state.Processed_Lines));
        Write_Screen(" => No more lines in " + std::string(Trim_Blanks(state.Instruction_File_Name)) + " to process");
        return false;
    }
    return true;
}

void Run_Numfetch_Job() {
    Numfetch_State& state = State();
    state.Command_Text = Adjusted(state.Command_Text);
    Write_Log(" => Final command line: ");
    Write_Log("   " + state.Command_Text);
    state.Job_Start_Time = Processor_Time();
    int error = 0;
    Parse_Numfetch_Options(state.Command_Text, error);
    if (error != 0) {
        Write_Numfetch_Usage();
        Write_Screen(" => The input cmdline was: " + std::string(Trim_Blanks(state.Command_Text)));
        Wait_For_Enter_And_Stop(Exit_Fatal);
    }
    state.Command_Text.clear();
    Reset_P03_Tables();
    Retrieve_Numors();
    Group_Numors();
    Write_Output_Files();
}

int Numfetch_Main(const std::vector<std::string>& arguments, Numfetch_State& state) {
    const runtime::Record_Scope<Numfetch_State> installed(state);
    // The files the run reads (the instructions, the numors): no output replaces one of them.
    runtime::Run_Inputs inputs;
    // A line over its limit in the instructions or a numor ends the run with its number.
    const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) {
        Write_Screen(" => " + text);
        Wait_For_Enter_And_Stop(Exit_Fatal);
    });
    Install_Numfetch_Messages();
    state.Instruction_File_Mode = false;
    state.Instruction_File_Name.clear();
    state.First_Job = true;
    state.Processed_Lines = 0;
    state.Instruction_Unit = -1;
    state.Log_Unit = -1;
    state.Buffer_List_Unit = -1;
    try {
        Set_Unzip_Command();
        state.Command_Text = Adjusted(Command_Line_Text(arguments));
        if (state.Command_Text.empty()) {
            Write_Numfetch_Usage();
            Wait_For_Enter_And_Stop(Exit_Usage);
        }
        state.Startup_Time = Processor_Time();
        // A redirection written into the command line (a word that begins with ">") is no
        // option; a ">" inside a word (a code "a>b") is part of it and taken as given.
        for (std::size_t gt = state.Command_Text.find('>'); gt != std::string::npos; gt = state.Command_Text.find('>', gt + 1))
            if (gt == 0 || state.Command_Text[gt - 1] == ' ') {
                state.Command_Text.resize(gt);
                break;
            }

        if (state.Command_Text.find("-fil") != std::string::npos) {
            state.Instruction_File_Mode = true;
            state.Instruction_File_Name = arguments.size() > 2 ? Adjusted(arguments[2]) : std::string();
            if (state.Instruction_File_Name.empty()) {
                LTMD_Messages::Show_Error_Box(" Need the name of the file for Instructions!!");
                Wait_For_Enter_And_Stop(Exit_Fatal);
            }
            if (!runtime::File_Exists(state.Instruction_File_Name)) {
                LTMD_Messages::Show_Error_Box(" File with instructions to run the program not found!");
                Wait_For_Enter_And_Stop(Exit_Fatal);
            }
            const int unit = runtime::Free_Unit();
            if (unit < 0 || !runtime::Open(unit, state.Instruction_File_Name).ok()) {
                LTMD_Messages::Show_Error_Box(" Problems when try to open the file with instructions to run the program!");
                Wait_For_Enter_And_Stop(Exit_Fatal);
            }
            state.Instruction_Unit = unit;
            inputs.Add(runtime::Connected_Name(unit).value_or(state.Instruction_File_Name));
            Add_Numor_Inputs_Of_Instructions(unit);
        } else {
            Add_Numor_Inputs(state.Command_Text);
        }

        Open_Log_File();
        Write_Screen("");
        Write_Screen(" => PROGRAM  Numfetch running ... ");
        Write_Screen("");
        Write_Log("");
        Write_Log(" --------------------------------------------- ");
        Write_Log("               PROGRAM  Numfetch               ");
        Write_Log("     Data retrival for QXF diffractometers     ");
        Write_Log(Version_Line());
        Write_Log(" --------------------------------------------- ");
        Write_Log("");
        Write_Log(" => Provided arguments in the command line: ");
        Write_Log("   " + std::string(Trim_Blanks(state.Command_Text)));

        if (state.Instruction_File_Mode) state.Command_Text.clear();
        state.Processed_Lines = 0;
        state.First_Job = true;
        if (!state.Instruction_File_Mode) {
            Run_Numfetch_Job();
        } else {
            while (Read_Instruction_Command()) {
                Run_Numfetch_Job();
                state.First_Job = false;
            }
        }

        const std::string total =
            runtime::Format("(A,F8.2,A)", " => Total CPU-time: ", Processor_Time() - state.Startup_Time, " seconds");
        Write_Screen("");
        Write_Screen(" => Program Numfetch finished normally, look at the file: numfetch.log for details");
        Write_Screen(total);
        Write_Log("");
        Write_Log(" => Program Numfetch finished normally");
        Write_Log(total);
        Wait_For_Enter_And_Stop(Exit_Normal);
    } catch (const Numfetch_Stop& stop) {
        Close_Run_Files();
        return stop.status;
    }
}

}  // namespace Numfetch
