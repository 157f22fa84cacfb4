// The input-data keyword reader: a keyword line (from a keyword file or the prompt) is split
// into its keyword word and arguments, typed lines are copied to vernadin.lmk, and the line
// goes to the branch of its input-data keyword (title, cell, wavelength, beam, size, space
// group, content, atoms, reflections, modulation vector, operators). The command-keyword
// reader sees the same line afterwards.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Calculator {

// Reads the keyword file connected to the unit from its current position to its end: each
// line is left-adjusted and upper-cased; blank lines and lines that begin with "!" or "#" are
// skipped, an end-of-line comment from the first "!" on is removed; the line then goes to the
// input-data reader and to the command reader. The unit is closed at the end.
void READ_LMK_INPUT_FILE(int unit);

// One keyword line (left-adjusted, upper case, comment removed; typed_line the same columns as
// typed, or empty). Installed as the keyword loop's hook IDENTIFICATION_LMK_KEYWORDS_ROUTINE.
// Sets KEYWORD_LINE.UNKNOWN_LMK_KEYWORD when the word is no input-data keyword.
void IDENTIFICATION_LMK_KEYWORDS_READER(std::string_view READ_LINE, std::string_view typed_line);

// Free-format reading of n text items from a text: items are separated by blanks or one
// comma, an item in apostrophes or double quotes may hold blanks and commas (a doubled quote
// stands for one), a longer item is cut to `length` characters; two commas give a null value
// (the entry keeps its contents) and a slash ends the reading (the entries not read keep their
// contents). False when the text ends before n items or a quote is not closed.
bool Read_Free_Format_Items(std::string_view text, int n, std::span<std::string> items, std::size_t length = 64);

}  // namespace Calculator
