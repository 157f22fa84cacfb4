// Stand-ins of the preferences dialog, whose build comes later: each records its call and says
// it is not available.
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Preferences_Dialog(std::optional<int>) { Later_Call_Box("Preferences_Dialog"); }
void Put_Preferences_Fields() { Later_Call("Put_Preferences_Fields"); }

}  // namespace Plotter
