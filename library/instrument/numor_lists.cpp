// Lists of numor records.
#include "library/instrument/numor_lists.hpp"

#include <algorithm>

namespace LTMD_Instrument_Data {

namespace {

// Replaces a caller's list with freshly initialised records. Both public functions hand their own
// init function to one shared template, so the two record types go through the same steps.
template <class Record, class Init>
void Allocate_List(int n, std::optional<int> num_pixels, std::optional<int> num_angles, std::optional<int> num_frames,
                   std::vector<Record>& list, Init init) {
    std::vector<Record>().swap(list);  // frees every record's arrays with the list
    list.resize(std::size_t(std::max(n, 0)));
    // The init functions take angles before pixels, the reverse of this template's parameters. All
    // three extents have the same type, so the compiler would not notice a swap.
    for (Record& record : list) init(record, num_angles, num_pixels, num_frames);
}

}  // namespace

void Allocate_Powder_Numor_List(int n, std::optional<int> num_pixels, std::optional<int> num_angles,
                                std::optional<int> num_frames, std::vector<Powder_Numor_Record>& list) {
    Allocate_List(n, num_pixels, num_angles, num_frames, list, Init_Powder_Numor);
}

void Allocate_Sxtal_Numor_List(int n, std::optional<int> num_pixels, std::optional<int> num_angles,
                               std::optional<int> num_frames, std::vector<Sxtal_Numor_Record>& list) {
    Allocate_List(n, num_pixels, num_angles, num_frames, list, Init_Sxtal_Numor);
}

}  // namespace LTMD_Instrument_Data
