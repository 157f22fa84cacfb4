// Steps shared by the numor readers: loading the lines, taking header values by position
// from a block with their bounds checked, the text columns of A blocks, message numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/instrument/numor_blocks.hpp"

namespace LTMD_Instrument_Data::Numor_Read_Detail {

// The lines of the file cut at 80 characters; false with the message (followed by the file
// name) when the file is missing or empty.
bool Load_Numor_Lines(std::string_view file_name, std::string_view file_message, std::vector<std::string>& lines);

// The lines of a text file cut at line_length characters, the text utilities' error pair left
// as it was; false (lines empty, no error set) when the file is missing, empty or unreadable.
bool Load_Text_Lines(std::string_view file_name, std::size_t line_length, std::vector<std::string>& lines);

// Columns first to last (1-based, inclusive) of a text, blanks where the text is shorter.
std::string Text_Columns(std::string_view text, std::size_t first, std::size_t last);
// Trailing blanks removed, then cut to length.
std::string Cut_Text(std::string_view text, std::size_t length);

// Whether the name part of a numor file name (after its last "\" or "/") holds ".Z", the
// mark of a compressed copy; a ".Z" in a directory name does not count.
bool Names_Compressed_Numor(std::string_view file_name);

// Instrument and header of a reader's record from the text of the first A block.
template <class Record>
void Header_From_A1(std::string_view a1, Record& record) {
    record.Instrument = Cut_Text(Text_Columns(a1, 1, 4), 12);
    record.Header = Cut_Text(Text_Columns(a1, 5, 14) + "   " + Text_Columns(a1, 15, 32), 32);
}

// The lines of a P14 numor, its blocks counted and located; false (error pair set) when the
// file cannot be read or its blocks are not the P14 layout.
bool Open_P14_Numor(std::string_view file_name, std::vector<std::string>& lines);

// Whether the block read last holds at least one value.
inline bool Has_Reals() { return Block_Real_Count >= 1; }
inline bool Has_Integers() { return Block_Int_Count >= 1; }

// A block holding values but fewer than the highest position a reader takes from it: sets
// " Block <name> of the numor holds <count> values, <needed> needed" and returns false.
bool Block_Holds(std::string_view block_name, int count, int needed);

// Value at 1-based position p of the block buffers (positions checked by Block_Holds first).
inline float F_Value(int p) { return Block_Real_Values[std::size_t(p) - 1]; }
inline int I_Value(int p) { return Block_Int_Values[std::size_t(p) - 1]; }

// Reads occurrence k of a block type; false when the read set the error pair (a missing
// occurrence is a bad block of its type).
bool Read_Block(std::span<const std::string> lines, Numor_Block_Type type, int k);
bool Read_Text_Block(std::span<const std::string> lines, int k, int& characters, std::string& text,
                     std::size_t text_length = Numor_Line_Length);
bool Read_Numor_Number(std::span<const std::string> lines, int& numor);

// The numor as I6, a frame number as I5 without its leading blanks, as the messages write them.
std::string Numor_I6(int numor);
std::string Number_Trimmed(int value, int width);

// Sizes from a numor's integer block that its arrays are allocated with: false (with the
// size message for the instrument) when a size is negative or the arrays would hold more
// values than a file of line_count lines can supply.
bool Sizes_Fit(std::string_view instrument, long long rows, long long pixels, long long frames, int line_count);

}  // namespace LTMD_Instrument_Data::Numor_Read_Detail
