// Running the refinement program from the plotter: a single run on a chosen control file whose
// new profile file comes back into the store, and the arguments of a sequential run.
#include "plotter/io/refinement_runs.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/io/prf_reader.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/setting_lines.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

#include <array>
#include <cctype>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

namespace fs = std::filesystem;
using LTMD_Messages::Show_Error_Box;

constexpr std::size_t Run_Text_Width = 256;
constexpr int Reader_Message_Width = 256;
constexpr std::string_view Program_Title = "Refinora Program";
constexpr std::string_view Rcf_Filter = "Input RCF File|*.rcf;*.new|";
constexpr std::string_view Data_Filter =
    "Input DAT INT Files|*.dat; *.xy; *.xys; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|";
constexpr std::string_view Prf_Not_Found = "PRF File not found";

// ---- small texts ---------------------------------------------------------------------------

// The position just past the last "/" or "\" (0 when there is none).
std::size_t Name_Start(std::string_view path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? 0 : last + 1;
}

std::string Without_Folder(std::string_view path) { return std::string(path.substr(Name_Start(path))); }

std::string Cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

// A line of a text file, without its CR, cut to the width; false at the end of the file.
bool Next_Line(std::istream& in, std::string& line, std::size_t width) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > width) line.resize(width);
    return true;
}

// The first integer of a line read free-form; none when its first word is not an integer.
std::optional<long> First_Integer(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t,");
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t end = at;
    if (line[end] == '+' || line[end] == '-') ++end;
    const std::size_t digits = end;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end == digits || end - digits > 9) return std::nullopt;
    if (end < line.size() && line.find_first_of(" \t,", end) != end) return std::nullopt;
    return std::stol(std::string(line.substr(at, end - at)));
}

// The confirmed file of an open dialog, made absolute; its folder becomes the current one, as
// the plotter's other file dialogs do. Empty when cancelled.
std::string Choose_Open_File(std::string_view title, std::string_view filter, std::string_view start) {
    const std::string chosen = std::string(Trim_Blanks_And_Tabs(
        Gui::Open_File_Dialog(std::string(title), std::string(filter), std::string(start))));
    if (chosen.empty()) return {};
    std::error_code error;
    fs::path path = fs::absolute(chosen, error);
    if (error) path = chosen;
    if (const fs::path folder = path.parent_path(); !folder.empty()) fs::current_path(folder, error);
    return path.string();
}

// The existing file of this name, in any letter case; empty when there is none.
std::string Existing(const std::string& path) {
    const std::optional<std::string> found = runtime::Resolve_File_Name(path);
    return found ? *found : std::string();
}

// Copies the new control file over the job's .rcf whole: a temporary copy beside the target
// renamed over it, so a failed copy leaves the old control file as it was. False, after a box
// that says why, when the copy could not be made.
bool Copy_Over_Control_File(const std::string& source, const std::string& target) {
    const std::string failure = runtime::Copy_File_Whole(source, target);
    if (failure.empty()) return true;
    Show_Error_Box("The file " + source + " cannot be copied to " + target + ":\r" + failure);
    return false;
}

// ---- the run's argument vector ---------------------------------------------------------

// The window build's name begins with "w" (the name of the program file, whatever folder a
// setting gives it); every other name is the console build, started behind the console prefix
// and asked to wait for Enter at its end.
std::vector<std::string> Refinement_Arguments(const std::string& executable, const std::string& code,
                                              const std::string& data) {
    const bool window_build = Without_Folder(executable).rfind('w', 0) == 0;
    std::vector<std::string> arguments;
    if (!window_build) arguments = Shared_State().Plot_Preferences.Environment_Preferences.Console_Prefix.Words;
    arguments.push_back(executable);
    arguments.push_back(code);
    if (!data.empty()) {
        arguments.push_back(data);
    } else if (!window_build) {
        // The console build reads its second argument as the data file: without one, the code
        // stands there (as the program would take it), so "lprompt" stays the third.
        arguments.push_back(code);
    }
    if (!window_build) arguments.emplace_back("lprompt");
    return arguments;
}

// ---- reading the profile file into the store ---------------------------------------------

// Reads the profile file into the position after the last loaded profile; false, after its box,
// when the file cannot be read, the position then given back.
bool Read_Run_Profile(const std::string& file) {
    if (Shared_State().nperfiles >= Max_Profiles) {
        Show_Error_Box(Store_Full_Message);
        return false;
    }
    ++Shared_State().nperfiles;
    const auto slot = static_cast<std::size_t>(Shared_State().nperfiles - 1);
    bool error = true;
    std::string message;
    Read_Prf_File(file, Shared_State().Profile_Data[slot], Shared_State().Profile_Files[slot], error, message, Reader_Message_Width);
    if (!error) return true;
    Show_Error_Box(message.rfind("ERROR 00", 0) == 0 ? std::string(Prf_Not_Found) : std::string("Unknown PRF Format"));
    Shared_State().Profile_Data[slot] = Diffraction_Pattern{};
    Shared_State().Profile_Files[slot] = Profile_File_Record{};
    --Shared_State().nperfiles;
    return false;
}

}  // namespace

// ---- steps ---------------------------------------------------------------------------------

Control_File_Head Read_Control_File_Head(const std::string& path) {
    Control_File_Head head;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        head.problem = "the file cannot be opened";
        return head;
    }
    std::vector<std::string> lines;
    std::string line;
    // Six lines are searched for "!Job"; a seventh holds the job of a "!Job" on the sixth.
    while (lines.size() < 7 && Next_Line(in, line, Run_Text_Width)) lines.push_back(line);
    if (lines.size() < 4) {
        head.problem = "the file ends before its fourth line";
        return head;
    }
    head.readable = true;
    // Line 1 is the title, which the refinement never reads as NPATT: a title that names
    // NPATT ("COMM tests of NPATT") leaves a single-pattern file in need of its data file.
    for (std::size_t i = 1; i < 4; ++i)
        if (lines[i].find("NPATT") != std::string::npos) {
            head.needs_data_file = false;
            return head;
        }
    for (std::size_t i = 0; i < lines.size() && i < 6; ++i) {
        if (lines[i].find("!Job") == std::string::npos) continue;
        const std::optional<long> job = i + 1 < lines.size() ? First_Integer(lines[i + 1]) : std::nullopt;
        if (!job) {
            head.readable = false;
            head.problem = "no job number follows its \"!Job\" line";
            return head;
        }
        if (*job == 2 || *job == 3 || *job == -2 || *job == -3) {
            head.needs_data_file = false;
            return head;
        }
    }
    return head;
}

std::optional<fs::file_time_type> File_Written_At(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

bool Written_Since(const fs::path& path, const std::optional<fs::file_time_type>& before) {
    const std::optional<fs::file_time_type> now = File_Written_At(path);
    return now && (!before || *now != *before);
}

// ---- the single run ------------------------------------------------------------------------

void Run_Refinement_On_Rcf(bool& status) {
    status = true;
    const std::string chosen = Choose_Open_File(Program_Title, Rcf_Filter, Cut(std::string(Trim_Blanks_And_Tabs(Shared_State().Current_Control_File)), Run_Text_Width));
    if (chosen.empty()) return;

    const Control_File_Head head = Read_Control_File_Head(chosen);
    if (!head.readable) {
        Show_Error_Box("Unable to read the control file: " + chosen + "\r" + head.problem);
        return;
    }
    // The extension is that of the file's own name, never a "." of a folder.
    const std::size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || dot < Name_Start(chosen)) {
        Show_Error_Box("The control file has no extension: " + chosen);
        return;
    }
    const std::string code_path = chosen.substr(0, dot);
    const std::string extension = chosen.substr(dot);
    if (extension.find("new") != std::string::npos || extension.find("NEW") != std::string::npos) {
        if (!Copy_Over_Control_File(chosen, code_path + ".rcf")) return;
    }

    // The run works in the control file's folder, so the code goes without it.
    const std::string folder = fs::path(code_path).parent_path().string();
    const std::string code = Without_Folder(code_path);
    std::string data;
    if (head.needs_data_file) {
        if (const std::string dat = Existing(code_path + ".dat"); !dat.empty()) {
            data = code;
            Shared_State().Current_Data_File = dat;
        } else if (const std::string integrated = Existing(code_path + ".int"); !integrated.empty()) {
            data = code;
            Shared_State().Current_Data_File = integrated;
        } else {
            const std::string given = std::string(Trim_Blanks_And_Tabs(
                Gui::Open_File_Dialog(std::string(Program_Title), std::string(Data_Filter), Cut(Shared_State().Current_Data_File, Run_Text_Width))));
            if (given.empty()) return;
            std::error_code error;
            fs::path path = fs::absolute(given, error);
            if (error) path = given;
            Shared_State().Current_Data_File = path.string();
            // A data file beside the control file goes by its name, one elsewhere by its path.
            data = path.parent_path() == fs::path(folder) ? Without_Folder(path.string()) : path.string();
        }
    }
    Shared_State().Current_Control_File = code_path + ".rcf";

    const std::string executable = std::string(Trim_Blanks_And_Tabs(Shared_State().Plot_Preferences.Environment_Preferences.Refinement_Exe));
    if (executable.empty()) {
        Show_Error_Box("No program is set for the refinement.");
        return;
    }
    // A profile file of an earlier run is never taken for this run's result: only one written
    // while the program ran counts.
    const fs::path profile = fs::path(code_path + ".prf");
    const fs::path first_pattern = fs::path(code_path + "_1.prf");
    const std::optional<fs::file_time_type> profile_before = File_Written_At(profile);
    const std::optional<fs::file_time_type> first_before = File_Written_At(first_pattern);

    Gui::Launch_Options options;
    options.working_folder = folder;
    const Gui::Launch_Result result = Gui::Launch_And_Wait(Refinement_Arguments(executable, code, data), options);
    if (!result.message.empty()) {
        Show_Error_Box(result.message);
        return;
    }
    if (result.exit_code != 0) Show_Error_Box(executable + " ended with exit status " + std::to_string(result.exit_code));

    std::string written;
    if (Written_Since(profile, profile_before))
        written = profile.string();
    else if (Written_Since(first_pattern, first_before))
        written = first_pattern.string();
    if (written.empty()) {
        const bool stale = profile_before.has_value() || first_before.has_value();
        Show_Error_Box(std::string(Prf_Not_Found) +
                       (stale ? "\rThe run wrote no new profile file; the one present is of an earlier run." : ""));
        return;
    }
    if (Read_Run_Profile(written)) status = false;
}

// ---- the sequential run's dialog -----------------------------------------------------------

namespace {

constexpr int Dialog_Sequential = 151;
constexpr int Field_Control_File = 1326;
constexpr int Button_Select_Control = 1400;
constexpr int Field_Data_Code = 1407;
constexpr int Field_First = 1401;
constexpr int Field_Last = 1402;
constexpr int Field_Temperature_File = 1674;
constexpr int Button_Select_Temperature = 1711;
constexpr int Button_Ok = 1;
constexpr int Button_Cancel = 2;
// The switches in the order the program reads them: PRF, HKL, MIC/SIZ/STR, DIS, CALC files.
constexpr std::array<int, 5> Switch_Boxes{1403, 1404, 1405, 1406, 1710};
constexpr std::size_t Working_Text_Width = 200;

Gui::Control Field(int number, Gui::Control_Kind kind, const std::string& label, int row, int column = 1) {
    Gui::Control c;
    c.number = number;
    c.kind = kind;
    c.label = label;
    c.row = row;
    c.column = column;
    return c;
}

void Register_Sequential_Dialog() {
    if (Gui::Dialog_Registered(Dialog_Sequential)) return;
    using Gui::Control_Kind;
    Gui::Control first = Field(Field_First, Control_Kind::Spin, "Enter first number :", 3);
    Gui::Control last = Field(Field_Last, Control_Kind::Spin, "Enter last number :", 4);
    for (Gui::Control* spin : {&first, &last}) {
        spin->minimum = 0;
        spin->maximum = 999999;  // written in six characters
        spin->default_value = "1";
    }
    Gui::Dialog_Table table{Dialog_Sequential, "Sequential mode of Refinora:", {},
                            {Field(Field_Control_File, Control_Kind::Text, "Enter RCF filename :", 1),
                             Field(Button_Select_Control, Control_Kind::Push_Button, "Select RCF file", 1, 2),
                             Field(Field_Data_Code, Control_Kind::Text, "Data file code [.ext] :", 2), first, last,
                             Field(1403, Control_Kind::Check, "Save PRF files", 5),
                             Field(1404, Control_Kind::Check, "Save HKL files", 5, 2),
                             Field(1405, Control_Kind::Check, "Save MIC/SIZ/STR files", 6),
                             Field(1406, Control_Kind::Check, "Save DIS files", 6, 2),
                             Field(1710, Control_Kind::Check, "Generate CALC files", 7),
                             Field(Field_Temperature_File, Control_Kind::Text, "File with temperatures (if needed)", 8),
                             Field(Button_Select_Temperature, Control_Kind::Push_Button, "Select Temperature file", 8, 2),
                             Field(Button_Ok, Control_Kind::Push_Button, "OK", 9),
                             Field(Button_Cancel, Control_Kind::Push_Button, "Cancel", 9, 2)},
                            Button_Ok};
    std::string problem;
    if (!Gui::Register_Dialog(table, &problem)) Plotter_Fault("plotter_io", "Select_Rcf_And_Temperature_Files", 1, problem);
}

std::string Field_Text(int control) {
    const Gui::Field_Read<std::string> read = Gui::Get_Text(Dialog_Sequential, control);
    return std::string(Trim_Blanks_And_Tabs(Cut(read.value, Working_Text_Width)));
}

void Add_Word(std::vector<std::string>& arguments, std::string word) {
    if (!word.empty()) arguments.push_back(std::move(word));
}

}  // namespace

void Select_Rcf_And_Temperature_Files(std::vector<std::string>& arguments, bool& status, std::string& message) {
    arguments.clear();
    Register_Sequential_Dialog();
    Gui::Load_Dialog(Dialog_Sequential);
    const int button = Gui::Run_Semi_Modeless(Dialog_Sequential, [](const Gui::Message& m) {
        if (m.kind == Gui::Message_Kind::Expose && m.window == 0) {
            Refresh_Plot_Window();
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Dialog_Sequential) return 0;
        if (m.value == Button_Select_Control) {
            // The control file goes by its code: the name before its extension, folder kept.
            const std::string file = Cut(Choose_Open_File("Select RCF file", "Input RCF File (*.rcf)|*.rcf|", {}), Working_Text_Width);
            if (!file.empty()) {
                const std::size_t dot = file.rfind('.');
                Gui::Put_Text(Dialog_Sequential, Field_Control_File,
                              dot == std::string::npos || dot < Name_Start(file) ? file : file.substr(0, dot));
            }
            return 0;
        }
        if (m.value == Button_Select_Temperature) {
            // The program reads the temperature file by its name in the folder just chosen.
            const std::string file = Cut(Choose_Open_File("Select Temperature file", "Input temp File |*.*|", {}), Working_Text_Width);
            if (!file.empty()) Gui::Put_Text(Dialog_Sequential, Field_Temperature_File, Without_Folder(file));
            return 0;
        }
        return m.value == Button_Ok || m.value == Button_Cancel ? m.value : 0;
    });
    if (button != Button_Ok) {
        status = true;
        message = std::string(Cancelled_Message);
        Gui::Unload_Dialog(Dialog_Sequential);
        return;
    }
    arguments.emplace_back("cyc");
    Add_Word(arguments, Field_Text(Field_Control_File));
    Add_Word(arguments, Field_Text(Field_Data_Code));
    for (int control : {Field_First, Field_Last})
        arguments.push_back(std::to_string(Gui::Get_Integer(Dialog_Sequential, control).value));
    for (int box : Switch_Boxes) arguments.emplace_back(Gui::Get_Check(Dialog_Sequential, box).value ? "Y" : "N");
    if (const std::string temperatures = Field_Text(Field_Temperature_File); !temperatures.empty()) {
        arguments.emplace_back("-temp");
        arguments.push_back(temperatures);
    }
    status = false;
    message = " ";
    Gui::Unload_Dialog(Dialog_Sequential);
}

}  // namespace Plotter
