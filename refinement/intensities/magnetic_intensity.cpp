// The magnetic intensity of an integrated-intensity reflection: chiralities and magnetic domains.
#include "refinement/intensities/magnetic_intensity.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/calc/basis_function_magnetic.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/domain_report.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;


// Computes a reflection's magnetic intensity as a population-weighted sum over chiralities or
// magnetic domains, with its derivatives left in the job's shared DERIV array.
// Magnetic_Phase_Intensity is the outer step: it adds the nuclear part where there is one and
// stores the magnetic part separately. Magnetic_Intensity sets the incoming DERIV aside, calls the
// phase's structure-factor routine once per component with DERIV cleared, and then puts back the
// old values plus the weighted sum. Derivatives for the populations themselves are added only
// after that.
float* Deriv(Refinement_Job& job) { return job.Parameter_Arrays.DERIV.data(); }
int Deriv_Size(const Refinement_Job& job) { return int(job.Parameter_Arrays.DERIV.size()); }

void Add_Derivative(Refinement_Job& job, int number, float value) {
    // Parameter numbers are 1-based, so number 5 goes to element 4. Zero or a number outside the
    // array is ignored, which lets callers pass parameters that are not refined.
    if (number >= 1 && number <= Deriv_Size(job)) Deriv(job)[number - 1] += value;
}

// The magnetic routine of the phase.
float Magnetic_Call(Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen, const std::array<float, 3>& H,
                    float s2, const Refinement_Calc::Magnetic_Options& o) {
    const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
    // Tested first, so Hel = 2 wins even when Isy is -2.
    if (f.Hel == 2)
        return Refinement_Calc::Multi_Helical_Magnetic_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, H, s2, o);
    if (f.Isy == -2)
        return Refinement_Calc::Basis_Function_Magnetic_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, H, s2, o);
    return Refinement_Calc::Magnetic_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, H, s2, o);
}

}  // namespace

void Store_Magnetic_Intensity(Refinement_Job& job, int n, int i, float value) {
    auto& bk = job.Pattern_Point_Arrays.BK;
    // Magnetic intensities use the last MaxREFLX rows of BK. With MaxPOINT 50000 and MaxREFLX
    // 10000, reflection 1 goes to row 40000. A row outside the array is skipped silently.
    const long long row = (long long)job.Refinement_Limits.MaxPOINT - job.Refinement_Limits.MaxREFLX + i - 1;
    if (row >= 0 && row < bk.Rows && n - 1 < bk.Columns) bk(row, n - 1) = value;
}

float Magnetic_Intensity(Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen, const std::array<float, 3>& H,
                         float s2, int satellite, bool trace) {
    const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    const int npar = Deriv_Size(job);
    std::vector<float>& Magnetic_Base = job.Intensity_Work.Magnetic_Base;
    std::vector<float>& Magnetic_Sum = job.Intensity_Work.Magnetic_Sum;
    // Keeps what the caller already has in DERIV, such as the nuclear derivatives, because each
    // component call below clears the array.
    Magnetic_Base.assign(Deriv(job), Deriv(job) + npar);
    Magnetic_Sum.assign(std::size_t(npar), 0.0f);
    Refinement_Calc::Magnetic_Options o;
    o.kindex = satellite;
    // One call; its derivatives enter the sum with the weight of its intensity.
    const auto weighted = [&](float w, const Refinement_Calc::Magnetic_Options& opt) {
        // Clearing keeps one component's derivatives out of the next one's share. The intensity is
        // returned unweighted, since the population derivatives need it that way.
        std::fill(Deriv(job), Deriv(job) + npar, 0.0f);
        const float I = Magnetic_Call(job, n, i, ph, nsym, nat, offset, cen, H, s2, opt);
        for (int p = 0; p < npar; ++p) Magnetic_Sum[std::size_t(p)] += w * Deriv(job)[p];
        return I;
    };
    const auto finish = [&]() {
        // Overwrites DERIV, so anything added to it before this step would be lost.
        for (int p = 0; p < npar; ++p) Deriv(job)[p] = Magnetic_Base[std::size_t(p)] + Magnetic_Sum[std::size_t(p)];
    };
    const Magnetic_Domain_Set_Record* set = nullptr;
    // Slots are 1-based; a slot out of range or a set without domains leads to the chirality
    // branch instead.
    if (f.Domain_Slot >= 1 && f.Domain_Slot <= Max_Domain_Sets &&
        job.Job.Magnetic_Domain_Set[std::size_t(f.Domain_Slot - 1)].N_Domains >= 1)
        set = &job.Job.Magnetic_Domain_Set[std::size_t(f.Domain_Slot - 1)];
    if (set == nullptr) {
        if (!f.Chiral_Fractions_Given) {
            const float I = weighted(1.0f, o);
            finish();
            return I;
        }
        const float c = Slot_Value(pp, Slot_Chiral_Fraction);
        const float I1 = weighted(1.0f - c, o);
        Refinement_Calc::Magnetic_Options o2 = o;
        o2.opposite_chirality = true;
        const float I2 = weighted(c, o2);
        finish();
        // The intensity is linear in the fraction c, so its derivative is I2 - I1. With c = 0.25,
        // I1 = 100 and I2 = 60 the result is 90 and the derivative -40.
        Add_Derivative(job, Slot_Number(pp, Slot_Chiral_Fraction), I2 - I1);
        return (1.0f - c) * I1 + c * I2;
    }
    // Capped so that both halves of the fixed array below can hold every domain.
    const int nd = std::min(set->N_Domains, Max_Domains);
    const bool second = set->Chirality;  // the set carries a second population per domain
    std::array<float, 2 * Max_Domains> I{};  // I_1 .. I_nd, then I'_1 .. I'_nd
    float result = 0.0f;
    for (int m = 0; m < nd; ++m) {
        const Magnetic_Domain_Record& d = set->Domain[std::size_t(m)];
        // A fresh copy per domain, so the opposite chirality set further down does not carry over
        // to the next domain.
        Refinement_Calc::Magnetic_Options od = o;
        od.domain = &d.Matrix;
        if (set->Translations) od.translation = &d.Translation;
        if (set->Twin) od.option = 'T';
        I[std::size_t(m)] = weighted(d.Population[0], od);
        result += d.Population[0] * I[std::size_t(m)];
        if (second) {
            od.opposite_chirality = true;
            I[std::size_t(nd + m)] = weighted(d.Population[1], od);
            result += d.Population[1] * I[std::size_t(nd + m)];
        }
    }
    finish();
    const auto number = [&](int m, int j) {
        // Parameter numbers are held as reals, hence the rounding.
        return int(std::lround(set->Domain[std::size_t(m)].Population_Param_Number[std::size_t(j)]));
    };
    if (!second) {
        // The last population is treated as one minus the others, so each derivative is a
        // difference from the last domain. Intensities 50, 30 and 20 give 30 and 10, and the last
        // domain gets none.
        for (int m = 0; m + 1 < nd; ++m) Add_Derivative(job, number(m, 0), I[std::size_t(m)] - I[std::size_t(nd - 1)]);
    } else {
        // With two populations per domain the dependent one is the second of the last domain, so
        // its own difference comes out as zero.
        const float ref = I[std::size_t(2 * nd - 1)];
        for (int m = 0; m < nd; ++m) {
            Add_Derivative(job, number(m, 0), I[std::size_t(m)] - ref);
            Add_Derivative(job, number(m, 1), I[std::size_t(nd + m)] - ref);
        }
    }
    if (trace && Refinement_Setup::Domain_Contribution_Rows_Wanted(job, n))
        Refinement_Setup::Write_Domain_Contribution_Row(job, ph, H[0], H[1], H[2], result,
                                                        std::span<const float>(I.data(), std::size_t(second ? 2 * nd : nd)));
    return result;
}

float Magnetic_Phase_Intensity(Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen,
                               const std::array<float, 3>& H, float s2, int satellite, bool trace) {
    const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
    const Phase_Kind kind = Phase_Kind_Of(f);
    if (kind != Phase_Kind::Magnetic && kind != Phase_Kind::Nuclear_And_Magnetic) return 0.0f;
    float nuclear = 0.0f;
    // A satellite gets no nuclear contribution, so nuclear stays 0 for it.
    if (kind == Phase_Kind::Nuclear_And_Magnetic && satellite == 0) {
        nuclear = Refinement_Calc::Nuclear_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, H, s2);
        // A fundamental has a magnetic part only with given magnetic symmetry, or with magnetic
        // atoms and no propagation vector. Otherwise the function returns here and leaves the BK
        // row untouched.
        if (!((f.MagMat > 0 && f.Nvk == 0) || f.Magnetic_Symmetry_Given != 0)) return nuclear;
    }
    const float m = Magnetic_Intensity(job, n, i, ph, nsym, nat, offset, cen, H, s2, satellite, trace);
    // Only the magnetic part is stored, while the sum with the nuclear part is returned.
    Store_Magnetic_Intensity(job, n, i, m);
    return nuclear + m;
}

}  // namespace Refinement_Intensities
