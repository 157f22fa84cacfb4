// Pattern readers: the line, field and free-format reads the instrument, X-ray, time-variable
// and multi-bank readers share (not part of the module's calls).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/patterns/pattern_record.hpp"
#include "library/patterns/pattern_record_lines.hpp"

namespace LTMD_Diffraction_Patterns::Reading {

// Largest number of points a reader allocates from a header (seven arrays of 4 bytes per
// point: 280 MB). A header whose range or count asks for more is refused, so that a wrong
// step or a corrupt count cannot exhaust memory.
inline constexpr int Max_Pattern_Points = 10'000'000;

// The next line of the unit, cut at length characters and held without trailing blanks
// (Read_Pattern_Line). False at the end of the file or on a read error.
bool Next_Line(int unit, std::string& line, std::size_t length);

// The line without its leading blanks.
std::string_view Without_Leading_Blanks(std::string_view line);

bool Starts_With(std::string_view line, std::string_view key);
bool Contains(std::string_view line, std::string_view text);

// A fixed-column numeric field: columns first to first + width - 1 (first counted from 1),
// read as Fortran reads Fw.d (blanks ignored, an all-blank field or one past the end of the
// line is 0, a field without a decimal point has `implied` decimals). False when the field
// holds something that is not a number.
bool Fixed_Real(std::string_view line, int first, int width, int implied, float& value);
bool Fixed_Integer(std::string_view line, int first, int width, int& value);

// Whether the field of those columns is blank (or past the end of the line).
bool Field_Is_Blank(std::string_view line, int first, int width);

// Free-format (list-directed) reads of reals from a text or from the next records of a unit.
bool Free_Reals(std::string_view text, std::span<float> values);
bool Free_Reals(int unit, std::span<float> values);
// The first value of a text, read in free format; false (value unchanged) when none reads.
bool Free_Real(std::string_view text, float& value);
bool Free_Integer(std::string_view text, int& value);

// The number of points of a range count computed in single precision (already offset by
// its rounding term): the integer part; 0 when the value is 0 or below or not finite (a zero
// step), which callers refuse; nullopt when it exceeds Max_Pattern_Points.
std::optional<int> Points_From(float value);

// Allocates the pattern's arrays for n points (1 to Max_Pattern_Points); false, with the
// error pair set, when the allocation fails.
bool Allocate_Points(Diffraction_Pattern& pattern, int n);

// X(i) = X_Min + (i - 1) Step for the first n points.
void Fill_Abscissae(Diffraction_Pattern& pattern, int n);

// The variance of point `point` (counted from 1) from its standard deviation: sigma squared.
// False, with the error pair set, when single precision cannot hold the square: an infinite
// variance would give the point a weight of zero without a word.
bool Variance_From_Sigma(float sigma, int point, float& variance);

// False, with the error pair set, when an abscissa, intensity or variance of the first
// Point_Count points is not finite: a number in the file beyond single precision (1e39)
// reads as an infinity, which no plot or fit can use.
bool Finite_Points(const Diffraction_Pattern& pattern);

// Intensity and standard deviation of point `point` as values per `per` units of the width
// of its bin (y per / width), for the readers that give counts per unit of abscissa. False,
// with the error pair set, when the bin has no positive width (abscissae that do not
// increase) or the quotient overflows.
bool Per_Unit_Width(float& y, float& sigma, float width, float per, int point);

// Texts of the messages several readers share.
inline constexpr std::string_view No_Points_Message = " Error in Intensity file, Number of points negative or zero!";
inline constexpr std::string_view Too_Many_Points_Message =
    " Error in Intensity file, Number of points above 10000000, check the range and step!";

}  // namespace LTMD_Diffraction_Patterns::Reading
