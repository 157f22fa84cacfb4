// Reciprocal asymmetric units of the Laue classes. The regions halve reciprocal space by
// Friedel's law and then cut it by the Laue symmetry; every test considers h and -h together.
#include <algorithm>
#include <array>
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

bool Rhombohedral_Axes(const Symmetry_Group_Type& group) {
    if (group.IT_Number < 143 || group.IT_Number > 167) return false;
    static constexpr Mat3<int> zxy = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    static constexpr Mat3<int> yzx = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(group.Num_Ops, 0)), group.SYMOP.size());
    for (std::size_t i = 0; i < n; ++i)
        if (group.SYMOP[i].Rotation == zxy || group.SYMOP[i].Rotation == yzx) return true;
    return false;
}

Vec3<int> Rhombohedral_To_Hexagonal_Indices(const Vec3<int>& h) {
    return {h[0] - h[1], h[1] - h[2], h[0] + h[1] + h[2]};
}

Vec3<int> Reduce_To_Laue_Asymmetric_Unit(const Vec3<int>& h, const Symmetry_Group_Type& group) {
    const Laue_Region region = Group_Laue_Region(group);
    if (Rhombohedral_Axes(group)) return region_test(region, h, Rhombohedral_To_Hexagonal_Indices(h));
    return region_test(region, h);
}

Vec3<int> Asymmetric_Unit_Reflection(const Vec3<int>& h, const Symmetry_Group_Type& group) {
    const int n = std::min(group.Num_Ops, int(group.SYMOP.size()));
    if (n <= 0) return h;
    // The -3m region holds two members of some sets when l < 0 (2,1,-1 and 1,2,1); its part with
    // l >= 0 holds exactly one, so only that part is accepted and every member of a set gets
    // the same representative.
    const bool rhombohedral = Rhombohedral_Axes(group);
    const bool upper_half_only = Group_Laue_Region(group) == Laue_Region::Trigonal_3m;
    Vec3<int> k = h;
    for (int i = 0; i < n; ++i) {
        k = Hkl_Times_Integer_Matrix(h, group.SYMOP[std::size_t(i)].Rotation);
        const Vec3<int> r = Reduce_To_Laue_Asymmetric_Unit(k, group);
        if (is_zero(r)) continue;
        if (upper_half_only && (rhombohedral ? r[0] + r[1] + r[2] : r[2]) < 0) continue;
        return r;
    }
    return k;
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
