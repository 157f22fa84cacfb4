#include "refinement/model/job_files.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Model {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks;

// Failure texts keep all their words however long the names are: nothing is cut.
constexpr std::size_t Message_Length = std::string::npos;

void Set_Job_Error(Refinement_Job& job, std::string_view text) { LTMD_Error_Pairs::Set_Error_Pair(job.Job_Error, job.Job_Error_Message, text, Message_Length); }

// How one name of an option is opened.
enum class Mode {
    Old_Read,        // "old", read
    Replace_Write,   // "replace", write
    Replace_Read_Write,
    Unknown_Read_Write,
    Append_Write,  // "old" at the end when the file exists, else "replace"; write
    Control_File,  // "old" (or "replace" for a "starting" job in the window build); read and write
    Whole_Write,   // written whole: a temporary file renamed over the name when the unit is closed
};

runtime::Open_Options Options_For(Refinement_Job& job, Mode mode, std::string_view name) {
    runtime::Open_Options o;
    switch (mode) {
    case Mode::Old_Read: o.status = runtime::Status::Old; o.access = runtime::Access::Read; break;
    case Mode::Replace_Write:
    case Mode::Whole_Write: o.status = runtime::Status::Replace; o.access = runtime::Access::Write; break;
    case Mode::Replace_Read_Write: o.status = runtime::Status::Replace; o.access = runtime::Access::Read_Write; break;
    case Mode::Unknown_Read_Write: o.status = runtime::Status::Unknown; o.access = runtime::Access::Read_Write; break;
    case Mode::Append_Write:
        o.access = runtime::Access::Write;
        if (runtime::File_Exists(name)) {
            o.status = runtime::Status::Old;
            o.append = true;
        } else {
            o.status = runtime::Status::Replace;
        }
        break;
    case Mode::Control_File: {
        // The control file is only read here: the refined model is written back whole, through
        // a file of its own, when the job asks for it. A window job whose code begins with
        // "starting" gets its control file created afresh.
        const std::string& code = job.Job.Control_File_Code;
        const bool starting = code.compare(0, 8, "starting") == 0;
        const bool created = Process_Settings.Screen_Message_Flavour == Screen_Flavour::Window && starting;
        o.status = created ? runtime::Status::Replace : runtime::Status::Old;
        o.access = created ? runtime::Access::Read_Write : runtime::Access::Read;
        break;
    }
    }
    return o;
}

// Makes `name` the current file name on `unit` and opens it. A unit still connected is closed
// first, as a new connection of a unit replaces the old one.
// A failure keeps why in Current_Failure: the reason an input cannot be read (not found, a
// directory, permission denied), or the run-time's refusal of an output.
bool Try_Open(Refinement_Job& job, int unit, const std::string& name, Mode mode) {
    job.Job_File_State.Current_Unit = unit;
    job.Job_File_State.Current_File_Name = name;
    job.Job_File_State.Current_Failure.clear();
    if (name.empty()) {
        job.Job_File_State.Current_Failure = "no file name given";
        return false;
    }
    if (runtime::Is_Connected(unit)) runtime::Close(unit);
    const runtime::Open_Options options = Options_For(job, mode, name);
    const runtime::Io_Result r = mode == Mode::Whole_Write ? runtime::Open_Whole_Unit(unit, name) : runtime::Open(unit, name, options);
    if (r.ok()) return true;
    // A file written whole says itself why it cannot be (a FIFO that no process reads, a
    // temporary file that cannot be created).
    const std::string problem = mode == Mode::Whole_Write                  ? std::string()
                                : options.access == runtime::Access::Read ? runtime::Input_File_Problem(name)
                                                                           : runtime::Output_File_Problem(name);
    job.Job_File_State.Current_Failure = problem.empty() ? r.message : problem;
    return false;
}

// An input the job reads: no output of the job may replace it.
bool Open_Input(Refinement_Job& job, int unit, const std::string& name, Mode mode) {
    if (!Try_Open(job, unit, name, mode)) return false;
    runtime::Add_Run_Input(runtime::Connected_Name(unit).value_or(name));
    return true;
}

// Tries the names in order; true when one opens.
bool Try_Names(Refinement_Job& job, int unit, std::initializer_list<std::string> names, Mode mode) {
    for (const std::string& name : names)
        if (Try_Open(job, unit, name, mode)) return true;
    return false;
}

// Opens one name, or reports the failure naming it.
void Open_Or_Report(Refinement_Job& job, int unit, const std::string& name, Mode mode) {
    if (!Try_Open(job, unit, name, mode)) Report_Open_Error(job, unit);
}

// The summary and the profile file are results: written whole, they stand complete under
// their names only once the run closes them, and a run killed before leaves the previous
// run's files as they were. A sequential run keeps them as files it writes in place, as it
// removes or copies them after each job.
Mode Results_Mode(const Refinement_Job& job) { return job.Sequential_Mode == 0 ? Mode::Whole_Write : Mode::Replace_Write; }

std::string Build_Suffix(Refinement_Job& job, int pattern) {
    if (!job.Job_File_State.Pattern_File_Numbering) return {};
    std::string s = "_";
    if (pattern >= 1) s += std::to_string(pattern);
    return s;
}

bool Legal_Option(int option) {
    if (option == Pattern_Numbering_Option) return true;
    if (option < -12 || option > 26) return false;
    return !(option >= -11 && option <= -2) && option != 0 && option != 23;
}

// The extensions option 5 tries after the given one (or ".dat").
constexpr std::array<std::string_view, 6> Fallback = {".uxd", ".acq", ".csv", ".udf", ".jcp", ".xrdml"};

// Option 5: the observed-data file. The extension under which a name is tried is written
// back into the pattern's extension entry before the attempt.
void Open_Observed_Data(Refinement_Job& job, int pattern, const std::string& data) {
    constexpr int unit = 4;
    Pattern_Record* p = pattern >= 1 && pattern <= Max_Patterns ? &job.Per_Pattern_Block[std::size_t(pattern - 1)] : nullptr;
    const std::string given = p ? std::string(LTMD_Text_Utilities::Trim_Blanks(p->Data_File_Extension)) : std::string();
    const std::string typed = data + given;  // the name as the job gave it
    auto attempt = [&](std::string_view ext) {
        if (p) p->Data_File_Extension = std::string(ext);
        return Open_Input(job, unit, data + std::string(ext), Mode::Old_Read);
    };
    // A data file that opens but holds nothing is refused here, naming it.
    auto refuse_empty = [&](std::string_view ext) {
        const std::string name = data + std::string(ext);
        if (runtime::Input_File_Problem(name) != "empty") return;
        runtime::Close(unit);
        Set_Job_Error(job, " ==> Error opening the data file of pattern " + std::to_string(std::max(pattern, 1)) + ": " +
                      runtime::Input_Open_Failure(name, typed));
    };
    const std::string first = given.empty() ? std::string(".dat") : given;
    if (attempt(first)) return refuse_empty(first);
    // The name looked for first says why; the others are listed by their extensions.
    const std::string why = runtime::Input_Open_Failure(data + first, typed);
    std::string others;
    for (std::string_view ext : Fallback) {
        if (attempt(ext)) return refuse_empty(ext);
        others += (others.empty() ? "" : ", ") + std::string(ext);
    }
    Set_Job_Error(job, " ==> Error opening the data file of pattern " + std::to_string(std::max(pattern, 1)) + ": " + why +
                  " (also looked for " + others + ")");
}

}  // namespace

namespace {

// Adds the first of the names that exists to the run's inputs; `skipped` (the reflection list of
// the job's code, which the run reads and writes back by design) is never added.
void Add_First_Existing(std::initializer_list<std::string> names, const std::string& skipped = {}) {
    for (const std::string& name : names)
        if (const std::optional<std::string> existing = runtime::Resolve_File_Name(name)) {
            if (name != skipped) runtime::Add_Run_Input(*existing);
            return;
        }
}

// Adds a file the control file names, when it is named and exists.
void Add_Named_Input(std::string_view given) {
    const std::string name(LTMD_Text_Utilities::Trim_Blanks(given));
    if (!name.empty()) Add_First_Existing({name});
}

// The inputs of pattern n other than its observed data, by the names the readers open them by.
void Add_Pattern_Inputs(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::string code(Trim_Right(job.Job.Control_File_Code));
    const std::string data(Trim_Right(p.Data_File_Name));
    const std::string ext(LTMD_Text_Utilities::Trim_Blanks(p.Data_File_Extension));
    // the per-pattern numbering a job of several patterns turns on once its listing is open
    const std::string sfx = job.Job.NPATT > 1 ? "_" + std::to_string(n) : std::string();
    Add_Named_Input(p.Resolution_File_Name);
    Add_Named_Input(p.Histogram_File_Name);
    // The profile-intensity file is read only by a simulated-annealing job (of the first
    // pattern's file); a profile-matching job with Ipr -1 or -2 writes it.
    if (const std::string spr(LTMD_Text_Utilities::Trim_Blanks(p.Profile_Intensity_File_Name));
        !spr.empty() && n == 1 && job.Job.Cry == 3)
        Add_Named_Input(spr.find('.') == std::string::npos ? spr + ".spr" : spr);
    if (Background_Read_From_File(p) && !data.empty()) Add_First_Existing({code + sfx + ".bac", data + ".bac"});
    if (!p.Int && (p.MORE == 2 || p.MORE == 3))
        for (int k = 1; k <= std::clamp(p.N_Background_Profiles, 0, Max_Background_Profiles); ++k)
            Add_Named_Input(Additional_Profile_File_Name(job, n, k));
    if (p.Iwg == 3 && !data.empty()) Add_First_Existing({data + ".wgt", "corr_var.wgt"});
    if (p.Npr == 8) Add_First_Existing({code + ".shp", "global.shp"});
    if (p.Cor != 0) Add_First_Existing({code + sfx + ".cor", "cor" + sfx + ".cor"});
    if (p.Uni == 10 && job.Laue_File_Names.Allocated())
        for (int f = 1; f <= std::min(p.Laue_Sets, job.Laue_File_Names.Rows); ++f) Add_Named_Input(job.Laue_File_Names.At(f, n));
    for (int ph = 1; ph <= std::clamp(job.Job.Nph, 0, Max_Phases); ++ph) {
        const Phase_Pattern_Record& pp = p.Phase[std::size_t(ph - 1)];
        const std::string label = Phase_File_Label(ph);
        const std::string own_list = code + label + sfx + ".hkl";
        const bool integrated = std::abs(pp.Irf) == 4;
        // A single-crystal calculation reads no intensities: it writes code.int, which a
        // second run of the job then writes again rather than taking it for an input.
        if (job.Job.Cry == 4) continue;
        if (!Trim_Blanks(pp.Reflection_File).empty() && !integrated) {
            Add_Named_Input(pp.Reflection_File);
        } else if (integrated && p.Uni != 10) {
            // the names option 6 tries for the intensities, in its order
            Add_First_Existing({data + ext, data + sfx + ".int", "hkl" + label + sfx + ".hkl", code + label + sfx + ".int"});
        } else if (pp.Irf >= 1 || pp.Irf <= -2) {
            Add_First_Existing({own_list, data + sfx + ".int", "hkl" + label + sfx + ".hkl", code + label + sfx + ".int"}, own_list);
        }
    }
}

}  // namespace

std::vector<std::string> Data_File_Names(std::string_view data, std::string_view extension) {
    std::vector<std::string> names{std::string(data) + (extension.empty() ? std::string(".dat") : std::string(extension))};
    for (std::string_view ext : Fallback) names.push_back(std::string(data) + std::string(ext));
    return names;
}

std::optional<std::string> Existing_Data_File(std::string_view data, std::string_view extension) {
    if (data.empty()) return std::nullopt;
    for (const std::string& name : Data_File_Names(data, extension))
        if (std::optional<std::string> existing = runtime::Resolve_File_Name(name)) return existing;
    return std::nullopt;
}

void Add_Job_Inputs(Refinement_Job& job) {
    const int npatt = std::clamp(job.Job.NPATT, 1, Max_Patterns);
    for (int n = 0; n < npatt; ++n) {
        const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n)];
        const std::string data(Trim_Right(p.Data_File_Name));
        if (data.empty()) continue;
        const std::string given(LTMD_Text_Utilities::Trim_Blanks(p.Data_File_Extension));
        const std::vector<std::string> names = Data_File_Names(data, given);
        const std::optional<std::string> existing = Existing_Data_File(data, given);
        if (existing) runtime::Add_Run_Input(*existing);
        const bool found = existing.has_value();
        // A pattern of measured points whose data file is missing stops the job before any
        // output is opened (an output of the data file's name would otherwise be read as it).
        const bool measured = std::abs(p.Job) <= 1 || p.Job == 4;
        if (!found && measured && job.Job.Cry == 0 && job.Sequential_Mode == 0 && !job.Job_Error) {
            std::string others;
            for (std::size_t k = 1; k < names.size(); ++k) others += (others.empty() ? "" : ", ") + names[k].substr(data.size());
            Set_Job_Error(job, " ==> Error opening the data file of pattern " + std::to_string(n + 1) + ": " +
                                   runtime::Input_Open_Failure(names.front(), data + given) + " (also looked for " + others + ")");
        }
    }
    for (int n = 1; n <= std::clamp(job.Job.NPATT, 0, Max_Patterns); ++n) Add_Pattern_Inputs(job, n);
    if (job.Temperature_File_Given) Add_Named_Input(job.Temperature_File_Name);
}

std::string Additional_Profile_File_Name(Refinement_Job& job, int n, int k) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::string& given = p.Background_Profile_Codes[std::size_t(k - 1)];
    if (!Trim_Blanks(given).empty()) return std::string(Trim_Blanks(given)) + ".bac";
    return std::string(Trim_Right(p.Data_File_Name)) + "_" + std::to_string(k) + ".bac";
}

std::string Phase_File_Label(int phase) { return phase >= 1 ? std::to_string(phase) : std::string(); }

bool Title_Begins_With_Comm(std::string_view title) {
    return title.substr(0, 4) == "COMM" && (title.size() == 4 || title[4] == ' ' || title[4] == '\t');
}

std::string_view Title_Without_Comm(std::string_view title) {
    return Title_Begins_With_Comm(title) ? title.substr(4) : title;
}

void Report_Open_Error(Refinement_Job& job, int unit) {
    const std::string& why = job.Job_File_State.Current_Failure;
    Set_Job_Error(job, " => Error opening file: " + runtime::Quoted_Input(Trim_Right(job.Job_File_State.Current_File_Name)) +
                  " Unit:" + runtime::Format("(I2)", unit) + (why.empty() ? std::string() : " (" + why + ")"));
}

void Open_Job_Files(Refinement_Job& job, int option, int pattern, int phase) {
    if (option == Pattern_Numbering_Option) {
        job.Job_File_State.Pattern_File_Numbering = true;
        return;
    }
    job.Job_File_State.Pattern_File_Suffix = Build_Suffix(job, pattern);
    if (!Legal_Option(option)) {
        Set_Job_Error(job, " => Illegal option nopf:" + std::to_string(option));
        return;
    }

    const std::string code(Trim_Right(job.Job.Control_File_Code));
    const Pattern_Record* p =
        pattern >= 1 && pattern <= Max_Patterns ? &job.Per_Pattern_Block[std::size_t(pattern - 1)] : nullptr;
    const std::string data = p ? std::string(Trim_Right(p->Data_File_Name)) : std::string();
    const std::string ext = p ? std::string(LTMD_Text_Utilities::Trim_Blanks(p->Data_File_Extension)) : std::string();
    const std::string& sfx = job.Job_File_State.Pattern_File_Suffix;
    const std::string ph = Phase_File_Label(phase);

    switch (option) {
    case -12:
        if (!Try_Names(job, 12, {code + sfx + ".bac", data + ".bac"}, Mode::Unknown_Read_Write))
            Set_Job_Error(job, " => Error opening a BAC-file: " + data + ".bac (" + job.Job_File_State.Current_Failure + ")");
        return;
    case -1: Open_Or_Report(job, 1, code + ".new", Mode::Control_File); return;
    case 1:
        Open_Or_Report(job, 1, code + ".rcf", Mode::Control_File);
        // The control file is an input that only its own rewrite (Rcf) may replace.
        if (runtime::Is_Connected(1)) runtime::Add_Rewritten_Run_Input(runtime::Connected_Name(1).value_or(code + ".rcf"));
        return;
    case 2:
        // Without its listing the job cannot go on: the failure is reported as any other,
        // and the caller stops with it.
        if (!Try_Open(job, 7, code + ".out", Mode::Replace_Write)) {
            Report_Open_Error(job, 7);
            return;
        }
        Open_Or_Report(job, 8, code + ".sum", Results_Mode(job));
        return;
    case 3: Open_Or_Report(job, 3, code + ".sym", Mode::Replace_Write); return;
    case 4: Open_Or_Report(job, 2, code + ".rpa", Mode::Append_Write); return;
    case 5: Open_Observed_Data(job, pattern, data); return;
    case 6: {
        job.Job_File_State.Reflection_Input_Fallback = false;
        // The intensities named by the pattern's data file are an input no output replaces; the
        // reflection list of the job's code is read and written back at the end by design.
        const bool integrated = p && p->Int;
        if (integrated ? Open_Input(job, 15, data + ext, Mode::Old_Read) : Try_Open(job, 15, code + ph + sfx + ".hkl", Mode::Old_Read))
            return;
        job.Job_File_State.Reflection_Input_Fallback = true;
        if (Try_Names(job, 15, {data + sfx + ".int", "hkl" + ph + sfx + ".hkl", code + ph + sfx + ".int"}, Mode::Old_Read))
            return;
        Set_Job_Error(job, " => Error opening a (hkl)-file: " + code + ph + ".hkl," + "hkl" + ph + ".hkl," + data + sfx +
                      ".int Unit:15 (" + runtime::Input_Open_Failure(integrated ? data + ext : code + ph + sfx + ".hkl") +
                      ")");
        return;
    }
    case 7: Open_Or_Report(job, 9, code + sfx + ".fou", Mode::Replace_Read_Write); return;
    case 8: Open_Or_Report(job, 10, code + sfx + ".hkl", Mode::Replace_Write); return;
    case 9: Open_Or_Report(job, 11, code + ".sav", Mode::Append_Write); return;
    case 10:
        Open_Or_Report(job, 16, job.Job_File_State.Reflection_Input_Fallback ? "hkl_out" + ph + sfx + ".hkl" : code + ph + sfx + ".hkl",
                       Mode::Replace_Write);
        return;
    case 11:
        Open_Or_Report(job, 17, phase >= -1 ? code + sfx + ".prf" : code + sfx + Phase_File_Label(-phase) + ".prf",
                       Results_Mode(job));
        return;
    case 12: {
        // Only names that exist are opened.
        const std::string first = code + sfx + ".bac", second = data + ".bac";
        for (const std::string* name : {&first, &second}) {
            job.Job_File_State.Current_Unit = 12;
            job.Job_File_State.Current_File_Name = *name;
            if (runtime::File_Exists(*name) && Try_Open(job, 12, *name, Mode::Old_Read)) return;
        }
        // neither name exists, or one that exists did not open: then the message says why
        std::string why;
        for (const std::string* name : {&first, &second})
            if (runtime::File_Exists(*name)) why += " (" + runtime::Input_Open_Failure(*name) + ")";
        Set_Job_Error(job, " => Error opening a BAC-file: " + first + "   - or - " + second + why);
        return;
    }
    case 13: {
        const std::string name = p ? p->Resolution_File_Name : std::string();
        if (!Open_Input(job, 13, name, Mode::Old_Read))
            Set_Job_Error(job, "Error opening Instrumental Resolution File: " +
                          runtime::Input_Open_Failure(std::string(Trim_Right(name))));
        return;
    }
    case 14: Open_Or_Report(job, 14, code + ".sim", Mode::Replace_Write); return;
    case 15: Open_Or_Report(job, 18, code + ph + ".sch", Mode::Replace_Write); return;
    case 16: Open_Or_Report(job, 19, code + ".new", Mode::Replace_Write); return;
    case 17: Open_Or_Report(job, 21, pattern != 0 ? code + sfx + ".inp" : code + ".ins", Mode::Replace_Write); return;
    case 18: Open_Or_Report(job, 22, code + ph + ".atm", Mode::Replace_Write); return;
    case 19: Open_Or_Report(job, 23, code + ph + sfx + ".sub", Mode::Replace_Write); return;
    case 20:
        if (!Try_Names(job, 24, {code + ".shp", "global.shp"}, Mode::Old_Read)) Report_Open_Error(job, 24);
        return;
    case 21:
        if (!Try_Names(job, 25, {code + sfx + ".cor", "cor" + sfx + ".cor"}, Mode::Old_Read)) Report_Open_Error(job, 25);
        return;
    case 22:
        Open_Or_Report(job, 26, pattern < 2 ? code + ph + "_cltr.int" : code + ph + sfx + "_cltr.int", Mode::Replace_Write);
        return;
    case 24: Open_Or_Report(job, 29, code + ph + sfx + ".mic", Mode::Replace_Write); return;
    case 25: Open_Or_Report(job, 31, code + ".spf", Mode::Replace_Write); return;
    case 26: Open_Or_Report(job, 32, "edma.input", Mode::Replace_Write); return;
    default: return;
    }
}

}  // namespace Refinement_Model
