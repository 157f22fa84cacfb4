// How the plotter's operations report: a logical status (true on failure or cancel) with a
// 500-character message, the three ways the root window shows such a report, and the fault
// report of an internal inconsistency.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

inline constexpr int Status_Message_Width = 500;
// The message of a cancelled dialog: the standard report shows nothing for it.
inline constexpr std::string_view Cancelled_Message = "Cancelled";

// The text cut to the 500 characters of a status message.
std::string Status_Message(std::string_view text);

// Standard report: when the status is true, the trimmed message in an error box unless it is
// "Cancelled".
void Standard_Report(bool status, std::string_view message);
// Plain report: when the status is true, the trimmed message, "Cancelled" included.
void Plain_Report(bool status, std::string_view message);
// Prefixed report: when the status is true, "ERROR: " and the message (at most 500
// characters), without its trailing blanks.
void Prefixed_Report(bool status, std::string_view message);

// An internal inconsistency that no user action should cause. The text is
// "Fault: /<module>/<routine>/<number> <reason>"; it is shown in an error box, written to the
// standard error and kept in Fault_Log, and the caller then returns to a state the program can
// go on from instead of ending the program. Returns the text.
std::string Plotter_Fault(std::string_view module, std::string_view routine, int number, std::string_view reason);

}  // namespace Plotter
