// Space-group symbols typeset for the report: screw-axis subscripts and LaTeX bars, italic
// letters and non-breaking blanks. The form is "HTML" or "LATEX"; an empty form takes the one
// that is on (HTML first), as the report's switches tell.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The screw axes of a space-group symbol (raw or already typeset by CHECK_LETTER_STRING) with
// their subscripts: "21" as "2<sub>1</sub>" (HTML) or "2\sb{1}" (LaTeX), likewise 31, 32, 41,
// 42, 43, 61 to 65, and "4_2" as 4 with subscript 2. A digit pair is a screw axis only where it
// stands for one: the directions of a compact symbol are those of the space-group table's
// symbol it spells ("P6322" is 63 2 2, "I-42d" is -4 2 d, "R32" is 3 2); a compact symbol that
// no table symbol fits keeps its digits as typed. In LaTeX also "-1", "-3", "-4", "-6" as
// \overline{...}.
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
