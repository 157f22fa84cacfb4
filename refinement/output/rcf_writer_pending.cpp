// Blocks of the control-file writer that this build does not hold yet: each says so on the
// screen and writes nothing.
#include <string>

#include "refinement/model/screen_messages.hpp"
#include "refinement/output/rcf_writer.hpp"

namespace Refinement_Output {
namespace {
[[maybe_unused]] void Block_Not_Yet(const char* name) {
    Refinement_Model::Write_Screen_Message(std::string(" ") + name + ": not available in this build");
}
}  // namespace

// ==== phase head and atom blocks ====
// ==== end of phase head and atom blocks ====


// ==== phase pattern groups and closing blocks ====
// ==== end of phase pattern groups and closing blocks ====

}  // namespace Refinement_Output
