// Item look-ups on a CIF file open on a unit: the value of one item, the size and position of
// the atom-site loops, the column of an item in its loop, and the layout text that lines up a
// row of numbers with standard uncertainties. Every look-up rewinds the unit and reads from the
// first line, so the first occurrence in the file wins; none opens or closes the file, and each
// leaves the unit after the last line its scan read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Calculator {

// The value of the item (a CIF data name, any case): the rest of the first line whose first
// word is the item, or the whole next line when the item stands alone on its line, left-adjusted
// and in its own case, quotes included. found is true for a value that is not blank and does not
// begin with "?". An absent item leaves STRING_VALUE as it was.
void GET_CHAMP_VALUE(int unit, std::string_view item, std::string& STRING_VALUE, bool& found);

// The lines of the file on a unit as GET_CHAMP_VALUE reads them (from the first, each cut to
// 256 characters), read once for a reader that looks up many items in one file; readable is
// false when the unit cannot be rewound. The unit is at the end of the file afterwards.
struct Cif_Item_Lines {
    std::vector<std::string> lines;
    bool readable = false;
    // For each line that holds a word: the key of its first word, case ignored, and the line's
    // index, in the order of keys and then of lines. A look-up goes to the few lines whose first
    // word can be the item instead of testing every line for every item.
    std::vector<std::pair<std::uint64_t, std::size_t>> first_words;
};
Cif_Item_Lines Read_Cif_Item_Lines(int unit);
// GET_CHAMP_VALUE on the lines read: the same value and found for the same file, without a
// read of the file for each item.
void GET_CHAMP_VALUE(const Cif_Item_Lines& file, std::string_view item, std::string& STRING_VALUE, bool& found);

// For the loop that holds the item: the number of "_atom_site_" header lines under its "loop_"
// line and that line's number (1 = first line of the file). An absent item, or one with no
// "loop_" line above it, gives the count 0.
void GET_CIF_CHAMP_NB(int unit, std::string_view item, int& item_count, int& loop_line);

// The position of the item in the header of its loop (1 for the line after "loop_"); 0 when the
// item is absent or no "loop_" line stands above it.
void GET_CIF_CHAMP_NUMOR(int unit, std::string_view item, int& numor);

// The positions of the twelve atom-site items kept in KEYWORD_FLAGS (CIF_NUMOR_*).
void GET_CIF_NUMORS(int unit);

// The layout text (at most 64 characters) of a row of n values such as 0.1234(5): option 0
// (coordinates), 100 (angles) or -100 (signed torsion angles). Any other option gives a blank
// text.
void GET_FMT(int n, std::span<const std::string> STRING, std::string& FMT_, int option);

}  // namespace Calculator
