// Format column counting: how many columns a numeric format text covers.
#pragma once

#include <string_view>

namespace LTMD_Text_Utilities {

// The columns covered by a flat format of F, I, G, E and X items, such as
// "(3F10.4,2X,I5)" (37): repeat count times width for each item, n for nX; a scale factor
// in front of a descriptor ("1PE12.5") covers no column. An item without any of those
// letters, a width or count that is not a whole number from 1 up ("F-5.2", "F0.2", "2*3F4"),
// a total beyond the integer range, or a total of 0, gives 0 and sets the error pair (which
// is not cleared on entry).
void NumCol_from_NumFmt(std::string_view format, int& columns);

}  // namespace LTMD_Text_Utilities
