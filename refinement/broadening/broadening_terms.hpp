// Per-reflection broadening, peak-shift and pseudo-Voigt width terms, and the point background.
//
// Indices are the 1-based numbers of the model (pattern n, reflection i, phase p, point i,
// wavelength index t = 1 or 2); the routines convert to the model's 0-based slots themselves.
// All arithmetic is single precision.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"

namespace Refinement_Broadening {

// The cell quadratic form of a phase as the width routines pass it: the upper triangle holds
// the coefficients of 1/d^2 = A h^2 + B k^2 + C l^2 + D k l + E h l + F h k as
//   [0][0] A  [0][1] F  [0][2] E
//             [1][1] B  [1][2] D
//                       [2][2] C
// The lower triangle is not read.
using Quadratic_Form = Refinement_Model::Real33;

// Derivative rows of the strain, size and shift terms: 21 entries owned by the caller.
inline constexpr int Derivative_Entries = 21;
using Derivative_Row = std::array<float, Derivative_Entries>;

// Scalar product of the reciprocal vector h with the vector v through the quadratic form:
// sum over i <= j of M_ij (h_i v_j + h_j v_i) / 2.
float Form_Scalar_Product(const Quadratic_Form& form, const Refinement_Model::Real3& h,
                          const Refinement_Model::Real3& v);

// ---------------------------------------------------------------------------------------
// The strain, size, shift and background terms read the phases, patterns and arrays of the job
// they are given.
//
// Anisotropic strain. DST (variance-like, in the units of the pattern's abscissa squared) of
// reflection i of phase p in pattern n with real indices (h, k, l) and q = 1/d^2; the
// coefficients are the phase's fifteen strain slots (18 .. 32) in the pattern. The model is
// chosen by the phase's Str and Strain_Model (the Laue class index for Str 1 and 4). deriv,
// when given, receives dDST/dS_j in entries 1 .. (number of coefficients), the rest 0.
// A reflection number above MaxREFLX stops the program (Show_Stop_Warning with stop).
void STRAIN(const Refinement_Model::Refinement_Job& job, int n, int i, float h, float k, float l, int p,
            float& dst, float q, const Quadratic_Form& form, Derivative_Row* deriv = nullptr);

// Anisotropic size. SZ, the coefficient of 1/cos(theta) in the Lorentzian width (or the
// corresponding term of the other pattern kinds), for reflection i of phase p in pattern n,
// wavelength index t; coefficients are the phase's nine size slots (51 .. 59). deriv, when
// given, receives dSZ/dZ_j in entry j.
void Size_Broadening_Harmonics(const Refinement_Model::Refinement_Job& job, int n, int i, int t, float h,
                               float k, float l, int p, float& sz, float q, const Quadratic_Form& form,
                               Derivative_Row* deriv = nullptr);

// Anisotropic peak shift of reflection i of phase p in pattern n, wavelength index t; g is
// tan(theta) for constant-wavelength patterns, the caller's own abscissa quantity otherwise.
// The model is the phase's ModS; Shift1 is slot 38, the shift block slots 64 .. 84. deriv,
// when given, receives dshift/dcoefficient (entry 1 Shift1 for ModS 1, -1 and 2; entry c
// condition c for the selective model; the shift block's entries otherwise).
void Reflection_Peak_Shift(const Refinement_Model::Refinement_Job& job, int n, int i, int t, float h, float k,
                           float l, int p, float g, float& shift, float q, const Quadratic_Form& form,
                           Derivative_Row* deriv = nullptr);

// ---------------------------------------------------------------------------------------
// Pseudo-Voigt width and shape functions (Thompson, Cox & Hastings (1987), J. Appl. Cryst. 20, 79).
// hg, hl: Gaussian and Lorentzian FWHM; h total FWHM; x = (delta / h)^2.

// h = T(hg, hl)^(1/5) of the fifth-order width polynomial; eta of the mixing cubic in hl/h,
// floored at 1.0e-6.
void Pseudo_Voigt_Fwhm_Eta(float hg, float hl, float& h, float& eta);

// Mode 0: h = |T|^(1/5) and q = hl / h written, eta (floored) when given. Mode 1: with h given,
// dh/dhg and dh/dhl, only when both are given. Mode 2: with q given, deta/dq when given.
// Any other mode does nothing.
void Pseudo_Voigt_Fwhm_Eta_By_Mode(int mode, float hg, float hl, float& h, float& q, float* eta = nullptr,
                                   float* dh_dhg = nullptr, float* dh_dhl = nullptr, float* deta_dq = nullptr);

// With h given (not recomputed): dh/dhg, dh/dhl, deta/dhg, deta/dhl (no floor on eta).
void Pseudo_Voigt_Fwhm_Eta_Derivatives(float hg, float hl, float h, float& dh_dhg, float& dh_dhl,
                                       float& deta_dhg, float& deta_dhl);

// Pseudo-Voigt of unit area times h (divide by h for the normalised profile).
float Pseudo_Voigt_Unit_Area(float eta, float x);
// Minus its derivative with respect to x.
float Pseudo_Voigt_Unit_Area_Slope(float eta, float x);
// Its derivative with respect to eta.
float Pseudo_Voigt_Unit_Area_Deta(float x);
// d ln PV / d eta of the pseudo-Voigt PV = pv whose derivative in eta is dpv_deta: their
// quotient, 0 where pv is 0 or subnormal. A pure Gaussian is subnormal from about 5.6 widths
// out (6.1 widths to underflow), where the quotient overflows; such a point is treated as one
// where PV is 0.
float Pseudo_Voigt_Log_Deta(float pv, float dpv_deta);
// The same of the unit-area pseudo-Voigt of mixing eta at x.
float Pseudo_Voigt_Unit_Area_Log_Deta(float eta, float x);
// Pseudo-Voigt of height 1 at the peak, and its derivative with respect to eta.
float Pseudo_Voigt_Unit_Height(float eta, float x);
float Pseudo_Voigt_Unit_Height_Deta(float x);

// Gaussian and Lorentzian FWHM of the Voigt function equivalent to a pseudo-Voigt of FWHM h
// and mixing eta, by the integral-breadth formulas of de Keijser et al. (1982),
// J. Appl. Cryst. 15, 308. The formulas are fits and are not clamped.
void Pseudo_Voigt_To_Voigt_Widths(float h, float eta, float& hg_v, float& hl_v);

// ---------------------------------------------------------------------------------------
// Direction harmonics of a reflection.

// How the unit vector along the scattering vector is obtained.
enum class Harmonic_Direction {
    Cartesian,   // Cartesian reciprocal components in the phase's cell, divided by sqrt(q)
    Hexagonal,   // sqrt(A)(h + k/2), sqrt(B) (sqrt(3)/2) k, sqrt(C) l, divided by sqrt(q)
    Orthogonal,  // sqrt(A) h, sqrt(B) k, sqrt(C) l, divided by sqrt(q)
};

Refinement_Model::Real3 Reflection_Direction(Harmonic_Direction way, float h, float k, float l, float q,
                                             const Quadratic_Form& form, const LTMD_Unit_Cell::Cell_Type& cell);

// The symmetry-adapted real spherical harmonics and cubic harmonics of the broadening
// models, with their own normalisations (P = plus, M = minus).
enum class Harmonic {
    Y00, Y20, Y21P, Y21M, Y22P, Y22M, Y40, Y42P, Y42M, Y43P, Y43M, Y44P, Y44M,
    Y60, Y63P, Y63M, Y64P, Y64M, Y66P, Y66M,
    K00, K41, K61, K62, K81,
};

// Polar axis of the harmonics: z (the default), or y for the monoclinic setting with unique
// axis b (equatorial pair (z, x)).
enum class Polar_Axis { Z, Y };

// Value of one harmonic at the unit vector u.
float Harmonic_Value(Harmonic which, const Refinement_Model::Real3& u, Polar_Axis polar = Polar_Axis::Z);

// ---------------------------------------------------------------------------------------
// Background under point i of pattern n: BK(i, n), or, for a background curve read from a file
// with transforming coefficients (Nba 1 given positive), a B((1 + c) x + d) + b with the
// coefficients a, b, c, d of pattern places 14 .. 17 and B the curve interpolated linearly.
float Point_Background(const Refinement_Model::Refinement_Job& job, int i, int n);

}  // namespace Refinement_Broadening
