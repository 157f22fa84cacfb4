// modalis: the report of the working group and its irreps in the result file (operators
// reduced into the cell, phases corrected, characters), the symbolic table with its phase
// constants, and the small text routines the listings share.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Fractional translations and the letters that stand for them ("p" = 1/2 ... "z" = 7/8).
inline constexpr std::array<std::string_view, 11> Fraction_Texts = {
    "1/2", "1/3", "2/3", "1/4", "3/4", "1/6", "5/6", "1/8", "3/8", "5/8", "7/8"};
inline constexpr std::string_view Translation_Letters = "pqrstuvwxyz";

// Letters of the phase registry (Modalis_State::Phase_Symbols).
inline constexpr std::string_view Phase_Letters = "abcdefghkmnopqrstuvw";

// Reduces the operators' translations into [0, 1), corrects the irreps' phases by k.s,
// fills Op_Texts, Op_Determinants, Op_K_Phase, the characters and the symbol tables, and
// writes the numeric and symbolic report to the result file. More than 48 operators or 24
// irreps, an irrep dimension outside 1..6 or a translation that cannot be reduced (not
// finite, or too large for steps of 1 in single precision) end the run with a message.
void Write_Little_Group_Irreps();

// Text of one matrix entry of the numeric report (blanks removed, a blank in front of a
// value without a minus sign): "1", "-1", " 0.5000", " i", "-i", " 1+2i", " 0.5000+0.8660i".
std::string Matrix_Entry_Text(float re, float im);

// Seitz symbol of an operator from its "x,y,z" text and its reference-rotation text
// ("  2 ( 0, 0, z) ->  h4"), cut to 15 characters: {2_00z|00p} for -x,-y,z+1/2.
std::string Build_Seitz_Symbol(std::string_view op_text, std::string_view rotation_text);

// Empties the phase registry and starts the letters again at "a".
void Clear_Phase_Registry();

// Registers a phase (turns, [0, 1)) unless an equal one is there; a phase beyond the
// 20 letters or the 50 constants ends the run with a message.
void Register_Phase_Symbol(float phase);

// The symbolic table of the irreps, entries written with the registered symbols.
void Write_Symbolic_Irreps_Table();

// The list of the registered phase constants and their values.
void Write_Phase_Constants();

// Seitz symbol of an operator ("x,y,z" text) with its fractional translations coded by
// letters; optionally from a given reference-rotation text and with the bare symbol too.
void Seitz_Symbol_Letters(std::string_view op_text, std::string& result,
                          std::string_view rotation_text = {}, std::string* symbol = nullptr);

// Start positions (1-based) of the trimmed word in the trimmed text, overlaps included.
void Find_Word_Positions(std::string_view text, std::string_view word, int& count,
                         std::vector<int>* positions = nullptr);

// Positions (1-based) of every "+" and "-" of the trimmed text.
void Find_Sign_Positions(std::string_view text, int& count, std::vector<int>& positions);

}  // namespace Modalis
