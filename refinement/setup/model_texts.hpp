// The descriptions of the size and strain broadening models written in the profile-parameter
// section of the listing (unit 7).
#pragma once

namespace Refinement_Setup {

// Lines describing size model `model`; nothing for a number without a model.
void Write_Size_Model_Text(int model);
// Lines describing strain model `model`, the block followed by a blank line; nothing for a
// number without a model.
void Write_Strain_Model_Text(int model);

}  // namespace Refinement_Setup
