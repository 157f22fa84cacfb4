// Extinction factor of a single-crystal reflection from the two refinable extinction
// parameters, and the absorption correction of a cylindrical sample.
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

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
// `model` (1 Gaussian, 2 Lorentzian; any other value gives y = 1 and zero derivatives):
// y = (1 + 2x + A x^2 / (1 + B x))^(-1/2), Becker & Coppens (1974), Acta Cryst. A30, 129.
// The derivatives with respect to Ext1 and Ext2 are written to whichever pointer is given.
void Extinction_Factor(float F2, const Extinction_Record& record, float Ext1, float Ext2, int model, float& y,
                       float* dy_dExt1 = nullptr, float* dy_dExt2 = nullptr);

// Transmission A of a cylindrical sample (radius R, linear absorption mu) for the scattering
// angle 2theta in the plane normal to its axis, and dA/d(muR):
//   A = (1/pi) integral over the unit disk of exp(-muR (l_in + l_out)),
// l_in and l_out the paths in and out in units of R. sin_theta = sin(theta) of the Bragg angle
// (0 to 1). Computed by Gauss-Legendre quadrature over the disk, split where the exit direction
// grazes the rim; within 1e-3 of the integral for muR up to 40 at any angle (2e-4 up to 10).
struct Cylinder_Transmission_Value {
    double A = 1.0;
    double dA_dmuR = 0.0;
};
Cylinder_Transmission_Value Cylinder_Transmission_Integral(double muR, double sin_theta);


// The set for a = sin(theta), computed without touching the job's set.
Cylinder_Absorption_Set Cylinder_Absorption_Values(float a);

// Replaces the job's set by the one for a = sin(theta) (the bank angle of a time-of-flight
// pattern).
void Cylinder_Absorption_Coefficients(Refinement_Model::Refinement_Job& job, float a);

// Transmission factor of a cylinder of absorption mu (muR of the sample) at the angle of `set`:
// Iabscor 2 exp(-(k1 + k2 mu) mu), the form of Hewat (1979), Acta Cryst. A35, 248, whose
// constant 1.7133 (as the constant-wavelength factor has it) stands in k1 as 1.71133;
// Iabscor 4 the transmission of the cylinder (Cylinder_Transmission_Integral); 1 for any other
// model. dlnA_dmu, when given, receives d(ln A)/d(mu).
float Cylinder_Transmission(const Cylinder_Absorption_Set& set, int iabscor, float mu, float* dlnA_dmu = nullptr);

}  // namespace Refinement_Setup
