// Calculated intensities (or flipping ratios) of monochromatic single-crystal patterns, once per
// refinement cycle: per reflection the squared structure factor with its derivatives, the
// extinction correction, the scale factor of the reflection's code and the lambda/2 harmonic;
// per observation (or group of reflections closed by one observation) one rank-one update of
// the normal matrix RJAC (upper triangle) and vector VX.
//
// The integrated-intensity reflections of a pattern are stored from MaxREFLX downwards, one
// block per phase; numbers are 1-based (pattern, reflection row, phase).
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

// Parameter slots (1-based) of a phase in an integrated-intensity pattern.
inline constexpr int Slot_Metric_First = 6;    // reciprocal metric A..F in slots 6 to 11
inline constexpr int Slot_Lambda_Half = 35;    // x-Lambda/2, the fraction of the harmonic
inline constexpr int Slot_Chiral_Fraction = 39;
inline constexpr int Max_Scale_Factors = 24;

// The value and the parameter number of a phase's slot (1-based) in a pattern; 0 outside the
// slots.
inline float Slot_Value(const Refinement_Model::Phase_Pattern_Record& pp, int slot) {
    return slot >= 1 && slot <= Refinement_Model::Profile_Slots ? pp.Profile_Value[std::size_t(slot - 1)] : 0.0f;
}
inline int Slot_Number(const Refinement_Model::Phase_Pattern_Record& pp, int slot) {
    return slot >= 1 && slot <= Refinement_Model::Profile_Slots ? pp.Profile_Param_Number[std::size_t(slot - 1)]
                                                                : 0;
}

// The lambda/2 mark of reflection row i (1-based) of pattern n; 0 outside the array.
int Lambda_Half_Mark(Refinement_Model::Refinement_Job& job, int i, int n);

// The slot of scale-factor number s (0 to 24; 0 is taken as 1). A number outside 0..24 has
// no slot: 0.
int Scale_Factor_Slot(int s);

// The rows of one phase's block in pattern n: first..last (empty when last < first), the
// number of reflections of all phases of the pattern (Ntotal) and the rows the arrays have.
struct Intensity_Block {
    int first = 1;
    int last = 0;
    int total = 0;
    int rows = 0;
};
Intensity_Block Phase_Intensity_Block(Refinement_Model::Refinement_Job& job, int n, int ph);

// Indices, scattering vector and (sin(theta)/lambda)^2 of reflection row i of phase ph in
// pattern n (a satellite's vector added), with G* the reciprocal metric of slots 6 to 11.
struct Reflection_Geometry {
    std::array<int, 3> hkl{};
    std::array<float, 3> H{};
    float s2 = 0.0f;
};
Refinement_Model::Real33 Reciprocal_Metric(const Refinement_Model::Phase_Pattern_Record& pp);
float Quarter_Metric_Sum(const Refinement_Model::Real33& g, const std::array<float, 3>& H);
Reflection_Geometry Decode_Reflection(Refinement_Model::Refinement_Job& job, int n, int i, int ph, const Refinement_Model::Real33& g);

// The harmonic switch of a phase in a pattern: x-Lambda/2 refined or above 1e-4.
bool Harmonic_Active(const Refinement_Model::Phase_Pattern_Record& pp);

// Before the harmonics of phase ph are computed: the spare rows MaxREFLX - Ntotal - k below
// the blocks must exist for every harmonic of the phase; stops with a message otherwise.
void Check_Harmonic_Room(Refinement_Model::Refinement_Job& job, int n, int ph, const Intensity_Block& b);

// The spare row of the k-th harmonic of a phase, given its reflection row i: the code columns
// of i are copied there so that the routines reading them at the spare row see those of i.
int Prepare_Harmonic_Row(Refinement_Model::Refinement_Job& job, int n, int i, const Intensity_Block& b, int k);

// The calculated squared structure factor (or flipping ratio, or magnetic intensity) of row i
// of phase ph in pattern n, by the phase kind Jbt; derivatives are added into DERIV, which the
// caller clears. Magnetic kinds (Jbt +-1, +-10) go through Magnetic_Phase_Intensity, with
// chiral fractions and magnetic domains and the domain contribution rows of the first cycle.
// Kinds whose structure factors this build lacks stop with a clear message.
float Intensity_Structure_Factor_Driver(Refinement_Model::Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen,
                                        const std::array<int, 3>& hkl, const std::array<float, 3>& H, float s2);

// One call per cycle for pattern n with npar refined parameters; without twin domains, and
// with them (the reflection code is then the domain number).
void Single_Crystal_Intensities(Refinement_Model::Refinement_Job& job, int n, int npar);
void Single_Crystal_Intensities_Domains(Refinement_Model::Refinement_Job& job, int n, int npar);

// After all phases: the extinction routine's pending warning line, once, when its flag is up.
void Show_Extinction_Warning(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Intensities
