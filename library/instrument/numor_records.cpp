// Numor records: reset of one record and the module's error pair.
#include "library/instrument/numor_records.hpp"

#include "library/maths/error_pair.hpp"

namespace LTMD_Instrument_Data {

// Keeps the module's error flag and message, one pair per thread, and resets powder and
// single-crystal records. Both resets assign a default-constructed record and then pass it to one
// template, which stores the counts and allocates what they permit. That order matters, because
// the assignment would wipe counts and arrays set before it.
void Set_Instrument_Data_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Instrument_Data_Error, Instrument_Data_Error_Message, message,
                                     Instrument_Data_Message_Length);
}

void Clear_Instrument_Data_Error() {
    LTMD_Error_Pairs::Clear_Error_Pair(Instrument_Data_Error, Instrument_Data_Error_Message);
}

namespace {

// Shared by both records: counts stored, arrays allocated only for counts given and above 0.
template <class Record>
void Store_Sizes(Record& record, std::optional<int> n_angles, std::optional<int> n_pixels, std::optional<int> n_frames) {
    record.Num_Angles = n_angles.value_or(0);
    record.Num_Pixels = n_pixels.value_or(0);
    record.Num_Frames = n_frames.value_or(0);
    if (!n_frames) return;
    // Each array needs its own row count and the frame count: angles 5, pixels 0, frames 3 give a
    // 5 x 3 Per_Frame_Values and leave Counts unallocated.
    if (n_angles && *n_angles > 0 && *n_frames > 0) record.Per_Frame_Values.Allocate(*n_angles, *n_frames);
    if (n_pixels && *n_pixels > 0 && *n_frames > 0) record.Counts.Allocate(*n_pixels, *n_frames);
}

}  // namespace

void Init_Powder_Numor(Powder_Numor_Record& record, std::optional<int> n_angles, std::optional<int> n_pixels,
                       std::optional<int> n_frames) {
    record = Powder_Numor_Record{};
    Store_Sizes(record, n_angles, n_pixels, n_frames);
}

void Init_Sxtal_Numor(Sxtal_Numor_Record& record, std::optional<int> n_angles, std::optional<int> n_pixels,
                      std::optional<int> n_frames) {
    record = Sxtal_Numor_Record{};
    Store_Sizes(record, n_angles, n_pixels, n_frames);
}

}  // namespace LTMD_Instrument_Data
