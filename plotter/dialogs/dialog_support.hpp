// Helpers shared by the dialogs on the loaded profiles: building their tables, fixed-width
// number texts, trimming, and the recomputed ranges of a moved profile.
#pragma once

#include "plotter/shared/profile_store.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <string>
#include <string_view>

namespace Plotter::Dialog_Support {

Gui::Control Make_Real(int number, std::string label, int row, int column, std::string format,
                       std::string start = "0.0");
Gui::Grid_Column Column(std::string title, Gui::Cell_Kind kind, std::string format = {});
// Registers a table once per program run; a table that the kit refuses is a fault.
void Register_Once(const Gui::Dialog_Table& table);

// The dialogs show texts without their leading and trailing blanks.
using LTMD_Text_Utilities::Trim_Blanks;

// value right-aligned in width places with the given decimals; asterisks when it does not fit.
std::string Fixed(double value, int width, int decimals);
// n right-aligned in width places; asterisks when it does not fit.
std::string Right_Integer(long long n, int width);
// The row label of profile r: r right-aligned in 4 places, trailing blanks cut.
std::string Row_Label(int row);

// The points in use of a profile: the point count bounded by the arrays.
std::size_t Points_In_Use(const Diffraction_Pattern& pattern);
// Sets X_Min, X_Max, Y_Min, Y_Max from the points (a profile without points: the largest
// single-precision value as minimum and its negative as maximum).
void Recompute_X_Range(Diffraction_Pattern& pattern);
void Recompute_Y_Range(Diffraction_Pattern& pattern);
// Whether x + shift, y * multiplier and variance * multiplier^2 stay within single precision
// for every value of the profile (a multiplier of 1e20 squares beyond it for the variances).
bool Stays_Finite(const Diffraction_Pattern& pattern, float shift, float multiplier);

// A profile without variances is given those of counting statistics, |y| (what the writers
// take for it), so that they can be scaled with the intensities; a profile with them keeps them.
void Give_Counting_Variances(Diffraction_Pattern& pattern);
// Multiplies the variances of the points in use by factor^2 (computed in double; a product
// beyond single precision is held at its largest value): the deviations scale as the
// intensities do when those are multiplied by factor.
void Scale_Variances(Diffraction_Pattern& pattern, double factor);

// The profile kinds whose rows cannot be chosen in the offset and scaling dialogs.
bool Fixed_Kind(const Profile_File_Record& record);

// Ticks or clears the check-box column of every row of a grid whose cell can take input.
void Tick_Column(int dialog, int grid, int column, bool ticked);

}  // namespace Plotter::Dialog_Support
