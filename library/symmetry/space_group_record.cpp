// Error pair of the space-group module.
#include "library/symmetry/space_group_record.hpp"
#include "library/maths/error_pair.hpp"

namespace LTMD_Space_Group_Operations {

// Clears and sets the module's per-thread error flag and message through the shared error-pair
// helpers, passing the length limit along with each new message.
void Clear_Space_Group_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Space_Group_Error, Space_Group_Error_Message); }

void Set_Space_Group_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Space_Group_Error, Space_Group_Error_Message, message, Error_Message_Length);
}

}  // namespace LTMD_Space_Group_Operations
