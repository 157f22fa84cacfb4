// Reflection lists and the error pair of the reflection utilities.
#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

void Clear_Reflection_Utilities_Error() {
    Reflection_Utilities_Error = false;
    Reflection_Utilities_Error_Message.clear();
}

void Set_Reflection_Utilities_Error(std::string_view message) {
    Reflection_Utilities_Error = true;
    std::string_view m = message.substr(0, Error_Message_Length);
    while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
    Reflection_Utilities_Error_Message = std::string(m);
}

void Size_Reflection_List(Hkl_Set_Type& list, std::optional<int> n) {
    list = Hkl_Set_Type{};
    if (!n || *n < 0) return;
    list.NRef = *n;
    list.Ref.assign(std::size_t(*n), Reflection_Entry_Type{});
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
