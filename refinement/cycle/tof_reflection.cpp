// Time-of-flight reflection preparation: one reflection of one pattern, once per cycle.
#include "refinement/cycle/reflection_work.hpp"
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
#include "refinement/cycle/reflection_order.hpp"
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

constexpr float Width_Floor = 1.0e-10f;
constexpr float Fwhm_Of_Sigma = 2.35482f;     // FWHM / sigma of a Gaussian
constexpr float Eight_Ln2 = 5.5451775f;       // (FWHM / sigma)^2

// Profile slots (1-based) of a phase in a time-of-flight pattern.
constexpr int Slot_Scale = 1;
constexpr int Slot_Sig2 = 3;   // Sig-2, Sig-1, Sig-0 in 3 .. 5
constexpr int Slot_Metric = 6; // A .. F in 6 .. 11
constexpr int Slot_Alph0 = 14;
constexpr int Slot_Strain = 18;  // 18 .. 32
constexpr int Slot_Xi = 33;
constexpr int Slot_GauSiz = 34;
constexpr int Slot_Beta0 = 35;
constexpr int Slot_Alph1 = 36;
constexpr int Slot_Beta1 = 37;
constexpr int Slot_Shift1 = 38;  // 38 .. 40
constexpr int Slot_Gam2 = 46;    // Gam-2, Gam-1, Gam-0 in 46 .. 48
constexpr int Slot_LStr = 49;
constexpr int Slot_Size = 51;    // the nine size terms, 51 .. 59
constexpr int Slot_Alph0t = 60;
constexpr int Slot_Beta0t = 61;
constexpr int Slot_Alph1t = 62;
constexpr int Slot_Beta1t = 63;
constexpr int Slot_Shift_Block = 64;  // 64 .. 84
constexpr int Strain_Terms = 15;
constexpr int Size_Terms = 9;
constexpr int Shift_Block_Terms = 21;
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
    if (axis < 1 || axis > 3) return 0.0f;
    const int a = axis - 1, b = axis % 3, c = (axis + 1) % 3;
    if (std::lround(v[std::size_t(b)]) == 0 && std::lround(v[std::size_t(c)]) == 0) return 0.0f;
    return v[std::size_t(a)] * m[std::size_t(a)][std::size_t(a)] * d;
}

std::vector<TOF_Reflection_Slopes> Slopes;  // by overlap slot, grown to MaxOVERL

void Write_Negative_Width_Line(const char* text, float value, int phase, float position, const char* fixing) {
    runtime::Write(Listing_Unit, "(a,f8.3,a,i4,a,f14.4,a)", text, value, " for phase no. ", phase, " at TOF:", position,
                   fixing);
}

}  // namespace

const TOF_Reflection_Slopes& TOF_Slopes(int s) {
    static const TOF_Reflection_Slopes none{};
    return s >= 0 && std::size_t(s) < Slopes.size() ? Slopes[std::size_t(s)] : none;
}

void Calc_Reflection_TOF(int k, int n, int& neg_g, int& neg_l) {
    auto& par = Parameter_Arrays;
    auto& ref = Reflection_Arrays;
    // Step 1: DERIV cleared; nothing else for a reflection outside the arrays or of a phase
    // that does not contribute to the pattern.
    std::fill(par.DERIV.begin(), par.DERIV.end(), 0.0f);
    if (n < 1 || n > Max_Patterns || n > ref.IREFS.Columns || k < 1 || k > ref.IREFS.Rows) return;
    const std::int64_t row = k - 1, col = n - 1;
    const Reflection_Code_Fields code = Split_Reflection_Code(ref.IREFS(row, col));
    const int ph = code.Phase;
    if (ph < 1 || ph > Max_Phases || ph > Job.Nph) return;
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& slots = pat.Phase[std::size_t(ph - 1)];
    if (slots.Contribution == 0) return;
    Mark_TOF_Roles_Stale(n, ph);
    const Phase_Record& phase = Phase[std::size_t(ph - 1)];
    const Instrument_Resolution_Record& res = pat.Resolution;
    const int npar = std::max(Job.N_Refined_Parameters, 0);
    Reflection_Work w;
    w.pattern = &pat;
    w.slots = &slots;
    w.limit = int(std::min<std::size_t>(std::size_t(npar), par.DERIV.size()));
    const int npr = slots.Npr != 0 ? slots.Npr : pat.Npr;
    const float sign = TOF_Position_Sign(npr);
    const int s = CW_Overlap_Slot(k);

    // Step 2: indices, with the propagation vector of a satellite.
    std::array<float, 3> v{float(code.H), float(code.K), float(code.L)};
    const int vk = ref.IHKL(row, col);
    const bool satellite = vk >= 1 && vk <= std::min(phase.Nvk, Max_Operators);
    if (satellite)
        for (int i = 0; i < 3; ++i) v[std::size_t(i)] += phase.Propagation_Vectors[std::size_t(vk - 1)][std::size_t(i)];
    const float h = v[0], kk = v[1], l = v[2];

    // Step 3: 1/d^2 and d. A reflection without a real d keeps what it had, but no derivatives
    // of another reflection stay in its slot.
    const Refinement_Broadening::Quadratic_Form form = Metric_Form(w);
    const float A = form[0][0], B = form[1][1], C = form[2][2], D = form[1][2], E = form[0][2], F = form[0][1];
    const float q = A * h * h + B * kk * kk + C * l * l + D * kk * l + E * h * l + F * h * kk;
    if (!(q > 0.0f) || !std::isfinite(q)) {
        for (int j = 0; j < npar && j < par.DERSTO.Columns; ++j) par.DERSTO(s, j) = 0.0f;
        return;
    }
    const float d = 1.0f / std::sqrt(q);
    const float d2 = d * d;

    // Step 4: the reflection's own block of five values.
    int b0 = 0;
    float o[5] = {};
    if (ref.SPEC_REF(row, col) != 0) {
        const int c = ref.ICOD(row, col);
        if (c >= 1 && c + 4 <= Profile_Slots) {
            b0 = c;
            for (int i = 0; i < 5; ++i) o[i] = w.Value(b0 + i);
        }
    }

    // Step 5: exponential coefficients with the instrumental values; none below profile 8.
    const bool exponentials = npr >= 8;
    auto tot = [&](int slot, float inst) { return exponentials ? w.Value(slot) + inst : 0.0f; };
    const float alph0 = tot(Slot_Alph0, res.Alpha0_i), alph1 = tot(Slot_Alph1, res.Alpha1_i);
    const float beta0 = tot(Slot_Beta0, res.Beta0_i), beta1 = tot(Slot_Beta1, res.Beta1_i);
    const float alph0t = tot(Slot_Alph0t, res.Alpha0t_i), alph1t = tot(Slot_Alph1t, res.Alpha1t_i);
    const float beta0t = tot(Slot_Beta0t, res.Beta0t_i), beta1t = tot(Slot_Beta1t, res.Beta1t_i);

    // Pattern coefficients with their instrumental values.
    const float zero = w.Place_Value(Place_Zero) + res.Zero_i;
    const float dtt1 = w.Place_Value(Place_Dtt1) + pat.Dtt1_i;
    const float dtt2 = w.Place_Value(Place_Dtt2) + pat.Dtt2_i;
    const float zerot = w.Place_Value(Place_Zerot) + res.Zerot_i;
    const float dtt1t = w.Place_Value(Place_Dtt1t) + pat.Dtt1t_i;
    const float dtt2t = w.Place_Value(Place_Dtt2t) + pat.Dtt2t_i;
    const float xcross = w.Place_Value(Place_Xcross) + res.xcross_i;
    const float wcross = w.Place_Value(Place_Wcross) + res.wcross_i;
    const float lambda = w.Place_Value(Place_Lambda);

    // Step 6: index-selective broadening.
    const float h_lay = dtt1 * d2 * Layer_Term(phase.Layer_Axis, v, form, d);

    // Step 7: strain, size and shift.
    Refinement_Broadening::Derivative_Row strain_d{}, size_d{}, shift_d{};
    float vs = 0.0f, ls = 0.0f, shift = 0.0f;
    Refinement_Broadening::STRAIN(n, k, h, kk, l, ph, vs, q, form, &strain_d);
    Refinement_Broadening::Size_Broadening_Harmonics(n, k, 1, h, kk, l, ph, ls, q, form, &size_d);
    Refinement_Broadening::Reflection_Peak_Shift(n, k, 1, h, kk, l, ph, d, shift, q, form, &shift_d);
    const float hs = Fwhm_Of_Sigma * std::sqrt(std::fabs(vs));
    par.HSS[std::size_t(s)] = hs;

    // Step 8: position, rise and decay.
    float alpha = 0.0f, beta = 0.0f, alpha_pure = 0.0f, beta_pure = 0.0f;
    float c = 1.0f, t_e = 0.0f, t_t = 0.0f, u = 0.0f;
    const float sl_i = ref.SL_I(row, col), alfi = ref.ALFI(row, col), beti = ref.BETI(row, col);
    float position = ref.REFS(row, 1, col);
    switch (npr) {
    case 10: {
        u = wcross * (xcross - 1.0f / d);
        c = 0.5f * PF::Complementary_Error_Function_SP(u);
        t_e = zero + dtt1 * d;
        t_t = zerot + dtt1t * d - dtt2t / d;
        const float da = (alph0t - alph1t / d) * (1.0f - c) + (alph0 + alph1 * d) * c;
        const float db = (beta0t - beta1t / d) * (1.0f - c) + (beta0 + beta1 * d) * c;
        alpha = da != 0.0f ? 1.0f / da : 0.0f;
        beta = db != 0.0f ? 1.0f / db : 0.0f;
        position = o[2] + c * t_e + (1.0f - c) * t_t;
        break;
    }
    case 9:
        alpha = alph0 + alph1 / d + alfi;
        beta = beta0 + beta1 / (d2 * d2) + beti;
        position = shift + sl_i + o[2] + dtt1 * d;
        break;
    case 13: {
        const float da = alph0 + alph1 * lambda * d;
        alpha_pure = da != 0.0f ? 1.0f / da : 0.0f;
        beta_pure = beta0 != 0.0f ? 1.0f / beta0 : 0.0f;
        alpha = alpha_pure + alfi;
        beta = beta_pure + beti;
        position = shift + sl_i + o[2] + dtt1 * d;
        break;
    }
    case 7: position = shift + sl_i + o[2] + dtt1 * d; break;
    default: break;
    }
    ref.REFS(row, 1, col) = position;
    // Step 9.
    ref.REFS(row, 3, col) = d;
    ref.REFS(row, 4, col) = alpha;
    ref.REFS(row, 5, col) = beta;

    // Steps 10 and 11: Lorentzian width and Gaussian variance.
    const float xi = w.Value(Slot_Xi);
    const float gam2 = w.Value(Slot_Gam2) + res.Gamma2_i, gam1 = w.Value(Slot_Gam2 + 1) + res.Gamma1_i,
                gam0 = w.Value(Slot_Gam2 + 2) + res.Gamma0_i;
    const float sig2 = w.Value(Slot_Sig2) + res.Sig2_i, sig1 = w.Value(Slot_Sig2 + 1) + res.Sig1_i,
                sig0 = w.Value(Slot_Sig2 + 2) + res.Sig0_i;
    const float gausiz = w.Value(Slot_GauSiz);
    const float hl = o[1] + gam0 + (o[4] + ls + gam2) * d2 + (gam1 + w.Value(Slot_LStr) + xi * hs) * d +
                     ref.CCI(row, col);
    const float sigma2 = o[0] + ref.GGI(row, col) + sig0 + h_lay * h_lay / Eight_Ln2 +
                         (o[3] + sig1 + (sig2 + gausiz) * d2 + (1.0f - xi) * (1.0f - xi) * vs) * d2;

    // Steps 12 and 13: only a negative value is replaced.
    if (sigma2 < 0.0f || !std::isfinite(sigma2)) {
        Write_Negative_Width_Line(" => Square of Gaussian-FWHM <0 :", sigma2, ph, position, " Fixing to HG=1.0e-10");
        neg_g = -1;
        ref.HALFG(row, col) = Width_Floor;
    } else {
        ref.HALFG(row, col) = sigma2;
    }
    if (hl < 0.0f || !std::isfinite(hl)) {
        Write_Negative_Width_Line(" => Lorentzian-FWHM <0 :", hl, ph, position, " Fixing to HL=1.0e-10");
        neg_l = -1;
        ref.HALFL(row, col) = Width_Floor;
    } else {
        ref.HALFL(row, col) = hl;
    }

    // Step 14: total width and mixing.
    const float hg = Fwhm_Of_Sigma * std::sqrt(ref.HALFG(row, col));
    float H = hg, eta = 0.0f;
    if (ref.HALFL(row, col) > 0.001f) Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, ref.HALFL(row, col), H, eta);
    ref.GAM(row, col) = eta;
    ref.REFS(row, 0, col) = H;

    // Step 15: squared structure factor by the phase's kind. The stored intensities of Jbt
    // +-2 and +-3 are kept as read; the magnetic part of +-10 and +-15 goes to its own store.
    float f2 = ref.FF(row, col);
    const int ajbt = std::abs(phase.Jbt);
    if (ajbt != 2 && ajbt != 3) {
        if (ajbt == 10 || ajbt == 15) {
            auto& store = Per_Pattern_Block[std::size_t(n - 1)].Magnetic_F2;
            const std::size_t rows = std::size_t(std::max<std::int64_t>(ref.FF.Rows, 0));
            if (store.size() < rows) store.resize(rows, 0.0f);
            store[std::size_t(row)] = 0.0f;
        }
        const float value = TOF_Structure_Factor(n, k, ph, phase.Nsym, phase.Nat, Atom_Offset(ph), phase.Cen, v,
                                                 0.25f * q);
        f2 = std::isfinite(value) ? value : 0.0f;
        ref.FF(row, col) = f2;
    }

    // Step 16: intensity correction; I = F2 CORR is the factor of every derivative below.
    float I = f2;
    Refinement_Setup::Preferred_Orientation_Correction_Tof(n, k, ph, q, 0.25f * q, v, form, I, npar > 0 ? 1 : 0);

    // Slopes of the peak with d (through the cell) and with the cross-over argument u.
    const std::size_t slots_needed = std::size_t(std::max(Refinement_Limits.MaxOVERL, s + 1));
    if (Slopes.size() < slots_needed) Slopes.resize(slots_needed);
    TOF_Reflection_Slopes& sl = Slopes[std::size_t(s)];
    sl = {};
    sl.Sigma2_d = 2.0f * d * (o[3] + sig1 + (1.0f - xi) * (1.0f - xi) * vs) + 4.0f * d2 * d * (sig2 + gausiz);
    sl.HL_d = 2.0f * d * (o[4] + ls + gam2) + gam1 + w.Value(Slot_LStr) + xi * hs;
    if (!(ref.HALFG(row, col) == sigma2)) sl.Sigma2_d = 0.0f;
    if (!(ref.HALFL(row, col) == hl)) sl.HL_d = 0.0f;
    switch (npr) {
    case 10: {
        const float dc_du = 0.5f * PF::Erfc_Derivative_SP(u);
        const float dc_dd = dc_du * wcross / d2;
        const float ea = (alph0 + alph1 * d) - (alph0t - alph1t / d);
        const float eb = (beta0 + beta1 * d) - (beta0t - beta1t / d);
        sl.T_d = c * dtt1 + (1.0f - c) * (dtt1t + dtt2t / d2) + (t_e - t_t) * dc_dd;
        sl.Alpha_d = -alpha * alpha * (alph1t / d2 * (1.0f - c) + alph1 * c + ea * dc_dd);
        sl.Beta_d = -beta * beta * (beta1t / d2 * (1.0f - c) + beta1 * c + eb * dc_dd);
        sl.T_u = (t_e - t_t) * dc_du;
        sl.Alpha_u = -alpha * alpha * ea * dc_du;
        sl.Beta_u = -beta * beta * eb * dc_du;
        break;
    }
    case 9:
        sl.T_d = dtt1 + 2.0f * dtt2 * d;
        sl.Alpha_d = -alph1 / d2;
        sl.Beta_d = -4.0f * beta1 / (d2 * d2 * d);
        break;
    case 13:
        sl.T_d = dtt1 + 2.0f * dtt2 * d;
        sl.Alpha_d = -alpha_pure * alpha_pure * alph1 * lambda;
        break;
    case 7: sl.T_d = dtt1 + 2.0f * dtt2 * d; break;
    default: break;
    }

    // Step 17: the reflection's own derivatives, then its slot.
    if (npar == 0) return;
    const float scale = w.Value(Slot_Scale);
    if (scale != 0.0f) w.Add_Slot(Slot_Scale, I / scale);

    // Gaussian variance.
    w.Add_Slot(Slot_Sig2, I * d2 * d2);
    w.Add_Slot(Slot_Sig2 + 1, I * d2);
    w.Add_Slot(Slot_Sig2 + 2, I);
    w.Add_Slot(Slot_GauSiz, I * d2 * d2);
    // Strain and xi: the common factor d of both widths' terms.
    for (int j = 0; j < Strain_Terms; ++j) w.Add_Slot(Slot_Strain + j, I * d * strain_d[std::size_t(j)]);
    w.Add_Slot(Slot_Xi, I * d);
    // Lorentzian width.
    w.Add_Slot(Slot_Gam2, I * d2);
    w.Add_Slot(Slot_Gam2 + 1, I * d);
    w.Add_Slot(Slot_Gam2 + 2, I);
    w.Add_Slot(Slot_LStr, I * d);
    for (int j = 0; j < Size_Terms; ++j) w.Add_Slot(Slot_Size + j, I * d2 * size_d[std::size_t(j)]);

    // Own block: variance, Lorentzian width, position, variance with d^2, Lorentzian with d^2.
    if (b0 != 0 && (npr == 7 || npr == 9 || npr == 10 || npr == 13)) {
        w.Add_Slot(b0, I);
        w.Add_Slot(b0 + 1, I);
        w.Add_Slot(b0 + 2, sign * I);
        w.Add_Slot(b0 + 3, I * d2);
        w.Add_Slot(b0 + 4, I * d2);
    }

    // Every position parameter with the profile's sign.
    float dT_dd = 0.0f;  // 1 for the profiles whose peak moves with d
    const float sI = sign * I;
    switch (npr) {
    case 10:
        w.Add_Place(Place_Zero, sI * c);
        w.Add_Place(Place_Dtt1, sI * c * d);
        w.Add_Place(Place_Zerot, sI * (1.0f - c));
        w.Add_Place(Place_Dtt1t, sI * (1.0f - c) * d);
        w.Add_Place(Place_Dtt2t, -sI * (1.0f - c) / d);
        w.Add_Place(Place_Xcross, I * wcross);
        w.Add_Place(Place_Wcross, I * (xcross - 1.0f / d));
        dT_dd = 1.0f;
        break;
    case 7:
    case 9:
    case 13: {
        w.Add_Place(Place_Zero, sI);
        w.Add_Place(Place_Dtt1, sI * d);
        w.Add_Place(Place_Dtt2, sI * d2);
        dT_dd = 1.0f;
        const int mods = phase.ModS;
        if (mods != 0) {
            const bool axial = mods == 1 || mods == -1 || mods == 2;
            const int first = axial ? Slot_Shift1 : Slot_Shift_Block;
            const int count = axial ? 3 : Shift_Block_Terms;
            for (int j = 0; j < count; ++j) w.Add_Slot(first + j, sI * shift_d[std::size_t(j)]);
        }
        break;
    }
    default: break;
    }
    // dd/dQ = -d^3 / 2; each metric coefficient moves Q by its monomial.
    const float f = -I * 0.5f * d2 * d * dT_dd;
    if (f != 0.0f) {
        const float monomial[6] = {h * h, kk * kk, l * l, kk * l, h * l, h * kk};
        for (int j = 0; j < 6; ++j) w.Add_Slot(Slot_Metric + j, f * monomial[j]);
        if (satellite) {
            const float dq[3] = {2.0f * A * h + E * l + F * kk, 2.0f * B * kk + D * l + F * h,
                                 2.0f * C * l + D * kk + E * h};
            const auto& numbers = phase.Propagation_Vector_Param_Numbers[std::size_t(vk - 1)];
            const auto& codes = phase.Propagation_Vector_Codes[std::size_t(vk - 1)];
            for (int i = 0; i < 3; ++i) w.Add(Decoded(codes[std::size_t(i)], int(numbers[std::size_t(i)])), f * dq[i]);
        }
    }

    // Rise and decay.
    switch (npr) {
    case 9:
        w.Add_Slot(Slot_Alph0, I);
        w.Add_Slot(Slot_Alph1, I / d);
        w.Add_Slot(Slot_Beta0, I);
        w.Add_Slot(Slot_Beta1, I / (d2 * d2));
        break;
    case 13:
        w.Add_Slot(Slot_Alph0, -I * alpha_pure * alpha_pure);
        w.Add_Slot(Slot_Alph1, -I * lambda * d * alpha_pure * alpha_pure);
        w.Add_Slot(Slot_Beta0, -I * beta_pure * beta_pure);
        w.Add_Slot(Slot_Beta1, I);
        break;
    case 10: {
        const float a2 = alpha * alpha, b2 = beta * beta;
        w.Add_Slot(Slot_Alph0, -I * c * a2);
        w.Add_Slot(Slot_Alph1, -I * c * d * a2);
        w.Add_Slot(Slot_Beta0, -I * c * b2);
        w.Add_Slot(Slot_Beta1, -I * c * d * b2);
        w.Add_Slot(Slot_Alph0t, -I * (1.0f - c) * a2);
        w.Add_Slot(Slot_Alph1t, I * (1.0f - c) * a2 / d);
        w.Add_Slot(Slot_Beta0t, -I * (1.0f - c) * b2);
        w.Add_Slot(Slot_Beta1t, I * (1.0f - c) * b2 / d);
        break;
    }
    default: break;
    }

    const int columns = int(std::min<std::int64_t>(npar, par.DERSTO.Columns));
    for (int j = 0; j < columns; ++j) par.DERSTO(s, j) = j < w.limit ? par.DERIV[std::size_t(j)] : 0.0f;
}

}  // namespace Refinement_Cycle
