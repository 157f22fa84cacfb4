// The last two blocks of the MENDEL report for one label: the X-ray form-factor coefficients of
// the atom or ion (with its f0 curve as a plot file under MENDEL ... PLOT) and the
// anomalous-dispersion corrections f' and f'' of the element for five radiations. Both read the
// library's tables XRAY_FORM and ANOMALOUS_SCFAC.
#pragma once

#include <array>
#include <string_view>

namespace Calculator {

// Points of the f0 curve: s = 0, 0.02, ..., 1.50 per angstrom.
inline constexpr int F0_Curve_Points = 76;

// The coefficients of the XRAY_FORM entry whose symbol equals SYMB_CAR (letter case aside, no
// prefix matching: an ion is written as in the table, "Fe+3"), or a "not tabulated" line. The
// plot-data arrays are given 76 points on every call. With KEYWORD_FLAGS.MENDEL_PLOT, writes
// <SYMBOL>_X_scat_fact_versus_stl.cgf of f0 against sin(theta)/lambda and names it.
void WRITE_X_RAYS_SCATT_FACTORS(std::string_view SYMB_CAR);

// f' and f'' for Cr, Fe, Cu, Mo and Ag radiation of the ANOMALOUS_SCFAC entry of the element
// symbol SYMB_CAR (no charge), or a "not tabulated" line.
void WRITE_X_RAYS_ANOMALOUS_FACTORS(std::string_view SYMB_CAR);

// f0(s) of the coefficients, summed in single precision in the order a1..a4, then c.
float Xray_Form_Factor(const std::array<float, 4>& a, const std::array<float, 4>& b, float c, float s);

}  // namespace Calculator
