// The one sequence in which a reflection of a profile pattern is prepared once per cycle,
// whatever the pattern's kind (constant wavelength, time of flight, energy dispersive):
//
//   begin        DERIV cleared; the reflection's pattern, phase and slots, or nothing to do
//   geometry     the reflection's own block, its indices (with a satellite's propagation
//                vector), the phase's reciprocal metric and 1/d^2
//   Bragg terms  the kind's d, angle or energy; a reflection that has none keeps what it had,
//                and no derivatives of another reflection stay in its slot
//   broadening   strain, size and peak shift of the phase's models
//   position     the kind's peak position
//   widths       the kind's widths and mixing
//   structure factor, correction   F^2 by the phase's kind, and I = F^2 CORR
//   profile terms   what the kind leaves for its point routine beyond the widths
//   derivatives  the scale's, then the kind's own; the row goes to the reflection's slot
//
// A kind is a small type with the steps that differ (see cw_reflection.cpp for the widest);
// `Prepare_Reflection<Kind>` runs them in this order. Everything lives on the stack: no
// allocation per reflection.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

// What the shared steps know of the reflection in preparation, and what the kind's steps read.
struct Reflection_Context {
    int k = 0, n = 0;           // reflection and pattern, 1-based
    std::int64_t row = 0, col = 0;
    Reflection_Code_Fields code{};
    int ph = 0;                 // phase, 1-based
    const Refinement_Model::Pattern_Record* pattern = nullptr;
    const Refinement_Model::Phase_Pattern_Record* slots = nullptr;
    const Refinement_Model::Phase_Record* phase = nullptr;
    int npar = 0;               // refined parameters
    int npr = 0;                // profile number of the phase in the pattern
    int s = 0;                  // 0-based overlap slot
    Reflection_Work w;

    // The reflection's own block of five values, from slot b0 (0: none).
    int b0 = 0;
    float o[5] = {};

    // Indices with the propagation vector of a satellite.
    std::array<float, 3> v{};
    float h = 0.0f, kk = 0.0f, l = 0.0f;
    int vk = 0;
    bool satellite = false;
    Refinement_Broadening::Quadratic_Form form{};
    float q = 0.0f;  // 1/d^2

    // Broadening: the strain's variance term, the size term and the shift, with the
    // derivatives of each with respect to its model's terms.
    float strain = 0.0f, size = 0.0f, shift = 0.0f;
    Refinement_Broadening::Derivative_Row strain_d{}, size_d{}, shift_d{};

    float I = 0.0f;  // F^2 CORR, the factor of every derivative
};

// Step "begin": DERIV cleared; false for a reflection outside the arrays, of a phase outside
// the job or that does not contribute to the pattern, or (`needs_angle_store`) when the
// per-slot angle store TANN is not allocated.
bool Begin_Reflection(int k, int n, bool needs_angle_store, Reflection_Context& r);

// Step "geometry": the own block when the kind has one, indices, metric and 1/d^2.
void Reflection_Geometry(Reflection_Context& r, bool own_block);

// A reflection without Bragg terms: its slot's stored derivatives cleared.
void Clear_Slot_Derivatives(const Reflection_Context& r);

// Step "broadening" with the kind's wavelength index and the argument of its shift model.
void Broadening_Terms(Reflection_Context& r, int wavelength, float shift_argument);

// The squared structure factor of the phases that have one: every kind but the stored
// intensities; the magnetic part of a nuclear-and-magnetic or modulated phase is cleared in
// its own store first. Leaves FF as read for stored intensities. The value of F^2.
using Structure_Factor_Routine = float (*)(int pattern, int reflection, int phase, int nsym, int nat, int offset,
                                           int cen, const std::array<float, 3>& h, float s2);
float Phase_Kind_Structure_Factor(const Reflection_Context& r, Structure_Factor_Routine routine);

// The kind's line for a width that had to be replaced: text, peak position, phase, fixing.
using Negative_Width_Report = void (*)(const char* text, float position, int phase, const char* fixing);

// The Gaussian FWHM from its square hg2, stored in HALFG: a negative square gives the floor
// 1.0e-10, sets neg_g to -1 and is reported with `text`. The width.
float Gaussian_Width(const Reflection_Context& r, float hg2, float position, int& neg_g, const char* text,
                     Negative_Width_Report report);

// Profile 7: the Lorentzian FWHM hl (a negative one replaced by the floor as above, with
// neg_l), stored in HALFL, and the pseudo-Voigt FWHM and mixing of hg and hl, the mixing in
// GAM. The total FWHM.
float Voigt_Width(const Reflection_Context& r, float hg, float hl, float position, int& neg_l, const char* text,
                  Negative_Width_Report report);

// Derivative helpers shared by the kinds' derivative steps.
// Scale: I / scale.
void Add_Scale_Derivative(const Reflection_Context& r);
// Peak-shift model: Shift1 .. Shift3 for the axial and structure-factor-phase models, the
// block of twenty-one terms for the others, each `factor` times its model derivative.
void Add_Shift_Model_Derivatives(const Reflection_Context& r, float factor);
// Cell metric: `factor` times the monomial of each coefficient A .. F; a satellite's
// propagation-vector components through dQ/dk.
void Add_Metric_Derivatives(const Reflection_Context& r, float factor);
// DERSTO's row of the reflection's slot from DERIV; the number of columns written.
int Store_Slot_Derivatives(const Reflection_Context& r);

// The steps a kind may leave out.
struct Reflection_Kind_Defaults {
    void Begin(const Reflection_Context&) {}
    void Unplaced(const Reflection_Context&) {}
    void Profile_Terms(const Reflection_Context&) {}
    void Finish(const Reflection_Context&, int /*columns*/) {}
};

// The sequence above with the steps of `Kind`: Own_Block and Needs_Angle_Store (constants),
// Bragg_Terms (false: no position), Wavelength and Shift_Argument (for the broadening),
// Position, Widths, Structure_Factor, Correction and Derivatives; Begin, Unplaced,
// Profile_Terms and Finish when it has them.
template <class Kind>
void Prepare_Reflection(int k, int n, int& neg_g, int& neg_l) {
    Reflection_Context r;
    if (!Begin_Reflection(k, n, Kind::Needs_Angle_Store, r)) return;
    Kind kind;
    kind.Begin(r);
    Reflection_Geometry(r, Kind::Own_Block);
    if (!kind.Bragg_Terms(r)) {
        Clear_Slot_Derivatives(r);
        kind.Unplaced(r);
        return;
    }
    Broadening_Terms(r, kind.Wavelength(r), kind.Shift_Argument());
    kind.Position(r);
    kind.Widths(r, neg_g, neg_l);
    kind.Structure_Factor(r);
    kind.Correction(r);
    kind.Profile_Terms(r);
    if (r.npar == 0) return;
    Add_Scale_Derivative(r);
    kind.Derivatives(r);
    kind.Finish(r, Store_Slot_Derivatives(r));
}

}  // namespace Refinement_Cycle
