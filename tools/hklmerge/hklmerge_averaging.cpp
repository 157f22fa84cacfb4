// hklmerge: grouping of equivalent reflections, their weighted means, sigmas and the internal
// agreement factors.
//
// The scan runs in two passes. The first walks the ordered table once and forms the groups:
// each reflection not yet grouped opens a group (or, in plain mode, is rejected as a
// systematic absence) and takes the equivalents that follow it within the two-theta window; a
// candidate that already belongs to an earlier group is taken over. The second pass averages
// and lists every group with its final members, so a reflection taken over by a later group
// counts in that group only (in its mean, its count, the listing and the agreement sums).
#include <algorithm>
#include <cmath>
#include <string>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/profiles/kvector_group.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/hklmerge/hklmerge_lines.hpp"

namespace Hklmerge {

namespace {

// Propagation-vector mode: the first star vector kl with h - kl integral; its number l and the
// integer indices of h - kl, or 0 and the nearest integers of h when none fits.
int Star_Match(const Vec3<float>& h, Vec3<int>& integral) {
    for (int l = 1; l <= Kvec_Group.Nk; ++l) {
        const Vec3<float>& k = Kvec_Group.Star_K[std::size_t(l - 1)];
        const Vec3<float> d{h[0] - k[0], h[1] - k[1], h[2] - k[2]};
        if (LTMD_Numerics::Is_Integer_Vector(d)) {
            integral = Nearest_Integers(d);
            return l;
        }
    }
    integral = Nearest_Integers(h);
    return 0;
}

bool Matches(const Vec3<float>& reference, int reference_star, const Vec3<float>& candidate) {
    const bool friedel = Settings.Friedel_Law;
    if (!Settings.Kvec_Given)
        return LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(reference, candidate, Space_Group, friedel);
    Vec3<int> integral{};
    const int star = Star_Match(candidate, integral);
    if (star != 0)
        return star == reference_star &&
               LTMD_Propagation_Vectors::Vector_In_Star_Of_K(reference, candidate, Kvec_Group, friedel);
    return reference_star == 0 &&
           LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(reference, candidate, Space_Group, friedel);
}

constexpr std::string_view Blanks_18 = "                  ";

void Write_Absent(Line_Writer& w, int i, const Vec3<float>& reference) {
    const Reflection_Table& t = Reflections;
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

// The first pass: the groups and their members (Group_Of), absences to the .rej file.
void Collect_Groups() {
    Reflection_Table& t = Reflections;
    Group_Table& g = Groups;
    Averaging_Results& r = Results;
    const int n = t.Number_Of_Reflections;
    const int progress_step = std::max(n / 60, 100);
    const bool plain = !Settings.Kvec_Given;
    const bool sxd = Settings.Hkl_Type == 7;
    Line_Writer w;
    for (int i1 = 1; i1 <= n; ++i1) {
        const std::size_t i = std::size_t(i1 - 1);
        if (i1 % progress_step == 0) Console_Line(runtime::Format("(a,i10)", "=> Reflection:", i1));
        if (g.Group_Of[i] != 0) continue;
        Vec3<float> reference = t.Hkl[i];
        Vec3<int> reference_int{};
        int reference_star = 0;
        if (plain) {
            reference = As_Reals(Nearest_Integers(reference));
            if (LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection_Real(reference, Space_Group)) {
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
        for (int e1 = i1 + 1; e1 <= n; ++e1) {
            const std::size_t e = std::size_t(e1 - 1);
            if (std::fabs(t.Two_Theta[i] - t.Two_Theta[e]) > Two_Theta_Window) break;
            if (sxd && std::fabs(t.Sxd_Lambda[i] - t.Sxd_Lambda[e]) > Lambda_Window) continue;
            if (!Matches(reference, reference_star, t.Hkl[e])) continue;
            if (g.Group_Count[k] == Max_Group_Members)
                Stop_With_Message(runtime::Format("(a,i0,a,i0,a)", " => More than ", Max_Group_Members,
                                                  " equivalent reflections in the group of reflection ", i1,
                                                  ": the program stops"));
            g.Group_Of[e] = i1;
            ++g.Group_Count[k];
            g.Group_Last[k] = e1;
        }
    }
}

// The sums of the agreement factors, over the final members of groups of two or more.
struct Agreement_Sums {
    float SI = 0.0f, SD = 0.0f, SWD = 0.0f, SWI = 0.0f;
};

// The member lines of one group (the reference first), written as the members are visited.
void Write_Member_Line(Line_Writer& w, int j1, bool reference, const Vec3<float>& ref_hkl, const Vec3<int>& ref_int,
                       int ref_star) {
    const Reflection_Table& t = Reflections;
    const std::size_t j = std::size_t(j1 - 1);
    w.Start();
    w.I(j1, 8);
    if (!Settings.Kvec_Given) {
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
void Average_Group(int k, Line_Writer& w, Agreement_Sums& sums) {
    const Reflection_Table& t = Reflections;
    Group_Table& g = Groups;
    Averaging_Results& r = Results;
    const std::size_t gk = std::size_t(k);
    const int first = g.Group_First[gk];
    const int last_scanned = g.Group_Last[gk];
    const Vec3<float> ref_hkl = Settings.Kvec_Given ? t.Hkl[std::size_t(first - 1)] : As_Reals(g.Group_Int_Hkl[gk]);
    int count = 0, last = first;
    float sum_weights = 0.0f;
    for (int j1 = first; j1 <= last_scanned; ++j1) {
        const std::size_t j = std::size_t(j1 - 1);
        if (g.Group_Of[j] != first) continue;
        Write_Member_Line(w, j1, j1 == first, ref_hkl, g.Group_Int_Hkl[gk], g.Kvec_Index[gk]);
        ++count;
        last = j1;
        sum_weights += 1.0f / (t.Sigma[j] * t.Sigma[j]);
    }
    g.Group_Count[gk] = count;
    g.Group_Last[gk] = last;
    float mean = 0.0f;
    for (int j1 = first; j1 <= last; ++j1) {
        const std::size_t j = std::size_t(j1 - 1);
        if (g.Group_Of[j] != first) continue;
        mean += (1.0f / (t.Sigma[j] * t.Sigma[j])) / sum_weights * t.Intensity[j];
    }
    int dubious = 0;
    float spread = 0.0f, sigma_sum = 0.0f, variance_sum = 0.0f;
    for (int j1 = first; j1 <= last; ++j1) {
        const std::size_t j = std::size_t(j1 - 1);
        if (g.Group_Of[j] != first) continue;
        const float weight = (1.0f / (t.Sigma[j] * t.Sigma[j])) / sum_weights;
        const float d = mean - t.Intensity[j];
        if (std::fabs(d) / mean > Settings.Warning_Threshold) dubious = 1;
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
    g.Mean_Sigma[gk] = Settings.Statistics_Mode ? sp : std::max(sm, sw);
    g.Dubious[gk] = dubious;
    r.Sum_Sigma += g.Mean_Sigma[gk];

    w.Start();
    if (!Settings.Kvec_Given) {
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
    runtime::Write_Line(Listing_Unit, "");
    if (Settings.Transform_Given) {
        runtime::Write_Line(Listing_Unit,
                            "    DETAILED TREATMENT OF REFLECTIONS USING TRANSFORMED INDICES AS GIVEN ABOVE");
        runtime::Write_Line(Listing_Unit, "    " + std::string(74, '='));
    } else {
        runtime::Write_Line(Listing_Unit, "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION");
        runtime::Write_Line(Listing_Unit, "    " + std::string(69, '='));
    }
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit,
                        Settings.Kvec_Given
                            ? "  No      hr      kr      lr    NEqv   Ini   Fin     <Inten>      Sigma      h   k   l   "
                              "iv       Numor    2Theta"
                            : "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta");
}

}  // namespace

void Average_Equivalents() {
    Results = Averaging_Results{};
    Write_Section_Heading();
    Collect_Groups();
    Line_Writer w;
    Agreement_Sums sums;
    for (int k = 0; k < Results.Number_Of_Groups; ++k) Average_Group(k, w, sums);
    Averaging_Results& r = Results;
    r.R_Internal = 100.0f * sums.SD / std::max(1.0f, sums.SI);
    r.R_Weighted = 100.0f * std::sqrt(sums.SWD / std::max(1.0f, sums.SWI));
    // With every reflection rejected as absent there is no group to average over.
    r.Average_Sigma = r.Number_Of_Groups > 0 ? r.Sum_Sigma / float(r.Number_Of_Groups) : 0.0f;
    r.Average_Intensity = r.Number_Of_Groups > 0 ? sums.SI / float(r.Number_Of_Groups) : 0.0f;
}

}  // namespace Hklmerge
