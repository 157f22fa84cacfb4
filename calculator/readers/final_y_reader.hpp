// The XML result file final.y of the EvalCCD integration program, read line by line: the X-ray
// wavelength, the cell, the modulation vectors and the integrated reflections. An element is
// known by the text at the start of its line, its attributes are taken from that line in
// their fixed order. Every routine reads on from where the previous one stopped.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Calculator {

// The unit on which the reflection-file reader opens final.y.
inline constexpr int FINAL_Y_UNIT = 12;

// The K-alpha-1 wavelength of the anticathode named by the SOURCE line's target; without one
// of the seven targets, or at the end of the file, a message and the end of the program.
void GET_WAVELENGTH_FROM_FINAL_Y_FILE(int unit, float& wavelength);

// a, b, c, alpha, beta, gamma of the first standard DIMENSIONS line; the end of the file is a
// message and the end of the program.
void GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(int unit, std::array<float, 6>& cell);

// The modulation vectors (at most three) of the QVEC lines before </CELL>, echoed; found is
// false and count 0 when there are none, or when the file ends first.
void GET_MODULATION_VECT(int unit, bool& found, int& count);

// The next reflection: h, k, l of the last INDEX line before the INTENSITY line, intensity and
// sigma. ok is false at the end of the file, the other outputs then as they were.
void READ_REFLEXION_FROM_FINAL_Y(int unit, int& h, int& k, int& l, float& intensity, float& sigma, bool& ok);

// The next reflection of a modulated file: after its REFLECTION line, h, k, l and the
// satellite index m = Mi x i of the last vector i whose Mi is not zero (0 when all are).
void READ_MOD_REFLEXION_FROM_FINAL_Y(int unit, int& h, int& k, int& l, int& m, float& intensity, float& sigma,
                                     int count, bool& ok);

// The value of the attribute (its mark: name, "=" and the opening quote) that begins the line,
// or that stands after a blank further on; the line becomes what follows the value's closing
// quote, left-adjusted. An attribute that is absent, or a value that is not a number, leaves
// the value as it was.
void GET_REAL_VALUE_FROM_FINAL_Y(std::string_view mark, float& value, std::string& line);
void GET_INTEGER_VALUE_FROM_FINAL_Y(std::string_view mark, int& value, std::string& line);

}  // namespace Calculator
