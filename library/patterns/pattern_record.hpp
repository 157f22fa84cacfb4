// Diffraction pattern: the in-memory record of one powder pattern and the module's error pair.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Diffraction_Patterns {

inline constexpr std::size_t Error_Message_Length = 150;

// Declared widths of the record's texts; texts are held without trailing blanks and cut at
// these widths by whoever fills them.
inline constexpr std::size_t Title_Length = 180;
inline constexpr std::size_t Diffraction_Kind_Length = 20;
inline constexpr std::size_t Scattering_Variable_Length = 20;
inline constexpr std::size_t Legend_Length = 30;
inline constexpr std::size_t Instrument_Length = 20;
inline constexpr std::size_t File_Name_Length = 512;

// Module error pair shared by every pattern reader, writer and operation; the message is
// held without trailing blanks and cut at 150 characters.
inline thread_local bool Pattern_Error_Flag = false;
inline thread_local std::string Pattern_Error_Message;

// Flag false, message blank. Every reader and writer of the module starts with it.
void Clear_Pattern_Error();
// Flag true, message cut at 150 characters.
void Set_Pattern_Error(std::string_view message);

// One powder pattern. The seven per-point arrays are 0-based: point i of a file or a
// listing (1 to Point_Count) is element i - 1. An array is allocated exactly while its
// flag is true (Contribution_Count has no flag: it is allocated when non-empty). Readers
// may lower Point_Count below the allocated length; only the first Point_Count entries
// are meaningful. Default state: texts empty, numbers 0, flags false, nothing allocated.
struct Diffraction_Pattern {
    std::string Title;                // 180
    std::string Diffraction_Kind;     // 20: "neutrons_cw", "xrays_cw", "neutrons_tof", ...
    std::string Scattering_Variable;  // 20: "2theta" or "TOF"
    std::string X_Legend;             // 30
    std::string Y_Legend;             // 30
    std::string Instrument;           // 20: format code text and mode, " 12  - GSAS"
    std::string File_Name;            // 512: without directory
    std::string File_Path;            // 512: directory ending in a backslash, ".\" if none
    float X_Min = 0.0f;
    float X_Max = 0.0f;
    float Y_Min = 0.0f;
    float Y_Max = 0.0f;
    float Monitor = 0.0f;
    float Norm_Monitor = 0.0f;
    float Counting_Time = 0.0f;
    float Step = 0.0f;                // the average step for irregular abscissae
    float Sample_Temperature = 0.0f;
    float Set_Temperature = 0.0f;
    int Point_Count = 0;
    bool Constant_Step = false;       // point i at X_Min + (i - 1) Step
    bool X_Allocated = false;
    bool Y_Allocated = false;
    bool Y_Calc_Allocated = false;
    bool Background_Allocated = false;
    bool Variance_Allocated = false;
    bool Status_Allocated = false;
    // Constant wavelength: lambda1, lambda2, ratio lambda2/lambda1, K-beta (angstroms);
    // time of flight: Dtt1, Dtt2. The fifth stays 0.
    std::array<float, 5> Wavelengths{};
    std::vector<float> X;             // degrees 2theta or microseconds
    std::vector<float> Y;
    std::vector<float> Variance;      // square of the standard deviation
    std::vector<int> Point_Status;    // 1 after allocation
    std::vector<float> Y_Calc;
    std::vector<float> Background;
    std::vector<int> Contribution_Count;  // 0 after allocation
};

// Stores count into Point_Count when given, then gives all seven arrays Point_Count
// elements: Y, Y_Calc, Background, X, Variance zero, Point_Status 1, Contribution_Count 0.
// A Point_Count of 0 or below sets the error pair (" Attempt to allocate
// Diffraction_Pattern with 0-dimension") and leaves the arrays as they were. The error
// pair is not cleared on entry. No other field changes.
void Allocate_Pattern_Arrays(Diffraction_Pattern& pattern, std::optional<int> count = std::nullopt);

// Frees a group of arrays by mode word (upper-cased, trailing blanks ignored, whole word):
// "DATA" Y_Calc, Background, Variance, Point_Status; "DATAS" Y_Calc, Background,
// Point_Status; "RIETV" Point_Status; "GRAPH" Y_Calc, Background; anything else nothing.
// X, Y and Contribution_Count are never freed here. No error.
void Release_Pattern_Arrays(Diffraction_Pattern& pattern, std::string_view mode);

}  // namespace LTMD_Diffraction_Patterns
