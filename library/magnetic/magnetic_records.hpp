// Magnetic space-group and magnetic-structure records, and the magnetic layer's error pair.
//
// Index rule: every array of these records is 0-based in memory; element i holds what files,
// listings and messages number i+1 (operator 1 is element 0, propagation vector 1 is
// Kvectors[0], the origin is Lattice_Points[0] and Centring_Translations[0]).
// Texts are held without trailing blanks; the *_Length constants give their declared widths,
// which the writers use where a layout needs them.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Magnetic_Symmetry {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Space_Group_Operations::Symmetry_Operator_Type;

// Declared lengths of the texts.
inline constexpr std::size_t Group_Number_Length = 15;      // BNS_Number, OG_Number
inline constexpr std::size_t Group_Symbol_Length = 34;      // BNS_Symbol, OG_Symbol
inline constexpr std::size_t Parent_Symbol_Length = 20;
inline constexpr std::size_t Transform_Text_Length = 40;
inline constexpr std::size_t Operator_Text_Length = 40;     // operator and moment-operator texts
inline constexpr std::size_t Irrep_Id_Length = 15;
inline constexpr std::size_t Irrep_Text_Length = 20;        // direction type, action
inline constexpr std::size_t Kvector_Label_Length = 15;
inline constexpr std::size_t Model_Name_Length = 31;
inline constexpr std::size_t Coefficient_Frame_Length = 15;
inline constexpr std::size_t Magnetic_Error_Length = 150;

// Fixed limits of a magnetic structure record.
inline constexpr int Max_Structure_Kvectors = 12;
inline constexpr int Max_Lattice_Points = 4;       // the origin included
inline constexpr int Max_Structure_Irreps = 4;
inline constexpr int Max_Basis_Functions = 12;     // per representation
inline constexpr int Max_Basis_Operators = 48;     // crystallographic operators with basis functions

// The magnetic layer's error pair: a failing routine sets it and returns at once; callers
// test the flag after the call. Messages begin with a blank.
inline thread_local bool Magnetic_Error = false;
inline thread_local std::string Magnetic_Error_Message;  // at most 150 characters, no trailing blanks

void Clear_Magnetic_Error();
// Sets the pair; the message is cut at 150 characters.
void Set_Magnetic_Error(std::string_view message);

// One magnetic operator: its action on a moment (an axial vector) and one real that is the
// time inversion (+1 or -1) in a magnetic space group, the magnetic phase of the operator
// (a fraction of a full turn) in a structure record. In a group, the moment matrix of an
// operator with rotation R is det(R) times the time inversion times R.
struct Magnetic_Operator_Type {
    Mat3<int> Moment_Matrix{};       // Moment_Matrix[i][j]: row i, column j
    float Inversion_Or_Phase = 0.0f;
    bool operator==(const Magnetic_Operator_Type&) const = default;
};

// A magnetic space group as a magnetic CIF file states it. The operator vectors have the
// extent Multiplicity, the irreducible-representation vectors Num_Irreps, the propagation-
// vector vectors Num_Kvectors; an empty vector is an array not allocated.
struct Magnetic_Space_Group_Type {
    std::string BNS_Number;              // 15
    std::string OG_Number;               // 15
    std::string BNS_Symbol;              // 34, without the file's quotes
    std::string OG_Symbol;               // 34
    int Parent_Number = 0;               // International Tables number of the parent group
    std::string Parent_Symbol;           // 20, Hermann-Mauguin symbol of the parent group
    bool Standard_Setting = false;
    bool Mxmymz_Notation = true;         // moment texts in mx,my,mz (false: u,v,w)
    bool Magnetic_Cell_Given = false;
    // which of a, b, c, alpha, beta, gamma the file gave (a missing one is read as 0)
    std::array<bool, 6> Magnetic_Cell_Items_Given{};
    bool Moment_Constraints_Given = false;
    std::string Transform_From_Parent;   // 40
    std::string Transform_To_Standard;   // 40
    int Num_Centring = 0;                // the zero translation included
    int Num_Anticentring = 0;
    std::vector<Vec3<float>> Centring_Translations;      // [0] is (0,0,0); time inversion +1
    std::vector<Vec3<float>> Anticentring_Translations;  // time inversion -1
    int Centric_Code = 0;                // 0 centre away from the origin, 1 no centre, 2 centre at the origin
    Vec3<float> Centre{};
    int Num_Reduced_Ops = 0;             // without centring and inversion
    int Multiplicity = 0;                // operators of the full list
    int Num_Kvectors = 0;
    int Num_Irreps = 0;                  // 0: none given
    std::vector<int> Irrep_Dimension;
    std::vector<int> Small_Irrep_Dimension;   // 0 or less when not given
    std::vector<int> Irrep_Modes_Number;      // 0 or less when not given
    std::vector<std::string> Irrep_Id;              // 15 each
    std::vector<std::string> Irrep_Direction_Type;  // 20 each
    std::vector<std::string> Irrep_Action;          // 20 each
    std::vector<std::string> Kvector_Label;         // 15 each
    std::vector<Vec3<float>> Kvectors;              // reciprocal-lattice units
    std::vector<std::string> Operator_Texts;        // 40 each, x,y,z notation
    std::vector<Symmetry_Operator_Type> Operators;
    std::vector<std::string> Moment_Operator_Texts; // 40 each, mx,my,mz (or u,v,w)
    std::vector<Magnetic_Operator_Type> Magnetic_Operators;
    bool operator==(const Magnetic_Space_Group_Type&) const = default;
};

// A magnetic structure as keyword and control files state it.
// Basis_Functions[r][s][f] is the 3-component complex basis function f of representation r
// for crystallographic operator s; Imaginary_Flags[r][f] is 1 when the coefficient of basis
// function f of representation r is imaginary, 0 when real. Magnetic_Operator_Texts[s][m] and
// Magnetic_Operators[s][m] are magnetic operator m of crystallographic operator s.
struct Magnetic_Structure_Record {
    std::string Model_Name = "Unnamed Model";        // 31
    std::string Coefficient_Frame = "Crystal_Frame"; // 15: "Crystal_Frame" or "Spherical_Frame"
    std::string BNS_Number;              // 15
    std::string OG_Number;               // 15
    std::string BNS_Symbol;              // 34
    std::string OG_Symbol;               // 34
    int Parent_Number = 0;
    std::string Parent_Symbol;           // 20
    std::string Lattice_Letter = "P";    // 1
    int Num_Irreps = 0;                  // 0: moments given through magnetic operators
    int Num_Magnetic_Ops = 0;            // magnetic operators per crystallographic operator
    int Crystal_Centric = 1;             // 2: the crystal structure has a centre at the origin
    int Magnetic_Centric = 1;            // 2: the magnetic structure is centric
    int Num_Kvectors = 0;                // at most 12
    std::array<Vec3<float>, Max_Structure_Kvectors> Kvectors{};
    int Num_Lattice_Points = 1;          // at most 4
    std::array<Vec3<float>, Max_Lattice_Points> Lattice_Points{};  // [0] is the origin
    int Num_Reduced_Ops = 0;
    int Multiplicity = 0;                // Num_Reduced_Ops x Num_Lattice_Points, doubled when centric
    std::array<int, Max_Structure_Irreps> Num_Basis_Functions{};  // negative: complex basis functions
    std::array<std::array<int, Max_Basis_Functions>, Max_Structure_Irreps> Imaginary_Flags{};
    std::array<std::array<std::array<Vec3<std::complex<float>>, Max_Basis_Functions>, Max_Basis_Operators>,
               Max_Structure_Irreps>
        Basis_Functions{};
    std::vector<std::string> Operator_Texts;  // 40 each, extent Num_Reduced_Ops
    std::vector<Symmetry_Operator_Type> Operators;
    std::vector<std::vector<std::string>> Magnetic_Operator_Texts;  // "u,v,w,phase", 40 each
    std::vector<std::vector<Magnetic_Operator_Type>> Magnetic_Operators;  // Inversion_Or_Phase is the phase
    bool operator==(const Magnetic_Structure_Record&) const = default;
};

// Puts the scalar part of a group in its default state: the seven texts blank, Parent_Number,
// Multiplicity and Num_Kvectors 0, Standard_Setting, Magnetic_Cell_Given (with the items given) and
// Moment_Constraints_Given false, Mxmymz_Notation true. Leaves the dynamic arrays and the
// counts that describe them (Num_Irreps, Num_Centring, Num_Anticentring, Num_Reduced_Ops),
// Centric_Code and Centre untouched.
void Reset_Magnetic_Space_Group(Magnetic_Space_Group_Type& group);

// Puts every fixed field of a structure record at its default; the four operator vectors are
// not touched.
void Init_Magnetic_Structure_Record(Magnetic_Structure_Record& record);

}  // namespace LTMD_Magnetic_Symmetry
