// Error pair of the space-group module.
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

void Clear_Space_Group_Error() {
    Space_Group_Error = false;
    Space_Group_Error_Message.clear();
}

void Set_Space_Group_Error(std::string_view message) {
    Space_Group_Error = true;
    std::string m(message.substr(0, Error_Message_Length));
    while (!m.empty() && m.back() == ' ') m.pop_back();
    Space_Group_Error_Message = std::move(m);
}

}  // namespace LTMD_Space_Group_Operations
