// Numbers as text: reals in a given width, values and translations as fractions.
#pragma once

#include <cstddef>
#include <string>

#include "library/maths/arrays.hpp"

namespace LTMD_Text_Utilities {

// x right-justified in a field of w columns (w at most 40), fixed point when it fits,
// the exponent form otherwise; "NaN" and "INF" for the non-finite values. The result
// is the 40-column text without its trailing blanks. Widths above 40 are taken as 40;
// a width below 1 gives a blank text, and a non-finite value in fewer than 3 columns
// fills them with asterisks.
std::string Real_To_Text_Width(float x, int w);

// A value as crystallographers write it in symmetry operators: an integer, a fraction
// p/q with p and q up to 9 (or 24), or a decimal number; the sign is always written
// ("+1/2", "-3/4", "+2", "0", "+0.300"). Near-integer and near-fraction tests follow
// the comparison tolerance of the numerics module.
void Real_To_Fraction_Text_Upto9(float x, std::string& text);
void Real_To_Fraction_Text_Upto24(float x, std::string& text);

// A translation vector as "(a,b,c)", each component written as above without the
// "+" of positive values: (0.5, 0, -0.25) gives "(1/2,0,-1/4)".
void Triplet_To_Fraction_Text_Upto9(const LTMD::Vec3<float>& v, std::string& text);
// The same with fractions up to 24; the text is cut to `length` columns, the caller's
// declared length (the whole text never exceeds 34 columns).
void Triplet_To_Fraction_Text_Upto24(const LTMD::Vec3<float>& v, std::string& text, std::size_t length = 34);

// The same texts for values that are data rather than symmetry translations (propagation
// vectors): integers and fractions up to 24 as above, but a value written above as a decimal
// at four places, or as asterisks, keeps every digit single precision holds ("+0.012345",
// "(0.012345,0,1/2)"), with no cut to a length.
void Real_To_Fraction_Text_Upto24_All_Digits(float x, std::string& text);
void Triplet_To_Fraction_Text_Upto24_All_Digits(const LTMD::Vec3<float>& v, std::string& text);

}  // namespace LTMD_Text_Utilities
