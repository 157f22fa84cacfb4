// Bringing numors into the detector data set: the data directory and its listing, the search of
// one numor, the instrument definition and the read of a range.
#pragma once

#include <string>
#include <string_view>

namespace Plotter {

// The "Reading Numors..." dialog and its progress bar, and the status light beside "Read".
inline constexpr int Numor_Progress_Dialog = 166;
inline constexpr int Numor_Progress_Bar = 1595;
inline constexpr int Numor_Read_Light = 1592;

// Lists the data directory into the data set's listing and updates fields 1580 to 1584; with
// keep_range the read range fields keep their values.
void List_Numor_Directory(bool keep_range);
// Button 1578: chooses the data directory and lists it.
void Choose_Numor_Directory();
// Button 1628: finds a numor by its number, year and reactor cycle.
void Search_Numor_File();
// Button 1658: chooses an instrument definition and reads it.
void Choose_Instrument_File();
// Button 1584: reads the numors of the range; true when the read ended without error (the
// caller then redraws), false when it was refused or met an error.
bool Read_Numor_Range();
// Field 1582 or 1583: the read range changed.
void Change_Read_Range();

// The status light beside "Read": green once the range shown has been read, red until then.
void Show_Numor_Read_Light(bool read);

// The whole number a listing name reads as (blanks around it allowed), -1 when it reads as none.
int Listing_Name_Number(std::string_view name);

}  // namespace Plotter
