#include "refinement/model/setup_services.hpp"

namespace Refinement_Model {

// Placeholder until the symmetry constraints land: the codes stay as the file gave them.
void Apply_Symmetry_Constraints(bool) {}

}  // namespace Refinement_Model
