// The head of a phase in the control file: separators with the current R_Bragg, the name, the
// commands (domain populations rewritten from the model), the phase control lines of the
// layout in use, bond-valence settings, the space-group line and the symmetry block.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/output/rcf_phase_state.hpp"
#include "refinement/output/rcf_writer.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

RCF_Phase_Block_State& RCF_Block_State(Refinement_Job& job) {
    return job.RCF_Phase_Blocks;
}

std::array<float, 5> RCF_Coordinate_Factors(const Refinement_Job& job, int phase) {
    std::array<float, 5> f = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Layer_Axis >= 1 && ph.Layer_Axis <= 3)
        f[std::size_t(ph.Layer_Axis - 1)] = ph.Cell.Lengths[std::size_t(ph.Layer_Axis - 1)];
    return f;
}

namespace {

const std::string Separator = "!" + std::string(79, '-');

void Line(int unit, std::string_view text) { runtime::Write_Line(unit, text); }

bool Classic_Layout(const Refinement_Job& job) { return job.Job.Single_Pattern_Layout && job.Job.NPATT == 1; }

// The 3x3 matrix of a signed reference-rotation code (0 or out of the table: zero matrix).
Int33 Code_Matrix(int code) {
    Int33 m{};
    const int entry = std::abs(code);
    if (entry < 1 || entry > LTMD_Space_Group_Operations::Num_Reference_Rotations) return m;
    const auto& r = LTMD_Space_Group_Operations::Reference_Rotations[std::size_t(entry - 1)].Rotation;
    const int sign = code < 0 ? -1 : 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[std::size_t(i)][std::size_t(j)] = sign * r[std::size_t(i)][std::size_t(j)];
    return m;
}

void Write_Code_Matrix(int unit, int code, float phase) {
    const Int33 m = Code_Matrix(code);
    runtime::Write_Keeping_Digits(unit, "(9I4,F12.6)", m[0], m[1], m[2], phase);
}

// Steps 1 to 3: separators around the R_Bragg of every refined pattern the phase contributes to.
void Write_R_Bragg_Lines(const Refinement_Job& job, int unit, int n) {
    Line(unit, Separator);
    for (int l = 1; l <= job.Job.NPATT; ++l) {
        const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(l - 1)];
        const Phase_Pattern_Record& pp = pat.Phase[std::size_t(n - 1)];
        if (pat.Pattern_Flag == 0 || pp.Contribution == 0) continue;
        runtime::Write(unit, "(A,I3,A,I3,A,F8.2)", "!  Data for PHASE number: ", n,
                       "  ==> Current R_Bragg for Pattern#", l, ": ", pp.R_Bragg);
    }
    Line(unit, Separator);
}

// The code of population c of domain j as written. The last domain's dependent population
// follows from the others and is never refined on its own; while the codes are decoded the
// model holds number and multiplier, and the codeword is formed for the text only.
float Population_Code_Word(const Refinement_Job& job, const Magnetic_Domain_Set_Record& set, int j, int c, int domains) {
    const Magnetic_Domain_Record& d = set.Domain[std::size_t(j - 1)];
    if (j == domains && c == (set.Chirality ? 1 : 0)) return 0.0f;
    if (!job.Job.Codes_Decoded) return d.Population_Code[std::size_t(c)];
    return Written_Codeword(job, int(d.Population_Param_Number[std::size_t(c)]), d.Population_Code[std::size_t(c)]);
}

// The values behind the colon of a MAGDOM line: the populations of domain j and their codes,
// with the significant digits the control file's unit keeps.
std::string Domain_Values(const Refinement_Job& job, const Magnetic_Domain_Set_Record& set, int j, int domains,
                          int digits) {
    const Magnetic_Domain_Record& d = set.Domain[std::size_t(j - 1)];
    const char* tag = set.Twin ? "TWIN" : "    ";
    if (set.Chirality)
        return runtime::Format_Keeping_Digits_Of(digits, "(2F10.5,2F8.2,4X,A)", d.Population[0], d.Population[1],
                               Population_Code_Word(job, set, j, 0, domains), Population_Code_Word(job, set, j, 1, domains), tag);
    return runtime::Format_Keeping_Digits_Of(digits, "(F10.5,F8.2,4X,A)", d.Population[0],
                                             Population_Code_Word(job, set, j, 0, domains), tag);
}

// Step 6: the COMMANDS block; MAGDOM lines get the current populations of their domains.
void Write_Commands(Refinement_Job& job, int unit, int n) {
    Phase_Record& ph = job.Phase[std::size_t(n - 1)];
    const int count = std::min(ph.N_Command_Lines, Max_Command_Lines);
    if (count <= 0) return;
    if (ph.Domain_Slot >= 1 && ph.Domain_Slot <= Max_Domain_Sets) {
        Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(ph.Domain_Slot - 1)];
        const int domains = std::min(set.N_Domains, Max_Domains);
        if (domains >= 1) {
            // The last population follows from the others: it is never refined on its own.
            Magnetic_Domain_Record& last = set.Domain[std::size_t(domains - 1)];
            if (!job.Job.Codes_Decoded) last.Population_Code[set.Chirality ? 1 : 0] = 0.0f;
            int j = 0;
            for (int i = 0; i < count; ++i) {
                std::string& text = ph.Command_Lines[std::size_t(i)];
                const std::size_t colon = text.find(':');
                // The reader takes the keyword in any case.
                const bool magdom = LTMD_Text_Utilities::Upper_Case_Copy(text).find("MAGDOM") != std::string::npos;
                if (!magdom || colon == std::string::npos) continue;
                if (++j > domains) break;
                const std::string values = Domain_Values(job, set, j, domains, runtime::Kept_Digits(unit));
                text = std::string(Trim_Right(text.substr(0, colon + 1) + values));
            }
        }
    }
    Line(unit, "COMMANDS");
    for (int i = 0; i < count; ++i) Line(unit, Trim_Right(ph.Command_Lines[std::size_t(i)]));
    Line(unit, "END COMMANDS");
}

// Step 8: the phase control lines, with the per-pattern lines of the multi-pattern layout.
void Write_Control_Lines(Refinement_Job& job, int unit, int n, std::optional<int> irf_written) {
    Phase_Record& ph = job.Phase[std::size_t(n - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    const bool moment = Magnetic_Only(kind);
    const int third = moment ? ph.Mom_Constraints : ph.Ang;
    const int nvk = ph.Minus_K_Distinct == 'Y' ? -(ph.Nvk / 2) : ph.Nvk;
    const char* third_name = moment ? "Mom" : "Ang";
    if (!Classic_Layout(job)) {
        Line(unit, std::string("!Nat Dis ") + third_name + " Jbt Isy Str Furth        ATZ     Nvk More");
        runtime::Write_Keeping_Digits(unit, "(7I4,F16.4,2I4)", ph.Nat, ph.Dis, third, ph.Jbt, ph.Isy, ph.Str, ph.Furth, ph.ATZ, nvk,
                       ph.More);
        if (ph.More != 0) {
            Line(unit, "!Jvi Jdi Hel Sol Mom Ter  N_Domains");
            runtime::Write(unit, "(6I4,I7)", ph.Jvi, ph.Jdi, ph.Hel, ph.Sol, ph.Mom, ph.Ter, ph.N_Domains);
        }
        runtime::Write(unit, "(A,I3,A)", "!Contributions (0/1) of this phase to the", job.Job.NPATT, " patterns");
        std::string flags;
        for (int l = 1; l <= job.Job.NPATT; ++l)
            flags += runtime::Format("(I2)", job.Per_Pattern_Block[std::size_t(l - 1)].Phase[std::size_t(n - 1)].Contribution);
        Line(unit, flags);
        for (int l = 1; l <= job.Job.NPATT; ++l) {
            Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(l - 1)].Phase[std::size_t(n - 1)];
            if (pp.Contribution == 0) continue;
            // A profile-matching phase whose reflection list this run has just written is written
            // with Irf 2, so that the next run starts from the extracted intensities, except where
            // its observations are integrated intensities (|Irf| 4): its group below is then
            // written in that layout, and the reader gives such a pattern Irf 4 again and reads
            // the group so. Without that list (a file saved by the editor, a run that wrote none)
            // the Irf read is kept: Irf 2 would send the job to a list that is not there, or to
            // an old one.
            if (kind == Phase_Kind::Profile_Matching && pp.Intensity_List_Written && pp.Irf != 2 &&
                std::abs(pp.Irf) != 4)
                pp.Irf = 2;
            runtime::Write(unit, "(A,I3)", "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#", l);
            runtime::Write(unit, "(2I4,I5,2I7)", irf_written.value_or(Written_Switch(pp.Irf, pp.Irf_As_Read)), pp.Npr,
                           pp.Jtyp, pp.Nsp_Ref, pp.Ph_Shift);
            runtime::Write(unit, "(A,I3)", "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#", l);
            const Real3& axis = pp.PO_Axis_Direction[0];
            runtime::Write_Keeping_Digits(unit, "(7F7.3)", axis[0], axis[1], axis[2], pp.Brind, pp.Rmua, pp.Rmub, pp.Rmuc);
        }
        Line(unit, "!");
        return;
    }
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[0].Phase[std::size_t(n - 1)];
    const Real3& axis = pp.PO_Axis_Direction[0];
    Line(unit, std::string("!Nat Dis ") + third_name + " Pr1 Pr2 Pr3 Jbt" +
                   " Irf Isy Str Furth       ATZ    Nvk Npr More");
    runtime::Write_Keeping_Digits(unit, "(3I4,3F4.1,5I4,F15.3,3I4)", ph.Nat, ph.Dis, third, axis[0], axis[1], axis[2], ph.Jbt,
                   irf_written.value_or(Written_Switch(pp.Irf, pp.Irf_As_Read)), ph.Isy, ph.Str, ph.Furth, ph.ATZ, nvk,
                   pp.Npr, ph.More);
    Line(unit, "!");
    if (ph.More != 0) {
        Line(unit, std::string("!Jvi Jdi Hel Sol Mom Ter  Brind") +
                       "   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains");
        runtime::Write_Keeping_Digits(unit, "(6I4,4F8.4,I5,3I7)", ph.Jvi, ph.Jdi, ph.Hel, ph.Sol, ph.Mom, ph.Ter, pp.Brind, pp.Rmua,
                       pp.Rmub, pp.Rmuc, pp.Jtyp, pp.Nsp_Ref, pp.Ph_Shift, ph.N_Domains);
        Line(unit, "!");
    }
}

// Step 9: bond-valence settings.
void Write_Bond_Valence(int unit, const Phase_Record& ph) {
    if (ph.Jdi != 3 && ph.Jdi != 4) return;
    Line(unit, "! Max_dst(dist) (angles)  Bond-Valence Calc.");
    runtime::Write_Keeping_Digits(unit, "(2F12.4,8X,A3)", ph.Max_dst, ph.Max_dst_angles, ph.BVS_Word);
    if (ph.BVS_Word != "BVS") return;
    Line(unit, "!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions");
    runtime::Write_Keeping_Digits(unit, "(2(I8,4X),8X,F8.2)", ph.N_cations, ph.N_anions, ph.Tolerance);
    std::string names;
    // (16(A,1X)): each name in its four columns and a blank.
    auto padded = [](const std::string& name) {
        std::string s = name.substr(0, std::min<std::size_t>(name.size(), 4));
        s.resize(4, ' ');
        return s + " ";
    };
    for (int i = 0; i < std::min(ph.N_cations, Max_Bond_Valence_Ions); ++i) names += padded(ph.Cation_Names[std::size_t(i)]);
    if (!names.empty()) names.pop_back();
    Line(unit, names);
    names.clear();
    for (int i = 0; i < std::min(ph.N_anions, Max_Bond_Valence_Ions); ++i) names += padded(ph.Anion_Names[std::size_t(i)]);
    if (!names.empty()) names.pop_back();
    Line(unit, names);
    Line(unit, "!");
}

// Step 10: the space-group line (and the list of lattice (anti)translations).
void Write_Space_Group_Line(int unit, const Phase_Record& ph) {
    const Phase_Kind kind = Phase_Kind_Of(ph);
    const auto symbol = Fixed(ph.Space_Group_Symbol, 20);
    if (ph.Magnetic_Symmetry_Given != 0) {
        runtime::Write(unit, "(A20,A)", symbol, " Magnetic symmetry below");
    } else if (ph.Symbol_Kind == 1) {
        runtime::Write(unit, "(A,A20)", "HALL ", symbol);
    } else if (ph.Isy == 2 && ph.N_Centring > 1) {
        runtime::Write(unit, "(A20,'     <--Lattice symbol and number of lattice (anti)centring translations ')",
                       symbol);
        Line(unit, "! List of lattice centring translations or anti-translations");
        for (int i = 2; i <= std::min(ph.N_Centring, Max_Centrings); ++i) {
            const auto& t = ph.Centring_Translations[std::size_t(i - 1)];
            runtime::Write_Keeping_Digits(unit, "(3F10.5,I4)", t[0], t[1], t[2], int(std::lround(t[3])));
        }
        Line(unit, "!");
    } else if (Magnetic_Only(kind)) {
        runtime::Write(unit, "(A20,'     <--Space group symbol for hkl generation')", symbol);
    } else {
        runtime::Write(unit, "(A20,'     <--Space group symbol')", symbol);
    }
}

// The number of operator lines that follow the header. Generator lines stand for the whole
// group the reader built from them, so Nsym then counts the group's operators and the file
// its GEN lines (one stored line each on a phase without moments).
int Listed_Operator_Count(const Phase_Record& ph) {
    if (ph.Isy == 1 || ph.N_Symmetry_Lines < 1) return ph.Nsym;
    const std::string_view first = LTMD_Text_Utilities::Trim_Left(ph.Symmetry_Lines[0]);
    const bool generators = first.starts_with("GEN") || first.starts_with("gen");
    return generators && !Has_Moments(Phase_Kind_Of(ph)) && Phase_Kind_Of(ph) != Phase_Kind::Modulated
               ? ph.N_Symmetry_Lines
               : ph.Nsym;
}

// Step 11: the counts, and the operators as matrices or as the stored text lines.
void Write_Symmetry(int unit, const Phase_Record& ph) {
    if (ph.Isy == 0) return;
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (kind == Phase_Kind::Modulated) {
        Line(unit, "!Nsym Cen Laue DepMat MagMat");
        runtime::Write(unit, "(5I4)", ph.Nsym, ph.Cen, ph.Laue, ph.DepMat, ph.MagMat);
    } else if (ph.Isy == -2) {
        Line(unit, "! Nsym   Cen  Laue Ireps N_Bas");
        runtime::Write(unit, "(5I6)", ph.Nsym, ph.Cen, ph.Laue, ph.MagMat, ph.N_Bas);
        Line(unit, "! Real(0)-Imaginary(1) indicator for Ci");
        const int nbas = std::clamp(ph.N_Bas, 0, Max_Basis_Functions);
        std::string kinds;
        for (int i = 0; i < nbas; ++i) kinds += runtime::Format("(I3)", ph.Coefficient_Kind[std::size_t(i)]);
        Line(unit, kinds);
    } else {
        Line(unit, "!Nsym Cen Laue MagMat");
        runtime::Write(unit, "(4I4)", Listed_Operator_Count(ph), ph.Cen, ph.Laue, ph.MagMat);
    }
    if (ph.Isy == 1) {
        const int nsym = std::clamp(ph.Nsym, 0, Max_Operators);
        if (nsym == 0) return;
        const int magmat = std::clamp(ph.MagMat, 0, Max_Magnetic_Matrices);
        const int depmat = std::clamp(ph.DepMat, 0, Max_Magnetic_Matrices);
        Line(unit, std::string("!S11 S12 S13     T1        S21 S22 S23     T2") + "    S31 S32 S33       T3");
        if (magmat != 0) Line(unit, "!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph");
        if (depmat != 0) Line(unit, "!D11 D12 D13  D21 D22 D23  D31 D32 D33     Ph");
        const bool moments = Has_Moments(kind);
        for (int j = 0; j < nsym; ++j) {
            const Int33 r = Code_Matrix(ph.Operator_Rotation[std::size_t(j)]);
            const Real3& t = ph.Operator_Translation[std::size_t(j)];
            runtime::Write_Keeping_Digits(unit, "(3(3I4,F12.6))", r[0], t[0], r[1], t[1], r[2], t[2]);
            if (kind == Phase_Kind::Modulated)
                for (int w = 0; w < depmat; ++w)
                    Write_Code_Matrix(unit, ph.Shift_Matrix[std::size_t(w)][std::size_t(j)],
                                      ph.Shift_Phase[std::size_t(w)][std::size_t(j)]);
            if (moments)
                for (int w = 0; w < magmat; ++w)
                    Write_Code_Matrix(unit, ph.Moment_Matrix[std::size_t(w)][std::size_t(j)],
                                      ph.Moment_Phase[std::size_t(w)][std::size_t(j)]);
        }
        return;
    }
    Line(unit, "!");
    const int lines = std::clamp(ph.N_Symmetry_Lines, 0, int(ph.Symmetry_Lines.size()));
    for (int i = 0; i < lines; ++i) Line(unit, Trim_Right(ph.Symmetry_Lines[std::size_t(i)]));
    Line(unit, "!");
}

// Step 12: time reversal of the operators of a symbol-given group.
void Write_Time_Reversal(int unit, const Phase_Record& ph) {
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (ph.Isy != 0 || ph.Magnetic_Symmetry_Given != 1 || !Magnetic_Part(kind)) return;
    Line(unit, "! Time Reversal Operations on Crystal Space Group");
    const int signs = std::clamp(ph.Cen != 1 ? ph.Nsym + 1 : ph.Nsym, 0, Max_Operators + 1);
    std::vector<int> flags(ph.Time_Reversal.begin(), ph.Time_Reversal.begin() + signs);
    runtime::Write(unit, "(25I3)", flags);
}

}  // namespace

void Write_RCF_Phase_Head_Blocks(Refinement_Job& job, int unit, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    if (phase == 1) RCF_Block_State(job) = RCF_Phase_Block_State{};
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Write_R_Bragg_Lines(job, unit, phase);
    Line(unit, Trim_Right(ph.Phase_Name));
    Line(unit, "!");
    Write_Commands(job, unit, phase);
    Write_Control_Lines(job, unit, phase, std::nullopt);
    Write_RCF_Phase_Symmetry_Blocks(job, unit, phase);
}

void Write_RCF_Phase_Commands(Refinement_Job& job, int unit, int phase) {
    if (phase >= 1 && phase <= Max_Phases) Write_Commands(job, unit, phase);
}

void Write_RCF_Phase_Control_Lines(Refinement_Job& job, int unit, int phase, std::optional<int> irf) {
    if (phase >= 1 && phase <= Max_Phases) Write_Control_Lines(job, unit, phase, irf);
}

void Write_RCF_Phase_Symmetry_Blocks(const Refinement_Job& job, int unit, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Write_Bond_Valence(unit, ph);
    Write_Space_Group_Line(unit, ph);
    Write_Symmetry(unit, ph);
    Write_Time_Reversal(unit, ph);
}

}  // namespace Refinement_Output
