// Error pair of the space-group data tables.
#include "library/symmetry/group_symbols_state.hpp"

namespace LTMD_Group_Symbols_Data {

void Clear_Group_Symbols_Data_Error() {
    Group_Symbols_Data_Error = false;
    Group_Symbols_Data_Error_Message.clear();
}

void Set_Group_Symbols_Data_Error(std::string_view message) {
    Group_Symbols_Data_Error = true;
    std::string m(message.substr(0, Error_Message_Length));
    while (!m.empty() && m.back() == ' ') m.pop_back();
    Group_Symbols_Data_Error_Message = std::move(m);
}

}  // namespace LTMD_Group_Symbols_Data
