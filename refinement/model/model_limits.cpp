#include "refinement/model/model_limits.hpp"

namespace Refinement_Model {

// Standard limits until the dimension-file reader lands.
void Read_Dimension_File() { Refinement_Limits = Refinement_Limits_Record{}; }

}  // namespace Refinement_Model
