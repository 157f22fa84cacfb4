// extincto: the lines of the .spg report and of the info window of the space-group check.
//
// Every line is built here to its columns; the search (absence_search.cpp) decides where each
// goes. Lines are returned without a line end; texts keep the trailing blanks the layout gives.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/extincto/reflection_input.hpp"

namespace Extincto {

// The author's name in the heading.
inline const std::string Report_Author = "the Refinora developers";

// The report's file name: the trimmed code and ".spg".
std::string Report_File_Name(std::string_view code);

// H1 to H7, each 75 characters.
std::array<std::string, 7> Heading_Lines();
// "   Conditions: " is preceded by "    "; these are the lines that follow it (file, system,
// centred answer, the powder limits, the threshold).
std::vector<std::string> Condition_Lines(std::string_view system_name);
std::string Title_Line();
// The column header of the reflection list.
std::string Reflection_Header(bool powder);
// One reflection of the list, into a kept buffer (no allocation once it has room).
void Reflection_Line(const Observed_Reflection& r, bool powder, std::string& line);
// The four summary lines: good count, Imax, Tobs, settings tested.
std::array<std::string, 4> Summary_Lines(int good_count, float imax, float tobs, int settings_tested);
std::string Total_Line(int candidates);
// Rule, column header, rule.
std::array<std::string, 3> Table_Header(bool powder);
// One candidate: IT number, the Hermann-Mauguin symbol (first character as stored, the rest in
// lower case), the first 15 characters of the Hall symbol, and the absence count or the merit.
std::string Candidate_Line(int it_number, std::string_view hm_symbol, std::string_view hall_symbol, bool powder,
                           int absences, float merit);

}  // namespace Extincto
