// Points picked on the plot and the set of peaks to fit: the detected peaks, the background
// points and the peak-fitting table with its range and wavelengths.
#pragma once

#include <array>
#include <string>

namespace Plotter {

inline constexpr int Max_Peaks = 200;
inline constexpr int Max_Background_Points = 300;
inline constexpr int Max_Fit_Peaks = 100;
inline constexpr int Fit_Peak_Label_Width = 10;
inline constexpr int Default_Fit_Cycles = 30;

struct Peak_Entry {
    float Position = 0.0f;
    float Intensity = 0.0f;
    float Background = 0.0f;
};

// Background points in increasing x.
struct Background_Point {
    float X = 0.0f;
    float Y = 0.0f;
};

// One end of the fitting range: a background point with its refinement flag and whether it was
// set.
struct Fit_Range_End {
    float X = 0.0f;
    float Y = 0.0f;
    bool Refine = false;
    bool Set = false;
};

// One row of the peaks to fit. The routines count a row's values from the position (1st) on:
// position, intensity, refine flag, left half-width x, half-maximum level, full width, a
// further real, half-width flag, four refinement flags and three further values; the fitting
// dialogs give the shape cells their meaning.
struct Fit_Peak_Row {
    std::string Label;  // 10
    float Position = 0.0f;
    float Intensity = 0.0f;
    bool Refine = false;
    float Left_Half_Width_X = 0.0f;
    float Half_Maximum = 0.0f;
    float Full_Width = 0.0f;
    float Shape_Value = 0.0f;
    bool Half_Width_Flag = false;
    std::array<int, 4> Refine_Flags{};
    std::array<float, 3> Further_Values{};
};

// The general profile and asymmetry parameters of the fit (their meaning is the fitting
// dialogs') with one refinement flag each.
inline constexpr int Fit_Global_Parameter_Count = 9;

}  // namespace Plotter
