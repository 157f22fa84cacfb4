// Structure factor of one reflection with the derivatives of its squared modulus, for single
// crystals and powders; the four-Gaussian X-ray form factor.
#include <cmath>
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
// atoms in arrays, the operator terms of the reflection, per atom the amplitude AF, the factor
// of f'' (multiplicity factor included where the caller applies it), the weight
// w = Occ exp(-Biso s^2) and w / Occ, the operator and derivative sums, and per species the
// form factor.
struct Single_Scratch {
    Atom_Arrays atoms;
    std::vector<float> terms;
    std::vector<float> af, fpp, w, w_per_occ;
    Derivative_Sums sums;
    std::vector<float> f_species;
};
Single_Scratch Scratch;

void grow(std::vector<float>& v, int n) {
    if (static_cast<int>(v.size()) < n) v.resize(static_cast<std::size_t>(n));
}

void size_scratch(int n_at, int n_op, bool with_derivatives, bool tensor) {
    const int padded = padded_count(n_at);
    grow(Scratch.terms, std::max(n_op, 1) * Operator_Stride);
    for (auto* v : {&Scratch.af, &Scratch.fpp, &Scratch.w, &Scratch.w_per_occ, &Scratch.sums.sc, &Scratch.sums.ss})
        grow(*v, padded);
    if (!with_derivatives) return;
    const int stored = tensor ? 9 : 3;
    for (int m = 0; m < stored; ++m) {
        grow(Scratch.sums.da[static_cast<std::size_t>(m)], padded);
        grow(Scratch.sums.db[static_cast<std::size_t>(m)], padded);
    }
}

float weight_per_occupancy(const LTMD_Atom_Lists::Site_Atom_Type& atom, float w, float s2) {
    // w / Occ without dividing by a zero occupancy: the isotropic factor itself.
    return atom.Occ != 0.0f ? w / atom.Occ : std::exp(-atom.Biso * s2);
}

// True when some atom has a refined displacement tensor component.
bool tensor_refined(const Site_Atom_List_Type& atoms, int n_at) {
    for (int j = 0; j < n_at; ++j)
        for (int c : atoms.Atom[static_cast<std::size_t>(j)].U_Code)
            if (c != 0) return true;
    return false;
}

// F = A + iB = sum_j (AF_j + i fpp_j) w_j sum_q T exp(i phi), with A1, B1 the sums of the real
// amplitudes and A2, B2 those of f''; the squared modulus of a single crystal, or for a powder
// the mean of |F(h)|^2 and |F(-h)|^2 (A1^2 + B1^2 + A2^2 + B2^2), and its derivatives with
// respect to the refined parameters of every atom. Reads the operator terms and the per-atom
// amplitudes and weights from the scratch.
void structure_factor(bool powder, bool centric_at_origin, const Site_Atom_List_Type& atoms, int n_at, int n_op,
                      float s2, float& sf2, std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    const bool with_derivatives = derivatives != nullptr;
    // The anisotropic accumulators only when some tensor component is refined.
    const bool tensor = with_derivatives && tensor_refined(atoms, n_at);
    size_scratch(n_at, n_op, with_derivatives, tensor);
    Load_Atom_Arrays(atoms, n_at, {}, Scratch.atoms);
    const Atom_View view = View_Of(Scratch.atoms);
    Derivative_Sums& sums = Scratch.sums;
    if (with_derivatives) {
        Derivative_Sums_Row(view, Scratch.terms.data(), n_op, centric_at_origin, tensor, sums);
    } else {
        if (centric_at_origin) std::fill(sums.ss.begin(), sums.ss.begin() + n_at, 0.0f);
        Operator_Sums_Row(view, Scratch.terms.data(), n_op, centric_at_origin, sums.sc.data(), sums.ss.data(), nullptr,
                          nullptr, nullptr);
    }

    float a1 = 0.0f, b1 = 0.0f, a2 = 0.0f, b2 = 0.0f;
    for (int j = 0; j < n_at; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const float f = Scratch.af[uj] * Scratch.w[uj];
        const float fpp = Scratch.fpp[uj] * Scratch.w[uj];
        a1 += f * sums.sc[uj];
        b1 += f * sums.ss[uj];
        a2 += fpp * sums.sc[uj];
        b2 += fpp * sums.ss[uj];
    }
    const float a = a1 - b2;
    const float b = a2 + b1;
    sf2 = powder ? a1 * a1 + b1 * b1 + a2 * a2 + b2 * b2 : a * a + b * b;
    if (fc) *fc = LTMD::Complex_sp(a, b);
    if (!with_derivatives) return;

    const float two_pi = static_cast<float>(Two_Pi);
    const int size = static_cast<int>(derivatives->size());
    float* out = derivatives->data();
    auto add = [&](int code, float mul, float value) {
        if (code < 1 || code > size) return;  // outside the array
        out[code - 1] += (mul < 0.0f ? -1.0f : 1.0f) * value;
    };
    for (int j = 0; j < n_at; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const auto& atom = atoms.Atom[uj];
        const float sc = sums.sc[uj], ss = sums.ss[uj];
        const float f = Scratch.af[uj] * Scratch.w[uj];
        const float fpp = Scratch.fpp[uj] * Scratch.w[uj];
        // The bracket of the Biso and Occ derivatives, for F and F'' given.
        auto bracket = [&](float ff, float ffpp) {
            return powder ? ff * (a1 * sc + b1 * ss) + ffpp * (a2 * sc + b2 * ss)
                          : a * (ff * sc - ffpp * ss) + b * (ffpp * sc + ff * ss);
        };
        for (std::size_t m = 0; m < 3; ++m) {
            if (atom.X_Code[m] == 0) continue;
            const float da = sums.da[m][uj], db = sums.db[m][uj];
            const float v = powder ? 2.0f * two_pi * (f * (-a1 * da + b1 * db) + fpp * (-a2 * da + b2 * db))
                                   : 2.0f * two_pi * (-a * (f * da + fpp * db) - b * (fpp * da - f * db));
            add(atom.X_Code[m], atom.X_Mul[m], v);
        }
        if (atom.Biso_Code != 0) add(atom.Biso_Code, atom.Biso_Mul, -2.0f * s2 * bracket(f, fpp));
        if (atom.Occ_Code != 0) {
            const float wpo = Scratch.w_per_occ[uj];
            add(atom.Occ_Code, atom.Occ_Mul, 2.0f * bracket(Scratch.af[uj] * wpo, Scratch.fpp[uj] * wpo));
        }
        if (!tensor) continue;
        for (std::size_t m = 0; m < 6; ++m) {
            if (atom.U_Code[m] == 0) continue;
            const float wm = m < 3 ? 1.0f : 2.0f;
            const float da = sums.da[3 + m][uj], db = sums.db[3 + m][uj];
            const float v = powder ? -2.0f * wm * (f * (a1 * da + b1 * db) + fpp * (a2 * da + b2 * db))
                                   : -2.0f * wm * (a * (f * da - fpp * db) + b * (fpp * da + f * db));
            add(atom.U_Code[m], atom.U_Mul[m], v);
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

void CALC_HKL_STRFACTOR(std::string_view mode, std::string_view radiation, int h, int k, int l, float s2,
                        const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                        std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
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
    if (const int bad = first_unfinite_atom(atoms, n_at); bad >= 0) {
        refuse(sf2, fc, "");
        return refuse_unfinite_atom(atoms, bad, "CALC_HKL_STRFACTOR");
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

    size_scratch(n_at, n_op, derivatives != nullptr, false);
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
    for (int j = 0; j < n_at; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const auto& atom = atoms.Atom[uj];
        if (code == 'N') {
            Scratch.af[uj] = Single_AFP[j] * fac;
        } else {
            const float f = Scratch.f_species[static_cast<std::size_t>(Atom_Species[uj] - 1)];
            Scratch.af[uj] = code == 'X' ? (f + Single_AFP[j]) * fac : f * fac;
        }
        Scratch.fpp[uj] = Single_AFPP[j] * fac;
        Scratch.w[uj] = atom.Occ * std::exp(-atom.Biso * s2);
        Scratch.w_per_occ[uj] = weight_per_occupancy(atom, Scratch.w[uj], s2);
    }

    // h R and h.t of the summed operators, once per call: the reduced operators and, for a
    // centre away from the origin, their products with the inversion (-R, 2c - t).
    const Vec3<int> hkl = {h, k, l};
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
    structure_factor(Single_Mode_Letter == "P", group.Centric_Code == 2, atoms, n_at, n_op, s2, sf2, derivatives, fc);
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
    if (const int bad = first_unfinite_atom(atoms, n_at); bad >= 0) {
        refuse(sf2, fc, "");
        return refuse_unfinite_atom(atoms, bad, "Fcalc_Listed_Reflection");
    }

    size_scratch(n_at, n_op, derivatives != nullptr, false);
    const float* th = TH.column(r);
    const float* af0 = neutron ? nullptr : AF0.column(r);
    for (int j = 0; j < n_at; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        Scratch.af[uj] = neutron ? AFP[j] : af0[j];
        Scratch.fpp[uj] = AFPP[j];
        Scratch.w[uj] = th[j];
        Scratch.w_per_occ[uj] = weight_per_occupancy(atoms.Atom[uj], th[j], s2);
    }
    list_operator_terms(r, n_op, Scratch.terms.data());
    structure_factor(Listed_Mode_Letter == "P", group.Centric_Code == 2, atoms, n_at, n_op, s2, sf2, derivatives, fc);
}

}  // namespace LTMD_Fcalc
