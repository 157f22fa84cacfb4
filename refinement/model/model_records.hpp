// The refinement model's fixed records: the job, the per-pattern block (one record per
// pattern slot), the phases and the shared atom table. Arrays are held 0-based: pattern p,
// phase n and atom i (numbered from 1 in files and messages) sit at index p-1, n-1, i-1.
#pragma once

#include <array>
#include <string>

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

struct Phase_Record {
    int Nat = 0;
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
};

inline Job_Control_Record Job;
inline std::array<Pattern_Record, Max_Patterns> Per_Pattern_Block;
inline std::array<Phase_Record, Max_Phases> Phase;
inline std::array<Atom_Record, Max_Atoms> Atom;

}  // namespace Refinement_Model
