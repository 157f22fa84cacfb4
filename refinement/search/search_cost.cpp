// The search cost: squared structure factors of the used reflections by the light routines of
// the phase kind, calculated intensities of single reflections, of groups of overlapping
// reflections or of profile points, and their agreement with the observations (R factor in per
// cent or reduced weighted chi-squared). Runs once per trial move: it allocates nothing and
// writes nothing unless a plot is requested.
#include "refinement/search/search_cost.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "refinement/calc/basis_function_magnetic.hpp"
#include "refinement/calc/conical_magnetic.hpp"
#include "refinement/calc/flipping_ratios.hpp"
#include "refinement/calc/magnetic_options.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/molecule_groups.hpp"
#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/calc/search_rigid_body.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names_model.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/search/search_structure_factors.hpp"

namespace Refinement_Search {

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Magnetic_Options;
using Refinement_Intensities::Max_Scale_Factors;
using Refinement_Intensities::Scale_Factor_Slot;

// The smallest variance an observation is weighted with (also one that is not a number).
constexpr float Smallest_Variance = 1.0e-10f;

bool Searchable_Kind(int jbt) {
    const Phase_Kind kind = Phase_Kind_Of(jbt);
    if (kind == Phase_Kind::Rigid_Body) return !Negative_Form(jbt);  // only the positive form
    return kind == Phase_Kind::Nuclear || Magnetic_Only(kind) || kind == Phase_Kind::Symmetry_Modes ||
           kind == Phase_Kind::Nuclear_And_Magnetic;
}

[[noreturn]] void Stop_Unsearchable_Kind(int jbt) {
    Stop_With_Warning(" Search cost: no structure factors for phase kind Jbt = " + std::to_string(jbt) +
                          " in the searches");
}

// Everything the per-reflection routines share for one evaluation.
struct Evaluation {
    int pattern = 0, first = 0, phase = 0, nsym = 0, nat = 0, offset = 0, cen = 0;
    const Phase_Record* ph = nullptr;
    const Phase_Pattern_Record* pp = nullptr;
    const Magnetic_Domain_Set_Record* domains = nullptr;
};

// The magnetic intensity of reflection h at point MaxPOINT - MaxREFLX + h of BK.
void Store_Magnetic_Part(Refinement_Job& job, int pattern, int h, float value) {
    auto& bk = job.Pattern_Point_Arrays.BK;
    const std::int64_t point = std::int64_t(job.Refinement_Limits.MaxPOINT) - job.Refinement_Limits.MaxREFLX + h;
    if (point >= 1 && point <= bk.Rows && pattern <= bk.Columns) bk(point - 1, pattern - 1) = value;
}

// One call of the phase's light magnetic routine: multi-helical (Hel 2, unless plain), basis
// functions (Isy -2), else Fourier coefficients.
float Magnetic_Call(Refinement_Job& job, const Evaluation& e, int h, const std::array<float, 3>& H, float s2, const Magnetic_Options& o,
                    bool plain) {
    if (!plain && e.ph->Hel == 2)
        return Refinement_Calc::Multi_Helical_Magnetic_Structure_Factors(job, e.pattern, h, e.phase, e.nsym, e.nat, e.offset,
                                                                         e.cen, H, s2, o);
    if (e.ph->Isy == -2)
        return Refinement_Calc::Search_Basis_Function_Magnetic_Structure_Factors(job, e.pattern, e.first, h, e.phase, e.nsym,
                                                                                 e.nat, e.offset, e.cen, H, s2, o);
    return Refinement_Calc::Search_Magnetic_Structure_Factors(job, e.pattern, e.first, h, e.phase, e.nsym, e.nat, e.offset,
                                                              e.cen, H, s2, o);
}

// The magnetic value M(h): over the domains weighted by their populations (and the chirality
// domains), or mixed by the chiral fraction, or one call. `plain` leaves out the multi-helical
// and chiral-fraction variants.
float Magnetic_Value(Refinement_Job& job, const Evaluation& e, int h, const std::array<float, 3>& H, float s2, bool plain) {
    Magnetic_Options o;
    if (e.domains) {
        const Magnetic_Domain_Set_Record& set = *e.domains;
        if (set.Twin) o.option = 'T';
        const int n = std::clamp(set.N_Domains, 0, Max_Domains);
        float m = 0.0f;
        for (int j = 0; j < n; ++j) {
            const Magnetic_Domain_Record& d = set.Domain[std::size_t(j)];
            o.domain = &d.Matrix;
            o.translation = set.Translations ? &d.Translation : nullptr;
            o.opposite_chirality = false;
            m += Magnetic_Call(job, e, h, H, s2, o, plain) * d.Population[0];
            if (set.Chirality) {
                o.opposite_chirality = true;
                m += Magnetic_Call(job, e, h, H, s2, o, plain) * d.Population[1];
            }
        }
        return m;
    }
    if (!plain && e.ph->Chiral_Fractions_Given) {
        const float chi = e.pp->Profile_Value[std::size_t(Refinement_Intensities::Slot_Chiral_Fraction - 1)];
        const float plus = Magnetic_Call(job, e, h, H, s2, o, plain);
        o.opposite_chirality = true;
        const float minus = Magnetic_Call(job, e, h, H, s2, o, plain);
        return (1.0f - chi) * plus + chi * minus;
    }
    return Magnetic_Call(job, e, h, H, s2, o, plain);
}

// F^2 of reflection h by the phase kind (the atoms of the nuclear and mode kinds staged).
float Reflection_F2(Refinement_Job& job, const Evaluation& e, int h) {
    auto& arrays = job.Reflection_Arrays;
    const std::int64_t col = e.pattern - 1;
    const int packed = std::abs(arrays.IREFS(h - 1, col));
    const std::array<int, 3> hkl = {(packed / 65536) % 256 - 128, (packed / 256) % 256 - 128, packed % 256 - 128};
    std::array<float, 3> H = {float(hkl[0]), float(hkl[1]), float(hkl[2])};
    const int k = arrays.IHKL(h - 1, col);
    if (k >= 1 && k <= std::min(e.ph->Nvk, Max_Operators))
        for (std::size_t c = 0; c < 3; ++c) H[c] += e.ph->Propagation_Vectors[std::size_t(k - 1)][c];
    const float s = arrays.REFS(h - 1, 3, col);
    const float s2 = s * s;
    switch (Phase_Kind_Of(*e.ph)) {
        case Phase_Kind::Nuclear:
        case Phase_Kind::Symmetry_Modes:
            return Staged_Search_Structure_Factors(job, e.first, h, e.nsym, e.cen, H, s2);
        case Phase_Kind::Rigid_Body:
            if (Negative_Form(e.ph->Jbt)) Stop_Unsearchable_Kind(e.ph->Jbt);  // only the positive form
            return Refinement_Calc::Search_Rigid_Body_Structure_Factors(job, e.pattern, h, e.phase, e.nsym, e.nat, e.offset,
                                                                        e.cen, H, s2);
        case Phase_Kind::Conical_Magnetic: {
            const float f2 = Refinement_Calc::Conical_Magnetic_Structure_Factors(job, e.pattern, h, e.phase, e.nsym, e.nat,
                                                                                 e.offset, e.cen, hkl, H, s2);
            Store_Magnetic_Part(job, e.pattern, h, f2);
            return f2;
        }
        case Phase_Kind::Magnetic: {
            const float m = Magnetic_Value(job, e, h, H, s2, false);
            Store_Magnetic_Part(job, e.pattern, h, m);
            return m;
        }
        case Phase_Kind::Nuclear_And_Magnetic: {
            if (e.pp->Itypdata == 2)
                return Refinement_Calc::Orbital_Model_Structure_Factors(job, e.pattern, h, e.phase, e.nsym, e.nat, e.offset,
                                                                        e.cen, H, s2);
            if (k != 0) {
                const float m = Magnetic_Value(job, e, h, H, s2, false);
                Store_Magnetic_Part(job, e.pattern, h, m);
                return m;
            }
            const float nuclear = Staged_Search_Structure_Factors(job, e.first, h, e.nsym, e.cen, H, s2);
            if (!(e.ph->MagMat > 0 && e.ph->Nvk == 0)) return nuclear;
            const float d = Magnetic_Value(job, e, h, H, s2, true);
            Store_Magnetic_Part(job, e.pattern, h, d);
            return nuclear + d;
        }
        default:
            Stop_Unsearchable_Kind(e.ph->Jbt);
    }
}

// The rigid-body set-up of this evaluation as the rigid-body structure factors make it: the
// groups placed once per cycle number (and the molecule groups), so that the block sums see
// the same atoms as the reflection-by-reflection routine would.
void Place_Rigid_Body_Atoms(Refinement_Job& job, int phase, int nat, int offset) {
    Refinement_Calc::Clear_Rigid_Body_Setups_On_New_Cycle(job);
    if (job.Rigid_Body_Model.Rigid_Body_Setup_Done[std::size_t(phase - 1)] == 1) return;
    Refinement_Calc::Set_Rigid_Body_Positions_For_Search(job, phase, nat, offset);
    if (job.Rigid_Body_Model.Molecule_Groups_In_Phase[std::size_t(phase - 1)] != 0)
        Refinement_Calc::Set_Molecule_Group_Positions(job, phase);
}

// The weighting coefficients W2..W7 of the pattern (W1 is the refine switch).
Weighting_Scheme Pattern_Weights(const Refinement_Job& job, int pattern) {
    const auto& w = job.Reflection_Arrays.WGHT;
    return std::size_t(pattern) <= w.size() ? w[std::size_t(pattern - 1)] : Weighting_Scheme{};
}

float Guarded_Variance(float v) { return v >= Smallest_Variance ? v : Smallest_Variance; }

// Plot point j (1-based) of the pattern.
void Plot_Point(Refinement_Job& job, int pattern, int j, float observed, float calculated, float x) {
    auto& pa = job.Pattern_Point_Arrays;
    for (auto* a : {&pa.Y, &pa.YC, &pa.TXV})
        if (j > a->Rows || pattern > a->Columns) return;
    pa.Y(j - 1, pattern - 1) = observed;
    pa.YC(j - 1, pattern - 1) = calculated;
    pa.TXV(j - 1, pattern - 1) = x;
}

// Observations of a profile-points file: the agreement of every point.
float Profile_Cost(Refinement_Job& job, int pattern, Phase_Pattern_Record& pp, bool plot) {
    auto& data = job.Profile_Intensity_Data;
    const int npoints = std::clamp(data.Npoi, 0, int(data.Points.size()));
    const auto& ff = job.Reflection_Arrays.FF;
    const std::int64_t col = pattern - 1;
    const bool ff_column = col < ff.Columns;
    // The raw sums of the contributions first (in ycal), the scale after.
    float sum_obs = 0.0f, sum_calc = 0.0f;
    const float scale = pp.Profile_Value[0];
    for (int i = 0; i < npoints; ++i) {
        Profile_Intensity_Point& p = data.Points[std::size_t(i)];
        const int n = std::clamp(p.N_Contrib, 0, int(p.Contributions.size()));
        float t = 0.0f;
        if (ff_column)
            for (int l = 0; l < n; ++l) {
                const std::int64_t row = std::int64_t(p.Reflection_Low) + l;
                if (row >= 1 && row <= ff.Rows) t += p.Contributions[std::size_t(n - 1 - l)] * ff(row - 1, col);
            }
        p.ycal = t;
        sum_obs += p.yobs;
        sum_calc += scale * t;
    }
    float used = scale;
    if (job.Job.Nscalef != 0 && sum_calc > 0.0f) {
        const float rescaled = scale * sum_obs / sum_calc;
        if (std::isfinite(rescaled)) {
            pp.Profile_Value[0] = rescaled;
            used = rescaled;
        }
    }
    const Weighting_Scheme w = Pattern_Weights(job, pattern);
    const int iwg = job.Per_Pattern_Block[std::size_t(pattern - 1)].Iwg;
    double num = 0.0;
    for (int i = 0; i < npoints; ++i) {
        Profile_Intensity_Point& p = data.Points[std::size_t(i)];
        p.ycal *= used;
        const float delta = p.yobs - p.ycal;
        if (job.Job.Accept_Negative) {
            float v = p.sigma2;
            if (iwg == 1) {
                v = data.Mean_Sigma2;
            } else if (iwg == 2) {
                const float m = (p.yobs + 2.0f * p.ycal) / 3.0f;
                v = p.sigma2 + 0.04f * m * m;
            } else if (iwg == 3) {
                const float q = w.Coefficient[5] * p.yobs + (1.0f - w.Coefficient[5]) * p.ycal;
                v = p.sigma2 + (w.Coefficient[0] * q) * (w.Coefficient[0] * q) + w.Coefficient[1] * q + w.Coefficient[3];
            }
            num += double(delta) * delta / Guarded_Variance(v);
        } else {
            num += std::fabs(delta);
        }
        if (plot) Plot_Point(job, pattern, i + 1, p.yobs, p.ycal, p.Abscissa);
    }
    if (plot) job.Per_Pattern_Block[std::size_t(pattern - 1)].NPTS = npoints;
    if (job.Job.Accept_Negative) return float(num / double(std::max(npoints - job.Job.Nre, 1)));
    return sum_obs > 0.0f ? float(100.0 * num / double(sum_obs)) : 0.0f;
}

// The twin scale of reflection code c (+-1..24), 0 for a code without a scale.
float Twin_Scale(const Phase_Pattern_Record& pp, int c) {
    c = std::abs(c);
    if (c < 1 || c > Max_Scale_Factors) return 0.0f;
    return pp.Profile_Value[std::size_t(Scale_Factor_Slot(c) - 1)];
}

// Integrated intensities of single reflections or of groups closed by an observation.
float Intensity_Cost(Refinement_Job& job, int pattern, int phase, Phase_Pattern_Record& pp, int hi, int lo, float sum_observed, bool plot) {
    auto& a = job.Reflection_Arrays;
    const std::int64_t col = pattern - 1;
    if (job.Job.Nscalef != 0) {
        float sum_calc = 0.0f;
        for (int h = hi; h >= lo; --h) {
            const int code = a.ICOD(h - 1, col);
            if (code != 0) sum_calc += Twin_Scale(pp, code) * a.CORR(h - 1, col) * a.FF(h - 1, col);
        }
        const float ratio = sum_calc > 0.0f ? sum_observed / sum_calc : 0.0f;
        if (sum_calc > 0.0f && std::isfinite(ratio))
            for (int s = 1; s <= Max_Scale_Factors; ++s) pp.Profile_Value[std::size_t(Scale_Factor_Slot(s) - 1)] *= ratio;
    }
    const Weighting_Scheme w = Pattern_Weights(job, pattern);
    const int iwg = job.Per_Pattern_Block[std::size_t(pattern - 1)].Iwg;
    double num = 0.0;
    float t = 0.0f, l_factor = 1.0f;
    int groups = 0;
    for (int h = hi; h >= lo; --h) {
        const int code = a.ICOD(h - 1, col);
        if (code != 0) t += Twin_Scale(pp, code) * a.CORR(h - 1, col) * a.FF(h - 1, col);
        const float fobs = a.FOBS(h - 1, col);
        if (fobs < 0.0f) continue;
        const float icalc = t;
        t = 0.0f;
        const float delta = fobs - icalc;
        if (job.Job.Accept_Negative) {
            const float sigma = a.SIGM(h - 1, col);
            const float s = a.REFS(h - 1, 3, col);
            float v = sigma * sigma;
            if (iwg == 1) {
                v = pp.MeanVariance;
            } else if (iwg == 2) {
                const float m = (fobs + 2.0f * icalc) / 3.0f;
                v = sigma * sigma + 0.04f * m * m;
            } else if (iwg == 3) {
                const float q = w.Coefficient[5] * fobs + (1.0f - w.Coefficient[5]) * icalc;
                v = sigma * sigma + (w.Coefficient[0] * q) * (w.Coefficient[0] * q) + w.Coefficient[1] * q +
                    w.Coefficient[3] + w.Coefficient[4] * s;
                const float w4 = w.Coefficient[2];
                if (w4 > 1.0e-4f) l_factor = std::exp(w4 * s * s);
                else if (w4 < -1.0e-4f) l_factor = 1.0f - std::exp(w4 * s * s);
            }
            num += double(l_factor) * delta * delta / Guarded_Variance(v);
        } else {
            num += std::fabs(delta);
        }
        ++groups;
        if (plot) Plot_Point(job, pattern, groups, fobs, icalc, a.REFS(h - 1, 3, col));
    }
    if (plot) job.Per_Pattern_Block[std::size_t(pattern - 1)].NPTS = groups;
    if (job.Job.Accept_Negative) {
        const int freedom = pp.Nobserv - job.Phase[std::size_t(phase - 1)].Refined_Atom_Parameter_Count;
        return float(num / double(std::max(freedom, 1)));
    }
    return sum_observed > 0.0f ? float(100.0 * num / double(sum_observed)) : 0.0f;
}

}  // namespace

void Annealing_Cost_Function(Refinement_Job& job, int pattern, int phase, int offset, int first, int last, float sum_observed,
                             float& cost, std::optional<std::string_view> plot_request) {
    cost = 0.0f;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    job.Mode_Position_Table_Built[std::size_t(phase - 1)] = false;
    job.Job.Phase_Setup_Done[std::size_t(phase - 1)] = false;

    // Reflection rows present in every array the cost reads.
    auto& a = job.Reflection_Arrays;
    const std::int64_t col = pattern - 1;
    std::int64_t rows = a.FF.Rows;
    for (const std::int64_t r : {a.IREFS.Rows, a.IHKL.Rows, a.ICOD.Rows, a.FOBS.Rows, a.SIGM.Rows, a.CORR.Rows,
                                 a.REFS.Rows})
        rows = std::min(rows, r);
    for (const std::int64_t c : {a.FF.Columns, a.IREFS.Columns, a.IHKL.Columns, a.ICOD.Columns, a.FOBS.Columns,
                                 a.SIGM.Columns, a.CORR.Columns, a.REFS.Columns})
        if (col >= c) return;
    const int hi = int(std::min<std::int64_t>(first, rows));
    const int lo = std::max(last, 1);

    if (first >= last) {
        if (!Searchable_Kind(ph.Jbt)) Stop_Unsearchable_Kind(ph.Jbt);
        Evaluation e;
        e.pattern = pattern;
        e.first = first;
        e.phase = phase;
        e.nsym = ph.Nsym;
        e.nat = ph.Nat;
        e.offset = offset;
        e.cen = ph.Cen;
        e.ph = &ph;
        e.pp = &pp;
        e.domains = Model_View::Domain_Set_Of(phase);
        // A nuclear, mode or rigid-body phase is evaluated as one block over the tabulated
        // reflections (a rigid-body phase with its groups placed first); otherwise (and for the
        // nuclear part of +-10) the atoms are gathered once for all reflections of this
        // configuration, then each reflection is evaluated on its own.
        const Phase_Kind kind = Phase_Kind_Of(ph);
        const bool rigid = Positive_Form_Of(ph.Jbt, Phase_Kind::Rigid_Body);
        if (rigid) Place_Rigid_Body_Atoms(job, phase, ph.Nat, offset);
        const bool modes = kind == Phase_Kind::Symmetry_Modes;
        const bool block = (kind == Phase_Kind::Nuclear || modes || rigid) && hi == first &&
                           Search_Structure_Factor_Block(job, pattern, phase, offset, hi, lo, modes, rigid);
        if (!block && (kind == Phase_Kind::Nuclear || modes ||
                       (kind == Phase_Kind::Nuclear_And_Magnetic && pp.Itypdata != 2)))
            Stage_Search_Atoms(job, pattern, phase, ph.Nat, offset, modes);
        if (!block)
            for (int h = hi; h >= lo; --h) a.FF(h - 1, col) = Reflection_F2(job, e, h);
    }

    const bool plot = plot_request.has_value();
    if (pat.Ipr == -1 || pat.Ipr == -2) cost = Profile_Cost(job, pattern, pp, plot);
    else cost = Intensity_Cost(job, pattern, phase, pp, hi, lo, sum_observed, plot);
}

}  // namespace Refinement_Search
