// The tabbed preferences dialog: every plot style of every view, the environment and the
// preference files.
#pragma once

#include <optional>

namespace Plotter {

// Opens the dialog; the handle, when given, is the parent of the dialog's window.
void Preferences_Dialog(std::optional<int> parent = std::nullopt);
// Refreshes the dialog's edit copy from Plot_Preferences and fills every tab.
void Put_Preferences_Fields();

}  // namespace Plotter
