// Parameter names read back into the position of the quantity they name, and the list of
// the names of every quantity of the model that could be refined.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// Where a parameter name points. Fields that do not apply are 0.
struct Parameter_Reference {
    int Category = 0;  // 0 not recognised, 1 pattern, 2 atom, 3 phase profile, 4 propagation vector
    int Slot = 0;      // pattern slot 1..300, atom slot 1..64, profile slot 1..1800, or component 1..3
    int Atom = 0;      // index in the shared atom table (category 2)
    int Vector = 0;    // propagation-vector number (category 4)
    int Phase = 0;     // categories 2, 3 and 4
    int Pattern = 0;   // categories 1 and 3
};

inline constexpr int Name_Recognised = 0;
inline constexpr int Name_Not_Recognised = 1;
inline constexpr int Name_Number_Unreadable = 2;

// The quantity a name made by the name builders refers to, with a status: 0 recognised,
// 1 not recognised, 2 a number of the name is not an integer (the reference is then all
// zero). Prefixes are matched without regard to case, atom labels and further-parameter
// names as whole words; "_ph" and "_pat" must be written in lower case.
Parameter_Reference Parameter_Kind_From_Name(Refinement_Job& job, std::string_view name, int& status);

// Width of the entries of the list below.
inline constexpr std::size_t Listed_Name_Length = 30;
// The job's All_Parameter_Names (refinement_job.hpp) holds the names of every potential
// refinable quantity, filled by List_All_Parameter_Names.

// Rebuilds All_Parameter_Names: the pattern slots (powder jobs), then per phase its atoms'
// slots and propagation vectors, then the profile slots; returns the number of names written.
int List_All_Parameter_Names(Refinement_Job& job);

}  // namespace Refinement_Model
