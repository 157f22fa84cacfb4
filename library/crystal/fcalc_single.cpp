// Structure factor of one reflection with the derivatives of its squared modulus, for single
// crystals and powders; the four-Gaussian X-ray form factor.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/crystal/fcalc_internal.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/text_utilities.hpp"

namespace LTMD_Fcalc {

namespace {

using namespace detail;

// Scratch of the single-reflection routines, kept between calls so that a call allocates
// nothing once the sizes have been seen (this is why the routines are not reentrant): the
// atoms in arrays with their occupancies, Biso and refinement codes, the operator terms of the
// reflection, per atom the amplitude AF, the factor of f'' (multiplicity factor included where
// the caller applies it) and the weight w = Occ exp(-Biso s^2), the operator and derivative
// sums, the derivative values, and per species the form factor.
constexpr int Parameters = 11;  // x, y, z, Biso, Occ, beta11..beta23
struct Single_Scratch {
    Atom_Arrays atoms;
    std::vector<float> occ, biso;
    std::vector<int> code;  // Parameters per atom: the refinement code, negated for a negative
                            // multiplier; 0 for none or a code below 1
    std::vector<float> terms;
    std::vector<float> af, fpp, w;
    Derivative_Sums sums;
    std::array<std::vector<float>, Parameters> value;
    std::vector<float> f_species;
};
Single_Scratch Scratch;

template <class T>
void grow(std::vector<T>& v, int n) {
    if (static_cast<int>(v.size()) < n) v.resize(static_cast<std::size_t>(n));
}

void size_scratch(int n_at, int n_op, bool with_derivatives) {
    const int padded = padded_count(n_at);
    grow(Scratch.terms, std::max(n_op, 1) * Operator_Stride);
    for (auto* v : {&Scratch.occ, &Scratch.biso, &Scratch.af, &Scratch.fpp, &Scratch.w, &Scratch.sums.sc,
                    &Scratch.sums.ss})
        grow(*v, padded);
    if (!with_derivatives) return;
    for (int m = 0; m < 9; ++m) {
        grow(Scratch.sums.da[static_cast<std::size_t>(m)], padded);
        grow(Scratch.sums.db[static_cast<std::size_t>(m)], padded);
    }
    grow(Scratch.code, Parameters * padded);
    for (auto& v : Scratch.value) grow(v, padded);
}

// One pass over the atom records: coordinates and displacement parameters into the arrays,
// occupancies and Biso, and with derivatives the refinement codes and the signs of their
// multipliers. Returns the first atom with a parameter that is not a finite number (or -1) and
// whether some displacement tensor component is refined.
struct Gathered {
    int unfinite = -1;
    bool tensor = false;
};

Gathered gather_atoms(const Site_Atom_List_Type& atoms, int n_at, int n_op, bool with_derivatives) {
    size_scratch(n_at, n_op, with_derivatives);
    Size_Atom_Arrays(n_at, Scratch.atoms);
    Gathered g;
    float* occ = Scratch.occ.data();
    float* biso = Scratch.biso.data();
    int* code = Scratch.code.data();
    auto signed_code = [](int c, float mul) { return c < 1 ? 0 : (mul < 0.0f ? -c : c); };
    const int padded = padded_count(n_at);
    for (int j = n_at; j < padded; ++j) occ[j] = biso[j] = 0.0f;
    bool tensor = false;
    for (int j = 0; j < n_at; ++j) {
        const auto& a = atoms.Atom[static_cast<std::size_t>(j)];
        Set_Atom(a, j, Scratch.atoms);
        occ[j] = a.Occ;
        biso[j] = a.Biso;
        // A number is not finite when all its exponent bits are set (infinity or NaN).
        auto exponent = [](float v) { return std::bit_cast<std::uint32_t>(v) & 0x7f800000u; };
        std::uint32_t top = std::max({exponent(a.X[0]), exponent(a.X[1]), exponent(a.X[2]), exponent(a.Occ),
                                      exponent(a.Biso)});
        if (Scratch.atoms.aniso[static_cast<std::size_t>(j)] != 0.0f)
            for (float b : a.U) top = std::max(top, exponent(b));
        if (top == 0x7f800000u && g.unfinite < 0) g.unfinite = j;
        if (!with_derivatives) continue;
        int* c = code + static_cast<std::ptrdiff_t>(Parameters) * j;
        c[0] = signed_code(a.X_Code[0], a.X_Mul[0]);
        c[1] = signed_code(a.X_Code[1], a.X_Mul[1]);
        c[2] = signed_code(a.X_Code[2], a.X_Mul[2]);
        c[3] = signed_code(a.Biso_Code, a.Biso_Mul);
        c[4] = signed_code(a.Occ_Code, a.Occ_Mul);
        for (std::size_t m = 0; m < 6; ++m) {
            c[5 + m] = signed_code(a.U_Code[m], a.U_Mul[m]);
            tensor = tensor || a.U_Code[m] != 0;
        }
    }
    g.tensor = tensor;
    return g;
}

// F = A + iB = sum_j (AF_j + i fpp_j) w_j sum_q T exp(i phi), with A1, B1 the sums of the real
// amplitudes and A2, B2 those of f''; the squared modulus of a single crystal, or for a powder
// the mean of |F(h)|^2 and |F(-h)|^2 (A1^2 + B1^2 + A2^2 + B2^2), and its derivatives with
// respect to the refined parameters of every atom, added to derivatives[code - 1]. Reads the
// gathered atoms, the operator terms and the per-atom amplitudes and weights of the scratch.
void structure_factor(bool powder, bool centric_at_origin, bool tensor, int n_at, int n_op, float s2, float& sf2,
                      std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    const bool with_derivatives = derivatives != nullptr;
    const Atom_View view = View_Of(Scratch.atoms);
    const Atom_Amplitudes amplitudes{Scratch.af.data(), Scratch.fpp.data(), Scratch.w.data()};
    // The anisotropic accumulators only when some tensor component is refined.
    const Amplitude_Sums parts = Derivative_Sums_Row(view, Scratch.terms.data(), n_op, centric_at_origin,
                                                     with_derivatives, tensor, amplitudes, Scratch.sums);
    const float a = parts.a1 - parts.b2;
    const float b = parts.a2 + parts.b1;
    sf2 = powder ? parts.a1 * parts.a1 + parts.b1 * parts.b1 + parts.a2 * parts.a2 + parts.b2 * parts.b2
                 : a * a + b * b;
    if (fc) *fc = LTMD::Complex_sp(a, b);
    if (!with_derivatives || n_at == 0) return;

    Derivative_Inputs in;
    in.sums = &Scratch.sums;
    in.amplitudes = amplitudes;
    in.occ = Scratch.occ.data();
    in.biso = Scratch.biso.data();
    in.s2 = s2;
    in.powder = powder;
    in.tensor = tensor;
    in.parts = parts;
    std::array<float*, Parameters> value{};
    for (int p = 0; p < Parameters; ++p) value[static_cast<std::size_t>(p)] = Scratch.value[static_cast<std::size_t>(p)].data();
    Derivative_Values_Row(n_at, in, value);

    // Only the sign of a multiplier counts; codes outside the array are skipped.
    const int size = static_cast<int>(derivatives->size());
    float* out = derivatives->data();
    const int parameters = tensor ? Parameters : 5;
    for (int j = 0; j < n_at; ++j) {
        const int* c = Scratch.code.data() + static_cast<std::ptrdiff_t>(Parameters) * j;
        for (int p = 0; p < parameters; ++p) {
            const int k = c[p];
            if (k == 0) continue;
            const float v = value[static_cast<std::size_t>(p)][j];
            if (k > 0) {
                if (k <= size) out[k - 1] += v;
            } else if (-k <= size) {
                out[-k - 1] -= v;
            }
        }
    }
}

void refuse(float& sf2, LTMD::Complex_sp* fc, const std::string& message) {
    sf2 = 0.0f;
    if (fc) *fc = LTMD::Complex_sp(0.0f, 0.0f);
    Set_Fcalc_Error(message);
}

// The upper-cased first character of a text (a blank for an empty one) into the module's
// mode letter, without building a text when it is unchanged.
void store_mode_letter(std::string_view text, std::string& letter) {
    char c = text.empty() ? ' ' : text.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (letter.size() != 1 || letter.front() != c) letter.assign(1, c);
}

}  // namespace

float Gaussian_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c) {
    return form_factor_s2(a, b, c, s * s);
}

void CALC_HKL_STRFACTOR(std::string_view mode, std::string_view radiation, const Vec3<int>& hkl, float s2,
                        const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                        std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    const int h = hkl[0], k = hkl[1], l = hkl[2];
    store_mode_letter(mode, Single_Mode_Letter);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    const char code = radiation.empty() ? ' ' : radiation.front();
    if (code != 'N' && code != 'X' && code != 'E')
        return refuse(sf2, fc, "The radiation code " + std::string(1, code) + " selects no structure factor");
    if (Single_AFP.size() < n_at || Single_AFPP.size() < n_at)
        return refuse(sf2, fc, "The structure-factor preparation does not cover this atom list");
    if (code != 'N') {
        bool prepared = static_cast<int>(Atom_Species.size()) >= n_at &&
                        static_cast<int>(Species_A.size()) >= Species_Count &&
                        static_cast<int>(Species_B.size()) >= Species_Count &&
                        static_cast<int>(Species_C.size()) >= Species_Count &&
                        static_cast<int>(Species_Z.size()) >= Species_Count;
        for (int j = 0; prepared && j < n_at; ++j) {
            const int p = Atom_Species[static_cast<std::size_t>(j)];
            prepared = p >= 1 && p <= Species_Count;
        }
        if (!prepared) return refuse(sf2, fc, "The structure-factor preparation does not cover this atom list");
    }
    if (n_op > Max_Summed_Operators)
        return refuse(sf2, fc, "The group has more operators than the structure-factor sums take");
    const Gathered gathered = gather_atoms(atoms, n_at, n_op, derivatives != nullptr);
    if (gathered.unfinite >= 0) {
        refuse(sf2, fc, "");
        return refuse_unfinite_atom(atoms, gathered.unfinite, "CALC_HKL_STRFACTOR");
    }

    // The lattice centrings add exp(2 pi i h.L) over the centring vectors L: the number of
    // lattice points for a reflection the lattice allows, 0 for one it forbids.
    float fac = group.Centric_Code == 2 ? 2.0f : 1.0f;
    if (group.Num_Lattice_Points >= 2) fac *= static_cast<float>(group.Num_Lattice_Points);
    for (const auto& centring : group.Centring_Vectors) {
        const float p = static_cast<float>(h) * centring[0] + static_cast<float>(k) * centring[1] +
                        static_cast<float>(l) * centring[2];
        if (std::fabs(p - std::round(p)) > 1.0e-3f) fac = 0.0f;
    }

    if (code != 'N') {
        grow(Scratch.f_species, Species_Count);
        for (int p = 0; p < Species_Count; ++p) {
            const auto up = static_cast<std::size_t>(p);
            float f = form_factor_s2(Species_A[up], Species_B[up], Species_C[up], s2);
            // Mott-Bethe; at s = 0 the forward limit of the neutral-atom part.
            if (code == 'E') f = s2 > 0.0f ? (Species_Z[up] - f) * Mott_Bethe_Constant / s2
                                           : electron_forward_limit(Species_A[up], Species_B[up]);
            Scratch.f_species[up] = f;
        }
    }
    const int padded = padded_count(n_at);
    for (int j = 0; j < padded; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        if (j >= n_at) {
            Scratch.af[uj] = Scratch.fpp[uj] = 0.0f;
        } else if (code == 'N') {
            Scratch.af[uj] = Single_AFP[j] * fac;
        } else {
            const float f = Scratch.f_species[static_cast<std::size_t>(Atom_Species[uj] - 1)];
            Scratch.af[uj] = code == 'X' ? (f + Single_AFP[j]) * fac : f * fac;
        }
        if (j < n_at) Scratch.fpp[uj] = Single_AFPP[j] * fac;
    }
    Temperature_Row(Scratch.occ.data(), Scratch.biso.data(), padded, s2, Scratch.w.data());

    // h R and h.t of the summed operators, once per call: the reduced operators and, for a
    // centre away from the origin, their products with the inversion (-R, 2c - t).
    const int reduced = std::clamp(group.Num_Ops, 0, static_cast<int>(group.SYMOP.size()));
    for (int q = 0; q < n_op; ++q) {
        const bool inverted = q >= reduced;
        const auto& op = group.SYMOP[static_cast<std::size_t>(inverted ? q - reduced : q)];
        const Vec3<int> hr = LTMD_REFLECTIONS_UTILITIES::Hkl_Times_Integer_Matrix(hkl, op.Rotation);
        const float sign = inverted ? -1.0f : 1.0f;
        float t[3];
        for (std::size_t m = 0; m < 3; ++m)
            t[m] = inverted ? 2.0f * group.Centre[m] - op.Translation[m] : op.Translation[m];
        const float htr = static_cast<float>(h) * t[0] + static_cast<float>(k) * t[1] + static_cast<float>(l) * t[2];
        Set_Operator_Terms(sign * static_cast<float>(hr[0]), sign * static_cast<float>(hr[1]),
                           sign * static_cast<float>(hr[2]), htr, Scratch.terms.data() + q * Operator_Stride);
    }
    structure_factor(Single_Mode_Letter == "P", group.Centric_Code == 2, gathered.tensor, n_at, n_op, s2, sf2,
                     derivatives, fc);
}

void Fcalc_Listed_Reflection(std::string_view mode, std::string_view radiation, int i, float s2,
                             const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                             std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    store_mode_letter(mode, Listed_Mode_Letter);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    const int r = i - 1;
    const bool neutron = !radiation.empty() && radiation.front() == 'N';
    const bool fits = r >= 0 && HR.Allocated && HTR.Allocated && TH.Allocated && HR.Extent1 >= n_op &&
                      HTR.Extent1 >= n_op && r < HR.Extent2 && r < HTR.Extent2 && TH.Extent1 >= n_at &&
                      r < TH.Extent2 && AFP.size() >= n_at && AFPP.size() >= n_at &&
                      (neutron || (AF0.Allocated && AF0.Extent1 >= n_at && r < AF0.Extent2));
    if (!fits) return refuse(sf2, fc, "Reflection " + std::to_string(i) + " is not covered by the work tables");
    if (n_op > Max_Summed_Operators)
        return refuse(sf2, fc, "The group has more operators than the structure-factor sums take");
    const Gathered gathered = gather_atoms(atoms, n_at, n_op, derivatives != nullptr);
    if (gathered.unfinite >= 0) {
        refuse(sf2, fc, "");
        return refuse_unfinite_atom(atoms, gathered.unfinite, "Fcalc_Listed_Reflection");
    }

    const float* th = TH.column(r);
    const float* af0 = neutron ? nullptr : AF0.column(r);
    const float* amplitude = neutron ? AFP.Values.data() : af0;
    const auto n = static_cast<std::size_t>(n_at);
    const auto padded = static_cast<std::size_t>(padded_count(n_at));
    std::copy(amplitude, amplitude + n, Scratch.af.begin());
    std::copy(AFPP.Values.data(), AFPP.Values.data() + n, Scratch.fpp.begin());
    std::copy(th, th + n, Scratch.w.begin());
    for (auto* v : {&Scratch.af, &Scratch.fpp, &Scratch.w})
        std::fill(v->begin() + static_cast<std::ptrdiff_t>(n), v->begin() + static_cast<std::ptrdiff_t>(padded), 0.0f);
    list_operator_terms(r, n_op, Scratch.terms.data());
    structure_factor(Listed_Mode_Letter == "P", group.Centric_Code == 2, gathered.tensor, n_at, n_op, s2, sf2,
                     derivatives, fc);
}

}  // namespace LTMD_Fcalc
