#include "refinement/console/console_program.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/messages/messages_console.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/console/sequential_mode.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/save_decision.hpp"
#include "refinement/search/search_routines.hpp"
#include "refinement/setup/content_density.hpp"

namespace Refinement_Console {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using Refinement_Model::Write_Screen_Message;

std::string trim_left(std::string_view s) {
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string trim(std::string_view s) { return std::string(Trim_Right(trim_left(s))); }

// The next argument of the line: the text between a leading double quote and the next one, or
// the text up to the first blank; the line keeps what follows, without leading blanks.
std::string take_argument(std::string& line) {
    line = trim_left(line);
    std::string item;
    if (!line.empty() && line[0] == '"') {
        const std::size_t close = line.find('"', 1);
        if (close == std::string::npos) {
            item = line.substr(1);
            line.clear();
        } else {
            item = line.substr(1, close - 1);
            line = line.substr(close + 1);
        }
        item = trim_left(item);
    } else {
        const std::size_t blank = line.find(' ');
        item = line.substr(0, blank);
        line = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    }
    line = trim_left(line);
    return item;
}

// The quote rule for a line whose first argument is quoted: the code is the first quoted text;
// the data file is the first quoted text of the rest when it holds one, else its first word.
void take_quoted_code_and_data(std::string& line, std::string& code, std::string& data) {
    code = take_argument(line);
    const std::size_t open = line.find('"');
    if (open != std::string::npos) {
        const std::size_t close = line.find('"', open + 1);
        data = trim_left(line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
        line = close == std::string::npos ? std::string() : trim_left(line.substr(close + 1));
    } else {
        data = take_argument(line);
    }
}

void show_job_files(Refinement_Model::Refinement_Job& job, const std::string& code) {
    Write_Screen_Message("  ");
    Write_Screen_Message(" => Data Files : ");
    const int n = std::clamp(job.Job.NPATT, 0, Refinement_Model::Max_Patterns);
    for (int p = 0; p < n; ++p) {
        const auto& r = job.Per_Pattern_Block[p];
        Write_Screen_Message("            - " + std::string(Trim_Right(r.Data_File_Name)) +
                             std::string(Trim_Right(r.Data_File_Extension)));
    }
    Write_Screen_Message(" => RCF  File  : " + code);
}

// The console build's answer line: one line of standard input, blank at its end.
void install_answer_source() {
    Refinement_Model::Process_Settings.Answer_Line_Source = [] {
        std::optional<std::string> line = Read_Prompt_Line("");
        return line ? std::string(Trim_Right(*line)) : std::string();
    };
}

// Status 1 when a job's cycles ended abnormally and it wrote no results, or its results stand at
// bounds that its last cycle still pushed against, or with terms its cycles carried away.
int failure_status() {
    const auto& s = Refinement_Model::Process_Settings;
    return s.Abnormal_Job_Ends > 0 || s.Bound_Held_Job_Ends > 0 ? 1 : 0;
}

// The normal end, with the failure status of the jobs run.
int end_program(bool final_prompt) {
    if (final_prompt) (void)Read_Prompt_Line("  ==> Please press <Enter> to finish ...  ");
    Write_Screen_Message(" END ");
    Close_All_Units();
    return failure_status();
}

// A dialogue that reaches the end of its input before a job was given ends with status 1.
int end_of_input_without_job() {
    Write_Console_Line("");
    Write_Screen_Message("  End of input: no control-file code has been given! ");
    Close_All_Units();
    return 1;
}

// A second run of this job in this folder while the first goes on is refused before it writes
// anything: both would write the same listing, summary, log and control file. The lock is held
// to the end of the program (taken again for the same file, it stays held).
bool lock_job(const std::string& code) {
    const std::string busy = Lock_Job(code);
    if (busy.empty()) return true;
    Write_Console_Line(busy);
    Close_All_Units();
    return false;
}

// The files the command names as the job's inputs (the control file, which the job rewrites,
// and the data file, named or the code's, by the names the job opens it by), so that a log that
// waits for the job is never written over them, also when the job stops before it has named
// its inputs.
void add_command_inputs(const Console_Command& c) {
    if (const std::optional<std::string> control = runtime::Resolve_File_Name(c.Code + ".rcf"))
        runtime::Add_Rewritten_Run_Input(*control);
    if (const std::optional<std::string> data = Refinement_Model::Existing_Data_File(c.Data_File_Name, c.Data_File_Extension))
        runtime::Add_Run_Input(*data);
}

int run_sequential(Refinement_Model::Refinement_Job& job, const std::string& line, int jobs) {
    job.Sequential_Mode = 1;
    const bool multi = line.find("multi_pattern") != std::string::npos;
    const std::string text = line.size() > 4 ? line.substr(4) : std::string();
    const int status = Run_Sequential_Mode(job, text, multi, jobs);
    Write_Screen_Message(" END ");
    Close_All_Units();
    return status != 0 ? status : failure_status();
}

// The count typed after an option: a whole number of at least 1 and nothing else.
std::optional<int> read_count(std::string_view value) {
    int count = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || count < 1) return std::nullopt;
    return count;
}

}  // namespace

std::string Assemble_Command_Line(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& a : arguments) {
        std::string item(Trim_Right(a));
        if (item.find(' ') != std::string::npos) item = "\"" + item + "\"";
        line = trim_left(std::string(Trim_Right(line)) + " " + item);
        if (line.size() > Command_Line_Length) line.resize(Command_Line_Length);
    }
    return line;
}

std::string Take_Thread_Option(std::vector<std::string>& arguments) {
    constexpr std::string_view option = "--threads";
    bool given = false;
    for (std::size_t a = 0; a < arguments.size(); ++a) {
        const std::string_view item = arguments[a];
        std::string_view value;
        std::size_t taken = 1;
        if (item == option) {
            if (a + 1 < arguments.size()) value = arguments[a + 1];
            taken = 2;
        } else if (item.size() > option.size() && item.substr(0, option.size() + 1) == "--threads=") {
            value = item.substr(option.size() + 1);
        } else {
            continue;
        }
        const std::optional<int> threads = read_count(value);
        if (!threads)
            return " => --threads needs a whole number of threads of at least 1: --threads " + runtime::Quoted_Input(value);
        Refinement_Cycle::Set_Point_Thread_Count(*threads);
        given = true;
        arguments.erase(arguments.begin() + std::ptrdiff_t(a), arguments.begin() + std::ptrdiff_t(std::min(a + taken, arguments.size())));
        --a;
    }
    // Without the option the environment gives the count; a value there that is no count is
    // said rather than passed over.
    const char* environment = std::getenv("REFINORA_THREADS");
    if (!given && environment != nullptr && *environment != '\0' && Refinement_Cycle::Environment_Thread_Count() == 0)
        return " => REFINORA_THREADS needs a whole number of threads of at least 1: REFINORA_THREADS=" +
               runtime::Quoted_Input(environment);
    return {};
}

std::string Take_Sequential_Jobs_Option(std::vector<std::string>& arguments, int& jobs) {
    if (!Starts_Sequential_Run(Assemble_Command_Line(arguments))) return {};
    std::vector<std::string> kept;
    int given = jobs;
    for (std::size_t a = 0; a < arguments.size(); ++a) {
        const std::string_view item = arguments[a];
        if (a == 0 || item.size() < 2 || item.substr(0, 2) != "-j") {
            kept.push_back(arguments[a]);
            continue;
        }
        std::string_view value = item.substr(2);
        if (item.size() == 2 && a + 1 < arguments.size()) value = arguments[++a];
        const std::optional<int> count = read_count(value);
        if (!count) return " => -j needs a whole number of jobs of at least 1: -j " + runtime::Quoted_Input(value);
        given = *count;
    }
    arguments = std::move(kept);
    jobs = given;
    return {};
}

bool Starts_Sequential_Run(std::string_view text) {
    if (text.size() < 3) return false;
    std::string head(text.substr(0, 3));
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Only the word itself: a job whose code begins with the letters (seq_start) is a job.
    return (head == "seq" || head == "cyc") && (text.size() == 3 || text[3] == ' ' || text[3] == '\t');
}

bool Names_Data_File(std::string_view code, std::string_view word) {
    const std::string data = trim(word);
    return !data.empty() && data != trim(code);
}

Console_Command Parse_Command_Line(std::string_view text) {
    Console_Command c;
    std::string line = trim_left(text);
    if (Starts_Sequential_Run(line)) {
        c.Sequential = true;
        c.Multi_Pattern = line.find("multi_pattern") != std::string::npos;
        c.Sequential_Text = line.size() > 4 ? line.substr(4) : std::string();
        return c;
    }
    if (!line.empty() && line[0] == '"') {
        take_quoted_code_and_data(line, c.Code, c.Data_File_Name);
    } else {
        c.Code = take_argument(line);
        c.Data_File_Name = take_argument(line);
    }
    // An extension is cut only from the file name: a point of a folder ("v1.2/pbso4", "../job")
    // belongs to the name.
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(c.Code);
    if (dot != std::string::npos) {
        c.Code_Extension = trim(c.Code.substr(dot));
        c.Code.resize(dot);
    }
    c.Code = trim(c.Code);
    c.Data_File_Name = trim(c.Data_File_Name);
    c.Data_File_Named = Names_Data_File(c.Code, c.Data_File_Name);
    if (c.Data_File_Name.empty()) c.Data_File_Name = c.Code;
    const std::size_t data_dot = LTMD_Text_Utilities::Extension_Point(c.Data_File_Name);
    if (data_dot != std::string::npos) {
        c.Data_File_Extension = c.Data_File_Name.substr(data_dot, 6);
        c.Data_File_Name.resize(data_dot);
    }
    std::string rest = trim(line);
    if (rest == "lprompt") {
        c.Final_Prompt = true;
    } else if (!rest.empty()) {
        if (rest.find('\n') != std::string::npos) rest.pop_back();
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
        c.Log_Name = trim(rest) + ".log";
    }
    return c;
}

std::vector<std::string> Not_A_Control_File_Lines(const Console_Command& command) {
    std::string extension = command.Code_Extension;
    for (char& ch : extension) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (extension.empty() || extension == ".rcf" || runtime::File_Exists(command.Code + ".rcf")) return {};
    const std::string given = command.Code + command.Code_Extension;
    const std::string bare = command.Code.substr(command.Code.find_last_of("/\\") + 1);
    const std::string expected = " => refx reads a control file: " + command.Code + ".rcf, which does not exist.";
    if (extension == ".cif" || extension == ".ins" || extension == ".res" || extension == ".shx")
        return {" => " + given + " is a structure file, not a control file.", expected,
                " => Make one from it with the editor: tabex, Tools > Conversions > " +
                    std::string(extension == ".cif" ? "CIF" : "INS") + " -> RCF, which writes a calculation",
                "    template; set the refinement codes there (Refinement), save it as " + bare + ".rcf, then run: refx " +
                    bare};
    if (extension == ".mcif")
        return {" => " + given + " is a magnetic CIF file, not a control file.", expected,
                " => Make one from it with: magconvert " + given + " (it writes " + command.Code + ".rcf), then run: refx " +
                    bare};
    if (extension == ".dat" || extension == ".xye" || extension == ".xy" || extension == ".xys" || extension == ".int" ||
        extension == ".csv" || extension == ".uxd" || extension == ".xrdml" || extension == ".udf")
        return {" => " + given + " is a data file, not a control file.", expected,
                " => Give the control file's code first, then the data file: refx code " + given};
    return {" => " + given + " is not a control file.", expected,
            " => Give the code of a control file (xx for xx.rcf): refx xx"};
}

namespace {

// The program from its start to its normal end; a stop leaves it as a Refinement_Stop.
int run_console_program(Refinement_Model::Refinement_Job& job, std::vector<std::string> arguments) {
    Install_Console_Screen(job);
    LTMD_Messages::Install_Console_Messages();
    Refinement_Model::Process_Settings.Abnormal_Job_Ends = 0;
    Refinement_Model::Process_Settings.Bound_Held_Job_Ends = 0;
    install_answer_source();
    Refinement_Output::Install_Final_Output_Routines();
    Refinement_Search::Install_Search_Routines();
    job.Screen_Unit = Standard_Output_Unit;
    int jobs = 1;
    std::string wrong = Take_Thread_Option(arguments);
    if (wrong.empty()) wrong = Take_Sequential_Jobs_Option(arguments, jobs);
    if (!wrong.empty()) {
        Write_Screen_Message(wrong);
        Close_All_Units();
        return 1;
    }

    std::string line = Assemble_Command_Line(arguments);
    bool with_arguments = !Trim_Right(line).empty();
    bool final_prompt = false;
    while (true) {
        Console_Command c;
        if (with_arguments) {
            c = Parse_Command_Line(line);
            if (c.Sequential) return run_sequential(job, line, jobs);
            if (!c.Log_Name.empty()) {
                Write_Program_Banner();
                Write_Screen_Message("                       RCF file: " + c.Code + ".rcf");
                Write_Screen_Message("                       DAT file: " + c.Data_File_Name +
                                     (c.Data_File_Extension.empty() ? std::string(".dat") : c.Data_File_Extension));
                Write_Screen_Message("    Refinora log-output in file: " + c.Log_Name);
                // The log is an output of the job: it waits for the job's lock and its inputs.
                if (!lock_job(c.Code)) return 1;
                add_command_inputs(c);
                Hold_Log_File(job, c.Log_Name);
            }
            Write_Program_Banner();
            final_prompt = c.Final_Prompt;
            if (const std::vector<std::string> hint = Not_A_Control_File_Lines(c); !hint.empty()) {
                for (const std::string& text : hint) Write_Screen_Message(text);
                Close_All_Units();
                return 1;
            }
        } else {
            Write_Program_Banner();
            std::optional<std::string> typed = Read_Prompt_Line("  ==> Give the code of the files (xx for xx.rcf): ");
            if (!typed) return end_of_input_without_job();
            c.Code = trim(*typed);
            if (c.Code.empty()) Refinement_Model::Show_Stop_Warning("  No input file has been provided! ", 1);
            if (Starts_Sequential_Run(c.Code)) return run_sequential(job, line, jobs);
        }
        job.Sequential_Mode = 0;
        job.Sequential_Files_Processed = 0;
        // Only a data file named on the command line, not one found by the code (nor a code typed
        // at the prompt), reduces the run's outputs.
        job.Job.Command_Line_Data_File = with_arguments && c.Data_File_Named;
        job.Job.Multi_Pattern_Mode = false;

        if (!lock_job(c.Code)) return 1;
        char answer = 's';
        while (answer == 's' || answer == 'S') {
            Prepare_Console_Job(job, c.Code, c.Data_File_Name, c.Data_File_Extension);
            Refinement_Cycle::Run_Refinement_Job(job, 0);
            show_job_files(job, c.Code);
            if (with_arguments) {
                answer = 'q';
            } else {
                Write_Console_Line(" => Do you want to continue (<cr>=N)? ");
                std::optional<std::string> reply = Read_Prompt_Line("         (s:same, a:another problem): ");
                if (!reply) Write_Console_Line("");  // the input has ended: the program ends normally
                answer = reply && !reply->empty() ? (*reply)[0] : ' ';
            }
        }
        if (answer != 'a' && answer != 'A') break;
        line.clear();
        with_arguments = false;
    }
    return end_program(final_prompt);
}

}  // namespace

int Console_Main_Program(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& arguments) {
    // A line over its limit in any file the run reads stops the job, as a file that cannot be
    // read does.
    const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) { Refinement_Model::Stop_With_Warning(" => " + text); });
    // The files of the command that the run reads (those of each job are added by the job): no
    // output of the run replaces one.
    const runtime::Run_Inputs command_inputs;
    int status = 0;
    try {
        status = run_console_program(job, arguments);
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        // A log that still waits (the job stopped before it named its inputs) takes its lines.
        (void)Open_Held_Log(job);
        return Refinement_Model::End_Stopped_Program(stop);
    }
    if (!Open_Held_Log(job)) status = std::max(status, 1);
    runtime::Close(Log_Unit);
    return status;
}

}  // namespace Refinement_Console
