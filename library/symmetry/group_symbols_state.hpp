// Error pair of the space-group data tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace LTMD_Group_Symbols_Data {

inline constexpr std::size_t Error_Message_Length = 150;

inline thread_local bool Group_Symbols_Data_Error = false;
inline thread_local std::string Group_Symbols_Data_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Group_Symbols_Data_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Group_Symbols_Data_Error(std::string_view message);

}  // namespace LTMD_Group_Symbols_Data
