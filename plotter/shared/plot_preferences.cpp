// The default values of the plot preferences.
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"

#include <utility>

namespace Plotter {

void Default_Multi_Plot_Settings() {
    // The environment's texts are the start-up's choice of programs and folders: kept.
    Environment_Preferences_Record environment = Shared_State().Plot_Preferences.Environment_Preferences;
    environment.Always_Save_Context = false;
    environment.Use_Internal_Editor = true;
    Shared_State().Plot_Preferences = Plot_Preferences_Record{};
    Shared_State().Plot_Preferences.Environment_Preferences = std::move(environment);
}

}  // namespace Plotter
