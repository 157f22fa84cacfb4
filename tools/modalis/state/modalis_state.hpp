// modalis: the state of one run of the representation analysis, its limits and its fatal end.
//
// The run's data live in one record (Modalis_State); its members start as zero, false or
// blank and live for the whole run. Storage is 0-based: element n of an
// array that the program numbers from 1 is at [n - 1]; lists numbered from 0 (the
// construction's slots 0..49) are indexed by their slot directly.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/high_water_array.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/runtime/program_record.hpp"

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

// Tables of the working group and of the construction.
using Irrep_Slot = std::array<std::array<float, Max_Irrep_Rows>, Max_Irrep_Rows>;
using Irrep_Table = LTMD::High_Water_Array<LTMD::High_Water_Array<Irrep_Slot, Max_Irreps>, Max_Ops>;
template <class T> using Site_Table = LTMD::High_Water_Array<std::array<T, Max_Site_Atoms>, Max_Sites>;
using Built_Matrix = std::array<std::array<float, Max_Built_Irrep_Dim>, Max_Built_Irrep_Dim>;
using Built_Matrices = std::array<std::array<std::array<Built_Matrix, Max_Built_Irreps>, Max_Ops>, 2>;
using Built_Chars = std::array<std::array<std::array<float, Max_Built_Irreps>, Max_Ops>, 2>;

// The state of one run: every routine of the program exchanges its data through this record,
// made by the program's main and installed for the run (State() reaches it).
struct Modalis_State {
    // Job and files.
    std::string Job_Code;          // at most 40 characters, cut at "!" and at the extension
    std::string Job_Input_File;    // the input file (unit 1)
    std::string Result_File_Name;  // job code + ".mdl"
    std::string Text_Line;         // scratch line of the driver (132)
    std::array<int, 3> Half_K_Indices{};

    // Input switches.
    bool Symbol_Given = false;
    bool Generators_Given = false;
    bool Irreps_Read = false;
    bool Full_Group_Irreps = false;
    bool Kvec_Given = false;
    bool Basir_Given = false;
    int Polar_Vectors = 1;  // 1 polar vectors (default), 0 axial vectors (BASIR AXI)
    bool Atoms_Given = false;
    bool Too_Many_Sites = false;

    // Space group and k.
    std::string Title;               // 132
    std::string Space_Group_Symbol;  // 20
    std::string Generator_String;    // 120
    LTMD_Space_Group_Operations::Symmetry_Group_Type Space_Group{};
    char Lattice_Letter = ' ';
    Vec3<float> Kvec{};
    std::string BZ_Label;  // 5
    LTMD_Propagation_Vectors::Kvector_Group_Record Gk_Group{};
    bool K_Equiv_Minus_K = false;

    // Working group: operators (element n-1 is operator n).
    int Num_Ops = 0;
    std::array<Mat3<int>, Max_Ops> Group_Rotations{};
    std::array<Vec3<float>, Max_Ops> Group_Translations{};
    std::array<std::string, Max_Ops> Op_Labels;  // "SYMM_K(nn)"
    std::array<std::string, Max_Ops> Op_Texts;   // "x,y,z" form, 30
    std::array<int, Max_Ops> Op_Determinants{};
    std::array<float, Max_Ops> Op_K_Phase{};

    // Working group: irreps. Irrep_Modulus[n][j][r][c]: operator n, irrep j, row r, column c.
    // The tables (about 10 MB each) keep how far a run has written them: the reset clears only that.
    int Num_Irreps = 0;
    std::array<int, Max_Irreps> Irrep_Dims{};
    Irrep_Table Irrep_Modulus{};
    Irrep_Table Irrep_Phase{};  // turns
    std::array<std::array<float, Max_Ops>, Max_Irreps> Irrep_Char_Re{};  // [irrep][op]
    std::array<std::array<float, Max_Ops>, Max_Irreps> Irrep_Char_Im{};

    // Sites: [site][atom], clearing only the sites a run has written.
    int Num_Sites = 0;
    std::array<int, Max_Sites> Site_Atom_Count{};
    Site_Table<std::string> Site_Labels;        // 8
    Site_Table<Vec3<float>> Site_Positions{};
    Site_Table<std::string> Site_Op_Pair_Text;  // 60
    Site_Table<std::string> Site_Op_Text;       // 60
    std::array<bool, Max_Site_Atoms> Sublattice_Found{};

    // Per-site representation tables: [operator][atom] unless noted.
    std::array<std::array<int, Max_Site_Atoms>, Max_Ops> Image_Atom{};
    std::array<std::array<Vec3<float>, Max_Site_Atoms>, Max_Ops> Returning_Vectors{};
    std::array<std::array<float, Max_Site_Atoms>, Max_Ops> Returning_Phases{};
    std::array<char, Max_Ops> Phase_Signs{};
    std::array<Mat3<int>, Max_Ops> Vector_Rep_Matrices{};
    std::array<float, Max_Ops> Chi_Vector{};
    std::array<float, Max_Ops> Chi_Perm_Re{};
    std::array<float, Max_Ops> Chi_Perm_Im{};
    std::array<int, Max_Irreps> Nu_Perm{};
    std::array<int, Max_Irreps> Nu_Gamma{};
    std::array<int, Max_Irreps> Nu_Exchange{};
    std::string Decomposition_Text;  // 512

    // Construction of the little-group irreps.
    Augmented_List Gk_Elements{};
    Augmented_List Work_Ops{};
    std::array<Augmented_Op, Max_Ops + 1> Gk_Members{};     // slots 0..48
    std::array<std::array<bool, 5>, Max_Ops> Gk_Member_Class{};  // [member-1][class-1]
    std::array<int, Max_Generators + 1> Gk_Chain_Start{};  // entries 0..7
    int Gk_Num_Generators = 0;
    std::string Lattice_Symbol;  // 2

    // Buffers created and destroyed by Little_Group_Representations.
    // Irrep_Mat_Mod: [buffer][op][irrep][row][col] = (2)(48)(12)(6)(6).
    std::vector<Built_Matrices> Irrep_Mat_Mod;    // empty = not created, else one record
    std::vector<Built_Matrices> Irrep_Mat_Phase;
    std::vector<Built_Chars> Irrep_Char_Mod;      // [buffer][op][irrep]
    std::vector<Built_Chars> Irrep_Char_Phase;
    std::vector<std::array<std::array<int, Max_Built_Irreps>, 2>> Irrep_Dim_Buf;  // [buffer][irrep]
    std::array<int, 2> Irrep_Count_Buf{};
    int Irrep_Final_Buffer = 0;  // 1 or 2
    std::array<std::array<int, Max_Irreps>, 3> Conj_Index{};
    std::array<std::array<float, Max_Irreps>, 3> Conj_Phase{};  // 24ths, not rounded (k may be incommensurate)
    std::array<bool, Max_Built_Irreps> Irrep_Open{};
    std::array<int, 2> Orbit_Partner{};  // entries 2 and 3 at [0] and [1]
    Mat3<float> Intertwiner_Mod{};
    Mat3<float> Intertwiner_Phase{};
    Augmented_List SG_Generator_Ops{};
    int SG_Number = 0;
    std::vector<std::string> Coset_Texts;
    std::vector<std::string> Generator_Texts;
    std::string Coset_Element_Symbol;
    std::vector<int> Separator_Positions;

    // Report of the working group, filled by Write_Little_Group_Irreps (element n-1 is operator n).
    std::array<std::string, Max_Ops> Op_Element_Symbols;  // 40
    std::array<std::string, Max_Ops> Op_Seitz_Symbols;    // 15, e.g. "{2_00z|00p}"
    // Phase registry of the symbolic table, emptied at the start of every report.
    int Num_Phases = 0;
    std::array<float, Max_Phase_Constants> Phase_List{};        // turns, [0, 1)
    std::array<std::string, Max_Phase_Constants> Phase_Symbols;  // 2: " a", "-b", " i"
    int Next_Phase_Letter = 0;                                   // 0-based into Phase_Letters

    // Basis functions of the current irrep: column m (0-based [m-1]) is function m; component
    // 3(a-1)+r is component r of atom a.
    std::array<std::array<std::complex<float>, Max_Basis_Components>, Max_Basis_Functions> Basis_Functions{};
    int Basis_Count = 0;
    std::array<bool, Max_Basis_Functions> Imaginary_Flags{};
    std::array<std::complex<double>, Max_Basis_Components> Projection_Work{};
    std::array<float, Max_Phase_Constants> Real_Constants{};
    int Num_Real_Constants = 0;  // nc
    // The three component texts of the expression being built (40 characters each).
    std::array<std::string, 3> Component_Texts;
};

// The record of the running program: the one installed for the run (a start record when none).
inline Modalis_State& State() { return runtime::Current_Record<Modalis_State>(); }

// The comparison tolerance the program sets: while reading and for the first site.
inline constexpr float Input_Tolerance = 0.001f;
inline constexpr float Basis_Tolerance = 0.002f;

}  // namespace Modalis
