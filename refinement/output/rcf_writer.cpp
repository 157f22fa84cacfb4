// The control-file writer: the job's control file written anew from the model after the last
// cycle, so that the refined values, their codes and every setting start the next run.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/rcf_pattern_blocks.hpp"
#include "refinement/output/rcf_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include "refinement/setup/content_density.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

int Written_Switch(int value, const Switch_As_Read& as_read) {
    return !Values_Made_Ready_For_The_Run() && as_read.File && as_read.Read == value ? *as_read.File : value;
}

namespace {

constexpr int New_Control_File_Unit = 19;

Pattern_Record& pattern(Refinement_Job& job, int i) { return job.Per_Pattern_Block[std::size_t(i - 1)]; }

std::string trimmed(const std::string& s) { return std::string(Trim_Right(s)); }

std::string data_file_text(const Pattern_Record& r) {
    return trimmed(r.Data_File_Name) + std::string(Trim_Blanks(r.Data_File_Extension));
}

// The values the writer changes only to write them (signs the reader keeps apart, the bank
// angle of time-of-flight and energy patterns): kept and put back once the file is written,
// so that the output written after the control file sees the model the cycles used.
struct Written_Signs {
    int Nba = 0;
    float Ratio = 0.0f;
    float muR = 0.0f;
    float Bank = 0.0f;
};

// Where a data file named on the command line set the output switches for the run, the
// user's own values and the run's change places: called before the file is written and again
// after it, the file holds the user's switches and the model the run's. Rcf 1 and Rpa -2 stay
// the run's: a series chains its jobs through them.
void swap_output_switches(Refinement_Job& job) {
    Output_Switches_As_Read& kept = job.Job.Output_Switches_Read;
    if (!kept.Kept) return;
    std::swap(kept.Mat, job.Job.Mat);
    std::swap(kept.Sym, job.Job.Sym);
    std::swap(kept.Sho, job.Job.Sho);
    const std::size_t patterns = std::min(kept.Pattern.size(), job.Per_Pattern_Block.size());
    for (std::size_t p = 0; p < patterns; ++p) {
        Pattern_Output_Switches& k = kept.Pattern[p];
        Pattern_Record& r = job.Per_Pattern_Block[p];
        std::swap(k.Ipr, r.Ipr);
        std::swap(k.Ppl, r.Ppl);
        std::swap(k.Ioc, r.Ioc);
        std::swap(k.Ls1, r.Ls1);
        std::swap(k.Ls3, r.Ls3);
        std::swap(k.Hkl, r.Hkl);
        std::swap(k.Fou, r.Fou);
        std::swap(k.Ana, r.Ana);
    }
}

void write_multi_pattern_globals(Refinement_Job& job, RCF_Lines& out, int aut, int opt);
void write_classic_globals(Refinement_Job& job, RCF_Lines& out, int aut, int opt);

// The refinement writes Rpa -3 as -2; the editor writes the file's value back.
int written_rpa(const Refinement_Job& job) { return job.Job.Rpa == -3 && Values_Made_Ready_For_The_Run() ? -2 : job.Job.Rpa; }

void write_weighting_line(const Refinement_Job& job, RCF_Lines& out, int i) {
    if (job.Reflection_Arrays.WGHT.size() < std::size_t(i)) return;
    const Weighting_Scheme& w = job.Reflection_Arrays.WGHT[std::size_t(i - 1)];
    out("(A,6F9.4,A)", "WGHT ", w.Coefficient[0], w.Coefficient[1], w.Coefficient[2], w.Coefficient[3],
        w.Coefficient[4], w.Coefficient[5], w.Refine ? "  refine" : "  fixed");
}

void write_resolution_names(Refinement_Job& job, RCF_Lines& out, int last) {
    for (int i = 1; i <= last; ++i) {
        const Pattern_Record& r = pattern(job, i);
        if (r.Res == 0) continue;
        out("(a,i3)", "!  Resolution file for Pattern# ", i);
        out("(a)", trimmed(r.Resolution_File_Name));
    }
}

std::string spr_field(const Pattern_Record& r) {
    std::string name = r.Profile_Intensity_File_Name.substr(0, std::min<std::size_t>(512, r.Profile_Intensity_File_Name.size()));
    name.resize(512, ' ');
    return name;
}

void write_multi_pattern_globals(Refinement_Job& job, RCF_Lines& out, int aut, int opt) {
    const int npatt = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    std::vector<int> flags;
    std::vector<float> weights;
    for (int i = 1; i <= npatt; ++i) {
        flags.push_back(pattern(job, i).Pattern_Flag);
        weights.push_back(pattern(job, i).W_PAT);
    }
    std::string line = runtime::Format("(A,I5,6X,90I2)", "NPATT  ", job.Job.NPATT, flags);
    if (line.size() > 256) line.resize(256);
    out("(a)", trimmed(line) + " <- Flags for patterns (1:refined, 0: excluded)");
    out("(A,90F6.3)", "W_PAT  ", weights);
    out("(a)", "!Nph Dum Ias Nre Cry Opt Aut");
    out("(17I4)", job.Job.Nph, job.Job.Dum, job.Job.Ias, job.Job.Nre, Written_Switch(job.Job.Cry, job.Job.Cry_As_Read), opt, aut);
    out("(a,a)", "!Job Npr Nba Nex Nsc Nor", " Iwg Ilo Res Ste Uni Cor Anm Int");
    for (int i = 1; i <= npatt; ++i) {
        const Pattern_Record& r = pattern(job, i);
        out("(14I4,A,I2)", Written_Switch(r.Job, r.Job_As_Read), r.Npr, r.Nba, r.Nex, r.Nsc, r.Nor, r.Iwg, r.Ilo,
            r.Res, r.Ste, r.Uni, r.Cor, r.Anm, r.Int ? 1 : 0, "  !-> Patt#:", i);
    }
    out("(a)", "!");
    for (int i = 1; i <= npatt; ++i)
        if (pattern(job, i).Iwg == 3) write_weighting_line(job, out, i);
    out("(a)", "!File names of data(patterns) files");
    // In a multi-pattern series the file names the next files of every pattern, which the
    // next job reads. The model keeps the names this job read: the output written after the
    // control file and the series' result copies are named after the files refined.
    const bool renumber = job.Sequential_Mode == 1 && job.Job.Multi_Pattern_Mode;
    for (int i = 1; i <= npatt; ++i) {
        const Pattern_Record& r = pattern(job, i);
        if (renumber)
            out("(a)", Next_Series_File_Name(trimmed(r.Data_File_Name)) + std::string(Trim_Blanks(r.Data_File_Extension)));
        else
            out("(a)", data_file_text(r));
    }
    out("(a)", "!");
    write_resolution_names(job, out, npatt);
    out("(a)", "!Mat Rcf NLI Rpa Sym Sho");
    out("(6I4)", job.Job.Mat, job.Job.Rcf, job.Job.NLI, written_rpa(job), job.Job.Sym, job.Job.Sho);
    out("(a)", "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana");
    for (int i = 1; i <= npatt; ++i) {
        const Pattern_Record& r = pattern(job, i);
        out("(11I4,A,I2)", r.Ipr, r.Ppl, r.Ioc, r.Ls1, r.Ls2, r.Ls3, r.Prf, r.Ins, r.Hkl, r.Fou, r.Ana,
            "  !-> Patt#:", i);
        if (r.Ipr == -2) {
            out("(a)", "!  File name of the *.spr file containing profile points information");
            out("(a)", spr_field(r));
        }
    }
    out("(a)", "!");
}

void write_classic_globals(Refinement_Job& job, RCF_Lines& out, int aut, int opt) {
    const Pattern_Record& r = pattern(job, 1);
    out("(a,a)", "!Job Npr Nph Nba Nex Nsc Nor Dum", " Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
    // The job kind and the pattern's Job as the file gave them, where the reader changed them
    // for the run (Cry 0 of a Laue pattern, Job 0 of a single-crystal calculation).
    out("(19I4)", Written_Switch(r.Job, r.Job_As_Read), r.Npr, job.Job.Nph, r.Nba, r.Nex, r.Nsc, r.Nor, job.Job.Dum, r.Iwg,
        r.Ilo, job.Job.Ias, r.Res, r.Ste, job.Job.Nre, Written_Switch(job.Job.Cry, job.Job.Cry_As_Read), r.Uni, r.Cor, opt, aut);
    if (r.Iwg == 3) write_weighting_line(job, out, 1);
    out("(a)", "!");
    write_resolution_names(job, out, 1);
    out("(a,a)", "!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3", " NLI Prf Ins Rpa Sym Hkl Fou Sho Ana");
    const std::string format = "(17I4)";
    out(format, r.Ipr, r.Ppl, r.Ioc, job.Job.Mat, job.Job.Rcf, r.Ls1, r.Ls2, r.Ls3, job.Job.NLI, r.Prf, r.Ins, written_rpa(job),
        job.Job.Sym, r.Hkl, r.Fou, job.Job.Sho, r.Ana);
    if (r.Ipr == -2) {
        out("(a)", "!  File name (or filecode) of the *.spr file containing profile points information");
        out("(a)", spr_field(r));
    }
    out("(a)", "!");
}

}  // namespace

std::string Next_Series_File_Name(const std::string& name) {
    const std::size_t k = name.rfind('_');
    if (k == std::string::npos) return name;
    const std::string tail(Trim_Blanks(std::string_view(name).substr(k + 1)));
    // the series number: digits after the last "_" (a name without one is kept as it is)
    if (tail.empty() || tail.size() > 9 || !std::all_of(tail.begin(), tail.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return name;
    const long next = std::strtol(tail.c_str(), nullptr, 10) + 1;
    return name.substr(0, k + 1) + std::to_string(next);
}

namespace {

// Whether the existing file has no write permission for anyone (a mode such as 0444), or none
// for the user who runs the job (another user's file): the whole write would replace it all
// the same. The file is the one of exactly this name, the one the write replaces: a file whose
// name differs only in letter case is another file, which the write leaves alone.
bool Write_Protected(const std::string& name) {
    namespace fs = std::filesystem;
    const std::optional<std::string> existing = runtime::Exact_File_Name(name);
    if (!existing) return false;
    std::error_code ec;
    const fs::perms mode = fs::status(*existing, ec).permissions();
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (ec) return false;
    return (mode & writable) == fs::perms::none || (::faccessat(AT_FDCWD, existing->c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

}  // namespace

void Write_RCF_Control_File(Refinement_Job& job) {
    const std::string code = trimmed(job.Job.Control_File_Code);
    // The editor saves into the control file it edits, whatever its Rcf.
    bool back_into_control_file = job.Job.Rcf == 1 || !Values_Made_Ready_For_The_Run();
    // A write-protected control file is the user's wish that it stay: the run's refined file
    // goes to code.new instead, and the screen says why once it is saved.
    bool protected_control_file = false;
    if (back_into_control_file && Values_Made_Ready_For_The_Run() && Write_Protected(code + ".rcf")) {
        back_into_control_file = false;
        protected_control_file = true;
    }
    const std::string target = code + (back_into_control_file ? ".rcf" : ".new");
    const std::string protected_text = " => The control file " + code + ".rcf is write-protected: the refined parameters ";

    runtime::Whole_File file;
    std::optional<int> unit;
    if (!back_into_control_file) {
        if (runtime::Is_Connected(New_Control_File_Unit)) runtime::Close(New_Control_File_Unit);
        unit = New_Control_File_Unit;
    }
    // A file that cannot be opened is a failed save, said with its cause (the run-time counts it
    // as a failed write: the program ends with status 1).
    if (!file.Open(target, runtime::Form::Formatted, unit)) {
        const std::string why = file.Failure().message;
        RCF_Reader::Set_RCF_Error(RCF_Reader::RCF_Reader_Error, {"Error opening file: " + target});
        Write_Screen_Message(protected_control_file ? protected_text + "cannot be saved in " + target + " (" + why + ")"
                                                    : " => Error opening file: " + target + " (" + why + ")");
        return;
    }
    // A file whose values were read with eight or nine significant digits gets them back.
    runtime::Set_Kept_Digits(file.Unit(), job.Job.Read_Significant_Digits);
    RCF_Lines out{file.Unit(), true};

    // 2. the layout. A one-pattern job takes the multi-pattern layout unless its title begins
    // with COMM, except a job of integrated intensities (Cry not 0), which keeps the layout it
    // was read in: read in the multi-pattern layout, such a job's pattern holds integrated
    // intensities and has no range line, and its data file would have to exist, while only the
    // one-pattern layout carries the range (on the NCY line) and names no data file.
    // A calculated pattern (|Job| above 1, Job 4 aside) keeps its layout too: it has no data
    // file, which the multi-pattern layout would name and its reader would look for.
    // The control-file editor keeps each file in the layout it was read in: a one-pattern file
    // names no data file, which need not exist while the file is edited.
    const bool calculated = std::abs(pattern(job, 1).Job) > 1 && pattern(job, 1).Job != 4;
    if (job.Job.NPATT == 1 && job.Job.Cry == 0 && !calculated && !Title_Begins_With_Comm(job.Job.Title) &&
        Refinement_Model::Process_Settings.Model_Build_Kind != Model_Build::Editor)
        job.Job.Single_Pattern_Layout = false;
    const bool classic = job.Job.NPATT == 1 && job.Job.Single_Pattern_Layout;

    // 3-5. header lines
    out("(a)", trimmed(job.Job.Title));
    // The Chi2 of this run; a file saved by the control-file editor, which runs nothing, keeps
    // the one it was read with, so that the guard of the next run's write-back stays.
    const bool editor = Refinement_Model::Process_Settings.Model_Build_Kind == Model_Build::Editor;
    const bool reference_read = job.Job.Reference_Chi2 > 0.0f && job.Job.Reference_Chi2 < Refinement_Model::No_Reference_Chi2;
    const float chi2 = job.Job.Current_Chi2 > 0.0f         ? job.Job.Current_Chi2
                       : editor && reference_read ? job.Job.Reference_Chi2
                                                           : 0.0f;
    if (chi2 > 0.0f) out.note("(A,G14.4)", "! Current global Chi2 (Bragg contrib.) = ", chi2);
    if (classic) out("(a,a,a,a)", "! Files => DAT-file: ", data_file_text(pattern(job, 1)), ",  RCF-file: ", code);

    // 6. the model as the file holds it
    const int npatt = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    std::vector<Written_Signs> kept;
    for (int i = 1; i <= npatt; ++i) {
        Pattern_Record& r = pattern(job, i);
        kept.push_back({r.Nba, r.Ratio, r.muR, r.Pattern_Value[8]});
        if (r.Nba_Sign == -1) r.Nba = -std::abs(r.Nba);
    }
    if (job.Job.Codes_Decoded) Rebuild_Refinement_Codewords(job);
    const int opt = job.Job.Opt ? 1 : 0;
    int aut = 0;
    if (job.Job.Aut) {
        aut = 1;
        const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
        for (int n = 1; n <= nph; ++n) {
            if (!Positive_Form_Of(job.Phase[std::size_t(n - 1)].Jbt, Phase_Kind::Profile_Matching)) continue;
            // Only where the phase's Irf 0 becomes the Irf 2 of a list this run wrote: a file
            // saved without that list keeps its Aut and its count as read.
            for (int i = 1; i <= npatt; ++i) {
                const Phase_Pattern_Record& pp = pattern(job, i).Phase[std::size_t(n - 1)];
                if (pp.Irf == 0 && pp.Intensity_List_Written) {
                    aut = 0;
                    job.Job.N_Refined_Parameters = 0;
                }
            }
        }
    }

    // 7. global blocks, pattern blocks, phases, closing blocks
    swap_output_switches(job);
    if (classic) write_classic_globals(job, out, aut, opt);
    else write_multi_pattern_globals(job, out, aut, opt);
    Write_RCF_Pattern_Blocks(job, out, classic);
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int n = 1; n <= nph; ++n) {
        Write_RCF_Phase_Head_Blocks(job, out.unit, n);
        Write_RCF_Phase_Atom_Blocks(job, out.unit, n);
        Write_RCF_Phase_Pattern_Groups(job, out.unit, n);
    }
    Write_RCF_Closing_Blocks(job, out.unit);
    swap_output_switches(job);

    for (int i = 1; i <= npatt; ++i) {
        Pattern_Record& r = pattern(job, i);
        const Written_Signs& k = kept[std::size_t(i - 1)];
        r.Nba = k.Nba;
        r.Ratio = k.Ratio;
        r.muR = k.muR;
        r.Pattern_Value[8] = k.Bank;
    }

    // The old control file stays as it was unless the new one was written whole.
    if (!out.ok) file.Check(runtime::Io_Result{runtime::Io_Result::Io_Failure, "a line of the control file was not written"});
    // A write that fails (a full disk, a quota) is a failed save as well: the reader's error
    // state says so, as for a file that cannot be opened, so that the editor reports it.
    if (!file.Commit()) {
        const std::string failed = "Error writing file: " + target + ", the former file is left as it was";
        RCF_Reader::Set_RCF_Error(RCF_Reader::RCF_Reader_Error, {failed});
        Write_Screen_Message(" => " + failed);
    } else if (protected_control_file)
        Write_Screen_Message(protected_text + "are saved in " + target);
}

}  // namespace Refinement_Output
