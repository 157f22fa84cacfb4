// Whole-field number reads, shared by the keyword readers and the settings file: a field is a
// number only when all of it is one, so that "7/2" is never read as 7.
#pragma once

#include <string_view>

namespace Calculator {

// A field read as one real (optional sign, digits, decimal point, exponent with E or D) or as
// one integer; the whole field must be the number, and infinities and NaN are refused. On
// failure the target keeps its value.
bool Read_Real_Field(std::string_view field, float& value);
bool Read_Integer_Field(std::string_view field, int& value);
// A fraction of the fraction table ("1/2", "-2/3", "10/9"), any other fraction p/q with a
// non-zero q ("1/20" is 0.05, "7/2" is 3.5), or a number, each read whole; a leading "+" is
// dropped. A matrix element, a coordinate or a value of the settings. On failure the target
// keeps its value.
bool Read_Fraction_Field(std::string_view token, float& value);
// The first field of a free-format text: from its first character that is no blank or tab up
// to a blank, a tab or a comma. A slash stays in the field, so that "1/2" is read (or refused)
// whole rather than as 1.
std::string_view First_Field(std::string_view text);

}  // namespace Calculator
