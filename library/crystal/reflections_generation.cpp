// Reflection list generation: a box of indices from the cell and the upper limit, scanned h
// slowest and l fastest; the cheap tests come first (range, region, then absence).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/numerics_state.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

struct Range {
    float smin = 0.0f;
    float smax = 0.0f;
};

std::string shown(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// Sets the pair for a refused call and returns false.
bool refuse(const std::string& why) {
    Set_Reflection_Utilities_Error("Reflection generation refused: " + why);
    return false;
}

// The range of sin(theta)/lambda of two limits (d-spacings in angstrom for code 'r' or 'R');
// false, with the pair set, for a limit that is NaN or a d-spacing that is not positive.
bool sorted_range(float value1, float value2, char code, Range& range) {
    if (std::isnan(value1) || std::isnan(value2)) return refuse("a limit is NaN");
    if (code == 'r' || code == 'R') {
        if (!(value1 > 0.0f && value2 > 0.0f))
            return refuse("d-spacing limits " + shown(value1) + " and " + shown(value2) + " must be positive");
        range = {1.0f / (2.0f * std::max(value1, value2)), 1.0f / (2.0f * std::min(value1, value2))};
    } else {
        range = {std::min(value1, value2), std::max(value1, value2)};
    }
    return true;
}

// The cell lengths give the box and the reciprocal metric every sin(theta)/lambda.
bool usable_cell(const Cell_Type& cell) {
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(cell.Lengths[i]) && cell.Lengths[i] > 0.0f))
            return refuse("cell length " + shown(cell.Lengths[i]) + " is not finite and positive");
    for (const auto& row : cell.GR)
        for (float g : row)
            if (!std::isfinite(g)) return refuse("the reciprocal metric of the cell is not finite");
    return true;
}

// Index triples of a box, in 64 bits; 0 for an empty box.
long long box_triples(const Hkl_Limits& box) {
    long long n = 1;
    for (const auto& b : box) {
        if (b[1] < b[0]) return 0;
        n *= static_cast<long long>(b[1]) - b[0] + 1;  // each factor at most 2 Max_Box_Index + 1
    }
    return n;
}

// A box within Max_Box_Index and Max_Box_Triples, or false with the pair set.
bool box_within_limits(const Hkl_Limits& box) {
    for (const auto& b : box)
        for (int x : b)
            if (x > Max_Box_Index || x < -Max_Box_Index)
                return refuse("index " + std::to_string(x) + " beyond the limit of " + std::to_string(Max_Box_Index));
    const long long n = box_triples(box);
    if (n > Max_Box_Triples)
        return refuse("the index box holds " + std::to_string(n) + " triples, beyond the limit of " +
                      std::to_string(Max_Box_Triples) + " (cell or sin(theta)/lambda too large)");
    return true;
}

// Largest indices of the box: nint(2 smax a + 1), the +1 a margin; false, with the pair set,
// beyond Max_Box_Index (an infinite smax included).
bool box_maxima(const Cell_Type& cell, float smax, Vec3<int>& m) {
    for (int i = 0; i < 3; ++i) {
        const double x = std::round(2.0 * double(smax) * double(cell.Lengths[i]) + 1.0);
        if (!(x <= double(Max_Box_Index)))
            return refuse("largest index " + shown(x) + " beyond the limit of " + std::to_string(Max_Box_Index) +
                          " (cell or sin(theta)/lambda too large)");
        m[i] = static_cast<int>(std::max(x, -1.0));  // a negative smax gives an empty box
    }
    return true;
}

void report_full(std::size_t capacity) {
    Set_Reflection_Utilities_Error("Reflection list full: the scan stopped at " + std::to_string(capacity) +
                                   " reflections");
}

// The part of the box that holds the representatives: an index whose region keeps it
// non-negative starts at 0, the others at minus the largest index. A region tested on other
// indices than h, k, l (rhombohedral axes, a set without a class region) scans the whole box
// and keeps its own bounds in the representative test; a cyclic exchange of the axes moves
// the bounds with the indices.
Hkl_Limits unique_box(const Reciprocal_Region& region, const Vec3<int>& m) {
    Hkl_Limits box = {{{-m[0], m[0]}, {-m[1], m[1]}, {-m[2], m[2]}}};
    if (region.Largest_Member) return box;
    for (int j = 0; j < 3; ++j) {
        // The tested index i that is h[j] alone, when there is one.
        for (int i = 0; i < 3; ++i) {
            const bool alone = region.Indices[j][i] == 1 && region.Indices[(j + 1) % 3][i] == 0 &&
                               region.Indices[(j + 2) % 3][i] == 0;
            if (alone && region.Non_Negative[std::size_t(i)]) box[j][0] = 0;
        }
    }
    return box;
}

// Scans the box in the loop order (index order[0] fastest, order[2] slowest): drops 0,0,0,
// triples outside the range, those that `keep` refuses and absent ones, and stores the rest
// with their multiplicities, at most `capacity` of them. With `mates`, each stored h is followed
// by -h unless a rotation of the group carries h onto -h: a representative region takes h and
// -h together, which is one set only under Friedel's law.
template <class Keep>
void scan_box(const Cell_Type& cell, const Symmetry_Group_Type& group, const Hkl_Limits& box, const Vec3<int>& order,
              Range range, bool friedel, std::size_t capacity, Keep&& keep, std::vector<Hkl_Entry_Type>& found,
              bool mates = false) {
    const int fast = order[0] - 1, middle = order[1] - 1, slow = order[2] - 1;
    // Stores one entry; false, with the report, when the list is full.
    const auto store = [&](const Vec3<int>& h, int mult, float stl) {
        if (found.size() >= capacity) {
            report_full(capacity);
            return false;
        }
        found.push_back({h, mult, stl});
        return true;
    };
    Vec3<int> hkl{};
    for (hkl[slow] = box[slow][0]; hkl[slow] <= box[slow][1]; ++hkl[slow])
        for (hkl[middle] = box[middle][0]; hkl[middle] <= box[middle][1]; ++hkl[middle])
            for (hkl[fast] = box[fast][0]; hkl[fast] <= box[fast][1]; ++hkl[fast]) {
                if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0) continue;
                const float s = Sin_Theta_Over_Lambda(hkl, cell);
                if (s > range.smax || s < range.smin) continue;
                if (!keep(hkl)) continue;
                if (Is_Absent_Reflection(hkl, group)) continue;
                const int mult = Reflection_Multiplicity(hkl, group, friedel);
                if (!store(hkl, mult, s)) return;
                if (!mates) continue;
                const Vec3<int> mate = {-hkl[0], -hkl[1], -hkl[2]};
                if (HKL_EQUIVI(hkl, mate, group, false)) continue;
                if (!store(mate, mult, s)) return;
            }
}

constexpr Vec3<int> Default_Order = {3, 2, 1};  // l fastest, h slowest

// Unique reflections in scan order; at most `capacity` are stored.
// Nothing is stored when the limits, the cell or the box are refused (the pair says why).
std::vector<Hkl_Entry_Type> scan_unique(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                        float value1, float value2, char code, std::size_t capacity) {
    std::vector<Hkl_Entry_Type> found;
    Range range;
    Vec3<int> m{};
    if (!sorted_range(value1, value2, code, range) || !usable_cell(cell) || !box_maxima(cell, range.smax, m))
        return found;
    const Reciprocal_Region region = Group_Reciprocal_Region(group);
    const Hkl_Limits box = unique_box(region, m);
    if (!box_within_limits(box)) return found;
    // The region test costs a few comparisons, the absence test a pass over every operator, so
    // the region comes first; the order does not change the result.
    const auto representative = [&region](const Vec3<int>& hkl) { return Is_Region_Representative(hkl, region); };
    // Without Friedel's law an acentric group keeps h and -h apart (its multiplicities count
    // them apart too), so the list holds both.
    const bool mates = !friedel && !Centrosymmetric_Indices(group);
    scan_box(cell, group, box, Default_Order, range, friedel, capacity, representative, found, mates);
    return found;
}

// The entries ordered by increasing sin(theta)/lambda (index sort, ties in the order it leaves).
std::vector<Hkl_Entry_Type> sorted_by_stl(const std::vector<Hkl_Entry_Type>& found) {
    const int n = int(found.size());
    std::vector<float> keys(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) keys[i] = found[i].Stl;
    std::vector<int> index(found.size());
    LTMD_Numerics::Sort_Index_Real(keys, n, index);
    if (LTMD_Numerics::Numerics_Error) {
        Set_Reflection_Utilities_Error("Reflections left unsorted: " + LTMD_Numerics::Numerics_Error_Message);
        return found;
    }
    std::vector<Hkl_Entry_Type> sorted;
    sorted.reserve(found.size());
    for (int i = 0; i < n; ++i) sorted.push_back(found[std::size_t(index[std::size_t(i)] - 1)]);
    return sorted;
}

void unique_sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel, float value1, float value2,
                   char code, int& num, std::span<Hkl_Entry_Type> reflex, std::optional<bool> no_order) {
    std::vector<Hkl_Entry_Type> found = scan_unique(cell, group, friedel, value1, value2, code, reflex.size());
    if (!no_order.value_or(false)) found = sorted_by_stl(found);
    std::copy(found.begin(), found.end(), reflex.begin());
    num = int(found.size());
}

void fill_list(const std::vector<Hkl_Entry_Type>& found, Hkl_Set_Type& list) {
    Size_Reflection_List(list, int(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i) {
        Reflection_Entry_Type& r = list.Ref[i];
        r.Hkl = found[i].Hkl;
        r.Mult = found[i].Mult;
        r.Stl = found[i].Stl;
    }
}

bool valid_order(const Vec3<int>& ord) {
    std::array<bool, 3> seen{};
    for (int o : ord) {
        if (o < 1 || o > 3 || seen[std::size_t(o - 1)]) return false;
        seen[std::size_t(o - 1)] = true;
    }
    return true;
}

// Every allowed reflection of the box in the loop order; false, with nothing stored, when the
// order, the limits, the cell or the box are refused.
bool scan_all(const Cell_Type& cell, const Symmetry_Group_Type& group, float smin, float smax,
              std::optional<Vec3<int>> ord, std::optional<Hkl_Limits> hlim, std::size_t capacity,
              std::vector<Hkl_Entry_Type>& found) {
    const Vec3<int> order = ord.value_or(Default_Order);
    if (!valid_order(order)) {
        Set_Reflection_Utilities_Error("Loop order is not a permutation of 1, 2, 3");
        return false;
    }
    if (std::isnan(smin) || std::isnan(smax)) return refuse("a limit is NaN");
    if (!usable_cell(cell)) return false;
    Hkl_Limits box{};
    if (hlim) {
        box = *hlim;
    } else {
        Vec3<int> m{};
        if (!box_maxima(cell, smax, m)) return false;
        for (int i = 0; i < 3; ++i) box[i] = {-m[i], m[i]};
    }
    if (!box_within_limits(box)) return false;
    scan_box(cell, group, box, order, Range{smin, smax}, false, capacity, [](const Vec3<int>&) { return true; }, found);
    return true;
}

}  // namespace

void Generate_Reflection_List(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel, float value1,
                              float value2, int& num, std::span<Hkl_Entry_Type> reflex) {
    unique_sorted(cell, group, friedel, value1, value2, 's', num, reflex, true);
}

void Generate_Unique_Reflections_Sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                        float value1, float value2, char code, int& num,
                                        std::span<Hkl_Entry_Type> reflex, std::optional<bool> no_order) {
    unique_sorted(cell, group, friedel, value1, value2, code, num, reflex, no_order);
}

void Generate_Unique_Hkl_Entries_Sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                        float value1, float value2, char code, int& num,
                                        std::span<Hkl_Entry_Type> reflex, std::optional<bool> no_order) {
    unique_sorted(cell, group, friedel, value1, value2, code, num, reflex, no_order);
}

void Generate_Unique_SF_Reflections_Sorted(const Cell_Type& cell, const Symmetry_Group_Type& group, bool friedel,
                                           float value1, float value2, char code, int maxref, Hkl_Set_Type& list,
                                           std::optional<bool> no_order) {
    Size_Reflection_List(list);
    std::vector<Hkl_Entry_Type> found =
        scan_unique(cell, group, friedel, value1, value2, code, std::size_t(std::max(maxref, 0)));
    if (!no_order.value_or(false)) found = sorted_by_stl(found);
    fill_list(found, list);
}

void Generate_All_Hkl_Entries(const Cell_Type& cell, const Symmetry_Group_Type& group, float smin, float smax,
                              int& num, std::span<Hkl_Entry_Type> reflex, std::optional<Vec3<int>> ord,
                              std::optional<Hkl_Limits> hlim) {
    std::vector<Hkl_Entry_Type> found;
    scan_all(cell, group, smin, smax, ord, hlim, reflex.size(), found);
    std::copy(found.begin(), found.end(), reflex.begin());
    num = int(found.size());
}

void Generate_All_Reflections(const Cell_Type& cell, const Symmetry_Group_Type& group, float smin, float smax,
                              int& num, Hkl_Set_Type& list, std::optional<Vec3<int>> ord,
                              std::optional<Hkl_Limits> hlim) {
    Size_Reflection_List(list);
    // The store holds the triples of the cell's box, even under explicit limits (at most
    // Max_Box_Triples; a box that is refused stores nothing anyway).
    double store_triples = 1.0;
    for (int i = 0; i < 3; ++i)
        store_triples *= std::max(0.0, 2.0 * std::round(2.0 * double(smax) * double(cell.Lengths[i]) + 1.0) + 1.0);
    const std::size_t store =
        std::isnan(store_triples) ? 0 : std::size_t(std::min(store_triples, double(Max_Box_Triples)));
    std::vector<Hkl_Entry_Type> found;
    scan_all(cell, group, smin, smax, ord, hlim, store, found);
    fill_list(found, list);
    num = int(found.size());
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
