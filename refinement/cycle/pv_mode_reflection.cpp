// Reflection preparation of the pseudo-Voigt calculation modes: position, Gaussian and
// Lorentzian widths with strain, size and shift models, total width and mixing, intensity
// factor and the derivative row of every refined parameter, once per reflection and cycle.
#include "refinement/cycle/pv_mode_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/format.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/intensity_corrections.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Two_Theta_Per_Radian = 114.59155f;  // 360 / pi: theta in radians to 2theta in degrees
constexpr float Degrees_Per_Radian = 57.2958f;
constexpr float Fixed_Width = 1.0e-10f;

// Profile slots (1-based) read here.
constexpr int Slot_Scale = 1, Slot_U = 3, Slot_A = 6, Slot_Asy1 = 14, Slot_X = 15, Slot_Y = 16, Slot_Strain = 18,
              Slot_Xi = 33, Slot_GauSiz = 34, Slot_Asy2 = 35, Slot_Shift1 = 38, Slot_S_L = 41, Slot_D_L = 42,
              Slot_U2 = 43, Slot_Size = 51, Slot_Shift_Block = 64;
constexpr int Strain_Slots = 15, Size_Slots = 9, Shift_Block_Slots = 21;
// Pattern places: Zero, SyCos, SySin, Lambda.
constexpr int Place_Zero = 1, Place_SyCos = 2, Place_SySin = 3, Place_Lambda = 9;

// The sparse rows of the overlap ring, grown to MaxOVERL once.
std::vector<PV_Slot_Row> Slot_Rows;

int refined_count() {
    return std::clamp(Job.N_Refined_Parameters, 0, int(Parameter_Arrays.DERIV.size()));
}

// Slot accessors of phase p in pattern n (1-based slots).
struct Slot_Reader {
    const Phase_Pattern_Record& r;
    float value(int s) const { return r.Profile_Value[std::size_t(s - 1)]; }
    int number(int s) const { return r.Profile_Param_Number[std::size_t(s - 1)]; }
    float mult(int s) const { return r.Profile_Code[std::size_t(s - 1)]; }
};

bool special_reflection(int k, int n) {
    const auto& marks = Reflection_Arrays.SPEC_REF;
    return !marks.empty() && (marks(k - 1, n - 1) & 1) != 0;
}

}  // namespace

Packed_Reflection Decode_Reflection_Code(int code) {
    Packed_Reflection r;
    const int p = code / (1 << 27);  // truncation towards zero
    r.Phase = p < 0 ? 8 - p : p;
    const int a = std::abs(code);
    r.Wavelength = (a >> 24) & 7;
    r.h = ((a >> 16) & 255) - 128;
    r.k = ((a >> 8) & 255) - 128;
    r.l = (a & 255) - 128;
    return r;
}

int PV_Role_List(int n, int k, int special_code, bool plain, std::array<PV_Role_Entry, Max_PV_Role_Entries>& list) {
    const int npar = refined_count();
    int count = 0;
    const auto put = [&](int number, PV_Role role) {
        if (number >= 1 && number <= npar && count < Max_PV_Role_Entries) list[std::size_t(count++)] = {number, role};
    };
    const Packed_Reflection code = Decode_Reflection_Code(Reflection_Arrays.IREFS(k - 1, n - 1));
    if (code.Phase < 1 || code.Phase > Max_Phases) return 0;
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Record& ph = Phase[std::size_t(code.Phase - 1)];
    const Slot_Reader slot{pat.Phase[std::size_t(code.Phase - 1)]};

    const int uvw = code.Wavelength == 2 && pat.Lambda2_UVW == 1 ? Slot_U2 : Slot_U;
    for (int j = 0; j < 3; ++j) put(slot.number(uvw + j), PV_Role::Gauss_Square);
    for (int j = 0; j < Strain_Slots; ++j) put(slot.number(Slot_Strain + j), PV_Role::Strain);
    put(slot.number(Slot_X), PV_Role::Lorentz_X);
    put(slot.number(Slot_GauSiz), PV_Role::Gauss_Square);
    put(slot.number(Slot_Y), PV_Role::Lorentz);
    if (!plain)
        for (int j = 0; j < Size_Slots; ++j) put(slot.number(Slot_Size + j), PV_Role::Lorentz);
    for (int j = 0; j < 6; ++j) put(slot.number(Slot_A + j), PV_Role::Position);
    const int vector = Reflection_Arrays.IHKL.empty() ? 0 : Reflection_Arrays.IHKL(k - 1, n - 1);
    if (vector >= 1 && vector <= Max_Operators)
        for (int c = 0; c < 3; ++c)
            put(int(ph.Propagation_Vector_Param_Numbers[std::size_t(vector - 1)][std::size_t(c)]), PV_Role::Position);
    put(slot.number(Slot_Xi), PV_Role::Xi);
    for (int place : {Place_Zero, Place_SyCos, Place_SySin, Place_Lambda})
        put(pat.Pattern_Param_Number[std::size_t(place - 1)], PV_Role::Position);
    for (int j = 0; j < 3; ++j) put(slot.number(Slot_Shift1 + j), PV_Role::Position);
    if (ph.ModS != 0)
        for (int j = 0; j < Shift_Block_Slots; ++j) put(slot.number(Slot_Shift_Block + j), PV_Role::Position);
    if (special_code >= 1 && special_code + 4 <= Profile_Slots) {
        static constexpr PV_Role block[5] = {PV_Role::Gauss_Square, PV_Role::Lorentz, PV_Role::Position,
                                             PV_Role::Gauss_Square, PV_Role::Lorentz};
        for (int j = 0; j < 5; ++j) put(slot.number(special_code + j), block[j]);
    }
    put(slot.number(Slot_S_L), PV_Role::Axial_S);
    put(slot.number(Slot_D_L), PV_Role::Axial_D);
    put(slot.number(Slot_Asy1), PV_Role::Asymmetry_A);
    put(slot.number(Slot_Asy2 + 1), PV_Role::Asymmetry_A);  // Asy3
    put(slot.number(Slot_Asy2), PV_Role::Asymmetry_B);
    put(slot.number(Slot_Asy2 + 2), PV_Role::Asymmetry_B);  // Asy4
    return count;
}

const PV_Slot_Row* PV_Slot_Row_Of(int slot, int n, int k) {
    if (slot < 1 || slot > int(Slot_Rows.size())) return nullptr;
    const PV_Slot_Row& row = Slot_Rows[std::size_t(slot - 1)];
    return row.Pattern == n && row.Reflection == k ? &row : nullptr;
}

void Forget_PV_Slot_Rows() {
    for (PV_Slot_Row& row : Slot_Rows) row.Pattern = row.Reflection = row.Count = 0;
}

void Reflection_Profile_Terms_CW(int k, int n, int& neg_g, int& neg_l) {
    Parameter_Arrays_Record& pa = Parameter_Arrays;
    Reflection_Arrays_Record& ra = Reflection_Arrays;
    float* deriv = pa.DERIV.data();
    std::fill(pa.DERIV.begin(), pa.DERIV.end(), 0.0f);
    const int npar = refined_count();
    const int max_overl = std::max(Refinement_Limits.MaxOVERL, 1);
    const int slot = k % max_overl + 1;
    const int r = k - 1, c = n - 1;
    if (std::size_t(slot) <= Slot_Rows.size()) Slot_Rows[std::size_t(slot - 1)].Reflection = 0;

    const Packed_Reflection code = Decode_Reflection_Code(ra.IREFS(r, c));
    const int p = code.Phase;
    if (p < 1 || p > Max_Phases) return;
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(c)];
    const Phase_Pattern_Record& ppr = pat.Phase[std::size_t(p - 1)];
    if (ppr.Contribution == 0) return;
    const Phase_Record& ph = Phase[std::size_t(p - 1)];
    const Slot_Reader slot_of{ppr};
    const int t = code.Wavelength == 2 ? 2 : 1;

    // Real indices: a satellite adds its propagation vector.
    const int vector = ra.IHKL.empty() ? 0 : ra.IHKL(r, c);
    Real3 hr = {float(code.h), float(code.k), float(code.l)};
    if (vector >= 1 && vector <= Max_Operators)
        for (int j = 0; j < 3; ++j) hr[std::size_t(j)] += ph.Propagation_Vectors[std::size_t(vector - 1)][std::size_t(j)];

    const int uvw = t == 2 && pat.Lambda2_UVW == 1 ? Slot_U2 : Slot_U;
    const float U = slot_of.value(uvw), V = slot_of.value(uvw + 1), W = slot_of.value(uvw + 2);
    const bool special = special_reflection(k, n);
    const int b0 = special ? ra.ICOD(r, c) : 0;
    float sp[5] = {0, 0, 0, 0, 0};  // D-HG^2, D-HL, Shift, Del_U, Del_Y
    if (special && b0 >= 1 && b0 + 4 <= Profile_Slots)
        for (int j = 0; j < 5; ++j) sp[j] = slot_of.value(b0 + j);

    // Quadratic form and position.
    const float A = slot_of.value(Slot_A), B = slot_of.value(Slot_A + 1), C = slot_of.value(Slot_A + 2);
    const float D = slot_of.value(Slot_A + 3), E = slot_of.value(Slot_A + 4), F = slot_of.value(Slot_A + 5);
    Refinement_Broadening::Quadratic_Form form{};
    form[0] = {A, F, E};
    form[1] = {0.0f, B, D};
    form[2] = {0.0f, 0.0f, C};
    const float h = hr[0], kk = hr[1], l = hr[2];
    const float q = A * h * h + F * h * kk + E * h * l + B * kk * kk + D * kk * l + C * l * l;
    const float lambda = t == 2 ? pat.Lambda2 : pat.Lambda1;
    const float sin2 = lambda * lambda * 0.25f * q;
    if (sin2 > 1.0f || !(q > 0.0f)) return;
    const float cos2 = 1.0f - sin2;
    const float tan2 = sin2 / cos2;
    const float tn = std::sqrt(tan2);
    const float cs = std::sqrt(cos2);
    const float s2 = q * 0.25f;
    const float theta = std::atan(tn);
    const float tan_2theta = std::tan(2.0f * theta);
    const float cos_2theta = std::cos(2.0f * theta);
    const int o = slot - 1;
    pa.TANN[std::size_t(o)] = tn;
    pa.TANN2[std::size_t(o)] = tan_2theta;

    // Strain, size and shift.
    Refinement_Broadening::Derivative_Row e{}, z{}, sh_d{};
    float dst = 0.0f, sz = 0.0f, shift = 0.0f;
    Refinement_Broadening::STRAIN(n, k, h, kk, l, p, dst, q, form, &e);
    Refinement_Broadening::Size_Broadening_Harmonics(n, k, t, h, kk, l, p, sz, q, form, &z);
    const float hss = std::sqrt(std::fabs(dst));
    pa.HSS[std::size_t(o)] = hss;
    const float xi = slot_of.value(Slot_Xi);
    const float XL = slot_of.value(Slot_X) + xi * hss;
    const float YL = slot_of.value(Slot_Y) + sp[4] + sz;
    Refinement_Broadening::Reflection_Peak_Shift(n, k, t, h, kk, l, p, tn, shift, q, form, &sh_d);
    const float two_theta = sp[2] + shift + Two_Theta_Per_Radian * theta;
    ra.REFS(r, 1, c) = two_theta;
    ra.REFS(r, 3, c) = std::sqrt(1.0f / q);
    const bool asy = two_theta <= pat.AsyLim;

    // Widths: Gaussian U, V, W after Caglioti, Paoletti & Ricci (1958), Nucl. Instrum. 3, 223;
    // Lorentzian X tan + Y/cos after Thompson, Cox & Hastings (1987), J. Appl. Cryst. 20, 79.
    const float IG = slot_of.value(Slot_GauSiz);
    const float HG2 = W + ra.GGI(r, c) + sp[0] + IG / cos2 + (V + (U + sp[3] + (1.0f - xi) * (1.0f - xi) * dst) * tn) * tn;
    float HG;
    if (HG2 >= 0.0f) {
        HG = std::sqrt(HG2);
    } else {
        HG = Fixed_Width;
        neg_g = -1;
        runtime::Write(Listing_Unit, "(A,F8.3,A,I4,A)", " => Square of FWHM(G) < 0 at 2theta: ", two_theta,
                       " for phase no. ", p, " -> Fixing to HG=1.0e-10");
    }
    ra.HALFG(r, c) = HG;
    float HL = sp[1] + ra.CCI(r, c) + YL / cs + XL * tn;
    if (HL < 0.0f) {
        HL = Fixed_Width;
        neg_l = -1;
        runtime::Write(Listing_Unit, "(A,F8.3,A,I4,A)", " => Lorentzian FWHM < 0 at 2theta: ", two_theta,
                       " for phase no. ", p, " -> Fixing to HL=1.0e-10");
    }
    ra.HALFL(r, c) = HL;
    float H = 0.0f, eta = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(HG, HL, H, eta);
    ra.GAM(r, c) = eta;
    ra.REFS(r, 0, c) = H;

    // Intensity factor by the kind of phase.
    int offset = 0;
    for (int j = 0; j < p - 1; ++j) offset += std::max(Phase[std::size_t(j)].Nat, 0);
    const int jbt = ph.Jbt;
    float f2 = Unlisted_Phase_Intensity;
    const auto structure_factor = [&]() {
        return Refinement_Calc::Phase_Structure_Factor(n, k, p, ph.Nsym, ph.Nat, offset, ph.Cen, hr, s2);
    };
    switch (jbt) {
        case 0:
            f2 = Refinement_Calc::Nuclear_Structure_Factors(n, k, p, ph.Nsym, ph.Nat, offset, ph.Cen, hr, s2);
            break;
        case 2: case 3: case -2: case -3:
            f2 = ra.FF(r, c);
            break;
        case 10: case -10:
            // A fundamental reflection without a magnetic part is the nuclear structure factor
            // alone; a magnetic part goes to the routines of the magnetic kinds.
            if (vector == 0 && (ph.MagMat < 1 || ph.Nvk > 0))
                f2 = Refinement_Calc::Nuclear_Structure_Factors(n, k, p, ph.Nsym, ph.Nat, offset, ph.Cen, hr, s2);
            else
                f2 = structure_factor();
            break;
        case 1: case -1: case 4: case 5: case -5: case 6: case -6: case 15: case -15:
            f2 = structure_factor();
            break;
        default:
            break;
    }
    ra.FF(r, c) = f2;

    // Corrections: CORR, F2 times it, DERIV times it and the corrections' own derivatives.
    Refinement_Setup::Reflection_Indices hv = {h, kk, l};
    Refinement_Setup::Reciprocal_Metric33 metric{};
    metric[0] = {A, F, E};
    metric[1] = {0.0f, B, D};
    metric[2] = {0.0f, 0.0f, C};
    float K = f2;
    Refinement_Setup::Preferred_Orientation_Correction(n, t, k, p, q, s2, hv, metric, std::sqrt(sin2), K,
                                                       npar > 0 ? 1 : 0);
    if (npar <= 0) return;

    // The sparse row starts with the intensity part the structure-factor and correction
    // routines left in DERIV; every profile amount below is entered with its role, so that a
    // parameter number serving quantities of different roles gets the chain factor of each.
    if (Slot_Rows.size() < std::size_t(max_overl)) Slot_Rows.resize(std::size_t(max_overl));
    PV_Slot_Row& row = Slot_Rows[std::size_t(o)];
    const std::size_t room = std::size_t(npar) + Max_PV_Role_Entries;
    if (row.Number.size() < room) {
        row.Number.resize(room);
        row.Value.resize(room);
        row.Role.resize(room);
    }
    int count = 0;
    for (int j = 0; j < npar; ++j)
        if (deriv[j] != 0.0f) {
            row.Number[std::size_t(count)] = j + 1;
            row.Value[std::size_t(count)] = deriv[j];
            row.Role[std::size_t(count)] = PV_Role::Intensity;
            ++count;
        }
    const auto enter = [&](int number, float multiplier, float amount, PV_Role role) {
        if (number < 1 || number > npar || std::size_t(count) >= room) return;
        const float v = multiplier * amount;
        if (v == 0.0f) return;
        deriv[number - 1] += v;
        row.Number[std::size_t(count)] = number;
        row.Value[std::size_t(count)] = v;
        row.Role[std::size_t(count)] = role;
        ++count;
    };
    const auto add = [&](int s, float amount, PV_Role role) { enter(slot_of.number(s), slot_of.mult(s), amount, role); };
    const auto add_place = [&](int place, float amount) {
        enter(pat.Pattern_Param_Number[std::size_t(place - 1)], pat.Pattern_Code[std::size_t(place - 1)], amount,
              PV_Role::Position);
    };
    using R = PV_Role;

    // Derivative row of the profile quantities.
    const float scale = slot_of.value(Slot_Scale);
    if (scale != 0.0f) add(Slot_Scale, K / scale, R::Intensity);
    if (ph.ModS != 0) {
        if (ph.ModS == 1 || ph.ModS == -1 || ph.ModS == 2) {
            for (int j = 0; j < 3; ++j) add(Slot_Shift1 + j, K * sh_d[std::size_t(j)], R::Position);
        } else {
            for (int j = 0; j < Shift_Block_Slots; ++j) add(Slot_Shift_Block + j, K * sh_d[std::size_t(j)], R::Position);
        }
    }
    // d(2theta)/dQ in degrees: (360/pi) lambda^2 / (8 sin(theta) cos(theta)).
    const float G = K * lambda * lambda * 0.125f * Two_Theta_Per_Radian / std::sqrt(sin2 * cos2);
    add(Slot_A, G * h * h, R::Position);
    add(Slot_A + 1, G * kk * kk, R::Position);
    add(Slot_A + 2, G * l * l, R::Position);
    add(Slot_A + 3, G * kk * l, R::Position);
    add(Slot_A + 4, G * h * l, R::Position);
    add(Slot_A + 5, G * h * kk, R::Position);
    if (vector >= 1 && vector <= Max_Operators) {
        const float dq[3] = {2.0f * A * h + F * kk + E * l, 2.0f * B * kk + D * l + F * h, 2.0f * C * l + D * kk + E * h};
        for (int j = 0; j < 3; ++j)
            enter(int(ph.Propagation_Vector_Param_Numbers[std::size_t(vector - 1)][std::size_t(j)]),
                  ph.Propagation_Vector_Codes[std::size_t(vector - 1)][std::size_t(j)], G * dq[j], R::Position);
    }
    add(uvw, K * tan2, R::Gauss_Square);
    add(uvw + 1, K * tn, R::Gauss_Square);
    add(uvw + 2, K, R::Gauss_Square);
    add(Slot_GauSiz, K / cos2, R::Gauss_Square);
    for (int j = 0; j < Strain_Slots; ++j) add(Slot_Strain + j, 0.5f * K * tn * e[std::size_t(j)], R::Strain);
    add(Slot_Xi, K * hss * tn, R::Xi);
    add(Slot_X, K, R::Lorentz_X);
    add(Slot_Y, K / cs, R::Lorentz);
    const bool plain = ph.Size_Model == 0 && ph.Str < 2;
    if (!plain)
        for (int j = 0; j < Size_Slots; ++j) add(Slot_Size + j, K * z[std::size_t(j)] / cs, R::Lorentz);
    if (asy) {
        add(Slot_S_L, K, R::Axial_S);
        add(Slot_D_L, K, R::Axial_D);
        add(Slot_Asy1, -K / tn, R::Asymmetry_A);
        add(Slot_Asy2, -K / tn, R::Asymmetry_B);
        add(Slot_Asy2 + 1, -K / tan_2theta, R::Asymmetry_A);
        add(Slot_Asy2 + 2, -K / tan_2theta, R::Asymmetry_B);
    }
    if (special && b0 >= 1 && b0 + 4 <= Profile_Slots) {
        add(b0, K, R::Gauss_Square);
        add(b0 + 1, K, R::Lorentz);
        add(b0 + 2, K, R::Position);
        add(b0 + 3, K * tan2, R::Gauss_Square);
        add(b0 + 4, K / cs, R::Lorentz);
    }
    add_place(Place_Zero, K);
    add_place(Place_SyCos, pat.Job_Ilo_Switch ? K * cos_2theta : K * cs);
    add_place(Place_SySin, K * std::sin(two_theta / Degrees_Per_Radian));
    if (pat.Lambda1 != 0.0f) add_place(Place_Lambda, K * Two_Theta_Per_Radian * tn / pat.Lambda1);

    // The stored row, and the keys of the sparse copy.
    auto& dersto = pa.DERSTO;
    for (int j = 0; j < npar; ++j) dersto(o, j) = deriv[j];
    row.Count = count;
    row.Pattern = n;
    row.Reflection = k;
    row.Strain_Sign = dst < 0.0f ? -1.0f : 1.0f;
}

}  // namespace Refinement_Cycle
