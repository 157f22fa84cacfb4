// Roles of the atoms of a rigid-body phase, told from their labels. A label is cut at its
// first decimal digit: the letters before it name the group, and the characters from the digit
// on, read as one integer, are its number: none or 0 a free atom, 1 the first atom of a group
// (a body), any other value a further atom of the group opened last. The control-file reader,
// the writer and the group set-up all go by this one rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace RCF_Reader {

// True when no character up to the last non-blank one is a digit 1 to 9 (true for blank).
bool No_Nonzero_Digit(std::string_view text);

// The number of a label (its first 6 characters): 0 when it has no digit. prefix_length is the
// length of the group name taken from it, the characters before the first digit cut to 2 (the
// first 2 characters of a label without a digit). False, with number 0, when the characters
// from the first digit on are no integer (C1A).
bool Read_Label_Number(std::string_view label, std::size_t& prefix_length, int& number);

// The same rule with the group name as text, without trailing blanks (OXY1 gives OX and 1,
// OA01 gives OA and 1, C12 gives C and 12).
bool Split_Atom_Label(std::string_view label, std::string& prefix, int& number);

// True when the label's number reads and is 1: the label opens a group.
bool Digit_Suffix_Is_One(std::string_view text);

}  // namespace RCF_Reader
