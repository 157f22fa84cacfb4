// The steps of the reflection preparation that every pattern kind shares.
#include "refinement/cycle/reflection_pipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_codes.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

// Carries one reflection of one pattern through a shared Reflection_Context, from the checks and
// look-ups to a stored row of derivatives. Begin_Reflection must succeed first, since the other
// steps read the indices, phase and slot accessor it sets. Reflection_Geometry then supplies the
// indices, q and metric form that the broadening, structure factor and metric derivatives use. The
// derivative helpers add into DERIV through that accessor, and Store_Slot_Derivatives finally
// copies DERIV to the reflection's overlap slot in DERSTO.
constexpr int Slot_Scale = 1;
constexpr int Slot_Metric = 6;        // A .. F in 6 .. 11
constexpr int Slot_Shift1 = 38;       // Shift1 .. Shift3 in 38 .. 40
constexpr int Slot_Shift_Block = 64;  // 64 .. 84
constexpr int Shift_Block_Terms = 21;
constexpr float Width_Floor = 1.0e-10f;

}  // namespace

// DERIV is cleared before any check, so a rejected reflection leaves no derivatives of the
// previous one behind. On false the context may be only partly filled.
bool Begin_Reflection(int k, int n, bool needs_angle_store, Reflection_Context& r) {
    auto& par = Parameter_Arrays;
    const auto& ref = Reflection_Arrays;
    std::fill(par.DERIV.begin(), par.DERIV.end(), 0.0f);
    if (n < 1 || n > Max_Patterns || n > ref.IREFS.Columns || k < 1 || k > ref.IREFS.Rows) return false;
    if (needs_angle_store && par.TANN.empty()) return false;
    r.k = k;
    r.n = n;
    r.row = k - 1;
    r.col = n - 1;
    r.code = Split_Reflection_Code(ref.IREFS(r.row, r.col));
    // Phases above 8 come from negative codes: a quotient of -1 by 2^27 gives phase 9.
    r.ph = r.code.Phase;
    if (r.ph < 1 || r.ph > Max_Phases || r.ph > Job.Nph) return false;
    r.pattern = &Per_Pattern_Block[std::size_t(n - 1)];
    r.slots = &r.pattern->Phase[std::size_t(r.ph - 1)];
    if (r.slots->Contribution == 0) return false;
    r.phase = &Phase[std::size_t(r.ph - 1)];
    r.npar = std::max(Job.N_Refined_Parameters, 0);
    r.w.pattern = r.pattern;
    r.w.slots = r.slots;
    r.w.limit = int(std::min<std::size_t>(std::size_t(r.npar), par.DERIV.size()));
    r.npr = r.slots->Npr != 0 ? r.slots->Npr : r.pattern->Npr;
    r.s = CW_Overlap_Slot(k);
    return true;
}

void Reflection_Geometry(Reflection_Context& r, bool own_block) {
    const auto& ref = Reflection_Arrays;
    // ICOD is the 1-based first slot of a block of five values. A block that would run past
    // Profile_Slots is ignored, leaving b0 and o as they were.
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
    // A vector number of 0 or beyond Nvk leaves the integer indices alone. Otherwise the vector is
    // added: (1,0,0) with (0.5,0,0) gives h = 1.5.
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
    // The cross terms carry no factor 2, so the derivative of q by D is plainly kk * l. With A =
    // 0.04, reflection (2,0,0) gives q = 0.16, and the structure factor routine receives a quarter
    // of it, 0.04.
    r.q = A * h * h + B * kk * kk + C * l * l + D * kk * l + E * h * l + F * h * kk;
}

void Clear_Slot_Derivatives(const Reflection_Context& r) {
    auto& par = Parameter_Arrays;
    for (int j = 0; j < r.npar && j < par.DERSTO.Columns; ++j) par.DERSTO(r.s, j) = 0.0f;
}

void Broadening_Terms(Reflection_Context& r, int wavelength, float shift_argument) {
    namespace RB = Refinement_Broadening;
    // Needs q and the form from Reflection_Geometry. The shift_d filled here is what
    // Add_Shift_Model_Derivatives reads later.
    RB::STRAIN(r.n, r.k, r.h, r.kk, r.l, r.ph, r.strain, r.q, r.form, &r.strain_d);
    RB::Size_Broadening_Harmonics(r.n, r.k, wavelength, r.h, r.kk, r.l, r.ph, r.size, r.q, r.form, &r.size_d);
    RB::Reflection_Peak_Shift(r.n, r.k, wavelength, r.h, r.kk, r.l, r.ph, shift_argument, r.shift, r.q, r.form,
                              &r.shift_d);
}

float Phase_Kind_Structure_Factor(const Reflection_Context& r, Structure_Factor_Routine routine) {
    auto& ref = Reflection_Arrays;
    const Phase_Record& phase = *r.phase;
    const Phase_Kind kind = Phase_Kind_Of(phase);
    // These kinds keep their intensities in FF, so the value is returned without calling the
    // routine or overwriting it.
    if (Stored_Intensities(kind)) return ref.FF(r.row, r.col);
    if (Magnetic_Part(kind)) {
        auto& store = Per_Pattern_Block[std::size_t(r.n - 1)].Magnetic_F2;
        const std::size_t rows = std::size_t(std::max<std::int64_t>(ref.FF.Rows, 0));
        if (store.size() < rows) store.resize(rows, 0.0f);
        // Cleared before the routine runs, so a value from an earlier call cannot linger.
        store[std::size_t(r.row)] = 0.0f;
    }
    const float value = routine(r.n, r.k, r.ph, phase.Nsym, phase.Nat, Atom_Offset(r.ph), phase.Cen, r.v, 0.25f * r.q);
    // A NaN or infinity becomes 0 before it can enter FF.
    const float f2 = std::isfinite(value) ? value : 0.0f;
    ref.FF(r.row, r.col) = f2;
    return f2;
}

float Gaussian_Width(const Reflection_Context& r, float hg2, float position, int& neg_g, const char* text,
                     Negative_Width_Report report) {
    float hg = Width_Floor;
    // A NaN fails this test too and takes the floor, while exactly 0 passes and gives a zero
    // width. neg_g is only ever set here, never reset, so one flag can gather several reflections.
    if (hg2 >= 0.0f) {
        hg = std::sqrt(hg2);
    } else {
        neg_g = -1;
        report(text, position, r.ph, " -> Fixing to HG=1.0e-10");
    }
    Reflection_Arrays.HALFG(r.row, r.col) = hg;
    return hg;
}

float Voigt_Width(const Reflection_Context& r, float hg, float hl, float position, int& neg_l, const char* text,
                  Negative_Width_Report report) {
    auto& ref = Reflection_Arrays;
    // Written as a negation so that a NaN is also replaced by the floor.
    if (!(hl >= 0.0f)) {
        hl = Width_Floor;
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

void Add_Scale_Derivative(const Reflection_Context& r) {
    const float scale = r.w.Value(Slot_Scale);
    // The intensity is proportional to the scale, so its derivative is I / scale: 50 at scale 0.5
    // gives 100. A zero scale adds nothing, which avoids the division.
    if (scale != 0.0f) r.w.Add_Slot(Slot_Scale, r.I / scale);
}

void Add_Shift_Model_Derivatives(const Reflection_Context& r, float factor) {
    const int mods = r.phase->ModS;
    if (mods == 0) return;
    // Models 1, -1 and 2 have three terms, in slots 38 to 40; any other nonzero model uses the 21
    // terms of slots 64 to 84.
    const bool axial = mods == 1 || mods == -1 || mods == 2;
    const int first = axial ? Slot_Shift1 : Slot_Shift_Block;
    const int count = axial ? 3 : Shift_Block_Terms;
    for (int j = 0; j < count; ++j) r.w.Add_Slot(first + j, factor * r.shift_d[std::size_t(j)]);
}

void Add_Metric_Derivatives(const Reflection_Context& r, float factor) {
    const float h = r.h, kk = r.kk, l = r.l;
    // Derivatives of q by A to F, in slot order; factor supplies the rest of the chain rule. For
    // (1,2,0) the F entry is 2.
    const float monomial[6] = {h * h, kk * kk, l * l, kk * l, h * l, h * kk};
    for (int j = 0; j < 6; ++j) r.w.Add_Slot(Slot_Metric + j, factor * monomial[j]);
    if (!r.satellite) return;
    const auto& m = r.form;
    const float A = m[0][0], B = m[1][1], C = m[2][2], D = m[1][2], E = m[0][2], F = m[0][1];
    // The vector adds directly to h, kk and l, so the derivative of q by a vector component equals
    // that by the matching index.
    const float dq[3] = {2.0f * A * h + E * l + F * kk, 2.0f * B * kk + D * l + F * h, 2.0f * C * l + D * kk + E * h};
    const auto& numbers = r.phase->Propagation_Vector_Param_Numbers[std::size_t(r.vk - 1)];
    const auto& codes = r.phase->Propagation_Vector_Codes[std::size_t(r.vk - 1)];
    for (int i = 0; i < 3; ++i) r.w.Add(Decoded(codes[std::size_t(i)], int(numbers[std::size_t(i)])), factor * dq[i]);
}

int Store_Slot_Derivatives(const Reflection_Context& r) {
    auto& par = Parameter_Arrays;
    const int columns = int(std::min<std::int64_t>(r.npar, par.DERSTO.Columns));
    // Columns past the accessor's limit have no DERIV entry and get 0, so nothing stays from the
    // slot's previous reflection. With 10 parameters and 8 DERIV entries, the last two columns are
    // zeroed.
    for (int j = 0; j < columns; ++j) par.DERSTO(r.s, j) = j < r.w.limit ? par.DERIV[std::size_t(j)] : 0.0f;
    return columns;
}

}  // namespace Refinement_Cycle
