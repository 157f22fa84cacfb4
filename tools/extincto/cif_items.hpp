// extincto: the three small CIF readers of the reflection-file choice and of the reflection
// input, on a text file open on a unit of the run-time.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Extincto {

inline constexpr std::size_t Cif_Value_Width = 64;

// Looks for the item from the start of the file: the first line (left-justified) whose first
// characters are the trimmed item gives the rest of the line, left-justified and cut to
// value_width, as the value (a longer item name with the same beginning matches too). Found is
// false, with the value as read, when the value is blank or begins with "?"; a value in single
// quotes loses them. At the end of the file found is false and the value unchanged.
void Read_Cif_Item(int unit, std::string_view item, std::string& value, bool& found, std::size_t value_width);

// The wavelength (key "wave") or the cell-setting (key "symmetry") value of a CIF file, in any
// case of the key, blank when the file has none; the wavelength is also taken from the
// two-item loop of _diffrn_radiation_wavelength and _diffrn_radiation_wavelength_id. Another
// key leaves the value unchanged. file_name is not used.
void Read_Cif_Item_Value(int unit, std::string_view file_name, std::string_view key, std::string& value);

// Where h, k, l, the intensity and its sigma stand among the values of one row of the
// reflection loop, counted from 0 in the order of the loop's items; 0 to 4 for a loop that does
// not name them all.
struct Cif_Reflection_Columns {
    std::array<int, 5> index{0, 1, 2, 3, 4};
    int items = 0;  // the items of the loop, 0 when no loop was found
};

// Positions the file so that the next line read is the first data line of the reflection loop
// (the loop whose items include _refln_F_squared_sigma), or its end when there is none;
// direction_cosines tells whether the loop carries the diffractometer's direction cosines.
// When columns is given it receives the places of the reflection values from the loop's items
// (_refln_index_h, _k, _l, _refln_F_squared_meas, _refln_F_squared_sigma).
void Locate_Cif_Reflection_Loop(int unit, bool& direction_cosines, Cif_Reflection_Columns* columns = nullptr);

}  // namespace Extincto
