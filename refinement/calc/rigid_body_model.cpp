// The label rule of rigid-body atoms.
#include "refinement/calc/rigid_body_model.hpp"

#include <algorithm>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Refinement_Calc {

bool Split_Atom_Label(std::string_view label, std::string& prefix, int& number) {
    using LTMD_Text_Utilities::Trim_Right;
    const std::string_view text = Trim_Right(label.substr(0, std::min<std::size_t>(label.size(), 6)));
    const std::size_t digit = text.find_first_of("0123456789");
    number = 0;
    if (digit == std::string_view::npos) {
        prefix = std::string(Trim_Right(text.substr(0, std::min<std::size_t>(text.size(), 2))));
        return true;
    }
    prefix = std::string(Trim_Right(text.substr(0, std::min<std::size_t>(digit, 2))));
    const std::string_view rest = text.substr(digit);
    if (rest.find_first_not_of("0123456789") == std::string_view::npos) {
        // Digits alone, the common case, read without the list-directed machinery: the set-up
        // splits labels at every trial configuration of a search.
        int value = 0;
        for (const char c : rest) value = value * 10 + (c - '0');
        number = value;
        return true;
    }
    int value = 0;
    if (!runtime::Read_List(rest, value).ok()) return false;
    number = value;
    return true;
}

}  // namespace Refinement_Calc
