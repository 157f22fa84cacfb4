// Roles of the atoms of a rigid-body phase, told from their labels: a label with no digit
// 1 to 9 is a free atom, a label numbered 1 opens a body, any other numbered label is a
// further atom of the current body.
#pragma once

#include <string_view>

namespace RCF_Reader {

// True when no character up to the last non-blank one is a digit 1 to 9 (true for blank).
bool No_Nonzero_Digit(std::string_view text);

// True when the number that starts at the 2nd character (or, when that is no digit 1 to 9,
// at the 3rd) reads as one integer equal to 1.
bool Digit_Suffix_Is_One(std::string_view text);

}  // namespace RCF_Reader
