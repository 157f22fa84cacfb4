// The current instrument and the current single-crystal orientation of the raw-data module.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "library/instrument/numor_records.hpp"
#include "library/maths/arrays.hpp"

namespace LTMD_Instrument_Data {

// Sizes of the fixed motor tables of the instrument record.
inline constexpr int Max_Angular_Motors = 15;
inline constexpr int Max_Displacement_Motors = 10;

// Declared lengths of the instrument record's texts (held without trailing blanks).
inline constexpr std::size_t Instrm_Info_Length = 80;
inline constexpr std::size_t Instrm_Name_Length = 12;
inline constexpr std::size_t Instrm_Geom_Length = 15;
inline constexpr std::size_t Instrm_Bl_Frame_Length = 6;
inline constexpr std::size_t Instrm_Units_Length = 4;
inline constexpr std::size_t Instrm_Det_Type_Length = 30;
inline constexpr std::size_t Instrm_Motor_Name_Length = 12;

// Largest efficiency map an instrument file may ask for (pixels, horizontal times vertical).
inline constexpr long long Max_Detector_Pixels = 1LL << 26;

// The diffractometer: geometry, units, detector, wavelength band, motors and the efficiency map.
// Motor j (1-based in files and reports) is element j-1 of the motor tables; ang_limits[j-1][0]
// is its minimum and ang_limits[j-1][1] its maximum. setting[i][k] is row i, column k: its
// columns are the setting vectors e1, e2, e3. alphas(i, k) is the efficiency of pixel i along a
// detector line (horizontal, 0-based) on line k (vertical, 0-based), stored column by column like
// the numor frames (one detector line contiguous): alphas.Rows is the horizontal pixel count,
// alphas.Columns the vertical one.
struct Current_Instrm_Record {
    std::string info;
    std::string name;
    std::string geom;
    std::string bl_frame;
    std::string dist_units;
    std::string angl_units;
    std::string det_type;
    float dist_samp_detr = 0.0f;
    float wave_min = 0.0f;
    float wave_max = 0.0f;
    float vert_size = 0.0f;
    float horiz_size = 0.0f;
    float anode_gap = 0.0f;
    float cathode_gap = 0.0f;
    int vert_pixels = 0;
    int horiz_pixels = 0;
    int igeom = 0;
    int ipsd = 0;
    LTMD::Mat3<float> setting{};
    int num_ang = 0;
    std::array<std::string, Max_Angular_Motors> ang_names;
    std::array<std::array<float, 2>, Max_Angular_Motors> ang_limits{};
    std::array<float, Max_Angular_Motors> ang_offsets{};
    int num_disp = 0;
    std::array<std::string, Max_Displacement_Motors> disp_names;
    std::array<std::array<float, 2>, Max_Displacement_Motors> disp_limits{};
    std::array<float, Max_Displacement_Motors> disp_offsets{};
    LTMD::Vec3<float> det_offsets{};
    Numor_Array alphas;
};

// The single-crystal orientation: ub is the setting matrix times the UB matrix given, ub_inv
// its inverse, setting the setting matrix last given (the identity when none was).
struct Current_Orientation_Record {
    bool orient_set = false;
    float wave = 0.0f;
    LTMD::Mat3<float> ub{};
    LTMD::Mat3<float> ub_inv{};
    LTMD::Mat3<float> setting{};
};

inline Current_Instrm_Record Current_Instrm;
inline bool Current_Instrm_Set = false;  // never set back to false once an instrument is read
inline Current_Orientation_Record Current_Orientation;

// True when the instrument's geometry text contains "Laue" (exact case).
bool Is_Laue_Instrument(const Current_Instrm_Record& instrument);

// Reads an instrument definition file into Current_Instrm, sets Current_Orientation when the
// file holds a UBMAT block and marks the instrument set. The instrument is cleared first, so
// it holds only what this file gives (a Laue file without DET_ALPHAS leaves no efficiency
// map); a file without UBMAT leaves the orientation as it was. The orientation wavelength is the mean
// of the two wavelength limits the file leaves (WAVE gives both, WAVE_LIMITS each; 0.5 when
// neither line is present). GEOM gives the code (its first word) and the text after it, cut at
// 15 characters whatever the code's width. Failures go to the module's error pair, which is not
// cleared here.
void Read_Current_Instrm(std::string_view file_name);

// Sets Current_Orientation from a wavelength, a UB matrix and an optional setting matrix
// (stored UB = setting x ub). A product whose determinant is below 1e-5 in absolute value is
// refused with "Singular UB or Setting Matrix": the setting is stored, the rest is unchanged.
void Set_Current_UB_Matrix(float wave, const LTMD::Mat3<float>& ub,
                           const std::optional<LTMD::Mat3<float>>& setting = std::nullopt);

}  // namespace LTMD_Instrument_Data
