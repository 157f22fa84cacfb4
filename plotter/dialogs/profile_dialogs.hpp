// Dialogs on the loaded profiles: delete, sort, show, play, offset and scale, shift, normalise,
// focus, excluded regions and wavelengths. Status true on failure or cancel, with a
// 500-character message ("Cancelled" on cancel).
#pragma once

#include <string>
#include <vector>

namespace Plotter {

void Delete_Profiles_Dialog();
void Sort_Profiles_Dialog();
void ShowProfile_Config();
void Play_Profiles_Dialog();
// accepted: the user accepted; selection: one flag per loaded profile, the chosen ones.
void Offset_Align_Dialog(bool& accepted, std::vector<bool>& selection, bool& status, std::string& message);
void Scale_X_Dialog(bool& accepted, std::vector<bool>& selection, bool& status, std::string& message);
void Scale_Y_Dialog(bool& accepted, std::vector<bool>& selection, bool& status, std::string& message);
void Shift_Profiles_Dialog(bool& status, std::string& message);
void Normalize_Profiles_Dialog(bool& status, std::string& message);
// Sets the four view limits.
void Focus_Plot_Zone_Dialog(bool& status, std::string& message);
// Adds an excluded region from low to high to the selected profiles (the menu passes 0 and 0).
void Add_Excluded_Region(float low, float high, bool& status, std::string& message);
void Delete_Excluded_Regions();
// Sets lambda1, lambda2 and their intensity ratio of the data.
void Change_Wavelength_Dialog();

}  // namespace Plotter
