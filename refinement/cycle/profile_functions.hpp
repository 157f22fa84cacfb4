// Normalised peak shapes selected by profile number, with the derivative information the
// point routines need.
#pragma once

#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

inline constexpr int Highest_Profile_Number = 13;

struct Reflection_Slot_Scratch;  // reflection_slot_terms.hpp

// What a point routine sets before each call, and what the call leaves for it. The caller
// owns the state (one per thread when points are threaded).
template <class T> struct Profile_Work_State_T {
    // inputs
    T Delta = 0;        // x - P, abscissa of the point minus the peak position
    T H = 1;            // FWHM (the left side's for profile 11)
    T H_Right = 1;      // right-side FWHM (profile 11)
    T Eta = 0;          // mixing parameter; the exponent m for profile 6
    T Eta_Right = 0;    // right-side mixing parameter (profile 11)
    T W_Left = 0;       // three-peak weights and offset (profile 4)
    T W_Right = 0;
    T Offset = 0;
    T Pearson_Normaliser = 0;  // Pearson VII c_N and 4 m (2^(1/m) - 1) (profile 6)
    T Pearson_Four_M_H2 = 0;
    T S_L = 0;          // axial-divergence totals, abscissa and position (profiles 7, 12)
    T D_L = 0;
    T X = 0;
    T Position = 0;
    bool Asymmetry = false;
    T Tof_Alpha = 0;    // time-of-flight rates (profiles 9, 10, 13)
    T Tof_Beta = 0;
    T Tof_Wavelength = 0;   // f1 of the pseudo-Voigt convolution (profile 13)
    T Tof_Kappa = 0;        // the pattern's tenth instrument value (profile 13)
    T Tof_Scale = 1;        // f2 of the pseudo-Voigt convolution (profile 13)
    // numerical profile of the run (profile 8); null: value 0
    const Refinement_Model::Numerical_Profile_Record* Numerical = nullptr;
    // the per-reflection terms of the block being computed, by overlap-ring slot (Slot_Count
    // slots); null outside a block pass
    Reflection_Slot_Scratch* Slot_Scratch = nullptr;
    int Slot_Count = 0;
    // outputs
    T U = 0;            // -d ln(value) / d z2, 0 for profiles 7, 9, 10, 12, 13
    T d_Position = 0;   // profiles 7 and 12: derivatives of the value
    T d_H = 0;
    T d_Eta = 0;
    T d_S_L = 0;
    T d_D_L = 0;
};
using Profile_Work_State = Profile_Work_State_T<float>;
using Profile_Work_State_Double = Profile_Work_State_T<double>;

// Value at one point of profile p of pattern n, normalised to unit area in the units of Delta
// (already divided by the width); z2 = (Delta / H)^2, with the width of the side in use for
// profile 11; P the peak position (profile 8). An illegal profile number ends the program
// through Show_Stop_Warning (" Illegal profile function request").
float Profile_Function_Value(int n, int p, float z2, float P, Profile_Work_State& state);
double Profile_Function_Value(int n, int p, double z2, double P, Profile_Work_State_Double& state);

}  // namespace Refinement_Cycle

namespace Refinement_Cycle {

// One reflection's pseudo-Voigt (profile 5) over a window of points, as arrays. The inputs
// are those the constant-wavelength point routine has for the reflection: its width H (> 0),
// mixing Eta, Lorentzian strain coefficient Xi (Eta = Shape1 + X 2theta + Xi H) and, when
// Asymmetric, the Gaussian asymmetry parameters and 1/tan(theta), 1/tan(2theta) (0 for a
// tangent of 0).
struct Pseudo_Voigt_Window_Inputs {
    float H = 1.0f;
    float Eta = 0.0f;
    float Xi = 0.0f;
    bool Asymmetric = false;
    float Asy1 = 0.0f, Asy2 = 0.0f, Asy3 = 0.0f, Asy4 = 0.0f;
    float Inv_Tan_Theta = 0.0f, Inv_Tan_2Theta = 0.0f;
};

// Per point i of the window, from Delta[i] = x_i - P with z = Delta / H, z2 = z^2:
//   Omega      the profile value PV(Eta, z2) / H;
//   A          the asymmetry factor 1 - S (1 without asymmetry, 1e-4 where 1 - S <= 0);
//   G_Position d ln(Omega A) / dP: 2 Delta U / H^2 plus the asymmetry's dS/dz / (A H);
//   G_Width    d ln(Omega A) / dH: (2 U z2 - 1) / H + Xi E plus the asymmetry's z dS/dz / (A H);
//   E_Eta      d ln PV / d Eta (0 where PV is not positive);
//   Fa_A, Fb_A the odd terms over A (0 without asymmetry or where A is floored),
// with U = -d ln PV / d z2. These are the terms the scalar point routine forms one point at a
// time, by its formulas in its order of operations and with its exponential, so that they are
// its bits (E_Eta is 0 where PV is subnormal, as Refinement_Broadening::Pseudo_Voigt_Log_Deta
// has it). Every pointer holds n floats.
struct Pseudo_Voigt_Window_Outputs {
    float* Omega = nullptr;
    float* A = nullptr;
    float* G_Position = nullptr;
    float* G_Width = nullptr;
    float* E_Eta = nullptr;
    float* Fa_A = nullptr;
    float* Fb_A = nullptr;
};

// The window through the widest vector instructions of the processor (chosen at run time);
// every instruction set gives the same bits.
void Pseudo_Voigt_Window(const float* delta, int n, const Pseudo_Voigt_Window_Inputs& in,
                         const Pseudo_Voigt_Window_Outputs& out);

}  // namespace Refinement_Cycle
