// Values with standard uncertainties, written value(su): 1.234(5) is 1.234 with 0.005.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

// Reads every blank-delimited word of the line as a value with an optional uncertainty
// in parentheses into values(1..n) and sigmas(1..n); both arrays are zeroed first.
// Clears the error pair, then reports "Blank line", "Bad format" or
// "Wrong format using Standard values"; the values stored before an error stay, with n.
// A line with more values than the arrays hold stops at the arrays with an error. A value or
// uncertainty past the single-precision range ("1e39", "1e38(99)") comes back, as GETNUM gives
// it, as an infinity with its sign and no error: every reader of a file refuses it with its own
// message naming the item ("a value single precision cannot hold"), which an error here would
// turn into a keyword taken as absent.
void Parse_Values_With_Sigmas(std::string_view line, std::span<float> values, std::span<float> sigmas, int& n);

// The value and, when su is not negligible (1e-7 or more), its uncertainty in
// parentheses, left-justified with a leading blank unless it starts with "-", in a
// text of text_length columns (the caller's declared length). Uncertainty digits that do
// not fit become "(*)", and a value cut to fit is followed by "(*)" too. A negative su is taken by its magnitude; an su that is not a finite number
// (NaN: it could not be computed) gives the value alone, as a negligible one does.
void Format_Value_With_Sigma(float value, float su, std::string& text, std::size_t text_length);

// The digits in parentheses of an uncertainty given in units of the value's last written
// decimal (0.019816 at three decimals is 19.816): rounded, halves away from zero, and at least
// 1 for any uncertainty above zero, so that a refined value never reads as a fixed one, (0).
// Taken by its magnitude; zero and a value that is not a finite number give 0.
double Uncertainty_Digits(double scaled);

}  // namespace LTMD_Text_Utilities
