/*
 * Runs one refinement after another over a range of numbered data files.
 * Run_Window_Sequential_Mode takes its settings from a command text or, when that is empty, from
 * the options dialog, and passes them to run_series, which finds out how the file names write
 * their numbers, then refines each file and copies its results. The save flags live in the
 * program's record and not in the settings, so parsing a command changes shared state. Messages
 * move between pane and log through job.Screen_Unit, which run_series sets back to the window
 * before it reports the end.
 */
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_sequential.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/console/sequential_mode.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/save_decision.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/setup/sample_temperature.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_screen.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Right;
using Refinement_Model::Write_Screen_Message;

std::string trim_left(std::string_view s) { return std::string(LTMD_Text_Utilities::Trim_Left(s)); }

// The text up to the next blank, and the rest left-adjusted; false when no blank follows.
bool take_word(std::string& text, std::string& word) {
    // On false both strings stay as they were. A last word without a blank after it is not taken:
    // "lab6 data 1 5" gives "lab6" and leaves "data 1 5", but "lab6" alone fails.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return false;
    word = text.substr(0, blank);
    text = trim_left(text.substr(blank + 1));
    return true;
}

// Past the text up to the next blank, left-adjusted.
void drop_word(std::string& text) {
    // Unlike take_word this also uses up a last word, leaving the text empty.
    const std::size_t blank = text.find(' ');
    text = blank == std::string::npos ? std::string() : trim_left(text.substr(blank + 1));
}

bool exists(const std::string& name) {
    // With the error code a path that cannot be examined counts as absent instead of throwing. A
    // folder of that name does not count either.
    std::error_code ec;
    return fs::is_regular_file(fs::path(name), ec);
}

void remove_file(const std::string& name) {
    // A file that is not there is no error.
    std::error_code ec;
    fs::remove(fs::path(name), ec);
}

// These two decide where the following Write_Screen_Message lines go, since the screen sink reads
// the unit at every line.
void to_window(Refinement_Model::Refinement_Job& job) { job.Screen_Unit = Refinement_Console::Standard_Output_Unit; }
void to_log(Refinement_Model::Refinement_Job& job) { job.Screen_Unit = Refinement_Console::Log_Unit; }

// Writes to the log whatever Screen_Unit says, so it needs the log to be open.
void log_line(std::string_view line) { runtime::Write_Line(Refinement_Console::Log_Unit, line); }

[[noreturn]] void command_stop(std::string_view rest) {
    Write_Screen_Message("  ==> Error in command line! cmd_line=" + std::string(Trim_Right(rest)));
    Refinement_Model::Stop_With_Warning("Refinora stopped!");
}

// The data code split at the last point of its file name (one of a folder, "../yy", belongs to
// the prefix): the prefix, and the extension from the point on (".dat" without a point).
void split_data_code(const std::string& code, std::string& prefix, std::string& extension) {
    // "run/lab.xy" gives "run/lab" and ".xy"; "../yy" has no point in its file name and gives
    // "../yy" and ".dat".
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(code);
    if (dot == std::string::npos) {
        prefix = code;
        extension = ".dat";
    } else {
        prefix = code.substr(0, dot);
        extension = code.substr(dot);
    }
}

// The number of digits of a number in its plain width: 9 for values that the plain width
// cannot tell (negative, above 99999999); 0 has the one digit it shows.
int plain_digits(int n) {
    // 9 lies above the greatest width that Window_Number_Width tries, so its loop makes no turn
    // for such numbers.
    if (n < 0 || n > 99999999) return 9;
    return int(std::to_string(n).size());
}

void write_log_header(const Window_Sequential_Settings& s) {
    const std::string stars = "   " + std::string(58, '*');
    log_line("");
    log_line("");
    log_line("     " + stars);
    log_line("     " + Program_Line(3));
    log_line("     " + stars);
    log_line(" => Analysis of data files of code: " + std::string(Trim_Right(s.Prefix)));
    log_line(runtime::Format("(A,I4,A,I4)", "    between  numbers ", s.First, " and ", s.Last));
    log_line(" => The code of the starting *.rcf file is:" + std::string(Trim_Right(s.Code)));
}

void write_window_banner() {
    const std::string stars = "        " + std::string(58, '*');
    for (const std::string& line :
         {std::string(), stars, Program_Line(8), stars,
          std::string("                       M U L T I -- P A T T E R N                "),
          std::string("            Rietveld, Profile Matching & Integrated Intensity"),
          std::string("                 Refinement of X-ray and/or Neutron Data"),
          std::string("                           Sequential Mode  "), std::string()})
        Write_Screen_Message(line);
}

// Goes through one series: lock, inputs, log, number width, then a loop that prepares, runs and
// copies each file. An early return shows its reason in an error box, except for a blank code,
// which ends the series without a word.
void run_series(Refinement_Model::Refinement_Job& job, const Window_Sequential_Settings& settings, const std::string& command_copy, bool multi) {
    using namespace Refinement_Model;
    Window_Sequential_Settings s = settings;
    if (Trim_Right(s.Code).empty()) return;
    const std::string code(Trim_Right(s.Code));
    // An extension typed without its point gets one: "xy" becomes ".xy".
    if (s.Extension.empty() || s.Extension[0] != '.') s.Extension = "." + s.Extension;

    job.Sequential_Mode = 1;
    job.Temperature_File_Given = s.Temperature_File_Given;
    job.Temperature_File_Name = s.Temperature_File_Name;
    job.Sequential_Files_Processed = s.Start_Count;
    job.Sequential_Option_Letters.clear();
    // One letter per flag, in the flags' order: on, off, on, off, off gives "ynynn".
    for (bool on : Program.Sequential_Save_Flags) job.Sequential_Option_Letters += on ? 'y' : 'n';

    // The series may run backwards: 10 to 5 counts down, and equal ends give a single file.
    const int step = s.Last < s.First ? -1 : 1;
    // The series takes the job's lock for its time, and the files it reads are inputs of the
    // run from the start: neither its log nor a copy of a result replaces one.
    if (const std::string busy = Refinement_Console::Lock_Job(code); !busy.empty()) {
        Show_Error_Message(busy);
        return;
    }
    const Refinement_Console::Job_Lock_Scope locked;
    const runtime::Run_Inputs series_inputs;
    {
        std::string last_tried;
        // The width is needed here already, because the input files have to be registered before
        // the log is opened. A failure is passed over at this point; the same probe is made again
        // below, where the log is open and the failure can be reported.
        const int probed = Window_Number_Width(s, multi, last_tried);
        Refinement_Console::Sequential_Settings series;
        series.Code = code;
        series.Prefix = std::string(Trim_Right(s.Prefix));
        series.Extension = s.Extension;
        series.First = s.First;
        series.Last = s.Last;
        series.Temperature_File_Given = s.Temperature_File_Given;
        series.Temperature_File_Name = s.Temperature_File_Name;
        if (probed >= 0) Refinement_Console::Add_Series_Inputs(series, probed, multi);
    }
    if (!Refinement_Console::Open_Log_File(job, code + ".log")) {
        to_window(job);
        Show_Error_Message("! Error opening the log file " + code + ".log !");
        return;
    }
    write_log_header(s);
    to_window(job);
    write_window_banner();

    std::string last_tried;
    const int width = Window_Number_Width(s, multi, last_tried);
    // The names are probed with the lower of the two numbers, so that is the one shown, also for a
    // series that counts down. The log is open by now and must be closed before returning.
    if (width < 0) {
        Write_Screen_Message("  Command line: " + command_copy);
        Write_Screen_Message("  Initial file name: " +
                             Refinement_Console::Sequential_File_Name(std::string(Trim_Right(s.Prefix)),
                                                                      std::min(s.First, s.Last), 0) +
                             s.Extension);
        Show_Error_Message("Abnormal end... Illegal format of data files' names!: " + last_tried);
        runtime::Close(Refinement_Console::Log_Unit);
        return;
    }
    const std::string dashes = "    " + std::string(76, '-');
    for (const std::string& line :
         {std::string(), dashes,
          "    -- Running Refinora (" + std::string(Window_Version_Text) + "QXF) in sequential mode ... ", dashes,
          std::string()})
        Write_Screen_Message(line);
    if (!command_copy.empty()) {
        Write_Screen_Message("  Command line: " + command_copy);
        Write_Screen_Message("");
    }

    // The console's result copies read the code and the save switches of these settings.
    Refinement_Console::Sequential_Settings copies;
    copies.Code = code;
    // The copies know four switches; the fifth flag reaches the job through the option letters set
    // above.
    for (std::size_t k = 0; k < 4; ++k) copies.Switches[k] = Program.Sequential_Save_Flags[k];

    const std::string prefix(Trim_Right(s.Prefix));
    // A reference to the job's own counter, which began at Start_Count, so that a continued series
    // goes on with its numbering.
    int& count = job.Sequential_Files_Processed;
    to_log(job);
    // The numbers run in a wider type: a last number of INT_MAX must end the loop.
    Refinement_Console::Sequential_Progress progress(s.First, s.Last);
    for (long long number = s.First; step > 0 ? number <= s.Last : number >= s.Last; number += step) {
        const int n = int(number);
        const std::string name = Refinement_Console::Sequential_File_Name(prefix, n, width);
        // In multi-pattern mode the disk is not asked: every number of the range is run.
        const bool found = multi || exists(name + s.Extension);
        // Told of every number, also of missing files. Its line, when there is one, goes to the
        // window, and the screen then returns to the log for the run's own output.
        if (const std::optional<std::string> line = progress.Probed(found)) {
            to_window(job);
            Write_Screen_Message(*line);
            to_log(job);
        }
        if (!found) continue;
        Refinement_Console::Prepare_Console_Job(job, code, name, s.Extension);
        // Set for every file, after the job has been prepared for it and before it runs.
        job.Job.Command_Line_Data_File = true;
        job.Job.Multi_Pattern_Mode = multi;
        Refinement_Cycle::Run_Refinement_Job(job, 0);
        ++count;
        const float chi2 = job.Pattern_Agreement[0].All.Chi2;
        const std::string data_name(Trim_Right(job.Per_Pattern_Block[0].Data_File_Name));
        std::string line;
        if (multi)
            line = runtime::Format("(T6,A,I3,T72,A,F12.3)",
                                   " ## Refinora processing sequential multi_pattern file number: ", count,
                                   ": Chi2 = ", chi2);
        else
            line = runtime::Format("(T6,A,A,T60,A,F12.3)", " ## Refinora processing ", name + s.Extension,
                                   ": Chi2 = ", chi2);
        to_window(job);
        Write_Screen_Message(line);
        to_log(job);
        // Both names carry the code and not the number, so each file's run would meet those of the
        // file before. They are removed before the results are copied.
        remove_file(code + ".out");
        remove_file(code + ".sum");
        // The copies are named after the data file the job itself recorded, or after the numbered
        // name when it recorded none.
        Refinement_Console::Copy_Sequential_Results(job, copies, data_name.empty() ? name : data_name, multi);
        log_line(std::string(80, '-'));
    }
    to_window(job);
    runtime::Close(Refinement_Console::Log_Unit);
    if (count > 0) {
        Refinement_Model::Write_Screen_Message_Values(" Number of processed files: ", count, 0.0f, 1);
        Write_Screen_Message(" => Normal end...Details in " + code + ".log file");
    } else {
        Write_Screen_Message(" WARNING!: No file processed! Check the input code for data files! ");
    }
}

}  // namespace

std::string Browse_Code_From_Path(std::string_view path) { return std::string(LTMD_Text_Utilities::Without_Extension(path)); }

// Reads the words in order: "lab6 data.xy 1 20 yny" gives the code "lab6", the prefix "data", the
// extension ".xy", the numbers 1 and 20, and turns on the first and third save flags. No value
// comes back when a code or the numbers are missing, or when the temperature option names no file.
std::optional<Window_Sequential_Settings> Parse_Window_Sequential_Command(std::string_view command) {
    Window_Sequential_Settings s;
    std::string text = trim_left(command);
    std::string data_code;
    if (!take_word(text, s.Code) || !take_word(text, data_code)) return std::nullopt;
    if (!runtime::Read_List(text, s.First, s.Last).ok()) return std::nullopt;
    split_data_code(data_code, s.Prefix, s.Extension);
    // The two numbers were read without being taken off the text, so they are dropped here.
    drop_word(text);
    drop_word(text);
    // "-temp" and its file come off first, so that a command with fewer than five flag
    // characters before it ("1 2 y -temp t.dat") still names its temperature file.
    if (Refinement_Console::Take_Temperature_Option(text, s.Temperature_File_Name)) {
        if (s.Temperature_File_Name.empty()) return std::nullopt;
        s.Temperature_File_Given = true;
    }
    // The next five characters are the save flags, whatever they are.
    for (int k = 0; k < 5 && !text.empty(); ++k) {
        // Only a "y" has an effect: any other character uses up its place and leaves the flag as
        // an earlier series set it.
        if (text[0] == 'y' || text[0] == 'Y') Program.Sequential_Save_Flags[std::size_t(k)] = true;
        // Blanks between the flags are optional: "y n y" and "yny" mean the same.
        text = trim_left(text.substr(1));
    }
    // What follows the five flags is the count to start from. Text that is not a number leaves the
    // default.
    if (!text.empty()) {
        int count = 0;
        if (runtime::Read_List(text, count).ok()) s.Start_Count = count;
    }
    return s;
}

// Finds how the files write their numbers by looking for the one with the lower number: 0 for the
// plain form, otherwise the padded width, or -1 when no such file exists. last_tried then holds
// the last name looked for, which the error box shows.
int Window_Number_Width(const Window_Sequential_Settings& s, bool multi, std::string& last_tried) {
    const int m = std::min(s.First, s.Last);
    const std::string prefix(Trim_Right(s.Prefix));
    last_tried = Refinement_Console::Sequential_File_Name(prefix, m, 0) + s.Extension;
    // Multi-pattern mode takes the plain form without looking at the disk.
    if (multi || exists(last_tried)) return 0;
    const int d = plain_digits(m);
    // Widths run from 8 down to one more than the number's own digits, since the plain form has
    // been tried: 12 has two digits, so 8 to 3 are tried, and the widest match wins.
    for (int width = 8; width > d; --width) {
        last_tried = Refinement_Console::Sequential_File_Name(prefix, m, width) + s.Extension;
        if (exists(last_tried)) return width;
    }
    return -1;
}

// The command text chooses the source: an empty one opens the options dialog, any other is parsed.
// Without a dialog service an empty command ends as a cancelled run.
void Run_Window_Sequential_Mode(Refinement_Model::Refinement_Job& job, std::string_view command, bool multi) {
    const Refinement_Console::Job_Lock_Scope locked;
    const std::string command_copy(Trim_Right(trim_left(command)));
    to_window(job);
    job.Sequential_Files_Processed = 0;
    Window_Sequential_Settings s;
    if (command_copy.empty()) {
        std::optional<Sequential_Options> o;
        if (Program.Services.Show_Sequential_Options) o = Program.Services.Show_Sequential_Options();
        if (!o) {
            Write_Screen_Message("  Sequential run of Refinora cancelled! ");
            return;
        }
        s.Code = o->Code;
        // The dialog has a field for the extension, so the data code is used whole and not split
        // at its point.
        s.Prefix = o->Data_Code;
        if (s.Prefix.find("multi_pattern") != std::string::npos) multi = true;
        s.Extension = std::string(Trim_Right(trim_left(o->Extension)));
        if (s.Extension.empty()) s.Extension = ".dat";
        s.First = o->First;
        s.Last = o->Last;
        // Replaces all five flags, off ones included, whereas a command can only turn flags on.
        Program.Sequential_Save_Flags = o->Save;
    } else {
        std::string rest = command_copy;
        std::string code;
        const bool has_code = take_word(rest, code);
        // The lock comes before the first file the series writes (the saved starting file).
        if (has_code)
            if (const std::string busy = Refinement_Console::Lock_Job(code); !busy.empty()) {
                Show_Error_Message(busy);
                return;
            }
        // Saved before the command is fully parsed and before any run; the series goes on even
        // when the copy fails.
        if (has_code) (void)Copy_File_Whole(code + ".rcf", code + "_init_save.rcf");
        std::optional<Window_Sequential_Settings> parsed = Parse_Window_Sequential_Command(command_copy);
        if (!parsed) {
            // The stop message shows the part after the two codes, where reading failed: "lab6
            // data x 5" reports "x 5". When the second code cannot be taken, the text after the
            // first is shown.
            std::string after = rest;
            std::string data;
            if (has_code) take_word(after, data);
            command_stop(has_code ? after : command_copy);
        }
        s = *parsed;
    }
    run_series(job, s, command_copy, multi);
}

}  // namespace Refinement_Window
