// The two readers of the generic graphics mode: generic graphics data files (.gdf) and
// sequential-refinement summary files (.seq). Status 0 on success, 1 on failure or cancel;
// every failure has shown its error box.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Plotter {

void Read_Gdf_File(const std::string& file_name, int& status);
// read_file true reads the file and builds its table of quantities; false reuses the table
// and choices of the last read (a file is read anew when no table is left). Both then ask
// which quantities to plot.
void Read_Seq_File(const std::string& file_name, bool read_file, int& status);

inline constexpr int Seq_Curve_Name_Width = 50;
// The curve-choice dialog of a .seq file and its controls.
inline constexpr int Seq_Choice_Dialog = 175;
inline constexpr int Seq_X_Grid = 1633, Seq_Y_Grid = 1634;
inline constexpr int Seq_Title_Field = 1635, Seq_X_Legend_Field = 1636, Seq_Y_Legend_Field = 1637;
// The radio group "Plot Type": options 1 "PolyLine", 2 "Histogram", 3 "Polar".
inline constexpr int Seq_Plot_Type_Option = 1638;

// What the last .seq read found, kept so that the choice of curves can be made again without
// reading the file (Generic_Part().Seq_Tables). Only the blocks that hold every quantity of the first block's layout are
// kept: quantity k of kept block b (both from 1) has its value and error at
// [(b - 1) * Seq_Curve_Count + (k - 1)].
struct Seq_Tables_Record {
    int Seq_Block_Count = 0;
    std::vector<std::array<int, 2>> Seq_Blocks;  // first and last line of each kept block
    int Seq_Phase_Count = 0;
    int Seq_Curve_Count = 0;                     // NUMPAR + 5
    std::vector<std::string> Seq_Curve_Names;    // "Temperature", "Global Chi**2", 3 of phase 1, NUMPAR
    // 1 checked, 0 not, one entry per quantity.
    std::vector<int> Seq_Select_X, Seq_Select_Y, Seq_Select_Error_Bars, Seq_Select_Markers, Seq_Select_Key;
    std::vector<float> Seq_Values, Seq_Errors;
};

}  // namespace Plotter
