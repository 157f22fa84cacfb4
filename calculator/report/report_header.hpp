// The report files and what stands above the body: the HTML comment block, head and body tag,
// the LaTeX preamble with its logos and ending, and the grey header block of both forms.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Names and opens the report file of every form that is on (the archive's stem followed by
// "_structural_report.HTML", ".TXT", ".LTX"; the PDF name beside them) and writes the opening
// lines and the header block. False when a report file cannot be created (said; the report
// files already opened are closed again).
bool CREATE_REPORT_HEADER();
// Makes a file or folder name printable in LaTeX: each backslash becomes "\bs ", each "_"
// becomes "\_", and "#", "$", "%", "&", braces, "~" and "^" are written so that they print.
void CHECK_LATEX_FILE_NAME(std::string& text);
// The stem of a file name: the text before its last "." (empty without one).
std::string Report_Stem(std::string_view archive);
// The beginning of the LaTeX document on unit 49: comment block, preamble, opening of the
// document, and the two logos when both are found in the img folder of the settings folder
// (copied into the current folder for the LaTeX run).
void LATEX_PREAMBULE();
// The closing footnote and the end of the LaTeX document on unit 49.
void LATEX_END();

}  // namespace Calculator
