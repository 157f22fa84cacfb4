// Routines whose build comes later answer through these: the call is recorded by name, so the
// routing of commands can be checked, and the caller tells the person the routine is missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// Names of the not-yet-built routines called, in call order.
inline std::vector<std::string> Later_Calls;

// Records the call and returns "<routine>: not available in this build" (for the routine's
// status message).
std::string Later_Call(std::string_view routine);
// Records the call and shows that text in an information box (routines without a status).
void Later_Call_Box(std::string_view routine);

}  // namespace Plotter
