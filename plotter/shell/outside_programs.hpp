// The root window's commands that start outside programs (the suite's, the indexing programs,
// the user's tools), open documents and web pages, and bring results back as profiles.
#pragma once

namespace Plotter {

// Runs the command when it is one of these; false (nothing done) for any other identifier.
bool Run_Program_Command(int command);

}  // namespace Plotter
