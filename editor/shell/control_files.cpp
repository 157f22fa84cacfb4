// The editor's control files: the job from the command line, New, Open, Load, Save, Save As,
// Reload and Close, the question before unsaved edits are dropped, and the watch for changes
// that another program made to the job's control file.
#include "editor/shell/control_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "editor/model/editor_job.hpp"
#include "editor/model/editor_limits.hpp"
#include "editor/model/editor_reset.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_case.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/outside_inputs.hpp"
#include "refinement/output/rcf_writer.hpp"

namespace Editor {

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr const char* Rcf_Filter = "Refinora Input File|*.rcf|";
constexpr const char* Rcf_Title = "Refinora Files (RCF)";

using LTMD_Text_Utilities::Trim_Blanks_Tabs_And_Line_Break;

bool Is_Separator(char c) { return c == '/' || c == '\\' || c == Shell_Part().Settings.Separator; }

std::size_t Last_Separator(const std::string& name) {
    for (std::size_t i = name.size(); i-- > 0;)
        if (Is_Separator(name[i])) return i;
    return std::string::npos;
}

// The control file of a job code: <code>.rcf, or the file that differs from it only in the
// letter case of its name (PBSO4.RCF), as the reader takes it.
std::string Control_File_Of(const std::string& job_code) {
    const std::string name = job_code + ".rcf";
    return runtime::Resolve_File_Name(name).value_or(name);
}

bool Control_File_Exists(const std::string& job_code) {
    std::error_code ec;
    return fs::is_regular_file(Control_File_Of(job_code), ec);
}

// Whether a file may be written under the name to_write: yes when nothing is there, or when
// the save dialog's own question covered it (it asks about the name it gave, which is this
// one), or when the person answers yes to replacing it.
bool May_Replace(const std::string& to_write, const std::string& chosen) {
    std::error_code ec;
    if (!fs::exists(to_write, ec) || to_write == chosen) return true;
    return Editor_Question("The file " + to_write + " already exists.\nDo you want to replace it?", "Save As");
}

// The editor's model holds no pattern and no phase and the job-dependent controls are off.
void Show_No_Job(Refinement_Job& job) {
    Shell_Part().File_State.Job_Code.clear();
    job.Job.Control_File_Code.clear();
    job.Job.NPATT = 0;
    job.Job.Nph = 0;
    Set_Section_Buttons_State(false);
    Set_File_Menu_State(false);
    Show_Editor_Status();
}

// The reading error the reader left, as the lines to show; empty when it read the file.
std::string Reader_Error_Text(const Refinement_Job& job) {
    const auto& state = LTMD_Text_Utilities::FindFMT_State;
    if (state.FindFMT_Error_Code == 0 && !job.Job_Error) return {};
    std::string text;
    const int count = std::min<int>(state.FindFMT_Message_Count, int(state.FindFMT_Message_Lines.size()));
    for (int i = 0; i < count; ++i) {
        const std::string line = std::string(Trim_Blanks_Tabs_And_Line_Break(state.FindFMT_Message_Lines[std::size_t(i)]));
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    if (job.Job_Error && !Trim_Blanks_Tabs_And_Line_Break(job.Job_Error_Message).empty()) {
        if (!text.empty()) text += '\n';
        text += std::string(Trim_Blanks_Tabs_And_Line_Break(job.Job_Error_Message));
    }
    if (text.empty())
        text = " => Error reading the control file (code " + std::to_string(state.FindFMT_Error_Code) + ")";
    return text;
}

// Reads <job code>.rcf into a reset model. Empty text when the model holds the file, else the
// reader's message.
std::string Read_Job_Control_File(Refinement_Job& job, const std::string& job_code) {
    Reset_Editor_Model(job);
    job.Job.Control_File_Code = job_code;
    job.Job.Command_Line_Data_File = false;
    job.Job.Multi_Pattern_Mode = false;
    job.Per_Pattern_Block[0].Data_File_Name.clear();
    job.Per_Pattern_Block[0].Data_File_Extension.clear();
    // The editor's reading never waits on the console.
    Refinement_Model::Process_Settings.Answer_Line_Source = [] { return std::string(); };
    runtime::Close(RCF_Reader::Control_File_Unit);
    const std::string name = Control_File_Of(job_code);
    if (!runtime::Open(RCF_Reader::Control_File_Unit, name).ok())
        return " => Error opening file: " + name;
    RCF_Reader::Read_RCF_Control_File(job);
    runtime::Close(RCF_Reader::Control_File_Unit);
    std::string error = Reader_Error_Text(job);
    if (!error.empty()) return error;
    if (job.Job.NPATT > Editor_Max_Patterns)
        return " => The control file has " + std::to_string(job.Job.NPATT) + " patterns; the editor holds at most " +
               std::to_string(Editor_Max_Patterns);
    // A one-pattern file names no data file: the refinement program takes the job's own name.
    // The model holds it as pattern 1's data file, which the file's header line shows and a
    // pattern added in the editor (the NPATT layout) names.
    if (job.Job.Single_Pattern_Layout && Trim_Blanks_Tabs_And_Line_Break(job.Per_Pattern_Block[0].Data_File_Name).empty()) {
        const std::string folder = Folder_Of(job_code);
        Pattern_Record& first = job.Per_Pattern_Block[0];
        first.Data_File_Name = folder.empty() ? job_code : job_code.substr(folder.size() + 1);
        // The extension as the reader of a file that names its data file finds it.
        std::error_code ec;
        if (fs::is_regular_file(job_code + ".dat", ec))
            first.Data_File_Extension = ".dat";
        else if (fs::is_regular_file(job_code + ".int", ec))
            first.Data_File_Extension = ".int";
    }
    Apply_File_Signs(job);
    return {};
}

// After a failed read nothing of the file is shown as loaded: the model is a new one and the
// editor has no job.
void Drop_Half_Read_Model(Refinement_Job& job, const std::string& message) {
    Editor_Error(message);
    Reset_Editor_Model(job);
    Shell_Part().File_State.Modified = false;
    Shell_Part().File_State.File_Stamp.fill(0);
    Show_No_Job(job);
}

// The folder the editor works in when a save dialog opens. Choosing a name moves the editor
// into the chosen folder; a save that then writes nothing (the person keeps the file that is
// there, or the write fails) goes back when this ends, so that a job code without a folder
// still names the job's own control file. Keep() once the job is written under the new name.
class Folder_Before_Save {
public:
    Folder_Before_Save() {
        std::error_code ec;
        folder_ = fs::current_path(ec);
    }
    Folder_Before_Save(const Folder_Before_Save&) = delete;
    Folder_Before_Save& operator=(const Folder_Before_Save&) = delete;
    ~Folder_Before_Save() {
        std::error_code ec;
        if (!kept_ && !folder_.empty()) fs::current_path(folder_, ec);
    }
    void Keep() { kept_ = true; }

private:
    fs::path folder_;
    bool kept_ = false;
};

// The file dialog of Save and Save As: the chosen name, or empty when cancelled.
std::string Choose_Save_Name() {
    const std::string folder = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().Settings.LastDirectory));
    const std::string start = folder.empty() ? std::string() : folder + Shell_Part().Settings.Separator;
    const std::string chosen = std::string(Trim_Blanks_Tabs_And_Line_Break(Gui::Save_File_Dialog(Rcf_Title, Rcf_Filter, start, "rcf")));
    Enter_Folder_Of(chosen);
    return chosen;
}

// Where Save As and the first Save of a new job write: the chosen name when it ends in the
// control file's extension in another letter case and no <code>.rcf is there, else <code>.rcf.
std::string Save_Target_Of(const std::string& code, const std::string& chosen) {
    const std::string written = code + ".rcf";
    std::error_code ec;
    const bool extension_cut = chosen.size() == code.size() + 4 && chosen.compare(0, code.size(), code) == 0;
    if (extension_cut && chosen != written && !fs::exists(written, ec)) return chosen;
    return written;
}

// The job code of a name chosen in the save dialog and the file to write, or an empty code
// when nothing is to be written: the file is there, the dialog asked about another name and
// the person keeps the file.
std::pair<std::string, std::string> Save_Code_Of(const std::string& chosen) {
    const std::string code = Job_Code_Of(chosen);
    if (code.empty()) return {};
    std::string target = Save_Target_Of(code, chosen);
    if (!May_Replace(target, chosen)) return {};
    return {code, target};
}

// The lines of a file as a save compares them: blanks and figures left out and letters in
// lower case, so that a heading the writer lays out again in its own spacing or case, or with
// a new figure (the R_Bragg of a phase), counts as the same line; so does its line of file
// names ("! Files => ..."), whatever names it gives. Only the comment lines
// (first character past any blanks "!") when comments_only.
std::set<std::string> Compared_Lines(const std::string& file_name, bool comments_only) {
    std::set<std::string> lines;
    std::ifstream in(file_name, std::ios::binary);
    std::string line;
    while (in && runtime::Read_Bounded_Line(in, line, runtime::Longest_Line) == runtime::Line_Read::Line) {
        std::string squeezed;
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if (!std::isspace(u) && !std::isdigit(u)) squeezed += char(std::tolower(u));
        }
        // The writer's own line of the data and control file names, which it writes anew with
        // the names as the job now gives them.
        if (squeezed.starts_with("!files=>")) squeezed.resize(8);
        if (!comments_only || squeezed.starts_with("!")) lines.insert(std::move(squeezed));
    }
    return lines;
}

// The writer lays the file out anew and carries none of the person's own comment lines. Before
// a save replaces a control file that holds comment lines, the file is kept under a free
// backup name (pbso4.rcf.bak, .bak2 ...): a second name of the same file, which the write (a
// new file renamed over the name) leaves as it was, or a copy where the file system has no
// such names (or the name is taken). Once the file is written the backup stays only when one of those comments is
// not in it, and the person is told where the comments are. Empty backup name when none was
// needed; false (the message shown, nothing written) when it could not be made, or when every
// backup name is taken by an earlier backup.
bool Keep_Before_Save(const std::string& held, std::set<std::string>& comments, std::string& backup) {
    backup.clear();
    const std::optional<std::string> existing = runtime::Exact_File_Name(held);
    if (!existing) return true;
    comments = Compared_Lines(*existing, true);
    if (comments.empty()) return true;
    backup = Refinement_Output::Free_Backup_Name(*existing);
    // Every backup name is taken (.bak to .bak99): the last is an earlier backup, not replaced.
    if (runtime::File_Exists(backup)) {
        Editor_Error(" => The comment lines of " + *existing + " cannot be kept: " + *existing + ".bak to " + backup +
                     " are all there: the control file is not saved");
        backup.clear();
        return false;
    }
    // A control file that is a symbolic link is written through it into the file it names,
    // which a second name of the link would follow: that one is copied.
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(*existing, ec))) {
        fs::create_hard_link(*existing, backup, ec);
        if (!ec) return true;
    }
    if (const std::string failure = runtime::Copy_File_Whole(*existing, backup); !failure.empty()) {
        Editor_Error(" => The comment lines of " + *existing + " cannot be kept in " + backup + " (" + failure +
                     "): the control file is not saved");
        backup.clear();
        return false;
    }
    return true;
}

void Keep_Backup_If_Comments_Lost(const std::string& held, const std::set<std::string>& comments,
                                  const std::string& backup, bool written) {
    if (backup.empty()) return;
    if (written) {
        const std::set<std::string> now = Compared_Lines(held, false);
        if (!std::includes(now.begin(), now.end(), comments.begin(), comments.end())) {
            Editor_Info(" => The saved file does not hold every comment line of " + held + ": the file as it was is kept as " + backup);
            return;
        }
    }
    std::error_code ec;
    fs::remove(backup, ec);
}

// Writes the model under the job code into target and takes the new stamp; false (with the
// message shown) when the file could not be written. The writer writes <code>.rcf; a target
// in another letter case (a job read from PBSO4.RCF) then takes its place, so that the job is
// saved into its own file and not into a second one beside it. Such a target is only given
// when no <code>.rcf is there.
bool Write_Job(Refinement_Job& job, const std::string& job_code, const std::string& held) {
    const std::string written = job_code + ".rcf";
    std::set<std::string> comments;
    std::string backup;
    if (!Keep_Before_Save(held, comments, backup)) return false;
    const std::string error = Write_Model_To_Control_File(job, job_code);
    if (!error.empty()) {
        Keep_Backup_If_Comments_Lost(held, comments, backup, false);
        Editor_Error(error);
        return false;
    }
    if (held != written) {
        std::error_code ec;
        fs::rename(written, held, ec);
        if (ec) {
            Keep_Backup_If_Comments_Lost(held, comments, backup, false);
            Editor_Error(" => The control file was written as " + written + ", not into " + held + ": " + ec.message());
            return false;
        }
    }
    Keep_Backup_If_Comments_Lost(held, comments, backup, true);
    Shell_Part().File_State.Written_By_Save = true;
    Shell_Part().File_State.Modified = false;
    Shell_Part().File_State.File_Stamp = File_Stamp_Of(held);
    return true;
}

// Save As and the first Save of a new job: writes the job under the code chosen in the save
// dialog, which becomes the job's code. A write that fails leaves the job its own code (the
// writer has already given the model the new one) and the editor its folder.
bool Write_Job_Under_Chosen_Code(Refinement_Job& job, const std::string& code, const std::string& target,
                                 Folder_Before_Save& before) {
    const std::string previous = job.Job.Control_File_Code;
    if (!Write_Job(job, code, target)) {
        job.Job.Control_File_Code = previous;
        return false;
    }
    Shell_Part().File_State.Job_Code = code;
    before.Keep();
    return true;
}

}  // namespace

void Enter_Folder_Of(const std::string& file_name) {
    const std::string folder = Folder_Of(file_name);
    std::error_code ec;
    if (!folder.empty()) fs::current_path(folder, ec);
}

std::string Job_Code_Of(const std::string& file_name) {
    const std::string name = std::string(Trim_Blanks_Tabs_And_Line_Break(file_name));
    const std::size_t separator = Last_Separator(name);
    // Only the control file's own extension is cut: "al2o3.v2" is the job al2o3.v2, not al2o3.
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    if (name.size() < start + 4 || !LTMD_Text_Utilities::Equal_Ignoring_Case(name.substr(name.size() - 4), ".rcf"))
        return name;
    return name.substr(0, name.size() - 4);
}

std::string Folder_Of(const std::string& file_name) {
    const std::string name = std::string(Trim_Blanks_Tabs_And_Line_Break(file_name));
    const std::size_t separator = Last_Separator(name);
    return separator == std::string::npos ? std::string() : name.substr(0, separator);
}

std::array<int, 7> File_Stamp_Of(const std::string& file_name) {
    std::array<int, 7> stamp{};
    std::error_code ec;
    const fs::path path(file_name);
    if (!fs::is_regular_file(path, ec)) {
        stamp[0] = -1;
        return stamp;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        stamp[0] = -1;
        return stamp;
    }
    stamp[0] = int(std::min<long long>(static_cast<long long>(info.st_size), 0x7fffffff));
    const std::time_t t = info.st_mtime;
    std::tm local{};
    localtime_r(&t, &local);
    stamp[1] = local.tm_year + 1900;
    stamp[2] = local.tm_mon + 1;
    stamp[3] = local.tm_mday;
    stamp[4] = local.tm_hour;
    stamp[5] = local.tm_min;
    stamp[6] = local.tm_sec;
    return stamp;
}

void Apply_File_Signs(Refinement_Job& job) {
    for (int p = 0; p < std::clamp(job.Job.NPATT, 0, Editor_Max_Patterns); ++p) {
        Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p)];
        if (r.Nba_Sign == -1) r.Nba = -std::abs(r.Nba);
    }
}

void Apply_Model_Signs(Refinement_Job& job) {
    for (int p = 0; p < std::clamp(job.Job.NPATT, 0, Editor_Max_Patterns); ++p) {
        Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p)];
        if (r.Nba_Sign == -1) r.Nba = std::abs(r.Nba);
    }
}

// The writer turns the angles of rigid bodies from radians, as the refinement's set-up holds
// them, into the degrees of the file, in place; the reader leaves them in the file's degrees.
// Before a write they go to radians, so that the file gets the degrees it gave; afterwards the
// atoms are put back as they were read.
struct Kept_Atom {
    std::size_t atom;
    std::array<float, Atom_Parameter_Slots> param;
};

std::vector<Kept_Atom> Body_Angles_To_Radians(Refinement_Job& job) {
    std::vector<Kept_Atom> kept;
    int first = 0;
    for (int n = 0; n < std::clamp(job.Job.Nph, 0, Max_Phases); ++n) {
        const Phase_Record& ph = job.Phase[std::size_t(n)];
        const int nat = std::max(ph.Nat, 0);
        if (std::abs(ph.Jbt) == 4) {
            for (int i = first; i < std::min(first + nat, Max_Atoms); ++i) {
                Atom_Record& a = job.Atom[std::size_t(i)];
                if (a.Vek <= 0) continue;
                kept.push_back({std::size_t(i), a.Param});
                Refinement_Output::Rigid_Body_Angles_To_Radians(a);
            }
        }
        first += nat;
    }
    return kept;
}

std::string Write_Model_To_Control_File(Refinement_Job& job, const std::string& job_code) {
    const std::string code = std::string(Trim_Blanks_Tabs_And_Line_Break(job_code));
    if (code.empty()) return " => No name for the control file";
    runtime::Close(RCF_Reader::Control_File_Unit);
    job.Job.Control_File_Code = code;
    // Rcf stays as the file or the dialogs gave it (a new file has 1).
    // The single-pattern layout has no contribution flags: its reader gives every phase to the
    // pattern and reads each phase's profile block, which the writer writes only for a phase
    // that contributes. A phase added in the editor contributes, so that the file reads back.
    if (job.Job.Single_Pattern_Layout && job.Job.NPATT == 1)
        for (int n = 0; n < std::clamp(job.Job.Nph, 0, Max_Phases); ++n) job.Per_Pattern_Block[0].Phase[std::size_t(n)].Contribution = 1;
    Apply_Model_Signs(job);
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Count = 0;
    // The codes are written as the model holds them, codewords as the file gave them or as a
    // dialog composed them: the refinement program numbers them when it reads the file.
    const std::vector<Kept_Atom> bodies = Body_Angles_To_Radians(job);
    Refinement_Output::Write_RCF_Control_File(job);
    for (const Kept_Atom& k : bodies) job.Atom[k.atom].Param = k.param;
    const std::string error = Reader_Error_Text(job);
    Apply_File_Signs(job);
    if (!error.empty()) {
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Count = 0;
        return " => The control file " + Control_File_Of(code) + " was not written:\n" + error;
    }
    return {};
}

void Take_Command_Line_File(int argc, char** argv) {
    Shell_Part().File_State.Job_Code.clear();
    if (argc < 2 || argv == nullptr || argv[1] == nullptr) return;
    // The path is taken whole, however long.
    Shell_Part().File_State.Job_Code = Job_Code_Of(argv[1]);
}

void Load_Control_File() {
    auto& job = Editor_Job();
    Shell_Part().File_State.Written_By_Save = false;
    Shell_Part().File_State.Created_In_Editor = false;
    Shell_Part().File_State.File_Stamp.fill(0);
    Shell_Part().File_State.Modified = false;
    const std::string code = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().File_State.Job_Code));
    if (code.empty()) return;
    if (!Control_File_Exists(code)) {
        Editor_Error("The required input file wasn't found");
        Shell_Part().File_State.Job_Code.clear();
        return;
    }
    Shell_Part().File_State.File_Stamp = File_Stamp_Of(Control_File_Of(code));
    const std::string error = Read_Job_Control_File(job, code);
    if (!error.empty()) {
        Drop_Half_Read_Model(job, error);
        return;
    }
    Shell_Part().File_State.Job_Code = code;
    Set_Section_Buttons_State(true);
    Set_File_Menu_State(true);
    Update_View_Menu_By_Files();
    Show_Editor_Status();
    Show_Job_Picture();
}

void Reload_Control_File() {
    auto& job = Editor_Job();
    const std::string code = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().File_State.Job_Code));
    if (code.empty()) return;
    if (!Ask_Before_Discarding_Edits()) return;
    if (!Control_File_Exists(code)) {
        Editor_Error("The required input file wasn't found: " + Control_File_Of(code));
        return;
    }
    Shell_Part().File_State.Written_By_Save = false;
    Shell_Part().File_State.Modified = false;
    const std::string error = Read_Job_Control_File(job, code);
    if (!error.empty()) {
        Drop_Half_Read_Model(job, error);
        return;
    }
    Shell_Part().File_State.File_Stamp = File_Stamp_Of(Control_File_Of(code));
    Set_Section_Buttons_State(true);
    Set_File_Menu_State(true);
    Update_View_Menu_By_Files();
    Show_Editor_Status();
}

void New_Control_File() {
    auto& job = Editor_Job();
    if (!Ask_Before_Discarding_Edits()) return;
    Shell_Part().File_State.Written_By_Save = false;
    Shell_Part().File_State.Created_In_Editor = true;
    Shell_Part().File_State.Modified = false;
    Shell_Part().File_State.File_Stamp.fill(0);
    Shell_Part().File_State.Job_Code.clear();
    Use_Editor_Build();
    if (!job.Arrays_Allocated) {
        Read_Dimension_File(job);
        Allocate_Refinement_Arrays(job);
    }
    Reset_Editor_Model(job);
    job.Job.Control_File_Code.clear();
    job.Per_Pattern_Block[0].Data_File_Name.clear();
    job.Per_Pattern_Block[0].Data_File_Extension.clear();
    job.Job.Title = "COMM ";
    job.Job.NPATT = 0;
    job.Job.Nph = 0;
    job.Job.Single_Pattern_Layout = true;
    job.Job.Rcf = 1;
    job.Job.Aut = true;
    Set_Section_Buttons_State(true);
    Set_File_Menu_State(true);
    Show_Editor_Status();
    Show_Job_Picture();
}

void Open_Control_File() {
    if (!Ask_Before_Discarding_Edits()) return;
    const std::string folder = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().Settings.LastDirectory));
    const std::string start = folder.empty() ? std::string("*.rcf") : folder + Shell_Part().Settings.Separator + "*.rcf";
    const std::string chosen = std::string(Trim_Blanks_Tabs_And_Line_Break(Gui::Open_File_Dialog(Rcf_Title, Rcf_Filter, start)));
    if (chosen.empty()) return;
    Enter_Folder_Of(chosen);
    Shell_Part().Settings.LastDirectory = Folder_Of(chosen);
    Shell_Part().File_State.Job_Code = Job_Code_Of(chosen);
    // The edits were saved or discarded when asked: the model is replaced.
    Shell_Part().File_State.Modified = false;
    Load_Control_File();
}

void Save_Control_File() {
    auto& job = Editor_Job();
    std::string code = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().File_State.Job_Code));
    // A job made here (a template, an import) that Save has not written yet takes its code
    // from a structure file or an earlier job: a control file of that name that is already
    // there is another job's, replaced only when the person says so; otherwise the save
    // dialog asks for another name.
    const bool unwritten_new_job = Shell_Part().File_State.Created_In_Editor && !Shell_Part().File_State.Written_By_Save;
    if (!code.empty() && unwritten_new_job && !May_Replace(Control_File_Of(code), std::string())) code.clear();
    if (code.empty()) {
        // Refused or failed: the job keeps its own code and the editor its folder.
        Folder_Before_Save before;
        const std::string chosen = Choose_Save_Name();
        if (chosen.empty()) return;
        const auto [chosen_code, target] = Save_Code_Of(chosen);
        if (chosen_code.empty()) return;
        if (Write_Job_Under_Chosen_Code(job, chosen_code, target, before)) Show_Editor_Status();
        return;
    }
    if (Write_Job(job, code, Control_File_Of(code))) Show_Editor_Status();
}

void Save_Control_File_As() {
    auto& job = Editor_Job();
    Folder_Before_Save before;
    const std::string chosen = Choose_Save_Name();
    // Cancelled: nothing is written.
    if (chosen.empty()) return;
    // Refused or failed: the editor stays on the job's own file, under its own name.
    const auto [code, target] = Save_Code_Of(chosen);
    if (code.empty()) return;
    Shell_Part().Settings.LastDirectory = Folder_Of(chosen);
    Write_Job_Under_Chosen_Code(job, code, target, before);
    Show_Editor_Status();
}

void Close_Control_File() {
    auto& job = Editor_Job();
    if (!Ask_Before_Discarding_Edits()) return;
    Shell_Part().File_State.Written_By_Save = false;
    Shell_Part().File_State.Modified = false;
    Shell_Part().File_State.File_Stamp.fill(0);
    Shell_Part().File_State.Job_Code.clear();
    Reset_Editor_Model(job);
    job.Job.Control_File_Code.clear();
    job.Per_Pattern_Block[0].Data_File_Name.clear();
    job.Job.NPATT = 0;
    job.Job.Nph = 0;
    job.Job.Rcf = 1;
    job.Job.Aut = true;
    Show_No_Job(job);
    Show_Job_Picture();
}

bool Ask_Before_Discarding_Edits() {
    if (!Shell_Part().File_State.Modified) return true;
    const int answer = Gui::Message_Box("Question Message",
                                        "The control file has unsaved changes.\nSave them before they are discarded?",
                                        Gui::Box_Buttons::Yes_No_Cancel, Gui::Box_Icon::Question);
    if (answer == 3) return false;
    if (answer == 2) {
        Shell_Part().File_State.Modified = false;
        return true;
    }
    Save_Control_File();
    return !Shell_Part().File_State.Modified;
}

void Check_External_Change() {
    const std::string code = std::string(Trim_Blanks_Tabs_And_Line_Break(Shell_Part().File_State.Job_Code));
    if (code.empty()) return;
    const std::array<int, 7> now = File_Stamp_Of(Control_File_Of(code));
    if (now[0] <= 0 || Shell_Part().File_State.File_Stamp[0] <= 0) return;
    bool changed = false;
    for (int i = 1; i <= 6 && !changed; ++i) {
        if (now[std::size_t(i)] < Shell_Part().File_State.File_Stamp[std::size_t(i)]) return;
        if (now[std::size_t(i)] > Shell_Part().File_State.File_Stamp[std::size_t(i)]) changed = true;
    }
    if (!changed && now[0] == Shell_Part().File_State.File_Stamp[0]) return;
    // The stamp moves first, so that the question is not asked again until the next change.
    Shell_Part().File_State.File_Stamp = now;
    if (!Editor_Question("The RCF File was modified by external program\r\nRe-load RCF File?", "")) return;
    Load_Control_File();
}

}  // namespace Editor
