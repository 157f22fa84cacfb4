// The refinement model's fixed records: the job, the per-pattern block (one record per
// pattern slot), the phases and the shared atom table. Arrays are held 0-based: pattern p,
// phase n and atom i (numbered from 1 in files and messages) sit at index p-1, n-1, i-1.
#pragma once

#include <array>
#include <string>
#include <vector>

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
};

// Everything the model keeps for one pattern slot.
struct Pattern_Record {
    std::array<float, Pattern_Parameter_Slots> Pattern_Value{};
    std::array<float, Pattern_Parameter_Slots> Pattern_Code{};
    std::array<Phase_Pattern_Record, Max_Phases> Phase{};
};

// Soft constraints of a phase (atom numbers count over the atoms of all phases, from 1).
struct Distance_Constraint_Record {
    std::array<std::string, 2> Dist_Labels;
    int Dist_Operator = 0;
    std::array<float, 3> Dist_Translation{};
    float Dist_Value = 0.0f;
    float Dist_Sigma = 0.0f;
    std::array<int, 2> Dist_Atoms{};
};

struct Angle_Constraint_Record {
    std::array<std::string, 3> Angle_Labels;
    std::array<int, 2> Angle_Operators{};
    std::array<float, 6> Angle_Translations{};
    float Angle_Value = 0.0f;
    float Angle_Sigma = 0.0f;
    std::array<int, 3> Angle_Atoms{};
};

struct Moment_Constraint_Record {
    std::string Moment_Name;
    float Moment_Value = 0.0f;
    float Moment_Sigma = 0.0f;
};

inline constexpr int Max_Soft_Constraints = 500;  // of each kind per phase (NCONST)
inline constexpr int Max_Kvec_Index = 384;         // propagation-vector indices 0..N_EQ

struct Phase_Record {
    int Nat = 0;
    // atom block
    int Jbt = 0;
    int Isy = 0;
    int Hel = 0;
    int Jdi = 0;
    int Nvk = 0;
    int Furth = 0;
    int Layer_Axis = 0;
    int Last_Further_Slot = 97;
    std::array<std::string, Profile_Slots> Further_Parameter_Name;
    // Multiple-cell transformation with its origin in the old cell.
    struct Cell_Transform_Record {
        std::array<std::array<float, 3>, 3> M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        std::array<float, 3> T{};
    } Cell_Transform;
    std::array<bool, Max_Kvec_Index + 1> Moment_Kvec_Used{};
    std::array<bool, Max_Kvec_Index + 1> Displacement_Kvec_Used{};
    // symmetry-mode amplitudes
    int N_vector_modes = 0;
    int N_Amplitudes = 0;
    std::array<int, Profile_Slots - 97> Amplitude_Flags{};  // one per amplitude (at most 1703)
    float Max_Amplitude = 0.0f;
    bool Max_Amplitude_Given = false;
    // soft constraints
    int Dis = 0;
    int Ang = 0;
    int Mom_Constraints = 0;
    std::vector<Distance_Constraint_Record> Distance_Constraints;
    std::vector<Angle_Constraint_Record> Angle_Constraints;
    std::vector<Moment_Constraint_Record> Moment_Constraints;
};

inline constexpr int Max_Displacement_Waves = 6;  // sets of 7 slots from slot 19 to 60

struct Atom_Record {
    std::string Atom;
    std::array<float, Atom_Parameter_Slots> Param{};
    std::array<float, Atom_Parameter_Slots> Code{};
    // atom block
    std::string Typ;
    std::string Atom_Comment;
    int In = 0;
    int Fin = 0;
    int N_t = 0;
    int Spc = 0;
    int Mag = 0;
    int Vek = 0;
    int Nki = 0;
    std::array<int, Max_Displacement_Waves> Dep{};
    std::array<int, Max_Displacement_Waves> Dvek{};
};

// Harmonic-shape (SASH) form factor of an atom.
struct Sash_Record {
    std::string Sash_Type;
    int Ncoef = 0;
    std::array<std::array<int, 3>, 12> Sash_Index{};
    std::array<std::array<float, 3>, 3> Sash_Matrix{};  // [row][column]
};

// Radial functions and local frame of a multipole or orbital atom.
struct Orbital_Frame_Record {
    std::array<int, 6> Radial_Exponents{};
    bool Local_Frame_By_Atoms = false;
    std::string Local_Frame_Atoms_Line;
    float Local_Frame_Angle = 0.0f;
    std::array<float, 3> Local_Frame_Axis{};
};

// Polarisation vector of a symmetry mode.
struct Mode_Vector_Record {
    int Nm = 0;
    std::string Atm;
    std::string Irrep;
    float Vx = 0.0f, Vy = 0.0f, Vz = 0.0f;
    float Coeff = 0.0f;
};

inline constexpr int Max_Sash_Records = 50;
inline constexpr int Max_Orbital_Frames = 50;
inline constexpr int Max_Sash_Coefficients = 12;

struct Job_Control_Record {
    std::string Title;
    int NPATT = 1;
    int Nph = 0;
    // atom block
    int Sash_Count = 0;
    std::array<Sash_Record, Max_Sash_Records> Sash{};
    int Orbital_Frame_Count = 0;
    std::array<Orbital_Frame_Record, Max_Orbital_Frames> Orbital_Frame{};
    bool Modes_Used = false;
    // N_vector_modes(1) rows for each phase: vector j of phase n at (n-1) * rows + j-1.
    int Mode_Vector_Rows = 0;
    std::vector<Mode_Vector_Record> Mode_Vector_Table;
};

inline Job_Control_Record Job;
inline std::array<Pattern_Record, Max_Patterns> Per_Pattern_Block;
inline std::array<Phase_Record, Max_Phases> Phase;
inline std::array<Atom_Record, Max_Atoms> Atom;

}  // namespace Refinement_Model
