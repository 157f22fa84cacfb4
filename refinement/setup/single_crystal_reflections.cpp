// Single-crystal reflection generation of one phase: sin(theta)/lambda limits from the
// pattern's 2theta range, the group, the unique reflections with their satellites in the
// phase's bottom block, sorted there, and its copy into the integrated-intensity region.
#include "refinement/setup/single_crystal_reflections.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "refinement/setup/reflection_sort.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using Vector3 = std::array<float, 3>;

// Standard deviation given to every generated reflection of the intensity block.
constexpr float Generated_Sigma = 0.1f;
// A propagation vector whose absolute components sum below this is the null vector.
constexpr float Null_Vector = 1.0e-5f;

struct Generation_Limits {
    float smin = 0.0f, smax = 0.0f;
    float dmax = 0.0f, dmin = 0.0f;
};

// The working state of one call.
struct Generation {
    int pattern = 0, phase = 0;
    int capacity = 0;    // MaxREFLX, bounded by the pattern's columns
    int offset = 0;      // bottom slots of the lower phases
    int top_offset = 0;  // top slots of the lower phases
    int n = 0;           // bottom slots in use, lower phases included
    float lambda = 0.0f;
    bool with_vectors = false;
    Generation_Limits limits;
    const Symmetry_Group_Type* group = nullptr;
    const Phase_Record* ph = nullptr;
    std::optional<Real33> ub;
    std::vector<Vector3>* stored = nullptr;  // every vector stored for a phase with vectors
    int stored_count = 0;
};

// Step 1: the window of sin(theta)/lambda from 2theta min and max, narrowed by the user's d.
Generation_Limits Limits_Of(const Pattern_Record& p, const Phase_Pattern_Record& pp, float lambda) {
    Generation_Limits g;
    g.smin = std::max(LTMD_Numerics::Sine_Deg_Single(0.5f * p.Thmin) / lambda, 0.001f);
    g.smax = LTMD_Numerics::Sine_Deg_Single(0.5f * p.Thmax) / lambda;
    g.dmax = 0.5f / g.smin;
    g.dmin = g.smax > 0.0f ? 0.5f / g.smax : 0.0f;
    if (pp.dlim > 0.001f) {
        runtime::Write(Listing_Unit, "(a,f14.6,a)", " => Generation of reflections limited by user to d > dmin: ", pp.dlim,
                       " Angstroms");
        g.smax = std::min(g.smax, 0.5f / pp.dlim);
        g.dmin = g.smax > 0.0f ? 0.5f / g.smax : 0.0f;
    }
    return g;
}

// The magnetic interaction factor q^2 = 1 - z^2/|UB v|^2 of the scattering vector in the
// orientation frame; 1 without a matrix.
float Interaction_Factor(const std::optional<Real33>& ub, const Vector3& v) {
    if (!ub) return 1.0f;
    const Real33& m = *ub;
    std::array<float, 3> x{};
    for (int i = 0; i < 3; ++i)
        x[std::size_t(i)] = m[std::size_t(i)][0] * v[0] + m[std::size_t(i)][1] * v[1] + m[std::size_t(i)][2] * v[2];
    const float r2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    if (!(r2 > 0.0f) || !std::isfinite(r2)) return 1.0f;
    return 1.0f - x[2] * x[2] / r2;
}

// No more room: the pattern's bottom slots stay below MaxREFLX/2, and the phase's copy at the
// top stays above them.
bool Full(const Generation& g) {
    const int half = g.capacity / 2;
    if (g.n > half - 2) return true;
    const int next = g.n + 1;
    const int next_count = next - g.offset;
    return g.capacity - g.top_offset - next_count + 1 <= next;
}

// A reflection inside the window that the arrays cannot hold stops the run: a list cut short
// would be refined as if it were the whole data.
[[noreturn]] void Stop_List_Full(const Generation& g) {
    runtime::Write(Listing_Unit, "(a,i6,a,i3,a)", " => The reflection arrays hold", g.n - g.offset,
                   " reflections of phase", g.phase, " and no more: raise MaxREFLX or give a larger dmin");
    Powder_Lists::Stop_Too_Many_Reflections(g.capacity, g.pattern, false);
}

// Step 5.4: v is a rotation image of a vector already stored (no Friedel's law).
bool Already_Stored(const Generation& g, const Vector3& v) {
    const std::vector<Vector3>& list = *g.stored;
    for (int i = 0; i < g.stored_count; ++i)
        if (LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(list[std::size_t(i)], v, *g.group)) return true;
    return false;
}

// Step 5.7 for vector v with packed indices `code_hkl`, vector number j (1 = none).
void Store(Refinement_Job& job, Generation& g, const Vector3& v, float s, const std::array<int, 3>& code_hkl, int j, int mult) {
    if (g.with_vectors) {
        if (g.stored_count >= g.capacity) Powder_Lists::Stop_Too_Many_Reflections(g.capacity, 0, false);
        (*g.stored)[std::size_t(g.stored_count++)] = v;
    }
    const int row = g.n++;
    const int col = g.pattern - 1;
    auto& a = job.Reflection_Arrays;
    a.IREFS(row, col) = Powder_Lists::Packed_Reflection_Code(g.phase, 0, code_hkl[0], code_hkl[1], code_hkl[2]);
    a.IHKL(row, col) = j - 1;
    a.MLT(row, col) = mult;
    // Only the angle and sin(theta)/lambda belong to a generated reflection; the coefficient
    // columns start at 0 so that nothing of an earlier list reaches the intensity block.
    for (int k = 0; k < 6; ++k) a.REFS(row, k, col) = 0.0f;
    a.REFS(row, 3, col) = s;
    a.REFS(row, 1, col) = 2.0f * LTMD_Numerics::Arcsin_Deg_Single(s * g.lambda);
    a.GAM(row, col) = Interaction_Factor(g.ub, v);
}

// Steps 5.4 to 5.7 for a vector of the plus or minus pass.
void Try_Vector(Refinement_Job& job, Generation& g, const Vector3& v, const std::array<int, 3>& code_hkl, int j, int mult) {
    const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(v, g.ph->Cell);
    if (!(s >= g.limits.smin && s <= g.limits.smax)) return;
    if (g.with_vectors && g.stored_count > 0 && Already_Stored(g, v)) return;
    if (Full(g)) Stop_List_Full(g);
    Store(job, g, v, s, code_hkl, j, mult);
}

// Step 5.1: the propagation vectors themselves, satellites of the origin, wherever they fall.
void Store_Origin_Satellites(Refinement_Job& job, Generation& g) {
    const Phase_Record& ph = *g.ph;
    const int mult = ph.Minus_K_Distinct == 'Y' ? 1 : 2;
    for (int j = 2; j <= ph.Nvk + 1; ++j) {
        const Vector3& k = ph.Propagation_Vectors[std::size_t(j - 2)];
        if (std::fabs(k[0]) + std::fabs(k[1]) + std::fabs(k[2]) < Null_Vector) continue;
        if (Full(g)) Stop_List_Full(g);
        const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(k, ph.Cell);
        Store(job, g, k, s, {0, 0, 0}, j, mult);
    }
}

// Steps 5.2 and 5.3 for one generated reflection.
void Store_Reflection(Refinement_Job& job, Generation& g, const Hkl_Entry_Type& e, int irf) {
    const Phase_Record& ph = *g.ph;
    const int h = e.Hkl[0], k = e.Hkl[1], l = e.Hkl[2];
    const Vector3 plus{float(h), float(k), float(l)};
    for (int j = 1; j <= ph.Nvk + 1; ++j) {
        if (j == 1 && irf == -1) continue;
        Vector3 v = plus;
        if (j > 1)
            for (int c = 0; c < 3; ++c) v[std::size_t(c)] += ph.Propagation_Vectors[std::size_t(j - 2)][std::size_t(c)];
        Try_Vector(job, g, v, {h, k, l}, j, e.Mult);
    }
    if (!g.with_vectors || (h != 0 && k != 0 && l != 0)) return;
    for (int j = 2; j <= ph.Nvk + 1; ++j) {
        Vector3 v{-plus[0], -plus[1], -plus[2]};
        for (int c = 0; c < 3; ++c) v[std::size_t(c)] += ph.Propagation_Vectors[std::size_t(j - 2)][std::size_t(c)];
        Try_Vector(job, g, v, {-h, -k, -l}, j, e.Mult);
    }
}

[[noreturn]] void Stop_Index_Beyond_Codes(const Generation& g, const Hkl_Entry_Type& e) {
    const std::string text = runtime::Format("(a,3i5,a,i3,a)", " Reflection (", e.Hkl[0], e.Hkl[1], e.Hkl[2],
                                             ") of phase", g.phase, " has an index beyond +/-127");
    runtime::Write(Listing_Unit, "(a)", " =>" + text + ", which the reflection codes cannot hold:");
    runtime::Write(Listing_Unit, "(a)", " => give a larger dmin or a smaller 2theta max");
    Powder_Lists::Stop(text);
}

void Write_Generation_Report(const Generation_Limits& g, int generated, float lambda) {
    runtime::Write(Listing_Unit, "(a,f8.4,a,f8.4,a)", " => Reflections generated between S(1/d)min:",
                   g.dmax != 0.0f ? 1.0f / g.dmax : 0.0f, " A-1 and S(1/d)max:", g.dmin != 0.0f ? 1.0f / g.dmin : 0.0f,
                   " A-1");
    runtime::Write(Listing_Unit, "(a,f8.4,a,f8.4,a)", " =>                                    dmax:", g.dmax,
                   " A   and      dmin:", g.dmin, " A");
    runtime::Write(Listing_Unit, "(a,i6)", " => The number of primary reflections generated is: ", generated);
    runtime::Write(Listing_Unit, "(a,f10.4)", " => The maximum sinTheta/Lambda (gen.ref.) is: ", g.smax);
    runtime::Write(Listing_Unit, "(a,f10.4)", " => The wavelength used for getting limits is: ", lambda);
}

// Step 7: the phase's bottom block, in its sorted order, into the intensity region: stored
// reflection u goes to slot capacity - top_offset - u + 1.
void Copy_To_Intensity_Block(Refinement_Job& job, const Generation& g, int count) {
    auto& a = job.Reflection_Arrays;
    const int col = g.pattern - 1;
    for (int u = 1; u <= count; ++u) {
        const int from = g.offset + u - 1;
        const int to = std::max(g.capacity - g.top_offset - u + 1, 1) - 1;
        a.IREFS(to, col) = a.IREFS(from, col);
        for (int k = 0; k < 6; ++k) a.REFS(to, k, col) = a.REFS(from, k, col);
        a.IHKL(to, col) = a.IHKL(from, col);
        a.MLT(to, col) = a.MLT(from, col);
        a.GAM(to, col) = a.GAM(from, col);
        a.ICOD(to, col) = 1;
        a.SIGM(to, col) = Generated_Sigma;
    }
}

}  // namespace

float Single_Crystal_Wavelength(const Refinement_Job& job, const Phase_Pattern_Record& pp) {
    if (std::isfinite(pp.Lambda) && pp.Lambda > 0.0f) return pp.Lambda;
    return job.Job.Lambda;
}

void Generate_Single_Crystal_Reflections(Refinement_Job& job, int pattern, int max_reflections, int phase, std::optional<Real33> ub) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    auto& a = job.Reflection_Arrays;

    Generation g;
    g.pattern = pattern;
    g.phase = phase;
    g.ph = &ph;
    g.ub = ub;
    g.capacity = int(std::clamp<long long>(max_reflections, 0, a.IREFS.Rows));
    g.with_vectors = ph.Nvk != 0;
    for (int i = 1; i < phase; ++i) {
        g.offset += std::max(p.Phase[std::size_t(i - 1)].Reflection_Count, 0);
        g.top_offset += std::max(p.Phase[std::size_t(i - 1)].NrefInt, 0);
    }
    g.n = g.offset;
    g.lambda = Single_Crystal_Wavelength(job, pp);
    if (!(std::isfinite(g.lambda) && g.lambda > 0.0f))
        Powder_Lists::Stop(" Single-crystal reflections: the wavelength (Lambda) is not positive ");
    g.limits = Limits_Of(p, pp, g.lambda);

    // Step 2: the phase's group, or one built again from its symbol.
    Symmetry_Group_Type group;
    if (ph.Isy != 0)
        LTMD_Space_Group_Operations::Set_SpaceGroup(ph.Space_Group_Symbol, group);
    else
        group = ph.Phase_Space_Group;
    g.group = &group;
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write(Listing_Unit, "(a,a,a,i3)", " => Laue symmetry ", runtime::Fixed(group.Laue_Class, 5),
                   " will be used to generate HKL for pattern# ", pattern);

    // The job's working lists, grown only when the capacity grows. The generated list has one
    // entry more than MaxREFLX: a generation that fills it did not fit.
    std::vector<Hkl_Entry_Type>& generated = job.Setup_Work.Generated_Reflections;
    std::vector<Vector3>& stored = job.Setup_Work.Stored_Vectors;
    const std::size_t room = std::size_t(g.capacity);
    if (generated.size() < room + 1) generated.resize(room + 1);
    if (g.with_vectors && stored.size() < room) stored.resize(room);
    g.stored = &stored;

    // Step 3: an empty window generates nothing (the library would take the limits swapped).
    int count = 0;
    if (room > 0 && g.limits.smax >= g.limits.smin)
        LTMD_REFLECTIONS_UTILITIES::Generate_Reflection_List(ph.Cell, group, true, g.limits.smin, g.limits.smax,
                                                             count, std::span<Hkl_Entry_Type>(generated.data(), room + 1));
    Write_Generation_Report(g.limits, count, g.lambda);

    // Step 5; packed codes hold indices -128..127 only: a reflection beyond them is refused
    // rather than left out.
    for (int i = 0; i < count; ++i) {
        const Hkl_Entry_Type& e = generated[std::size_t(i)];
        if (std::abs(e.Hkl[0]) > 127 || std::abs(e.Hkl[1]) > 127 || std::abs(e.Hkl[2]) > 127)
            Stop_Index_Beyond_Codes(g, e);
    }
    for (int i = 0; i < count; ++i) {
        if (i == 0 && g.with_vectors) Store_Origin_Satellites(job, g);
        Store_Reflection(job, g, generated[std::size_t(i)], pp.Irf);
    }
    // A generation beyond MaxREFLX (possible with the fundamentals left out) lost the rest.
    if (count > g.capacity) {
        runtime::Write(Listing_Unit, "(a,i3,a)", " => The window of phase", g.phase,
                       " holds more unique reflections than MaxREFLX: raise MaxREFLX or give a larger dmin");
        Powder_Lists::Stop_Too_Many_Reflections(g.capacity, g.pattern, false);
    }

    // Steps 6 to 8.
    const int stored_count = g.n - g.offset;
    pp.Reflection_Count = stored_count;
    Sort_Reflections_By_Position(job, pattern, max_reflections, phase);
    Copy_To_Intensity_Block(job, g, stored_count);
    runtime::Write(Listing_Unit, "(a,i6)", " => The final number of reflections is: ", stored_count);
    pp.NrefInt = stored_count;
    pp.SumF = 1.0f;
    pp.SumF2 = 1.0f;
    pp.SumF2w = 1.0f;
    pp.Nobserv = stored_count;
}

}  // namespace Refinement_Setup
