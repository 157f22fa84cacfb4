// The Monte Carlo (or grid) search: per phase of integrated intensities, random configurations
// of the search parameters judged by RF2, the best ones kept, the best one evaluated again on
// all reflections of the phase and left in the model; then the solution files.
#include "refinement/search/monte_carlo.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/basis_function_magnetic.hpp"
#include "refinement/calc/conical_magnetic.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/solution_writer.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

constexpr float Unset_Cost = 9.9999E24f;
constexpr int Listing_Unit = 7;
constexpr int Summary_Unit = 8;
constexpr int Group_Size = 8;

void Both_Units(std::string_view format, const auto&... items) {
    for (int unit : {Listing_Unit, Summary_Unit})
        if (runtime::Is_Connected(unit)) runtime::Write(unit, format, items...);
}
void To_Unit(int unit, std::string_view format, const auto&... items) {
    if (runtime::Is_Connected(unit)) runtime::Write(unit, format, items...);
}

// The 80-character line the banner or a report line is built in.
std::string Line_80(std::string text) {
    text.resize(80, ' ');
    return text;
}

struct Phase_Search {
    int pattern = 1;
    int phase = 1;
    int offset = 0;
    int nat = 0;
    int first_all = 1;
    int first = 1;
    int last = 0;
    int num_ref = 0;
    Real33 metric{};
};


bool Supported_Kind(int jbt) {
    const Phase_Kind kind = Phase_Kind_Of(jbt);
    return kind == Phase_Kind::Nuclear || (kind == Phase_Kind::Rigid_Body && !Negative_Form(jbt)) || Magnetic_Only(kind) ||
           kind == Phase_Kind::Nuclear_And_Magnetic;
}

// The reflection's magnetic intensity, kept in the pattern's background array at point
// MaxPOINT - MaxREFLX + r for the magnetic agreement factor.
void Store_Magnetic_Intensity(Refinement_Job& job, int pattern, int r, float value) {
    auto& bk = job.Pattern_Point_Arrays.BK;
    const long long point = (long long)job.Refinement_Limits.MaxPOINT - job.Refinement_Limits.MaxREFLX + r;
    if (point >= 1 && point <= bk.Rows && pattern <= bk.Columns) bk(point - 1, pattern - 1) = value;
}

// The magnetic F2 of a phase of kind +-1 (and the satellites of +-10): multi-helical, basis
// functions, or the Fourier coefficients, the two chiralities mixed by the chiral fraction.
float Magnetic_F2(Refinement_Job& job, const Phase_Search& s, int r, const Phase_Record& ph, const std::array<float, 3>& H, float s2) {
    using namespace Refinement_Calc;
    const int p = s.phase;
    if (ph.Hel == 2) return Multi_Helical_Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, H, s2);
    if (ph.Isy == -2)
        return Basis_Function_Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, H, s2);
    if (!ph.Chiral_Fractions_Given) return Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, H, s2);
    const float c = job.Per_Pattern_Block[std::size_t(s.pattern - 1)]
                        .Phase[std::size_t(p - 1)]
                        .Profile_Value[std::size_t(Refinement_Intensities::Slot_Chiral_Fraction - 1)];
    const float f1 = Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, H, s2);
    Magnetic_Options opposite;
    opposite.opposite_chirality = true;
    const float f2 = Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, H, s2, opposite);
    return (1.0f - c) * f1 + c * f2;
}

// F2 of reflection r by the phase kind (checked by Supported_Kind before the search).
float Reflection_F2(Refinement_Job& job, const Phase_Search& s, int r, const Refinement_Intensities::Reflection_Geometry& g, int v) {
    using namespace Refinement_Calc;
    const Phase_Record& ph = job.Phase[std::size_t(s.phase - 1)];
    const int p = s.phase;
    const int jbt = ph.Jbt;
    if (Phase_Kind_Of(jbt) == Phase_Kind::Nuclear)
        return Nuclear_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, g.H, g.s2);
    if (Positive_Form_Of(jbt, Phase_Kind::Rigid_Body))
        return Rigid_Body_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, g.H, g.s2);
    float f2 = 0.0f;
    if (Phase_Kind_Of(jbt) == Phase_Kind::Magnetic) {
        f2 = Magnetic_F2(job, s, r, ph, g.H, g.s2);
        Store_Magnetic_Intensity(job, s.pattern, r, f2);
    } else if (Phase_Kind_Of(jbt) == Phase_Kind::Conical_Magnetic) {
        f2 = Conical_Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, g.hkl, g.H, g.s2);
        Store_Magnetic_Intensity(job, s.pattern, r, f2);
    } else if (v != 0) {
        f2 = Magnetic_F2(job, s, r, ph, g.H, g.s2);
        Store_Magnetic_Intensity(job, s.pattern, r, f2);
    } else {
        f2 = Nuclear_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen, g.H, g.s2);
        float magnetic = 0.0f;
        if (ph.MagMat >= 1 && ph.Isy != 0 && ph.Nvk == 0) {
            magnetic = ph.Isy == -2 ? Basis_Function_Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat,
                                                                                s.offset, ph.Cen, g.H, g.s2)
                                    : Magnetic_Structure_Factors(job, s.pattern, r, p, ph.Nsym, s.nat, s.offset, ph.Cen,
                                                                 g.H, g.s2);
            Store_Magnetic_Intensity(job, s.pattern, r, magnetic);
        }
        f2 += magnetic;
    }
    return f2;
}

// The scale of twin domain (or scale-factor number) code: its slot of the phase's parameters;
// a code without a slot contributes nothing.
float Code_Scale(const Phase_Pattern_Record& pp, int code) {
    const int slot = Refinement_Intensities::Scale_Factor_Slot(std::abs(code));
    return slot >= 1 ? pp.Profile_Value[std::size_t(slot - 1)] : 0.0f;
}

bool Observed(float fobs, float sigma, float rmub) { return fobs >= rmub * sigma; }

// Steps 4 and 5: F2, extinction and scale of every used reflection, then RF2 with the
// intensity of unobserved reflections carried into the next observed one met downwards.
struct Agreement {
    float ratio = 1.0f;
    float rf2 = 0.0f;
};
Agreement Evaluate(Refinement_Job& job, const Phase_Search& s, float sum_observed) {
    const auto& ra = job.Reflection_Arrays;
    const int col = s.pattern - 1;
    Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(col)].Phase[std::size_t(s.phase - 1)];
    const bool laue_wavelength = pp.Jtyp == -1;
    // The magnetic routines form the moments of a phase once and keep them until this flag is
    // cleared: every configuration has its own, as every cycle of a refinement has.
    job.Job.Phase_Setup_Done[std::size_t(s.phase - 1)] = false;
    float sum_calc = 0.0f;
    for (int r = s.last; r >= s.first; --r) {
        const int code = ra.ICOD(r - 1, col);
        if (code == 0) continue;
        const auto g = Refinement_Intensities::Decode_Reflection(job, s.pattern, r, s.phase, s.metric);
        const float f2 = Reflection_F2(job, s, r, g, ra.IHKL(r - 1, col));
        job.Reflection_Arrays.FF(r - 1, col) = f2;
        const float lambda = laue_wavelength ? ra.REFS(r - 1, 4, col) : pp.Lambda;
        Refinement_Setup::Single_Crystal_Extinction(job, s.pattern, r, s.phase, g.H, g.s2, lambda);
        sum_calc += Code_Scale(pp, code) * f2 * ra.CORR(r - 1, col);
    }
    Agreement a;
    // Without calculated intensity there is nothing to scale: the ratio stays 1.
    if (job.Job.Nscalef != 0 && sum_calc > 0.0f) a.ratio = sum_observed / sum_calc;
    float acc = 0.0f, num = 0.0f;
    for (int r = s.last; r >= s.first; --r) {
        const int code = ra.ICOD(r - 1, col);
        if (code == 0) continue;
        acc += a.ratio * Code_Scale(pp, code) * ra.CORR(r - 1, col) * ra.FF(r - 1, col);
        const float fobs = ra.FOBS(r - 1, col);
        if (Observed(fobs, ra.SIGM(r - 1, col), pp.Rmub)) {
            num += std::fabs(fobs - acc);
            acc = 0.0f;
        }
    }
    // No observed intensity: every configuration agrees equally well (RF2 0).
    a.rf2 = sum_observed > 0.0f ? 100.0f * num / sum_observed : 0.0f;
    return a;
}

// Report of the best configurations before the final pass.
void Report_Best_Configurations(const Refinement_Job& job, const Phase_Search& s) {
    const std::string heading = "     => BEST STARTING CONFIGURATIONS FOR PHASE:";
    Write_Screen_Message("");
    Write_Screen_Message_Values(heading, s.phase, 0.0f, 1);
    Both_Units("(/,5X,A,I3,/)", heading, s.phase);
    std::string line = Line_80(" -> Configuration parameters (       reflections):");
    line.replace(30, 6, runtime::Format("(I6)", s.num_ref));
    Write_Screen_Message(line);
    Both_Units("(A,/)", line);
    const Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    const int nre = std::clamp(job.Job.Nre, 0, int(pa.ILI.size()));
    const int nsolu = std::clamp(job.Job.Nsolu, 0, Max_Solutions);
    std::array<int, Group_Size> numbers{};
    std::array<float, Group_Size> values{};
    for (int k = 1; k <= nsolu; ++k) {
        const float cost = job.Solution_Costs[std::size_t(k)];
        Write_Screen_Message("");
        Write_Screen_Message(runtime::Format("(A,I2,A,F8.3,A)", " Sol#:", k, " RF2=", cost, " :: "));
        To_Unit(Summary_Unit, "(/,A,I2,A,F8.3,A)", " Sol#:", k, " RF2=", cost, " :: ");
        To_Unit(Listing_Unit, "(/,A,I2,A,F8.3,A)", " Sol#:", k, " RF2=", cost, " :: ");
        for (int g = 0; g < nre; g += Group_Size) {
            const int n = std::min(Group_Size, nre - g);
            for (int l = 0; l < n; ++l) {
                const int c = pa.ILI[std::size_t(g + l)];
                numbers[std::size_t(l)] = c;
                const bool stored = c >= 1 && c - 1 < pa.SOLUC.Rows && k - 1 < pa.SOLUC.Columns;
                // angles held in radians are shown in degrees, as the control file gives them
                values[std::size_t(l)] = Limited_Value_As_Given(job, g + l + 1, stored ? pa.SOLUC(c - 1, k - 1) : 0.0f);
            }
            const std::span<const int> ns(numbers.data(), std::size_t(n));
            const std::span<const float> vs(values.data(), std::size_t(n));
            const std::string ints = runtime::Format("(2X,8I9)", ns);
            Write_Screen_Message(ints);
            Both_Units("(A)", ints);
            const std::string reals = runtime::Format("(2X,8F9.4)", vs);
            Write_Screen_Message(reals);
            Both_Units("(A)", reals);
        }
    }
}

// The search of one phase: Nconfg random configurations, then the final pass over all its
// reflections with the best one.
void Search_Phase(Refinement_Job& job, Phase_Search& s, const std::string& banner) {
    Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(s.pattern - 1)].Phase[std::size_t(s.phase - 1)];
    const auto& ra = job.Reflection_Arrays;
    const int col = s.pattern - 1;
    s.metric = Refinement_Intensities::Reciprocal_Metric(pp);
    float sum_observed = 0.0f;
    for (int r = s.first; r <= s.last; ++r) {
        const float fobs = ra.FOBS(r - 1, col);
        if (Observed(fobs, ra.SIGM(r - 1, col), pp.Rmub) && fobs > 0.0f) sum_observed += fobs;
    }
    const int nsolu = std::clamp(job.Job.Nsolu, 0, Max_Solutions);
    for (int k = 1; k <= nsolu; ++k) job.Solution_Costs[std::size_t(k)] = Unset_Cost;

    int counter = 0;
    int improvements = 0;
    bool final_pass = false;
    int t = 1;
    int trials = job.Job.Nconfg;
    Agreement a;
    bool prepare = job.Job.Nconfg <= 0;
    if (!prepare) counter = 1;
    for (;;) {
        if (prepare) {
            // With no configuration kept (fewer than two trials) the model keeps its own values.
            if (nsolu >= 1 && job.Solution_Costs[1] < Unset_Cost) Set_Configuration_Parameters(job, s.pattern, s.phase, s.offset, s.nat);
            sum_observed = pp.SumF2;
            s.first = s.first_all;
            Report_Best_Configurations(job, s);
            t = 1;
            ++counter;
            final_pass = true;
            trials = 1;
            prepare = false;
        } else if (!final_pass) {
            Set_Random_Configuration(job, s.pattern, s.phase, s.offset, s.nat);
        }
        // Every evaluation is a new cycle: the rigid-body groups are set up for it afresh.
        job.Job.Current_Cycle = counter;
        a = Evaluate(job, s, sum_observed);
        if (trials <= 1) {
            Write_Screen_Message("");
            Write_Screen_Message(runtime::Format("(A,F8.3)", " => RF2-Factor for the best solution (all reflections): ", a.rf2));
            Write_Screen_Message("");
        } else if (nsolu >= 1) {
            int k = 0;
            for (int q = 1; q <= nsolu && k == 0; ++q)
                if (job.Solution_Costs[std::size_t(q)] > a.rf2) k = q;
            if (k != 0) {
                ++improvements;
                if (improvements % 4 == 1) {
                    Write_Screen_Message("");
                    Write_Screen_Message(banner);
                    Write_Screen_Message("");
                }
                Write_Screen_Message("");
                Write_Screen_Message(
                    runtime::Format("(A,I2,A,F8.3)", " => RF2-Factor for the best", k, "th solution: ", a.rf2));
                Store_Configuration(job, s.pattern, k, t, s.phase, s.offset, s.nat, a.rf2, 1);
            }
        }
        ++t;
        if (t <= trials) {
            ++counter;
            continue;
        }
        if (final_pass) break;
        prepare = true;
    }
    if (job.Job.Nscalef != 0)
        for (int slot : {1, 2, 3, 4, 5, 12}) pp.Profile_Value[std::size_t(slot - 1)] *= a.ratio;
}


}  // namespace

void Monte_Carlo_Search(Refinement_Job& job, int pattern) {
    if (pattern < 1 || pattern > Max_Patterns || pattern > job.Reflection_Arrays.ICOD.Columns) return;
    Seed_Search_Random_Numbers(job);
    const std::string banner = Line_80(job.Job.Cry == -2 ? " **** GRID SEARCH FOR STARTING CONFIGURATION ****"
                                                     : " **** MONTECARLO SEARCH FOR STARTING CONFIGURATION ****");
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    bool searched = false;
    for (int p = 1; p <= nph; ++p) {
        Phase_Search s;
        s.pattern = pattern;
        s.phase = p;
        s.offset = Atom_Offset(job, p);
        s.nat = std::clamp(job.Phase[std::size_t(p - 1)].Nat, 0, Max_Atoms - s.offset);
        const auto block = Refinement_Intensities::Phase_Intensity_Block(job, pattern, p);
        s.first_all = block.first;
        s.last = block.last;
        // The number of reflections used is counted per phase: 0, or more than the phase has,
        // means all of them.
        const int nref = std::max(block.last - block.first + 1, 0);
        s.num_ref = (job.Job.Num_Ref <= 0 || job.Job.Num_Ref > nref) ? nref : job.Job.Num_Ref;
        s.first = std::max(s.first_all, s.last - s.num_ref + 1);
        const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(p - 1)];
        if (std::abs(pp.Irf) != 4) continue;
        const int jbt = job.Phase[std::size_t(p - 1)].Jbt;
        if (!Supported_Kind(jbt)) {
            Show_Stop_Warning(" => Monte Carlo search: no structure factors for phases of kind Jbt = " +
                                  std::to_string(jbt) + " (phase " + std::to_string(p) + ")",
                              1);
            return;
        }
        Search_Phase(job, s, banner);
        searched = true;
    }
    // Without a searched phase the store holds no solution of this job.
    if (searched) Write_Solution_Phase_Block(job, pattern);
}

}  // namespace Refinement_Search
