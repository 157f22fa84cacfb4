// The calculator's writer of .cgf plot files: one curve (X, Y and a label per point) with the
// legend lines of its kind, for plotters outside the calculator.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// Width of the labels of the plot-data arrays (CGF_data_string); reflection labels
// (HKL_string) are 42 characters.
inline constexpr int CGF_Label_Width = 64;
inline constexpr int HKL_Label_Width = 42;

// Writes the whole plot file file_name (trailing blanks removed) of the first n points: header,
// the legend lines of the kind ("sinTheta", "d_hkl", "theta", "bcoh", "sedinc", "sea",
// "RE_data_mod", "RE_data_Re", "RE_data_Im", "density", "radius", "weight", or a kind that
// begins with "f0", the X-ray scattering factor of the label after its first ":"), the ranges,
// one pattern block, one row (F10.6,1X,F15.5,5X,A) per point with its label at label_width
// characters, and the end line. The file is written whole or not at all; false, with a message,
// when it cannot be written.
bool CREATE_CGF_FILE(std::string_view file_name, std::span<const float> X, std::span<const float> Y,
                     std::span<const std::string> labels, int n, std::string_view kind,
                     int label_width = CGF_Label_Width);

// Appends the data rows of the first n points, in the layout above, to the plot file open on
// unit; writes nothing else. False when a row cannot be written.
bool CREATE_CGF_FILE_MULTI(int unit, std::span<const float> X, std::span<const float> Y,
                           std::span<const std::string> labels, int n, int label_width = CGF_Label_Width);

// The two lines that open every plot file the calculator writes: what made it, then "#".
std::vector<std::string> Cgf_Heading_Lines();

// The lines that open one pattern block: "# >>>>>>>> PATTERN #: " and the number text, the title,
// the number of points (I8), marker 4, size 1.5, the style (I1) and the data heading.
std::vector<std::string> Cgf_Pattern_Lines(std::string_view number, std::string_view title, int points, int style);

// Says that the plot file cannot be created when it was not written; returns written.
bool Cgf_File_Written(bool written, std::string_view file_name);

// Tells the user the plot file's name and that it is meant for a plotter outside the calculator
// (the suite's own plotter does not read the calculator's plot files, so none is started).
void Announce_Plot_File(std::string_view file_name);

// One data row: X as F10.6, a blank, Y as F15.5, five blanks and the label at label_width.
std::string Cgf_Data_Row(float x, float y, std::string_view label, int label_width);

// The upper end of the X range: the largest abscissa raised to the next tenth above it
// (single precision, truncated toward zero after adding one tenth: 0.85 -> 0.9, 0.5 -> 0.6).
float Cgf_Rounded_Maximum(float largest);

}  // namespace Calculator
