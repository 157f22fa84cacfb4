// The group of a space-group symbol in the spellings that people and other programs write.
#include "library/symmetry/space_group_written_symbol.hpp"

#include <string>

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// The symbol with the screw subscripts written in parentheses ("P2(1)/c", "P4(2)/mnm",
// "P2(1)2(1)2(1)", as older refinement programs write them) set as plain digits: a rotation
// axis 2, 3, 4 or 6 (not a rotoinversion), "(", a subscript from 1 to one below the axis, ")"
// becomes the two digits. Anything else in parentheses, as "P2(3)" or a Hall symbol's change of
// basis "(0 0 1)", is left as it stands and refused or read as before.
std::string Without_Parenthesised_Subscripts(std::string_view symbol) {
    std::string text(symbol);
    for (std::size_t at = 1; at + 2 < text.size(); ++at) {
        if (text[at] != '(' || text[at + 2] != ')') continue;
        const char axis = text[at - 1], subscript = text[at + 1];
        if (std::string_view("2346").find(axis) == std::string_view::npos) continue;
        if (subscript < '1' || subscript >= axis || (at >= 2 && text[at - 2] == '-')) continue;
        text.erase(at + 2, 1);
        text.erase(at, 1);
    }
    return text;
}

}  // namespace

std::string Set_SpaceGroup_As_Written(std::string_view symbol, Symmetry_Group_Type& group) {
    Set_SpaceGroup(symbol, group);
    if (group.IT_Number != 0) return {};
    const std::string spelled = Table_HM_Spelling(Without_Parenthesised_Subscripts(symbol));
    if (spelled.empty()) return {};
    Clear_Space_Group_Error();
    Set_SpaceGroup(spelled, group);
    return spelled;
}

}  // namespace LTMD_Space_Group_Operations
