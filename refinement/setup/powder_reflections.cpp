// Powder reflection generation of one phase in one pattern: limits of the pattern's range,
// the symmetry used, the generated list with its satellites, and the per-reflection values.
#include "refinement/setup/powder_reflections.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "refinement/setup/reflection_profile.hpp"
#include "refinement/setup/reflection_sort.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using namespace Powder_Lists;
using LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using Vector3 = std::array<float, 3>;

constexpr float Pi = 3.14159265f;

// What the pattern's range allows: sin(theta)/lambda limits, nominal d limits, the window of
// full positions and the lattice density factor.
struct Generation_Limits {
    float smin = 0.0f, smax = 0.0f;
    float dmax = 0.0f, dmin = 0.0f;
    float xmin = 0.0f, xmax = 0.0f;
    float density = 0.0f;
};

float Half_Over(float s) { return s > 0.0f ? 0.5f / s : 0.0f; }

bool Profile_Matching(int jbt) { return Phase_Kind_Of(jbt) == Phase_Kind::Profile_Matching; }

// 2theta: width estimate at Thmax, the extension of the window beyond it and the limits.
void Limits_2Theta(const Pattern_Record& p, const Phase_Pattern_Record& pp, const Phase_Record& ph, int npr,
                   float step, Generation_Limits& g) {
    const float lambda1 = p.Lambda1;
    g.smin = std::max(LTMD_Numerics::Sine_Deg_Single(p.Thmin * 0.5f) / lambda1, 0.001f);
    const float theta_m = p.Thmax * Pi / 360.0f;
    const float t = std::tan(theta_m), c = std::cos(theta_m);
    const float h2 = Profile_Slot(pp, Slot_U) * t * t + Profile_Slot(pp, Slot_V) * t + Profile_Slot(pp, Slot_W) +
                     Profile_Slot(pp, Slot_GauSiz) / (c * c);
    float h = h2 >= 1.0e-20f ? std::sqrt(h2) : 1.0e-10f;
    if (npr == 7) {
        const float hl = Profile_Slot(pp, Slot_X) * t + Profile_Slot(pp, Slot_Y) / c;
        float total = h, eta = 0.0f;
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(h, hl, total, eta);
        h = total;
    }
    h *= p.Wdt * (ph.Nvk != 0 ? 6.0f : 2.0f);
    if (lambda1 < 0.5f) h *= 0.5f;
    if (lambda1 > 2.5f) h *= 3.0f;
    // Every phase, profile matching included, takes the reflections past Thmax whose peak
    // window reaches into the data: left out, their counts would go to the last reflections
    // the phase has.
    const float e = h;
    g.smax = std::sin(std::min(theta_m + e * Pi / 360.0f, Max_Theta_Radians)) / lambda1;
    g.xmin = p.Thmin;
    g.xmax = std::min(p.Thmax + e, 179.0f);
    if (lambda1 < p.Lambda2) g.smin *= lambda1 / p.Lambda2;
    if (p.Lambda2 > 0.0f && p.Lambda2 < lambda1) g.smax *= lambda1 / p.Lambda2;
    if (pp.dlim > 0.001f) g.smax = std::min(g.smax, 0.5f / pp.dlim);
    g.density = ph.Cell.Volume * Lattice_Density_2Theta * step / (lambda1 * lambda1 * lambda1);
    g.dmax = Half_Over(g.smin);
    g.dmin = Half_Over(g.smax);
}

// Time of flight: the window from the first abscissa (past a first excluded region) to Thmax.
void Limits_Tof(const Pattern_Record& p, const Phase_Pattern_Record& pp, const Phase_Record& ph, float step,
                Generation_Limits& g) {
    float thmin = p.Thmin;
    if (p.Nex > 0 && thmin >= p.LowT[0] && thmin <= p.HighT[0]) thmin = p.HighT[0];
    const float c = Conversion_Dtt1(p);
    const float c_max = p.Npr == 10 ? Conversion_Dtt1t(p) : c;
    g.dmax = c_max != 0.0f ? p.Thmax / c_max : 0.0f;
    g.dmin = Tof_Minimum_D(thmin, c, pp.dlim);
    g.smin = Half_Over(g.dmax);
    g.smax = 0.5f / g.dmin;
    g.xmin = c * g.dmin;
    g.xmax = p.Thmax;
    g.density = c != 0.0f ? ph.Cell.Volume * 4.0f * Pi * step / c : 0.0f;
}

// Energy: up to Thmax, or to the start of a last excluded region that holds it.
void Limits_Energy(const Pattern_Record& p, const Phase_Pattern_Record& pp, const Phase_Record& ph, float step,
                   Generation_Limits& g) {
    float e = p.Thmax;
    if (p.Nex > 0) {
        const std::size_t last = std::size_t(std::min(p.Nex, Max_Excluded_Regions) - 1);
        if (p.Thmax > p.LowT[last] && p.Thmax < p.HighT[last]) e = p.LowT[last];
    }
    const float c = Conversion_Dtt1(p);
    g.dmax = p.Thmin != 0.0f ? c / p.Thmin : 0.0f;
    g.dmin = e != 0.0f ? c / e : 0.0f;
    g.smin = Half_Over(g.dmax);
    g.smax = Half_Over(g.dmin);
    if (pp.dlim > 0.001f) {
        g.smax = std::min(g.smax, 0.5f / pp.dlim);
        g.dmin = Half_Over(g.smax);
    }
    g.xmin = p.Thmin;
    g.xmax = p.Thmax;
    g.density = c != 0.0f ? ph.Cell.Volume * 4.0f * Pi * step / c : 0.0f;
}

Generation_Limits Limits_Of(const Refinement_Job& job, int pattern, int phase, int npr) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const float step = Average_Step(job, pattern);
    Generation_Limits g;
    switch (p.Uni) {
    case 0: Limits_2Theta(p, pp, ph, npr, step, g); break;
    case 1: Limits_Tof(p, pp, ph, step, g); break;
    case 2: Limits_Energy(p, pp, ph, step, g); break;
    case 3:
    case 4: {
        // Q = 4 pi s and S = 2 s; the nominal d limits follow from s, and a d-limit lowers smax.
        const float per_s = p.Uni == 3 ? 4.0f * Pi : 2.0f;
        g.smin = p.Thmin / per_s;
        g.smax = p.Thmax / per_s;
        if (pp.dlim > 0.001f) g.smax = std::min(g.smax, 0.5f / pp.dlim);
        g.xmin = p.Thmin;
        g.xmax = std::min(p.Thmax, g.smax * per_s);
        g.dmax = Half_Over(g.smin);
        g.dmin = Half_Over(g.smax);
        break;
    }
    default: break;
    }
    return g;
}

// The centrosymmetric symbol part of a Laue class, for lattice-only generation. The cubic
// class is written "m -3 m": the group constructor reads no "- 3".
std::string Laue_Symbol_Part(const std::string& laue) {
    static constexpr std::array<std::array<std::string_view, 2>, 11> table{{{"-1", " -1"},
                                                                           {"2/m", " 2/m"},
                                                                           {"mmm", " m m m"},
                                                                           {"4/m", " 4/m"},
                                                                           {"4/mmm", " 4/m m m"},
                                                                           {"-3", " -3"},
                                                                           {"-3m", " -3 m"},
                                                                           {"6/m", " 6/m"},
                                                                           {"6/mmm", " 6/m m m"},
                                                                           {"m-3", " m -3"},
                                                                           {"m-3m", " m -3 m"}}};
    const std::string_view key = LTMD_Text_Utilities::Trim_Right(laue);
    for (const auto& row : table)
        if (row[0] == key) return std::string(row[1]);
    return " -1";
}

// Step 3: the group used for generation; true when only lattice conditions are used.
bool Generation_Group(Refinement_Job& job, int phase, Symmetry_Group_Type& group) {
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (ph.Isy != 0) {
        static constexpr std::array<std::string_view, 7> p1{"P 1", "A 1", "B 1", "C 1", "I 1", "F 1", "R 1"};
        const std::string_view symbol = LTMD_Text_Utilities::Trim_Right(ph.Space_Group_Symbol);
        // A triclinic magnetic phase is generated in the centric group of its lattice.
        if ((Magnetic_Only(kind) || kind == Phase_Kind::Nuclear_And_Magnetic) &&
            std::find(p1.begin(), p1.end(), symbol) != p1.end())
            ph.Space_Group_Symbol = std::string(1, symbol[0]) + " -1";
        LTMD_Space_Group_Operations::Set_SpaceGroup(ph.Space_Group_Symbol, group);
        return false;
    }
    if (!(Magnetic_Part(kind) && ph.Magnetic_Symmetry_Given == 1)) {
        group = ph.Phase_Space_Group;
        return false;
    }
    const std::string& lattice = ph.Phase_Space_Group.Lattice_Type;
    const std::string letter = lattice.empty() ? std::string("P") : lattice.substr(0, 1);
    std::string part = Laue_Symbol_Part(ph.Phase_Space_Group.Laue_Class);
    // Off the rhombohedral lattice the class -3m needs its full symbol: "P -3 m" names no group.
    if (part == " -3 m" && letter != "R") part = " -3 m 1";
    const std::string symbol = letter + part;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    return true;
}

// A phase whose symmetry is a list of operators (or generators) is generated in the group of
// its symbol, often "P -1", whose conditions are not the list's: the group built from the list
// (centring and centre included) says which reflections are extinct. Only for a phase without
// moments, modulation or propagation vectors, whose reflections are all nuclear ones.
const Symmetry_Group_Type* Listed_Group_Conditions(const Phase_Record& ph) {
    if (ph.Isy == 0 || ph.Nvk != 0 || Has_Moments(Phase_Kind_Of(ph))) return nullptr;
    const Symmetry_Group_Type& g = ph.Phase_Space_Group;
    return g.Multiplicity > 0 && g.SYMOP.size() >= std::size_t(g.Multiplicity) ? &g : nullptr;
}

// Step 6.2: an axial reflection of a layered phase whose index is not a multiple of the
// layer order is not generated.
bool Skipped_By_Layer(const Phase_Record& ph, int h, int k, int l) {
    const int n = ph.Layer_Order;
    if (n == 0) return false;
    switch (ph.Layer_Axis) {
    case 1: return k == 0 && l == 0 && h % n != 0;
    case 2: return h == 0 && l == 0 && k % n != 0;
    case 3: return h == 0 && k == 0 && l % n != 0;
    default: return false;
    }
}

// The working state of one call.
struct Generation {
    int pattern = 0, phase = 0;
    int capacity = 0;     // reflections the pattern may hold (MaxREFLX)
    int n = 0;            // reflections stored in the pattern so far
    int components = 1;
    int uni = 0;
    bool with_vectors = false;
    float moment = 1.0f;  // moment factor of the stored LP
    float tolerance = 1.0e-4f;
    bool sum_test_only = false;  // EFF_MOMENT with Nvk given negative: only v + w is tested
    int lower_special = 0;
    int atom_offset = 0;
    Generation_Limits limits;
    std::vector<Vector3>* accepted = nullptr;
    int accepted_count = 0;
};

bool Duplicate(const Generation& g, const Vector3& v) {
    const std::vector<Vector3>& list = *g.accepted;
    for (int i = 0; i < g.accepted_count; ++i) {
        const Vector3& w = list[std::size_t(i)];
        bool minus = !g.sum_test_only, plus = true;
        for (int c = 0; c < 3; ++c) {
            if (std::fabs(v[std::size_t(c)] - w[std::size_t(c)]) >= g.tolerance) minus = false;
            if (std::fabs(v[std::size_t(c)] + w[std::size_t(c)]) >= g.tolerance) plus = false;
        }
        if (minus || plus) return true;
    }
    return false;
}

// Step 6.9: the first intensity of a profile-matching reflection.
void First_Intensity(Refinement_Job& job, Generation& g, int w, const Vector3& v, float s, const Reflection_Position& at) {
    const Phase_Record& ph = job.Phase[std::size_t(g.phase - 1)];
    const int n = g.n;
    float& ff = job.Reflection_Arrays.FF(n - 1, g.pattern - 1);
    if (ph.Nat == 0) {
        const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(g.pattern - 1)].Phase[std::size_t(g.phase - 1)];
        const float corr = Apply_First_Corrections(job, g.pattern, w, n, g.phase, v, s, at);
        const float lp = Reflection_LP(job, g.pattern, g.phase, w, at);
        const float divisor =
            lp * Profile_Slot(pp, Slot_Scale) * corr * float(job.Reflection_Arrays.MLT(n - 1, g.pattern - 1));
        const float d = Lattice_Points_Per_Step(g.uni, g.limits.density, at);
        ff = Observed_Height_Intensity(job, g.pattern, n, at.x, d, divisor);
        return;
    }
    if (!Profile_Matching_Structure_Factor)
        Stop(" Structure factors of a profile-matching phase with atoms are not available in this program ");
    const float value =
        Profile_Matching_Structure_Factor(job, g.pattern, n, g.phase, ph.Nsym, ph.Nat, g.atom_offset, ph.Cen, v, s * s);
    ff = std::isfinite(value) ? value : 0.0f;
}

// Step 6.8 for one candidate vector v with parent indices and vector number j; the origin's
// satellites come with `window` false (stored wherever they fall, like every reflection of a
// phase with propagation vectors).
void Store_Candidate(Refinement_Job& job, Generation& g, const Vector3& v, float s, const std::array<int, 3>& parent, int j, int mult) {
    const Phase_Record& ph = job.Phase[std::size_t(g.phase - 1)];
    for (int w = 1; w <= g.components; ++w) {
        const Reflection_Position at = Set_Reflection_Profile_Position(job, g.pattern, g.phase, w, v, s, g.n);
        if (at.Dropped) continue;
        if (!g.with_vectors && (at.x < g.limits.xmin || at.x > g.limits.xmax)) continue;
        // Never past the pattern's columns, whatever the earlier tests let through.
        if (g.n >= g.capacity) Stop_Too_Many_Reflections(g.capacity, 0, true);
        const int n = ++g.n;
        if (g.with_vectors) {
            if (g.accepted_count >= g.capacity) Stop_Too_Many_Reflections(g.capacity, 0, false);
            (*g.accepted)[std::size_t(g.accepted_count++)] = v;
        }
        const int col = g.pattern - 1;
        job.Reflection_Arrays.IREFS(n - 1, col) = Packed_Reflection_Code(g.phase, w, parent[0], parent[1], parent[2]);
        job.Reflection_Arrays.MLT(n - 1, col) = mult;
        job.Reflection_Arrays.IHKL(n - 1, col) = j;
        Mark_Special_Reflection(job, g.pattern, g.phase, n, {parent[0], parent[1], parent[2], j}, g.lower_special);
        Set_Reflection_Profile_Widths(job, g.pattern, g.phase, w, v, s, n, g.moment, Reflection_Profile_Caller::Generator,
                                      at);
        if (Profile_Matching(ph.Jbt)) First_Intensity(job, g, w, v, s, at);
    }
}

// Steps 6.5 to 6.8 for a candidate of a generated entry.
void Try_Candidate(Refinement_Job& job, Generation& g, const Vector3& v, const std::array<int, 3>& parent, int j, int mult) {
    const Phase_Record& ph = job.Phase[std::size_t(g.phase - 1)];
    if (g.with_vectors && g.accepted_count > 0 && Duplicate(g, v)) return;
    const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(v, ph.Cell);
    if (!(s >= g.limits.smin && s <= g.limits.smax)) return;
    if (g.n > g.capacity - 2) Stop_Too_Many_Reflections(g.capacity, 0, true);
    Store_Candidate(job, g, v, s, parent, j, mult);
}

// Step 6.3: the propagation vectors themselves, as satellites of the origin.
void Store_Origin_Satellites(Refinement_Job& job, Generation& g) {
    const Phase_Record& ph = job.Phase[std::size_t(g.phase - 1)];
    const int mult = ph.Minus_K_Distinct == 'Y' ? 1 : 2;
    for (int j = 1; j <= ph.Nvk; ++j) {
        const Vector3& k = ph.Propagation_Vectors[std::size_t(j - 1)];
        if (std::fabs(k[0]) + std::fabs(k[1]) + std::fabs(k[2]) < 1.0e-5f) continue;
        const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(k, ph.Cell);
        Store_Candidate(job, g, k, s, {0, 0, 0}, j, mult);
    }
}

void Write_Generation_Report(int pattern, const Phase_Record& ph, const Phase_Pattern_Record& pp,
                             const Generation_Limits& g, int generated) {
    runtime::Write(Listing, "(a,f8.4,a,f8.4,a)", " => Reflections generated between S(1/d)min:",
                   g.dmax != 0.0f ? 1.0f / g.dmax : 0.0f, " A-1 and S(1/d)max:", g.dmin != 0.0f ? 1.0f / g.dmin : 0.0f,
                   " A-1");
    runtime::Write(Listing, "(a,f8.4,a,f8.4,a)", " =>                                    dmax:", g.dmax,
                   " A   and      dmin:", g.dmin, " A");
    runtime::Write(Listing, "(a,i6)", " => The number of reflections generated is: ", generated);
    runtime::Write(Listing, "(a,f14.4)", " => The max. scatt. variable (gen.ref.) is: ", g.xmax);
    if (ph.Isy != 0 && pp.Irf == 0) {
        runtime::Write_Line(Listing, " => A new file with relevant HKLs for the present model will be written");
        runtime::Write_Line(Listing, "    because isym/=0");
        runtime::Write_Line(Listing, "");
    } else if (ph.Isy != 0 && pp.Irf < 0) {
        runtime::Write_Line(Listing, " => (hkl) progenitors generated from space group symbol");
        runtime::Write_Line(Listing, "     a file with hkl-satellites relevant to the present model");
        runtime::Write_Line(Listing, "     will be written");
        runtime::Write_Line(Listing, "");
    }
    (void)pattern;
}

// Step 5: the user's d-limit narrows the window of positions.
void Apply_User_Dlim(const Pattern_Record& p, const Phase_Pattern_Record& pp, Generation_Limits& g) {
    if (pp.dlim <= 0.001f) return;
    runtime::Write(Listing, "(a,f14.6,a)", " => Generation of reflections limited by user to d > dmin: ", pp.dlim,
                   " Angstroms");
    Narrow_Window_To_Dlim(p, pp.dlim, g.xmin, g.xmax, "(41x,a,f14.6,a)");
}

}  // namespace

float Generated_Moment_Factor(const Phase_Record& ph) {
    return ph.Minus_K_Distinct == 'Y' && ph.Eff_Moment ? float(ph.Nvk) : 1.0f;
}

void Generate_Powder_Reflections(Refinement_Job& job, int pattern, int capacity, int phase) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto& arrays = job.Reflection_Arrays;

    Generation g;
    g.pattern = pattern;
    g.phase = phase;
    // The pattern's columns bound the list whatever the caller passes.
    g.capacity = std::min<long long>(capacity, arrays.IREFS.Rows);
    g.uni = p.Uni;
    g.components = Wavelength_Components(p);
    g.with_vectors = ph.Nvk != 0;
    g.lower_special = Lower_Phase_Special_Reflections(job, pattern, phase);
    for (int i = 1; i < phase; ++i) g.atom_offset += job.Phase[std::size_t(i - 1)].Nat;
    const bool minus_k = ph.Minus_K_Distinct == 'Y';
    if (minus_k && ph.Eff_Moment) {
        g.moment = Generated_Moment_Factor(ph);
        g.tolerance = 1.0e-5f;
        g.sum_test_only = true;
    }
    const int npr = pp.Npr != 0 ? pp.Npr : p.Npr;
    g.limits = Limits_Of(job, pattern, phase, npr);

    // The job's working lists, grown only when the capacity grows.
    std::vector<Hkl_Entry_Type>& generated = job.Setup_Work.Generated_Reflections;
    std::vector<Vector3>& accepted = job.Setup_Work.Stored_Vectors;
    const std::size_t room = std::size_t(std::max(g.capacity, 0));
    if (generated.size() < room) generated.resize(room);
    if (g.with_vectors && accepted.size() < room) accepted.resize(room);
    g.accepted = &accepted;

    Symmetry_Group_Type group;
    const bool lattice_only = Generation_Group(job, phase, group);
    runtime::Write_Line(Listing, "");
    runtime::Write(Listing, "(a,a,a,i3)", " => Laue symmetry ", runtime::Fixed(group.Laue_Class, 5),
                   " will be used to generate HKL for pattern# ", pattern);
    if (lattice_only)
        runtime::Write_Line(Listing, " => Only Lattice reflection conditions are considered (magnetic phase)");

    int count = 0;
    if (room > 0)
        LTMD_REFLECTIONS_UTILITIES::Generate_Reflection_List(ph.Cell, group, true, g.limits.smin, g.limits.smax,
                                                             count, std::span<Hkl_Entry_Type>(generated.data(), room));
    Write_Generation_Report(pattern, ph, pp, g.limits, count);
    if (p.Uni == 1) g.limits.smin = 0.0f;  // generation starts at s = 0; the window drops what lies beyond dmax
    Apply_User_Dlim(p, pp, g.limits);

    const int offset = Lower_Phase_Reflections(job, pattern, phase);
    g.n = offset;
    bool origin_done = false;
    const Symmetry_Group_Type* listed = Listed_Group_Conditions(ph);
    for (int i = 0; i < count; ++i) {
        const Hkl_Entry_Type& e = generated[std::size_t(i)];
        const int h = e.Hkl[0], k = e.Hkl[1], l = e.Hkl[2];
        if (std::abs(h) > 127 || std::abs(k) > 127 || std::abs(l) > 127) continue;
        if (Skipped_By_Layer(ph, h, k, l)) continue;
        if (listed && LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({h, k, l}, *listed)) continue;
        if (g.with_vectors && !origin_done) {
            origin_done = true;
            Store_Origin_Satellites(job, g);
        }
        for (int pass = 0; pass < (g.with_vectors ? 2 : 1); ++pass) {
            const float sign = pass == 0 ? 1.0f : -1.0f;
            const std::array<int, 3> parent = pass == 0 ? std::array<int, 3>{h, k, l} : std::array<int, 3>{-h, -k, -l};
            const Vector3 base{sign * float(h), sign * float(k), sign * float(l)};
            if (pass == 0 && pp.Irf != -1) Try_Candidate(job, g, base, parent, 0, e.Mult);
            for (int j = 1; j <= ph.Nvk; ++j) {
                const Vector3& kv = ph.Propagation_Vectors[std::size_t(j - 1)];
                Try_Candidate(job, g, {base[0] + kv[0], base[1] + kv[1], base[2] + kv[2]}, parent, j, e.Mult);
            }
        }
    }

    pp.Reflection_Count = g.n - offset;
    if (pp.dlim > 0.001f)
        runtime::Write(Listing, "(a,i8)", " => The effective number of generated reflections is: ", pp.Reflection_Count);
    Sort_Reflections_By_Position(job, pattern, job.Refinement_Limits.MaxREFLX, phase);
}

}  // namespace Refinement_Setup
