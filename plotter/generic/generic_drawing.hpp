// The drawing of the generic graphics data: x-y curves, histograms, polar and pie charts.
#pragma once

#include "plotter/shared/plot_preferences.hpp"
#include "plotter/generic/generic_part.hpp"

#include "platform/graphics/canvas.hpp"

#include <array>
#include <string_view>

namespace Plotter {

// Selects a target for the life of the object and gives the previous one back after.
class Generic_Target_Selection {
public:
    explicit Generic_Target_Selection(Graphics::Canvas& canvas) : previous_(Generic_Part().Generic_Target) { Generic_Part().Generic_Target = &canvas; }
    ~Generic_Target_Selection() { Generic_Part().Generic_Target = previous_; }
    Generic_Target_Selection(const Generic_Target_Selection&) = delete;
    Generic_Target_Selection& operator=(const Generic_Target_Selection&) = delete;

private:
    Graphics::Canvas* previous_;
};

// Each draws the whole graph of Generic_Part().Generic_Graphics_Data on Generic_Target from a cleared area.
void Generic_Plot_XY();         // "polyl" and "scatt"
void Generic_Plot_Histogram();  // "histo"
void Generic_Plot_Polar();      // "polar"
void Generic_Plot_PieChart();   // "piech"

// Justification of the title and the x legend by their position 1 "-none-", 2 "Left",
// 3 "Centre", 4 "Right"; the y legend's place by its position 1 to 10.
inline constexpr std::array<char, 4> Justification_Letters{'N', 'L', 'C', 'R'};
inline constexpr std::array<std::string_view, 10> Y_Legend_Position_Codes{"--", "TV", "TR", "T9", "CV",
                                                                         "CR", "C9", "BV", "BR", "B9"};
// The marker of a style record's marker index 1 "-none-", 2 "circle", 3 to 8 "custom1" to
// "custom6", and whether markers are drawn with it (mode 0: none).
inline constexpr std::array<int, 8> Marker_Numbers{0, 221, 222, 223, 224, 225, 226, 227};
inline constexpr std::array<int, 8> Marker_Modes{0, 4, 4, 4, 4, 4, 4, 4};

// The key's area, as fractions of the graphics area: right of the default plot area.
inline constexpr double Generic_Key_Left = 0.85, Generic_Key_Bottom = 0.5, Generic_Key_Right = 0.95,
                        Generic_Key_Top = 0.85;

// The style record (from 1) of curve i (from 1): the twelve records in turn, as the profiles
// of the main plot take them.
constexpr int Generic_Style_Record(int i) { return (i - 1) % Profile_Style_Rows + 1; }

}  // namespace Plotter
