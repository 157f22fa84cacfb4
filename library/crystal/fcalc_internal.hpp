// Shared pieces of the structure-factor module: counts, texts, error setting, the phase and
// anisotropic-factor kernels, and access to the reflection records.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "library/crystal/fcalc.hpp"
#include "library/crystal/fcalc_vector.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Fcalc::detail {

using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type;

inline constexpr double Two_Pi = 6.283185307179586;
inline constexpr float Mott_Bethe_Constant = 0.023934f;  // m e^2 / (8 pi^2 eps0 h^2), angstrom

void Set_Fcalc_Error(std::string_view message);
void Clear_Fcalc_Error();

// Counts used by the loops: the stated count (negative as 0), never more than the records held.
inline int atom_count(const Site_Atom_List_Type& atoms) {
    return std::clamp(atoms.N_Atoms, 0, static_cast<int>(atoms.Atom.size()));
}
inline int reflection_count(const Hkl_Set_Type& reflections) {
    return std::clamp(reflections.NRef, 0, static_cast<int>(reflections.Ref.size()));
}
// Operators summed over: the reduced set and, for a group whose centre of symmetry lies away
// from the origin (Centric_Code 0), its products with that inversion, which no factor can
// stand for. A centre at the origin (code 2) and the lattice centrings enter as factors.
inline int operator_count(const Symmetry_Group_Type& group) {
    const int reduced = std::clamp(group.Num_Ops, 0, static_cast<int>(group.SYMOP.size()));
    return group.Centric_Code == 0 ? 2 * reduced : reduced;
}

// Operator q (0-based) of the summed set: reduced operator q, or for q >= Num_Ops the inversion
// through the centre c applied after reduced operator q - Num_Ops, (-R, 2c - t).
LTMD_Space_Group_Operations::Symmetry_Operator_Type summed_operator(const Symmetry_Group_Type& group, int q);

// Fields of a reflection record read and written by the module.
inline const Vec3<int>& hkl_of(const Reflection_Entry_Type& r) { return r.Hkl; }
inline float stl_of(const Reflection_Entry_Type& r) { return r.Stl; }
inline void store_fcalc(Reflection_Entry_Type& r, float modulus, float phase, float a, float b) {
    r.F_Calc = modulus;
    r.Phase = phase;
    r.A = a;
    r.B = b;
}

// Radiation code of a mode text: its first three characters, leading blanks removed, in
// upper case; "XRA" when absent.
std::string radiation_code(std::optional<std::string_view> mode);

// The first `length` characters of a text, blank-padded to that length.
std::string padded(std::string_view text, std::size_t length);

// 2 pi (h'.x + htr), the product with 2 pi formed in double precision.
inline float phase_angle(const Vec3<int>& hr, float htr, const Vec3<float>& x) {
    const float phase = static_cast<float>(hr[0]) * x[0] + static_cast<float>(hr[1]) * x[1] +
                        static_cast<float>(hr[2]) * x[2] + htr;
    return static_cast<float>(Two_Pi * static_cast<double>(phase));
}

inline bool is_aniso(const Site_Atom_Type& atom) { return Is_Aniso_Text(atom.Thermal_Type); }

// exp(-(b11 h1^2 + b22 h2^2 + b33 h3^2 + 2 b12 h1 h2 + 2 b13 h1 h3 + 2 b23 h2 h3)) of the rotated
// indices, the six U values read as beta coefficients.
inline float aniso_factor(const Vec3<int>& hr, const std::array<float, 6>& beta) {
    const float h1 = static_cast<float>(hr[0]), h2 = static_cast<float>(hr[1]), h3 = static_cast<float>(hr[2]);
    const float arg = beta[0] * h1 * h1 + beta[1] * h2 * h2 + beta[2] * h3 * h3 + 2.0f * beta[3] * h1 * h2 +
                      2.0f * beta[4] * h1 * h3 + 2.0f * beta[5] * h2 * h3;
    return std::exp(-arg);
}

// c + sum a_m exp(-b_m s^2) with s^2 given.
inline float form_factor_s2(const std::array<float, 4>& a, const std::array<float, 4>& b, float c, float s2) {
    float f = c;
    for (int m = 0; m < 4; ++m) f += a[static_cast<std::size_t>(m)] * std::exp(-b[static_cast<std::size_t>(m)] * s2);
    return f;
}

// Forward limit of the Mott-Bethe factor of the neutral-atom part: 0.023934 sum a b, since
// Z - f(s) = (Z - c - sum a) + s^2 sum a b + O(s^4).
inline float electron_forward_limit(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    float sum = 0.0f;
    for (int m = 0; m < 4; ++m) sum += a[static_cast<std::size_t>(m)] * b[static_cast<std::size_t>(m)];
    return Mott_Bethe_Constant * sum;
}

// Most operators a sum runs over: the reduced set and its inverted copies.
inline constexpr int Max_Summed_Operators = 2 * LTMD_Space_Group_Operations::Max_Operators;

// Operator terms (Operator_Stride floats per operator) of reflection i of the HR and HTR tables.
void list_operator_terms(int i, int n_op, float* terms);

// Number (0-based) of the first of atoms 0..n-1 whose coordinates, occupancy, Biso or (for an
// "aniso" atom) beta values are not all finite, or -1; with an index list, of the listed atoms.
int first_unfinite_atom(const Site_Atom_List_Type& atoms, int n, std::span<const int> index = {});

// Sets the error for an atom whose parameters are not finite numbers.
void refuse_unfinite_atom(const Site_Atom_List_Type& atoms, int j, std::string_view routine);

// Forgets which atoms TH was filled for (after a new allocation of the tables).
void forget_temperature_factors();

// Refreshes TH for the atoms whose occupancy or Biso changed since it was filled. When most
// changed and defer_rows is set, returns true and leaves the rows to the caller's pass.
bool refresh_temperature_factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, bool defer_rows);

// TH of the changed atoms, Aj and Bj of every atom and the sums of the radiation named by the
// mode (compared whole, case-sensitive) into the list; tables ready for these lists.
void Fcalc_List_Kernel(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, Hkl_Set_Type& reflections,
                       std::optional<std::string_view> mode);

// Scratch of the list kernels: the atoms of the list in arrays, kept between calls.
inline Atom_Arrays List_Atoms;
// False while Bj is known to be all zero (a centre at the origin leaves it so).
inline bool Bj_Written = false;

// Occ exp(-Biso s^2).
inline float temperature_weight(const Site_Atom_Type& atom, float s) {
    return atom.Occ * std::exp(-atom.Biso * s * s);
}

// The sums over atoms chosen by a radiation code compared whole (trailing blanks ignored,
// case-sensitive): absent, "XRA" or "ELE" X-rays, "NUC" neutrons; any other code selects no
// sum, which is an error naming the routine.
void sum_for_radiation(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code,
                       std::optional<std::string_view> radiation, std::string_view routine);

// Set_Neutron_Scattering_Lengths into the table given (the list's AFP or Single_AFP).
void set_neutron_lengths(const Site_Atom_List_Type& atoms, std::optional<int> unit, Work_Vector<float>& afp);

// True when the work tables exist with the extents of these lists and group.
bool tables_fit(int n_at, int n_ref, int n_op);
// The key of the fixed tables for these arguments, and whether the tables hold it.
Fcalc_Table_Key_Type table_key(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                               const Symmetry_Group_Type& group, std::optional<std::string_view> mode,
                               std::optional<float> wavelength);
bool tables_hold(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group,
                 std::optional<std::string_view> mode, std::optional<float> wavelength);

}  // namespace LTMD_Fcalc::detail
