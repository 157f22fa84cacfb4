#include "refinement/model/model_arrays.hpp"

namespace Refinement_Model {

// Placeholders until the allocation lands.
void Allocate_Refinement_Arrays() { Arrays_Allocated = true; }
void Allocate_SimAnneal_Array() {}
void Deallocate_Refinement_Arrays() { Arrays_Allocated = false; }

}  // namespace Refinement_Model
