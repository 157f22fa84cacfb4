// The refinement's one stop: where a job cannot go on, the routine that finds it shows its
// warning and throws Refinement_Stop; the program's main (and the window build's run loop)
// catches it once and ends the program through End_Stopped_Program.
#pragma once

#include <string>

namespace Refinement_Model {

// Exit status of a program that has stopped.
inline constexpr int Stop_Exit_Status = 1;

struct Refinement_Stop {
    std::string Message;            // the stop text as it was shown, without trailing blanks
    int Status = Stop_Exit_Status;  // the program's exit status
};

// What a program does once a stop has reached it: every connected unit closed (standard
// output included), standard output and standard error flushed, so that no listing loses its
// last lines. Returns the exit status the stop carries.
int End_Stopped_Program(const Refinement_Stop& stop);

}  // namespace Refinement_Model
