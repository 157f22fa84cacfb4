// Position and peak widths of one reflection of a phase in a powder pattern, for one
// wavelength component: the common step of the powder reflection generator and of the
// reflection-list reader. It runs in two halves: the position half, before the caller decides
// whether the reflection falls into the pattern's window, and the width half, once the caller
// has given the reflection its index and its code.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// What the position half finds; the width half reads it back.
struct Reflection_Position {
    bool Dropped = false;     // 2theta component with sin^2(theta) outside [1e-10, 1)
    float p = 0.0f;           // stored position REFS(n,2): 2theta + shift (degrees), TOF, energy, Q or S
    float x = 0.0f;           // full position: zero + systematic terms + p, for the window test
    float Shift = 0.0f;       // peak shift of the phase's shift model
    float Sin2_Theta = 0.0f;  // 2theta patterns
    float Sin_Theta = 0.0f;
    float Cos_Theta = 0.0f;
    float Tan_Theta = 0.0f;
    float d = 0.0f;           // 1/(2s), every kind
    float ne = 1.0f;          // time of flight with the pattern's profile 10: epithermal share
};

// Who calls the width half: the two callers differ in a few terms of the widths.
enum class Reflection_Profile_Caller { Generator, Reflection_List };

// Position half for pattern and phase (1-based), component w (1 or 2), real reciprocal vector
// v (indices plus propagation vector) and s = sin(theta)/lambda of v. stored_count is the
// number of reflections stored so far for the pattern (the index the peak-shift model sees).
Reflection_Position Set_Reflection_Profile_Position(const Refinement_Model::Refinement_Job& job, int pattern, int phase, int w, const std::array<float, 3>& v,
                                                    float s, int stored_count);

// The layer factor of a layered phase's reflection of real reciprocal vector v: the layer
// order for a reflection along the stacking axis whose index is a multiple of it, else 1.
float Layer_Intensity_Factor(const Refinement_Model::Phase_Record& ph, const std::array<float, 3>& v);

// Width half for reflection n (1-based slot of the pattern) accepted from `position`: writes
// REFS(n,1..6), HALFG, HALFL, GAM, GGI, CCI, ALFI and BETI of the pattern. moment_factor is
// the caller's factor (1 for the reflection-list reader). REFS(n,4) holds d for every kind of
// pattern.
void Set_Reflection_Profile_Widths(Refinement_Model::Refinement_Job& job, int pattern, int phase, int w, const std::array<float, 3>& v, float s, int n,
                                   float moment_factor, Reflection_Profile_Caller caller,
                                   const Reflection_Position& position);

}  // namespace Refinement_Setup
