// Chemical formulae typeset for an output form: the element counts as subscripts and, where the
// form asks for it, a separator between the blank-separated parts of the formula.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Rewrites a formula such as "C12 H10 N2 O, 2(H2 O)" in the markup of the form "HTML"
// (<sub>...</sub>, parts joined by &nbsp;), "LATEX" (_{...}, joined by ~), "LATEX_alltt"
// (\sb{...}, parts run together) or "CIF" (~...~, parts run together): "C~12~H~10~N~2~O,2(H~2~O)".
// A count is a run of digits (a decimal point included) after the letters of an element; a
// sign after the letters or the count ("Cl-", "O2-") is a charge and stays plain, as do the
// leading digits and signs of a part (a multiplier, a charge "2+"). Every part of the formula
// is typeset whole, however long; the result is blank for a blank formula. Another form name
// gives the formula without markup or separators.
void TRANSF_MOIETY_STRING(std::string_view form, std::string_view input, std::string& OUTPUT_STRING);

}  // namespace Calculator
