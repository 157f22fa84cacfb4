// Dialogs on the loaded profiles: delete, sort, show, play, offset and scale, shift, normalise,
// focus, excluded regions and wavelengths. Status true on failure or cancel, with a
// 500-character message ("Cancelled" on cancel).
#pragma once

#include "plotter/shared/profile_store.hpp"

#include <string>
#include <vector>

namespace Plotter {

inline constexpr int Offset_Align_Dialog_Number = 105;
inline constexpr int Excluded_Regions_Admin_Dialog = 110;
inline constexpr int Show_Profiles_Dialog_Number = 119;
inline constexpr int Add_Excluded_Region_Dialog = 121;
inline constexpr int Delete_Profiles_Dialog_Number = 138;
inline constexpr int Sort_Profiles_Dialog_Number = 142;
inline constexpr int Shift_Profiles_Dialog_Number = 143;
inline constexpr int Normalize_Profiles_Dialog_Number = 146;
inline constexpr int Play_Profiles_Dialog_Number = 147;
inline constexpr int Scale_Y_Dialog_Number = 152;
inline constexpr int Scale_X_Dialog_Number = 154;
inline constexpr int Change_Wavelength_Dialog_Number = 191;
inline constexpr int Focus_Plot_Zone_Dialog_Number = 193;
// Tree items of the excluded-regions dialog: profile p is item Excluded_Tree_Step * p, its
// region k the item Excluded_Tree_Step * p + k (and its "No excluded regions" line p's item + 1),
// so that each of the 100 regions of a profile has an identifier of its own.
inline constexpr int Excluded_Tree_Step = 1000;

void Delete_Profiles_Dialog();
void Sort_Profiles_Dialog();
// Fills the sorting dialog's grid from the loaded profiles, custom[i] in the "Custom" column of
// profile i + 1.
void Fill_Sort_Grid(const std::vector<float>& custom);
void ShowProfile_Config();
void Play_Profiles_Dialog();
// manual: the check box for working with the mouse was ticked at OK (the caller goes on with
// the mouse tool); selection: one flag per loaded profile, the ticked ones.
void Offset_Align_Dialog(bool& manual, std::vector<bool>& selection, bool& status, std::string& message);
void Scale_X_Dialog(bool& manual, std::vector<bool>& selection, bool& status, std::string& message);
void Scale_Y_Dialog(bool& manual, std::vector<bool>& selection, bool& status, std::string& message);
// What OK of the offset and scaling dialogs does to each ticked profile: the x and y offsets
// (excluded regions move with x), and the scalings that keep the reference value and take the
// present value to the wanted one (x with the stored range and the regions, y with its range).
// A scaling whose present value equals its reference is undefined: it changes nothing and
// answers false, and the dialog refuses it with Scaling_Undefined_Message.
inline constexpr const char* Scaling_Undefined_Message =
    "ERROR: the present value must differ from the reference value. Operation cancelled";
bool Scaling_Defined(double reference, double present);
void Offset_Profile(float dx, float dy, Diffraction_Pattern& pattern, Profile_File_Record& record);
bool Scale_Profile_X(double reference, double present, double wanted, Diffraction_Pattern& pattern,
                     Profile_File_Record& record);
bool Scale_Profile_Y(double reference, double present, double wanted, Diffraction_Pattern& pattern);
void Shift_Profiles_Dialog(bool& status, std::string& message);
void Normalize_Profiles_Dialog(bool& status, std::string& message);
// Sets the four view limits.
void Focus_Plot_Zone_Dialog(bool& status, std::string& message);
// Adds an excluded region between x1 and x2 (in either order) to the ticked profiles (the menu
// passes 0 and 0).
void Add_Excluded_Region(float x1, float x2, bool& status, std::string& message);
void Delete_Excluded_Regions();
// Rebuilds the tree of the loaded excluded-regions dialog.
void Fill_Excluded_Regions_Tree();
// The tree's text of region k: "(", k in 2 places, ")", the limits in 12 places with 4 decimals
// separated by " /".
std::string Excluded_Region_Label(int region, float lower, float upper);
// Sets K-alpha1, K-alpha2 and K-beta of the first profile from the anode table or typed values.
void Change_Wavelength_Dialog();

}  // namespace Plotter
