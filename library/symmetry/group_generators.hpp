// Generator strings of the 230 space-group types and their lookup.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/symmetry/group_symbols_state.hpp"

namespace LTMD_Group_Symbols_Data {

inline constexpr int Num_Generator_Entries = 230;
inline constexpr std::size_t Generator_Entry_Length = 120;  // characters of an entry
inline constexpr std::size_t Generator_Symbol_Length = 10;  // characters 1-10: the symbol
inline constexpr std::size_t Generator_List_Start = 11;     // 0-based offset of character 12
inline constexpr std::size_t Generator_List_Length = 109;   // characters 12-120

// Entry n (1 to 230) is Space_Group_Generator_Table[n - 1], without trailing blanks:
// characters 1-10 the short Hermann-Mauguin symbol (letter case as in International
// Tables), 11 ":", then a blank and the generating operators of the standard setting
// separated by "; " (rows 227 and 228 partly by ";" alone). Empty until filled.
inline std::array<std::string, Num_Generator_Entries> Space_Group_Generator_Table;
// Set (release) once the 230 entries are stored; readers test it without a lock.
inline std::atomic<bool> Generator_Table_Loaded = false;

// Stores the 230 entries and sets Generator_Table_Loaded. Calls are serialised and write
// only the entries that differ, so a call may run while other threads read the table.
void Fill_Space_Group_Generator_Table();

// Generator list of a space group given by its IT number in free format ("14", " 14 ", the
// whole text one integer: "14/", "14 P 21/c" or "2/m" are no number) or
// by its symbol spelled as in characters 1-10 of an entry, in any letter case: symbol_or_number
// without its trailing blanks, blank-extended, against the entry's ten (a longer text, such as
// "I 41/a m d:1", names no entry). On success generators receives characters
// 12-120 of the entry (beginning with a blank) cut or blank-padded to generators_length
// (held without trailing blanks) and Group_Symbols_Data_Error is false. A number outside
// 1-230 gives the list of group 1 and the error; an unknown symbol or a blank text gives
// the error and leaves generators unchanged. Fills the table on first use.
void IT_Generator_String(std::string_view symbol_or_number, std::string& generators,
                         std::size_t generators_length);

namespace detail {
extern const std::array<const char*, Num_Generator_Entries> Generator_Entries;
}  // namespace detail

}  // namespace LTMD_Group_Symbols_Data
