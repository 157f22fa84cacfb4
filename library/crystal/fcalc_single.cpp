// Structure factor of one reflection with the derivatives of its squared modulus, for single
// crystals and powders; the four-Gaussian X-ray form factor.
#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/fcalc_internal.hpp"
#include "library/maths/text_utilities.hpp"

namespace LTMD_Fcalc {

namespace {

using namespace detail;

// What one atom brings to the sums: its amplitude AF, the factor of f'' (multiplicity factor
// included where the caller applies it), the weight w = Occ exp(-Biso s^2) and w / Occ.
struct Atom_Amplitude {
    float af = 0.0f;
    float fpp = 0.0f;
    float w = 0.0f;
    float w_per_occ = 0.0f;
};

// Operator sums of one atom and, with derivatives, the A- and B-derivative sums:
// da[0..2] = sum S h'_m, da[3..8] = sum C h'_i h'_j; db the same with C and S exchanged.
struct Atom_Sums {
    float sc = 0.0f;
    float ss = 0.0f;
    std::array<float, 9> da{};
    std::array<float, 9> db{};
};

float weight_per_occupancy(const LTMD_Atom_Lists::Site_Atom_Type& atom, float w, float s2) {
    // w / Occ without dividing by a zero occupancy: the isotropic factor itself.
    return atom.Occ != 0.0f ? w / atom.Occ : std::exp(-atom.Biso * s2);
}

// F = A + iB = sum_j (AF_j + i fpp_j) w_j sum_q T exp(i phi), with A1, B1 the sums of the real
// amplitudes and A2, B2 those of f''; the squared modulus of a single crystal, or for a powder
// the mean of |F(h)|^2 and |F(-h)|^2 (A1^2 + B1^2 + A2^2 + B2^2), and its derivatives with
// respect to the refined parameters of every atom.
// `rotated(q, hr, htr)` gives h R and h.t of reduced operator q.
template <class Rotated>
void structure_factor(bool powder, bool centric_at_origin, const Site_Atom_List_Type& atoms, int n_at, int n_op,
                      const std::vector<Atom_Amplitude>& amp, float s2, Rotated rotated, float& sf2,
                      std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    const bool with_derivatives = derivatives != nullptr;
    std::vector<Atom_Sums> sums(static_cast<std::size_t>(n_at));
    float a1 = 0.0f, b1 = 0.0f, a2 = 0.0f, b2 = 0.0f;
    for (int j = 0; j < n_at; ++j) {
        const auto& atom = atoms.Atom[static_cast<std::size_t>(j)];
        const bool aniso = is_aniso(atom);
        Atom_Sums& sj = sums[static_cast<std::size_t>(j)];
        for (int q = 0; q < n_op; ++q) {
            Vec3<int> hr{};
            float htr = 0.0f;
            rotated(q, hr, htr);
            const float angle = phase_angle(hr, htr, atom.X);
            const float t = aniso ? aniso_factor(hr, atom.U) : 1.0f;
            const float c = t * std::cos(angle);
            const float s = t * std::sin(angle);
            sj.sc += c;
            if (!centric_at_origin) sj.ss += s;
            if (with_derivatives) {
                const float h1 = static_cast<float>(hr[0]), h2 = static_cast<float>(hr[1]), h3 = static_cast<float>(hr[2]);
                const std::array<float, 6> products = {h1 * h1, h2 * h2, h3 * h3, h1 * h2, h1 * h3, h2 * h3};
                sj.da[0] += s * h1;
                sj.da[1] += s * h2;
                sj.da[2] += s * h3;
                for (std::size_t m = 0; m < 6; ++m) sj.da[3 + m] += c * products[m];
                if (!centric_at_origin) {
                    sj.db[0] += c * h1;
                    sj.db[1] += c * h2;
                    sj.db[2] += c * h3;
                    for (std::size_t m = 0; m < 6; ++m) sj.db[3 + m] += s * products[m];
                }
            }
        }
        const float f = amp[static_cast<std::size_t>(j)].af * amp[static_cast<std::size_t>(j)].w;
        const float fpp = amp[static_cast<std::size_t>(j)].fpp * amp[static_cast<std::size_t>(j)].w;
        a1 += f * sj.sc;
        b1 += f * sj.ss;
        a2 += fpp * sj.sc;
        b2 += fpp * sj.ss;
    }
    const float a = a1 - b2;
    const float b = a2 + b1;
    sf2 = powder ? a1 * a1 + b1 * b1 + a2 * a2 + b2 * b2 : a * a + b * b;
    if (fc) *fc = LTMD::Complex_sp(a, b);
    if (!with_derivatives) return;

    const float two_pi = static_cast<float>(Two_Pi);
    auto add = [&](int code, float mul, float value) {
        if (code < 1 || code > static_cast<int>(derivatives->size())) return;  // outside the array
        (*derivatives)[static_cast<std::size_t>(code - 1)] += (mul < 0.0f ? -1.0f : 1.0f) * value;
    };
    for (int j = 0; j < n_at; ++j) {
        const auto& atom = atoms.Atom[static_cast<std::size_t>(j)];
        const Atom_Sums& sj = sums[static_cast<std::size_t>(j)];
        const Atom_Amplitude& aj = amp[static_cast<std::size_t>(j)];
        const float f = aj.af * aj.w;
        const float fpp = aj.fpp * aj.w;
        // Common bracket of the Biso and Occ derivatives, for F and F'' given.
        auto bracket = [&](float ff, float ffpp) {
            return powder ? ff * (a1 * sj.sc + b1 * sj.ss) + ffpp * (a2 * sj.sc + b2 * sj.ss)
                          : a * (ff * sj.sc - ffpp * sj.ss) + b * (ffpp * sj.sc + ff * sj.ss);
        };
        for (std::size_t m = 0; m < 3; ++m) {
            if (atom.X_Code[m] == 0) continue;
            const float da = sj.da[m], db = sj.db[m];
            const float v = powder ? 2.0f * two_pi * (f * (-a1 * da + b1 * db) + fpp * (-a2 * da + b2 * db))
                                   : 2.0f * two_pi * (-a * (f * da + fpp * db) - b * (fpp * da - f * db));
            add(atom.X_Code[m], atom.X_Mul[m], v);
        }
        if (atom.Biso_Code != 0) add(atom.Biso_Code, atom.Biso_Mul, -2.0f * s2 * bracket(f, fpp));
        if (atom.Occ_Code != 0) add(atom.Occ_Code, atom.Occ_Mul, 2.0f * bracket(aj.af * aj.w_per_occ, aj.fpp * aj.w_per_occ));
        for (std::size_t m = 0; m < 6; ++m) {
            if (atom.U_Code[m] == 0) continue;
            const float wm = m < 3 ? 1.0f : 2.0f;
            const float da = sj.da[3 + m], db = sj.db[3 + m];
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

std::string first_letter(std::string_view text) {
    return LTMD_Text_Utilities::Upper_Case_Copy(padded(text, 1));
}

}  // namespace

float Gaussian_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c) {
    return form_factor_s2(a, b, c, s * s);
}

void CALC_HKL_STRFACTOR(std::string_view mode, std::string_view radiation, int h, int k, int l, float s2,
                        const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                        std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    Single_Mode_Letter = first_letter(mode);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    const std::string code = padded(radiation, 1);
    if (code != "N" && code != "X" && code != "E")
        return refuse(sf2, fc, "The radiation code " + code + " selects no structure factor");
    if (AFP.size() < n_at || AFPP.size() < n_at)
        return refuse(sf2, fc, "The structure-factor preparation does not cover this atom list");
    if (code != "N") {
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

    // The lattice centrings add exp(2 pi i h.L) over the centring vectors L: the number of
    // lattice points for a reflection the lattice allows, 0 for one it forbids.
    float fac = group.Centric_Code == 2 ? 2.0f : 1.0f;
    if (group.Num_Lattice_Points >= 2) fac *= static_cast<float>(group.Num_Lattice_Points);
    for (const auto& centring : group.Centring_Vectors) {
        const float p = static_cast<float>(h) * centring[0] + static_cast<float>(k) * centring[1] +
                        static_cast<float>(l) * centring[2];
        if (std::fabs(p - std::round(p)) > 1.0e-3f) fac = 0.0f;
    }

    std::vector<float> f_species;
    if (code != "N") {
        f_species.resize(static_cast<std::size_t>(Species_Count));
        for (std::size_t p = 0; p < f_species.size(); ++p) {
            float f = form_factor_s2(Species_A[p], Species_B[p], Species_C[p], s2);
            // Mott-Bethe; at s = 0 the forward limit of the neutral-atom part.
            if (code == "E") f = s2 > 0.0f ? (Species_Z[p] - f) * Mott_Bethe_Constant / s2
                                           : electron_forward_limit(Species_A[p], Species_B[p]);
            f_species[p] = f;
        }
    }
    std::vector<Atom_Amplitude> amp(static_cast<std::size_t>(n_at));
    for (int j = 0; j < n_at; ++j) {
        const auto& atom = atoms.Atom[static_cast<std::size_t>(j)];
        Atom_Amplitude& aj = amp[static_cast<std::size_t>(j)];
        if (code == "N") {
            aj.af = AFP[j] * fac;
        } else {
            const float f = f_species[static_cast<std::size_t>(Atom_Species[static_cast<std::size_t>(j)] - 1)];
            aj.af = code == "X" ? (f + AFP[j]) * fac : f * fac;
        }
        aj.fpp = AFPP[j] * fac;
        aj.w = atom.Occ * std::exp(-atom.Biso * s2);
        aj.w_per_occ = weight_per_occupancy(atom, aj.w, s2);
    }

    const Vec3<int> hkl = {h, k, l};
    std::vector<LTMD_Space_Group_Operations::Symmetry_Operator_Type> ops;
    for (int q = 0; q < n_op; ++q) ops.push_back(summed_operator(group, q));
    auto rotated = [&](int q, Vec3<int>& hr, float& htr) {
        const auto& op = ops[static_cast<std::size_t>(q)];
        hr = LTMD_REFLECTIONS_UTILITIES::Hkl_Times_Integer_Matrix(hkl, op.Rotation);
        htr = static_cast<float>(h) * op.Translation[0] + static_cast<float>(k) * op.Translation[1] +
              static_cast<float>(l) * op.Translation[2];
    };
    structure_factor(Single_Mode_Letter == "P", group.Centric_Code == 2, atoms, n_at, n_op, amp, s2, rotated, sf2,
                     derivatives, fc);
}

void Fcalc_Listed_Reflection(std::string_view mode, std::string_view radiation, int i, float s2,
                             const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                             std::vector<float>* derivatives, LTMD::Complex_sp* fc) {
    Listed_Mode_Letter = first_letter(mode);
    const int n_at = atom_count(atoms);
    const int n_op = operator_count(group);
    const int r = i - 1;
    const bool neutron = padded(radiation, 1) == "N";
    const bool fits = r >= 0 && HR.Allocated && HTR.Allocated && TH.Allocated && HR.Extent1 >= n_op &&
                      HTR.Extent1 >= n_op && r < HR.Extent2 && r < HTR.Extent2 && TH.Extent1 >= n_at &&
                      r < TH.Extent2 && AFP.size() >= n_at && AFPP.size() >= n_at &&
                      (neutron || (AF0.Allocated && AF0.Extent1 >= n_at && r < AF0.Extent2));
    if (!fits) return refuse(sf2, fc, "Reflection " + std::to_string(i) + " is not covered by the work tables");

    std::vector<Atom_Amplitude> amp(static_cast<std::size_t>(n_at));
    for (int j = 0; j < n_at; ++j) {
        Atom_Amplitude& aj = amp[static_cast<std::size_t>(j)];
        aj.af = neutron ? AFP[j] : AF0(j, r);
        aj.fpp = AFPP[j];
        aj.w = TH(j, r);
        aj.w_per_occ = weight_per_occupancy(atoms.Atom[static_cast<std::size_t>(j)], aj.w, s2);
    }
    auto rotated = [&](int q, Vec3<int>& hr, float& htr) {
        hr = HR(q, r);
        htr = HTR(q, r);
    };
    structure_factor(Listed_Mode_Letter == "P", group.Centric_Code == 2, atoms, n_at, n_op, amp, s2, rotated, sf2,
                     derivatives, fc);
}

}  // namespace LTMD_Fcalc
