// Space-group symbols typeset for the report: screw-axis subscripts and LaTeX bars, italic
// letters and non-breaking blanks. The form is "HTML" or "LATEX"; an empty form takes the one
// that is on (HTML first), as the report's switches tell.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// "21" as "2<sub>1</sub>" (HTML) or "2\sb{1}" (LaTeX), likewise 31, 32, 41, 42, 43, 61 to 65,
// in that order; in LaTeX also "-1", "-3", "-4" as \overline{...}. Every occurrence is replaced.
void CHECK_INDICE_STRING(std::string& text, std::string_view form = {});
// Each letter in italics (a first letter followed by a non-breaking blank, except in an alltt
// text), each blank as a non-breaking blank; in an alltt text a character that is no letter in
// second place gets a blank before it.
void CHECK_LETTER_STRING(std::string& STRING, bool alltt, std::string_view form = {});
// A formula of the archive typeset for a form of TRANSF_MOIETY_STRING ("HTML", "LATEX",
// "LATEX_alltt"), with the characters that the form would take as markup escaped: every
// paragraph and table of the report that shows a formula writes it through here.
std::string Typeset_Report_Formula(std::string_view form, std::string_view formula);

}  // namespace Calculator
