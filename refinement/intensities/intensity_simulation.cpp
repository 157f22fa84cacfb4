// Simulated single-crystal intensities and flipping ratios, and the scale ratios of the set-up.
#include "refinement/intensities/intensity_simulation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"
#include "refinement/setup/single_crystal_reflections.hpp"

namespace Refinement_Intensities {

using namespace Refinement_Model;

namespace {

// The structure-factor routines add derivatives when parameters are refined; nothing reads
// them here, so DERIV only has to start clean for each call.
void Clear_Derivatives(Refinement_Job& job) {
    auto& d = job.Parameter_Arrays.DERIV;
    std::fill(d.begin(), d.end(), 0.0f);
}

// Irf counts by size alone, so 4 and -4 both qualify. In a simulation run (Cry 4) the test passes
// whatever Irf is.
bool Processed(const Refinement_Job& job, const Phase_Pattern_Record& pp) { return std::abs(pp.Irf) == 4 || job.Job.Cry == 4; }




// The ratio of one phase of pattern n.
float Simulate_Phase(Refinement_Job& job, int n, int ph) {
    Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    const Intensity_Block b = Phase_Intensity_Block(job, n, ph);
    const int offset = Atom_Offset(job, ph);
    const Real33 g = Reciprocal_Metric(pp);
    const bool harmonic = Harmonic_Active(pp);
    // Room for the harmonic rows is checked once, before the walk starts adding them; an empty
    // block (last below first) needs none.
    if (harmonic && b.last >= b.first) Check_Harmonic_Room(job, n, ph, b);
    const bool flipping = Phase_Kind_Of(phase) == Phase_Kind::Nuclear_And_Magnetic && pp.Itypdata == 2;
    auto& a = job.Reflection_Arrays;
    const int col = n - 1;
    // y gathers the calculated intensity of one observation group and is carried from one
    // reflection to the next, while sum_o and sum_c run over the whole phase.
    float sum_o = 0.0f, sum_c = 0.0f, y = 0.0f;
    int kh = 0;
    // The walk runs downwards because the member holding a group's observation has the lowest row;
    // the members above it carry a negative FOBS. Walking upwards would credit their intensities
    // to the wrong observation.
    for (int i = b.last; i >= b.first; --i) {
        const Reflection_Geometry r = Decode_Reflection(job, n, i, ph, g);
        const float lambda = pp.Jtyp == -1 ? a.REFS(i - 1, 4, col) : Refinement_Setup::Single_Crystal_Wavelength(job, pp);
        const int icod = a.ICOD(i - 1, col);
        const int iww = Lambda_Half_Mark(job, i, n);
        float S = 0.0f;
        bool to_harmonic = harmonic;
        // A reflection with code 0 gets FF 0 and so adds nothing to y, but its FOBS is still
        // tested below and can close a group.
        if (icod == 0) {
            a.FF(i - 1, col) = 0.0f;
            a.CORR(i - 1, col) = 1.0f;
            if (harmonic) S = Slot_Value(pp, Scale_Factor_Slot(std::abs(iww)));
        } else {
            Clear_Derivatives(job);
            const float F = Intensity_Structure_Factor_Driver(job, n, i, ph, phase.Nsym, phase.Nat, offset, phase.Cen,
                                                              r.hkl, r.H, r.s2);
            a.FF(i - 1, col) = F;
            // Flipping ratios take neither scale nor extinction: with S and CORR both 1, the term
            // added to y is F itself.
            if (flipping) {
                a.CORR(i - 1, col) = 1.0f;
                S = 1.0f;
                // Stored before FOBS is read back further down, so the group test and sum_o of
                // this same pass already see the simulated value.
                if (job.Job.Cry == 4) a.FOBS(i - 1, col) = F;
            } else {
                S = Slot_Value(pp, Scale_Factor_Slot(std::abs(icod)));
                Refinement_Setup::Single_Crystal_Extinction(job, n, i, ph, r.H, r.s2, lambda);
            }
        }
        // The harmonic is kept for the agreement pass; it does not enter the ratio.
        if (to_harmonic && iww != 0) {
            // kh is raised before the call, so harmonics are numbered from 1 in the order of the
            // downward walk.
            const int i2 = Prepare_Harmonic_Row(job, n, i, b, ++kh);
            // The lambda/2 harmonic reflects at the same Bragg angle: indices and vector double
            // while the wavelength halves, so (1,0,2) at lambda is accompanied by (2,0,4) at
            // lambda/2.
            const std::array<int, 3> hkl2{2 * r.hkl[0], 2 * r.hkl[1], 2 * r.hkl[2]};
            const std::array<float, 3> H2{2.0f * r.H[0], 2.0f * r.H[1], 2.0f * r.H[2]};
            const float s22 = Quarter_Metric_Sum(g, H2);
            // The main reflection's call may have added to DERIV, so it is cleared again before
            // the second one.
            Clear_Derivatives(job);
            a.FF(i2 - 1, col) =
                Intensity_Structure_Factor_Driver(job, n, i2, ph, phase.Nsym, phase.Nat, offset, phase.Cen, hkl2, H2, s22);
            Refinement_Setup::Single_Crystal_Extinction(job, n, i2, ph, H2, s22, 0.5f * lambda);
        }
        y += S * a.FF(i - 1, col) * a.CORR(i - 1, col);
        const float Fo = a.FOBS(i - 1, col);
        const float sigma = a.SIGM(i - 1, col);
        // A significant observation closes its group and enters both sums; a weak but non-negative
        // one closes it and drops the gathered y; a negative one leaves y for the next row. With
        // Rmub 3, a member of 30 (FOBS -1) followed by one of 50 with Fo 90 and sigma 10 gives y =
        // 80; 90 >= 30, so the ratio gains 90/80. With Fo 20 the 80 is discarded.
        if (Fo >= pp.Rmub * sigma) {
            sum_c += y;
            sum_o += Fo;
            y = 0.0f;
        } else if (Fo >= 0.0f) {
            y = 0.0f;
        }
    }
    return sum_c > 0.0f ? sum_o / sum_c : 0.0f;
}

// Columns are addressed as n - 1, so n must fit both the per-pattern records and the columns
// actually allocated.
bool Pattern_Usable(const Refinement_Job& job, int n) { return n >= 1 && n <= Max_Patterns && n <= job.Reflection_Arrays.IREFS.Columns; }

}  // namespace

// An unusable pattern returns before touching ratios, so the caller must fill the array
// beforehand.
void Simulate_Flipping_Ratios(Refinement_Job& job, int n, std::array<float, Max_Phases>& ratios) {
    if (!Pattern_Usable(job, n)) return;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int ph = 1; ph <= nph; ++ph) {
        if (!Processed(job, job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)])) continue;
        ratios[std::size_t(ph - 1)] = Simulate_Phase(job, n, ph);
    }
    Show_Extinction_Warning(job);
}

// The 1 survives just for phases that are skipped; a processed phase without a positive calculated
// sum still returns 0.
std::array<float, Max_Phases> Flipping_Ratio_Scales(Refinement_Job& job, int n) {
    std::array<float, Max_Phases> ratios;
    ratios.fill(1.0f);
    Simulate_Flipping_Ratios(job, n, ratios);
    return ratios;
}

// The ratios are dropped; the call matters for the FF, CORR and FOBS it leaves in the reflection
// arrays.
void Simulate_Flipping_Ratios_Of_Pattern(Refinement_Job& job, int n) {
    std::array<float, Max_Phases> ratios{};
    Simulate_Flipping_Ratios(job, n, ratios);
}

// Unlike Simulate_Phase, this walk does not look at ICOD, so reflections with code 0 also receive
// a calculated FF, and FOBS is not written here.
void Simulate_Single_Crystal_Intensities(Refinement_Job& job, int n) {
    if (!Pattern_Usable(job, n)) return;
    auto& a = job.Reflection_Arrays;
    const int col = n - 1;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int ph = 1; ph <= nph; ++ph) {
        Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
        if (!Processed(job, pp)) continue;
        const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
        const Intensity_Block b = Phase_Intensity_Block(job, n, ph);
        const int offset = Atom_Offset(job, ph);
        const Real33 g = Reciprocal_Metric(pp);
        const bool flipping = Phase_Kind_Of(phase) == Phase_Kind::Nuclear_And_Magnetic && pp.Itypdata == 2;
        for (int i = b.last; i >= b.first; --i) {
            const Reflection_Geometry r = Decode_Reflection(job, n, i, ph, g);
            Clear_Derivatives(job);
            a.FF(i - 1, col) =
                Intensity_Structure_Factor_Driver(job, n, i, ph, phase.Nsym, phase.Nat, offset, phase.Cen, r.hkl, r.H, r.s2);
            if (flipping) {
                a.CORR(i - 1, col) = 1.0f;
            } else {
                const float lambda = pp.Jtyp == -1 ? a.REFS(i - 1, 4, col) : Refinement_Setup::Single_Crystal_Wavelength(job, pp);
                Refinement_Setup::Single_Crystal_Extinction(job, n, i, ph, r.H, r.s2, lambda);
            }
        }
    }
    Show_Extinction_Warning(job);
}

}  // namespace Refinement_Intensities

// ---------------------------------------------------------------------------------------
// The single-crystal routines into the cycle's and the set-up's tables.


namespace Refinement_Intensities {

// The two flipping-ratio entries differ: the cycle's discards the ratios, the set-up's returns
// them.
void Install_Single_Crystal_Routines() {
    Refinement_Cycle::Cycle_Routine_Table& t = Refinement_Cycle::Cycle_Routines;
    t.Single_Crystal_Intensities = Single_Crystal_Intensities;
    t.Single_Crystal_Intensities_Domains = Single_Crystal_Intensities_Domains;
    t.Simulate_Single_Crystal = Simulate_Single_Crystal_Intensities;
    t.Simulate_Flipping_Ratios = Simulate_Flipping_Ratios_Of_Pattern;
    Refinement_Setup::Installed_Reflection_Services().Simulate_Flipping_Ratios = Flipping_Ratio_Scales;
    Refinement_Setup::Reset_Reflection_Services();
}

}  // namespace Refinement_Intensities
