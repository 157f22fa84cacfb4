// The root window's commands that start outside programs (the suite's, the indexing programs,
// the user's tools), open documents and web pages, and bring results back as profiles.
//
// Every program starts by an argument vector through the kit's launcher: the program, then
// each argument whole (a file name with blanks is one argument, never quoted or split). The
// user's program settings come as their words, split once when they were set.
#pragma once

#include <string_view>

namespace Plotter {

// Runs the command when it is one of these; false (nothing done) for any other identifier.
bool Run_Program_Command(int command);

// What follows a run that reads a profile file back (the refinement, the pair-distribution
// program), given the run's status (true: nothing was read): "Error loading PRF file ..." on
// failure; otherwise single mode, Prf_Loaded, and profile 1 matched to the window's x-space,
// a refused profile being shown and the window emptied again. The plot is remade in every case.
void Show_Run_Profile(bool status);

// The part of a save-and-run command (40098, 40160, 40177, 40191) that follows the writing of
// the peak list into saved_file: the question, and on "Yes" the program's run on the file.
// Other commands are ignored.
void Run_On_Saved_Peaks(int command, std::string_view saved_file);

}  // namespace Plotter
