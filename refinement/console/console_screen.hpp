// The console program's screen: the unit every screen line of a job goes to (standard output,
// or the log file once the output is redirected), the program banner, the prompts read from
// standard input, and the state a job of the same process starts from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Console {

inline constexpr int Standard_Output_Unit = 6;
inline constexpr int Log_Unit = 34;

// The version text of the banners of both builds and of the sequential mode; the institute
// follows it inside the parentheses: "(Version 5.60 - Jan2015-QXF)".
inline constexpr const char* Program_Version = "Version 5.60 - Jan2015-";

// Makes every screen line of the refinement side go to the job's Screen_Unit (6 at start, 34
// once the output goes to a log file) in the console flavour.
void Install_Console_Screen(Refinement_Model::Refinement_Job& job);

// Opens name on the log unit as a new file (an old one is replaced) and makes it the screen
// unit; false (with the reason on standard output) when the file cannot be created.
bool Open_Log_File(Refinement_Model::Refinement_Job& job, const std::string& name);

// The eight banner lines of the program, as they are given to Write_Screen_Message; the
// operating-system tag (Refinement_Model::OS_Tag, the system the program runs on) chooses the
// seventh.
std::vector<std::string> Program_Banner_Lines(std::string_view tag);
void Write_Program_Banner();

// Prompts, lines straight to standard output and the closing of every unit (the log file
// included) are the platform's console service.
using Console::Close_All_Units;
using Console::Read_Prompt_Line;
using Console::Write_Console_Line;

// Brings the reading state of an earlier job of this process back to its start and names the
// control file and the data file of pattern 1 (blank: the control file names it or the
// reader asks).
void Prepare_Console_Job(Refinement_Model::Refinement_Job& job, const std::string& code, const std::string& data_name, const std::string& extension);

}  // namespace Refinement_Console
