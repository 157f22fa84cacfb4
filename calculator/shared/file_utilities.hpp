// The calculator's questions about its surroundings: whether a file exists, which folder it runs
// in, the sample name that folder suggests, and the structure job WinGX has open. None of them
// reports a failure to its caller: a missing answer is "?" (folder, job, structure folder) or
// "job" (sample identifier). Also the reading of a text file's line, cut to one length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/units.hpp"

namespace Calculator {

// The length the calculator keeps of a line of the text files it reads: longer lines are cut.
inline constexpr std::size_t Text_Line_Length = 256;

// Reads the next line of the unit into line, cut to length characters; the result is the read's.
runtime::Io_Result Read_Cut_Line(int unit, std::string& line, std::size_t length = Text_Line_Length);

// FILE_EXIST becomes whether the named file (without trailing blanks) exists, the exact name
// first, then a case-insensitive match. When it does not and INPUT_STRING begins with "out",
// prints an empty line, " >>> <name> does not exist !" and an empty line.
void TEST_FILE_EXIST(std::string_view file_name, bool& FILE_EXIST, std::string_view INPUT_STRING);

// The full path of the current folder, or "?" when it cannot be found.
void GET_CURRENT_FOLDER_NAME(std::string& FOLDER_NAME);

// The text between the last folder separator ("\" or "/") of CURRENT_FOLDER and the first
// underscore after it ("sample_2024-03-01" gives "sample"); "job" when the path has no
// separator or its last part no underscore.
void GET_SAMPLE_ID_FROM_FOLDER_NAME(std::string_view CURRENT_FOLDER, std::string& SAMPLE_ID);

// The structure name (at most 32 characters) and structure folder of the current WinGX job,
// read from the "StructureName=" and "StructureDirectory=" lines of wingx.ini in the folder
// named by WINGXDIR; "?" for what is not found.
void GET_WINGX_JOB(std::string& JOB, std::string& WINGX_STRUCTURE_DIRECTORY);

}  // namespace Calculator
