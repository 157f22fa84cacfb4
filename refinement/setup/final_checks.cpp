/*
 * Runs the last pass over a job before calculation: it removes a parameter without effect, looks
 * for unused parameter numbers, repairs zero variances, checks array sizes, rescales starting
 * values and picks a calculation mode for each pattern. Run_Final_Checks fixes the order, and the
 * steps communicate only through the job, which they change in place. Parameter numbers run from 1
 * to N_Refined_Parameters, with 0 for a value that is not refined. Problems are reported by
 * messages and stop warnings, not by a return value.
 */
#include "refinement/setup/final_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;

constexpr int Symmetry_Unit = 3;
constexpr int Integrated_Irf = 4;

// Indexed by Calculation_Mode. Entries 1 to 7 match the codes of Phase_Mode_Code, and adding 10
// gives the entry for the same code when all the phases use profile 7.
constexpr std::array<std::string_view, 19> Mode_Names{
    "CM_GENERAL",     "CM_NEUTRONS_N",  "CM_NEUTRONS_NM", "CM_NEUTRONS_MIC", "CM_NEUTRONS_RB",
    "CM_XRAYS",       "CM_XRAYS_MIC",   "CM_XRAYS_RB",    "CM_PROFILEMATCH", "CM_GENERAL",
    "CM_PSEUDO_VOIGT", "PV_NEUTRONS_N", "PV_NEUTRONS_NM", "PV_NEUTRONS_MIC", "PV_NEUTRONS_RB",
    "PV_XRAYS",       "PV_XRAYS_MIC",   "PV_XRAYS_RB",    "PV_PROFILEMATCH"};

// Profile slots (1-based) that hold scale factors of a phase in a pattern.
constexpr std::array<int, 24> Scale_Slots{1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                                          26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};
// 0-based start of the six moment slots, so the moment loop touches indices 5 to 10 of an atom's
// parameters.
constexpr std::size_t First_Moment_Slot = 5;
constexpr std::size_t LorSiz_Slot = 50;       // profile slot 51 (0-based 50)  // atom slots 6..11 (0-based 5..10)

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

// The loops over patterns and phases take their limits from these two clamped counts, which keeps
// their indices inside the fixed tables.
int Patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int Phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }

// Index of the first atom of each phase, and one past the last of the last phase.
std::vector<int> First_Atoms(const Refinement_Job& job) {
    // Running sum of the atom counts, held at Max_Atoms. Counts of 3, 0 and 5 give 0, 3, 3, 8, so
    // phase q owns the atoms from first[q] up to but not including first[q + 1], and a phase
    // without atoms has an empty range. A negative count is taken as 0.
    std::vector<int> first(std::size_t(Phases(job)) + 1, 0);
    for (int q = 0; q < Phases(job); ++q)
        first[std::size_t(q) + 1] = std::min(Max_Atoms, first[std::size_t(q)] + std::max(0, job.Phase[std::size_t(q)].Nat));
    return first;
}

// True only for a phase without size or strain models whose profile is 5 or 12, or 7 with Uni 0.
// It separates codes 1 and 5 from codes 3 and 6.
bool Simple_Phase(const Phase_Record& ph, int npr, int uni) {
    if (ph.Size_Model != 0 || ph.Str != 0 || ph.Strain_Model != 0) return false;
    return npr == 5 || npr == 12 || (npr == 7 && uni == 0);
}

// Gives the code of one phase, or 0 when no special mode fits. The order of the tests matters: the
// rigid-body form is settled first, then purely magnetic phases, and phases with a mixed magnetic
// part leave before the nuclear test. A nuclear phase with jtyp 1, profile 7, Uni 0 and no size or
// strain gives 1; the same phase with a size model gives 3.
int Phase_Mode_Code(const Phase_Record& ph, int jtyp, int npr, int uni) {
    const int jbt = ph.Jbt;
    if (Positive_Form_Of(jbt, Phase_Kind::Rigid_Body)) {
        if (std::abs(jtyp) == 1 || std::abs(jtyp) == 3) return 4;
        if (jtyp == 0 || jtyp == 2) return 7;
        return 0;
    }
    if (Phase_Kind_Of(jbt) == Phase_Kind::Magnetic) return 2;
    if (Magnetic_Part(Phase_Kind_Of(jbt))) return 0;
    if (Phase_Kind_Of(jbt) == Phase_Kind::Nuclear || Stored_Intensities(Phase_Kind_Of(jbt))) {
        const bool simple = Simple_Phase(ph, npr, uni);
        if (jtyp == 0 || jtyp == 2) return simple ? 5 : 6;
        if (jtyp == 1 || jtyp == 3) return simple ? 1 : 3;
    }
    return 0;
}

}  // namespace

std::string_view Calculation_Mode_Name(int mode) {
    return mode >= 0 && mode < int(Mode_Names.size()) ? Mode_Names[std::size_t(mode)] : std::string_view{};
}

void Drop_Ineffective_Parameters(Refinement_Job& job) {
    for (int n = 1; n <= Patterns(job); ++n)
        for (int q = 1; q <= Phases(job); ++q) {
            const Phase_Record& ph = job.Phase[std::size_t(q - 1)];
            // Str 2 or 3 reads slots 51..56 as the generalised size coefficients.
            if (ph.Size_Model != 0 || ph.Str >= 2) continue;
            Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(q - 1)];
            const int h = pp.Profile_Param_Number[LorSiz_Slot];
            if (h == 0) continue;
            // The number is cleared here before its users are counted below, so that this slot
            // does not count as one of them.
            pp.Profile_Param_Number[LorSiz_Slot] = 0;
            pp.Profile_Code[LorSiz_Slot] = 0.0f;
            const std::string line =
                runtime::Format("(a,i0,a,i0,a,i0,a)", " => LorSiz of phase ", q, " in pattern ", n, " (parameter ", h,
                                ") cannot change the pattern with Size-Model 0: not refined");
            Write_Screen_Message(line);
            Listing(line);
            // Read again for each dropped parameter, since an earlier pass of the loops may have
            // lowered it.
            const int N = job.Job.N_Refined_Parameters;
            // A number that something else still carries stays in use; only this slot lets go of
            // it.
            if (h < 1 || h > N || Parameter_Number_Users(job, h) > 0) continue;
            // The highest number takes over the freed one, which keeps the numbering without gaps.
            // With N = 8 and h = 3, parameter 8 becomes 3 and N drops to 7; with h = 8, lowering N
            // is enough.
            if (h < N) Move_Parameter_Number(job, N, h);
            job.Job.N_Refined_Parameters = N - 1;
            if (job.Maximum_Lcode >= N) job.Maximum_Lcode = N - 1;
        }
}

void Check_Normal_Matrix(Refinement_Job& job) {
    // A search moves only its limited parameters: they are the free parameters its reduced
    // chi-squared counts, and a number below the largest of them that nothing carries is no
    // fault there.
    const bool search = Is_Structure_Search(job);
    // This return comes before the counts are reset, so in these modes
    // Refined_Atom_Parameter_Count keeps the value it had.
    if (std::abs(job.Job.Cry) >= 2 && !search) return;
    const int N = std::max(0, job.Job.N_Refined_Parameters);
    for (int q = 0; q < Max_Phases; ++q) job.Phase[std::size_t(q)].Refined_Atom_Parameter_Count = 0;
    // The tables have N + 1 entries so that a parameter number serves directly as the index; entry
    // 0 stays unused.
    std::vector<char> limited(std::size_t(N) + 1, 0);
    const auto& ili = job.Parameter_Arrays.ILI;
    for (int l = 0; search && l < std::min(job.Job.Nre, int(ili.size())); ++l)
        if (ili[std::size_t(l)] >= 1 && ili[std::size_t(l)] <= N) limited[std::size_t(ili[std::size_t(l)])] = 1;
    // Where each number is first met, in the order of the search: patterns and profiles,
    // then atoms phase by phase, then propagation vectors.
    std::vector<char> in_pattern(std::size_t(N) + 1, 0), in_vector(std::size_t(N) + 1, 0);
    std::vector<int> atom_phase(std::size_t(N) + 1, 0);
    // Drops 0, which marks an unrefined value, and numbers above N, which would index past the
    // table.
    const auto mark = [N](std::vector<char>& seen, int h) {
        if (h >= 1 && h <= N) seen[std::size_t(h)] = 1;
    };
    for (int k = 0; k < Patterns(job); ++k) {
        const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(k)];
        for (int h : p.Pattern_Param_Number) mark(in_pattern, h);
        for (int q = 0; q < Phases(job); ++q)
            for (int h : p.Phase[std::size_t(q)].Profile_Param_Number) mark(in_pattern, h);
    }
    const std::vector<int> first = First_Atoms(job);
    // The first phase that carries a number keeps it, so a parameter shared by atoms of several
    // phases is counted once. The phase is stored as q + 1 because 0 means that no atom has it.
    for (int q = 0; q < Phases(job); ++q)
        for (int i = first[std::size_t(q)]; i < first[std::size_t(q) + 1]; ++i)
            for (int h : job.Atom[std::size_t(i)].Param_Number)
                if (h >= 1 && h <= N && atom_phase[std::size_t(h)] == 0) atom_phase[std::size_t(h)] = q + 1;
    // Numbers held as reals: propagation-vector components and magnetic-domain populations
    // (a job may refine a population that nothing else uses).
    const auto mark_real = [&](float h) {
        const float r = std::round(h);
        if (r == h && r >= 1.0f && r <= float(N)) mark(in_vector, int(r));
    };
    for (int q = 0; q < Phases(job); ++q) {
        const Phase_Record& ph = job.Phase[std::size_t(q)];
        for (int v = 0; v < std::min(ph.Nvk, Max_Operators); ++v)
            for (float h : ph.Propagation_Vector_Param_Numbers[std::size_t(v)]) mark_real(h);
        if (ph.Domain_Slot >= 1 && ph.Domain_Slot <= Max_Domain_Sets) {
            const Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(ph.Domain_Slot - 1)];
            for (int d = 0; d < std::clamp(set.N_Domains, 0, Max_Domains); ++d)
                for (float h : set.Domain[std::size_t(d)].Population_Param_Number) mark_real(h);
        }
    }
    bool hole = false;
    // Each number goes to the first group that claims it. With N = 4, numbers 1 and 2 on profiles,
    // 4 on an atom of phase 2 and 3 nowhere, phase 2 gets a count of 1 and 3 is reported as a
    // hole. A number shared by a profile and an atom belongs to the pattern and adds nothing to
    // the phase.
    for (int h = 1; h <= N; ++h) {
        if (search && !limited[std::size_t(h)]) continue;
        if (in_pattern[std::size_t(h)]) continue;
        if (const int q = atom_phase[std::size_t(h)]; q != 0) {
            ++job.Phase[std::size_t(q - 1)].Refined_Atom_Parameter_Count;
            continue;
        }
        if (in_vector[std::size_t(h)] || search) continue;
        hole = true;
        Write_Screen_Message(runtime::Format("(a,i6)", " => Hole in the matrix!, missing element:", h));
        runtime::Write(Listing_Unit, "(a,i6,a)", " => Hole in the matrix!, element ", h,
                       "in the Normal matrix is missing");
    }
    // Raised once, after the loop, so that the listing names all the holes first.
    if (hole) Show_Stop_Warning(" Hole(s) in the Normal Matrix ", 1);
}

void Repair_Zero_Variances(Refinement_Job& job) {
    if (job.Job.Cry != 0) return;
    auto& y = job.Pattern_Point_Arrays.Y;
    auto& var = job.Pattern_Point_Arrays.VAR;
    auto& txv = job.Pattern_Point_Arrays.TXV;
    for (int n = 1; n <= Patterns(job); ++n) {
        const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
        // Patterns marked Int are left alone, as are those without a column in all three arrays.
        if (p.Int || n > y.Columns || n > var.Columns || n > txv.Columns) continue;
        // The smallest row count of the three arrays limits the loop, since one index is used in
        // all of them.
        const int npts = std::max(0, std::min<int>(p.NPTS, int(std::min({y.Rows, var.Rows, txv.Rows}))));
        for (int i = 0; i < npts; ++i) {
            // Zero, tiny and negative variances go on to the repair. A NaN fails the comparison
            // and is left as it is.
            if (!(var(i, n - 1) <= 1.0e-6f)) continue;
            runtime::Write(Listing_Unit, "(a,i7,a,f14.4,a)", " => Zero counts at step no.", i + 1,
                           " at 2theta/TOF/E(KeV): ", txv(i, n - 1), "  Intensity fixed to 1.0 and variance to 1E6");
            // A zero variance has no finite inverse. The large value put in its place keeps the
            // point but gives it almost no influence wherever weights are inverse variances.
            y(i, n - 1) = 1.0f;
            var(i, n - 1) = 1.0e6f;
        }
    }
}

void Check_Sizes_And_Rescale(Refinement_Job& job, const Flipping_Ratio_Source& ratios) {
    bool integrated = false;
    const std::vector<int> first = First_Atoms(job);
    for (int n = 1; n <= Patterns(job); ++n) {
        Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
        long long reflections = 0, observations = 0;
        for (int q = 0; q < Phases(job); ++q) {
            Phase_Pattern_Record& pp = p.Phase[std::size_t(q)];
            reflections += pp.Reflection_Count;
            observations += pp.Nobs_Integrated;
            // Comes before the test for integrated data, so a profile-matching phase is set to 2
            // and never counts as integrated.
            if (Phase_Kind_Of(job.Phase[std::size_t(q)]) == Phase_Kind::Profile_Matching && pp.Irf != 2) pp.Irf = 2;
            if (pp.Irf == Integrated_Irf && job.Job.Cry != 4) integrated = true;
        }
        // Points, reflections and integrated observations share one limit, and reaching it is
        // already too many. With a limit of 100000, 2000 reflections and 500 observations, the
        // warning starts at 97500 points.
        if (p.NPTS >= job.Refinement_Limits.MaxPOINT - reflections - observations)
            Show_Stop_Warning(" Too many reflections or too many points! ", 1);
        // The rescaling below is for a job with a single pattern, at least one integrated phase,
        // no magnetic domains and a usable source of ratios. Otherwise the starting values stay as
        // read.
        if (!integrated || job.Job.Domains_Present || job.Job.NPATT >= 2 || p.Uni == 10 || !ratios) continue;
        const std::array<float, Max_Phases> r = ratios(n);
        for (int q = 0; q < Phases(job); ++q) {
            Phase_Pattern_Record& pp = p.Phase[std::size_t(q)];
            const float ratio = r[std::size_t(q)];
            // A ratio of 0 means that no significant reflection could be compared: it says
            // nothing about the scale, which it would otherwise set to 0.
            if (pp.Irf != Integrated_Irf || !(ratio > 0.0f) || !(100.0f * std::abs(ratio - 1.0f) > 50.0f)) continue;
            const Phase_Record& ph = job.Phase[std::size_t(q)];
            // When the first scale is refined, or nothing is, the correction goes to the scale
            // factors. A purely magnetic phase is passed over there, and scales without a
            // parameter number keep their values.
            if (pp.Profile_Param_Number[0] != 0 || job.Job.N_Refined_Parameters == 0) {
                if (Phase_Kind_Of(ph) == Phase_Kind::Magnetic) continue;
                for (int slot : Scale_Slots) {
                    const std::size_t s = std::size_t(slot - 1);
                    if (pp.Profile_Param_Number[s] != 0) pp.Profile_Value[s] *= ratio;
                }
                continue;
            }
            const bool cartesian = Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic) ||
                                   Positive_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic);
            const bool spherical = Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) ||
                                   Negative_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic);
            if (!cartesian && !spherical) continue;
            // Reached when the scale is fixed while other parameters are refined, so the moments
            // have to absorb the ratio. Magnetic intensity goes with the square of the moment,
            // hence the root: a ratio of 4 doubles the refined moments.
            const float factor = std::sqrt(ratio);
            for (int i = first[std::size_t(q)]; i < first[std::size_t(q) + 1]; ++i) {
                Atom_Record& a = job.Atom[std::size_t(i)];
                // Other values of Mag leave the atom's moment parameters untouched.
                if (a.Mag != 1 && a.Mag != 3) continue;
                for (std::size_t m = 0; m < 6; ++m) {
                    if (spherical && m != 0 && m != 3) continue;  // the moduli of the spherical form
                    const std::size_t s = First_Moment_Slot + m;
                    if (a.Param_Number[s] != 0) a.Param[s] *= factor;
                }
            }
        }
    }
}

void Report_Calculation_Modes(Refinement_Job& job) {
    Listing(" ");
    // Clears the whole table, not just the patterns in use, so that no earlier mode survives the
    // early return below.
    for (auto& p : job.Per_Pattern_Block) p.Calculation_Mode = 0;
    if (!job.Job.Opt) {
        Listing(" => No optimization for routine tasks");
        return;
    }
    for (int n = 1; n <= Patterns(job); ++n) {
        Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
        // The flags start true and a contributing phase can only clear them, so a special mode
        // needs the agreement of all the phases that take part.
        bool all_voigt = true, all_one = true, all_five = true;
        int taking_part = 0;
        for (int q = 0; q < Phases(job); ++q) {
            const Phase_Pattern_Record& pp = p.Phase[std::size_t(q)];
            if (pp.Contribution == 0) continue;
            ++taking_part;
            // A phase's own profile number takes precedence; 0 means that it uses the pattern's.
            const int npr = pp.Npr != 0 ? pp.Npr : p.Npr;
            if (npr != 7) all_voigt = false;
            const int code = Phase_Mode_Code(job.Phase[std::size_t(q)], pp.Jtyp, npr, p.Uni);
            if (code != 1) all_one = false;
            if (code != 5) all_five = false;
        }
        const int base = all_voigt ? 10 : 0;
        p.Calculation_Mode = base;
        // Without the count, a pattern with no contributing phase would pass as unanimous. Two
        // phases with profile 7 and code 5 give 10 + 5 = 15, PV_XRAYS; if one of them has code 6,
        // the mode stays at 10.
        if (taking_part > 0 && all_one) p.Calculation_Mode = base + 1;
        if (taking_part > 0 && all_five) p.Calculation_Mode = base + 5;
    }
    Listing(" => Optimizations for routine tasks applied:");
    for (int n = 1; n <= Patterns(job); ++n)
        runtime::Write(Listing_Unit, "(a,i3,2x,a)", " => Calculation mode for patter#: ", n,
                       std::string(Calculation_Mode_Name(job.Per_Pattern_Block[std::size_t(n - 1)].Calculation_Mode)));
    Listing(" ");
}

void Run_Final_Checks(Refinement_Job& job, const Flipping_Ratio_Source& ratios) {
    // Has to run before the matrix check: it closes the gap left by a dropped number, which would
    // otherwise be reported as a hole.
    Drop_Ineffective_Parameters(job);
    Check_Normal_Matrix(job);
    Repair_Zero_Variances(job);
    Check_Sizes_And_Rescale(job, ratios);
    // The unit is closed only if it is connected.
    if (job.Job.Sym == 1 && runtime::Is_Connected(Symmetry_Unit)) runtime::Close(Symmetry_Unit);
    // From here on the scattering tables are gone, so a step that looks up element data has to
    // come earlier. The mode report that follows reads only the job's own records.
    LTMD_Element_Scattering_Data::Free_Element_Table();
    LTMD_Element_Scattering_Data::Free_Anomalous_Dispersion_Table();
    LTMD_Element_Scattering_Data::Free_Magnetic_Scattering_Tables();
    LTMD_Element_Scattering_Data::Free_Xray_Scattering_Table();
    Report_Calculation_Modes(job);
}

}  // namespace Refinement_Setup
