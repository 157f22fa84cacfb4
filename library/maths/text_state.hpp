// State of the text module, case conversion and blanks.
#pragma once

#include <string>
#include <string_view>

namespace LTMD_Text_Utilities {

inline constexpr std::size_t Error_Message_Length = 150;

inline bool Text_Utilities_Error = false;
inline std::string Text_Utilities_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Text_Utilities_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Text_Utilities_Error(std::string_view message);

}  // namespace LTMD_Text_Utilities
