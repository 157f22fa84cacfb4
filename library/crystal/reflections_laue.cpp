// Reciprocal asymmetric units of the Laue classes. The regions halve reciprocal space by
// Friedel's law and then cut it by the Laue symmetry; every test considers h and -h together.
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

bool is_zero(const Vec3<int>& h) { return h[0] == 0 && h[1] == 0 && h[2] == 0; }

Vec3<int> negated(const Vec3<int>& h) { return {-h[0], -h[1], -h[2]}; }

// Condition of each region for a triple other than 0,0,0.
bool in_region(Laue_Region region, const Vec3<int>& v) {
    const int h = v[0], k = v[1], l = v[2];
    switch (region) {
    case Laue_Region::Triclinic: return l > 0 || (l == 0 && h > 0) || (l == 0 && h == 0 && k >= 0);
    case Laue_Region::Monoclinic_B: return (k >= 0 && l > 0) || (l == 0 && k >= 0 && h >= 0);
    case Laue_Region::Monoclinic_C: return (l >= 0 && k > 0) || (k == 0 && l >= 0 && h >= 0);
    case Laue_Region::Monoclinic_A: return (h >= 0 && l > 0) || (l == 0 && h >= 0 && k >= 0);
    case Laue_Region::Orthorhombic: return h >= 0 && k >= 0 && l >= 0;
    case Laue_Region::Tetragonal_4m:
    case Laue_Region::Hexagonal_6m: return l >= 0 && ((h > 0 && k > 0) || (h == 0 && k >= 0));
    case Laue_Region::Tetragonal_4mmm:
    case Laue_Region::Hexagonal_6mmm: return h >= k && k >= 0 && l >= 0;
    case Laue_Region::Trigonal_3:
        return (l > 0 && h >= 0 && h + k > 0) || (h == 0 && k == 0 && l > 0) || (l == 0 && h > 0 && k >= 0);
    case Laue_Region::Trigonal_3m:
        return (h >= k && k >= 0 && h > 0) || (h == 0 && k == 0 && l > 0) || (h >= 0 && k > 0 && l > 0);
    case Laue_Region::Trigonal_31m: return (h >= k && k > 0) || (k == 0 && h >= 0 && l >= 0);
    case Laue_Region::Cubic_m3: return l >= 0 && ((h > l && k >= l) || (h == k && k == l));
    case Laue_Region::Cubic_m3m: return h >= k && k >= l && l >= 0;
    case Laue_Region::None: return false;
    }
    return false;
}

// h, -h or 0,0,0 by the condition tested on `tested` (h itself, or its hexagonal indices).
Vec3<int> region_test(Laue_Region region, const Vec3<int>& h, const Vec3<int>& tested) {
    if (region == Laue_Region::None || is_zero(h)) return {0, 0, 0};
    if (in_region(region, tested)) return h;
    if (in_region(region, negated(tested))) return negated(h);
    return {0, 0, 0};
}

Vec3<int> region_test(Laue_Region region, const Vec3<int>& h) { return region_test(region, h, h); }

// Class text left-justified, trailing blanks dropped and lowered.
std::string normalised(std::string_view text) {
    return LTMD_Text_Utilities::Lower_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(text));
}

struct Named_Region {
    std::string_view text;
    Laue_Region region;
};

// The region whose class text matches the normalised text, or 0,0,0.
Vec3<int> region_named(const Vec3<int>& h, std::string_view laue_class, std::initializer_list<Named_Region> named) {
    const std::string c = normalised(laue_class);
    for (const Named_Region& n : named)
        if (c == n.text) return region_test(n.region, h);
    return {0, 0, 0};
}

Laue_Region region_of_number(int it, std::string_view setting_choice) {
    if (it <= 2) return Laue_Region::Triclinic;
    if (it <= 15) {
        switch (Monoclinic_Unique_Axis(setting_choice)) {
        case 'a': return Laue_Region::Monoclinic_A;
        case 'c': return Laue_Region::Monoclinic_C;
        default: return Laue_Region::Monoclinic_B;
        }
    }
    if (it <= 74) return Laue_Region::Orthorhombic;
    if (it <= 88) return Laue_Region::Tetragonal_4m;
    if (it <= 142) return Laue_Region::Tetragonal_4mmm;
    if (it <= 148) return Laue_Region::Trigonal_3;
    if (it <= 167) {
        switch (it) {
        case 149: case 151: case 153: case 157: case 159: case 162: case 163: return Laue_Region::Trigonal_31m;
        default: return Laue_Region::Trigonal_3m;
        }
    }
    if (it <= 176) return Laue_Region::Hexagonal_6m;
    if (it <= 194) return Laue_Region::Hexagonal_6mmm;
    if (it <= 206) return Laue_Region::Cubic_m3;
    return Laue_Region::Cubic_m3m;
}

// ---- The region from the group's rotations ----

using Rotation = Mat3<int>;

constexpr Rotation Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

Rotation product(const Rotation& a, const Rotation& b) {
    Rotation c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}

Rotation negated(const Rotation& r) {
    Rotation n{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) n[i][j] = -r[i][j];
    return n;
}

// A set of rotations of one Laue group, at most 48, in the order found.
struct Rotation_Set {
    std::array<Rotation, 48> r{};
    int n = 0;
    bool contains(const Rotation& m) const { return std::find(r.begin(), r.begin() + n, m) != r.begin() + n; }
    // Adds m when new; false when the set is full (no Laue group has more than 48).
    bool add(const Rotation& m) {
        if (contains(m)) return true;
        if (n == int(r.size())) return false;
        r[std::size_t(n++)] = m;
        return true;
    }
};

// The Laue group of a class in its standard setting: the group generated by the inversion and
// the given rotations of the Hall notation's axes.
Rotation_Set laue_group(std::initializer_list<Rotation> generators) {
    Rotation_Set s;
    s.add(Identity);
    s.add(negated(Identity));
    for (const Rotation& g : generators) s.add(g);
    for (int before = 0; before != s.n;) {
        before = s.n;
        for (int i = 0; i < before; ++i)
            for (int j = 0; j < before; ++j) s.add(product(s.r[std::size_t(i)], s.r[std::size_t(j)]));
    }
    return s;
}

struct Standard_Region {
    Laue_Region region;
    Rotation_Set group;
    std::array<bool, 3> non_negative;  // the lower ends of the unique list's box at 0
};

const std::array<Standard_Region, 14>& standard_regions() {
    static const std::array<Standard_Region, 14> table = [] {
        constexpr Rotation two_x{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
        constexpr Rotation two_y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
        constexpr Rotation two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        constexpr Rotation three_z{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
        constexpr Rotation four_z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        constexpr Rotation six_z{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        constexpr Rotation three_diagonal{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
        constexpr Rotation two_double_quote{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};  // P 3 2 1
        constexpr Rotation two_apostrophe{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};  // P 3 1 2
        using R = Laue_Region;
        constexpr std::array<bool, 3> all{true, true, true};
        return std::array<Standard_Region, 14>{{
            {R::Triclinic, laue_group({}), {false, false, true}},
            {R::Monoclinic_B, laue_group({two_y}), {false, true, true}},
            {R::Monoclinic_C, laue_group({two_z}), {false, true, true}},
            {R::Monoclinic_A, laue_group({two_x}), {true, false, true}},
            {R::Orthorhombic, laue_group({two_z, two_x}), all},
            {R::Tetragonal_4m, laue_group({four_z}), all},
            {R::Tetragonal_4mmm, laue_group({four_z, two_x}), all},
            {R::Trigonal_3, laue_group({three_z}), {true, false, true}},
            {R::Trigonal_3m, laue_group({three_z, two_double_quote}), all},
            {R::Trigonal_31m, laue_group({three_z, two_apostrophe}), {true, true, false}},
            {R::Hexagonal_6m, laue_group({six_z}), all},
            {R::Hexagonal_6mmm, laue_group({six_z, two_apostrophe}), all},
            {R::Cubic_m3, laue_group({two_z, two_x, three_diagonal}), all},
            {R::Cubic_m3m, laue_group({four_z, three_diagonal}), all},
        }};
    }();
    return table;
}

// Index changes t = h P tried in turn: the identity, the cyclic exchanges that bring a unique
// axis along a (t = k, l, h) or b (t = l, h, k) to the third place, and the obverse hexagonal
// indices of rhombohedral axes (H = h - k, K = k - l, L = h + k + l), with their determinants.
struct Index_Change {
    Rotation p;
    int determinant;
};

constexpr std::array<Index_Change, 4> Index_Changes{{
    {Identity, 1},
    {{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 1},
    {{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, 1},
    {{{{1, 0, 1}, {-1, 1, 1}, {0, -1, 1}}}, 3},
}};

Rotation adjugate(const Rotation& m) {
    Rotation a{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            a[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    return a;
}

// Whether every rotation R of the set, seen on the indices t = h P (as P^-1 R P), belongs to
// the standard group; the sets being of one size, they are then the same group.
bool fits(const Rotation_Set& rotations, const Index_Change& change, const Rotation_Set& standard) {
    if (rotations.n != standard.n) return false;
    const Rotation inverse_times_det = adjugate(change.p);
    for (int k = 0; k < rotations.n; ++k) {
        Rotation m = product(product(inverse_times_det, rotations.r[std::size_t(k)]), change.p);
        for (auto& row : m)
            for (int& e : row) {
                if (e % change.determinant != 0) return false;
                e /= change.determinant;
            }
        if (!standard.contains(m)) return false;
    }
    return true;
}

Vec3<int> changed_indices(const Vec3<int>& h, const Rotation& p) {
    Vec3<int> t{};
    for (int j = 0; j < 3; ++j) t[j] = h[0] * p[0][j] + h[1] * p[1][j] + h[2] * p[2][j];
    return t;
}

bool lexicographically_larger(const Vec3<int>& a, const Vec3<int>& b) {
    return a[0] != b[0] ? a[0] > b[0] : a[1] != b[1] ? a[1] > b[1] : a[2] > b[2];
}

// Whether h is the largest member of its set (its images and their negatives).
bool largest_member(const Vec3<int>& h, const Reciprocal_Region& region) {
    for (int k = 0; k < region.Num_Rotations; ++k) {
        const Vec3<int> image = changed_indices(h, region.Rotations[std::size_t(k)]);
        if (lexicographically_larger(image, h) || lexicographically_larger(negated(image), h)) return false;
    }
    return true;
}

// The region of a record without operators: by number or class text, on its own indices.
Reciprocal_Region region_by_record(const Symmetry_Group_Type& group) {
    Reciprocal_Region r;
    r.Region = Group_Laue_Region(group);
    for (const Standard_Region& s : standard_regions())
        if (s.region == r.Region) r.Non_Negative = s.non_negative;
    if (r.Region == Laue_Region::None) r.Non_Negative = {false, false, true};
    return r;
}

}  // namespace

char Monoclinic_Unique_Axis(std::string_view setting_choice) {
    std::string_view first_two = setting_choice.substr(0, 2);
    first_two = LTMD_Text_Utilities::Trim_Left(first_two);
    if (first_two.empty()) return 'b';
    char c = first_two[0];
    if (c == '-') c = first_two.size() > 1 ? first_two[1] : ' ';
    return (c == 'a' || c == 'b' || c == 'c') ? c : 'b';
}

Vec3<int> Laue_Region_Triclinic(const Vec3<int>& h) { return region_test(Laue_Region::Triclinic, h); }

Vec3<int> Laue_Region_Monoclinic(const Vec3<int>& h, std::optional<std::string_view> axis) {
    return region_named(h, axis.value_or(""),
                        {{"", Laue_Region::Monoclinic_B}, {"b", Laue_Region::Monoclinic_B},
                         {"c", Laue_Region::Monoclinic_C}, {"a", Laue_Region::Monoclinic_A}});
}

Vec3<int> Laue_Region_Orthorhombic(const Vec3<int>& h) { return region_test(Laue_Region::Orthorhombic, h); }

Vec3<int> Laue_Region_Tetragonal(const Vec3<int>& h, std::string_view laue_class) {
    return region_named(h, laue_class, {{"4/m", Laue_Region::Tetragonal_4m}, {"4/mmm", Laue_Region::Tetragonal_4mmm}});
}

Vec3<int> Laue_Region_Trigonal(const Vec3<int>& h, std::string_view laue_class) {
    return region_named(h, laue_class,
                        {{"-3", Laue_Region::Trigonal_3}, {"-3m", Laue_Region::Trigonal_3m}, {"-31m", Laue_Region::Trigonal_31m}});
}

Vec3<int> Laue_Region_Hexagonal(const Vec3<int>& h, std::string_view laue_class) {
    return region_named(h, laue_class, {{"6/m", Laue_Region::Hexagonal_6m}, {"6/mmm", Laue_Region::Hexagonal_6mmm}});
}

Vec3<int> Laue_Region_Cubic(const Vec3<int>& h, std::string_view laue_class) {
    return region_named(h, laue_class, {{"m-3", Laue_Region::Cubic_m3}, {"m-3m", Laue_Region::Cubic_m3m}});
}

Laue_Region Group_Laue_Region(const Symmetry_Group_Type& group) {
    if (group.IT_Number >= 1 && group.IT_Number <= 230) return region_of_number(group.IT_Number, group.Setting_Choice);
    static constexpr std::array<Named_Region, 12> classes = {{
        {"-1", Laue_Region::Triclinic}, {"2/m", Laue_Region::Monoclinic_B}, {"mmm", Laue_Region::Orthorhombic},
        {"4/m", Laue_Region::Tetragonal_4m}, {"4/mmm", Laue_Region::Tetragonal_4mmm}, {"-3", Laue_Region::Trigonal_3},
        {"-3m", Laue_Region::Trigonal_3m}, {"-31m", Laue_Region::Trigonal_31m}, {"6/m", Laue_Region::Hexagonal_6m},
        {"6/mmm", Laue_Region::Hexagonal_6mmm}, {"m-3", Laue_Region::Cubic_m3}, {"m-3m", Laue_Region::Cubic_m3m}}};
    const std::string_view text = LTMD_Text_Utilities::Trim_Right(std::string_view(group.Laue_Class).substr(0, 5));
    for (const Named_Region& c : classes)
        if (text == c.text) return c.region;
    return Laue_Region::None;
}

Reciprocal_Region Group_Reciprocal_Region(const Symmetry_Group_Type& group) {
    const int n = std::min<int>(group.Num_Ops, int(group.SYMOP.size()));
    if (n <= 0) return region_by_record(group);
    Rotation_Set rotations;
    bool fitted = true;
    for (int i = 0; i < n && fitted; ++i) {
        const Rotation& r = group.SYMOP[std::size_t(i)].Rotation;
        fitted = rotations.add(r) && rotations.add(negated(r));
    }
    Reciprocal_Region region;
    for (const Index_Change& change : Index_Changes) {
        for (const Standard_Region& s : standard_regions()) {
            if (!fitted || !fits(rotations, change, s.group)) continue;
            region.Region = s.region;
            region.Indices = change.p;
            region.Transformed = change.determinant != 1 || change.p != Identity;
            region.Non_Negative = s.non_negative;
            return region;
        }
    }
    region.Largest_Member = true;
    region.Num_Rotations = std::min(rotations.n, int(region.Rotations.size()));
    std::copy(rotations.r.begin(), rotations.r.begin() + region.Num_Rotations, region.Rotations.begin());
    return region;
}

Vec3<int> Reduce_To_Region(const Vec3<int>& h, const Reciprocal_Region& region) {
    if (is_zero(h)) return {0, 0, 0};
    if (region.Largest_Member) {
        if (largest_member(h, region)) return h;
        if (largest_member(negated(h), region)) return negated(h);
        return {0, 0, 0};
    }
    if (!region.Transformed) return region_test(region.Region, h);
    return region_test(region.Region, h, changed_indices(h, region.Indices));
}

namespace {

// Whether the tested indices t keep the region's bounds and lie in it.
bool representative_indices(const Vec3<int>& t, const Reciprocal_Region& region) {
    for (int i = 0; i < 3; ++i)
        if (region.Non_Negative[std::size_t(i)] && t[std::size_t(i)] < 0) return false;
    return in_region(region.Region, t);
}

}  // namespace

bool Is_Region_Representative(const Vec3<int>& h, const Reciprocal_Region& region) {
    if (is_zero(h)) return false;
    if (region.Largest_Member) return largest_member(h, region);
    return representative_indices(region.Transformed ? changed_indices(h, region.Indices) : h, region);
}

bool Rhombohedral_Axes(const Symmetry_Group_Type& group) {
    const Reciprocal_Region region = Group_Reciprocal_Region(group);
    return !region.Largest_Member && region.Indices == Index_Changes[3].p;
}

Vec3<int> Rhombohedral_To_Hexagonal_Indices(const Vec3<int>& h) {
    return {h[0] - h[1], h[1] - h[2], h[0] + h[1] + h[2]};
}

namespace {

// The region of the last group seen on this thread, found again by its rotations: merging asks
// for the representative of one reflection at a time, and choosing the region costs some
// hundred matrix products, far more than the test itself.
const Reciprocal_Region& region_of(const Symmetry_Group_Type& group) {
    struct Cached {
        int n = -1;
        std::array<Rotation, 48> rotations{};
        Reciprocal_Region region;
    };
    thread_local Cached cached;
    thread_local Reciprocal_Region uncached;
    const int n = std::min<int>(group.Num_Ops, int(group.SYMOP.size()));
    if (n <= 0 || n > int(cached.rotations.size())) {
        uncached = Group_Reciprocal_Region(group);
        return uncached;
    }
    bool same = n == cached.n;
    for (int i = 0; i < n && same; ++i)
        same = std::memcmp(&group.SYMOP[std::size_t(i)].Rotation, &cached.rotations[std::size_t(i)], sizeof(Rotation)) == 0;
    if (!same) {
        cached.region = Group_Reciprocal_Region(group);
        cached.n = n;
        for (int i = 0; i < n; ++i) cached.rotations[std::size_t(i)] = group.SYMOP[std::size_t(i)].Rotation;
    }
    return cached.region;
}

}  // namespace

Vec3<int> Reduce_To_Laue_Asymmetric_Unit(const Vec3<int>& h, const Symmetry_Group_Type& group) {
    return Reduce_To_Region(h, region_of(group));
}

Vec3<int> Asymmetric_Unit_Reflection(const Vec3<int>& h, const Symmetry_Group_Type& group) {
    const int n = std::min(group.Num_Ops, int(group.SYMOP.size()));
    if (n <= 0) return h;
    // The -3m region holds two members of some sets when l < 0 (2,1,-1 and 1,2,1); its part with
    // l >= 0 holds exactly one, so only the part the unique list visits is accepted and every
    // member of a set gets the same representative.
    const Reciprocal_Region& region = region_of(group);
    Vec3<int> k = h;
    for (int i = 0; i < n; ++i) {
        k = changed_indices(h, group.SYMOP[std::size_t(i)].Rotation);
        if (is_zero(k)) continue;
        if (region.Largest_Member) {
            if (largest_member(k, region)) return k;
            if (largest_member(negated(k), region)) return negated(k);
            continue;
        }
        const Vec3<int> t = region.Transformed ? changed_indices(k, region.Indices) : k;
        if (representative_indices(t, region)) return k;
        if (representative_indices(negated(t), region)) return negated(k);
    }
    return k;
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
