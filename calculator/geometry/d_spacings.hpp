// d-spacings and Bragg angles of Miller indices with the current cell and wavelength: the HKL
// listing (with the satellites of a modulation vector and the reflections the space group
// forbids), 2theta of one sin(theta)/lambda, and the angles of the loaded reflections.
#pragma once

namespace Calculator {

// The listing of the reflections of the HKL keyword: d, sin(theta)/lambda, Q and, with a
// wavelength, theta and 2theta (with the 2theta shift).
void CALCUL_DHKL();
// 2theta (degrees) of sin(theta)/lambda with the current wavelength; 180 when out of reach.
void CALCUL_2THETA(float stl, float& two_theta);
// 2theta (degrees) with the 2theta shift of SHIFT_2TH applied: constant + cos and sin terms of
// the computed angle. Every 2theta the calculator lists from the cell goes through it.
float Shifted_2Theta(float two_theta);
// sin(theta)/lambda, d and theta of every loaded reflection; needs a cell and a wavelength.
void CALCUL_THETA();
// The loaded reflections after the cell has changed: sin(theta)/lambda and d from the new cell,
// and theta too when a wavelength is known (CALCUL_THETA, which sets the angles flag); without
// one the angles flag is lowered. Nothing without a cell.
void Derive_Loaded_Reflections_From_New_Cell();

}  // namespace Calculator
