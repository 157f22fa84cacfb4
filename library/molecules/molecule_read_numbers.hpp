// Numbers of the atom lines of molecule and free-atom blocks.
#pragma once

#include <span>
#include <string_view>

namespace LTMD_Molecules::detail {

enum class Atom_Numbers { Read, Not_A_Number, Not_Finite };

// The numbers of an atom line's text, word by word, into values, sus and integers (the
// integer part of each value, as GETNUM gives it), at most as many as the shortest list
// holds; count is the number read. A word is a plain number ("0.25", "-1.5E-2") or a value
// with its standard uncertainty in parentheses ("0.1234(5)": 0.1234 with 0.0005; su 0 for a
// plain number). The numbers end at the end of the text, at a word that begins with "!", or
// when the lists are full (the words after that are not looked at). Not_A_Number when a word
// before that is no number ("1/2", "0,5", "0.1(2", "abc"); Not_Finite when a value or su
// overflows single precision. The entries beyond count are 0.
Atom_Numbers Read_Atom_Numbers(std::string_view text, std::span<float> values, std::span<float> sus,
                               std::span<int> integers, int& count);

}  // namespace LTMD_Molecules::detail
