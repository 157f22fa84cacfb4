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
#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/refinement_job.hpp"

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
bool Begin_Reflection(Refinement_Model::Refinement_Job& job, int k, int n, bool needs_angle_store,
                      Reflection_Context& r);
// The same without clearing DERIV: what the reflection is, read only.
bool Reflection_Identity(Refinement_Model::Refinement_Job& job, int k, int n, bool needs_angle_store,
                         Reflection_Context& r);

// Step "geometry": the own block when the kind has one, indices, metric and 1/d^2.
void Reflection_Geometry(Refinement_Model::Refinement_Job& job, Reflection_Context& r, bool own_block);

// A reflection without Bragg terms: its slot's stored derivatives cleared.
void Clear_Slot_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r);

// Step "broadening" with the kind's wavelength index and the argument of its shift model.
void Broadening_Terms(Refinement_Model::Refinement_Job& job, Reflection_Context& r, int wavelength,
                      float shift_argument);

// The squared structure factor of the phases that have one: every kind but the stored
// intensities; the magnetic part of a nuclear-and-magnetic or modulated phase is cleared in
// its own store first. Leaves FF as read for stored intensities. The value of F^2.
using Structure_Factor_Routine = float (*)(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                           int phase, int nsym, int nat, int offset, int cen,
                                           const std::array<float, 3>& h, float s2);
float Phase_Kind_Structure_Factor(Refinement_Model::Refinement_Job& job, const Reflection_Context& r,
                                  Structure_Factor_Routine routine);

// The kind's line for a width that had to be replaced: text, peak position, phase, fixing.
using Negative_Width_Report = void (*)(const char* text, float position, int phase, const char* fixing);

// The Gaussian FWHM from its square hg2, stored in HALFG: a negative square gives the floor
// 1.0e-10, sets neg_g to -1 and is reported with `text`. The width.
float Gaussian_Width(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float hg2, float position,
                     int& neg_g, const char* text, Negative_Width_Report report);

// Profile 7: the Lorentzian FWHM hl (a negative one replaced by the floor as above, with
// neg_l), stored in HALFL, and the pseudo-Voigt FWHM and mixing of hg and hl, the mixing in
// GAM. The total FWHM.
float Voigt_Width(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float hg, float hl,
                  float position, int& neg_l, const char* text, Negative_Width_Report report);

// Derivative helpers shared by the kinds' derivative steps.
// Scale: I / scale.
void Add_Scale_Derivative(Refinement_Model::Refinement_Job& job, const Reflection_Context& r);
// Peak-shift model: Shift1 .. Shift3 for the axial and structure-factor-phase models, the
// block of twenty-one terms for the others, each `factor` times its model derivative.
void Add_Shift_Model_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float factor);
// Cell metric: `factor` times the monomial of each coefficient A .. F; a satellite's
// propagation-vector components through dQ/dk.
void Add_Metric_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float factor);
// DERSTO's row of the reflection's slot from DERIV; the number of columns written.
int Store_Slot_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r);

// The shared steps, defined here so that each kind's sequence inlines them.
namespace Reflection_Pipeline_Slots {
inline constexpr int Scale = 1;
inline constexpr int Metric = 6;        // A .. F in 6 .. 11
inline constexpr int Shift1 = 38;       // Shift1 .. Shift3 in 38 .. 40
inline constexpr int Shift_Block = 64;  // 64 .. 84
inline constexpr int Shift_Block_Terms = 21;
inline constexpr float Width_Floor = 1.0e-10f;
}  // namespace Reflection_Pipeline_Slots

inline bool Begin_Reflection(Refinement_Model::Refinement_Job& job, int k, int n, bool needs_angle_store,
                             Reflection_Context& r) {
    auto& deriv = job.Parameter_Arrays.DERIV;
    std::fill(deriv.begin(), deriv.end(), 0.0f);
    return Reflection_Identity(job, k, n, needs_angle_store, r);
}

inline bool Reflection_Identity(Refinement_Model::Refinement_Job& job, int k, int n, bool needs_angle_store,
                                Reflection_Context& r) {
    using namespace Refinement_Model;
    const auto& par = job.Parameter_Arrays;
    const auto& ref = job.Reflection_Arrays;
    if (n < 1 || n > Max_Patterns || n > ref.IREFS.Columns || k < 1 || k > ref.IREFS.Rows) return false;
    if (needs_angle_store && par.TANN.empty()) return false;
    r.k = k;
    r.n = n;
    r.row = k - 1;
    r.col = n - 1;
    r.code = Split_Reflection_Code(ref.IREFS(r.row, r.col));
    r.ph = r.code.Phase;
    if (r.ph < 1 || r.ph > Max_Phases || r.ph > job.Job.Nph) return false;
    r.pattern = &job.Per_Pattern_Block[std::size_t(n - 1)];
    r.slots = &r.pattern->Phase[std::size_t(r.ph - 1)];
    if (r.slots->Contribution == 0) return false;
    r.phase = &job.Phase[std::size_t(r.ph - 1)];
    r.npar = std::max(job.Job.N_Refined_Parameters, 0);
    r.w.pattern = r.pattern;
    r.w.slots = r.slots;
    r.w.limit = int(std::min<std::size_t>(std::size_t(r.npar), par.DERIV.size()));
    r.npr = r.slots->Npr != 0 ? r.slots->Npr : r.pattern->Npr;
    r.s = CW_Overlap_Slot(job, k);
    return true;
}

inline void Reflection_Geometry(Refinement_Model::Refinement_Job& job, Reflection_Context& r, bool own_block) {
    using namespace Refinement_Model;
    const auto& ref = job.Reflection_Arrays;
    if (own_block && ref.SPEC_REF(r.row, r.col) != 0) {
        const int c = ref.ICOD(r.row, r.col);
        if (c >= 1 && c + 4 <= Profile_Slots) {
            r.b0 = c;
            for (int i = 0; i < 5; ++i) r.o[i] = r.w.Value(r.b0 + i);
        }
    }

    const Phase_Record& phase = *r.phase;
    r.v = {float(r.code.H), float(r.code.K), float(r.code.L)};
    r.vk = ref.IHKL(r.row, r.col);
    r.satellite = r.vk >= 1 && r.vk <= std::min(phase.Nvk, Max_Operators);
    if (r.satellite)
        for (int i = 0; i < 3; ++i)
            r.v[std::size_t(i)] += phase.Propagation_Vectors[std::size_t(r.vk - 1)][std::size_t(i)];
    r.h = r.v[0];
    r.kk = r.v[1];
    r.l = r.v[2];

    r.form = Metric_Form(r.w);
    const auto& m = r.form;
    const float A = m[0][0], B = m[1][1], C = m[2][2], D = m[1][2], E = m[0][2], F = m[0][1];
    const float h = r.h, kk = r.kk, l = r.l;
    r.q = A * h * h + B * kk * kk + C * l * l + D * kk * l + E * h * l + F * h * kk;
}

inline void Clear_Slot_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r) {
    using namespace Refinement_Model;
    auto& par = job.Parameter_Arrays;
    for (int j = 0; j < r.npar && j < par.DERSTO.Columns; ++j) par.DERSTO(r.s, j) = 0.0f;
}

inline void Broadening_Terms(Refinement_Model::Refinement_Job& job, Reflection_Context& r, int wavelength,
                             float shift_argument) {
    using namespace Refinement_Model;
    namespace RB = Refinement_Broadening;
    RB::STRAIN(job, r.n, r.k, r.h, r.kk, r.l, r.ph, r.strain, r.q, r.form, &r.strain_d);
    RB::Size_Broadening_Harmonics(job, r.n, r.k, wavelength, r.h, r.kk, r.l, r.ph, r.size, r.q, r.form, &r.size_d);
    RB::Reflection_Peak_Shift(job, r.n, r.k, wavelength, r.h, r.kk, r.l, r.ph, shift_argument, r.shift, r.q, r.form,
                              &r.shift_d);
}

inline float Phase_Kind_Structure_Factor(Refinement_Model::Refinement_Job& job, const Reflection_Context& r,
                                         Structure_Factor_Routine routine) {
    using namespace Refinement_Model;
    auto& ref = job.Reflection_Arrays;
    const Phase_Record& phase = *r.phase;
    const Phase_Kind kind = Phase_Kind_Of(phase);
    if (Stored_Intensities(kind)) return ref.FF(r.row, r.col);
    if (Magnetic_Part(kind)) {
        auto& store = job.Per_Pattern_Block[std::size_t(r.n - 1)].Magnetic_F2;
        const std::size_t rows = std::size_t(std::max<std::int64_t>(ref.FF.Rows, 0));
        if (store.size() < rows) store.resize(rows, 0.0f);
        store[std::size_t(r.row)] = 0.0f;
    }
    // formed on another thread beside this one's preparation (its derivatives added to DERIV), or here
    float value = 0.0f;
    if (routine != &Refinement_Calc::Phase_Structure_Factor || !Formed_Structure_Factor(job, r.k, value))
        value = routine(job, r.n, r.k, r.ph, phase.Nsym, phase.Nat, Atom_Offset(job, r.ph), phase.Cen, r.v, 0.25f * r.q);
    const float f2 = std::isfinite(value) ? value : 0.0f;
    ref.FF(r.row, r.col) = f2;
    return f2;
}

inline float Gaussian_Width(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float hg2,
                            float position, int& neg_g, const char* text, Negative_Width_Report report) {
    using namespace Refinement_Model;
    float hg = Reflection_Pipeline_Slots::Width_Floor;
    if (hg2 >= 0.0f) {
        hg = std::sqrt(hg2);
    } else {
        neg_g = -1;
        report(text, position, r.ph, " -> Fixing to HG=1.0e-10");
    }
    job.Reflection_Arrays.HALFG(r.row, r.col) = hg;
    return hg;
}

inline float Voigt_Width(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float hg, float hl,
                         float position, int& neg_l, const char* text, Negative_Width_Report report) {
    using namespace Refinement_Model;
    auto& ref = job.Reflection_Arrays;
    if (!(hl >= 0.0f)) {
        hl = Reflection_Pipeline_Slots::Width_Floor;
        neg_l = -1;
        report(text, position, r.ph, " -> Fixing to HL=1.0e-10");
    }
    ref.HALFL(r.row, r.col) = hl;
    float h = hg, eta = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, hl, h, eta);
    // Two widths of exactly zero leave the mixing undefined: the floor of a pure Gaussian.
    ref.GAM(r.row, r.col) = h > 0.0f ? eta : 1.0e-6f;
    return h;
}

inline void Add_Scale_Derivative(Refinement_Model::Refinement_Job& job, const Reflection_Context& r) {
    using namespace Refinement_Model;
    const float scale = r.w.Value(Reflection_Pipeline_Slots::Scale);
    if (scale != 0.0f) r.w.Add_Slot(job, Reflection_Pipeline_Slots::Scale, r.I / scale);
}

inline void Add_Shift_Model_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r,
                                        float factor) {
    using namespace Refinement_Model;
    const int mods = r.phase->ModS;
    if (mods == 0) return;
    const bool axial = mods == 1 || mods == -1 || mods == 2;
    const int first = axial ? Reflection_Pipeline_Slots::Shift1 : Reflection_Pipeline_Slots::Shift_Block;
    const int count = axial ? 3 : Reflection_Pipeline_Slots::Shift_Block_Terms;
    for (int j = 0; j < count; ++j) r.w.Add_Slot(job, first + j, factor * r.shift_d[std::size_t(j)]);
}

inline void Add_Metric_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r, float factor) {
    using namespace Refinement_Model;
    const float h = r.h, kk = r.kk, l = r.l;
    const float monomial[6] = {h * h, kk * kk, l * l, kk * l, h * l, h * kk};
    for (int j = 0; j < 6; ++j) r.w.Add_Slot(job, Reflection_Pipeline_Slots::Metric + j, factor * monomial[j]);
    if (!r.satellite) return;
    const auto& m = r.form;
    const float A = m[0][0], B = m[1][1], C = m[2][2], D = m[1][2], E = m[0][2], F = m[0][1];
    const float dq[3] = {2.0f * A * h + E * l + F * kk, 2.0f * B * kk + D * l + F * h, 2.0f * C * l + D * kk + E * h};
    const auto& numbers = r.phase->Propagation_Vector_Param_Numbers[std::size_t(r.vk - 1)];
    const auto& codes = r.phase->Propagation_Vector_Codes[std::size_t(r.vk - 1)];
    for (int i = 0; i < 3; ++i)
        r.w.Add(job, Decoded(job, codes[std::size_t(i)], int(numbers[std::size_t(i)])), factor * dq[i]);
}

inline int Store_Slot_Derivatives(Refinement_Model::Refinement_Job& job, const Reflection_Context& r) {
    using namespace Refinement_Model;
    auto& par = job.Parameter_Arrays;
    const int columns = int(std::min<std::int64_t>(r.npar, par.DERSTO.Columns));
    for (int j = 0; j < columns; ++j) par.DERSTO(r.s, j) = j < r.w.limit ? par.DERIV[std::size_t(j)] : 0.0f;
    return columns;
}

// The steps a kind may leave out.
struct Reflection_Kind_Defaults {
    void Begin(const Reflection_Context&) {}
    void Unplaced(Refinement_Model::Refinement_Job&, const Reflection_Context&) {}
    void Profile_Terms(Refinement_Model::Refinement_Job&, const Reflection_Context&) {}
    void Finish(Refinement_Model::Refinement_Job&, const Reflection_Context&, int /*columns*/) {}
};

// The sequence above with the steps of `Kind`: Own_Block and Needs_Angle_Store (constants),
// Bragg_Terms (false: no position), Wavelength and Shift_Argument (for the broadening),
// Position, Widths, Structure_Factor, Correction and Derivatives; Begin, Unplaced,
// Profile_Terms and Finish when it has them.
template <class Kind>
void Prepare_Reflection(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l) {
    Reflection_Context r;
    if (!Begin_Reflection(job, k, n, Kind::Needs_Angle_Store, r)) return;
    Kind kind;
    kind.Begin(r);
    Reflection_Geometry(job, r, Kind::Own_Block);
    if (!kind.Bragg_Terms(job, r)) {
        Clear_Slot_Derivatives(job, r);
        kind.Unplaced(job, r);
        return;
    }
    Broadening_Terms(job, r, kind.Wavelength(r), kind.Shift_Argument());
    kind.Position(job, r);
    kind.Widths(job, r, neg_g, neg_l);
    kind.Structure_Factor(job, r);
    kind.Correction(job, r);
    kind.Profile_Terms(job, r);
    if (r.npar == 0) return;
    Add_Scale_Derivative(job, r);
    kind.Derivatives(job, r);
    kind.Finish(job, r, Store_Slot_Derivatives(job, r));
}

// A reflection that no point of its pattern reaches, which the pass does not prepare: only its
// d-spacing and position (REFS columns 4 and 2) where the cycle's model now puts it, so that
// the outputs that show it (the profile file's tick marks) place it with the final cell.
// Nothing of the cycle's sums, rows or derivatives changes.
template <class Kind>
void Place_Reflection(Refinement_Model::Refinement_Job& job, int k, int n) {
    Reflection_Context r;
    if (!Reflection_Identity(job, k, n, Kind::Needs_Angle_Store, r)) return;
    Kind kind;
    kind.Begin(r);
    Reflection_Geometry(job, r, Kind::Own_Block);
    if (!kind.Bragg_Terms(job, r)) return;
    Broadening_Terms(job, r, kind.Wavelength(r), kind.Shift_Argument());
    kind.Position(job, r);
}

}  // namespace Refinement_Cycle
