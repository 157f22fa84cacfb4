#include "refinement/console/sequential_mode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include "library/maths/text_case.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/folder_listing.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/rcf_pattern_blocks.hpp"
#include "refinement/output/save_decision.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/sample_temperature.hpp"

namespace Refinement_Console {

namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Right;

std::string trim_left(std::string_view s) {
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

// The word up to the first blank, or a name in double quotes (names with blanks); the text
// keeps the rest without leading blanks. False when nothing follows the word.
bool take_word(std::string& text, std::string& word) {
    text = trim_left(text);
    if (!text.empty() && text[0] == '"') {
        const std::size_t close = text.find('"', 1);
        if (close == std::string::npos || close + 1 >= text.size()) return false;
        word = text.substr(1, close - 1);
        text = trim_left(text.substr(close + 1));
        return !text.empty();
    }
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return false;
    word = text.substr(0, blank);
    text = trim_left(text.substr(blank + 1));
    return true;
}

void command_error(std::string_view text) {
    Write_Console_Line("  ==> Error in command line! cmd_line=" + runtime::Quoted_Input(Trim_Right(text)));
}

// A run names its files after the two codes: an empty one (a quoted "" or a bare <cr> at
// the prompt) would make hidden files such as ".rcf" and ".log". The console line that says
// which code is empty, or nothing when both are given.
const char* empty_code(std::string_view code, std::string_view data_code) {
    if (LTMD_Text_Utilities::Trim_Blanks(code).empty()) return "  ==> The code of the starting *.rcf file is empty!";
    if (LTMD_Text_Utilities::Trim_Blanks(data_code).empty()) return "  ==> The code of the data files is empty!";
    return nullptr;
}

bool exists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(name), ec);
}

// Copies source onto target when the source exists, whole and never over a file the run reads
// (the run-time's whole-file copy). A failure is reported and the run goes on; as a failed
// write, it makes the program end with status 1.
void copy_result(const std::string& source, const std::string& target) {
    if (!exists(source)) return;
    if (const std::string failure = runtime::Copy_File_Whole(source, target); !failure.empty())
        Write_Console_Line(" => Cannot copy " + source + " to " + target + ": " + failure);
}

void remove_file(const std::string& name) {
    std::error_code ec;
    fs::remove(fs::path(name), ec);
}

std::string pattern_name(Refinement_Model::Refinement_Job& job, int p) {
    return std::string(Trim_Right(job.Per_Pattern_Block[p - 1].Data_File_Name));
}

void write_log_banner(Refinement_Model::Refinement_Job& job, const Sequential_Settings& s) {
    const auto log_line = [&job](std::string_view line) { Write_Log_Line(job, line); };
    const std::string stars = "   " + std::string(58, '*');
    std::string title = "   ** PROGRAM Refinora.2k (" + std::string(Program_Version) + "QXF)";
    if (title.size() < stars.size() - 3) title.resize(stars.size() - 3, ' ');
    title += " **";
    std::string system;
    if (Refinement_Model::OS_Tag == "WIN") system = "           (WindowsConsole-version - Sequential mode)";
    else if (Refinement_Model::OS_Tag == "LIN") system = "            (LinuxConsole-version - Sequential mode)";
    else if (Refinement_Model::OS_Tag == "MAC") system = "           (MacOS Console-version - Sequential mode)";
    else system = "                (Console-version - Sequential mode)";
    log_line("");
    log_line("");
    for (const std::string& l :
         {stars, title, stars, std::string("                  M U L T I -- P A T T E R N                "),
          std::string("       Rietveld, Profile Matching & Integrated Intensity"),
          std::string("            Refinement of X-ray and/or Neutron Data"), system})
        log_line("     " + l);
    log_line("");
    log_line("                       L O G   F I L E");
    log_line("");
    log_line("");
    log_line(" => Analysis of data files of code: " + s.Prefix);
    log_line(runtime::Format("(A,I4,A,I4)", "    between  numbers ", s.First, " and ", s.Last));
    log_line(" => The code of the starting *.rcf file is:" + s.Code);
}

// The dialogue's settings; nothing when a number cannot be read or the input ends first
// (ended then says so).
std::optional<Sequential_Settings> ask_settings(bool& ended) {
    ended = true;
    Sequential_Settings s;
    std::optional<std::string> r = Read_Prompt_Line("  ==> Code of the starting *.rcf file (xx for xx.rcf): ");
    if (!r) return std::nullopt;
    s.Code = std::string(Trim_Right(trim_left(*r)));
    if (const char* reason = empty_code(s.Code, "-")) {
        Write_Console_Line(reason);
        ended = false;
        return std::nullopt;
    }
    Write_Console_Line("  ==> Give the code of data files (yy for yynnn.dat,uxd,acq)  ");
    std::string shown = s.Code;
    if (shown.size() < 17) shown.resize(17, ' ');
    r = Read_Prompt_Line("                               (<cr> =" + shown + "): ");
    if (!r) return std::nullopt;
    std::string data(Trim_Right(trim_left(*r)));
    if (data.empty()) data = s.Code;
    Split_Data_Code(data, s.Prefix, s.Extension);
    for (int* n : {&s.First, &s.Last}) {
        r = Read_Prompt_Line(n == &s.First ? "  ==> Number of the starting *.dat file: "
                                           : "  ==> Number of the     last *.dat file: ");
        if (!r) return std::nullopt;
        if (!runtime::Read_List(*r, *n).ok()) {
            command_error(*r);
            ended = false;
            return std::nullopt;
        }
    }
    const char* questions[] = {"  ==> Do you want to save PRF files (<cr>=n)?: ",
                               "  ==> Do you want to save HKL files of each phase (<cr>=n)?: ",
                               "  ==> Do you want to save MIC/STR/SIZ files of each phase (<cr>=n)?: ",
                               "  ==> Do you want to save DIS files of each phase (<cr>=n)?: "};
    for (int k = 0; k < 4; ++k) {
        r = Read_Prompt_Line(questions[k]);
        if (!r) return std::nullopt;
        s.Switches[k] = !r->empty() && ((*r)[0] == 'y' || (*r)[0] == 'Y');
    }
    ended = false;
    return s;
}

// The Rcf the control file gives: the column headed "Rcf" of a comment line, read on the
// line that follows it; nothing when the file or the column is not there.
std::optional<int> control_file_rcf(const std::string& code) {
    std::ifstream in(code + ".rcf");
    std::string line, heading;
    // Lines in bounded pieces; at a line over the limit the search ends (the control-file reader
    // refuses the file with its line).
    for (runtime::Line_Read read; (read = runtime::Read_Bounded_Line(in, line, runtime::Longest_Line)) != runtime::Line_Read::End;) {
        if (read == runtime::Line_Read::Too_Long) return std::nullopt;
        if (!line.empty() && line[0] == '!') {
            heading = line.substr(1);
            continue;
        }
        if (heading.empty()) continue;
        std::istringstream head(heading), values(line);
        std::string name, value;
        while (head >> name) {
            if (!(values >> value)) break;
            if (name == "Rcf") {
                int rcf = 0;
                if (runtime::Read_List(value, rcf).ok()) return rcf;
                return std::nullopt;
            }
        }
        heading.clear();
    }
    return std::nullopt;
}

// What the console says when a job of the series stops (a data file that cannot be read, an
// illegal space group, a hole in the normal matrix): the job's screen lines went to the log,
// so the console names the job's data file (what) and control file, the number of files
// refined before it, the reader's message lines when the control-file reader or the set-up
// stopped it, and the stop's message last. The log gets the first line too. Nothing when the
// job's lines went to the console (a log that could not be opened).
void Report_Stopped_Job(Refinement_Model::Refinement_Job& job, const Sequential_Settings& s, const std::string& what, int count,
                        std::string_view message) {
    // A log that could not be opened left the job's lines on the console, the stop's among them.
    if (job.Screen_Unit != Log_Unit) return;
    const std::string line = " => The sequential run stops: the job on " + what + " (control file " + s.Code +
                             ".rcf) stopped; details in " + s.Code + ".log";
    Write_Log_Line(job, line);
    Write_Console_Line("    ");
    Write_Console_Line(line);
    Write_Console_Line(runtime::Format("(A,I5)", " => Number of processed files: ", count));
    // A stop of the control-file reader or of the set-up ends on "Program interrupted": its
    // cause is in the reader's messages (the field and the line of the file), shown before it.
    const auto& reader = LTMD_Text_Utilities::FindFMT_State;
    if (reader.FindFMT_Error_Code != 0)
        for (int k = 0; k < std::min(reader.FindFMT_Message_Count, LTMD_Text_Utilities::FindFMT_Max_Messages); ++k)
            Write_Console_Line(Refinement_Model::Screen_Message_Line(reader.FindFMT_Message_Lines[std::size_t(k)],
                                                                     Refinement_Model::Screen_Flavour::Console));
    Write_Console_Line(Refinement_Model::Screen_Message_Line(message, Refinement_Model::Screen_Flavour::Console));
}

// The endings after a data file's name of the files its job reads by that name: its
// background, its variance corrections, its intensities.
constexpr std::array<std::string_view, 3> Own_Input_Endings = {".bac", ".wgt", ".int"};

// Whether the ending after a data file's name and number names a file the job reads by that
// name (the readers find it in any case): one of Own_Input_Endings or an additional background
// profile (_1.bac to _10.bac).
bool Own_Input_Ending(std::string_view ending) {
    using LTMD_Text_Utilities::Equal_Ignoring_Case;
    for (std::string_view own : Own_Input_Endings)
        if (Equal_Ignoring_Case(ending, own)) return true;
    // an additional background profile: _1.bac to _10.bac
    if (ending.size() < 6 || ending[0] != '_' || !Equal_Ignoring_Case(ending.substr(ending.size() - 4), ".bac")) return false;
    int k = 0;
    const std::string_view digits = ending.substr(1, ending.size() - 5);
    const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    return failed == std::errc() && end == digits.data() + digits.size() && k >= 1 && k <= Refinement_Model::Max_Background_Profiles;
}

// The inputs of the later jobs of a multi-pattern series, added to `inputs` once the first
// job has read its control file: each job names the next file of every pattern (the number
// after its last "_" advanced by one) in the control file it writes back, so the names of the
// later jobs follow from the first job's. For each pattern, up to `later` names on, the data
// file and the files its job reads by its name (with the pattern's suffix for the intensities),
// to the first name whose data file is not there (the job on it stops).
void add_later_pattern_inputs(Refinement_Model::Refinement_Job& job, long long later, runtime::Run_Inputs& inputs) {
    const runtime::Folder_Listing_Scope listing;
    const int npatt = std::clamp(job.Job.NPATT, 1, Refinement_Model::Max_Patterns);
    for (int p = 1; p <= npatt; ++p) {
        const Refinement_Model::Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
        const std::string extension(LTMD_Text_Utilities::Trim_Blanks(r.Data_File_Extension));
        const std::string suffix = npatt > 1 ? "_" + std::to_string(p) : std::string();
        std::string name(Trim_Right(r.Data_File_Name));
        for (long long k = 0; k < later && !name.empty(); ++k) {
            const std::string next = Refinement_Output::Next_Series_File_Name(name);
            if (next == name) break;
            name = next;
            const std::optional<std::string> data = runtime::Resolve_File_Name(name + extension);
            if (!data) break;
            inputs.Add(*data);
            std::vector<std::string> own;
            for (std::string_view ending : Own_Input_Endings) own.push_back(name + std::string(ending));
            if (!suffix.empty()) own.push_back(name + suffix + ".int");
            for (int b = 1; b <= Refinement_Model::Max_Background_Profiles; ++b) own.push_back(name + "_" + std::to_string(b) + ".bac");
            for (const std::string& file : own)
                if (const std::optional<std::string> existing = runtime::Resolve_File_Name(file)) inputs.Add(*existing);
        }
    }
}

}  // namespace

void Copy_Sequential_Results(Refinement_Model::Refinement_Job& job, const Sequential_Settings& s, const std::string& name, bool multi) {
    const std::string& code = s.Code;
    const int npatt = std::clamp(job.Job.NPATT, 1, Refinement_Model::Max_Patterns);
    const int nph = std::clamp(job.Job.Nph, 0, Refinement_Model::Max_Phases);
    const std::string first = multi ? pattern_name(job, 1) : name;
    if (s.Switches[0]) {
        if (multi) {
            for (int p = 1; p <= npatt; ++p)
                copy_result(code + "_" + std::to_string(p) + ".prf", pattern_name(job, p) + ".prf");
        } else {
            copy_result(code + ".prf", name + ".prf");
        }
    }
    if (s.Switches[1]) {
        for (int f = 1; f <= nph; ++f) {
            const std::string phase = std::to_string(f);
            if (multi) {
                for (int p = 1; p <= npatt; ++p)
                    copy_result(code + phase + "_" + std::to_string(p) + ".hkl", pattern_name(job, p) + "_" + phase + ".hkl");
            } else {
                copy_result(code + phase + ".hkl", name + "_" + phase + ".hkl");
            }
        }
    }
    if (s.Switches[2]) {
        for (int f = 1; f <= nph; ++f) {
            const std::string phase = std::to_string(f);
            // A multi-pattern job writes a microstructure file of each pattern (code<f>_<n>.mic).
            if (multi) {
                for (int p = 1; p <= npatt; ++p)
                    copy_result(code + phase + "_" + std::to_string(p) + ".mic", pattern_name(job, p) + "_" + phase + ".mic");
            } else {
                copy_result(code + phase + ".mic", name + "_" + phase + ".mic");
            }
            copy_result(code + "_strain_" + phase + ".str", first + "_strain_" + phase + ".str");
            copy_result(code + "_size_" + phase + ".siz", first + "_size_" + phase + ".siz");
        }
    }
    if (s.Switches[3]) {
        for (int f = 1; f <= nph; ++f) {
            const std::string phase = std::to_string(f);
            copy_result(code + "_" + phase + ".dis", first + "_" + phase + ".dis");
        }
    }
}

void Split_Data_Code(const std::string& data_code, std::string& prefix, std::string& extension) {
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(data_code);
    if (dot == std::string::npos) {
        prefix = data_code;
        extension = ".dat";
    } else {
        prefix = data_code.substr(0, dot);
        extension = data_code.substr(dot, 6);
    }
}

bool Take_Temperature_Option(std::string& tail, std::string& file) {
    // "-temp" is the option wherever it stands (at the start of a word): the text before it gives
    // the switches and the count, whatever their number, and the text after it the temperature
    // file, so that "y y y n -temp t.dat" names t.dat instead of giving its letters as switches.
    std::size_t temp = tail.find("-temp");
    while (temp != std::string::npos && temp > 0 && tail[temp - 1] != ' ') temp = tail.find("-temp", temp + 1);
    if (temp == std::string::npos) return false;
    file = std::string(Trim_Right(trim_left(tail.substr(temp + 5))));
    tail.resize(temp);
    return true;
}

std::optional<Sequential_Settings> Parse_Sequential_Command(std::string_view command) {
    Sequential_Settings s;
    std::string text(Trim_Right(trim_left(command)));
    std::string data_code;
    if (!take_word(text, s.Code) || !take_word(text, data_code)) {
        command_error(text);
        return std::nullopt;
    }
    if (!runtime::Read_List(text, s.First, s.Last).ok()) {
        command_error(text);
        return std::nullopt;
    }
    if (const char* reason = empty_code(s.Code, data_code)) {
        command_error(command);
        Write_Console_Line(reason);
        return std::nullopt;
    }
    Split_Data_Code(data_code, s.Prefix, s.Extension);
    // past the two numbers
    for (int k = 0; k < 2; ++k) {
        const std::size_t blank = text.find(' ');
        text = blank == std::string::npos ? std::string() : trim_left(text.substr(blank + 1));
    }
    if (Take_Temperature_Option(text, s.Temperature_File_Name)) {
        s.Temperature_File_Given = true;
        if (s.Temperature_File_Name.empty()) {
            command_error(command);
            Write_Console_Line("  ==> -temp needs the name of the temperature file!");
            return std::nullopt;
        }
    }
    text = std::string(Trim_Right(text));
    for (int k = 0; k < 5 && !text.empty(); ++k) {
        s.Switches[k] = text[0] == 'y' || text[0] == 'Y';
        text = trim_left(text.substr(1));
    }
    if (!text.empty()) {
        if (text[0] == 'n' || text[0] == 'N') {
            s.Final_Enter = false;
            text = text.substr(1);
        }
        if (!trim_left(text).empty()) {
            int count = 0;
            s.Start_Count = runtime::Read_List(text, count).ok() ? count : 0;
        }
    }
    return s;
}

std::string Sequential_File_Name(const std::string& prefix, int n, int width) {
    if (width <= 0) return prefix + std::to_string(n);
    return prefix + runtime::Format("(I" + std::to_string(width) + "." + std::to_string(width) + ")", n);
}

int Probe_Number_Width(const Sequential_Settings& s, bool multi_pattern) {
    const int probe = std::min(s.First, s.Last);
    std::string format;
    int digits = 9;
    Refinement_Model::Integer_Width_Format(probe, format, &digits);
    if (multi_pattern || exists(Sequential_File_Name(s.Prefix, probe, 0) + s.Extension)) return 0;
    if (digits < 8) {
        for (int width = 8; width > digits; --width)
            if (exists(Sequential_File_Name(s.Prefix, probe, width) + s.Extension)) return width;
    }
    return -1;
}

void Add_Series_Inputs(const Sequential_Settings& s, int width, bool multi) {
    if (const std::optional<std::string> control = runtime::Resolve_File_Name(s.Code + ".rcf"))
        runtime::Add_Rewritten_Run_Input(*control);
    if (s.Temperature_File_Given)
        if (const std::optional<std::string> temperatures =
                runtime::Resolve_File_Name(std::string(Trim_Right(trim_left(s.Temperature_File_Name)))))
            runtime::Add_Run_Input(*temperatures);
    if (multi) return;
    // The data files are found by one listing of their folder, not number by number: a range of
    // thousands of millions costs no more than the files there are. The same listing gives the
    // files each job reads by its data file's name (its background, its additional background
    // profiles, its variance corrections, its intensities), in any case as the readers find
    // them: a later job's are inputs before the log opens and before the first copy.
    const fs::path prefix(s.Prefix);
    const std::string stem = prefix.filename().string();
    const fs::path folder = prefix.has_parent_path() ? prefix.parent_path() : fs::path(".");
    const long long low = std::min(s.First, s.Last), high = std::max(s.First, s.Last);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= stem.size() || !LTMD_Text_Utilities::Equal_Ignoring_Case(std::string_view(name).substr(0, stem.size()), stem))
            continue;
        const std::string_view rest = std::string_view(name).substr(stem.size());
        long long number = 0;
        const auto [last, failed] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (failed != std::errc() || last == rest.data() || number < low || number > high) continue;
        const std::string_view digits = rest.substr(0, std::size_t(last - rest.data())), ending = rest.substr(digits.size());
        // the name the series gives that number (its padding), so that only its files count
        const std::string series_name = Sequential_File_Name(s.Prefix, int(number), width);
        const std::string series_stem = fs::path(series_name).filename().string();
        if (ending == s.Extension) {
            if (series_stem + s.Extension == name && exists(series_name + s.Extension)) runtime::Add_Run_Input(series_name + s.Extension);
        } else if (Own_Input_Ending(ending) &&
                   LTMD_Text_Utilities::Equal_Ignoring_Case(std::string_view(name).substr(0, stem.size() + digits.size()), series_stem) &&
                   exists(series_name + s.Extension)) {
            runtime::Add_Run_Input(prefix.has_parent_path() ? (folder / name).string() : name);
        }
    }
}

Sequential_Progress::Sequential_Progress(long long first, long long last)
    : total_((last >= first ? last - first : first - last) + 1), next_(std::chrono::steady_clock::now() + Interval) {}

std::optional<std::string> Sequential_Progress::Probed(bool found) {
    ++probed_;
    if (found) ++found_;
    // the clock is asked once every 1024 numbers: a probe costs about a microsecond
    if (probed_ % 1024 != 0 || std::chrono::steady_clock::now() < next_) return std::nullopt;
    next_ = std::chrono::steady_clock::now() + Interval;
    return " => Sequential run: " + std::to_string(probed_) + " of " + std::to_string(total_) + " numbers probed, " +
           std::to_string(found_) + " data files found";
}

int Run_Sequential_Mode(Refinement_Model::Refinement_Job& job, std::string_view text, bool multi, int jobs) {
    using namespace Refinement_Model;
    const bool dialogue = Trim_Right(text).empty();
    bool ended = false;
    std::optional<Sequential_Settings> settings = dialogue ? ask_settings(ended) : Parse_Sequential_Command(text);
    if (!settings) {
        if (ended) {
            Write_Console_Line("");
            Write_Console_Line(" => End of input: the sequential run has not been given its settings! ");
        }
        return 1;
    }
    const Sequential_Settings& s = *settings;

    job.Sequential_Files_Processed = s.Start_Count;
    job.Sequential_Option_Letters.clear();
    for (bool on : s.Switches) job.Sequential_Option_Letters += on ? 'y' : 'n';
    job.Temperature_File_Given = s.Temperature_File_Given;
    job.Temperature_File_Name = s.Temperature_File_Name;

    // Every run of the job takes its lock; the log waits for it and for the first job's inputs,
    // and the files the series reads (its data files, the control file and the temperature
    // file) are inputs of the run from the start: neither the log nor a copy of a result
    // replaces one.
    if (const std::string busy = Lock_Job(s.Code); !busy.empty()) {
        Write_Console_Line(busy);
        return 1;
    }
    // Names that give no data file refuse the series before its log is held: the log of a
    // refused command would replace a file those names were meant to bring (a link to one).
    const int width = Probe_Number_Width(s, multi);
    if (width < 0) {
        Write_Console_Line(" ");
        Write_Console_Line("");
        Write_Console_Line(" => Abnormal end... Illegal format of names of data files! ");
        (void)Read_Prompt_Line(" => Press <Enter> to close this session ....\n");
        return 1;
    }
    Add_Series_Inputs(s, width, multi);
    Hold_Log_File(job, s.Code + ".log");
    // A multi-pattern series learns the names of its later files from its first job: they are
    // inputs of the series before that job opens the log.
    runtime::Run_Inputs series_inputs;
    const auto open_log = Process_Settings.Job_Inputs_Known;
    struct Hook_Restored {
        const std::function<void(Refinement_Job&)>& hook;
        ~Hook_Restored() { Process_Settings.Job_Inputs_Known = hook; }
    } restored{open_log};
    if (multi) {
        const long long later = std::llabs(static_cast<long long>(s.Last) - s.First);
        Process_Settings.Job_Inputs_Known = [&open_log, &series_inputs, later, first = true](Refinement_Job& running) mutable {
            if (first) add_later_pattern_inputs(running, later, series_inputs);
            first = false;
            if (open_log) open_log(running);
        };
    }
    const auto log_line = [&job](std::string_view line) { Write_Log_Line(job, line); };
    write_log_banner(job, s);
    Write_Console_Line(" ");
    Write_Console_Line("");

    const std::string dashes = "    " + std::string(76, '-');
    std::string running = "    -- Running Refinora (" + std::string(Program_Version) + "QXF) in sequential mode ... ";
    Write_Console_Line("");
    Write_Console_Line(dashes);
    Write_Console_Line(running);
    Write_Console_Line(dashes);
    Write_Console_Line("");

    // The series names the data file of every job, and the control-file reader makes Rcf 1 for
    // a job whose data file is named for it: each job writes the control file back, whatever
    // the file asks for, and the next job starts from it.
    if (const std::optional<int> rcf = control_file_rcf(s.Code); rcf && *rcf != 1) {
        const std::string note = " => The control file " + s.Code + ".rcf has Rcf = " + std::to_string(*rcf) +
                                 ": in sequential mode every job writes it back (Rcf = 1)";
        Write_Console_Line(note);
        log_line(note);
    }
    if (jobs > 1) {
        Write_Console_Line(" => -j " + std::to_string(jobs) + ": the files of the series are refined one after another:");
        Write_Console_Line("    each job starts from the control file the previous one wrote back");
    }
    const int step = s.Last < s.First ? -1 : 1;
    int count = s.Start_Count;
    // The numbers run in a wider type: a last number of INT_MAX must end the loop.
    Sequential_Progress progress(s.First, s.Last);
    // A long run of numbers without a data file ends the series: a last number far beyond the
    // files would otherwise be probed number by number for hours.
    long long missing = 0;
    bool cut_short = false;
    for (long long number = s.First; step > 0 ? number <= s.Last : number >= s.Last; number += step) {
        const int n = int(number);
        const std::string name = Sequential_File_Name(s.Prefix, n, width);
        const bool found = multi || exists(name + s.Extension);
        if (const std::optional<std::string> line = progress.Probed(found)) {
            Write_Console_Line(*line);
            runtime::Flush(runtime::Output_Unit);  // seen at once, also in a file or a pipe
        }
        if (!found) {
            if (++missing < Max_Consecutive_Missing_Files) continue;
            const std::string first_missing = Sequential_File_Name(s.Prefix, int(number - step * (missing - 1)), width);
            const std::string stop = " => " + std::to_string(Max_Consecutive_Missing_Files) +
                                     " numbers in a row without a data file (" + first_missing + s.Extension + " to " +
                                     name + s.Extension + "): the series of " + std::to_string(progress.Total()) +
                                     " numbers stops here";
            Write_Console_Line(stop);
            log_line(stop);
            cut_short = true;
            break;
        }
        missing = 0;
        Prepare_Console_Job(job, s.Code, name, s.Extension);
        job.Job.Command_Line_Data_File = true;
        job.Job.Multi_Pattern_Mode = multi;
        job.Sequential_Files_Processed = count;
        const int abnormal_before = Process_Settings.Abnormal_Job_Ends;
        const std::string what = multi ? "multi_pattern file number " + std::to_string(count + 1) : name + s.Extension;
        try {
            Refinement_Cycle::Run_Refinement_Job(job, 0);
        } catch (const Refinement_Stop& stop) {
            Report_Stopped_Job(job, s, what, count, stop.Message);
            throw;
        }
        if (Process_Settings.Abnormal_Job_Ends != abnormal_before) {
            // A failed job wrote no control file: the next would start again from the last good
            // one and its results would stand for a file that was not refined. The series ends.
            const std::string cause = job.Cycle_Loop_State.End_Cause.empty() ? std::string("its cycles ended abnormally")
                                                                              : job.Cycle_Loop_State.End_Cause;
            const std::string line = " => The sequential run stops: the job on " + what + " failed (" + cause + ")";
            Write_Console_Line("    ");
            Write_Console_Line(line);
            log_line(line);
            Write_Console_Line(runtime::Format("(A,I5)", " => Number of processed files: ", count));
            Write_Console_Line(" => Abnormal end...Details in " + s.Code + ".log file");
            if (s.Final_Enter) (void)Read_Prompt_Line(" => Press <Enter> to close this session ....\n");
            return 1;
        }
        ++count;
        job.Sequential_Files_Processed = count;
        const float chi2 = job.Pattern_Agreement[0].All.Chi2;
        if (multi)
            Write_Console_Line(runtime::Format("(T6,A,I3,T72,A,G12.3)",
                                               " ## Refinora processing sequential multi_pattern file number: ", count,
                                               ": Chi2 = ", chi2));
        else
            Write_Console_Line(runtime::Format("(T6,A,A,T60,A,G12.3)", " ## Refinora processing ", name + s.Extension,
                                               ": Chi2 = ", chi2));
        remove_file(s.Code + ".out");
        remove_file(s.Code + ".sum");
        Copy_Sequential_Results(job, s, name, multi);
        log_line(std::string(80, '-'));
    }
    Write_Console_Line("    ");
    if (count == 0) Write_Console_Line(" => No file processed! Check the input code for data files! ");
    Write_Console_Line(runtime::Format("(A,I5)", " => Number of processed files: ", count));
    Write_Console_Line((cut_short ? " => Series cut short...Details in " : " => Normal end...Details in ") + s.Code +
                       ".log file");
    if (s.Final_Enter) (void)Read_Prompt_Line(" => Press <Enter> to close this session ....\n");
    return cut_short ? 1 : 0;
}

}  // namespace Refinement_Console
