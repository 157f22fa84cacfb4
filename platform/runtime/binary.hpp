// Binary (unformatted) I/O of the run-time: stream files and sequential records.
//
// A unit opened with Form::Stream holds the bytes of the items and nothing else; a unit opened
// with Form::Unformatted holds one record per statement, framed by 4-byte record lengths before
// and after it. Everything is little-endian: int 4 bytes, long long 8, float 4, double 8,
// bool 4 (true = -1, false = 0; any non-zero reads as true), texts their declared length
// (Fixed(text, n): blank-padded to n bytes; a std::string written as its own bytes).
// Items are those of format.hpp, arrays included; a text read needs Fixed(text, n).
#pragma once

#include "platform/runtime/format.hpp"

namespace runtime {

namespace detail {
Io_Result Write_Binary_Items(int unit, const std::vector<Out_Item>& items);
Io_Result Read_Binary_Items(int unit, std::span<const In_Item> items);
}  // namespace detail

// Writes the items to a stream unit, or as one record to a sequential unformatted unit.
template <class... A>
Io_Result Write_Unformatted(int unit, const A&... items) {
    return detail::Write_Binary_Items(unit, detail::Out_List(items...));
}

// Reads the items from a stream unit (-1 when the file ends first), or from the next record of
// a sequential unformatted unit (-1 at the end of the file; Short_Record when the record holds
// fewer bytes than the items; the rest of a longer record is skipped; Bad_Record for a
// truncated or corrupt record).
template <class... A>
Io_Result Read_Unformatted(int unit, A&&... targets) {
    return detail::Read_Binary_Items(unit, detail::In_List(targets...));
}

}  // namespace runtime
