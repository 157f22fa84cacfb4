// The generic graphics mode, in its own window.
#pragma once

#include <optional>

namespace Plotter {

// kind: absent from the menu item, -1 from the tool-bar button for the results of sequential
// refinements.
void Generic_Graphics_Mode(std::optional<int> kind = std::nullopt);

}  // namespace Plotter
