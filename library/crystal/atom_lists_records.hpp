// Atom records, counted atom lists, magnetic atoms and the error pair of the atom-list module.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"

namespace LTMD_Atom_Lists {

using LTMD::Mat3;
using LTMD::Vec3;

// Declared lengths of the texts of an atom record; texts are held without trailing blanks
// and cut to these lengths where a routine builds them.
inline constexpr std::size_t Label_Length = 20;
inline constexpr std::size_t Magnetic_Label_Length = 10;
inline constexpr std::size_t Chem_Symbol_Length = 2;
inline constexpr std::size_t Scatt_Symbol_Length = 4;
inline constexpr std::size_t U_Type_Length = 4;
inline constexpr std::size_t Thermal_Type_Length = 5;
inline constexpr std::size_t Info_Length = 40;
inline constexpr int Max_Free_Values = 25;
inline constexpr int Max_Moment_Coefficients = 12;

// One atom of a crystal structure. Every refinable quantity is followed by its standard
// uncertainty (free values have none), its refinement multiplier and its refinement code
// (0: not refined). The initialisers are the defaults of Set_Atom_Defaults.
struct Site_Atom_Type {
    std::string Label;               // 20 characters
    std::string Chem_Symbol;         // 2
    std::string Scatt_Symbol;        // 4, e.g. an ion "Fe3+"
    std::string Wyckoff_Letter = ".";
    bool Active = true;
    int Spare_Int = 0;               // carried along, no meaning of its own
    int Multiplicity = 0;
    Vec3<float> X{};                 // fractional coordinates
    Vec3<float> X_Std{};
    Vec3<float> X_Mul{};
    Vec3<int> X_Code{};
    float Occ = 0.0f;
    float Occ_Std = 0.0f;
    float Occ_Mul = 0.0f;
    int Occ_Code = 0;
    float Biso = 0.0f;               // square angstroms
    float Biso_Std = 0.0f;
    float Biso_Mul = 0.0f;
    int Biso_Code = 0;
    std::string U_Type = "none";     // "none", "u_ij", "b_ij" or "beta"
    std::string Thermal_Type = "isotr";  // "isotr" or "aniso"
    std::array<float, 6> U{};        // 11, 22, 33, 12, 13, 23 in the form of U_Type
    std::array<float, 6> U_Std{};
    float Uequiv = 0.0f;             // square angstroms
    std::array<float, 6> U_Mul{};
    std::array<int, 6> U_Code{};
    float Charge = 0.0f;
    float Vaviru = 0.0f;             // magnetic moment
    std::array<int, 5> Ind{};        // users' bookkeeping slots
    int N_Free = 0;
    std::array<float, Max_Free_Values> Free_Var{};
    std::array<float, Max_Free_Values> Free_Var_Mul{};
    std::array<int, Max_Free_Values> Free_Var_Code{};
    std::string Info = "None";       // 40 characters

    bool operator==(const Site_Atom_Type&) const = default;
};

// A counted list of atoms; atom i (1-based) is Atom[i - 1]. The count stands apart from the
// array: freeing the array leaves N_Atoms as it was.
struct Site_Atom_List_Type {
    int N_Atoms = 0;
    std::vector<Site_Atom_Type> Atom;
};

// Vectors of the moment coefficients: entry k (0-based) is coefficient k + 1, a 3-vector.
using Coefficient_Vectors = std::array<Vec3<float>, Max_Moment_Coefficients>;
using Coefficient_Reals = std::array<float, Max_Moment_Coefficients>;
using Coefficient_Integers = std::array<int, Max_Moment_Coefficients>;
// Basis-function coefficients: [coefficient][basis function], both 0-based.
using Basis_Reals = std::array<std::array<float, Max_Moment_Coefficients>, Max_Moment_Coefficients>;
using Basis_Integers = std::array<std::array<int, Max_Moment_Coefficients>, Max_Moment_Coefficients>;

// A magnetic atom: the fields of Site_Atom_Type in the same order (label of 10 characters,
// multiplicity 1 and a blank Info by default), then the moment coefficients. Coefficient k
// stands for the vector (1/2)(Rk(k) + i Ik(k)) exp(-2 pi i Mphask(k)).
struct Magnetic_Atom_Type : Site_Atom_Type {
    int N_Coef = 0;                  // at most 12
    Coefficient_Integers Imat{};     // number of the magnetic matrix of each coefficient
    Coefficient_Vectors Rk{};        // real parts, crystal components
    Coefficient_Vectors Rk_Std{};
    Coefficient_Vectors Rk_Spher{};  // the same in spherical components
    Coefficient_Vectors Rk_Spher_Std{};
    Coefficient_Vectors Rk_Mul{};
    std::array<Vec3<int>, Max_Moment_Coefficients> Rk_Code{};
    Coefficient_Vectors Ik{};        // imaginary parts
    Coefficient_Vectors Ik_Std{};
    Coefficient_Vectors Ik_Spher{};
    Coefficient_Vectors Ik_Spher_Std{};
    Coefficient_Vectors Ik_Mul{};
    std::array<Vec3<int>, Max_Moment_Coefficients> Ik_Code{};
    Coefficient_Reals Mphask{};      // phases in cycles
    Coefficient_Reals Mphask_Std{};
    Coefficient_Reals Mphask_Mul{};
    Coefficient_Integers Mphask_Code{};
    Basis_Reals Coef_BasF{};
    Basis_Reals Coef_BasF_Std{};
    Basis_Reals Coef_BasF_Mul{};
    Basis_Integers Coef_BasF_Code{};
    std::string Chi_Type = "none";   // "none", "isotr" or "aniso"
    std::array<float, 6> Chi{};      // local susceptibility 11, 22, 33, 12, 13, 23
    std::array<float, 6> Chi_Std{};
    float Chi_Eq = 0.0f;
    std::array<float, 6> Chi_Mul{};
    std::array<int, 6> Chi_Code{};

    Magnetic_Atom_Type() {
        Multiplicity = 1;
        Info.clear();
    }
    bool operator==(const Magnetic_Atom_Type&) const = default;
};

struct Magnetic_Site_List_Type {
    int N_Atoms = 0;
    bool Option_Set = false;
    int Option_Value = 0;
    Vec3<float> Direction{0.0f, 0.0f, 1.0f};
    std::vector<Magnetic_Atom_Type> Atom;
};

// Error pair of the module; the message is kept without trailing blanks, at most 150
// characters. Only the routines that bound an overrun (a damaged binary count, a full
// position store) set it.
inline constexpr std::size_t Error_Message_Length = 150;
inline thread_local bool Atom_Lists_Error = false;
inline thread_local std::string Atom_Lists_Error_Message;

void Clear_Atom_Lists_Error();
void Set_Atom_Lists_Error(std::string_view message);

// Every field of the record to its default, arrays included.
void Set_Atom_Defaults(Site_Atom_Type& atom);
void Set_Magnetic_Atom_Defaults(Magnetic_Atom_Type& atom);

// N_Atoms = n; the array becomes max(n, 0) default records. When the records cannot be
// obtained the list is empty with count 0 and *err (when given) true; otherwise *err false.
void Allocate_Atom_List(int n, Site_Atom_List_Type& list, bool* err = nullptr);

// N_Atoms = n and max(n, 0) default records; option sets Option_Set and Option_Value,
// direction replaces (0, 0, 1).
void Create_Magnetic_Site_List(int n, Magnetic_Site_List_Type& list, std::optional<int> option = std::nullopt,
                               std::optional<Vec3<float>> direction = std::nullopt);

// Free the array; N_Atoms is left as it was.
void Free_Atom_List(Site_Atom_List_Type& list);
void Free_Magnetic_Site_List(Magnetic_Site_List_Type& list);

// The target becomes an independent copy: count of the source, max(n, 0) records, each
// source record copied whole (records the source array does not hold stay at defaults).
// When the records cannot be obtained the target is left empty with count 0.
void Copy_Atom_List(const Site_Atom_List_Type& source, Site_Atom_List_Type& target);

// Uequiv of atoms 1..N_Atoms from their six U components, whatever U_Type says.
void Set_Atom_List_Uequiv(const LTMD_Unit_Cell::Cell_Type& cell, Site_Atom_List_Type& list);

// Species of a label: the part before its first "_". The code of two labels is 8 characters,
// the two species cut or blank-padded to 4 (a label without "_" gives its first 4
// characters); it is returned without trailing blanks.
std::string Species_Pair_Code(std::string_view label1, std::string_view label2);

// True when the species of both labels (they must both contain "_") are the two names of the
// pair code in either order, each species cut to the 4 characters a name holds and compared
// whole: the species O does not match the name Os, nor F the name Fe.
bool Labels_Match_Species_Pair(std::string_view label1, std::string_view label2, std::string_view pair);

// The element of a type symbol or label, as the form-factor and dispersion tables key it: the
// first character in upper case, then the second in lower case when it is a letter ("Fe3+" and
// "FE" give Fe, "O2-" and "O-2" give O, "CL3" gives Cl, "C12" gives C).
std::string Chemical_Symbol_Of(std::string_view species);

namespace detail {
// text without trailing blanks, cut to length characters.
std::string fixed_text(std::string_view text, std::size_t length);
}  // namespace detail

}  // namespace LTMD_Atom_Lists
