// The list of the five files opened last: its update rule and its list file "curvello.mlf" in
// the folder the plotter started in.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>

namespace Plotter {

// Puts the name at the head of Recent_Files. A name already listed (exactly, trailing blanks
// aside; the highest entry that matches counts) exchanges places with entry 1; a new name
// pushes the others down and the fifth is dropped. The name is kept cut to 200 characters.
void Add_Recent_File(std::string_view name);

// The list file: Start_Folder, the path separator and Recent_List_File_Name (the bare name,
// so the current folder, when the start folder is unknown).
std::string Recent_Files_List_Path();

// Reads up to five lines of the list file into the entries, line n into entry n; a missing or
// unreadable file, or a short one, leaves the other entries as they were. Nothing is reported.
void Read_Recent_Files_List();

// Reads the lines of a list file onto the entries given, line n into entry n, each cut to 200
// characters; stops at the end of the input or after five lines.
void Parse_Recent_Files_List(std::istream& input, std::array<std::string, 5>& entries);

// Writes the five entries as five lines, entry 1 first, through a temporary file renamed over
// the list file, so a failed write leaves the former list whole. Nothing is reported.
void Write_Recent_Files_List();

}  // namespace Plotter
