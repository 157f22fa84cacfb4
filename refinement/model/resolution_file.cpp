#include "refinement/model/setup_services.hpp"

namespace Refinement_Model {

// Placeholder until the resolution-file reader lands: the pattern keeps the values of its
// control-file lines.
void Read_Resolution_File(int) {}

}  // namespace Refinement_Model
