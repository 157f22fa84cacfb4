// Writers of the final output that this build does not hold yet: each says so on the screen
// and returns, so that the end of the job still writes everything else.
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {
namespace {
[[maybe_unused]] void Not_Yet(const char* name) {
    Refinement_Model::Write_Screen_Message(std::string(" ") + name + ": not available in this build");
}
}  // namespace

// ==== point files, exports, microstructure, contributions ====
// ==== end of point files, exports, microstructure, contributions ====


// ==== scene files ====
// ==== end of scene files ====


// ==== structure CIF ====
// ==== end of structure CIF ====


// ==== powder and magnetic CIF ====
// ==== end of powder and magnetic CIF ====


// ==== modes, atom coordinates, keyword file ====
// ==== end of modes, atom coordinates, keyword file ====


// ==== inputs for outside programs ====
// ==== end of inputs for outside programs ====


// ==== end-of-run driver ====
// ==== end of end-of-run driver ====

}  // namespace Refinement_Output
