// Constant-wavelength reflection preparation: one reflection of one pattern, once per cycle.
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/cycle/cw_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/setup/intensity_corrections.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Radian = 57.29578f;        // degrees per radian
constexpr float Two_Radians = 114.59155f;  // d(2theta in degrees) / d(theta in radians)
constexpr float Width_Floor = 1.0e-10f;

// Profile slots (1-based) of a phase in a pattern.
constexpr int Slot_Scale = 1;
constexpr int Slot_U = 3;
constexpr int Slot_Metric = 6;  // A .. F in 6 .. 11
constexpr int Slot_Asy1 = 14;
constexpr int Slot_X = 15;
constexpr int Slot_Y = 16;
constexpr int Slot_Shape1 = 17;
constexpr int Slot_Strain = 18;  // 18 .. 32
constexpr int Slot_Xi = 33;
constexpr int Slot_GauSiz = 34;
constexpr int Slot_Asy2 = 35;
constexpr int Slot_Asy3 = 36;
constexpr int Slot_Asy4 = 37;
constexpr int Slot_Shift1 = 38;  // Shift1 .. Shift3 in 38 .. 40
constexpr int Slot_S_L = 41;     // profile 11: first further width term
constexpr int Slot_D_L = 42;     // profile 11: second further width term
constexpr int Slot_U2 = 43;      // second-wavelength U, V, W
constexpr int Slot_Ur = 46;      // Ur, Vr, Wr
constexpr int Slot_Etar0 = 49;
constexpr int Slot_Xr = 50;
constexpr int Slot_Size = 51;         // LorSiz and eight further terms, 51 .. 59
constexpr int Slot_Shift_Block = 64;  // 64 .. 84
constexpr int Slot_Phase_Zero = 95;   // Zero_ph, SyCos_ph, SySin_ph
constexpr int Strain_Terms = 15;
constexpr int Size_Terms = 9;
constexpr int Shift_Block_Terms = 21;
// Pattern places (1-based).
constexpr int Place_Zero = 1;
constexpr int Place_SyCos = 2;
constexpr int Place_SySin = 3;
constexpr int Place_Lambda = 9;


// Index-selective (layer) broadening: the reciprocal-vector component along the layer axis
// over 1/d, for reflections with a non-zero index off the axis (nearest integers, halves away
// from zero); 0 for axis 0 and for reflections along the axis.
float Layer_Term(int axis, const std::array<float, 3>& v, const Refinement_Broadening::Quadratic_Form& m, float q) {
    if (axis < 1 || axis > 3 || !(q > 0.0f)) return 0.0f;
    const int a = axis - 1, b = axis % 3, c = (axis + 1) % 3;
    if (std::lround(v[std::size_t(b)]) == 0 && std::lround(v[std::size_t(c)]) == 0) return 0.0f;
    return v[std::size_t(a)] * m[std::size_t(a)][std::size_t(a)] / std::sqrt(q);
}

void Write_Negative_Width_Line(const char* text, float position, int phase, const char* fixing) {
    runtime::Write(Listing_Unit, "(a,f10.4,a,i3,a)", text, position, " for phase no. ", phase, fixing);
}

}  // namespace

int CW_Overlap_Slot(int k) {
    const int m = Refinement_Limits.MaxOVERL;
    return m > 0 ? k % m : 0;
}

void Calc_Reflection_CW(int k, int n, int& neg_g, int& neg_l) {
    auto& par = Parameter_Arrays;
    auto& ref = Reflection_Arrays;
    // Step 1: DERIV cleared; nothing else for a reflection outside the arrays or of a phase
    // that does not contribute to the pattern.
    std::fill(par.DERIV.begin(), par.DERIV.end(), 0.0f);
    if (n < 1 || n > Max_Patterns || n > ref.IREFS.Columns || k < 1 || k > ref.IREFS.Rows || par.TANN.empty()) return;
    const std::int64_t row = k - 1, col = n - 1;
    const Reflection_Code_Fields code = Split_Reflection_Code(ref.IREFS(row, col));
    const int ph = code.Phase;
    if (ph < 1 || ph > Max_Phases || ph > Job.Nph) return;
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& slots = pat.Phase[std::size_t(ph - 1)];
    if (slots.Contribution == 0) return;
    const Phase_Record& phase = Phase[std::size_t(ph - 1)];
    const int npar = std::max(Job.N_Refined_Parameters, 0);
    Reflection_Work w;
    w.pattern = &pat;
    w.slots = &slots;
    w.limit = int(std::min<std::size_t>(std::size_t(npar), par.DERIV.size()));
    const int npr = slots.Npr != 0 ? slots.Npr : pat.Npr;
    const bool voigt = npr == 7;
    const int wave = code.Wavelength == 2 ? 2 : 1;

    // Step 2: the widths of the reflection's wavelength and the reciprocal metric.
    const int uvw = (wave == 2 && pat.Lambda2_UVW == 1) ? Slot_U2 : Slot_U;
    const float U = w.Value(uvw), V = w.Value(uvw + 1), W = w.Value(uvw + 2);
    const Refinement_Broadening::Quadratic_Form form = Metric_Form(w);
    const float A = form[0][0], B = form[1][1], C = form[2][2], D = form[1][2], E = form[0][2], F = form[0][1];

    // Step 3: the reflection's own block of five values (D-HG2, D-HL, Shift, Del_U, Del_Y).
    int b0 = 0;
    float o[5] = {};
    if (ref.SPEC_REF(row, col) != 0) {
        const int c = ref.ICOD(row, col);
        if (c >= 1 && c + 4 <= Profile_Slots) {
            b0 = c;
            for (int i = 0; i < 5; ++i) o[i] = w.Value(b0 + i);
        }
    }

    // Step 4: indices, with the propagation vector of a satellite.
    std::array<float, 3> v{float(code.H), float(code.K), float(code.L)};
    const int vk = ref.IHKL(row, col);
    const bool satellite = vk >= 1 && vk <= std::min(phase.Nvk, Max_Operators);
    if (satellite)
        for (int i = 0; i < 3; ++i) v[std::size_t(i)] += phase.Propagation_Vectors[std::size_t(vk - 1)][std::size_t(i)];
    const float h = v[0], kk = v[1], l = v[2];

    // Step 5: 1/d^2 and the Bragg angle. A reflection beyond 2theta = 180 degrees keeps what it
    // had, but no derivatives of another reflection stay in its slot.
    const float q = A * h * h + B * kk * kk + C * l * l + D * kk * l + E * h * l + F * h * kk;
    const float lambda = wave == 2 ? pat.Lambda2 : pat.Lambda1;
    const float sin2 = q * lambda * lambda * 0.25f;
    const int s = CW_Overlap_Slot(k);
    if (!(sin2 > 0.0f && sin2 < 1.0f)) {
        for (int j = 0; j < npar && j < par.DERSTO.Columns; ++j) par.DERSTO(s, j) = 0.0f;
        Store_Reflection_Row(n, k, ph, s + 1, b0);
        return;
    }

    // Step 6: the angle functions.
    const float tan_t = std::sqrt(sin2 / (1.0f - sin2));
    const float cos_t = std::sqrt(1.0f - sin2);
    const float sin_t = std::sqrt(sin2);
    const float two_theta = 2.0f * std::atan(tan_t) * Radian;
    const float sin_2t = 2.0f * sin_t * cos_t;
    const float cos_2t = 1.0f - 2.0f * sin2;
    const float tan_2t = sin_2t / cos_2t;
    par.TANN[std::size_t(s)] = tan_t;
    par.TANN2[std::size_t(s)] = tan_2t;
    const float tan2_t = tan_t * tan_t, cos2_t = cos_t * cos_t;

    // Step 7: index-selective broadening, as a Gaussian FWHM in degrees.
    const float b_sel = lambda * Two_Radians * Layer_Term(phase.Layer_Axis, v, form, q) / cos_t;

    // Step 8: strain and size broadening.
    Refinement_Broadening::Derivative_Row strain_d{}, size_d{}, shift_d{};
    float dst2 = 0.0f, ls = 0.0f, shift = 0.0f;
    Refinement_Broadening::STRAIN(n, k, h, kk, l, ph, dst2, q, form, &strain_d);
    Refinement_Broadening::Size_Broadening_Harmonics(n, k, wave, h, kk, l, ph, ls, q, form, &size_d);

    // Step 9: strain shares of the widths.
    const float xi = w.Value(Slot_Xi), X = w.Value(Slot_X), Y = w.Value(Slot_Y);
    float dst = 0.0f, u_eff = U + dst2, x_l = 0.0f, y_l = 0.0f;
    if (voigt) {
        dst = std::sqrt(std::fabs(dst2));
        par.HSS[std::size_t(s)] = dst;
        x_l = xi * dst + X;
        y_l = o[4] + ls + Y;
        u_eff = U + o[3] + dst2 * (1.0f - xi) * (1.0f - xi);
    }

    // Step 10: position with the phase's shift model and the reflection's own shift.
    Refinement_Broadening::Reflection_Peak_Shift(n, k, wave, h, kk, l, ph, tan_t, shift, q, form, &shift_d);
    const float position = o[2] + shift + two_theta;
    ref.REFS(row, 1, col) = position;
    ref.REFS(row, 3, col) = 1.0f / std::sqrt(q);
    const bool asymmetry = position <= pat.AsyLim;
    const float c_sys = pat.Job_Ilo_Switch ? cos_2t : cos_t;  // the SyCos term's angle function

    // Step 11: squared Gaussian width; U tan^2 + V tan + W after Caglioti, Paoletti & Ricci
    // (1958), Nucl. Instrum. 3, 223.
    const float gausiz = w.Value(Slot_GauSiz);
    float hg2 = W + ref.GGI(row, col) + o[0] + gausiz / cos2_t + b_sel * b_sel + (V + u_eff * tan_t) * tan_t;
    const float p_sys =
        position + pat.Pattern_Value[Place_SyCos - 1] * c_sys + pat.Pattern_Value[Place_SySin - 1] * sin_2t;
    if (npr == 11 && p_sys <= 90.0f) hg2 += w.Value(Slot_S_L) / tan2_t;

    // Step 12: Gaussian width; only a negative square is replaced.
    float hg = Width_Floor;
    if (hg2 >= 0.0f) {
        hg = std::sqrt(hg2);
    } else {
        neg_g = -1;
        Write_Negative_Width_Line(" => Square of FWHM(G) < 0 at 2theta: ", position, ph, " -> Fixing to HG=1.0e-10");
    }
    ref.HALFG(row, col) = hg;

    // Step 13: Lorentzian width and the pseudo-Voigt width and mixing of profile 7; X tan + Y/cos
    // after Thompson, Cox & Hastings (1987), J. Appl. Cryst. 20, 79.
    float h_k = hg;
    if (voigt) {
        float hl = o[1] + ref.CCI(row, col) + x_l * tan_t + y_l / cos_t;
        if (!(hl >= 0.0f)) {
            hl = Width_Floor;
            neg_l = -1;
            Write_Negative_Width_Line(" => Lorentzian FWHM < 0 at 2theta: ", position, ph, " -> Fixing to HL=1.0e-10");
        }
        ref.HALFL(row, col) = hl;
        float eta = 0.0f;
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, hl, h_k, eta);
        // Two widths of exactly zero leave the mixing undefined: the floor of a pure Gaussian.
        ref.GAM(row, col) = h_k > 0.0f ? eta : 1.0e-6f;
    }

    // Step 14: right-side width of the split profile.
    if (npr == 11) {
        float r2 = w.Value(Slot_Ur) * tan2_t + dst2 * tan2_t + w.Value(Slot_Ur + 1) * tan_t + w.Value(Slot_Ur + 2) +
                   gausiz / cos2_t;
        if (p_sys > 90.0f) r2 += w.Value(Slot_D_L) / tan2_t;
        ref.HALFL(row, col) = r2 >= 0.0f ? std::sqrt(r2) : Width_Floor;
    }

    // Step 15.
    ref.REFS(row, 0, col) = h_k;

    // Step 16: squared structure factor by the phase's kind. The stored intensities of Jbt
    // +-2 and +-3 are kept as read; the magnetic part of +-10 and +-15 goes to its own store.
    const int jbt = phase.Jbt;
    float f2 = ref.FF(row, col);
    const int ajbt = std::abs(jbt);
    if (ajbt != 2 && ajbt != 3) {
        if (ajbt == 10 || ajbt == 15) {
            auto& store = Per_Pattern_Block[std::size_t(n - 1)].Magnetic_F2;
            const std::size_t rows = std::size_t(std::max<std::int64_t>(ref.FF.Rows, 0));
            if (store.size() < rows) store.resize(rows, 0.0f);
            store[std::size_t(row)] = 0.0f;
        }
        const float value = CW_Structure_Factor(n, k, ph, phase.Nsym, phase.Nat, Atom_Offset(ph), phase.Cen, v,
                                                0.25f * q);
        f2 = std::isfinite(value) ? value : 0.0f;
        ref.FF(row, col) = f2;
    }

    // Step 17: intensity correction; I = F2 CORR is the factor of every derivative below.
    float I = f2;
    Refinement_Setup::Preferred_Orientation_Correction(n, wave, k, ph, q, 0.25f * q, v, form, sin_t, I,
                                                       npar > 0 ? 1 : 0);

    // Step 18: the reflection's own derivatives, then its slot.
    if (npar == 0) return;
    const float scale = w.Value(Slot_Scale);
    if (scale != 0.0f) w.Add_Slot(Slot_Scale, I / scale);

    // Peak-shift model: Shift1 .. Shift3 for the axial and structure-factor-phase models, the
    // block of twenty-one terms for the others.
    const int mods = phase.ModS;
    if (mods != 0) {
        const bool axial = mods == 1 || mods == -1 || mods == 2;
        const int first = axial ? Slot_Shift1 : Slot_Shift_Block;
        const int count = axial ? 3 : Shift_Block_Terms;
        for (int j = 0; j < count; ++j) w.Add_Slot(first + j, I * shift_d[std::size_t(j)]);
    }

    // Cell metric: twice I times d(2theta)/dQ times the monomial of each coefficient.
    const float c_q = 0.25f * lambda * lambda * Two_Radians * I / (sin_t * cos_t);
    const float monomial[6] = {h * h, kk * kk, l * l, kk * l, h * l, h * kk};
    for (int j = 0; j < 6; ++j) w.Add_Slot(Slot_Metric + j, c_q * monomial[j]);
    if (satellite) {
        const float dq[3] = {2.0f * A * h + E * l + F * kk, 2.0f * B * kk + D * l + F * h,
                             2.0f * C * l + D * kk + E * h};
        const auto& numbers = phase.Propagation_Vector_Param_Numbers[std::size_t(vk - 1)];
        const auto& codes = phase.Propagation_Vector_Codes[std::size_t(vk - 1)];
        for (int i = 0; i < 3; ++i)
            w.Add(Decoded(codes[std::size_t(i)], int(numbers[std::size_t(i)])), c_q * dq[i]);
    }

    // Widths of the Gaussian square.
    w.Add_Slot(uvw, I * tan2_t);
    w.Add_Slot(uvw + 1, I * tan_t);
    w.Add_Slot(uvw + 2, I);
    w.Add_Slot(Slot_GauSiz, I / cos2_t);

    if (voigt) {
        for (int j = 0; j < Strain_Terms; ++j) w.Add_Slot(Slot_Strain + j, 0.5f * I * tan_t * strain_d[std::size_t(j)]);
        w.Add_Slot(Slot_Xi, I * tan_t * dst);
        w.Add_Slot(Slot_X, I);
        w.Add_Slot(Slot_Y, I / cos_t);
        for (int j = 0; j < Size_Terms; ++j) w.Add_Slot(Slot_Size + j, I / cos_t * size_d[std::size_t(j)]);
        if (asymmetry) {
            w.Add_Slot(Slot_S_L, I);
            w.Add_Slot(Slot_D_L, I);
        }
    } else {
        for (int j = 0; j < Strain_Terms; ++j) w.Add_Slot(Slot_Strain + j, I * tan2_t * strain_d[std::size_t(j)]);
        if (npr == 11) {
            w.Add_Slot(Slot_Ur, I * tan2_t);
            w.Add_Slot(Slot_Ur + 1, I * tan_t);
            w.Add_Slot(Slot_Ur + 2, I);
            // The further width terms: the first widens the left side up to 90 degrees, the
            // second the right side beyond.
            w.Add_Slot(p_sys <= 90.0f ? Slot_S_L : Slot_D_L, I / tan2_t);
            w.Add_Slot(Slot_Etar0, I);
            w.Add_Slot(Slot_Xr, I * position);
        }
        // Mixing of profiles 5, 11, 12: eta = Shape1 + X 2theta + xi H; Pearson VII exponent of
        // profile 6: m = Shape1 + 100 X / 2theta + 10000 Y / 2theta^2; three peaks of profile 4.
        switch (npr) {
            case 5:
            case 11:
            case 12:
                w.Add_Slot(Slot_Shape1, I);
                w.Add_Slot(Slot_X, I * position);
                w.Add_Slot(Slot_Xi, I * h_k);
                break;
            case 6:
                w.Add_Slot(Slot_Shape1, I);
                w.Add_Slot(Slot_X, 100.0f * I / position);
                w.Add_Slot(Slot_Y, 10000.0f * I / (position * position));
                break;
            case 4:
                w.Add_Slot(Slot_Shape1, I);
                w.Add_Slot(Slot_X, I);
                w.Add_Slot(Slot_Y, I);
                w.Add_Slot(Slot_S_L, I);
                w.Add_Slot(Slot_D_L, I);
                break;
            default: break;
        }
        if (npr == 12 && asymmetry) {
            w.Add_Slot(Slot_S_L, I);
            w.Add_Slot(Slot_D_L, I);
        }
    }

    // The reflection's own block: D-HG2 and Shift act on every profile, D-HL, Del_U and Del_Y
    // only on the Lorentzian and strain terms of profile 7.
    if (b0 != 0) {
        w.Add_Slot(b0, I);
        w.Add_Slot(b0 + 2, I);
        if (voigt) {
            w.Add_Slot(b0 + 1, I);
            w.Add_Slot(b0 + 3, I * tan2_t);
            w.Add_Slot(b0 + 4, I / cos_t);
        }
    }

    // Pattern position terms; a refined wavelength keeps the ratio of a doublet, so both
    // components move by tan(theta) / lambda_1.
    w.Add(w.Place(Place_Zero), I);
    w.Add(w.Place(Place_SyCos), I * c_sys);
    w.Add(w.Place(Place_SySin), I * sin_2t);
    if (pat.Lambda1 != 0.0f) w.Add(w.Place(Place_Lambda), Two_Radians * I * tan_t / pat.Lambda1);
    if (slots.Ph_Shift != 0) {
        w.Add_Slot(Slot_Phase_Zero, I);
        w.Add_Slot(Slot_Phase_Zero + 1, I * c_sys);
        w.Add_Slot(Slot_Phase_Zero + 2, I * sin_2t);
    }
    if (asymmetry) {
        w.Add_Slot(Slot_Asy1, -I / tan_t);
        w.Add_Slot(Slot_Asy2, -I / tan_t);
        w.Add_Slot(Slot_Asy3, -I / tan_2t);
        w.Add_Slot(Slot_Asy4, -I / tan_2t);
    }

    const int columns = int(std::min<std::int64_t>(npar, par.DERSTO.Columns));
    for (int j = 0; j < columns; ++j) par.DERSTO(s, j) = j < w.limit ? par.DERIV[std::size_t(j)] : 0.0f;
    // The row as every point under the reflection reads it: its non-zero entries and their
    // roles (DERIV holds DERSTO's row up to the parameters the points read).
    Store_Reflection_Row(n, k, ph, s + 1, b0, columns >= Point_Parameter_Count() ? par.DERIV.data() : nullptr);
}

}  // namespace Refinement_Cycle
