// Error pair of the space-group data tables.
#include "library/symmetry/group_symbols_state.hpp"
#include "library/maths/error_pair.hpp"

namespace LTMD_Group_Symbols_Data {

// Both functions pass the calling thread's own flag and message to the shared error-pair helpers,
// so an error raised on one thread does not appear on another.
void Clear_Group_Symbols_Data_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Group_Symbols_Data_Error, Group_Symbols_Data_Error_Message); }

void Set_Group_Symbols_Data_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Group_Symbols_Data_Error, Group_Symbols_Data_Error_Message, message, Error_Message_Length);
}

}  // namespace LTMD_Group_Symbols_Data
