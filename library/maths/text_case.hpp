// Case of single characters and comparisons that ignore case, without copies of the texts: for
// the readers that compare every line of a file with a name. Case rules concern the ASCII
// letters only; every other byte passes unchanged (as in text_state.hpp).
#pragma once

#include <cstddef>
#include <string_view>

namespace LTMD_Text_Utilities {

constexpr char Lower_Case_Char(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Whether both texts are equal once put in lower case.
constexpr bool Equal_Ignoring_Case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower_Case_Char(a[i]) != Lower_Case_Char(b[i])) return false;
    return true;
}

}  // namespace LTMD_Text_Utilities
