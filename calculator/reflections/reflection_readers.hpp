// The reflection-file reader: the frame that chooses a branch by the file's kind, the SHELX
// .hkl branch (free or fixed format), the CIF branch (the reflection loop of import.cif), and
// the helpers the diffractometer branches share with them.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The units of a load: the data file (opened by the caller) and the SHELX-form copy.
inline constexpr int HKL_DATA_UNIT = 12;
inline constexpr int HKL_COPY_UNIT = 31;

// Reads HKL_FILE, open on unit 12, into the reflection arrays through CHECK_HKL and ends with
// the summary. data_ok: true when a branch read its data to the end and stored a reflection.
void READ_DATA_FILE(bool& data_ok);

// The branches of the diffractometer formats (.M91, .M95, .INT, .COL), entered from
// READ_DATA_FILE with unit 12 open; each returns true when it read its data to the end.
bool READ_M91_DATA();
bool READ_M95_DATA();
bool READ_INT_DATA();
bool READ_COL_DATA();

// Shared by the branches:
// Opens the SHELX-form copy on unit 31, replacing an older file; says so and returns false when
// it cannot be opened.
bool Open_Copy_File(const std::string& name);
// A real in a field of width w with d decimals; a value too wide for it gets the smallest wider
// field that holds it, after one blank, so that no copy holds asterisks.
std::string Copy_Real(float value, int width, int decimals);
// The divisor of a SHELX-format copy whose intensities and sigmas lie between low and high:
// `base` (the format's own division) times the power of ten that brings both extremes into
// their F`width`.`decimals` columns ((F8.2): -9999.99 to 99999.99), so that every reflection
// stays in its fixed columns. `power` is that power of ten; 0 when the values fit as they are.
float Copy_Divisor(float low, float high, float base, int& power, int width = 8, int decimals = 2);
// The line that reports a file's further division: " >> F2 and sigmas of " the file (the
// SHELX-format copy unless named) " have been divided by 10**" with the power (I2), and why.
std::string Copy_Scaling_Message(int power, std::string_view file = "the SHELX-format copy",
                                 std::string_view columns = "F8.2");
// The extremes of the intensities and sigmas of reflections 1 to hkl_count of the list.
void Copy_Extremes(float& low, float& high);
// Appends an integer as (I4) writes it: four columns, asterisks when it does not fit.
void Append_I4(std::string& text, int value);
// The report of a record that cannot be converted: its line number and text; it is skipped.
void Report_Unreadable_Record(int line_number, std::string_view line);
// The copy's name: the data file's stem (folder kept, extension after the last "." of the file
// name dropped) followed by the suffix; the whole name when it has no extension.
std::string Copy_File_Name(std::string_view data_file, std::string_view suffix_with_dot,
                           std::string_view suffix_without_dot);

}  // namespace Calculator
