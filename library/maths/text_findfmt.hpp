// Free-format line reader: checks a data line against a field descriptor and builds the
// exact-column format ("(i4,f5.0,tr1,a3)") that reads its fields.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

inline constexpr std::size_t FindFMT_Message_Line_Length = 132;
inline constexpr int FindFMT_Max_Messages = 5;

// State of the reader: error code of the last call, number of the line last read,
// and the message lines 1..FindFMT_Message_Count (each at most 132 characters).
struct FindFMT_State_Record {
    int FindFMT_Error_Code = 0;
    int FindFMT_Line_Number = 0;
    int FindFMT_Message_Count = 0;
    std::array<std::string, FindFMT_Max_Messages> FindFMT_Message_Lines;
};

inline thread_local FindFMT_State_Record FindFMT_State;

// Texts of the error codes -2 to 12 (index code + 2); row -2 stands for every read
// error -100 - s. Codes: 0 success, -1 end of file, 1 empty descriptor, 3 point in an
// integer field, 4 doubled point, sign or exponent letter, 5 exponent letter in an
// integer field, 6 bad descriptor character, 7 bad character in a numeric field,
// 8 empty field, 9 format text too short, 10 missing separator, 11 incomplete
// exponent, 12 incomplete number.
inline constexpr std::array<std::string_view, 15> FindFMT_Error_Texts = {
    "FindFMT: data line FORTRAN read error nber:",
    "FindFMT: End of file !",
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
};

// Builds in `format` (a text of format_length columns) the format that reads the next
// data line. With unit >= 1 the line is read from the unit, skipping lines that are
// blank or start with "!" or "#" (each echoed to echo_unit when given and >= 1);
// with unit < 1 the line given is used. Descriptor characters: I integer, F real,
// 1-9 and A-E texts of at most 1 to 14 characters. Sets FindFMT_Error_Code and, on an
// error, the message lines; the format is left unclosed after an error.
void FindFMT(int unit, std::string& line, std::string_view field_descriptor, std::string& format,
             std::size_t format_length, std::optional<int> echo_unit = std::nullopt);

// Message lines 1 to 3 for the current error code: its text, the quoted line and a
// marker under the character at position.
void FindFMT_Error_Lines(std::string_view line, int position);

// Line number := lines_read (0 when absent), no message lines.
void Reset_FindFMT_State(std::optional<int> lines_read = std::nullopt);
// For lines a caller reads itself between calls of FindFMT.
void Advance_FindFMT_Line_Count(int n);

// The parts of FindFMT. Positions are the index of the last character consumed.
// Field codes: -1 integer, -2 real, 48 + width for a text; 0 past the descriptor.
void Next_Field_Type_Code(int& code, std::string_view descriptor, int& position, int descriptor_length);
// Scans one integer (-1) or real (-2) field after position; columns counts every
// character consumed. A tab opening the field beyond column 1 becomes a blank in line.
void Scan_Numeric_Field(int code, std::string& line, int line_length, int& position, int& columns);
// Scans one text field; code becomes 48 + the width found, blanks the columns skipped.
void Scan_Text_Field(int& code, std::string_view line, int line_length, int& position, int& blanks);
// Appends one edit descriptor and a comma at format_position (the last character
// written) of a format text of format_length columns; code 9 when it does not fit.
void Append_FindFMT_Field(int code, int columns, int& format_position, std::string& format,
                          std::size_t format_length);

}  // namespace LTMD_Text_Utilities
