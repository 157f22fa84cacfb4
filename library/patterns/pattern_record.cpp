// Diffraction pattern: the record's arrays and the module's error pair.
#include "library/patterns/pattern_record.hpp"

#include <string>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Diffraction_Patterns {

// Keeps the module's error pair and gives or takes away the storage of a record's per-point
// arrays. The error functions work on the thread-local flag and message of the header, so each
// thread has its own error state. Allocation reports a bad count through that pair and raises a
// flag beside each array that has one; release lowers the flags of the arrays it frees. Neither of
// the two clears the pair, so an earlier error survives them.
void Clear_Pattern_Error() {
    LTMD_Error_Pairs::Clear_Error_Pair(Pattern_Error_Flag, Pattern_Error_Message);
}

void Set_Pattern_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Pattern_Error_Flag, Pattern_Error_Message, message, Error_Message_Length);
}

namespace {

template <typename T>
void Reallocate(std::vector<T>& array, std::size_t n, T value) {
    // A fresh buffer, so that a record shrunk from many points does not keep their memory.
    std::vector<T>(n, value).swap(array);
}

template <typename T>
void Free(std::vector<T>& array, bool& allocated) {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<T>().swap(array);
    allocated = false;
}

}  // namespace

void Allocate_Pattern_Arrays(Diffraction_Pattern& pattern, std::optional<int> count) {
    // The count is stored before it is tested, so a refused count of -3 stays in Point_Count while
    // the arrays keep their former length.
    if (count) pattern.Point_Count = *count;
    const int n = pattern.Point_Count;
    if (n <= 0) {
        Set_Pattern_Error(" Attempt to allocate Diffraction_Pattern with 0-dimension");
        return;
    }
    const auto size = static_cast<std::size_t>(n);
    Reallocate(pattern.Y, size, 0.0f);
    pattern.Y_Allocated = true;
    Reallocate(pattern.Y_Calc, size, 0.0f);
    pattern.Y_Calc_Allocated = true;
    Reallocate(pattern.Background, size, 0.0f);
    pattern.Background_Allocated = true;
    Reallocate(pattern.X, size, 0.0f);
    pattern.X_Allocated = true;
    Reallocate(pattern.Variance, size, 0.0f);
    pattern.Variance_Allocated = true;
    Reallocate(pattern.Point_Status, size, 1);
    pattern.Status_Allocated = true;
    Reallocate(pattern.Contribution_Count, size, 0);
}

void Release_Pattern_Arrays(Diffraction_Pattern& pattern, std::string_view mode) {
    const std::string word = LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Right(mode));
    const bool data = word == "DATA";
    const bool datas = word == "DATAS";
    const bool graph = word == "GRAPH";
    const bool rietv = word == "RIETV";
    // Point_Count is not lowered by a release, so afterwards the flags, not the count, tell which
    // arrays may be indexed.
    if (data || datas || graph) {
        Free(pattern.Y_Calc, pattern.Y_Calc_Allocated);
        Free(pattern.Background, pattern.Background_Allocated);
    }
    if (data) Free(pattern.Variance, pattern.Variance_Allocated);
    if (data || datas || rietv) Free(pattern.Point_Status, pattern.Status_Allocated);
}

}  // namespace LTMD_Diffraction_Patterns
