// Word cutting and number reading.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

// Removes the first blank-delimited word from the line, which keeps the rest,
// left-adjusted. Only the blank separates words; a tab is an ordinary character.
// Optional outputs: the trimmed length of what remains, the word and its length.
void Cut_First_Word(std::string& line, int* rest_length = nullptr, std::string* word = nullptr,
                    int* word_length = nullptr);

// The words of the line in DIRE(1..count); a word opening with a double quote runs to
// the next double quote and keeps its blanks. Each word is cut to element_length.
// Clears the error pair; sets it on unbalanced quotes or when DIRE is too small
// (count is then one more than DIRE's size).
void Split_Words_Quoted(std::string_view line, std::span<std::string> DIRE, int& count,
                        std::size_t element_length = std::string::npos);

// Every column (1-based) at which the trimmed text begins in the string, overlapping
// occurrences included. Stops when positions is full.
void Find_Text_Positions(std::string_view string, std::string_view text, std::span<int> positions, int& count);

// One single-precision real and one integer (the integer part of the mantissa) per word
// of the line. Clears the error pair; sets it on a word that is no number, or on a word
// that finds no room left in the arrays. A word with a second decimal point, or one in
// its exponent ("1.2.3", "1E2.5"), or without a digit before its exponent ("-", "-.", "E",
// "E5"), is no number. The integer part saturates at the 4-byte range ("3000000000" gives
// 2147483647) and a real beyond single precision ("1E39") is stored infinite, both without
// error: callers that take such words test the values.
void GETNUM(std::string_view line, std::span<float> values, std::span<int> integer_values, int& count);

}  // namespace LTMD_Text_Utilities
