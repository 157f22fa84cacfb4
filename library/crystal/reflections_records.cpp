// Reflection lists and the error pair of the reflection utilities.
#include "library/crystal/reflections_records.hpp"
#include "library/maths/error_pair.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

void Clear_Reflection_Utilities_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Reflection_Utilities_Error, Reflection_Utilities_Error_Message); }

void Set_Reflection_Utilities_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Reflection_Utilities_Error, Reflection_Utilities_Error_Message, message, Error_Message_Length);
}

void Size_Reflection_List(Hkl_Set_Type& list, std::optional<int> n) {
    // The reset comes before n is tested, so the old reflections are gone on every path.
    list = Hkl_Set_Type{};
    if (!n || *n < 0) return;
    // NRef and the size of Ref come from the same n and so agree; Write_Structure_Factor_List
    // reports an NRef above the stored records.
    list.NRef = *n;
    list.Ref.assign(std::size_t(*n), Reflection_Entry_Type{});
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
