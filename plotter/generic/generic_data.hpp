// The data of the generic graphics mode: the curves of a generic graphics data file (.gdf) or
// of the chosen quantities of a sequential-refinement summary (.seq), their styles and texts,
// and the text of the file last read. Kept in the mode's part of the program's record
// (Generic_Part().Generic_Graphics_Data).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Plotter {

inline constexpr int Generic_Max_Curves = 40;
inline constexpr int Generic_Plot_Type_Width = 5;
inline constexpr int Generic_Curve_Name_Width = 40;
inline constexpr int Generic_Text_Width = 132;
inline constexpr int Generic_File_Name_Width = 255;
inline constexpr int Generic_Line_Width = 132;

// A (points, curves) table of single-precision values, column i holding curve i: element
// (p, i), both from 1, at values[(i - 1) * points + (p - 1)]. Rows beyond a curve's point
// count hold 0.
struct Generic_Table {
    int points = 0;
    int curves = 0;
    std::vector<float> values;

    void Allocate(int point_rows, int curve_columns) {
        points = point_rows;
        curves = curve_columns;
        values.assign(static_cast<std::size_t>(point_rows) * static_cast<std::size_t>(curve_columns), 0.0f);
    }
    float& operator()(int p, int i) { return values[static_cast<std::size_t>(i - 1) * points + (p - 1)]; }
    float operator()(int p, int i) const { return values[static_cast<std::size_t>(i - 1) * points + (p - 1)]; }
    // Curve i's column, its first point first.
    const float* Column(int i) const { return values.data() + static_cast<std::size_t>(i - 1) * points; }
};

struct Generic_Graphics_Record {
    // "polyl", "scatt", "histo", "polar" or "piech"; any other value draws nothing.
    std::string Generic_Plot_Type = "polyl";
    int Generic_Curve_Count = 0;
    // Curve i (from 1) at element i - 1 in the per-curve tables.
    std::array<int, Generic_Max_Curves> Generic_Point_Count{};
    Generic_Table Generic_X, Generic_Y, Generic_Error;
    std::array<std::string, Generic_Max_Curves> Generic_Curve_Name{};
    std::array<bool, Generic_Max_Curves> Generic_Show_Key{};
    std::array<bool, Generic_Max_Curves> Generic_Error_Bars{};
    std::array<bool, Generic_Max_Curves> Generic_Markers{};
    // Markers only; a scatter curve always has its Generic_Markers flag set too.
    std::array<bool, Generic_Max_Curves> Generic_Scatter{};
    std::string Generic_Title, Generic_X_Legend, Generic_Y_Legend;
    std::string Generic_File_Name;
    // The text of the file last read, each line cut at 132 characters.
    std::vector<std::string> Generic_File_Lines;
    int Generic_Line_Count = 0;
};

}  // namespace Plotter
