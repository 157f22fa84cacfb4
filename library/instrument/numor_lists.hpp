// Lists of numor records: (re)allocation with every record reset to the sizes given.
#pragma once

#include <optional>
#include <vector>

#include "library/instrument/numor_records.hpp"

namespace LTMD_Instrument_Data {

// Discards every record of the list (and its arrays) and makes max(n, 0) new ones, each reset
// through Init_Powder_Numor / Init_Sxtal_Numor with the extents as received (an omitted
// extent stays omitted). Sets and clears no error.
void Allocate_Powder_Numor_List(int n, std::optional<int> num_pixels, std::optional<int> num_angles,
                                std::optional<int> num_frames, std::vector<Powder_Numor_Record>& list);
void Allocate_Sxtal_Numor_List(int n, std::optional<int> num_pixels, std::optional<int> num_angles,
                               std::optional<int> num_frames, std::vector<Sxtal_Numor_Record>& list);

}  // namespace LTMD_Instrument_Data
