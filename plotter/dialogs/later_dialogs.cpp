// Stand-ins of the profile dialogs whose build comes later: each records its call and says it
// is not available.
#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {
namespace {

// Answers calls to profile dialogs without opening them or changing a loaded profile. Routines
// that have a status parameter go through Refuse, which reports failure by setting status true and
// replacing message with the text Later_Call gives for the routine's name. Routines without one
// hand their name to Later_Call_Box instead.
void Refuse(const char* routine, bool& status, std::string& message) {
    status = true;
    message = Later_Call(routine);
}

// Clears accepted as well, so a caller that looks at this flag first does not go on to the mouse
// tool. The selection flags are not passed in, so they stay as the caller gave them.
void Refuse_Selection(const char* routine, bool& accepted, bool& status, std::string& message) {
    accepted = false;
    Refuse(routine, status, message);
}

}  // namespace

void Delete_Profiles_Dialog() { Later_Call_Box("Delete_Profiles_Dialog"); }
void Sort_Profiles_Dialog() { Later_Call_Box("Sort_Profiles_Dialog"); }
void ShowProfile_Config() { Later_Call_Box("ShowProfile_Config"); }
void Play_Profiles_Dialog() { Later_Call_Box("Play_Profiles_Dialog"); }
void Offset_Align_Dialog(bool& accepted, std::vector<bool>&, bool& status, std::string& message) {
    Refuse_Selection("Offset_Align_Dialog", accepted, status, message);
}
void Scale_X_Dialog(bool& accepted, std::vector<bool>&, bool& status, std::string& message) {
    Refuse_Selection("Scale_X_Dialog", accepted, status, message);
}
void Scale_Y_Dialog(bool& accepted, std::vector<bool>&, bool& status, std::string& message) {
    Refuse_Selection("Scale_Y_Dialog", accepted, status, message);
}
void Shift_Profiles_Dialog(bool& status, std::string& message) { Refuse("Shift_Profiles_Dialog", status, message); }
void Normalize_Profiles_Dialog(bool& status, std::string& message) {
    Refuse("Normalize_Profiles_Dialog", status, message);
}
void Focus_Plot_Zone_Dialog(bool& status, std::string& message) { Refuse("Focus_Plot_Zone_Dialog", status, message); }
// Both limits are unnamed because they are ignored.
void Add_Excluded_Region(float, float, bool& status, std::string& message) {
    Refuse("Add_Excluded_Region", status, message);
}
void Delete_Excluded_Regions() { Later_Call_Box("Delete_Excluded_Regions"); }
void Change_Wavelength_Dialog() { Later_Call_Box("Change_Wavelength_Dialog"); }

}  // namespace Plotter
