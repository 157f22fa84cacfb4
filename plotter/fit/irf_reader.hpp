// The instrumental resolution file (.irf) as the peak-fitting dialogs read it: the starting
// wavelengths, asymmetry and width parameters of a fit.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Plotter {

inline constexpr int Irf_Line_Width = 150;
inline constexpr int Irf_Width_Table_Size = 60;
inline constexpr int Irf_Uvw_Row_Capacity = 2;

// What one reading of a resolution file gave. The given flags are 0 or 1; a flag is 1 when the
// line of its keyword was read completely (JOBT and GEOM have their own rules).
struct Resolution_File_Record {
    int Jobt_Given = 0, Prof_Given = 0, Geom_Given = 0, Thrg_Given = 0, Uvw_Given = 0, Wave_Given = 0,
        Cthm_Given = 0, Rkk_Given = 0, Asym_Given = 0, Tofrg_Given = 0, Sigma_Given = 0, D2tot_Given = 0,
        Alfbe_Given = 0, Alfbt_Given = 0, Twoth_Given = 0, D2tof_Given = 0, Gamma_Given = 0;
    std::string Title;          // 150: the first line without its leading blanks
    int Ireso = 0;              // the number after "ireso" in the title line
    int Job_Kind = 0;           // 1 XR, 2 XRC, 3 NEUT, 4 NEUC, 5 TOF, 6 TOFC
    int Profile_Number = 0;
    int Geometry_Kind = 0;      // 1 BRAG, 2 DEBY, 3 SYNC, 4 PSD, 5 TRMB, 6 TRMF
    int Table_Point_Count = 0;  // the last line holding exactly one number
    int Uvw_Row_Count = 0;      // 0 to 2
    float Geometry_Value = 0.0f;
    float Monochromator = 0.0f;  // CTHM
    float Polarisation = 0.0f;   // RKK
    float Bank_Two_Theta = 0.0f; // TWOTH
    std::array<float, 2> Asymmetry{};        // S_L, S_D
    std::array<float, 2> D_To_Tof{};         // Dtt1, Dtt2
    std::array<float, 3> Profile_Shapes{};
    std::array<float, 3> Range{};            // minimum, step, maximum (THRG or TOFRG)
    std::array<float, 3> Wavelengths{};      // Lambda_1, Lambda_2, ratio
    std::array<float, 3> Sigma{};            // Sig2, Sig1, Sig0
    std::array<float, 3> Gamma{};            // Gamma2, Gamma1, Gamma0
    std::array<float, 4> Thermal_D_To_Tof{}; // Dtt1t, Dtt2t, Xcross, Wcross
    std::array<float, 4> Alpha_Beta{};       // Alpha0, Beta0, Alpha1, Beta1
    std::array<float, 4> Thermal_Alpha_Beta{};
    std::array<std::array<float, 6>, Irf_Uvw_Row_Capacity> Uvw_Rows{};  // U, V, W, X, Y, Z
    std::array<std::array<float, 3>, Irf_Width_Table_Size> Width_Table{};  // 2theta, HG, HL
};

// Reads the file into Fit_Part().Resolution_File (emptied first). ".irf" is added to a name without any
// period. error 0 when the file was opened and its first line read, 1 otherwise (the error box
// has then been shown). Lines beyond the record's room (a third U-V-W line, a 61st width line)
// are reported once in an information box and not kept.
void Read_Irf_For_Fitting(std::string_view file_name, int& error);

}  // namespace Plotter
