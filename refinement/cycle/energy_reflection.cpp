// Energy-dispersive reflection preparation: one reflection of one pattern, once per cycle.
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/cycle/energy_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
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

constexpr float Width_Floor = 1.0e-10f;

// Profile slots (1-based) of a phase in a pattern.
constexpr int Slot_Scale = 1;
constexpr int Slot_U = 3;  // U, V, W in 3 .. 5
constexpr int Slot_Metric = 6;  // A .. F in 6 .. 11
constexpr int Slot_X = 15;
constexpr int Slot_Y = 16;
constexpr int Slot_Shape1 = 17;
constexpr int Slot_Strain = 18;  // 18 .. 32
constexpr int Slot_Xi = 33;
constexpr int Slot_GauSiz = 34;
constexpr int Slot_Shift1 = 38;  // Shift1 .. Shift3 in 38 .. 40
constexpr int Slot_Size = 51;    // LSiz and eight further terms, 51 .. 59
constexpr int Slot_Shift_Block = 64;  // 64 .. 84
constexpr int Strain_Terms = 15;
constexpr int Size_Terms = 9;
constexpr int Shift_Block_Terms = 21;
// Pattern places (1-based): Zero, Dtt1 (StE1), Dtt2 (StE2).
constexpr int Place_Zero = 1;
constexpr int Place_Dtt1 = 2;
constexpr int Place_Dtt2 = 3;


void Write_Negative_Width_Line(const char* text, float position, int phase, const char* fixing) {
    runtime::Write(Listing_Unit, "(a,f8.3,a,i4,a)", text, position, " for phase no. ", phase, fixing);
}

std::vector<Energy_Width_Slopes> Width_Slopes;

}  // namespace

Energy_Width_Slopes Energy_Width_Slope(int s) {
    return s >= 0 && std::size_t(s) < Width_Slopes.size() ? Width_Slopes[std::size_t(s)] : Energy_Width_Slopes{};
}

void Calc_Reflection_Energy(int k, int n, int& neg_g, int& neg_l) {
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
    const int s = Refinement_Limits.MaxOVERL > 0 ? k % Refinement_Limits.MaxOVERL : 0;

    // Step 2: indices, with the propagation vector of a satellite, and 1/d^2.
    std::array<float, 3> v{float(code.H), float(code.K), float(code.L)};
    const int vk = ref.IHKL(row, col);
    const bool satellite = vk >= 1 && vk <= std::min(phase.Nvk, Max_Operators);
    if (satellite)
        for (int i = 0; i < 3; ++i) v[std::size_t(i)] += phase.Propagation_Vectors[std::size_t(vk - 1)][std::size_t(i)];
    const float h = v[0], kk = v[1], l = v[2];
    const Refinement_Broadening::Quadratic_Form form = Metric_Form(w);
    const float A = form[0][0], B = form[1][1], C = form[2][2], D = form[1][2], E = form[0][2], F = form[0][1];
    const float q = A * h * h + B * kk * kk + C * l * l + D * kk * l + E * h * l + F * h * kk;
    // A reflection without a finite d keeps what it had, but no derivatives of another
    // reflection stay in its slot.
    if (!(q > 0.0f) || !std::isfinite(q)) {
        for (int j = 0; j < npar && j < par.DERSTO.Columns; ++j) par.DERSTO(s, j) = 0.0f;
        return;
    }
    const float inv_d = std::sqrt(q);
    const float d = 1.0f / inv_d;

    // Step 3: the reflection's energy without the zero and the second-order term.
    const float dtt1 = pat.Pattern_Value[Place_Dtt1 - 1] + pat.Dtt1_i;
    const float dtt2 = pat.Pattern_Value[Place_Dtt2 - 1] + pat.Dtt2_i;
    const float e_k = dtt1 * inv_d;
    par.TANN[std::size_t(s)] = e_k;
    if (Width_Slopes.size() < std::size_t(s) + 1)
        Width_Slopes.resize(std::max<std::size_t>(std::size_t(s) + 1, std::size_t(std::max(Refinement_Limits.MaxOVERL, 1))));
    Energy_Width_Slopes& slope = Width_Slopes[std::size_t(s)];

    // Step 4: strain, size and shift terms.
    Refinement_Broadening::Derivative_Row strain_d{}, size_d{}, shift_d{};
    float v_s = 0.0f, l_s = 0.0f, shift = 0.0f;
    Refinement_Broadening::STRAIN(n, k, h, kk, l, ph, v_s, q, form, &strain_d);
    Refinement_Broadening::Size_Broadening_Harmonics(n, k, code.Wavelength, h, kk, l, ph, l_s, q, form, &size_d);
    Refinement_Broadening::Reflection_Peak_Shift(n, k, code.Wavelength, h, kk, l, ph, inv_d, shift, q, form, &shift_d);

    // Step 5: strain shares of the widths.
    const float xi = w.Value(Slot_Xi), X = w.Value(Slot_X), Y = w.Value(Slot_Y);
    float d_st = 0.0f, x_l = 0.0f, y_l = 0.0f, g_s = v_s;
    if (voigt) {
        d_st = std::sqrt(std::fabs(v_s));
        par.HSS[std::size_t(s)] = d_st;
        x_l = X + xi * d_st;
        y_l = Y + l_s;
        g_s = (1.0f - xi) * (1.0f - xi) * v_s;
    }

    // Step 6: stored position and d.
    const float position = shift + e_k;
    ref.REFS(row, 1, col) = position;
    ref.REFS(row, 3, col) = d;

    // Step 7: Gaussian width; only a negative square is replaced.
    const float U = w.Value(Slot_U), V = w.Value(Slot_U + 1), W = w.Value(Slot_U + 2);
    const float hg2 = ref.GGI(row, col) + W + w.Value(Slot_GauSiz) + V * e_k + (U + g_s) * e_k * e_k;
    float hg = Width_Floor;
    if (hg2 >= 0.0f) {
        hg = std::sqrt(hg2);
    } else {
        neg_g = -1;
        Write_Negative_Width_Line(" => Square of FWHM(G) < 0 at 2theta: ", position, ph, " -> Fixing to HG=1.0e-10");
    }
    ref.HALFG(row, col) = hg;
    slope.Gauss_Square = V + 2.0f * (U + g_s) * e_k;
    slope.Lorentz = voigt ? x_l : 0.0f;
    slope.Mixing = npr == 5 ? X : 0.0f;

    // Step 8: Lorentzian width, total width and mixing of profile 7.
    float h_k = hg;
    if (voigt) {
        float hl = x_l * e_k + ref.CCI(row, col) + y_l;
        if (!(hl >= 0.0f)) {
            hl = Width_Floor;
            neg_l = -1;
            Write_Negative_Width_Line(" => Lorentzian FWHM < 0 at Energy: ", position, ph, " -> Fixing to HL=1.0e-10");
        }
        ref.HALFL(row, col) = hl;
        float eta = 0.0f;
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, hl, h_k, eta);
        // Two widths of exactly zero leave the mixing undefined: the floor of a pure Gaussian.
        ref.GAM(row, col) = h_k > 0.0f ? eta : 1.0e-6f;
    }

    // Step 9.
    ref.REFS(row, 0, col) = h_k;

    // Step 10: squared structure factor by the phase's kind: nuclear and rigid-body phases
    // computed, stored intensities kept, no structure factor for any other kind here.
    const int jbt = phase.Jbt;
    float f2 = ref.FF(row, col);
    if (jbt == 0 || jbt == 4) {
        const float value =
            Energy_Structure_Factor(n, k, ph, phase.Nsym, phase.Nat, Atom_Offset(ph), phase.Cen, v, 0.25f * q);
        f2 = std::isfinite(value) ? value : 0.0f;
    } else if (std::abs(jbt) != 2 && std::abs(jbt) != 3) {
        f2 = 0.0f;
    }
    ref.FF(row, col) = f2;

    // Step 11: intensity correction; I = F2 CORR is the factor of every derivative below.
    float I = f2;
    Refinement_Setup::Preferred_Orientation_Correction_Energy(n, k, ph, q, 0.25f * q, v, form, I, npar > 0 ? 1 : 0);

    // Step 12: the reflection's own derivatives, then its slot.
    if (npar == 0) return;
    const float scale = w.Value(Slot_Scale);
    if (scale != 0.0f) w.Add_Slot(Slot_Scale, I / scale);

    const int mods = phase.ModS;
    if (mods != 0) {
        const bool axial = mods == 1 || mods == -1 || mods == 2;
        const int first = axial ? Slot_Shift1 : Slot_Shift_Block;
        const int count = axial ? 3 : Shift_Block_Terms;
        for (int j = 0; j < count; ++j) w.Add_Slot(first + j, I * shift_d[std::size_t(j)]);
    }

    w.Add_Slot(Slot_U, I * e_k * e_k);
    w.Add_Slot(Slot_U + 1, I * e_k);
    w.Add_Slot(Slot_U + 2, I);
    w.Add_Slot(Slot_GauSiz, I);

    if (voigt) {
        for (int j = 0; j < Strain_Terms; ++j) w.Add_Slot(Slot_Strain + j, 0.5f * e_k * I * strain_d[std::size_t(j)]);
        w.Add_Slot(Slot_Xi, I * e_k * d_st);
        w.Add_Slot(Slot_X, I);
        w.Add_Slot(Slot_Y, I);
        if (phase.Size_Model != 0 || phase.Str == 2 || phase.Str == 3)
            for (int j = 0; j < Size_Terms; ++j) w.Add_Slot(Slot_Size + j, I * size_d[std::size_t(j)]);
    } else {
        for (int j = 0; j < Strain_Terms; ++j) w.Add_Slot(Slot_Strain + j, e_k * e_k * I * strain_d[std::size_t(j)]);
        // The mixing of profile 5 is Shape1 + X times the stored position; the Pearson VII
        // exponent of profile 6 is Shape1. The other profiles have no shape parameter.
        if (npr == 5) {
            w.Add_Slot(Slot_Shape1, I);
            w.Add_Slot(Slot_X, I * position);
        } else if (npr == 6) {
            w.Add_Slot(Slot_Shape1, I);
        }
    }

    // Pattern position terms.
    w.Add(w.Place(Place_Zero), I);
    w.Add(w.Place(Place_Dtt1), I * inv_d);
    w.Add(w.Place(Place_Dtt2), I * q);

    // Cell metric: twice I dE/dQ times the monomial of each coefficient; the components of a
    // satellite's propagation vector through dQ/dk.
    const float c_q = 2.0f * I * (0.5f * dtt1 * d + dtt2);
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

    const int columns = int(std::min<std::int64_t>(npar, par.DERSTO.Columns));
    for (int j = 0; j < columns; ++j) par.DERSTO(s, j) = j < w.limit ? par.DERIV[std::size_t(j)] : 0.0f;
}

}  // namespace Refinement_Cycle
