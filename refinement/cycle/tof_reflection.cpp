// Time-of-flight reflection preparation: one reflection of one pattern, once per cycle.
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/cycle/tof_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/reflection_pipeline.hpp"
#include "refinement/cycle/tof_point.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/setup/intensity_corrections.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
namespace PF = LTMD_Profile_Functions;

namespace {

// Stored in place of a bad value in both HALFG and HALFL. In HALFG it is a variance, so the
// Gaussian FWHM that Widths then derives is 2.35482 * sqrt(1e-10), about 2.35e-5.
constexpr float Width_Floor = 1.0e-10f;
constexpr float Fwhm_Of_Sigma = 2.35482f;     // FWHM / sigma of a Gaussian
// Turns a squared FWHM into a variance: a Gaussian FWHM of 2 gives 4 / 5.545 = 0.721. Widths needs
// it for h_lay, which is a FWHM, while the other terms of the sum are variances.
constexpr float Eight_Ln2 = 5.5451775f;       // (FWHM / sigma)^2

// Profile slots (1-based) of a phase in a time-of-flight pattern.
constexpr int Slot_Sig2 = 3;   // Sig-2, Sig-1, Sig-0 in 3 .. 5
constexpr int Slot_Alph0 = 14;
constexpr int Slot_Strain = 18;  // 18 .. 32
constexpr int Slot_Xi = 33;
constexpr int Slot_GauSiz = 34;
constexpr int Slot_Beta0 = 35;
constexpr int Slot_Alph1 = 36;
constexpr int Slot_Beta1 = 37;
// Highest power of d first: offsets 0, 1 and 2 multiply d^2, d and 1 in the Lorentzian width. From
// Slot_Sig2 the same offsets multiply d^4, d^2 and 1 in the variance. Widths and Derivatives both
// count on this order.
constexpr int Slot_Gam2 = 46;    // Gam-2, Gam-1, Gam-0 in 46 .. 48
constexpr int Slot_LStr = 49;
constexpr int Slot_Size = 51;    // the nine size terms, 51 .. 59
constexpr int Slot_Alph0t = 60;
constexpr int Slot_Beta0t = 61;
constexpr int Slot_Alph1t = 62;
constexpr int Slot_Beta1t = 63;
constexpr int Strain_Terms = 15;
constexpr int Size_Terms = 9;
// Pattern places (1-based).
constexpr int Place_Zero = 1;
constexpr int Place_Dtt1 = 2;
constexpr int Place_Dtt2 = 3;
constexpr int Place_Zerot = 4;
constexpr int Place_Dtt1t = 5;
constexpr int Place_Dtt2t = 6;
constexpr int Place_Xcross = 7;
constexpr int Place_Wcross = 8;
constexpr int Place_Lambda = 9;


// Index-selective (layer) broadening: the reciprocal-vector component along the layer axis
// times its squared reciprocal length times d, for reflections with a non-zero index off the
// axis (nearest integers, halves away from zero); 0 otherwise.
float Layer_Term(int axis, const std::array<float, 3>& v, const Refinement_Broadening::Quadratic_Form& m, float d) {
    // Any axis number outside 1 to 3 switches the layer broadening off.
    if (axis < 1 || axis > 3) return 0.0f;
    // Cyclic 0-based indices with the layer axis first: axis 1 gives 0, 1, 2; axis 2 gives 1, 2,
    // 0; axis 3 gives 2, 0, 1.
    const int a = axis - 1, b = axis % 3, c = (axis + 1) % 3;
    // The components may be fractional: 0.3 off the axis still counts as zero, 0.5 rounds to 1 and
    // keeps the broadening.
    if (std::lround(v[std::size_t(b)]) == 0 && std::lround(v[std::size_t(c)]) == 0) return 0.0f;
    return v[std::size_t(a)] * m[std::size_t(a)][std::size_t(a)] * d;
}


// Only reports: Widths sets the floor and the flag itself. It must run after Position, because the
// listed flight time is the one computed there.
void Write_Negative_Width_Line(const char* text, float value, int phase, float position, const char* fixing) {
    runtime::Write(Listing_Unit, "(a,f8.3,a,i4,a,f14.4,a)", text, value, " for phase no. ", phase, " at TOF:", position,
                   fixing);
}

}  // namespace

// The reference points into the job's vector, which Profile_Terms may resize, so do not hold it
// while further reflections are prepared. A negative or too large slot gives the shared all-zero
// record.
const TOF_Reflection_Slopes& TOF_Slopes(const Refinement_Job& job, int s) {
    static const TOF_Reflection_Slopes none{};
    const std::vector<TOF_Reflection_Slopes>& slopes = job.Reflection_Slot_Work.TOF;
    return s >= 0 && std::size_t(s) < slopes.size() ? slopes[std::size_t(s)] : none;
}

namespace {

// The steps of a time-of-flight reflection: d, the flight-time position with the rise and
// decay of the back-to-back exponentials, the Gaussian variance and the Lorentzian width.
struct TOF_Kind : Reflection_Kind_Defaults {
    static constexpr bool Own_Block = true;
    static constexpr bool Needs_Angle_Store = false;

    float sign = 1.0f;  // of the position entries
    // The fields from here on carry results from step to step: Bragg_Terms fills d and the
    // coefficients, Position the rise, decay and cross-over, Widths the width terms. Profile_Terms
    // and Derivatives read them, so they must come last.
    float d = 0.0f, d2 = 0.0f;
    // rise and decay coefficients with their instrumental values; the pattern's coefficients
    float alph0 = 0.0f, alph1 = 0.0f, beta0 = 0.0f, beta1 = 0.0f;
    float alph0t = 0.0f, alph1t = 0.0f, beta0t = 0.0f, beta1t = 0.0f;
    // Zero enters only the profile 10 position, and dtt2 only the slopes in Profile_Terms. The
    // names ending in t belong to the second branch of profile 10.
    float zero = 0.0f, dtt1 = 0.0f, dtt2 = 0.0f, zerot = 0.0f, dtt1t = 0.0f, dtt2t = 0.0f;
    float xcross = 0.0f, wcross = 0.0f, lambda = 0.0f;
    float h_lay = 0.0f;  // index-selective broadening
    float hs = 0.0f;     // strain FWHM
    // position, rise and decay; the cross-over of profile 10
    float alpha = 0.0f, beta = 0.0f, alpha_pure = 0.0f, beta_pure = 0.0f;
    // c is the weight of the t_e branch and 1 - c that of the t_t branch. Being half of an erfc, c
    // stays between 0 and 1.
    float c = 1.0f, t_e = 0.0f, t_t = 0.0f, u = 0.0f;
    float position = 0.0f;
    float xi = 0.0f, gam1 = 0.0f, gam2 = 0.0f, sig1 = 0.0f, sig2 = 0.0f, gausiz = 0.0f;
    float hl = 0.0f, sigma2 = 0.0f;  // as computed, before a negative one is replaced

    void Begin(const Reflection_Context& r) {
        Mark_TOF_Roles_Stale(r.n, r.ph);
        sign = TOF_Position_Sign(r.npr);
    }

    // d, the coefficients with their instrumental values and the index-selective broadening;
    // none without a real d.
    bool Bragg_Terms(Refinement_Job&, const Reflection_Context& r) {
        // The negated comparison also rejects NaN. An infinite q would give d = 0 and break the
        // later divisions by d.
        if (!(r.q > 0.0f) || !std::isfinite(r.q)) return false;
        // r.q is 1/d^2: q = 0.25 gives d = 2 and d2 = 4.
        d = 1.0f / std::sqrt(r.q);
        d2 = d * d;
        const auto& w = r.w;
        const Pattern_Record& pat = *r.pattern;
        const Instrument_Resolution_Record& res = pat.Resolution;

        // Exponential coefficients with the instrumental values; none below profile 8.
        const bool exponentials = r.npr >= 8;
        auto tot = [&](int slot, float inst) { return exponentials ? w.Value(slot) + inst : 0.0f; };
        alph0 = tot(Slot_Alph0, res.Alpha0_i), alph1 = tot(Slot_Alph1, res.Alpha1_i);
        beta0 = tot(Slot_Beta0, res.Beta0_i), beta1 = tot(Slot_Beta1, res.Beta1_i);
        alph0t = tot(Slot_Alph0t, res.Alpha0t_i), alph1t = tot(Slot_Alph1t, res.Alpha1t_i);
        beta0t = tot(Slot_Beta0t, res.Beta0t_i), beta1t = tot(Slot_Beta1t, res.Beta1t_i);

        // Each total is the refinable value plus a fixed instrumental part, so a derivative with
        // respect to the total is also the one for the refinable value, as Derivatives uses it.
        zero = w.Place_Value(Place_Zero) + res.Zero_i;
        dtt1 = w.Place_Value(Place_Dtt1) + pat.Dtt1_i;
        dtt2 = w.Place_Value(Place_Dtt2) + pat.Dtt2_i;
        zerot = w.Place_Value(Place_Zerot) + res.Zerot_i;
        dtt1t = w.Place_Value(Place_Dtt1t) + pat.Dtt1t_i;
        dtt2t = w.Place_Value(Place_Dtt2t) + pat.Dtt2t_i;
        xcross = w.Place_Value(Place_Xcross) + res.xcross_i;
        wcross = w.Place_Value(Place_Wcross) + res.wcross_i;
        lambda = w.Place_Value(Place_Lambda);

        // d2 turns a spread in reciprocal length into one in d, and dtt1 turns that into flight
        // time. The sign of the index does not matter, since Widths squares h_lay.
        h_lay = dtt1 * d2 * Layer_Term(r.phase->Layer_Axis, r.v, r.form, d);
        return true;
    }

    int Wavelength(const Reflection_Context&) const { return 1; }
    float Shift_Argument() const { return d; }

    // Position, rise and decay by profile.
    void Position(Refinement_Job& job, const Reflection_Context& r) {
        auto& ref = job.Reflection_Arrays;
        const float* o = r.o;
        // The absolute value keeps the root real for a negative strain variance. A strain of -4
        // gives hs = 4.71 here, while Widths still uses the signed -4 in the Gaussian variance.
        hs = Fwhm_Of_Sigma * std::sqrt(std::fabs(r.strain));
        job.Parameter_Arrays.HSS[std::size_t(r.s)] = hs;
        const float sl_i = ref.SL_I(r.row, r.col), alfi = ref.ALFI(r.row, r.col), beti = ref.BETI(r.row, r.col);
        // Read first so that a profile without a case below writes its stored position back
        // unchanged.
        position = ref.REFS(r.row, 1, r.col);
        switch (r.npr) {
        case 10: {
            // The two branches weigh the same at 1/d = xcross. With xcross = 0.5 and wcross = 2, d
            // = 2 gives u = 0 and c = 0.5, while d = 0.5 gives u = -3 and c close to 1, almost
            // purely t_e.
            u = wcross * (xcross - 1.0f / d);
            c = 0.5f * PF::Complementary_Error_Function_SP(u);
            t_e = zero + dtt1 * d;
            t_t = zerot + dtt1t * d - dtt2t / d;
            // The blend is made on the reciprocals of alpha and beta, not on the rates themselves.
            // A zero blend gives a rate of 0 instead of a division by zero.
            const float da = (alph0t - alph1t / d) * (1.0f - c) + (alph0 + alph1 * d) * c;
            const float db = (beta0t - beta1t / d) * (1.0f - c) + (beta0 + beta1 * d) * c;
            alpha = da != 0.0f ? 1.0f / da : 0.0f;
            beta = db != 0.0f ? 1.0f / db : 0.0f;
            // Neither r.shift nor SL_I enters this profile, and accordingly Derivatives adds no
            // shift-model terms for it.
            position = o[2] + c * t_e + (1.0f - c) * t_t;
            break;
        }
        case 9:
            alpha = alph0 + alph1 / d + alfi;
            beta = beta0 + beta1 / (d2 * d2) + beti;
            position = r.shift + sl_i + o[2] + dtt1 * d;
            break;
        case 13: {
            const float da = alph0 + alph1 * lambda * d;
            // Kept apart from alpha because the derivative of 1/da is -1/da^2: the slopes and
            // derivatives need the square of the value without the ALFI and BETI additions.
            alpha_pure = da != 0.0f ? 1.0f / da : 0.0f;
            beta_pure = beta0 != 0.0f ? 1.0f / beta0 : 0.0f;
            alpha = alpha_pure + alfi;
            beta = beta_pure + beti;
            position = r.shift + sl_i + o[2] + dtt1 * d;
            break;
        }
        case 7: position = r.shift + sl_i + o[2] + dtt1 * d; break;
        default: break;
        }
        // The middle index of REFS is 0-based here, whereas the header counts from 1: index 1 is
        // its REFS(k, 2), index 3 its REFS(k, 4).
        ref.REFS(r.row, 1, r.col) = position;
        ref.REFS(r.row, 3, r.col) = d;
        ref.REFS(r.row, 4, r.col) = alpha;
        ref.REFS(r.row, 5, r.col) = beta;
    }

    // Lorentzian width and Gaussian variance (only a negative value is replaced), total width
    // and mixing.
    void Widths(Refinement_Job& job, const Reflection_Context& r, int& neg_g, int& neg_l) {
        auto& ref = job.Reflection_Arrays;
        const auto& w = r.w;
        const float* o = r.o;
        const Instrument_Resolution_Record& res = r.pattern->Resolution;
        const float vs = r.strain;
        xi = w.Value(Slot_Xi);
        gam2 = w.Value(Slot_Gam2) + res.Gamma2_i;
        gam1 = w.Value(Slot_Gam2 + 1) + res.Gamma1_i;
        // gam0 and sig0 stay local because they do not depend on d, so the slopes in Profile_Terms
        // have no use for them.
        const float gam0 = w.Value(Slot_Gam2 + 2) + res.Gamma0_i;
        sig2 = w.Value(Slot_Sig2) + res.Sig2_i;
        sig1 = w.Value(Slot_Sig2 + 1) + res.Sig1_i;
        const float sig0 = w.Value(Slot_Sig2 + 2) + res.Sig0_i;
        gausiz = w.Value(Slot_GauSiz);
        // A quadratic in d: with only gam0 = 1, gam1 = 2 and gam2 = 3 set, d = 2 gives 1 + 12 + 4
        // = 17. The Lorentzian share of the strain is xi times its FWHM.
        hl = o[1] + gam0 + (o[4] + r.size + gam2) * d2 + (gam1 + w.Value(Slot_LStr) + xi * hs) * d +
             ref.CCI(r.row, r.col);
        // The outer d2 raises the sig2 term to d^4: sig1 = 2 and sig2 = 3 alone give (2 + 3 * 4) *
        // 4 = 56 at d = 2. The strain enters with (1 - xi)^2, so xi = 0.25 leaves 0.5625 of its
        // variance Gaussian.
        sigma2 = o[0] + ref.GGI(r.row, r.col) + sig0 + h_lay * h_lay / Eight_Ln2 +
                 (o[3] + sig1 + (sig2 + gausiz) * d2 + (1.0f - xi) * (1.0f - xi) * vs) * d2;

        // NaN compares false with 0, hence the separate finiteness test. A variance of exactly 0
        // is kept.
        if (sigma2 < 0.0f || !std::isfinite(sigma2)) {
            Write_Negative_Width_Line(" => Square of Gaussian-FWHM <0 :", sigma2, r.ph, position,
                                      " Fixing to HG=1.0e-10");
            // The flag is only ever set here, not cleared, so one bad reflection stays visible to
            // a caller that passes the same variable for several.
            neg_g = -1;
            ref.HALFG(r.row, r.col) = Width_Floor;
        } else {
            ref.HALFG(r.row, r.col) = sigma2;
        }
        if (hl < 0.0f || !std::isfinite(hl)) {
            Write_Negative_Width_Line(" => Lorentzian-FWHM <0 :", hl, r.ph, position, " Fixing to HL=1.0e-10");
            neg_l = -1;
            ref.HALFL(r.row, r.col) = Width_Floor;
        } else {
            ref.HALFL(r.row, r.col) = hl;
        }

        // Reads the stored variance rather than sigma2, so the root is defined even after a
        // replacement.
        const float hg = Fwhm_Of_Sigma * std::sqrt(ref.HALFG(r.row, r.col));
        float H = hg, eta = 0.0f;
        // Up to a Lorentzian FWHM of 0.001, the floor included, the peak is treated as purely
        // Gaussian: H = hg and eta = 0.
        if (ref.HALFL(r.row, r.col) > 0.001f)
            Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, ref.HALFL(r.row, r.col), H, eta);
        ref.GAM(r.row, r.col) = eta;
        ref.REFS(r.row, 0, r.col) = H;
    }

    void Structure_Factor(Refinement_Job& job, Reflection_Context& r) {
        // r.I must be set before Correction, which receives it, and before Derivatives, which
        // multiplies every entry by it. The routine is looked up at each call, so an installed
        // replacement takes effect at once.
        r.I = Phase_Kind_Structure_Factor(job, r, Structure_Factor_Routines.TOF_Structure_Factor);
    }

    void Correction(Refinement_Job& job, Reflection_Context& r) {
        // 0.25 * q is (sin(theta)/lambda)^2, since q = 1/d^2: d = 2 gives 0.0625. The last
        // argument is 1 only when npar is positive.
        Refinement_Setup::Preferred_Orientation_Correction_Tof(job, r.n, r.k, r.ph, r.q, 0.25f * r.q, r.v, r.form, r.I,
                                                               r.npar > 0 ? 1 : 0);
    }

    // Slopes of the peak with d (through the cell) and with the cross-over argument u.
    void Profile_Terms(Refinement_Job& job, const Reflection_Context& r) {
        const auto& ref = job.Reflection_Arrays;
        const float* o = r.o;
        const float vs = r.strain;
        // Sized to the full overlap limit at once, so the vector rarely grows; s + 1 covers a slot
        // beyond that limit.
        const std::size_t slots_needed = std::size_t(std::max(job.Refinement_Limits.MaxOVERL, r.s + 1));
        std::vector<TOF_Reflection_Slopes>& slopes = job.Reflection_Slot_Work.TOF;  // by overlap slot
        if (slopes.size() < slots_needed) slopes.resize(slots_needed);
        TOF_Reflection_Slopes& sl = slopes[std::size_t(r.s)];
        // Slots are reused, and no profile fills every slope. Without the reset, profile 13 would
        // keep an earlier reflection's Beta_d, for example.
        sl = {};
        // Derivative of the d^2 and d^4 terms of sigma2 with the strain held fixed: sig1 = 2 and
        // sig2 = 3 alone give 8 + 96 = 104 at d = 2.
        sl.Sigma2_d = 2.0f * d * (o[3] + sig1 + (1.0f - xi) * (1.0f - xi) * vs) + 4.0f * d2 * d * (sig2 + gausiz);
        sl.HL_d = 2.0f * d * (o[4] + r.size + gam2) + gam1 + r.w.Value(Slot_LStr) + xi * hs;
        // A mismatch means that Widths stored the floor, a constant that does not move with d.
        // Writing it as a negated equality also catches a NaN in sigma2.
        if (!(ref.HALFG(r.row, r.col) == sigma2)) sl.Sigma2_d = 0.0f;
        if (!(ref.HALFL(r.row, r.col) == hl)) sl.HL_d = 0.0f;
        switch (r.npr) {
        case 10: {
            const float dc_du = 0.5f * PF::Erfc_Derivative_SP(u);
            // du/dd is wcross / d^2, because u contains -wcross / d.
            const float dc_dd = dc_du * wcross / d2;
            const float ea = (alph0 + alph1 * d) - (alph0t - alph1t / d);
            const float eb = (beta0 + beta1 * d) - (beta0t - beta1t / d);
            // Each branch's own slope is weighted by its share; the last term is the change of the
            // shares themselves, which matters only where the two branches differ.
            sl.T_d = c * dtt1 + (1.0f - c) * (dtt1t + dtt2t / d2) + (t_e - t_t) * dc_dd;
            sl.Alpha_d = -alpha * alpha * (alph1t / d2 * (1.0f - c) + alph1 * c + ea * dc_dd);
            sl.Beta_d = -beta * beta * (beta1t / d2 * (1.0f - c) + beta1 * c + eb * dc_dd);
            // The same cross-over terms per unit of u instead of d, for xcross and wcross, which
            // act on the peak only through u.
            sl.T_u = (t_e - t_t) * dc_du;
            sl.Alpha_u = -alpha * alpha * ea * dc_du;
            sl.Beta_u = -beta * beta * eb * dc_du;
            break;
        }
        case 9:
            // Includes the Dtt2 term although Position leaves it out of the stored value, because
            // the full flight time does depend on it.
            sl.T_d = dtt1 + 2.0f * dtt2 * d;
            sl.Alpha_d = -alph1 / d2;
            sl.Beta_d = -4.0f * beta1 / (d2 * d2 * d);
            break;
        case 13:
            sl.T_d = dtt1 + 2.0f * dtt2 * d;
            // Beta_d stays 0: in this profile the decay comes from beta0 alone, with no dependence
            // on d.
            sl.Alpha_d = -alpha_pure * alpha_pure * alph1 * lambda;
            break;
        case 7: sl.T_d = dtt1 + 2.0f * dtt2 * d; break;
        default: break;
        }
    }

    void Derivatives(Refinement_Job& job, const Reflection_Context& r) {
        const auto& w = r.w;
        const float I = r.I;
        const int npr = r.npr;
        // Gaussian variance.
        w.Add_Slot(job, Slot_Sig2, I * d2 * d2);
        w.Add_Slot(job, Slot_Sig2 + 1, I * d2);
        w.Add_Slot(job, Slot_Sig2 + 2, I);
        w.Add_Slot(job, Slot_GauSiz, I * d2 * d2);
        // Strain and xi: the common factor d of both widths' terms.
        for (int j = 0; j < Strain_Terms; ++j) w.Add_Slot(job, Slot_Strain + j, I * d * r.strain_d[std::size_t(j)]);
        w.Add_Slot(job, Slot_Xi, I * d);
        // Lorentzian width.
        w.Add_Slot(job, Slot_Gam2, I * d2);
        w.Add_Slot(job, Slot_Gam2 + 1, I * d);
        w.Add_Slot(job, Slot_Gam2 + 2, I);
        w.Add_Slot(job, Slot_LStr, I * d);
        for (int j = 0; j < Size_Terms; ++j) w.Add_Slot(job, Slot_Size + j, I * d2 * r.size_d[std::size_t(j)]);

        // Own block: variance, Lorentzian width, position, variance with d^2, Lorentzian with d^2.
        if (r.b0 != 0 && (npr == 7 || npr == 9 || npr == 10 || npr == 13)) {
            w.Add_Slot(job, r.b0, I);
            w.Add_Slot(job, r.b0 + 1, I);
            w.Add_Slot(job, r.b0 + 2, sign * I);
            w.Add_Slot(job, r.b0 + 3, I * d2);
            w.Add_Slot(job, r.b0 + 4, I * d2);
        }

        // Every position parameter with the profile's sign.
        float dT_dd = 0.0f;  // 1 for the profiles whose peak moves with d
        const float sI = sign * I;
        switch (npr) {
        case 10:
            w.Add_Place(job, Place_Zero, sI * c);
            w.Add_Place(job, Place_Dtt1, sI * c * d);
            w.Add_Place(job, Place_Zerot, sI * (1.0f - c));
            w.Add_Place(job, Place_Dtt1t, sI * (1.0f - c) * d);
            // Negative because t_t contains -dtt2t / d.
            w.Add_Place(job, Place_Dtt2t, -sI * (1.0f - c) / d);
            w.Add_Place(job, Place_Xcross, I * wcross);
            w.Add_Place(job, Place_Wcross, I * (xcross - 1.0f / d));
            dT_dd = 1.0f;
            break;
        case 7:
        case 9:
        case 13:
            w.Add_Place(job, Place_Zero, sI);
            w.Add_Place(job, Place_Dtt1, sI * d);
            w.Add_Place(job, Place_Dtt2, sI * d2);
            dT_dd = 1.0f;
            Add_Shift_Model_Derivatives(job, r, sI);
            break;
        default: break;
        }
        // dd/dQ = -d^3 / 2; each metric coefficient moves Q by its monomial.
        const float f = -I * 0.5f * d2 * d * dT_dd;
        // At d = 2, dd/dQ is -4 and f is -4 I. Profiles without a position case above leave f at 0
        // and add no cell terms.
        if (f != 0.0f) Add_Metric_Derivatives(job, r, f);
        Add_Rate_Derivatives(job, r);
    }

    // Rise and decay.
    void Add_Rate_Derivatives(Refinement_Job& job, const Reflection_Context& r) const {
        const auto& w = r.w;
        const float I = r.I;
        switch (r.npr) {
        case 9:
            // Profile 9 has alpha and beta linear in their coefficients, so no squared rate
            // appears, unlike in profiles 10 and 13, which invert a sum.
            w.Add_Slot(job, Slot_Alph0, I);
            w.Add_Slot(job, Slot_Alph1, I / d);
            w.Add_Slot(job, Slot_Beta0, I);
            w.Add_Slot(job, Slot_Beta1, I / (d2 * d2));
            break;
        case 13:
            w.Add_Slot(job, Slot_Alph0, -I * alpha_pure * alpha_pure);
            w.Add_Slot(job, Slot_Alph1, -I * lambda * d * alpha_pure * alpha_pure);
            w.Add_Slot(job, Slot_Beta0, -I * beta_pure * beta_pure);
            w.Add_Slot(job, Slot_Beta1, I);
            break;
        case 10: {
            const float a2 = alpha * alpha, b2 = beta * beta;
            w.Add_Slot(job, Slot_Alph0, -I * c * a2);
            w.Add_Slot(job, Slot_Alph1, -I * c * d * a2);
            w.Add_Slot(job, Slot_Beta0, -I * c * b2);
            w.Add_Slot(job, Slot_Beta1, -I * c * d * b2);
            w.Add_Slot(job, Slot_Alph0t, -I * (1.0f - c) * a2);
            // Positive because alph1t enters the blended reciprocal as -alph1t / d, which cancels
            // the minus sign from inverting it; the same holds for beta1t.
            w.Add_Slot(job, Slot_Alph1t, I * (1.0f - c) * a2 / d);
            w.Add_Slot(job, Slot_Beta0t, -I * (1.0f - c) * b2);
            w.Add_Slot(job, Slot_Beta1t, I * (1.0f - c) * b2 / d);
            break;
        }
        default: break;
        }
    }
};

}  // namespace

// neg_g and neg_l are set to -1 by Widths when it replaces a Gaussian variance or a Lorentzian
// width.
void Calc_Reflection_TOF(Refinement_Job& job, int k, int n, int& neg_g, int& neg_l) {
    Prepare_Reflection<TOF_Kind>(job, k, n, neg_g, neg_l);
}

void Place_Reflection_TOF(Refinement_Job& job, int k, int n) { Place_Reflection<TOF_Kind>(job, k, n); }

}  // namespace Refinement_Cycle
