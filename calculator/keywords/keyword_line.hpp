// The command-keyword reader: a keyword line is cut into its keyword word and at most 20
// upper-cased argument fields, the keyword word is matched against the forms of the command
// keywords, and the matched keyword's reading stores its arguments and raises its flag.
// Beside the upper-cased fields the reader keeps the same fields as typed: file names, folder
// names, commands and texts are taken from those.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The file name that begins the arguments of the current line, as typed: a name between
// apostrophes or double quotes is taken whole, blanks included ('my data.v2.hkl'; within
// apostrophes '' stands for one), any other ends at its first blank. `after` holds the words
// that follow it, as typed; `closed` is false when a quote opens the name and none closes it.
struct Typed_File_Name {
    std::string name;
    std::vector<std::string> after;
    bool quoted = false;
    bool closed = true;
};
Typed_File_Name File_Name_Argument_Typed();
// The file name of a keyword that reads a file, with the words that may follow it (upper case;
// a word counts when it begins with one of them). A name cut at a blank (the name with the
// words after it names an existing file: "my c.cif") or an unclosed quote is refused with a
// message that names what was typed (KEYWORD_LINE.LINE_REFUSED, a failed line of a job): empty
// then, and the caller takes no file. Other words that are no option are named in a message
// and not used. A line without arguments gives an empty name and no message.
std::string File_Name_With_Options(std::string_view keyword, std::initializer_list<std::string_view> options,
                                   std::vector<std::string>* option_words = nullptr);
// The number of arguments of a text as the keyword readers cut it, a quoted text counting as one.
int Quoted_Field_Count(std::string_view text);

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
