// The refinement model's fixed records: the job, the per-pattern block (one record per
// pattern slot), the phases and the shared atom table. Arrays are held 0-based: pattern p,
// phase n and atom i (numbered from 1 in files and messages) sit at index p-1, n-1, i-1.
#pragma once

#include <array>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Refinement_Model {

inline constexpr int Max_Patterns = 80;              // pattern slots (NPATT)
inline constexpr int Max_Phases = 16;                // phase slots (NPHT)
inline constexpr int Max_Atoms = 830;                // atom slots of all phases (NATS)
inline constexpr int Atom_Parameter_Slots = 64;      // parameters per atom (NAT_P)
inline constexpr int Profile_Slots = 1800;           // profile slots per phase and pattern (MPAR)
inline constexpr int Pattern_Parameter_Slots = 300;  // global parameter places per pattern (NGL)

// Values of one phase in one pattern.
struct Phase_Pattern_Record {
    std::array<float, Profile_Slots> Profile_Value{};
    std::array<float, Profile_Slots> Profile_Code{};
    // phase block
    int Contribution = 0;
    int Irf = 0;
    int Npr = 0;
    int Nsp_Ref = 0;
    int Ph_Shift = 0;
    float Pr1 = 0.0f, Pr2 = 0.0f, Pr3 = 0.0f;
    std::string Reflection_File;
    // profile block
    int Num_ScaleFact = 0;
    std::array<float, 6> Direct_Cell{};
    int naxes = 0;
    int N_Int_steps = 0;
    std::array<LTMD::Vec3<float>, 5> PO_Axis_Direction{};
    std::array<float, 5> PO_Axis_Length2{};
};

// Everything the model keeps for one pattern slot.
struct Pattern_Record {
    std::array<float, Pattern_Parameter_Slots> Pattern_Value{};
    std::array<float, Pattern_Parameter_Slots> Pattern_Code{};
    std::array<Phase_Pattern_Record, Max_Phases> Phase{};
    // global header and instrument lines
    int Uni = 0;
    int Res = 0;
    int Nor = 0;
    int Lambda2_UVW = 0;
};

// One selective size-broadening condition: hkl sign restriction and n1..n5.
struct Size_Condition_Record {
    std::array<int, 3> hkl_cond{};
    std::array<float, 5> n{};
};

struct Phase_Record {
    int Nat = 0;
    // phase block
    int Jbt = 0;
    int Str = 0;
    int Sol = 0;
    int Furth = 0;
    int N_Domains = 0;
    int Nvk = 0;
    std::string Minus_K_Distinct;
    int Laue = 0;
    LTMD_Space_Group_Operations::Symmetry_Group_Type Phase_Space_Group{};
    // profile block
    int Strain_Model = 0;
    int Size_Model = 0;
    int Ext_Model = 0;
    std::string Cell_Info;
    std::array<float, 4> Strain_Axis{};
    std::array<float, 4> Size_Axis{};
    std::array<float, 4> Shift_Axis{};
    int ModS = 0;
    std::array<std::array<int, 5>, 10> Shift_Conditions{};
    std::array<Size_Condition_Record, 10> Size_Conditions{};
    int Zero_hkl_Size_Conditions = 0;
    std::array<std::string, Profile_Slots> Further_Parameter_Name{};
    int Last_Further_Slot = 97;
    std::array<LTMD::Vec3<float>, 384> Propagation_Vectors{};
    std::array<LTMD::Vec3<float>, 384> Propagation_Vector_Codes{};
    bool Chiral_Fractions_Given = false;
    // cell constraints
    LTMD_Unit_Cell::Cell_Type Cell{};
    bool Cell_Stored = false;
};

struct Atom_Record {
    std::string Atom;
    std::array<float, Atom_Parameter_Slots> Param{};
    std::array<float, Atom_Parameter_Slots> Code{};
};

struct Job_Control_Record {
    std::string Title;
    int NPATT = 1;
    int Nph = 0;
    // global header
    int Cry = 0;
};

inline Job_Control_Record Job;
inline std::array<Pattern_Record, Max_Patterns> Per_Pattern_Block;
inline std::array<Phase_Record, Max_Phases> Phase;
inline std::array<Atom_Record, Max_Atoms> Atom;

// Working cell of the cell constraints (a, b, c, alpha, beta, gamma) and its
// reciprocal-metric coefficients (upper triangle).
inline std::array<float, 6> Working_Cell{};
inline LTMD::Mat3<float> Working_Metric{};

}  // namespace Refinement_Model
