// extincto: the keyword file named on the command line.
//
// Lines are taken as 132 characters; columns 1 to 4, in upper case, are the keyword (TITL,
// FILE, SYST, CENT, THRE, NSIG, HKL_, LAMB or WAVE, CELL, POWD, ANGM, DFWH), any other line is
// skipped and the last line of a keyword wins. Numbers are read in free format from the
// keyword's columns of that one line.
#pragma once

#include <string>
#include <string_view>

namespace Extincto {

inline constexpr std::size_t Keyword_Line_Width = 132;

// Reads State.keyword_file from the current directory into Conditions. Refuses the file
// (State.input_error, after its box) when it is missing ("Error opening the file: "), has a
// blank crystal system ("Crystallographic system was undefined!") or an illegal one
// ("Illegal crystal system: " and the letter). A value that cannot be read as the number(s) of
// its keyword keeps the value the record had and is told in a warning box. The file read is
// added to the installed inputs of the run (runtime::Run_Inputs): no report replaces it.
void Read_Keyword_File();

// One line of the keyword file into Conditions; false when its value could not be read (the
// record is then unchanged).
bool Take_Keyword_Line(std::string_view line);

}  // namespace Extincto
