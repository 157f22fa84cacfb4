// The console program's screen: the unit every screen line of a job goes to (standard output,
// or the log file once the output is redirected), the program banner, the prompts read from
// standard input, and the state a job of the same process starts from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/runtime/whole_file.hpp"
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

// The log of a run that waits for the inputs of its first job (refx code data logname, a
// sequential run's code.log): the screen lines are held for it, and it is opened (Open_Held_Log)
// once the job has named the files it reads, so that it replaces none of them (the run's input
// sets refuse it then) nor any file of the command (the control file, the data files of a
// series, a temperature file), and after the job's lock is taken. A log that cannot be opened
// stops that job.
void Hold_Log_File(Refinement_Model::Refinement_Job& job, const std::string& name);
// Opens the log that waits, writes the lines held for it and makes it the screen unit; true
// when it is open or none waits. When it cannot be opened the held lines go to standard output,
// then the reason.
bool Open_Held_Log(Refinement_Model::Refinement_Job& job);
// A line straight into the log (held while the log waits).
void Write_Log_Line(Refinement_Model::Refinement_Job& job, std::string_view line);

// Takes the lock of the job's control file code.rcf for the run (runtime::Lock_Job_File): the
// line that refuses the run when another run of the job holds it, or an empty text.
std::string Lock_Job(const std::string& code);
// Lets the job's lock go when it ends, a stop included: a program that runs one job after
// another (the window build) holds each lock for its run only.
struct Job_Lock_Scope {
    Job_Lock_Scope() = default;
    Job_Lock_Scope(const Job_Lock_Scope&) = delete;
    Job_Lock_Scope& operator=(const Job_Lock_Scope&) = delete;
    ~Job_Lock_Scope() { runtime::Unlock_Job_File(); }
};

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
