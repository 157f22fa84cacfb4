// Extinction factor of a single-crystal reflection from the two refinable extinction
// parameters, and the coefficients of the absorption correction of a cylindrical sample.
#pragma once

#include <array>

namespace Refinement_Setup {

// What the caller supplies for one reflection: q multiplies the extinction argument, w scales
// Ext1, A and B are the coefficients of the extinction formula.
struct Extinction_Record {
    float q = 0.0f;
    float w = 0.0f;
    float A = 0.0f;
    float B = 0.0f;
};

// Extinction factor y of a reflection of squared structure factor F2 for the mosaic model
// `model` (1 Gaussian, 2 Lorentzian; any other value gives y = 1 and zero derivatives).
// The derivatives with respect to Ext1 and Ext2 are written to whichever pointer is given.
void Extinction_Factor(float F2, const Extinction_Record& record, float Ext1, float Ext2, int model, float& y,
                       float* dy_dExt1 = nullptr, float* dy_dExt2 = nullptr);

// The ten coefficients k1..k10 of the cylinder absorption correction for a = sin(theta);
// k[0] is k1.
struct Cylinder_Absorption_Set {
    std::array<float, 10> k{};
};

// The coefficients for a = sin(theta), computed without touching the job's set (the
// constant-wavelength factor evaluates them per reflection).
Cylinder_Absorption_Set Cylinder_Absorption_Values(float a);

// The job's set, read by the time-of-flight absorption correction.
inline Cylinder_Absorption_Set Cylinder_Absorption{};

// Replaces all ten values of the job's set by those for a = sin(theta).
void Cylinder_Absorption_Coefficients(float a);

// Transmission factor of a cylinder of absorption mu (muR of the sample) with the coefficients
// `set`: Iabscor 2 exp(-(k1 + k2 mu) mu); Iabscor 4 the polynomial form below mu = 3 and the
// power law from mu = 3 on; 1 for any other model.
float Cylinder_Transmission(const Cylinder_Absorption_Set& set, int iabscor, float mu);

}  // namespace Refinement_Setup
