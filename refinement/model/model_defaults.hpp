// The model's defaults, set before a control file is read.
#pragma once

namespace Refinement_Model {

void Reset_Model_Defaults();

}  // namespace Refinement_Model
