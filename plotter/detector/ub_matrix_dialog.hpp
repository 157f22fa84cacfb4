// The dialog in which the user types a UB matrix for the numors of the detector mode.
#pragma once

#include "library/maths/arrays.hpp"

#include <array>
#include <string>
#include <string_view>

namespace Plotter {

inline constexpr int Ub_Matrix_Dialog = 181;
namespace Ub_Matrix_Control {
inline constexpr int Matrix = 1655;  // multi-line field, one row of the matrix per line
inline constexpr int Ok = 1, Cancel = 2;
inline constexpr int Heading = 1008, Explanation = 1031;
}  // namespace Ub_Matrix_Control

// The field holds at most this many characters of typed text.
inline constexpr std::size_t Ub_Matrix_Text_Width = 256;
inline constexpr const char* Ub_Matrix_Error_Text = " Error reading the UB-Matrix";

// Shows dialog 181 and, on "OK", reads the matrix into the data set's user UB. A text that does
// not give the three rows keeps the dialog open with a message and the user UB as it was.
void Edit_User_UB_Matrix();

// The matrix as the field shows it: three rows of three numbers right-aligned in 10 characters
// with 6 decimals, joined by the line break, none after the third.
std::string Ub_Matrix_Text(const LTMD::Mat3<float>& ub, std::string_view line_break);
// Reads the field's text: row 1 before its first line feed, row 2 between the first and the
// last, row 3 after the last; each row is read in free format (numbers apart by blanks, commas
// or line ends; a carriage return counts as a blank). A row of three finite numbers read in full
// goes into that row of ub and its flag is set; another row is left as it was. True when all
// three rows were read.
bool Read_Ub_Matrix_Rows(std::string_view text, LTMD::Mat3<float>& ub, std::array<bool, 3>& rows_read);

}  // namespace Plotter
