// The main window's x-space: setting it, matching a newly read profile against it, converting
// one profile or all loaded profiles between the scattering spaces 2theta, TOF, d, Q and s,
// and the grids that edit the conversion constants of every loaded profile.
//
// The x-space operations report through an integer status: -1 on entry, 0 on success, so an
// odd value after the call is a refusal with its reason in the message. A two-line message
// joins its lines with a carriage return. Messages are cut to the caller's width.
#pragma once

#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Plotter {

// Items of the "&X space" menu.
inline constexpr int Menu_Xspace_2theta = 40042;
inline constexpr int Menu_Xspace_Tof = 40043;
inline constexpr int Menu_Xspace_D = 40017;
inline constexpr int Menu_Xspace_Q = 40089;
inline constexpr int Menu_Xspace_S = 40081;
inline constexpr int Menu_Change_Wavelength = 40087;
inline constexpr int Menu_Change_Dtt = 40088;

// Dialogs and their controls.
inline constexpr int Dialog_Set_Lambda = 124;     // one profile's wavelength
inline constexpr int Dialog_Set_Dtt = 134;        // one profile's dtt1 and dtt2
inline constexpr int Dialog_Wavelength_Grid = 129;
inline constexpr int Dialog_Dtt_Grid = 135;
inline constexpr int Field_Profile_File_Name = 1315;
inline constexpr int Field_Profile_Lambda = 1314;
inline constexpr int Field_Profile_Dtt1 = 1316;
inline constexpr int Field_Profile_Dtt2 = 1317;
inline constexpr int Grid_Wavelengths = 1305;
inline constexpr int Grid_Dtt = 1318;
inline constexpr int Field_Set_All_Lambda = 1327;
inline constexpr int Field_Set_All_Dtt1 = 1306;
inline constexpr int Field_Set_All_Dtt2 = 1307;
inline constexpr int Button_Set_All = 1328;
inline constexpr int Button_Ok = 1;
inline constexpr int Button_Cancel = 2;

// Registers the tables of the four dialogs with the kit (done on first use as well).
void Register_Xspace_Dialogs();

// ---- the x-space model -------------------------------------------------------------------

// Stores the trimmed name (cut to 20 characters) as the present x-space and sets the "&X space"
// menu and the two axis titles that go with it. Only the presence of the kind matters: the
// readers of refinement profile files pass "PRF", which makes the pair-distribution y title
// "G(R) x 1000".
void Set_Present_Xspace(std::string_view name, std::optional<std::string_view> kind = std::nullopt);

// Accepts a newly read profile as it is (message "noerror"), converts it into the present
// x-space (asking for a missing wavelength or dtt1/dtt2 first; the message is then left as
// passed) or refuses it with the reason (the status stays -1; the caller drops the profile).
// The first accepted profile of an empty window makes its scattering variable the present
// x-space.
void Match_Profile_Xspace(Diffraction_Pattern& pattern, Profile_File_Record& file, int& status, std::string& message,
                          std::size_t message_width = Xspace_Message_Width);

// Status 0 when the profile's first conversion constant (lambda1, or dtt1) is above 0; else -1
// and the reason, naming the profile's file. The message is untouched when the check passes.
void Check_Profile_Wavelength(const Diffraction_Pattern& pattern, const Profile_File_Record& file, int& status,
                              std::string& message, std::size_t message_width = Xspace_Message_Width);
void Check_Profile_Dtt1(const Diffraction_Pattern& pattern, const Profile_File_Record& file, int& status,
                        std::string& message, std::size_t message_width = Xspace_Message_Width);

// ---- conversion of all loaded profiles ---------------------------------------------------

// Converts every loaded profile to the target ("2theta", "TOF", "d-space", "q-space",
// "s-space") and makes it the present x-space; a refused change converts nothing.
void Convert_Profiles_Xspace(std::string_view target, int& status, std::string& message,
                             std::size_t message_width = Status_Message_Width);
// Before a change that starts from 2theta (or TOF): every loaded profile's lambda1 (or dtt1)
// above 0, else the grid of all profiles to correct them; status 0 when all pass.
void Check_Wavelengths_All_Profiles(int& status, std::string& message,
                                    std::size_t message_width = Status_Message_Width);
void Check_Dtt1_All_Profiles(int& status, std::string& message,
                             std::size_t message_width = Status_Message_Width);

// ---- conversion of one profile -----------------------------------------------------------
//
// Each step rewrites the x values of the points (and reverses the point order where the
// mapping decreases, so x still increases with the point index), recomputes the x and y
// ranges, maps the reflection positions (their order kept) and the excluded regions. The
// profile's scattering variable and conversion constants are not changed. The points taken are
// 1 to Point_Count, bounded by the arrays' lengths.
//
// Where a mapping has no finite value (an x of 0 in the reciprocal steps, a 2theta <= 0) a
// point takes the value of the point after it, already converted (the last point that of the
// point before it; a profile without any valid point gets 0), and a reflection position or
// region limit becomes 0. In TOF to d a negative 1 + 4at (dtt2 < 0 beyond the parabola's
// vertex) is taken as 0, which gives the vertex's d.
void Convert_Profile_2theta_To_D(Diffraction_Pattern& pattern, Profile_File_Record& file);
void Convert_Profile_D_To_2theta(Diffraction_Pattern& pattern, Profile_File_Record& file);
void Convert_Profile_Tof_To_D(Diffraction_Pattern& pattern, Profile_File_Record& file);
void Convert_Profile_D_To_Tof(Diffraction_Pattern& pattern, Profile_File_Record& file);
void Convert_Profile_D_Q(Diffraction_Pattern& pattern, Profile_File_Record& file);  // both ways
void Convert_Profile_D_S(Diffraction_Pattern& pattern, Profile_File_Record& file);  // both ways
void Convert_Profile_S_To_Q(Diffraction_Pattern& pattern, Profile_File_Record& file);
void Convert_Profile_Q_To_S(Diffraction_Pattern& pattern, Profile_File_Record& file);

// Reverses the order of the points: x, y and every other per-point array that is allocated
// (calculated values, variances, background, point status, contributions), so that each value
// stays with its point.
void Reverse_Profile_Points(Diffraction_Pattern& pattern);

// The d of a time of flight t for the profile's dtt1 and dtt2 (the inverse of
// t = dtt1 d + dtt2 d^2), as the TOF to d step maps it.
float Tof_To_D(float t, float dtt1, float dtt2);

// ---- the grids of conversion constants ---------------------------------------------------

// The wavelengths (lambda1, lambda2) or dtt1/dtt2 of every loaded profile in one grid; "OK"
// writes every row back (status 0), "Cancel" changes nothing (status -1).
void Profile_Wavelengths_Grid_Dialog(int& status);
void Profile_Dtt_Grid_Dialog(int& status);

}  // namespace Plotter
