// The magnetic intensity of a reflection of an integrated-intensity phase, shared by the
// monochromatic single-crystal and the Laue drivers: the phase's magnetic routine called once,
// for both chiralities mixed by the chiral fraction, or for every magnetic domain weighted by
// its populations, with the derivatives of all of them. Numbers are 1-based.
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// Squared magnetic interaction vector of reflection index i of phase ph in pattern n, the
// propagation-vector number of the reflection given (0 for a fundamental). The routine is the
// multi-helical one for Hel 2, the basis-function one for Isy -2, else the Fourier-coefficient
// one. Without magnetic domains: one call, or with a chiral fraction c the two chiralities,
// (1 - c) I1 + c I2, with d/dc = I2 - I1. With a magnetic-domain set (MAGDOM): the sum over the
// domains of p_m I_m (each domain's operator, TWIN making it a twin law on the indices), plus
// p'_m I'_m of the opposite chirality when the set carries second populations; the population
// derivatives against the last population (or the last second one), which is one minus the
// others. Every call's derivatives enter DERIV weighted like its intensity, added to what DERIV
// held. With `trace`, in the first cycle of a pattern whose Hkl is 10, one row of the domain
// contribution file: H, the result and every domain's intensity.
float Magnetic_Intensity(Refinement_Model::Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen, const std::array<float, 3>& H,
                         float s2, int satellite, bool trace);

// The calculated value of a magnetic phase kind: Jbt +-1 the magnetic intensity; Jbt +-10 a
// satellite's magnetic intensity, a fundamental's nuclear F2 plus its magnetic intensity when
// the phase has magnetic matrices and no propagation vector, or magnetic operators. The
// magnetic intensity is kept in BK at point MaxPOINT - MaxREFLX + i for the magnetic agreement
// factor. Other kinds: 0.
float Magnetic_Phase_Intensity(Refinement_Model::Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen,
                               const std::array<float, 3>& H, float s2, int satellite, bool trace);

// The magnetic intensity of row i of pattern n into BK at point MaxPOINT - MaxREFLX + i.
void Store_Magnetic_Intensity(Refinement_Model::Refinement_Job& job, int n, int i, float value);

}  // namespace Refinement_Intensities
