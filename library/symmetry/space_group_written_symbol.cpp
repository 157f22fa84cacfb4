// The group of a space-group symbol in the spellings that people and other programs write.
#include "library/symmetry/space_group_written_symbol.hpp"

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"

namespace LTMD_Space_Group_Operations {

std::string Set_SpaceGroup_As_Written(std::string_view symbol, Symmetry_Group_Type& group) {
    Set_SpaceGroup(symbol, group);
    if (group.IT_Number != 0) return {};
    const std::string spelled = Table_HM_Spelling(symbol);
    if (spelled.empty()) return {};
    Clear_Space_Group_Error();
    Set_SpaceGroup(spelled, group);
    return spelled;
}

}  // namespace LTMD_Space_Group_Operations
