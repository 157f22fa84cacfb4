// The space-group record, its operator and Wyckoff sub-records, the module's error pair
// and the working data that the symbol interpreters share.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Space_Group_Operations {

using LTMD::Mat3;
using LTMD::Vec3;

inline constexpr int Max_Operators = 192;          // entries of SYMOP at most
inline constexpr int Max_Working_Operators = 384;  // working operator store of the interpreters
inline constexpr int Max_Centring_Vectors = 192;
inline constexpr int Max_Orbits = 26;
inline constexpr int Max_Orbit_Positions = 48;
inline constexpr std::size_t Error_Message_Length = 150;

// One symmetry operator x' = R x + t acting on fractional coordinates; R(i,j) is the
// coefficient of coordinate j in component i.
struct Symmetry_Operator_Type {
    Mat3<int> Rotation{};
    Vec3<float> Translation{};
    bool operator==(const Symmetry_Operator_Type&) const = default;  // exact, no tolerance
};

// One special Wyckoff orbit.
struct Wyckoff_Orbit_Type {
    int Multiplicity = 0;   // lattice points times Num_Positions
    int Num_Positions = 0;  // position texts stored, centring translations excluded
    std::string Orbit_Text; // 40 characters; left empty by the constructor
    std::array<std::string, Max_Orbit_Positions> Positions{};  // 40 characters each; first = representative
    bool operator==(const Wyckoff_Orbit_Type&) const = default;
};

struct Wyckoff_Orbit_Set_Type {
    int Num_Orbits = 0;  // 0 to 26
    std::array<Wyckoff_Orbit_Type, Max_Orbits> Orbits{};
    bool operator==(const Wyckoff_Orbit_Set_Type&) const = default;
};

// Declared lengths of the record's texts (output reproduces them where a layout needs it).
inline constexpr std::size_t HM_Symbol_Length = 20;
inline constexpr std::size_t Hall_Symbol_Length = 16;
inline constexpr std::size_t Generalised_Hall_Length = 90;
inline constexpr std::size_t Setting_Text_Length = 90;
inline constexpr std::size_t Operator_Text_Length = 50;

struct Symmetry_Group_Type {
    int IT_Number = 0;                 // 1-230; 0 when not a tabulated setting
    std::string HM_Symbol;             // character(20)
    std::string Hall_Symbol;           // character(16)
    std::string Generalised_Hall;      // character(90); mode "GEN" only
    std::string Crystal_System;        // character(12)
    std::string Laue_Class;            // character(5)
    std::string Point_Group;           // character(5)
    std::string Setting_Choice;        // character(5)
    std::string Setting_Text;          // character(90)
    bool Hexagonal_Axes = false;
    std::string Lattice_Type;          // character(1): P, A, B, C, I, R, F or Z
    std::string Lattice_Symbol;        // character(2): crystal family + lattice letter
    int Num_Lattice_Points = 0;        // centring vectors including 0,0,0
    std::vector<Vec3<float>> Centring_Vectors;  // empty = not allocated; first is 0,0,0
    std::string Centring_Text;         // character(51)
    std::string Centrosymmetry_Text;   // character(80)
    int Centric_Code = 0;              // 0 centric (-1 off origin), 1 acentric, 2 centric (-1 at origin)
    Vec3<float> Centre{};              // position of the inversion centre
    int Num_Ops = 0;                   // reduced operators (no inversion or centring copies)
    int Multiplicity = 0;              // entries of SYMOP
    int Num_Gen = 0;                   // generators, not counting -1 and lattice translations
    std::vector<Symmetry_Operator_Type> SYMOP;  // empty = not allocated
    std::vector<std::string> SYMOPSYMB;         // character(50) each, same index as SYMOP
    Wyckoff_Orbit_Set_Type Wyckoff{};
    // Asymmetric-unit limits: Asym_Unit[i][0] lower and Asym_Unit[i][1] upper limit of axis i.
    std::array<std::array<float, 2>, 3> Asym_Unit{{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}};
    // Field by field, exactly (texts as stored, reals without tolerance).
    bool operator==(const Symmetry_Group_Type&) const = default;
};

// Text tables of the constructor.
inline constexpr std::array<std::string_view, 7> Crystal_System_Names = {
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic"};

// Centrosymmetry_Text by Centric_Code 0-2.
inline constexpr std::array<std::string_view, 3> Centrosymmetry_Texts = {
    "Centric (-1 not at origin)", "Acentric", "Centric (-1 at origin)"};

// Module error pair: cleared on entry by every fallible routine of the module.
inline thread_local bool Space_Group_Error = false;
inline thread_local std::string Space_Group_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Space_Group_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Space_Group_Error(std::string_view message);

// Working data shared by the interpreters; every build overwrites it. Each thread has its own,
// so that groups built on two threads at once do not mix.
struct Working_Lattice_Type {
    char Letter = ' ';
    int Index = 0;         // lattice index 1-8, 0 when none was found
    int Num_Points = 0;    // number of lattice points (centring vectors including 0,0,0)
    std::array<Vec3<float>, Max_Centring_Vectors> Vectors{};
};

// The reduced operators of the group being built, written by the interpreters, identity first.
struct Working_Operators_Type {
    int Num_Operators = 0;
    std::array<Mat3<int>, Max_Working_Operators> Rotations{};
    std::array<Vec3<float>, Max_Working_Operators> Translations{};
};

inline thread_local Working_Operators_Type Working_Operators{};
inline thread_local Vec3<float> Working_Centre{};       // inversion centre found by the interpreters
inline thread_local Working_Lattice_Type Working_Lattice{};
inline thread_local std::string Working_Mode;           // character(3)
inline thread_local std::string Working_Symbol;         // character(20)
inline thread_local std::string Working_Generator;      // character(20), mode "ITC"
inline thread_local bool Current_Hexagonal_Axes = false;

}  // namespace LTMD_Space_Group_Operations
