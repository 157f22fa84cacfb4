// Terms the point routines form from a reflection alone, kept per overlap-ring slot while a
// block of points is computed, so that the points that reach the reflection after the first
// read them instead of forming them again.
//
// Each kept term carries the inputs it was formed from and is formed again when they differ
// in any bit (another reflection in the slot, a new cycle, another job): a kept term is always
// the routine's own result for the inputs of the call, so keeping changes no result.
#pragma once

#include <cstddef>
#include <vector>

#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// sin 2theta and the cosine the displacement terms of a peak position use (cos 2theta when the
// pattern's Ilo switch is on, cos theta otherwise), from the reflection's 2theta in degrees.
struct Position_Trigonometry {
    float Two_Theta = 0.0f;
    bool Ilo = false;
    float Sin_2Theta = 0.0f;
    float Cos_Displacement = 0.0f;
    bool Set = false;
};

// The pseudo-Voigt width and mixing derivatives of a reflection (hg, hl, h as given).
struct Fwhm_Eta_Slopes {
    float HG = 0.0f, HL = 0.0f, H = 0.0f;
    float dH_dHG = 0.0f, dH_dHL = 0.0f, dEta_dHG = 0.0f, dEta_dHL = 0.0f;
    bool Set = false;
};

// A pseudo-Voigt reflection's terms over a run of points, from the window kernel: Count
// points from First_Point (1-based) on, their x - P and the kernel's seven outputs at Offset
// in the scratch's Window_Values, valid while the scratch's Generation is the entry's.
struct Pseudo_Voigt_Window_Entry {
    Pseudo_Voigt_Window_Inputs Inputs;
    int First_Point = 0;
    int Count = 0;
    std::size_t Offset = 0;
    unsigned Generation = 0;
};

struct Reflection_Slot_Terms {
    Position_Trigonometry Trigonometry;
    Fwhm_Eta_Slopes Widths;
    Pseudo_Voigt_Window_Entry Window;
};

// One block's kept terms, by slot (grown to the slot count when first used), and the values
// of the slots' windows. Window_Values is allocated once at its full size; when a window does
// not fit in what is left, every window is dropped (the generation moves on) and filling starts
// again from the front.
struct Reflection_Slot_Scratch {
    std::vector<Reflection_Slot_Terms> Slots;
    std::vector<float> Window_Values;
    std::size_t Window_Used = 0;
    unsigned Generation = 1;
};

// The scratch of the block the calling thread computes for `job`; null outside a block pass.
Reflection_Slot_Scratch* Bound_Slot_Scratch(const Refinement_Model::Refinement_Job& job);

// The kept terms of slot s (1-based) for the block the calling thread computes for `job`;
// null outside a block pass or for a slot out of range.
Reflection_Slot_Terms* Bound_Slot_Terms(const Refinement_Model::Refinement_Job& job, int s);

// sin(2theta) and the displacement cosine of a reflection at 2theta (degrees).
void Position_Trigonometry_Values(float two_theta, bool ilo, float& sin_2theta, float& cos_displacement);
// The same, kept in slot s of the bound block.
void Slot_Position_Trigonometry(const Refinement_Model::Refinement_Job& job, int s, float two_theta, bool ilo,
                                float& sin_2theta, float& cos_displacement);

// Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives of the reflection in slot s, kept
// in slot s of the bound block.
void Slot_Fwhm_Eta_Derivatives(const Refinement_Model::Refinement_Job& job, int s, float hg, float hl, float h,
                               float& dh_dhg, float& dh_dhl, float& deta_dhg, float& deta_dhl);

}  // namespace Refinement_Cycle
