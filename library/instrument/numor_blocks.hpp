// Blocks of a numor file: marker lines of ten capital letters, a count line of ten 8-column
// integers, descriptive lines, then data lines of fixed-width fields. The routines work on a
// list of lines held in memory (line L of the file is lines[L - 1]) and fill the module's
// block buffers; they open no file and know no instrument.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Instrument_Data {

// The seven block types, in the order in which they are counted; Block_Count and Block_Lines
// are indexed by the type (R = 0 ... V = 6).
enum Numor_Block_Type : int { Block_R = 0, Block_A, Block_S, Block_F, Block_I, Block_J, Block_V };
inline constexpr int Numor_Block_Types = 7;

// Width of the lines of a numor file.
inline constexpr std::size_t Numor_Line_Length = 80;

// A block declaring more values than this is refused as a bad block: it bounds what a corrupt
// count line can make the reader allocate (the largest area detector, 2560 x 1980 pixels,
// is far below it).
inline constexpr int Max_Block_Values = 16 * 1024 * 1024;

// First and last line (1-based line numbers of the list) of one occurrence of a block type;
// 0 where no block was found.
struct Block_Extent {
    int First = 0;
    int Last = 0;
};

// Block buffers: one set for the whole program, replaced by the next count, locate or read.
inline std::array<int, Numor_Block_Types> Block_Count{};
// Block_Lines[t][k] is occurrence k + 1 of type t; every type holds as many entries as the
// largest count (empty everywhere = not allocated).
inline std::array<std::vector<Block_Extent>, Numor_Block_Types> Block_Lines;
inline std::vector<std::string> Block_Text;  // descriptive or V-block text lines
inline int Block_Text_Count = 0;
inline std::vector<int> Block_Int_Values;  // values of the last I or J block
inline int Block_Int_Count = 0;
inline std::vector<float> Block_Real_Values;  // values of the last F block
inline int Block_Real_Count = 0;

// Whether the first ten characters of the line are the marker of the type.
bool Is_Block_Marker(std::string_view line, Numor_Block_Type type);
// The type of the marker line, or -1 when the line is no marker.
int Block_Marker_Type(std::string_view line);

// Block_Count := the number of marker lines of each type among lines 1 to n.
void Count_Numor_Blocks(std::span<const std::string> lines, int n);
// Block_Lines := the first and last line of every block among lines 1 to n (Block_Count must
// come from the same list); every block ends on the line before the next marker of any type,
// the last one on line n.
void Locate_Numor_Blocks(std::span<const std::string> lines, int n);

// The extent of occurrence k (1-based) of a type, {0, 0} when there is none.
Block_Extent Numor_Block(Numor_Block_Type type, int k);

// Block readers: first = the marker line, last = the block's last line. They do not clear the
// module's error pair: an error of one block read stands until the caller clears it, so a
// damaged numor never reads as success. A first line outside the list, a count line missing,
// a declared count beyond Max_Block_Values or a field that is no number is a bad block; a
// block with fewer lines than its count line declares gives the missing-line message.
void Read_R_Block(std::span<const std::string> lines, int first, int last, int& numor, int& third_value);
// text_length: the declared length of the text variable that receives the character lines.
void Read_A_Block(std::span<const std::string> lines, int first, int last, int& characters, std::string& text,
                  std::size_t text_length = Numor_Line_Length);
void Read_S_Block(std::span<const std::string> lines, int first, int last, int& value_1, int& value_2, int& value_3,
                  int& value_4, int& value_6);
void Read_F_Block(std::span<const std::string> lines, int first, int last);
void Read_I_Block(std::span<const std::string> lines, int first, int last);
void Read_J_Block(std::span<const std::string> lines, int first, int last);
void Read_V_Block(std::span<const std::string> lines, int first, int last);

// One fixed-width field read as the blocks read it: blanks ignored, all blanks = 0. A real
// field without a decimal point holds its digits times 1e-8. False when the field is no number.
bool Read_Block_Integer(std::string_view field, int& value);
bool Read_Block_Real(std::string_view field, float& value);

}  // namespace LTMD_Instrument_Data
