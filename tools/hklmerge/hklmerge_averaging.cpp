// hklmerge: grouping of equivalent reflections, their weighted means, sigmas and the internal
// agreement factors.
//
// The scan runs in two passes. The first walks the ordered table once and forms the groups:
// each reflection not yet grouped opens a group (or, in plain mode, is rejected as a
// systematic absence) and takes the equivalents that follow it within the two-theta window; a
// candidate that already belongs to an earlier group is taken over. The second pass averages
// and lists every group with its final members, so a reflection taken over by a later group
// counts in that group only (in its mean, its count, the listing and the agreement sums).
//
// The equivalence test of the first pass is the library's (h2 = h1 R or, with the Friedel law,
// -h1 R, within Index_Tolerance per component). Calling it for every candidate of the window
// costs up to one pass over the point operators per pair, so the scan compares class keys
// instead: when the signed rotations of the test form a group, two integer index triples are
// equivalent exactly when their orbits under it coincide, and the largest member of the orbit
// names it. A candidate within Index_Tolerance of integers is equivalent to an integer
// reference exactly when the rounded candidate is (the images of an integer triple are
// integers, at least 1 from any other integer), so the key of its rounded indices stands for
// it. Wherever that argument does not hold (operators that are no group or have large
// entries, indices off the integers or too large for exact float sums, satellites of a
// propagation vector) the scan calls the test itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_records.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/hklmerge/hklmerge_lines.hpp"

namespace Hklmerge {

namespace {

// Propagation-vector mode: the first star vector kl with h - kl integral; its number l and the
// integer indices of h - kl, or 0 and the nearest integers of h when none fits.
int Star_Match(const Vec3<float>& h, Vec3<int>& integral) {
    Hklmerge_State& state = State();
    for (int l = 1; l <= state.Kvec_Group.Nk; ++l) {
        const Vec3<float>& k = state.Kvec_Group.Star_K[std::size_t(l - 1)];
        const Vec3<float> d{h[0] - k[0], h[1] - k[1], h[2] - k[2]};
        if (LTMD_Numerics::Is_Integer_Vector(d)) {
            integral = Nearest_Integers(d);
            return l;
        }
    }
    integral = Nearest_Integers(h);
    return 0;
}

// The equivalence test of the grouping itself: reference as the scan takes it (the rounded
// indices in plain mode, with its star vector number in propagation-vector mode).
bool Matches(const Vec3<float>& reference, int reference_star, const Vec3<float>& candidate) {
    Hklmerge_State& state = State();
    const bool friedel = state.Settings.Friedel_Law;
    if (!state.Settings.Kvec_Given)
        return LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(reference, candidate, state.Space_Group, friedel);
    Vec3<int> integral{};
    const int star = Star_Match(candidate, integral);
    if (star != 0)
        return star == reference_star &&
               LTMD_Propagation_Vectors::Vector_In_Star_Of_K(reference, candidate, state.Kvec_Group, friedel);
    return reference_star == 0 &&
           LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(reference, candidate, state.Space_Group, friedel);
}

// ---- Class keys of the scan ----

// Index triples up to this magnitude get a key: with rotation entries up to Max_Key_Entry the
// float images of the test are exact integers (below 2^24) and every key component fits its
// 21-bit field (below 2^20 in magnitude).
constexpr float Max_Key_Index = 16384.0f;
constexpr int Max_Key_Entry = 8;
constexpr std::uint64_t No_Key = ~std::uint64_t(0);
constexpr std::int64_t Key_Offset = std::int64_t(1) << 20;

// The work of both passes, sized to the table once per call and kept between calls. Slot
// numbers are 0-based; n (the number of reflections) stands for "none".
struct Key_Work {
    std::vector<Mat3<int>> Operators;  // the distinct signed rotations of the test
    bool Usable = false;               // they form a group with small entries
    std::vector<std::uint64_t> Candidate_Key;  // per reflection: its key, or No_Key
    std::vector<int> Star;                     // per reflection: Star_Match (propagation mode)
    // The table is ordered by ascending finite Two_Theta, so the end of a reference's window
    // only moves forward from one reference to the next.
    bool Ordered = false;
    std::vector<std::size_t> Next_Same_Key;  // per slot: the next slot with its key
    // While the chains are linked: an open-addressed table from a key to the last slot met with
    // it (No_Key marks an empty entry), and the entries in use, cleared again after the linking.
    std::vector<std::pair<std::uint64_t, std::size_t>> Last_Of_Key;
    std::vector<std::size_t> Used_Entries;
    std::vector<std::size_t> Next_Unkeyed;   // per slot s (and n): the first slot from s on without key
    // Per reflection: the slot of the next final member of its group (-1 after the last), so
    // the second pass visits a group's members in table order without scanning its range.
    std::vector<int> Next_Member;
    std::vector<int> Last_Member;  // per reference slot, while the chains are linked
};

Key_Work& Keys() {
    static Key_Work work;
    return work;
}

// The components packed into one integer (21 bits each, first component highest), so that
// the order of the packed values is the lexicographic order of the triples.
std::uint64_t Packed(const Vec3<int>& v) {
    return (std::uint64_t(v[0] + Key_Offset) << 42) | (std::uint64_t(v[1] + Key_Offset) << 21) |
           std::uint64_t(v[2] + Key_Offset);
}

// The key of the class of the integer triple m: its largest image m R over the operators.
std::uint64_t Class_Key(const Vec3<int>& m, const std::vector<Mat3<int>>& operators) {
    std::uint64_t key = 0;
    for (const Mat3<int>& r : operators) {
        const Vec3<int> image{m[0] * r[0][0] + m[1] * r[1][0] + m[2] * r[2][0],
                              m[0] * r[0][1] + m[1] * r[1][1] + m[2] * r[2][1],
                              m[0] * r[0][2] + m[1] * r[1][2] + m[2] * r[2][2]};
        key = std::max(key, Packed(image));
    }
    return key;
}

bool Has_Key_Size(const Vec3<float>& h) {
    return std::fabs(h[0]) <= Max_Key_Index && std::fabs(h[1]) <= Max_Key_Index && std::fabs(h[2]) <= Max_Key_Index;
}

// Every component within Index_Tolerance of the integer m, as the test measures it.
bool Near_Integers(const Vec3<float>& h, const Vec3<int>& m) {
    for (std::size_t c = 0; c < 3; ++c)
        if (!(std::fabs(h[c] - float(m[c])) <= LTMD_REFLECTIONS_UTILITIES::Index_Tolerance)) return false;
    return true;
}

// The rotations the library's test visits: the reduced operators and, for a centrosymmetric
// group, their inverted copies (as many as the record holds), negated too with the Friedel law.
// Usable when they are closed under products, unimodular and contain the identity, so that the
// test is an equivalence whose classes are the orbits.
void Set_Up_Operators(Key_Work& work) {
    Hklmerge_State& state = State();
    namespace sg = LTMD_Space_Group_Operations;
    std::vector<Mat3<int>>& ops = work.Operators;
    ops.clear();
    const auto known = [&ops](const Mat3<int>& r) { return std::find(ops.begin(), ops.end(), r) != ops.end(); };
    const bool centric = LTMD_REFLECTIONS_UTILITIES::Centrosymmetric_Indices(state.Space_Group);
    const int count = std::max(0, std::min(state.Space_Group.Num_Ops * (centric ? 2 : 1), int(state.Space_Group.SYMOP.size())));
    for (int i = 0; i < count; ++i) {
        const Mat3<int>& r = state.Space_Group.SYMOP[std::size_t(i)].Rotation;
        if (!known(r)) ops.push_back(r);
        if (state.Settings.Friedel_Law && !known(sg::Negated_Rotation(r))) ops.push_back(sg::Negated_Rotation(r));
    }
    bool usable = known(sg::Identity_Rotation);
    for (const Mat3<int>& a : ops) {
        const int det = sg::Rotation_Determinant(a);
        usable = usable && (det == 1 || det == -1);
        for (const auto& row : a)
            for (int x : row) usable = usable && std::abs(x) <= Max_Key_Entry;
        for (const Mat3<int>& b : ops) usable = usable && known(sg::Rotation_Product(a, b));
    }
    work.Usable = usable;
}

// The chains of equal keys: walking the slots from the end, each keyed slot is followed by the
// last slot met with its key, which is the next one after it in table order. A hash table
// does this in one pass (sorting the keys would cost n log n); it is sized to at least twice
// the slots, so that its probes stay short, and kept from call to call.
void Link_Same_Keys(Key_Work& work) {
    const std::size_t n = work.Candidate_Key.size();
    work.Next_Same_Key.assign(n, n);
    int bits = 4;
    while ((std::size_t(1) << bits) < 2 * n) ++bits;
    const std::size_t size = std::size_t(1) << bits, mask = size - 1;
    if (work.Last_Of_Key.size() != size) work.Last_Of_Key.assign(size, {No_Key, 0});
    work.Used_Entries.clear();
    auto& table = work.Last_Of_Key;
    for (std::size_t e = n; e-- > 0;) {
        const std::uint64_t key = work.Candidate_Key[e];
        if (key == No_Key) continue;
        std::size_t at = std::size_t((key * 0x9e3779b97f4a7c15ULL) >> (64 - bits));
        while (table[at].first != No_Key && table[at].first != key) at = (at + 1) & mask;
        if (table[at].first == key) {
            work.Next_Same_Key[e] = table[at].second;
        } else {
            table[at].first = key;
            work.Used_Entries.push_back(at);
        }
        table[at].second = e;
    }
    for (std::size_t at : work.Used_Entries) table[at].first = No_Key;
}

// Keys, star numbers and the chains of equal keys of every reflection of the table.
void Set_Up_Keys(Key_Work& work) {
    Hklmerge_State& state = State();
    const Reflection_Table& t = state.Reflections;
    const std::size_t n = std::size_t(t.Number_Of_Reflections);
    Set_Up_Operators(work);
    work.Candidate_Key.assign(n, No_Key);
    if (work.Usable)
        for (std::size_t e = 0; e < n; ++e) {
            const Vec3<float>& h = t.Hkl[e];
            if (!Has_Key_Size(h)) continue;
            const Vec3<int> m = Nearest_Integers(h);
            if (!Near_Integers(h, m)) continue;
            work.Candidate_Key[e] = Class_Key(m, work.Operators);
        }
    Link_Same_Keys(work);
    work.Next_Unkeyed.assign(n + 1, n);
    for (std::size_t e = n; e-- > 0;)
        work.Next_Unkeyed[e] = work.Candidate_Key[e] == No_Key ? e : work.Next_Unkeyed[e + 1];
    work.Ordered = true;
    for (std::size_t e = 0; e < n && work.Ordered; ++e)
        work.Ordered = std::isfinite(t.Two_Theta[e]) && (e + 1 == n || t.Two_Theta[e] <= t.Two_Theta[e + 1]);
    work.Star.assign(state.Settings.Kvec_Given ? n : 0, 0);
    Vec3<int> integral{};
    for (std::size_t e = 0; e < work.Star.size(); ++e) work.Star[e] = Star_Match(t.Hkl[e], integral);
}

// The key of a group's reference as the test sees it (rounded in plain mode, as read in
// propagation mode), or No_Key when the test has to be called.
std::uint64_t Reference_Key(const Key_Work& work, const Vec3<float>& reference) {
    if (!work.Usable || !Has_Key_Size(reference)) return No_Key;
    const Vec3<int> m = Nearest_Integers(reference);
    if (As_Reals(m) != reference) return No_Key;
    return Class_Key(m, work.Operators);
}

// Whether candidate e joins the group of the reference: the keys where they decide, the test
// where they do not. The star numbers must agree in any case (a satellite never matches an
// integral reflection nor one of another arm), and satellites are tested.
bool Joins_Group(const Key_Work& work, const Vec3<float>& reference, int reference_star, std::uint64_t reference_key,
                 std::size_t e) {
    Hklmerge_State& state = State();
    const bool friedel = state.Settings.Friedel_Law;
    const Vec3<float>& candidate = state.Reflections.Hkl[e];
    if (state.Settings.Kvec_Given) {
        if (work.Star[e] != reference_star) return false;
        if (reference_star != 0)
            return LTMD_Propagation_Vectors::Vector_In_Star_Of_K(reference, candidate, state.Kvec_Group, friedel);
    }
    if (reference_key != No_Key) {
        const std::uint64_t key = work.Candidate_Key[e];
        if (key == reference_key) return true;
        if (key != No_Key) return false;
    }
    return LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(reference, candidate, state.Space_Group, friedel);
}

constexpr std::string_view Blanks_18 = "                  ";

// The lines of the listing and of the .rej file are built only for a connected unit: a write to
// an unconnected one does nothing, and the averaging then costs its arithmetic alone.
void Write_Absent(Line_Writer& w, int i, const Vec3<float>& reference) {
    if (!runtime::Is_Connected(Rej_Unit)) return;
    const Reflection_Table& t = State().Reflections;
    const std::size_t n = std::size_t(i);
    w.Start();
    for (float c : reference) w.I(std::lround(c), 4);
    w.F(t.Intensity[n], 12, 3);
    w.F(t.Sigma[n], 12, 3);
    w.F(t.Two_Theta[n], 8, 2);
    w.F(t.Angle_2[n], 8, 2);
    w.F(t.Angle_3[n], 8, 2);
    w.F(t.Angle_4[n], 8, 2);
    w.I(t.Numor[n], 12);
    w.Write(Rej_Unit);
}

// The members of every group chained in table order, from the final Group_Of. A reference
// comes before its members and is never taken over, so it heads its chain.
void Link_Members(Key_Work& work) {
    Hklmerge_State& state = State();
    const std::size_t n = std::size_t(state.Reflections.Number_Of_Reflections);
    work.Next_Member.assign(n, -1);
    work.Last_Member.assign(n, -1);
    for (std::size_t j = 0; j < n; ++j) {
        const int group = state.Groups.Group_Of[j];
        if (group == 0) continue;
        const std::size_t reference = std::size_t(group - 1);
        if (j != reference) work.Next_Member[std::size_t(work.Last_Member[reference])] = int(j);
        work.Last_Member[reference] = int(j);
    }
}

// The first pass: the groups and their members (Group_Of), absences to the .rej file.
//
// The candidates of a reference are the later reflections up to the first one outside its
// two-theta window. When the reference has a key and the table is ordered, only those of its
// key and those without one can join, and the scan visits just these, in table order, through
// the chains; otherwise it visits every candidate. Either way each visited candidate is
// decided by Joins_Group, and the skipped ones are those it would refuse.
void Collect_Groups() {
    Hklmerge_State& state = State();
    Reflection_Table& t = state.Reflections;
    Group_Table& g = state.Groups;
    Averaging_Results& r = state.Results;
    const int n = t.Number_Of_Reflections;
    const std::size_t slots = std::size_t(n);
    const int progress_step = std::max(n / 60, 100);
    const bool plain = !state.Settings.Kvec_Given;
    const bool sxd = state.Settings.Hkl_Type == 7;
    Line_Writer w;
    Key_Work& keys = Keys();
    Set_Up_Keys(keys);
    const float* two_theta = t.Two_Theta.data();
    const std::uint64_t* candidate_key = keys.Candidate_Key.data();
    std::size_t window_end = 0;
    for (int i1 = 1; i1 <= n; ++i1) {
        const std::size_t i = std::size_t(i1 - 1);
        if (i1 % progress_step == 0) Console_Line(runtime::Format("(a,i10)", "=> Reflection:", i1));
        if (g.Group_Of[i] != 0) continue;
        Vec3<float> reference = t.Hkl[i];
        Vec3<int> reference_int{};
        int reference_star = 0;
        if (plain) {
            reference = As_Reals(Nearest_Integers(reference));
            if (LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection_Real(reference, state.Space_Group)) {
                ++r.Number_Of_Absences;
                Write_Absent(w, int(i), reference);
                continue;
            }
        } else {
            reference_star = Star_Match(reference, reference_int);
        }
        const std::size_t k = std::size_t(r.Number_Of_Groups++);
        g.Group_Of[i] = i1;
        g.Group_First[k] = i1;
        g.Group_Last[k] = i1;
        g.Group_Count[k] = 1;
        g.Kvec_Index[k] = reference_star;
        g.Group_Int_Hkl[k] = plain ? Nearest_Integers(reference) : reference_int;
        // Satellite references are always tested.
        const std::uint64_t reference_key = reference_star == 0 ? Reference_Key(keys, reference) : No_Key;
        const float reference_two_theta = two_theta[i];
        const auto visit = [&](std::size_t e) {
            if (sxd && std::fabs(t.Sxd_Lambda[i] - t.Sxd_Lambda[e]) > Lambda_Window) return;
            if (!Joins_Group(keys, reference, reference_star, reference_key, e)) return;
            if (g.Group_Count[k] == Max_Group_Members)
                Stop_With_Message(runtime::Format("(a,i0,a,i0,a)", " => More than ", Max_Group_Members,
                                                  " equivalent reflections in the group of reflection ", i1,
                                                  ": the program stops"));
            g.Group_Of[e] = i1;
            ++g.Group_Count[k];
            g.Group_Last[k] = int(e) + 1;
        };
        if (keys.Ordered && reference_key != No_Key && candidate_key[i] == reference_key) {
            window_end = std::max(window_end, i + 1);
            while (window_end < slots &&
                   !(std::fabs(reference_two_theta - two_theta[window_end]) > Two_Theta_Window))
                ++window_end;
            std::size_t same = keys.Next_Same_Key[i], unkeyed = keys.Next_Unkeyed[i + 1];
            for (std::size_t e = std::min(same, unkeyed); e < window_end; e = std::min(same, unkeyed)) {
                if (e == same)
                    same = keys.Next_Same_Key[e];
                else
                    unkeyed = keys.Next_Unkeyed[e + 1];
                visit(e);
            }
        } else {
            for (std::size_t e = i + 1; e < slots; ++e) {
                if (std::fabs(reference_two_theta - two_theta[e]) > Two_Theta_Window) break;
                // A candidate with a key other than the reference's is not equivalent.
                if (reference_key != No_Key && candidate_key[e] != reference_key && candidate_key[e] != No_Key)
                    continue;
                visit(e);
            }
        }
    }
    Link_Members(keys);
}

// The sums of the agreement factors, over the final members of groups of two or more.
struct Agreement_Sums {
    float SI = 0.0f, SD = 0.0f, SWD = 0.0f, SWI = 0.0f;
};

// The member lines of one group (the reference first), written as the members are visited.
void Write_Member_Line(Line_Writer& w, int j1, bool reference, const Vec3<float>& ref_hkl, const Vec3<int>& ref_int,
                       int ref_star) {
    Hklmerge_State& state = State();
    const Reflection_Table& t = state.Reflections;
    const std::size_t j = std::size_t(j1 - 1);
    w.Start();
    w.I(j1, 8);
    if (!state.Settings.Kvec_Given) {
        const Vec3<int> h = reference ? Nearest_Integers(ref_hkl) : Nearest_Integers(t.Hkl[j]);
        for (int c : h) w.I(c, 4);
        w.A(Blanks_18);
        w.F(t.Intensity[j], 12, 3);
        w.F(t.Sigma[j], 12, 3);
    } else {
        Vec3<int> integral = ref_int;
        int star = ref_star;
        if (!reference) star = Star_Match(t.Hkl[j], integral);
        for (float c : reference ? ref_hkl : t.Hkl[j]) w.F(c, 8, 4);
        w.A(Blanks_18);
        w.F(t.Intensity[j], 12, 3);
        w.F(t.Sigma[j], 12, 3);
        w.A("   ");
        for (int c : integral) w.I(c, 4);
        w.I(star, 5);
    }
    w.I(t.Numor[j], 12);
    w.F(t.Two_Theta[j], 10, 4);
    w.Write(Listing_Unit);
}

// The second pass for group k: members, mean, sigma, dubious flag, listing lines and sums.
void Average_Group(int k, bool listed, Line_Writer& w, Agreement_Sums& sums) {
    Hklmerge_State& state = State();
    const Reflection_Table& t = state.Reflections;
    Group_Table& g = state.Groups;
    Averaging_Results& r = state.Results;
    const std::size_t gk = std::size_t(k);
    const int first = g.Group_First[gk];
    const Vec3<float> ref_hkl = state.Settings.Kvec_Given ? t.Hkl[std::size_t(first - 1)] : As_Reals(g.Group_Int_Hkl[gk]);
    const std::vector<int>& next = Keys().Next_Member;
    const int head = first - 1;
    int count = 0, last = first;
    float sum_weights = 0.0f;
    for (int m = head; m >= 0; m = next[std::size_t(m)]) {
        const std::size_t j = std::size_t(m);
        const int j1 = m + 1;
        if (listed) Write_Member_Line(w, j1, j1 == first, ref_hkl, g.Group_Int_Hkl[gk], g.Kvec_Index[gk]);
        ++count;
        last = j1;
        sum_weights += 1.0f / (t.Sigma[j] * t.Sigma[j]);
    }
    g.Group_Count[gk] = count;
    g.Group_Last[gk] = last;
    float mean = 0.0f;
    for (int m = head; m >= 0; m = next[std::size_t(m)]) {
        const std::size_t j = std::size_t(m);
        mean += (1.0f / (t.Sigma[j] * t.Sigma[j])) / sum_weights * t.Intensity[j];
    }
    int dubious = 0;
    float spread = 0.0f, sigma_sum = 0.0f, variance_sum = 0.0f;
    for (int m = head; m >= 0; m = next[std::size_t(m)]) {
        const std::size_t j = std::size_t(m);
        const float weight = (1.0f / (t.Sigma[j] * t.Sigma[j])) / sum_weights;
        const float d = mean - t.Intensity[j];
        // Against the size of the mean, which may be negative for a weak reflection.
        if (std::fabs(d) / std::fabs(mean) > state.Settings.Warning_Threshold) dubious = 1;
        spread += weight * d * d;
        sigma_sum += t.Sigma[j];
        variance_sum += t.Sigma[j] * t.Sigma[j];
        if (count >= 2) {
            ++r.Number_With_Equivalents;
            sums.SI += t.Intensity[j];
            sums.SD += std::fabs(d);
            sums.SWD += (1.0f / sum_weights) * d * d / (t.Sigma[j] * t.Sigma[j]);
            const float ratio = t.Intensity[j] / t.Sigma[j];
            sums.SWI += (1.0f / sum_weights) * ratio * ratio;
        }
    }
    const float sw = std::sqrt(spread);
    const float sm = sigma_sum / float(count);
    const float sp = std::sqrt(variance_sum) / float(count);
    g.Mean_Intensity[gk] = mean;
    g.Mean_Sigma[gk] = state.Settings.Statistics_Mode ? sp : std::max(sm, sw);
    g.Dubious[gk] = dubious;
    r.Sum_Sigma += g.Mean_Sigma[gk];
    if (!listed) return;

    w.Start();
    if (!state.Settings.Kvec_Given) {
        w.A("   =>   ");
        for (int c : g.Group_Int_Hkl[gk]) w.I(c, 4);
        w.I(count, 4);
        w.I(first, 7);
        w.I(last, 7);
    } else {
        w.A("   =>");
        for (float c : ref_hkl) w.F(c, 8, 4);
        w.I(count, 7);
        w.I(first, 7);
        w.I(last, 7);
    }
    w.F(g.Mean_Intensity[gk], 12, 3);
    w.F(g.Mean_Sigma[gk], 12, 3);
    w.A(Dubious_Text[std::size_t(dubious)]);
    w.Write(Listing_Unit);
    runtime::Write_Line(Listing_Unit, "");
}

void Write_Section_Heading() {
    Hklmerge_State& state = State();
    runtime::Write_Line(Listing_Unit, "");
    if (state.Settings.Transform_Given) {
        runtime::Write_Line(Listing_Unit,
                            "    DETAILED TREATMENT OF REFLECTIONS USING TRANSFORMED INDICES AS GIVEN ABOVE");
        runtime::Write_Line(Listing_Unit, "    " + std::string(74, '='));
    } else {
        runtime::Write_Line(Listing_Unit, "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION");
        runtime::Write_Line(Listing_Unit, "    " + std::string(69, '='));
    }
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit,
                        state.Settings.Kvec_Given
                            ? "  No      hr      kr      lr    NEqv   Ini   Fin     <Inten>      Sigma      h   k   l   "
                              "iv       Numor    2Theta"
                            : "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta");
}

}  // namespace

bool Equivalent_By_Test(int reference, int candidate) {
    Hklmerge_State& state = State();
    const Vec3<float>& h = state.Reflections.Hkl[std::size_t(reference)];
    const Vec3<float>& c = state.Reflections.Hkl[std::size_t(candidate)];
    if (!state.Settings.Kvec_Given) return Matches(As_Reals(Nearest_Integers(h)), 0, c);
    Vec3<int> integral{};
    return Matches(h, Star_Match(h, integral), c);
}

void Average_Equivalents() {
    Hklmerge_State& state = State();
    state.Results = Averaging_Results{};
    Write_Section_Heading();
    Collect_Groups();
    Line_Writer w;
    Agreement_Sums sums;
    const bool listed = runtime::Is_Connected(Listing_Unit);
    for (int k = 0; k < state.Results.Number_Of_Groups; ++k) Average_Group(k, listed, w, sums);
    Averaging_Results& r = state.Results;
    r.R_Internal = 100.0f * sums.SD / std::max(1.0f, sums.SI);
    r.R_Weighted = 100.0f * std::sqrt(sums.SWD / std::max(1.0f, sums.SWI));
    // With every reflection rejected as absent there is no group to average over.
    r.Average_Sigma = r.Number_Of_Groups > 0 ? r.Sum_Sigma / float(r.Number_Of_Groups) : 0.0f;
    // The average intensity of the reflections is that of the unique ones, beside the average
    // of their sigmas: SI over the number of groups would count only the groups of two or more
    // members (0 when there are none).
    float sum_means = 0.0f;
    for (int k = 0; k < r.Number_Of_Groups; ++k) sum_means += state.Groups.Mean_Intensity[std::size_t(k)];
    r.Average_Intensity = r.Number_Of_Groups > 0 ? sum_means / float(r.Number_Of_Groups) : 0.0f;
}

}  // namespace Hklmerge
