// The cursor's behaviour on the 2-D plot while no mouse tool is active: the read-out of the
// point under the cursor, the live look-up of reflections near it, the zoom by a rubber box,
// the spectral-line markers, and the clicks that list reflections, name the pointed profile
// and edit the peaks to fit, the peak list and the background points.
//
// MouseMovement_Cursor (mouse_handlers.hpp) reads the current message from Message_Record and
// uses the routines below; its state between messages is kept here.
#pragma once

#include <array>
#include <string>

namespace Plotter {

// At most this many reflections are found and shown by one look-up.
inline constexpr int Max_Found_Reflections = 28;
using Found_List = std::array<int, Max_Found_Reflections>;
// The wavelength of the L-alpha1 line of tungsten (angstrom), for the spectral lines.
inline constexpr float Tungsten_L_Alpha1 = 1.4763f;
// The limits of the texts of the reflections' dialog: one click's block and the whole field.
inline constexpr std::size_t Found_Block_Limit = 2000;
inline constexpr std::size_t Found_Text_Limit = 10000;

// Back to the idle state: no drag, no box, nothing found.
void Reset_Cursor_State();

// A position of the main window in graphics units as plot units of the last 2-D drawing, and
// back.
void Graphics_To_Plot_Units(float gx, float gy, float& x, float& y);
void Plot_To_Graphics_Units(float x, float y, float& gx, float& gy);

// The reflections of the PRF profile near (x, y) and the update of the PRF box's state:
// changed when the box must be drawn anew, refresh when it must be erased.
void Search_PRF_Refl(float x, float y, bool& changed, bool& refresh, int& count, Found_List& list);
// The same for the generated reflections (the markers of the reflection tool).
void Search_HKLGen_Refl(float x, float y, bool& changed, bool& refresh, int& count, Found_List& list);

// The angle at which wavelength lambda_b sees the d-spacing that lambda_a sees at two_theta
// (degrees); an argument beyond +-1 of the arc sine gives +-180.
float Two_Theta_At_Wavelength(float two_theta, float lambda_a, float lambda_b);
// Where each spectral line falls for the cursor at x (K-alpha1, K-alpha2, K-beta, L-alpha1 of
// tungsten, with the wavelengths of profile 1); shown[k] is false for a line that is not
// enabled or has no wavelength.
void Spectral_Line_Positions(float x, std::array<float, 4>& positions, std::array<bool, 4>& shown);

// One click of the peaks-to-fit selection: the lower and upper end of the range, then peaks
// added or deleted inside it.
void Pick_Peak_To_Fit(float x, float y, bool is_time_of_flight);
// Puts the PRF profile's reflections list(1..count) on top of the text of the reflections'
// dialog 128, opening it on first use.
void Show_Found_Reflections(int count, const Found_List& list);
// The number of the loaded profile whose curve passes nearest to (x, y); 0 when x lies outside
// every profile's range.
int Find_Pointed_Pattern(float x, float y);
// One click on the peak list and on the background points: inserts or deletes (exactly one of
// the flags must be set).
void Edit_Peak_Point(float x, float y, bool insert, bool remove);
void Edit_Background_Point(float x, float y, bool insert, bool remove);

}  // namespace Plotter
