#include "refinement/model/model_defaults.hpp"

namespace Refinement_Model {

// Placeholder until the defaults land.
void Reset_Model_Defaults() {}

}  // namespace Refinement_Model
