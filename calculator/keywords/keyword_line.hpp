// The command-keyword reader: a keyword line is cut into its keyword word and at most 20
// upper-cased argument fields, the keyword word is matched against the forms of the command
// keywords, and the matched keyword's reading stores its arguments and raises its flag.
// Beside the upper-cased fields the reader keeps the same fields as typed: file names, folder
// names, commands and texts are taken from those.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "calculator/shared/state_parts.hpp"

namespace Calculator {

// One accepted form of a command keyword and its reading.
struct Keyword_Form {
    std::string_view form;
    void (*read)();
};
// The keyword groups add their forms to the chain; a form already in the chain is refused
// (returns false), since no form may belong to two keywords.
bool Register_Keyword_Forms(std::span<const Keyword_Form> forms);
// Empties the chain.
void Clear_Keyword_Forms();
// Whether every registration since the last reset was accepted (no form given twice).
bool Keyword_Chain_Status();
void Reset_Keyword_Chain_Status();
// Whether the chain is a complete registration of every group that no form added and no
// emptying has changed since; Register_All_Keyword_Groups marks it.
bool Keyword_Chain_Complete();
void Mark_Keyword_Chain_Complete();

// Reads one keyword line. READ_LINE is left-adjusted and upper-cased by the caller; typed_line
// is the same line before upper-casing (same columns); when empty, READ_LINE stands for both.
void IDENTIFICATION_KEYWORDS(std::string_view READ_LINE, std::string_view typed_line = {});

// The first argument of the current line as typed and whole: up to its first blank, at most 256
// characters (a file name or an address is not cut at the 64 characters of a field).
std::string First_Typed_Argument();
// Argument index (from 1) of the current line as typed and whole, split as the fields are: a
// path of any length up to the 256 characters of the line. Empty past the last argument.
std::string Typed_Argument(int index);

// Steps of the reader, also used by the keyword loop: the first free-format value of a line
// (a word that ends at a blank, comma or slash, or a quoted text), at most 32 characters.
std::string First_Free_Format_Word(std::string_view line);

// The keyword word of a line: its first free-format value without the "=" of "KEYWORD= value",
// the word both readers match and the executor runs.
std::string Keyword_Word(std::string_view line);

// The column of the line where its arguments begin: after the keyword word's characters
// (LONG_KW of them, counted from the line's first non-blank), and after the closing quote when
// the word was typed between quotes ('SINTHETA/WAVE' 0.2 has the argument 0.2).
std::size_t Keyword_Arguments_Column(std::string_view line, std::size_t LONG_KW);

}  // namespace Calculator
