// The fraction table that the matrix-element and modulation-vector readers use in place of
// decimal numbers, and the accented-letter table that turns texts bound for CIF files into
// plain ASCII.
#pragma once

namespace Calculator {

// Fills RATIO_STRING_POS, RATIO_STRING_NEG, RATIO_REAL_POS and RATIO_REAL_NEG: 35 fractions from
// halves to ninths, "1/2" to "10/9", with their nearest single-precision values.
void DEF_FRACTIONS();
// Fills the 14 rows of ACCENTS (letter byte, TeX form, HTML entity, numeric entity) and sets
// accent_count to 14.
void DEF_ACCENTS();

}  // namespace Calculator
