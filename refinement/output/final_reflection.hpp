// One reflection of a phase as the end-of-run walk over the phase's reflections leaves it:
// what the Rietveld decomposition gave (observed and calculated integrated intensities, their
// sigma, the observed and calculated moduli) beside what the reflection lists hold. The walk
// fills one record per kept reflection and hands it, in turn, to the reflection listing, the
// reflection export files, the TOF resolution template and the microstructure file.
#pragma once

#include <array>

namespace Refinement_Output {

struct Final_Reflection {
    int u = 0;                 // reflection slot in the pattern's lists (1-based)
    int Number = 0;            // running number of the reflection within the phase (1-based)
    int h = 0, k = 0, l = 0;   // integer indices decoded from IREFS
    int Code = 0;              // the 3-bit reflection code of IREFS
    int Ivk = 0;               // propagation vector of a satellite (IHKL), 0 for a main one
    std::array<float, 3> Hr{};  // real indices: h + k_vector for a satellite, else h, k, l
    int Mult = 0;              // MLT
    float Position = 0.0f;     // x0: REFS(2) shifted by the phase's shift and the zero
    float Hw = 0.0f;           // REFS(1), the full width at half maximum
    float Eta = 0.0f;          // the mixing value (ETA/M column) after its update
    float HwG = 0.0f;          // Gaussian width (for time of flight the listing's sqrt(8 ln2 sigma^2))
    float HwL = 0.0f;          // Lorentzian width
    float Sigma2_G = 0.0f;     // time of flight: the Gaussian variance HALFG(u) itself
    float D = 0.0f;            // REFS(4), d-spacing
    float Lp = 0.0f;           // REFS(3), the intensity factor
    float F2 = 0.0f;           // FF(u)
    float Phase_Angle = 0.0f;  // FHASEN(u), radians
    float A = 0.0f, B = 0.0f;  // ASFA(u), BSFA(u)
    float Corr = 0.0f;         // CORR(u)
    float Scale = 0.0f;        // the phase's scale factor S for the pattern
    int First_Point = 0, Last_Point = 0;  // the integration window
    float Icalc = 0.0f;
    float Iobs = 0.0f;
    float Sigma = 0.0f;        // sigma of Iobs as the listing prints it
    float Rho = 1.0f;          // sqrt(max(1e-8, C) / O), 1 when O was floored
    float O = 0.0f;            // sum of profile weight times observed/calculated ratio (after the floor)
    float V = 0.0f;            // the variance sum
    bool O_Floored = false;    // O was at or below 1e-8 and set to it
    float Fo = 0.0f, Fc = 0.0f, Sigma_Fo = 0.0f;  // moduli from Iobs and Icalc
};

// Running sums of the microstructure file of a phase (counts, sums and sums of squares of the
// apparent sizes and of the maximum strains).
struct Microstructure_Sums {
    int Size_Count = 0;
    double Size_Sum = 0.0, Size_Sum2 = 0.0;
    int Strain_Count = 0;
    double Strain_Sum = 0.0, Strain_Sum2 = 0.0;
};

}  // namespace Refinement_Output
