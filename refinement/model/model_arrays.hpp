// The refinement model's dynamic arrays and their allocation.
#pragma once

#include <cstdint>

namespace Refinement_Model {

inline std::int64_t Array_Memory_Total = 0;
inline bool Arrays_Allocated = false;

void Allocate_Refinement_Arrays();
void Allocate_SimAnneal_Array();
void Deallocate_Refinement_Arrays();

}  // namespace Refinement_Model
