// The solution files of a search: for each kept configuration, from the last down to the best,
// every phase as a control-file phase block with that configuration's atom values.
#include "refinement/search/solution_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/rcf_phase_state.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "refinement/search/configuration_store.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

constexpr int Solution_Unit = 50;
constexpr int Listing_Unit = 7;
constexpr int Max_Solution_Files = 9;
constexpr std::size_t Title_Length = 164;
constexpr float Unset_Cost_Mark = 1.0e24f;

int Phase_Count(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }


int Parameter_Count(const Refinement_Job& job) { return int(job.Parameter_Arrays.NUMPAR.size()); }
bool Searched(const Refinement_Job& job, int c) { return c >= 1 && c <= Parameter_Count(job) && job.Parameter_Arrays.NUMPAR[std::size_t(c - 1)] != 0; }

void Report(const std::string& text) {
    Write_Screen_Message(text);
    if (runtime::Is_Connected(Listing_Unit)) runtime::Write_Line(Listing_Unit, text);
}

// A code word sign(m) (10 c + |m|) gives back c = int(|w| / 10) only for |m| < 10: a larger
// multiplier would come back as another parameter. Such a model is refused as a whole.
bool Multipliers_Fit_Code_Words(const Refinement_Job& job) {
    if (!job.Job.Codes_Decoded) return true;  // the codes are code words already
    const auto refuse = [](int number, float m, const std::string& owner) {
        Report(" => Solution files not written: multiplier " + std::string(LTMD_Text_Utilities::Trim_Left(runtime::Format("(F12.3)", m))) + " of parameter " +
               std::to_string(number) + " (" + owner + ") is 10 or more and cannot be carried by a code word");
        return false;
    };
    for (int p = 1; p <= Phase_Count(job); ++p) {
        const Phase_Atom_Span atoms = Phase_Atoms(job, p);
        for (int i = atoms.First; i < atoms.First + atoms.Count; ++i) {
            const Atom_Record& a = job.Atom[std::size_t(i)];
            for (int k = 0; k < Atom_Parameter_Slots; ++k)
                if (a.Param_Number[std::size_t(k)] != 0 && std::fabs(a.Code[std::size_t(k)]) >= 10.0f)
                    return refuse(a.Param_Number[std::size_t(k)], a.Code[std::size_t(k)],
                                  "atom " + std::string(LTMD_Text_Utilities::Trim_Right(a.Atom)));
        }
        const int slot = job.Phase[std::size_t(p - 1)].Domain_Slot;
        if (slot < 1 || slot > Max_Domain_Sets) continue;
        const Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)];
        for (int d = 0; d < std::clamp(set.N_Domains, 0, Max_Domains); ++d)
            for (int c = 0; c < 2; ++c) {
                const Magnetic_Domain_Record& r = set.Domain[std::size_t(d)];
                const int number = int(r.Population_Param_Number[std::size_t(c)]);
                if (number != 0 && std::fabs(r.Population_Code[std::size_t(c)]) >= 10.0f)
                    return refuse(number, r.Population_Code[std::size_t(c)],
                                  "population of magnetic domain " + std::to_string(d + 1));
            }
    }
    return true;
}

// The atom table as the files show it: codes as code words, formed on this copy so that the
// model keeps its parameter numbers and multipliers (codes not decoded are code words as they
// stand). Betas and form-factor parameters of a nuclear phase, and every parameter of a
// rigid-body phase, are written without codes.
void Build_Code_Word_Atoms(const Refinement_Job& job, std::vector<Atom_Record>& written) {
    written.assign(job.Atom.begin(), job.Atom.end());
    const bool decoded = job.Job.Codes_Decoded;
    for (int p = 1; p <= Phase_Count(job); ++p) {
        const Phase_Kind kind = Phase_Kind_Of(job.Phase[std::size_t(p - 1)]);
        const Phase_Atom_Span atoms = Phase_Atoms(job, p);
        for (int i = atoms.First; i < atoms.First + atoms.Count; ++i) {
            Atom_Record& a = written[std::size_t(i)];
            for (int k = 0; k < Atom_Parameter_Slots; ++k) {
                const bool coded = kind != Phase_Kind::Rigid_Body && (kind != Phase_Kind::Nuclear || k < 12);
                float& code = a.Code[std::size_t(k)];
                if (!coded) code = 0.0f;
                else if (decoded) code = Written_Codeword(job, a.Param_Number[std::size_t(k)], code);
            }
        }
    }
}

// Parameter number and multiplier of slot k of an atom, decoded or from its code word.
Codeword_Parts Parameter_Of(const Refinement_Job& job, const Atom_Record& a, int k) {
    if (!job.Job.Codes_Decoded) return Split_Codeword(a.Code[std::size_t(k)]);
    return {a.Param_Number[std::size_t(k)], a.Code[std::size_t(k)]};
}

// The atom quantities of phase p take solution j; later carriers of a parameter follow the
// first by their multipliers. Only atom quantities take solution values.
void Load_Solution_Atoms(Refinement_Job& job, int p, int j) {
    Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    std::fill(pa.IANA.begin(), pa.IANA.end(), 0);
    const Phase_Atom_Span atoms = Phase_Atoms(job, p);
    for (int i = atoms.First; i < atoms.First + atoms.Count; ++i) {
        Atom_Record& a = job.Atom[std::size_t(i)];
        for (int k = 0; k < Atom_Parameter_Slots; ++k) {
            const Codeword_Parts q = Parameter_Of(job, a, k);
            const int c = q.Number;
            if (!Searched(job, c) || std::size_t(c - 1) >= pa.IANA.size() || std::size_t(c - 1) >= pa.SHF.size()) continue;
            float& value = a.Param[std::size_t(k)];
            const std::size_t ic = std::size_t(c - 1);
            if (pa.IANA[ic] == 0) {
                const bool stored = c - 1 < pa.SOLUC.Rows && j - 1 < pa.SOLUC.Columns;
                const float target = stored ? pa.SOLUC(c - 1, j - 1) : value;
                pa.SHF[ic] = target - value;
                value = target;
                pa.IANA[ic] = 1;
            } else {
                value += q.Multiplier * pa.SHF[ic];
            }
        }
    }
}

// The parameter arrays that the rigid-body atom lines of a search turn into degrees (the
// limited angles held in radians), kept and put back so that the search's own control file,
// written later, still finds them in radians.
struct Angle_Arrays {
    Model_Array<float> VALX, SVALX, VLIM1, VLIM2, DVX;
    Model_Array<Logical_Flag> VL_Ch;
};
std::optional<Angle_Arrays> Keep_Angle_Arrays(const Refinement_Job& job) {
    if (!Is_Structure_Search(job)) return std::nullopt;
    bool rigid = false;
    for (int p = 1; p <= Phase_Count(job); ++p)
        rigid = rigid || Phase_Kind_Of(job.Phase[std::size_t(p - 1)]) == Phase_Kind::Rigid_Body;
    if (!rigid) return std::nullopt;
    const Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    return Angle_Arrays{pa.VALX, pa.SVALX, pa.VLIM1, pa.VLIM2, pa.DVX, pa.VL_Ch};
}
void Restore_Angle_Arrays(Refinement_Job& job, Angle_Arrays& kept) {
    Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    pa.VALX = std::move(kept.VALX);
    pa.SVALX = std::move(kept.SVALX);
    pa.VLIM1 = std::move(kept.VLIM1);
    pa.VLIM2 = std::move(kept.VLIM2);
    pa.DVX = std::move(kept.DVX);
    pa.VL_Ch = std::move(kept.VL_Ch);
}

void Write_Phase_Block(Refinement_Job& job, int unit, int pattern, int p, int j, std::vector<Atom_Record>& written) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    runtime::Write_Line(unit, "!");
    runtime::Write(unit, "(A,I3,A,F8.2)", "!  Data for PHASE number: ", p, "  ==> Current R_Bragg: ",
                   job.Solution_Costs[std::size_t(j)]);
    std::string title = ph.Phase_Name.substr(0, std::min(ph.Phase_Name.size(), Title_Length));
    title.resize(Title_Length, ' ');
    runtime::Write_Line(unit, title);
    runtime::Write_Line(unit, "!");
    Refinement_Output::Write_RCF_Phase_Commands(job, unit, p);
    Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(p - 1)];
    if (Phase_Kind_Of(ph) == Phase_Kind::Profile_Matching && pp.Irf != 2) pp.Irf = 2;
    // The reflections of a refinement started from a solution come from the space group.
    Refinement_Output::Write_RCF_Phase_Control_Lines(job, unit, p, 0);
    Refinement_Output::Write_RCF_Phase_Symmetry_Blocks(job, unit, p);

    Load_Solution_Atoms(job, p, j);
    const Phase_Atom_Span atoms = Phase_Atoms(job, p);
    for (int i = atoms.First; i < atoms.First + atoms.Count; ++i)
        written[std::size_t(i)].Param = job.Atom[std::size_t(i)].Param;
    // The atom lines are the control-file writer's, written from the code-word copy.
    std::swap_ranges(job.Atom.begin(), job.Atom.end(), written.begin());
    Refinement_Output::Write_RCF_Phase_Atom_Blocks(job, unit, p);
    std::swap_ranges(job.Atom.begin(), job.Atom.end(), written.begin());
}

// The kept solutions, best first. The searches start every cost at an unset mark (9.9999E24,
// 9.9999E34) that no configuration was stored under: such a row holds no solution, and writing
// it would put reset values into the file and the model.
int Kept_Solutions(const Refinement_Job& job) {
    const int rows = std::min(Max_Solution_Files, std::min(job.Job.Nsolu, Max_Solutions));
    int kept = 0;
    while (kept < rows && job.Solution_Costs[std::size_t(kept + 1)] < Unset_Cost_Mark) ++kept;
    return kept;
}

}  // namespace

void Write_Solution_Phase_Block(Refinement_Job& job, int pattern) {
    const int files = Kept_Solutions(job);
    if (files < 1 || pattern < 1 || pattern > Max_Patterns) return;
    if (!Multipliers_Fit_Code_Words(job)) return;

    std::vector<Atom_Record> written;
    Build_Code_Word_Atoms(job, written);
    std::optional<Angle_Arrays> kept = Keep_Angle_Arrays(job);
    const std::string code(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code));
    for (int j = files; j >= 1; --j) {
        const std::string target = code + ".so" + std::to_string(j);
        runtime::Whole_File file;
        const std::optional<int> unit =
            runtime::Is_Connected(Solution_Unit) ? std::nullopt : std::optional<int>(Solution_Unit);
        if (!file.Open(target, runtime::Form::Formatted, unit)) {
            Report(" => Error opening file: " + target);
            break;
        }
        Refinement_Output::RCF_Block_State(job) = Refinement_Output::RCF_Phase_Block_State{};
        for (int p = 1; p <= Phase_Count(job); ++p) Write_Phase_Block(job, file.Unit(), pattern, p, j, written);
        if (!file.Commit()) Report(" => Error writing file: " + target);
    }
    if (kept) Restore_Angle_Arrays(job, *kept);
}

}  // namespace Refinement_Search
