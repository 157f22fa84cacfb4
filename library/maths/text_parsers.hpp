// Expression, triplet and setting parsers: linear maps written as texts of symbols.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

// Columns (1-based, increasing) of the first character of `ch` in the text, outside
// double-quoted sections; an unclosed quote runs to the end of the text. When `ch` is the
// double quote itself, the columns of the closing quotes are listed. An empty `ch` stands
// for the blank. `positions` is resized to the n hits.
void Find_Char_Positions_Unquoted(std::string_view text, std::string_view ch, std::vector<int>& positions, int& n);

// The value of one coefficient text: blank gives 1, a lone "+" or "-" gives +1 or -1,
// "p/q" the quotient of two reals, anything else a free-format read of one real. An
// unreadable part (or a zero denominator, or more than one number: "2 3", "1,5", "3*2",
// "1/2/3") gives 0 and sets the error pair with " The provided symbol is illegal: " and
// that part; an infinite or NaN value or quotient ("1e40", "1/1e-40", "nan") gives 0 and
// " The provided coefficient is not a finite number: " and the text. Does not clear the pair.
void Read_Coefficient(std::string_view text, float& value);

// The coefficients of the three symbols (the first three characters of `symbols`) in an
// expression of up to three terms, such as "x-y", "2a/3-c" or "-x+1/2" (constant terms
// are skipped, but a term that is neither a number nor a term in a symbol, "q" in "y+q" or a
// lone sign, sets the error pair). Symbols are matched in either case ("X-Y" reads as "x-y").
// A symbol used by two terms sets the error pair and returns; more than three terms give zero
// coefficients without error. A symbol between two numbers ("2a3") sets the error pair. Does
// not clear the pair.
void Parse_Linear_Expression(std::string_view expression, LTMD::Vec3<float>& coef, std::string_view symbols);

// The 3x3 matrix of three comma-separated expressions: row i holds the coefficients of
// expression i ("a-b,a+b,c" with symbols "abc"). Clears the error pair first.
void Parse_Expression_Triplet(std::string_view text, LTMD::Mat3<float>& M, std::string_view symbols);

// A change of setting "a-b,a+b,c;0,0,1/2" (either part may come first): the basis matrix
// and the origin shift. `set` gives the three basis symbols and the separator, "abc;" by
// default; text and symbols are read in either case. Parentheses that enclose parts of the text ("(a,b,c;0,0,0)") or a number are
// ignored; a parenthesised expression is a group scaled by the number before it and the
// denominator after it ("(b+c)/2", "-2(a-b)/3"). Clears the error pair first; on a missing
// separator, or parentheses that do not pair up or nest more than 8 deep, M and origin are
// left unchanged, and so is the origin when its part has not three non-blank components. A
// singular matrix ("a,b;0,0,0") sets the error pair.
void Parse_Setting_Transformation(std::string_view text, LTMD::Mat3<float>& M, LTMD::Vec3<float>& origin,
                                  std::optional<std::string_view> set = std::nullopt);

}  // namespace LTMD_Text_Utilities
