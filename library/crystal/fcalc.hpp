// Structure factors of single reflections and of reflection lists for X-rays, electrons and
// neutrons, with the work tables that hold their fixed and variable parts.
//
// Convention: F(h) = sum over atoms j of (f_j + i f''_j) w_j sum over the reduced operators
// (R, t) of T exp(+2 pi i h.(R x_j + t)), with w_j = Occ exp(-Biso s^2), s = sin(theta)/lambda,
// and T = exp(-sum beta_ij h'_i h'_j) of the rotated indices h' = h R for atoms whose
// Thermal_Type is "aniso" (their six U values are read as beta11, beta22, beta33, beta12,
// beta13, beta23, whatever U_Type says), else 1. The sums run over the reduced operators and,
// for a centre of symmetry away from the origin (Centric_Code 0), over their products with
// that inversion too. The other operators enter as factors: 2 for a centre at the origin
// (Centric_Code 2) and the number of lattice points. The list tables carry these factors, so
// a list holds reflections the lattice allows, as the list generators give them; the
// single-reflection routine applies them itself and gives 0 for a reflection the lattice
// centring forbids.
//
// Radiation codes: "XRA" X-rays (the default), "ELE" electrons, "NUC" neutrons. The set-up
// routines take the code from the first three characters of their mode text, leading blanks
// removed, in upper case; they clear the module's error flag on entry. The module state (the
// tables and the scratch storage that the single-reflection routines reuse from call to call)
// is shared by every caller of the program: the routines are not reentrant and not safe for
// concurrent use. Lists are computed on worker threads of the module (Fcalc_Threads), which
// touch neither the error pair nor the shared scratch.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/reflections_records.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Fcalc {

using LTMD::Vec3;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

// ---------------------------------------------------------------------------------------
// Module state

inline constexpr std::size_t Error_Message_Length = 150;

// Error pair: set by the set-up routines (which clear it on entry) and by the routines that
// refuse a call the tables do not fit; kept without trailing blanks, at most 150 characters.
inline thread_local bool Fcalc_Error = false;
inline thread_local std::string Fcalc_Error_Message;

// A one-dimensional work table; index j (0-based) is entry j + 1.
template <class T>
struct Work_Vector {
    bool Allocated = false;
    std::vector<T> Values;

    int size() const { return static_cast<int>(Values.size()); }
    T& operator[](int j) {
        assert(j >= 0 && j < size());
        return Values[static_cast<std::size_t>(j)];
    }
    const T& operator[](int j) const {
        assert(j >= 0 && j < size());
        return Values[static_cast<std::size_t>(j)];
    }
};

// A two-dimensional work table (first index, second index), the first index running fastest
// in memory; both 0-based. An allocated table may have an extent of 0.
template <class T>
struct Work_Table {
    bool Allocated = false;
    int Extent1 = 0;
    int Extent2 = 0;
    std::vector<T> Values;

    T& operator()(int i1, int i2) {
        assert(i1 >= 0 && i1 < Extent1 && i2 >= 0 && i2 < Extent2);
        return Values[static_cast<std::size_t>(i1) + static_cast<std::size_t>(Extent1) * static_cast<std::size_t>(i2)];
    }
    const T& operator()(int i1, int i2) const {
        assert(i1 >= 0 && i1 < Extent1 && i2 >= 0 && i2 < Extent2);
        return Values[static_cast<std::size_t>(i1) + static_cast<std::size_t>(Extent1) * static_cast<std::size_t>(i2)];
    }
    // Entries (0, i2) .. (Extent1 - 1, i2), contiguous.
    T* column(int i2) {
        assert(i2 >= 0 && i2 < Extent2);
        return Values.data() + static_cast<std::size_t>(Extent1) * static_cast<std::size_t>(i2);
    }
    const T* column(int i2) const {
        assert(i2 >= 0 && i2 < Extent2);
        return Values.data() + static_cast<std::size_t>(Extent1) * static_cast<std::size_t>(i2);
    }
};

// Work tables of a reflection list; "atom" and "reflection" are 0-based numbers of the atom
// list and the reflection list, "operator" of the reduced operators.
inline Work_Table<float> AF0;       // (atom, reflection): scattering factor, scaled
inline Work_Vector<float> AFP;      // (atom): X-rays f' (inside AF0, never scaled); neutrons b, scaled
inline Work_Vector<float> AFPP;     // (atom): X-rays f'', scaled; electrons 0
inline Work_Table<Vec3<int>> HR;    // (operator, reflection): h R
inline Work_Table<float> HTR;       // (operator, reflection): h . t
inline Work_Table<float> TH;        // (atom, reflection): Occ exp(-Biso s^2)
inline Work_Table<float> Aj;        // (atom, reflection): sum over operators of T cos(2 pi phase)
inline Work_Table<float> Bj;        // (atom, reflection): the same with sin

// Per-atom tables of the single-reflection calculation, written by Prepare_Fcalc_Work and
// read by CALC_HKL_STRFACTOR, apart from the list tables so that neither set overwrites the
// other: X-rays f' and f'', neutrons b, without multiplicity factors.
inline Work_Vector<float> Single_AFP;
inline Work_Vector<float> Single_AFPP;

// Per-species tables of the single-reflection calculation (X-rays and electrons).
inline int Species_Count = 0;
inline std::vector<int> Atom_Species;                // species number 1..Species_Count of each atom
inline std::vector<std::array<float, 4>> Species_A;  // a1..a4 of each species
inline std::vector<std::array<float, 4>> Species_B;  // b1..b4
inline std::vector<float> Species_C;                 // c
inline std::vector<float> Species_Z;                 // atomic number as a real

inline bool Fcalc_Tables_Ready = false;
// What the fixed tables were last filled for: Fcalc_Reflection_List fills them again when the
// radiation, the wavelength, an atom's species, a reflection (its indices or its sin(theta)/lambda,
// which a new cell changes under the same indices) or the group's operators differ.
struct Fcalc_Table_Key_Type {
    std::string Radiation;
    std::optional<float> Wavelength;
    std::vector<std::string> Species;      // Chem_Symbol and Scatt_Symbol of each atom
    std::vector<Vec3<int>> Hkl;
    std::vector<float> Stl;                // sin(theta)/lambda of each reflection
    std::vector<std::string> Operators;    // the group's operators as text
    int Centric_Code = 0;
    int Lattice_Points = 0;
};
inline Fcalc_Table_Key_Type Fcalc_Table_Key;
inline std::string Fcalc_Table_Radiation;    // code of the last filling of the fixed tables
inline std::string Fcalc_Prepare_Radiation;  // code of the last Prepare_Fcalc_Work
inline std::string Single_Mode_Letter;       // upper-cased mode letter of the last CALC_HKL_STRFACTOR
inline std::string Listed_Mode_Letter;       // the same for Fcalc_Listed_Reflection
inline std::string Update_Mode;              // two-character mode of the last Update_Fcalc_For_Atoms

// Settings. Threads of the list calculations: 0 (the default) uses every core, 1 keeps the work
// on the calling thread; the results are the same to the last bit whatever the number.
inline int Fcalc_Threads = 0;
// false runs the kernels on the baseline instruction set of x86-64 instead of the widest one of
// the machine (AVX2, AVX-512). A build configured with REFINORA_FCALC_VECTOR=OFF has only the
// baseline.
inline bool Fcalc_Vector_Targets = true;

// ---------------------------------------------------------------------------------------
// Work tables

// (Re)allocates and zeroes the eight work tables for the sizes of the inputs (negative
// counts as 0), fills HR and HTR, the scattering tables of the radiation and their
// multiplicity factors, and sets Fcalc_Tables_Ready on success. A mode whose code is none of
// the three leaves the scattering tables zero. The unit, when given, receives the report of
// the scattering set-up.
void Allocate_Fcalc_Work_Tables(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                                const Symmetry_Group_Type& group, std::optional<std::string_view> mode = std::nullopt,
                                std::optional<float> wavelength = std::nullopt, std::optional<int> unit = std::nullopt);

// Allocate_Fcalc_Work_Tables followed by the filling of TH.
void Init_Fcalc_Work_Tables(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                            const Symmetry_Group_Type& group, std::optional<std::string_view> mode = std::nullopt,
                            std::optional<float> wavelength = std::nullopt, std::optional<int> unit = std::nullopt);

// AFP, AFPP (unscaled) and, for X-rays and electrons, the species tables of the atoms, for
// single reflections. Replaces the scaled AFP and AFPP of the list tables.
void Prepare_Fcalc_Work(const Site_Atom_List_Type& atoms, std::optional<std::string_view> mode = std::nullopt,
                        std::optional<float> wavelength = std::nullopt, std::optional<int> unit = std::nullopt);

// ---------------------------------------------------------------------------------------
// Scattering-factor set-up (AF0, AFP and AFPP must be allocated for the lists)

// AF0 = c + f' + sum a exp(-b s^2) from the X-ray form-factor table; f' and f'' of the
// Kalpha1 line nearest the wavelength (Cr, Fe, Cu, Mo, Ag) when a wavelength is given; none
// when every line is 1000 angstrom or more away. A wavelength that is not a finite positive
// number is an error.
void Tabulate_Xray_Form_Factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                                std::optional<float> wavelength = std::nullopt, std::optional<int> unit = std::nullopt);

// AF0 = 0.023934 (Z - f(s)) / s^2 (Mott-Bethe). At s = 0 the limit of the neutral-atom
// part, 0.023934 sum a b, is used; the charge term of an ion, which diverges there, is
// left out.
void Tabulate_Electron_Form_Factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                                    std::optional<int> unit = std::nullopt);

// AFP = coherent scattering length (1e-12 cm) of each atom's element.
void Set_Neutron_Scattering_Lengths(const Site_Atom_List_Type& atoms, std::optional<int> unit = std::nullopt);

// Species tables (and, for X-rays with a wavelength, AFP and AFPP) of the atoms.
void Set_Fcalc_Species_Tables(const Site_Atom_List_Type& atoms, std::optional<float> wavelength = std::nullopt,
                              bool electron_form = false, std::optional<int> unit = std::nullopt);

// ---------------------------------------------------------------------------------------
// Kernels and sums over the work tables

void Fill_TH_Table(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms);
void Fill_HR_HTR_Tables(const Hkl_Set_Type& reflections, const Symmetry_Group_Type& group);
void Fill_AB_Tables(int n, const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group);

// Recomputes Aj and Bj ("CO", the default; the anisotropic factor included) or TH ("TH") of
// the atoms numbered list(1..n) (1-based), then sums the list for the radiation ("XRA" or
// "ELE" by default, "NUC"). A radiation code that selects no sum is an error.
void Update_Fcalc_For_Atoms(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                            const Symmetry_Group_Type& group, std::span<const int> list, int n,
                            std::optional<std::string_view> mode = std::nullopt,
                            std::optional<std::string_view> radiation = std::nullopt);

// Modulus, phase (0 to 360 degrees), A and B of every reflection from the tables.
void Sum_Fcalc_Xray(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code);
void Sum_Fcalc_Neutron(Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms, int centric_code);

// ---------------------------------------------------------------------------------------
// Structure factors

// Structure factors of every reflection of the list. The work tables are (re)built when they
// are not ready or were built for other lists (other indices, or the same indices with another
// sin(theta)/lambda, as after a change of cell), another group, radiation, species or wavelength
// (a call without a wavelength keeps the tables' own); the mode "XRA" (default), "ELE" or
// "NUC" (case-sensitive, trailing blanks ignored) selects the sum, any other text is an error.
// TH is refreshed only for atoms whose occupancy or Biso changed since it was filled. An atom
// whose coordinates, occupancy or displacement parameters are not finite numbers is an error
// that leaves the entries unchanged.
void Fcalc_Reflection_List(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group,
                           Hkl_Set_Type& reflections, std::optional<std::string_view> mode = std::nullopt,
                           std::optional<float> wavelength = std::nullopt);

// Squared modulus of F(hkl) for a single crystal (mode letter other than "P") or the mean of
// |F(h)|^2 and |F(-h)|^2 for a powder ("P"); radiation "X", "E" or "N" (an other code is an
// error and gives 0). s2 = sin^2(theta)/lambda^2. The derivative of the squared modulus with
// respect to a refined parameter whose refinement code is c >= 1 is added to
// derivatives[c - 1] (codes outside the array are skipped, code 0 adds nothing); of the
// parameter's multiplier only the sign is used (a negative one flips the derivative, 0 counts
// as positive). fc receives (A, B). Needs Prepare_Fcalc_Work for the same atom list. An atom
// whose coordinates, occupancy or displacement parameters are not finite numbers is an error
// (the result is 0). Reuses scratch storage of the module from call to call: not reentrant.
void CALC_HKL_STRFACTOR(std::string_view mode, std::string_view radiation, const Vec3<int>& hkl, float s2,
                        const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                        std::vector<float>* derivatives = nullptr, LTMD::Complex_sp* fc = nullptr);

// The same for reflection number i (1-based) of the list of the current work tables (HR, HTR,
// TH, AF0, AFP, AFPP); radiation "N..." reads AFP, any other AF0.
void Fcalc_Listed_Reflection(std::string_view mode, std::string_view radiation, int i, float s2,
                             const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float& sf2,
                             std::vector<float>* derivatives = nullptr, LTMD::Complex_sp* fc = nullptr);

// c + sum over i of a_i exp(-b_i s^2), s = sin(theta)/lambda.
float Gaussian_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c);

// ---------------------------------------------------------------------------------------
// Report

// Title for the radiation (first three characters of the mode, "NUC"/"nuc", "ELE"/"ele"),
// column header and one line per reflection.
void Write_Fcalc_List_Report(int unit, const Hkl_Set_Type& reflections,
                             std::optional<std::string_view> mode = std::nullopt);

}  // namespace LTMD_Fcalc
