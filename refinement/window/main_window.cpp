/*
 * Turns command-line words, menu commands and plot-pane messages into refinement runs, keeping
 * what the window knows in the shared Program record. Start_Up must come first: it sets the path
 * separator and working directory that Dispatch_Command_Line joins file names to. The command line
 * and Load both fill in the job code and data-file name and then hand over to Run_Loaded_Job,
 * which picks the sequential series or the single job by Sequential_Flag. File names are mostly
 * relative, so the process's current directory is moved along with the job chosen. Dialogs, boxes,
 * menu marks and drawing go through the window services, several of which are tested before use
 * because they may be unset.
 */
#include "refinement/window/main_window.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/console/console_program.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/outside_inputs.hpp"
#include "refinement/output/save_decision.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/window/live_plot.hpp"
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_screen.hpp"
#include "refinement/window/window_sequential.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Right;
using Refinement_Model::Write_Screen_Message;

std::string trim(std::string_view s) { return std::string(LTMD_Text_Utilities::Trim_Blanks(s)); }

// The error-code form keeps a failed lookup from throwing: a folder, a missing file and a path
// that cannot be examined all give false.
bool exists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(name), ec);
}

// An unset variable and an empty one look the same to the caller, since a null pointer cannot be
// made into a std::string.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A blank directory stays blank, so that a name joined to it remains relative instead of starting
// at the root. "/home/u" becomes "/home/u/", and a path that already ends in the separator is
// unchanged.
std::string with_separator(std::string dir) {
    if (!dir.empty() && dir.back() != Program.Shell.Path_Separator) dir += Program.Shell.Path_Separator;
    return dir;
}

// A blank name leaves the process where it is. A failed change does not throw and the current
// directory stays as it was.
void change_directory(const std::string& dir) {
    if (trim(dir).empty()) return;
    std::error_code ec;
    fs::current_path(fs::path(trim(dir)), ec);
}

std::string lower(std::string s) {
    // The cast is needed because std::tolower is undefined for negative values other than EOF,
    // which a plain char may hold for non-ASCII bytes.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text between the first and the last double quote of a word that holds one.
std::string unquote(const std::string& word) {
    // A word without quotes comes back unchanged, and "my job.rcf" in quotes loses them. With a
    // single quote, first and last are the same position and the result is blank.
    const std::size_t first = word.find('"');
    if (first == std::string::npos) return word;
    const std::size_t last = word.rfind('"');
    return last > first ? word.substr(first + 1, last - first - 1) : std::string();
}

// Both marks are set from the one flag on each call, so the two menu items cannot end up checked
// together. Call it after changing Sequential_Flag.
void set_mode_marks() {
    if (!Program.Services.Set_Menu_Check) return;
    Program.Services.Set_Menu_Check(Command_Normal, Program.Shell.Sequential_Flag == 0);
    Program.Services.Set_Menu_Check(Command_Sequential, Program.Shell.Sequential_Flag == 1);
}

// A missing dialog service gives the same answer as a cancelled dialog, so callers need to handle
// just one case of no choice.
std::optional<std::string> select_file(std::string_view filter, std::string_view title, std::string_view start) {
    if (!Program.Services.Select_Open_File) return std::nullopt;
    return Program.Services.Select_Open_File(filter, title, start);
}

// The data-file search for Job_Code in the current directory; the file dialog when no
// suffix gives a file. False when the user cancelled the dialog.
bool find_data_file() {
    // The order is the priority, since the search stops at the first file found: with both job.dat
    // and job.xys present, job.dat is taken. The first text of a pair is what is looked for, the
    // second what is recorded as the extension.
    static const std::pair<const char*, const char*> suffixes[] = {
        {".dat", ".dat"}, {".uxd", ".uxd"}, {".int", ".int"}, {"1.int", ".int"},
        {".udf", ".udf"}, {".csv", ".csv"}, {".xrdml", ".xrdml"}, {".xys", ".xys"}};
    const std::string code = trim(Program.Shell.Job_Code);
    for (const auto& [suffix, extension] : suffixes) {
        if (exists(code + suffix)) {
            Program.Shell.Data_File_Name = code;
            Program.Shell.Data_File_Extension = extension;
            return true;
        }
    }
    const std::optional<std::string> chosen =
        select_file("Data files|*.dat; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|", "Select data file", "");
    if (!chosen) {
        // Both fields are emptied so that the data file of an earlier job cannot be mistaken for
        // this one's.
        Program.Shell.Data_File_Name.clear();
        Program.Shell.Data_File_Extension.clear();
        return false;
    }
    std::string name, directory;
    Split_File_Path(*chosen, name, directory, Program.Shell.Path_Separator);
    Program.Shell.Working_Directory = directory;
    // The last point divides the name: "scan.1.xy" gives "scan.1" and ".xy". A name without a
    // point is kept whole with a blank extension.
    const std::size_t dot = name.rfind('.');
    Program.Shell.Data_File_Name = dot == std::string::npos ? name : name.substr(0, dot);
    Program.Shell.Data_File_Extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return true;
}

// A control file that cannot be read (missing, a folder, unreadable) is said in a box, and
// the program then asks for nothing more about it: true when it can be read.
bool control_file_readable(const std::string& file) {
    // The check returns a text describing the problem, and a blank text means the file can be
    // read.
    const std::string problem = runtime::Input_File_Problem(file);
    if (problem.empty()) return true;
    Show_Error_Message("! Error opening the " + runtime::Quoted_Input(file) + " file: " + problem + " !");
    return false;
}

// The job flags of the command line's control file: NPATT in the first ten lines (not in the
// title, the first line, which the refinement never reads as NPATT), or a Job of absolute value
// 2 or 3 behind "!Job". False when the file cannot be read.
bool scan_job_flags() {
    // Cleared before anything can fail, so the flag of an earlier job does not carry over to this
    // one.
    Program.Shell.Multi_Pattern = false;
    const std::string file = trim(Program.Shell.Job_Code) + ".rcf";
    if (!control_file_readable(file)) return false;
    std::ifstream in(file);
    if (!in) {
        Show_Error_Message("! Error opening the " + file + " file !");
        return false;
    }
    std::string line;
    // k is the index of the line just read, with the title at 0. The line behind "!Job" is read
    // inside the loop and counted by the extra ++k: a "!Job" at k = 3 has its values at k = 4 and
    // the search goes on at 5.
    for (int k = 0; k < 10 && std::getline(in, line); ++k) {
        if (k > 0 && line.find("NPATT") != std::string::npos) {
            Program.Shell.Multi_Pattern = true;
            return true;
        }
        if (k > 0 && line.find("!Job") != std::string::npos) {
            // A file that ends right behind "!Job" is still readable, so the answer is true and
            // the job counts as single-pattern.
            if (!std::getline(in, line)) return true;
            ++k;
            int job_flag = 0;
            // The sign does not matter here: -3 marks the job as multi-pattern just as 3 does,
            // while 0 or 1 lets the search continue.
            if (runtime::Read_List(line, job_flag).ok() && (std::abs(job_flag) == 2 || std::abs(job_flag) == 3)) {
                Program.Shell.Data_File_Name = trim(Program.Shell.Job_Code);
                Program.Shell.Multi_Pattern = true;
                return true;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<Menu_Item> Main_Menu_Items() {
    // The mark on "Normal" agrees with the shell's starting Sequential_Flag of 0; later changes go
    // through set_mode_marks.
    return {{Command_Load, "Load", "", false},
            {Command_Edit_Rcf, "Edit RCF", "", false},
            {Command_Sequential, "Sequential", "Mode", false},
            {Command_Normal, "Normal", "Mode", true},
            {Command_Run, "Run", "", false},
            {Command_Exit, "Exit", "", false}};
}

std::string Program_Line(int indent) {
    std::string line = std::string(std::size_t(std::max(indent, 0)), ' ') + "** PROGRAM Refinora.2k (" +
                       Window_Version_Text + "QXF)";
    // The last three columns are reserved for " **". With indent 2 the width is 60: the text is
    // padded to 57 and the closing brings it to 60, level with the star lines of the banner. A
    // negative indent counts as 0, and a longer text is not cut.
    const std::size_t width = std::size_t(std::max(indent, 0)) + 58;
    if (line.size() < width - 3) line.resize(width - 3, ' ');
    return line + " **";
}

std::vector<std::string> Window_Banner_Lines(std::string_view os_tag) {
    const std::string stars = "  " + std::string(58, '*');
    // The Linux line is the starting value, so it also serves for a tag that is neither "WIN" nor
    // "MAC".
    std::string system = "              (Multi_Pattern:  Linux-version)";
    if (os_tag == "WIN") system = "              (Multi_Pattern: Windows-version)";
    else if (os_tag == "MAC") system = "              (Multi_Pattern:  MAC OS-version)";
    return {"",
            stars,
            Program_Line(2),
            stars,
            "                  M U L T I -- P A T T E R N                ",
            "       Rietveld, Profile Matching & Integrated Intensity",
            "           Refinement of X-ray and/or Neutron Data",
            system,
            ""};
}

void Split_File_Path(std::string_view path, std::string& name, std::string& directory, char separator) {
    // "/data/run/job.rcf" gives the directory "/data/run/" and the name "job.rcf"; a path ending
    // in the separator gives a blank name. The path must not be a view of the string passed as
    // directory, because that string is overwritten before the name is cut out.
    const std::string_view p = Trim_Right(path);
    const std::size_t last = p.rfind(separator);
    if (last == std::string_view::npos) {
        directory.clear();
        name = std::string(p);
        return;
    }
    directory = std::string(p.substr(0, last + 1));
    name = std::string(p.substr(last + 1));
}

float Read_Window_Fraction(const std::string& path) {
    // Only a regular file is read: a FIFO that no process writes would hold the window's start.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return 0.7f;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The first line holding "shorten" decides alone: "shorten = 0.8" gives 0.8, and if its
        // value cannot be read the default is returned without looking at later lines.
        if (line.find("shorten") == std::string::npos) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return 0.7f;
        float value = 0.7f;
        if (!runtime::Read_List(line.substr(eq + 1), value).ok()) return 0.7f;
        return value;
    }
    return 0.7f;
}

std::pair<int, int> Main_Window_Size(float fraction, int screen_width, int screen_height) {
    // Rounding instead of truncating keeps a product just below a whole number from losing a
    // pixel. A fraction of 0.7 on a 1920 by 1080 screen gives 1344 by 756.
    return {int(std::lround(fraction * float(screen_width))), int(std::lround(fraction * float(screen_height)))};
}

void Write_Dir_Memory() {
    // Dir_Memory is decided in Start_Up by trying to open the file for writing. When that failed,
    // Run and Exit pass through here without any message.
    if (!Program.Shell.Dir_Memory) return;
    runtime::Whole_File file;
    if (!file.Open(Program.Shell.Dir_Memory_Path)) return;
    // The order of the two lines is fixed: Start_Up takes the first as the working directory and
    // does not read the job code behind it.
    file.Check(runtime::Write_Line(file.Unit(), trim(Program.Shell.Working_Directory)));
    file.Check(runtime::Write_Line(file.Unit(), trim(Program.Shell.Job_Code)));
    file.Commit();
}

void Start_Up(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words) {
    job.Screen_Unit = Refinement_Console::Standard_Output_Unit;
    Program.Shell.Sequential_Command.clear();
    Program.Shell.Data_File_Name.clear();
    Program.Shell.Data_File_Extension.clear();
    Program.Shell.Window_Fraction = 0.7f;
#ifdef _WIN32
    Program.Shell.System_Tag = "WIND";
    Program.Shell.OS_Tag = "WIN";
    Program.Shell.Path_Separator = '\\';
    Program.Shell.Install_Directory = environment("REFINORA");
    const char* memory_name = "refinora.dir";
#else
    Program.Shell.System_Tag = "UNIX";
    // Any system other than Windows and macOS is tagged "LIN", which also selects the Linux line
    // of the banner.
    Program.Shell.OS_Tag = Refinement_Model::OS_Tag == "MAC" ? "MAC" : "LIN";
    Program.Shell.Path_Separator = '/';
    Program.Shell.Install_Directory = environment("HOME");
    const char* memory_name = ".refinora_dir";
#endif
    // The separator is added before the two file names below are appended directly to this text.
    // If the environment variable is unset the directory stays blank and those names become
    // relative.
    Program.Shell.Install_Directory = with_separator(trim(Program.Shell.Install_Directory));
    Program.Shell.Dir_Memory_Path = Program.Shell.Install_Directory + memory_name;
    // The window's size comes from the dimension file the refinement reads for its limits (the
    // current directory's, else the one in REFINORA, which the toolbar edits); the installation
    // directory's copy only when neither exists.
    const std::optional<std::string> dimension_file = Refinement_Model::Dimension_File_Path();
    Program.Shell.Window_Fraction =
        Read_Window_Fraction(dimension_file ? *dimension_file : Program.Shell.Install_Directory + "refinora.dim");

    std::error_code ec;
    // Taken before the change of directory at the end, so it is the folder the program was started
    // from. On failure the path is empty and with_separator leaves it so.
    const std::string current = with_separator(fs::current_path(ec).string());
    Program.Shell.Dir_Memory = false;
    if (!words.empty()) {
        Program.Shell.Working_Directory = current;
        // The file is made anew (empty) and rewritten on Run and Exit.
        std::ofstream made(Program.Shell.Dir_Memory_Path, std::ios::trunc);
        Program.Shell.Dir_Memory = bool(made);
    } else {
        // Without command-line words the window returns to the remembered directory. If there is
        // none, the name stays blank and change_directory below does nothing.
        Program.Shell.Working_Directory.clear();
        if (exists(Program.Shell.Dir_Memory_Path)) {
            std::ifstream in(Program.Shell.Dir_Memory_Path);
            std::string line;
            if (std::getline(in, line)) {
                // std::getline removes just the line feed, so a file with CR LF line ends would
                // otherwise leave a carriage return in the directory name.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                Program.Shell.Working_Directory = with_separator(trim(line));
            }
            // Opening for append tests whether the file can be written without emptying it, so the
            // remembered directory survives until Run or Exit rewrites it.
            Program.Shell.Dir_Memory = bool(std::ofstream(Program.Shell.Dir_Memory_Path, std::ios::app));
        } else {
            std::ofstream made(Program.Shell.Dir_Memory_Path);
            Program.Shell.Dir_Memory = bool(made);
        }
    }
    change_directory(Program.Shell.Working_Directory);
}

void Dispatch_Command_Line(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& words) {
    if (words.empty()) return;
    // The word is lowered before the test so that its case does not matter; the remaining words
    // keep theirs, as they may hold file names.
    if (Refinement_Console::Starts_Sequential_Run(lower(words[0]))) {
        std::string command;
        // The words behind the first are put back together with one blank between them, without a
        // leading one: "a", "b", "c" become "a b c".
        for (std::size_t k = 1; k < words.size(); ++k) command += (k > 1 ? " " : "") + words[k];
        Program.Shell.Sequential_Command = trim(command);
        Program.Shell.Sequential_Flag = 1;
        set_mode_marks();
        if (Program.Shell.Sequential_Command.find("multi_pattern") != std::string::npos)
            Program.Shell.Multi_Pattern = true;
        Run_Window_Sequential_Mode(job, Program.Shell.Sequential_Command, Program.Shell.Multi_Pattern);
        Program.Window_Plot.Reset();
        Program.Shell.Job_Loaded = true;
        return;
    }
    std::string name, directory;
    // A name relative to the current folder is joined to it; a full path stands as it is.
    const std::string given = unquote(words[0]);
    const std::string path = fs::path(given).is_absolute() ? given : Program.Shell.Working_Directory + given;
    Split_File_Path(path, name, directory, Program.Shell.Path_Separator);
    Program.Shell.Working_Directory = directory;
    // The move must come before scan_job_flags and the data-file search, which open files by the
    // bare job name.
    change_directory(directory);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const std::string ext = name.substr(dot + 1);
        // Just an extension of the control file is removed. Another ending belongs to the job
        // code: "run.v2" stays as it is and its control file is "run.v2.rcf".
        if (ext == "rcf" || ext == "RCF" || ext == "Rcf" || ext == "RCf") name.resize(dot);
    }
    Program.Shell.Job_Code = name;
    Program.Shell.Data_File_Named = false;
    // The box has already been shown by then. Returning here leaves Job_Loaded as it was and
    // starts nothing, and the window stays open for Load.
    if (!scan_job_flags()) return;
    // A multi-pattern job is not asked for a single data file, so both the second word and the
    // search are passed over.
    if (!Program.Shell.Multi_Pattern) {
        bool accepted = false;
        if (words.size() > 1) {
            const std::string word = trim(unquote(words[1]));
            const std::size_t point = LTMD_Text_Utilities::Extension_Point(word);
            const std::string data_name = point == std::string::npos ? word : word.substr(0, point);
            // A data file given without an extension is first looked for as .dat: "scan" is tried
            // as "scan.dat", while "scan.xy" is divided into "scan" and ".xy".
            const std::string extension = point == std::string::npos ? ".dat" : word.substr(point);
            if (!data_name.empty() && (exists(data_name + extension) || exists(data_name + ".int"))) {
                Program.Shell.Data_File_Name = data_name;
                Program.Shell.Data_File_Extension = extension;
                Program.Shell.Data_File_Named = Refinement_Console::Names_Data_File(name, word);
                accepted = true;
            }
        }
        // The answer is dropped on purpose: if the user cancels the dialog, the run still starts,
        // with a blank data-file name and extension.
        if (!accepted) (void)find_data_file();
    }
    // Run_Loaded_Job chooses its branch by this flag, so it has to be set before the call.
    Program.Shell.Sequential_Flag = 0;
    set_mode_marks();
    Run_Loaded_Job(job);
    Program.Shell.Job_Loaded = true;
}

void Load_Control_File(bool& cancelled) {
    Program.Shell.Data_File_Name.clear();
    Program.Shell.Data_File_Named = false;
    // The flag means that nothing is to be run. Besides a dialog left without a choice, it is set
    // when a .new file cannot be kept or copied and when the control file cannot be read; the
    // caller starts the job when it stays false.
    cancelled = false;
    const std::optional<std::string> chosen =
        select_file("RCF files|*.rcf;*.new|", "Select input RCF file", Program.Shell.Working_Directory);
    if (!chosen) {
        cancelled = true;
        return;
    }
    std::string name, directory;
    Split_File_Path(*chosen, name, directory, Program.Shell.Path_Separator);
    Program.Shell.Working_Directory = directory;
    change_directory(directory);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const std::string ext = name.substr(dot + 1);
        // A refined file is not run under its own name: choosing job.new copies it over job.rcf
        // and loads that. The old job.rcf has to be kept first, because the copy replaces its
        // contents.
        if (ext.find("new") != std::string::npos || ext.find("NEW") != std::string::npos) {
            const std::string target = name.substr(0, dot) + ".rcf";
            if (!Keep_Control_File_Before_Copy(name, target)) {
                cancelled = true;
                return;
            }
            if (!Copy_File_Whole(name, target)) {
                // Else the job would run the old control file, not the file chosen.
                Show_Error_Message("! Error copying " + name + " to " + target + " !");
                cancelled = true;
                return;
            }
            name = target;
            // The name has changed, and the position is needed again further down to cut the
            // extension off the job code.
            dot = name.rfind('.');
        }
    }
    Program.Shell.Job_Code = name;
    Program.Shell.Multi_Pattern = false;
    int job_flag = 0;
    // A control file that cannot be opened or whose first lines are no control file's (a file
    // of random bytes) is said in a box; the program stays, asking for no data file.
    {
        if (!control_file_readable(name)) {
            cancelled = true;
            return;
        }
        std::ifstream in(name);
        std::string line;
        bool read = false;
        // The first line is the title and is read away here, so a title beginning with "NPATT" has
        // no effect.
        if (in && std::getline(in, line)) {
            while (std::getline(in, line)) {
                // Comment lines and W_PAT lines are passed over, and the first line that is not an
                // NPATT line either must begin with the job number. After the title, the lines
                // "NPATT 2", "! Job" and "3 7" set Multi_Pattern and give job_flag 3. If the file
                // ends before such a line, read stays false and the box below appears.
                if (line.rfind("!", 0) == 0 || line.rfind("W_PAT", 0) == 0) continue;
                if (line.rfind("NPATT", 0) == 0) {
                    Program.Shell.Multi_Pattern = true;
                    continue;
                }
                read = runtime::Read_List(line, job_flag).ok();
                break;
            }
        }
        if (!read) {
            Show_Error_Message("! Error reading the " + name + " file: it is not a control file !");
            cancelled = true;
            return;
        }
    }
    // Cut after the file has been read, since opening it needed the name with its extension. Later
    // code adds ".rcf" to the job code itself.
    if (dot != std::string::npos) Program.Shell.Job_Code = name.substr(0, dot);
    if (job_flag == 2 || std::abs(job_flag) == 3 || Program.Shell.Multi_Pattern) {
        // For these jobs the data-file search is skipped: the job code stands in as the data-file
        // name and the extension is left blank.
        Program.Shell.Data_File_Name = Program.Shell.Job_Code;
        Program.Shell.Data_File_Extension.clear();
        return;
    }
    if (!find_data_file()) cancelled = true;
}

void Run_Loaded_Job(Refinement_Model::Refinement_Job& job) {
    if (Program.Services.Clear_Plot_Pane) Program.Services.Clear_Plot_Pane();
    if (Program.Shell.Sequential_Flag == 1) {
        if (Program.Shell.Sequential_Command.find("multi_pattern") != std::string::npos)
            Program.Shell.Multi_Pattern = true;
        Run_Window_Sequential_Mode(job, Program.Shell.Sequential_Command, Program.Shell.Multi_Pattern);
    } else {
        for (const std::string& line : Window_Banner_Lines(Program.Shell.OS_Tag)) Write_Screen_Message(line);
        // Both are set back because the job record is shared with the sequential mode and may
        // still hold the values of an earlier series.
        job.Sequential_Files_Processed = 0;
        job.Sequential_Mode = 0;
        Refinement_Console::Prepare_Console_Job(job, trim(Program.Shell.Job_Code), Program.Shell.Data_File_Name,
                                                Program.Shell.Data_File_Extension);
        // Only a data file named on the command line makes the run one of the sequential kind
        // (its output switches reduced, Rcf 1); the job's own data file, found beside it, does
        // not, as in the console build.
        job.Job.Command_Line_Data_File = Program.Shell.Data_File_Named;
        job.Job.Multi_Pattern_Mode = false;
        // Every run takes the job's lock for its time: a run of the same job by another
        // program (refx, a second window) meanwhile is refused.
        if (const std::string busy = Refinement_Console::Lock_Job(trim(Program.Shell.Job_Code)); !busy.empty()) {
            Show_Error_Message(busy);
            Program.Window_Plot.Reset();
            return;
        }
        // Created once Lock_Job has accepted the job, so a refused run never gets this far. It
        // lives to the end of the block and thus outlasts Run_Refinement_Job.
        const Refinement_Console::Job_Lock_Scope locked;
        Refinement_Cycle::Run_Refinement_Job(job, 0, 1);
    }
    Program.Window_Plot.Reset();
}

std::vector<std::string> Edit_Rcf_Arguments() { return {"tabex", trim(Program.Shell.Job_Code) + ".rcf"}; }

bool Plot_Messages_Enabled() { return Program.Shell.Job_Loaded; }

Plot_Pane_Response Handle_Plot_Pane(Refinement_Model::Refinement_Job& job, Plot_Pane_Event event, float gx, float gy) {
    Plot_Pane_Response r;
    // The response is then all defaults: no tracking, no band and no redraw, so the window has
    // nothing to do.
    if (!Plot_Messages_Enabled() || !Program.Window_Plot.Ready()) return r;
    // A redraw reads the pattern's arrays as they are now (after a job: its final profile).
    const auto redraw = [&r, &job] {
        // The data are refreshed before the picture is taken from the plot, otherwise the drawing
        // would show the arrays as they were at the previous refresh.
        Program.Window_Plot.Refresh(Plot_Data_From_Model(job));
        if (Program.Services.Draw_Plot) Program.Services.Draw_Plot(Program.Window_Plot.Picture(true));
        r.Redrawn = true;
    };
    switch (event) {
    case Plot_Pane_Event::Left_Press: Program.Window_Plot.Left_Press(gx, gy); break;
    case Plot_Pane_Event::Pointer_Move: Program.Window_Plot.Pointer_Move(gx, gy); break;
    case Plot_Pane_Event::Left_Release:
        // Left_Release tells whether the picture has to be drawn again; when it answers false, the
        // picture already on the pane stays.
        if (Program.Window_Plot.Left_Release(gx, gy)) redraw();
        break;
    case Plot_Pane_Event::Right_Press:
        // Refreshed before Right_Press so that the view it sets rests on the present arrays;
        // redraw then draws with that view.
        Program.Window_Plot.Refresh(Plot_Data_From_Model(job));
        Program.Window_Plot.Right_Press();
        redraw();
        break;
    case Plot_Pane_Event::Resized: redraw(); break;
    case Plot_Pane_Event::Exposed: break;
    }
    // Asked after the event has been handled, so a press can switch tracking on and a release can
    // switch it off in the same response. The band below is reported for an expose too, which lets
    // the window repaint it.
    r.Track_Pointer = Program.Window_Plot.Dragging();
    if (const std::optional<Plot_Rectangle> band = Program.Window_Plot.Rubber_Band()) {
        r.Show_Band = true;
        r.Band_X0 = band->X0;
        r.Band_Y0 = band->Y0;
        r.Band_X1 = band->X1;
        r.Band_Y1 = band->Y1;
    }
    return r;
}

bool Handle_Menu_Command(Refinement_Model::Refinement_Job& job, int command) {
    switch (command) {
    case Command_Load:
        if (Program.Shell.Sequential_Flag == 1) {
            // Load in sequential mode starts a series with an empty command. The stored one is
            // cleared as well, so that a later Run does not repeat the words of the command line.
            Program.Shell.Sequential_Command.clear();
            Run_Window_Sequential_Mode(job, "", Program.Shell.Multi_Pattern);
            Program.Window_Plot.Reset();
            Program.Shell.Job_Loaded = true;
        } else {
            bool cancelled = false;
            Load_Control_File(cancelled);
            if (!cancelled) {
                Run_Loaded_Job(job);
                Program.Shell.Job_Loaded = true;
            }
        }
        return true;
    case Command_Edit_Rcf:
        // Without a loaded job there is no control file to edit. True is still returned, because
        // false would end the program.
        if (!Program.Shell.Job_Loaded) return true;
        if (Program.Services.Launch) {
            const std::string failure = Program.Services.Launch(Edit_Rcf_Arguments());
            // A blank text from Launch means there is nothing to report; any other text goes to
            // the user as it is.
            if (!trim(failure).empty()) Show_Error_Message(failure);
        }
        return true;
    case Command_Sequential:
        // Changing the mode starts nothing; it decides what the next Load or Run will do.
        Program.Shell.Sequential_Flag = 1;
        set_mode_marks();
        return true;
    case Command_Normal:
        Program.Shell.Sequential_Flag = 0;
        set_mode_marks();
        return true;
    case Command_Run:
        // Written before the run, so the directory and job are remembered even if the program ends
        // during it.
        Write_Dir_Memory();
        // Without a control file the job driver would end the program: say so instead.
        if (Program.Shell.Sequential_Flag == 0 && trim(Program.Shell.Job_Code).empty()) {
            Show_Error_Message("! No RCF file loaded: choose one with Load !");
            return true;
        }
        Run_Loaded_Job(job);
        return true;
    case Command_Exit:
        Write_Dir_Memory();
        return false;
    default: return true;
    }
}

bool Copy_File_Whole(const std::string& source, const std::string& target) {
    // The underlying copy returns a failure text, blank on success. It is reduced to yes or no
    // here; Keep_Control_File_Before_Copy calls the runtime function directly because it shows the
    // text.
    return runtime::Copy_File_Whole(source, target).empty();
}

namespace {

// Whether two files hold the same bytes (false when either cannot be read).
bool Same_Bytes(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Comparing sizes first settles most differing files without reading them, and a size that
    // cannot be had counts as different.
    const auto size = fs::file_size(a, ec);
    if (ec || fs::file_size(b, ec) != size || ec) return false;
    std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
    std::array<char, 4096> block_a{}, block_b{};
    // Files of 5000 bytes are compared as blocks of 4096 and 904, the short read ending the loop.
    // Files of exactly 4096 bytes need a second read of 0 bytes to reach the end. Two empty files
    // compare as equal.
    while (in_a && in_b) {
        in_a.read(block_a.data(), block_a.size());
        in_b.read(block_b.data(), block_b.size());
        if (in_a.gcount() != in_b.gcount() ||
            !std::equal(block_a.begin(), block_a.begin() + in_a.gcount(), block_b.begin()))
            return false;
    }
    // The loop also ends on a read error, so the files count as equal just when both streams
    // reached their end.
    return in_a.eof() && in_b.eof();
}

}  // namespace

bool Keep_Control_File_Before_Copy(const std::string& source, const std::string& target) {
    const std::optional<std::string> existing = runtime::Exact_File_Name(target);
    // With no file in the way, or with one holding the same bytes, the copy loses nothing and no
    // backup is made. From here on the name found is used rather than target.
    if (!existing || Same_Bytes(source, *existing)) return true;
    const std::string backup = Refinement_Output::Free_Backup_Name(*existing);
    // The backup is a copy, not a rename, so the control file stays in place if the later copy
    // over it fails.
    if (const std::string failure = runtime::Copy_File_Whole(*existing, backup); !failure.empty()) {
        Show_Error_Message("! Error keeping " + *existing + " as " + backup + " (" + failure + "): " + source +
                           " is not copied over it !");
        return false;
    }
    Write_Screen_Message(" => " + *existing + " is kept as " + backup + " before " + source + " replaces it");
    return true;
}

}  // namespace Refinement_Window
