// The stop-request file: while the window build refines, a user or another program can ask
// it to end the job early by writing one line into refinora.tmp in the installation
// directory. The cycle reads the file after each cycle when pattern 1 asks for it.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Where the file is: the directory of REFINORA (trimmed) followed by the separator and
// "refinora.tmp"; "refinora.tmp" in the current directory when the variable is unset or blank.
// Built anew at every call; a directory that already ends in a separator gets a second one.
std::string Stop_Request_Path();

// Reads the first line of the file when it exists. "REFINORA FINISH REQUIRED" (left-adjusted,
// trailing blanks dropped, case as written) sets the cycle past the job's last one, so the
// cycles end after the current one and the job finishes with its output;
// "REFINORA STOP REQUIRED" ends the program through the stop warning "REFINORA INTERRUPTED".
// Anything else, an empty or unreadable file, or no file at all, is no request. The file is
// neither changed nor removed.
void Read_Stop_Request(Refinement_Model::Refinement_Job& job, int& current_cycle);

}  // namespace Refinement_Cycle
