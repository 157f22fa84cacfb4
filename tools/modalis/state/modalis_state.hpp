// modalis: the program-wide state of one run of the representation analysis.
//
// Every routine of the program exchanges its data through these variables; they start as
// zero, false or blank and live for the whole run. Storage is 0-based: element n of an
// array that the program numbers from 1 is at [n - 1]; lists numbered from 0 (the
// construction's slots 0..49) are indexed by their slot directly.
#pragma once

#include <array>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/high_water_array.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Modalis {

// Fixed bounds; every one is checked against the input with a message.
inline constexpr int Max_Ops = 48;              // operators of the working group
inline constexpr int Max_Irreps = 24;           // irreps of the working group
inline constexpr int Max_Irrep_Rows = 48;       // rows/columns of an irrep matrix slot
inline constexpr int Max_Built_Irrep_Dim = 6;   // dimension of an irrep made by the construction
inline constexpr int Max_Built_Irreps = 12;     // irreps made by the construction
inline constexpr int Max_Sites = 250;
inline constexpr int Max_Site_Atoms = 48;       // atoms (sublattices) per site
inline constexpr int Max_Line_Length = 2530;    // input line store
inline constexpr int Max_Work_Slot = 49;        // construction lists hold slots 0..49
inline constexpr int Max_Generators = 7;        // generator chain of G_k
inline constexpr int Max_Split_Messages = 10;   // orbit-split messages of one ATOM line
inline constexpr int Max_Basis_Functions = 36;  // per irrep and site
inline constexpr int Max_Basis_Components = 3 * Max_Site_Atoms;
inline constexpr int Max_Phase_Constants = 50;  // registered phase symbols
inline constexpr int Max_Phase_Letters = 20;    // the 21st phase letter is refused
// Largest magnitude of a propagation-vector component or a coordinate read: beyond it (or not
// a finite number) the value is refused, since the phases and orbits would be meaningless.
inline constexpr float Max_Input_Magnitude = 1.0e6f;

inline constexpr std::string_view Version_Text = "Version 4.10, November 2012";

// Exit statuses of the program.
inline constexpr int Exit_Success = 0;
inline constexpr int Exit_Fatal = 1;

// A fatal end: the reason has been written to the console; Run_Modalis returns Exit_Fatal.
struct Fatal_End : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the run: writes the reason on the console and unwinds to Run_Modalis.
[[noreturn]] inline void Stop_Fatal(const std::string& reason) {
    std::cout << reason << '\n' << std::flush;
    throw Fatal_End(reason);
}

// Output units of the run (platform/runtime units).
inline constexpr int Input_Unit = 1;
inline constexpr int Result_Unit = 2;  // job code + ".mdl"
inline constexpr int Block_Unit = 4;   // job code + ".rfb"

// Augmented operator: rotation in the 3x3 block, translation (times 24) in column 4,
// row 4 = (0,0,0,1). m[i][j] is row i, column j.
using Augmented_Op = std::array<std::array<int, 4>, 4>;
using Augmented_List = std::array<Augmented_Op, Max_Work_Slot + 1>;  // slots 0..49

template <class T> using Vec3 = std::array<T, 3>;

// Whether every component is a finite number within Max_Input_Magnitude.
inline bool Within_Input_Bounds(const Vec3<float>& v) {
    for (float c : v)
        if (!(std::fabs(c) <= Max_Input_Magnitude)) return false;
    return true;
}

template <class T> using Mat3 = std::array<std::array<T, 3>, 3>;

// Job and files.
inline std::string Job_Code;          // at most 40 characters, cut at "!" and at the extension
inline std::string Job_Input_File;    // the input file (unit 1)
inline std::string Result_File_Name;  // job code + ".mdl"
inline std::string Text_Line;         // scratch line of the driver (132)
inline std::array<int, 3> Half_K_Indices{};

// Input switches.
inline bool Symbol_Given = false;
inline bool Generators_Given = false;
inline bool Irreps_Read = false;
inline bool Full_Group_Irreps = false;
inline bool Kvec_Given = false;
inline bool Basir_Given = false;
inline int Polar_Vectors = 1;  // 1 polar vectors (default), 0 axial vectors (BASIR AXI)
inline bool Atoms_Given = false;
inline bool Too_Many_Sites = false;

// Space group and k.
inline std::string Title;               // 132
inline std::string Space_Group_Symbol;  // 20
inline std::string Generator_String;    // 120
inline LTMD_Space_Group_Operations::Symmetry_Group_Type Space_Group{};
inline char Lattice_Letter = ' ';
inline Vec3<float> Kvec{};
inline std::string BZ_Label;  // 5
inline LTMD_Propagation_Vectors::Kvector_Group_Record Gk_Group{};
inline bool K_Equiv_Minus_K = false;

// Working group: operators (element n-1 is operator n).
inline int Num_Ops = 0;
inline std::array<Mat3<int>, Max_Ops> Group_Rotations{};
inline std::array<Vec3<float>, Max_Ops> Group_Translations{};
inline std::array<std::string, Max_Ops> Op_Labels;  // "SYMM_K(nn)"
inline std::array<std::string, Max_Ops> Op_Texts;   // "x,y,z" form, 30
inline std::array<int, Max_Ops> Op_Determinants{};
inline std::array<float, Max_Ops> Op_K_Phase{};

// Working group: irreps. Irrep_Modulus[n][j][r][c]: operator n, irrep j, row r, column c.
// The tables (about 10 MB each) keep how far a run has written them: the reset clears only that.
using Irrep_Slot = std::array<std::array<float, Max_Irrep_Rows>, Max_Irrep_Rows>;
using Irrep_Table = LTMD::High_Water_Array<LTMD::High_Water_Array<Irrep_Slot, Max_Irreps>, Max_Ops>;
inline int Num_Irreps = 0;
inline std::array<int, Max_Irreps> Irrep_Dims{};
inline Irrep_Table Irrep_Modulus{};
inline Irrep_Table Irrep_Phase{};  // turns
inline std::array<std::array<float, Max_Ops>, Max_Irreps> Irrep_Char_Re{};  // [irrep][op]
inline std::array<std::array<float, Max_Ops>, Max_Irreps> Irrep_Char_Im{};

// Sites: [site][atom], clearing only the sites a run has written.
template <class T> using Site_Table = LTMD::High_Water_Array<std::array<T, Max_Site_Atoms>, Max_Sites>;
inline int Num_Sites = 0;
inline std::array<int, Max_Sites> Site_Atom_Count{};
inline Site_Table<std::string> Site_Labels;        // 8
inline Site_Table<Vec3<float>> Site_Positions{};
inline Site_Table<std::string> Site_Op_Pair_Text;  // 60
inline Site_Table<std::string> Site_Op_Text;       // 60
inline std::array<bool, Max_Site_Atoms> Sublattice_Found{};

// Per-site representation tables: [operator][atom] unless noted.
inline std::array<std::array<int, Max_Site_Atoms>, Max_Ops> Image_Atom{};
inline std::array<std::array<Vec3<float>, Max_Site_Atoms>, Max_Ops> Returning_Vectors{};
inline std::array<std::array<float, Max_Site_Atoms>, Max_Ops> Returning_Phases{};
inline std::array<char, Max_Ops> Phase_Signs{};
inline std::array<Mat3<int>, Max_Ops> Vector_Rep_Matrices{};
inline std::array<float, Max_Ops> Chi_Vector{};
inline std::array<float, Max_Ops> Chi_Perm_Re{};
inline std::array<float, Max_Ops> Chi_Perm_Im{};
inline std::array<int, Max_Irreps> Nu_Perm{};
inline std::array<int, Max_Irreps> Nu_Gamma{};
inline std::array<int, Max_Irreps> Nu_Exchange{};
inline std::string Decomposition_Text;  // 512

// Construction of the little-group irreps.
inline Augmented_List Gk_Elements{};
inline Augmented_List Work_Ops{};
inline std::array<Augmented_Op, Max_Ops + 1> Gk_Members{};     // slots 0..48
inline std::array<std::array<bool, 5>, Max_Ops> Gk_Member_Class{};  // [member-1][class-1]
inline std::array<int, Max_Generators + 1> Gk_Chain_Start{};  // entries 0..7
inline int Gk_Num_Generators = 0;
inline std::string Lattice_Symbol;  // 2

// Buffers created and destroyed by Little_Group_Representations.
// Irrep_Mat_Mod: [buffer][op][irrep][row][col] = (2)(48)(12)(6)(6).
using Built_Matrix = std::array<std::array<float, Max_Built_Irrep_Dim>, Max_Built_Irrep_Dim>;
using Built_Matrices = std::array<std::array<std::array<Built_Matrix, Max_Built_Irreps>, Max_Ops>, 2>;
using Built_Chars = std::array<std::array<std::array<float, Max_Built_Irreps>, Max_Ops>, 2>;
inline std::vector<Built_Matrices> Irrep_Mat_Mod;    // empty = not created, else one record
inline std::vector<Built_Matrices> Irrep_Mat_Phase;
inline std::vector<Built_Chars> Irrep_Char_Mod;      // [buffer][op][irrep]
inline std::vector<Built_Chars> Irrep_Char_Phase;
inline std::vector<std::array<std::array<int, Max_Built_Irreps>, 2>> Irrep_Dim_Buf;  // [buffer][irrep]
inline std::array<int, 2> Irrep_Count_Buf{};
inline int Irrep_Final_Buffer = 0;  // 1 or 2
inline std::array<std::array<int, Max_Irreps>, 3> Conj_Index{};
inline std::array<std::array<float, Max_Irreps>, 3> Conj_Phase{};  // 24ths, not rounded (k may be incommensurate)
inline std::array<bool, Max_Built_Irreps> Irrep_Open{};
inline std::array<int, 2> Orbit_Partner{};  // entries 2 and 3 at [0] and [1]
inline Mat3<float> Intertwiner_Mod{};
inline Mat3<float> Intertwiner_Phase{};
inline Augmented_List SG_Generator_Ops{};
inline int SG_Number = 0;
inline std::vector<std::string> Coset_Texts;
inline std::vector<std::string> Generator_Texts;
inline std::string Coset_Element_Symbol;
inline std::vector<int> Separator_Positions;

// The comparison tolerance the program sets: while reading and for the first site.
inline constexpr float Input_Tolerance = 0.001f;
inline constexpr float Basis_Tolerance = 0.002f;

}  // namespace Modalis
