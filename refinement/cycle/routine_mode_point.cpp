// Profile points of the routine calculation modes 1 and 5: the calculated intensity of a point,
// its derivatives with respect to every refined parameter and its terms in the normal equations.

#include "refinement/cycle/routine_mode_point.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/routine_mode_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/point_weighting.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;
namespace RB = Refinement_Broadening;

// Slots count from 1 in a phase's Profile_Value and places count from 1 in the pattern's
// Pattern_Value; every use subtracts 1.
constexpr int Slot_Scale = 1;
constexpr int Slot_Asy1 = 14, Slot_X = 15, Slot_Shape1 = 17;
constexpr int Slot_Asy2 = 35, Slot_Asy3 = 36, Slot_Asy4 = 37;
constexpr int Slot_S_L = 41, Slot_D_L = 42;
constexpr int Place_Zero = 1, Place_SyCos = 2, Place_SySin = 3;


float Slot(const Phase_Pattern_Record& pp, int s) { return pp.Profile_Value[std::size_t(s - 1)]; }

int Refined_Count(Refinement_Job& job) {
    // Held to the size of DERIV, so the loops and fills over 1 .. npar stay inside the derivative
    // row.
    return std::clamp(job.Job.N_Refined_Parameters, 0, static_cast<int>(job.Parameter_Arrays.DERIV.size()));
}

// The scratch of a block pass's points: each thread's own, started afresh in each pass (`pass`
// as the block's).
struct Block_Scratch {
    // The vectors in here keep their storage from one pass to the next; what must be renewed for a
    // pass is previous_point.
    Routine_Point_Scratch work;
    std::uint64_t pass = 0;
};
// One instance per thread lets points of different blocks be worked on at the same time without a
// lock.
thread_local Block_Scratch Thread_Scratch;

// The scratch of the current point: outside a block pass the job's.
Routine_Point_Scratch& Scratch(Refinement_Job& job) {
    const Point_Block_Work* block = Bound_Point_Block(job);
    if (block == nullptr) return job.Routine_Point_Work;
    // On the first point a thread takes in a new pass, the zeroed previous_point forces
    // Add_Background_Derivatives to look again at which background parameters are refined, since
    // that may have changed between passes.
    if (Thread_Scratch.pass != block->pass) {
        Thread_Scratch.pass = block->pass;
        Thread_Scratch.work.previous_point.fill(0);
    }
    return Thread_Scratch.work;
}

void Begin_Point(Refinement_Job& job, int npar) {
    Routine_Point_Scratch& s = Scratch(job);
    // Marks and weights are indexed by the parameter number, which starts at 1, hence the extra
    // element. They grow when needed and are not shrunk for a smaller npar.
    if (s.mark.size() < std::size_t(npar) + 1) {
        s.mark.assign(std::size_t(npar) + 1, 0);
        s.list.reserve(std::size_t(npar));
        s.weight.resize(std::size_t(npar) + 1);
        s.stamp = 1;
    }
    // A parameter counts as touched when its mark equals the stamp, so raising the stamp forgets
    // the previous point without clearing the marks. When the counter wraps to 0 the marks are
    // cleared once, because old ones could match a stamp that comes round again.
    if (++s.stamp == 0) {
        std::fill(s.mark.begin(), s.mark.end(), 0);
        s.stamp = 1;
    }
    s.list.clear();
}

// Adds value to the derivative of parameter `number` in the point's row.
inline void Add_Derivative(Routine_Point_Scratch& s, float* deriv, int number, float value) {
    // The number goes on the list at its first contribution to the point, and later ones just add
    // to the value. Derivatives must be written through here: a value put straight into the row
    // would be missing from the list that Add_Normal_Equations walks.
    deriv[number - 1] += value;
    if (std::size_t(number) < s.mark.size() && s.mark[std::size_t(number)] != s.stamp) {
        s.mark[std::size_t(number)] = s.stamp;
        s.list.push_back(number);
    }
}

// The peak of profile 5: the pseudo-Voigt of unit area with its derivatives.
void Pseudo_Voigt_Peak(float eta, float H, float D, float x2, Routine_Peak_Derivatives& d) {
    // The shape depends on x2 = (D / H)^2, and dividing by H keeps the area at 1. The position
    // derivative is positive for D > 0, since moving the peak towards the point raises it. The
    // width derivative joins the change of x2 with that of the factor 1 / H.
    const float v = RB::Pseudo_Voigt_Unit_Area(eta, x2);
    const float slope = RB::Pseudo_Voigt_Unit_Area_Slope(eta, x2);  // -dv/dx2
    d.Omega = v / H;
    d.d_Position = 2.0f * D * slope / (H * H * H);
    d.d_H = (2.0f * slope * x2 - v) / (H * H);
    d.d_Eta = RB::Pseudo_Voigt_Unit_Area_Deta(x2) / H;
    // This shape has no axial parameters; the zeros make their chain factors vanish later.
    d.d_S_L = d.d_D_L = 0.0f;
}

// The axial-divergence asymmetry needs a positive length parameter P of the geometry
// ((S_L + D_L) / 2 when D_L is below 1e-6, else D_L); without one the peak is symmetric.
bool Axial_Applies(const Routine_Peak_State& peak) {
    if (!peak.Asymmetry) return false;
    // With S_L = 0.02 and D_L = 0, P is 0.01 and the asymmetry applies; with both zero it does
    // not.
    const float P = peak.D_L < 1.0e-6f ? 0.5f * (peak.S_L + peak.D_L) : peak.D_L;
    return P > 1.0e-6f;
}

void Axial_Peak(const Routine_Peak_State& peak, Routine_Peak_Derivatives& d) {
    // The profile routine fills the derivatives and Omega through its reference arguments, so d
    // needs no values beforehand for these.
    LTMD_Profile_Functions::Axial_Divergence_Profile(peak.Eta, peak.H, peak.S_L, peak.D_L, peak.X, peak.Position,
                                                     d.d_Position, d.d_H, d.d_Eta, d.d_S_L, d.d_D_L, d.Omega,
                                                     Axial_Applies(peak), false);
}

// Background terms of the point with their refined-parameter numbers; each enters with the
// multiplier of its place.
void Add_Background_Derivatives(Refinement_Job& job, int i, int n, int npar) {
    Routine_Point_Scratch& s = Scratch(job);
    const std::size_t c = std::size_t(n - 1);
    const Pattern_Record& pat = job.Per_Pattern_Block[c];
    // The scan over the background places is done once per sweep and its answer kept. A sweep is
    // taken to begin when no point was seen yet or when the point number does not rise, so the
    // parameter numbers must not change while points go upwards.
    if (i <= s.previous_point[c] || s.previous_point[c] == 0) {
        bool any = false;
        for (int place = Background_First_Place; place <= Pattern_Parameter_Slots && !any; ++place) {
            const int number = pat.Pattern_Param_Number[std::size_t(place - 1)];
            any = number >= 1 && number <= npar;
        }
        s.background_refined[c] = any;
    }
    // Recorded before the early return; otherwise a pattern without refined background would be
    // scanned again at every point.
    s.previous_point[c] = i;
    if (!s.background_refined[c]) return;
    std::array<Background_Term, Max_Background_Terms> terms;
    const int count = Background_Derivatives(job, n, i, terms);
    float* deriv = Point_Derivative_Row(job);
    for (int t = 0; t < count; ++t) {
        const std::size_t place = std::size_t(terms[std::size_t(t)].Place - 1);
        const int number = pat.Pattern_Param_Number[place];
        // Several background places may share one parameter number; their terms then add up in the
        // same derivative.
        if (number >= 1 && number <= npar)
            Add_Derivative(s, deriv, number, pat.Pattern_Code[place] * terms[std::size_t(t)].Value);
    }
}

// The point's terms in VX and the upper triangle of RJAC, touching only its non-zero
// derivatives.
void Add_Normal_Equations(Refinement_Job& job, int npar, float residual, float weight) {
    // in a block pass the point's row is recorded in its block, which adds its terms in point order
    if (Point_Block_Work* block = Bound_Point_Block(job)) {
        // The shared VX and RJAC are left alone in a block pass. Adding in point order later keeps
        // the rounding of the float sums independent of which thread finished first.
        Record_Block_Point(*block, npar, residual, weight);
        return;
    }
    Routine_Point_Scratch& s = Scratch(job);
    std::vector<int>& list = s.list;
    // Ascending numbers make the row k no larger than the column l in the loops below, which is
    // what confines the sums to the upper triangle.
    std::sort(list.begin(), list.end());
    auto& par = job.Parameter_Arrays;
    const float* deriv = par.DERIV.data();
    float* vx = par.VX.data();
    const std::int64_t rows = par.RJAC.Rows;
    for (int k : list) {
        const float w = deriv[k - 1] * weight;
        // The weighted derivative is kept by parameter number, as the matrix loop needs it again
        // for each column.
        s.weight[std::size_t(k)] = w;
        vx[k - 1] += residual * w;
    }
    for (std::size_t b = 0; b < list.size(); ++b) {
        const int l = list[b];
        const float dl = deriv[l - 1];
        // The matrix is stored by columns, so the inner loop runs down one column. For the list 2,
        // 5 it fills (2,2), then (2,5) and (5,5).
        float* column = par.RJAC.data() + std::size_t(l - 1) * std::size_t(rows);
        for (std::size_t a = 0; a <= b; ++a) {
            const int k = list[a];
            column[k - 1] += s.weight[std::size_t(k)] * dl;
        }
    }
}

}  // namespace

float Peak_Shape_Value_Routine(int n, int npr, float x2, const Routine_Peak_State& peak) {
    (void)n;
    // Profile 5 works from x2 and H alone; profiles 7 and 12 ignore x2 and need X, Position and
    // the axial lengths set in the peak state.
    switch (npr) {
    case 5:
        return RB::Pseudo_Voigt_Unit_Area(peak.Eta, x2) / peak.H;
    case 7:
    case 12: {
        Routine_Peak_Derivatives d;
        Axial_Peak(peak, d);
        return d.Omega;
    }
    default:
        Show_Stop_Warning(" Illegal profile function request", 1);
        return 0.0f;
    }
}

void Accumulate_Profile_Derivatives_Axial(Refinement_Job& job, int n, int k, int slot, int special_code, float pk,
                                          float omega, float fa, float fb, float s, float a,
                                          const Routine_Peak_Derivatives& peak) {
    (void)special_code;
    (void)s;
    (void)omega;
    using R = Routine_Parameter_Role;
    // With nothing refined there is no row to fill, and DERSTO is not read.
    const int npar = Refined_Count(job);
    if (npar <= 0) return;
    const auto& dersto = job.Parameter_Arrays.DERSTO;
    const std::int64_t rows = dersto.Rows;
    if (slot < 1 || slot > rows) return;
    // A row of DERSTO belongs to a reflection slot and a column to a parameter, so neighbouring
    // parameters lie `rows` elements apart: with 100 rows, slot 3 and parameter 2 are at index 2 +
    // 100 = 102.
    const float* row = dersto.data() + (slot - 1);
    auto stored = [&](int number) { return row[std::size_t(number - 1) * std::size_t(rows)]; };

    // Chain factors g of each role: d(peak factor C A Omega) / d(the quantity of the stored row).
    const float H = peak.Peak.H;
    const float D = peak.Peak.X - peak.Peak.Position;
    const float z = D / H;
    const float C = peak.C, A = a, W = peak.Omega;
    const float dA_dP = -peak.dA_dz / H;     // z = (x - P) / H
    // z = D / H falls as the width grows, dz/dH = -z / H, so the odd-term asymmetry reacts to the
    // width as well as to the position.
    const float dA_dH = -peak.dA_dz * z / H;
    std::array<float, 10> g{};
    g[std::size_t(R::Intensity)] = pk;
    // Moving the peak changes both factors of the product: the shape Omega, and the asymmetry A
    // through z.
    g[std::size_t(R::Position)] = C * (A * peak.d_Position + W * dA_dP);
    g[std::size_t(R::Mixing)] = C * A * peak.d_Eta;
    g[std::size_t(R::Asymmetry_Fa)] = C * W * fa;
    g[std::size_t(R::Asymmetry_Fb)] = C * W * fb;
    g[std::size_t(R::Axial_S_L)] = C * A * peak.d_S_L;
    g[std::size_t(R::Axial_D_L)] = C * A * peak.d_D_L;
    // The Bragg angle moves the peak, and through tan(theta) its widths, mixing and asymmetry.
    float dH_angle = 0.0f, deta_angle = 0.0f;
    Routine_Slot_Angle_Terms(job, slot, k, n, dH_angle, deta_angle);
    // The full effect of the width at fixed mixing. It serves the Bragg angle below and, for
    // profiles other than 7, the Gaussian width.
    const float g_width = C * (A * peak.d_H + W * dA_dH);
    // Four paths add up: the shift of the peak, the width, the mixing and the direct dependence of
    // the asymmetry on the angle.
    g[std::size_t(R::Bragg_Angle)] = g[std::size_t(R::Position)] + dH_angle * g_width +
                                     deta_angle * C * A * peak.d_Eta + C * W * peak.dA_dtheta;
    if (peak.Profile == 7) {
        // Rows hold 2 HG dH (Gaussian terms) or 2 dH (Lorentzian terms); eta = eta(HL / H).
        float h = H, q = peak.HL / H, gH = 0.0f, lH = 0.0f, deta_dq = 0.0f;
        // h and q are local copies, so whatever these calls write to them cannot disturb H.
        RB::Pseudo_Voigt_Fwhm_Eta_By_Mode(1, peak.HG, peak.HL, h, q, nullptr, &gH, &lH);
        RB::Pseudo_Voigt_Fwhm_Eta_By_Mode(2, peak.HG, peak.HL, h, q, nullptr, nullptr, nullptr, &deta_dq);
        // With HL = 0.1 and H = 0.2, q is 0.5 and dq/dH is -2.5: a wider Gaussian part lowers the
        // Lorentzian share.
        const float rho_g = -deta_dq * q / H;                                  // d eta / dH at fixed HL
        // Along HL both parts of q = HL / H change, which gives dq/dH = (1 / lH - q) / H. A zero
        // lH would divide by zero, so the term is then left out.
        const float rho_l = lH > 0.0f ? deta_dq * (1.0f / lH - q) / H : 0.0f;  // d eta / dH along HL
        g[std::size_t(R::Gaussian_Width)] =
            peak.HG > 0.0f ? C * (A * (peak.d_H + peak.d_Eta * rho_g) + W * dA_dH) / (2.0f * peak.HG) : 0.0f;
        // The row already holds 2 dH, so halving is enough here, whereas the Gaussian row also
        // carries the factor HG and must be divided by it.
        g[std::size_t(R::Lorentzian_Width)] = C * (A * (peak.d_H + peak.d_Eta * rho_l) + W * dA_dH) / 2.0f;
    } else {
        // Rows hold d(H^2).
        g[std::size_t(R::Gaussian_Width)] = g_width / (2.0f * H);
        // Setting the factor to pk makes the correction in the last loop zero, so such a row is
        // treated like a plain intensity term.
        g[std::size_t(R::Lorentzian_Width)] = pk;
    }

    Routine_Point_Scratch& scratch = Scratch(job);
    float* deriv = Point_Derivative_Row(job);
    std::span<const int> numbers;
    // When a list of parameters exists for the slot, just those are visited; otherwise every
    // column is tested for a non-zero entry. Either way each stored value first enters with the
    // factor pk, as if it were an intensity derivative.
    if (Routine_Slot_Parameters(job, slot, k, n, numbers)) {
        for (int number : numbers)
            if (number <= npar) Add_Derivative(scratch, deriv, number, stored(number) * pk);
    } else {
        for (int number = 1; number <= npar; ++number)
            if (const float v = stored(number); v != 0.0f) Add_Derivative(scratch, deriv, number, v * pk);
    }
    const Routine_Phase_Roles& roles = Routine_Roles(job, n, peak.Phase);
    for (int e = 0; e < roles.Count; ++e) {
        const Routine_Role_Entry& entry = roles.Entry[std::size_t(e)];
        const float v = stored(entry.Number);
        // Replaces the provisional factor pk by the factor of the role. With v = 0.5, pk = 10 and
        // g = 4 the first pass added 5 and this adds -3, leaving 2 = v x g. The two passes depend
        // on each other and must use the same pk.
        if (v != 0.0f) Add_Derivative(scratch, deriv, entry.Number, v * (g[std::size_t(entry.Role)] - pk));
    }
}

void Profile_Point_Routine(Refinement_Job& job, int i, int n, float x) {
    auto& par = job.Parameter_Arrays;
    auto& ref = job.Reflection_Arrays;
    auto& pts = job.Pattern_Point_Arrays;
    const int npar = Refined_Count(job);
    // The row and the list of touched parameters are renewed together at the start, before any
    // return, so nothing of the previous point carries over.
    std::fill_n(Point_Derivative_Row(job), npar, 0.0f);
    Begin_Point(job, npar);
    const std::size_t c = std::size_t(n - 1), ip = std::size_t(i - 1);
    Pattern_Record& pat = job.Per_Pattern_Block[c];
    // Patterns whose Job is 2 or more in size are calculated without residuals or normal
    // equations.
    const bool refine = std::abs(pat.Job) < 2;
    const bool derivatives = refine && npar > 0;
    const int max_reflx = job.Refinement_Limits.MaxREFLX;
    const int max_overl = job.Refinement_Limits.MaxOVERL;
    const int kr = pts.KR(ip, c);
    // A plain MaxREFLX would otherwise decode as first 0 and last 1, a pair that stands for no
    // reflections, so the value is free to mark exclusion.
    if (max_reflx > 0 && kr == max_reflx) {  // inside an excluded region: no part of the fit
        pts.YC(ip, c) = 0.0f;
        return;
    }
    // KR packs the reflection range as first + MaxREFLX x last: with MaxREFLX = 1000, 15012 means
    // reflections 12 to 15.
    const int first = max_reflx > 0 ? kr % max_reflx : 0;
    const int last = max_reflx > 0 ? (kr / max_reflx) % max_reflx : 0;

    const float zero = pat.Pattern_Value[Place_Zero - 1];
    const float sycos = pat.Pattern_Value[Place_SyCos - 1];
    const float sysin = pat.Pattern_Value[Place_SySin - 1];
    const float wdt2 = pat.Wdt * pat.Wdt;
    // The most the pattern's position terms can move a peak: a reflection farther than that
    // beyond its window is passed over before its position is formed.
    const float reach = std::abs(zero) + std::abs(sycos) + std::abs(sysin);
    float yc = 0.0f;
    // A first reflection of 0 means that none reaches this point; yc then stays 0 and the
    // background is still dealt with below.
    if (first != 0 && first <= last && max_overl > 0) {
        for (int j = first; j <= last; ++j) {
            const std::size_t r = std::size_t(j - 1);
            const int p = Reflection_Code_Phase(ref.IREFS(r, c));
            if (p < 1 || p > Max_Phases) continue;
            const Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
            if (pp.Contribution == 0) continue;
            // Slots are reused in a ring counted from 1: with MaxOVERL = 100, reflections 100 and
            // 200 both use slot 1. The row must still hold this reflection's data when the point
            // is calculated.
            const int slot = j % max_overl + 1;
            const float two_theta = ref.REFS(r, 1, c);
            const bool asy = two_theta <= pat.AsyLim;
            const float H = ref.REFS(r, 0, c);
            // A cheap test ahead of the position formula. With Wdt = 5, H = 0.2 and reach = 0.1,
            // reflections farther than 1.101 are skipped; the factor 1.001 leaves room for
            // rounding, so borderline ones go on to the exact test on x2.
            if (std::abs(x - two_theta) - reach > 1.001f * pat.Wdt * H) continue;

            const float P = Systematic_Peak_Position(zero, sycos, sysin, pat.Job_Ilo_Switch, two_theta);
            const float D = x - P;
            const int npr = Routine_Profile_Number(job, n, p);
            Routine_Peak_Derivatives d;
            d.Phase = p;
            d.Profile = npr;
            d.Peak.H = H;
            d.Peak.S_L = ref.SL_I(r, c) + Slot(pp, Slot_S_L);
            d.Peak.D_L = ref.DL_I(r, c) + Slot(pp, Slot_D_L);
            // Profile 7 uses the mixing stored for the reflection. The others take it linear in
            // two-theta: 0.3 + 0.002 x 50 = 0.4.
            d.Peak.Eta = npr == 7 ? ref.GAM(r, c) : Slot(pp, Slot_Shape1) + Slot(pp, Slot_X) * two_theta;
            d.Peak.X = x;
            d.Peak.Position = P;
            d.Peak.Asymmetry = asy;
            const float x2 = D * D / (H * H);
            // The same as |D| > Wdt x H, now measured from the corrected position and without a
            // square root.
            if (x2 > wdt2) continue;

            // Asymmetry factor of the Gaussian odd terms.
            Odd_Term_Asymmetry odd;
            if (asy) {
                // TANN and TANN2 are read by slot and not by reflection number, like the rows of
                // DERSTO.
                odd = Odd_Term_Asymmetry_At(D / H, par.TANN[std::size_t(slot - 1)], par.TANN2[std::size_t(slot - 1)],
                                            Slot(pp, Slot_Asy1), Slot(pp, Slot_Asy2), Slot(pp, Slot_Asy3),
                                            Slot(pp, Slot_Asy4), true);
                d.dA_dz = odd.dA_dz;
                d.dA_dtheta = odd.dA_dtheta;
            }
            const float A = odd.A, fa = odd.Fa, fb = odd.Fb, S = odd.S;

            switch (npr) {
            case 5:
                Pseudo_Voigt_Peak(d.Peak.Eta, H, D, x2, d);
                break;
            case 7:
            case 12:
                Axial_Peak(d.Peak, d);
                break;
            default:
                Show_Stop_Warning(" Illegal profile function request", 1);
                return;
            }
            d.A = A;
            // The scale factor is part of C, so pk and all the chain factors built from C include
            // it.
            d.C = ref.REFS(r, 2, c) * Slot(pp, Slot_Scale);
            d.HG = ref.HALFG(r, c);
            d.HL = ref.HALFL(r, c);
            const float pk = A * d.C * d.Omega;
            // FF and CORR enter the intensity here but are not part of pk, the factor that
            // multiplies the stored derivative rows.
            yc += ref.FF(r, c) * ref.CORR(r, c) * pk;
            if (derivatives) Accumulate_Profile_Derivatives_Axial(job, n, j, slot, 0, pk, d.Omega, fa, fb, S, A, d);
        }
    }

    if (npar > 0) Add_Background_Derivatives(job, i, n, npar);
    // YC receives the peaks alone; the background is added separately wherever the full calculated
    // value is needed.
    pts.YC(ip, c) = yc;

    if (!refine) return;
    const float background = RB::Point_Background(job, i, n);
    const float residual = pts.Y(ip, c) - yc - background;
    if (pat.Iwg == 1) {
        // The variance follows the calculated intensity divided by the count, with a count below 1
        // taken as 1. A total of 400 with count 4 and a variance ratio of 1 gives 100.
        const int count = std::max(1, pts.IWW(ip, c));
        pts.VAR(ip, c) = std::abs((yc + background) / float(count)) * pat.Variance_Ratio;
    }
    // The weighting gets both the observed and the full calculated value, so it has to wait until
    // all peaks are summed.
    const float var = Point_Weighting_Of(job, n).Variance(pts.VAR(ip, c), pts.Y(ip, c), yc + background);
    // A point without a variance carries no weight.
    if (npar <= 0 || !(var > 0.0f)) return;
    // By now the row holds the peak and background derivatives together; a contribution added
    // after this call would miss the normal equations.
    Add_Normal_Equations(job, npar, residual, pat.W_PAT / var);
}

}  // namespace Refinement_Cycle
