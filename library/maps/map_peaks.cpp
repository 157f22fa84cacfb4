// Peak search in a density map.
#include "library/maps/map_peaks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/geometry/point_geometry.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Density_Map {

namespace {

// Periodic 0-based index of g on an axis of n points.
int Wrap0(int g, int n) {
    const int r = g % n;
    return r < 0 ? r + n : r;
}

// Each coordinate brought into [0, 1) by adding 10 and taking off the integer part.
Vec3<float> Reduced(const Vec3<float>& x) {
    Vec3<float> r{};
    for (int a = 0; a < 3; ++a) r[a] = x[a] + 10.0f - std::trunc(x[a] + 10.0f);
    return r;
}

int Operator_Count(const Symmetry_Group_Type& group) {
    return std::clamp(group.Multiplicity, 0, int(group.SYMOP.size()));
}

// The image of x under the first operator that puts it in the asymmetric unit (upper limits
// with a tolerance of 1e-5), or under the last operator when none does.
Vec3<float> Asymmetric_Unit_Image(const Vec3<float>& x, const Symmetry_Group_Type& group) {
    const int m = Operator_Count(group);
    Vec3<float> image = Reduced(x);
    for (int o = 0; o < m; ++o) {
        image = Reduced(LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(o)], x));
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            inside = inside && group.Asym_Unit[a][0] <= image[a] && image[a] <= group.Asym_Unit[a][1] + 1.0e-5f;
        if (inside) break;
    }
    return image;
}

// True when x lies within 0.25 angstrom of an image of a listed peak. Both points lie in [0, 1):
// an image just across a face of the cell (x near 0, the image near 1) is as near as the
// neighbouring cell's copy of it, so the image is taken at the lattice translation that brings
// it nearest on each axis. A point within 0.25 angstrom has fractional offsets below 0.5 on every
// axis whenever the cell's lattice planes lie more than 0.5 angstrom apart, so that copy is the
// one tested.
bool Is_Duplicate(const Vec3<float>& x, const Symmetry_Group_Type& group, const Cell_Type& cell, int count,
                  std::span<const Map_Peak> peaks) {
    const int m = Operator_Count(group);
    for (int c = 0; c < count; ++c) {
        const Vec3<float> p = {peaks[std::size_t(c)][0], peaks[std::size_t(c)][1], peaks[std::size_t(c)][2]};
        for (int o = 0; o < m; ++o) {
            Vec3<float> image =
                Reduced(LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(o)], p));
            for (int a = 0; a < 3; ++a) image[a] += std::round(x[a] - image[a]);
            if (LTMD_Distance_Geometry::Fractional_Points_Distance(x, image, cell) <= 0.25f) return true;
        }
    }
    return false;
}

// Stencil value L = ln(max(1, value)) at offset (dx, dy, dz) of (i, j, k), 0-based and periodic.
struct Log_Stencil {
    const Integer_Map& map;
    int i, j, k;
    float operator()(int dx, int dy, int dz) const {
        const std::int32_t v = map(Wrap0(i + dx, map.n[0]), Wrap0(j + dy, map.n[1]), Wrap0(k + dz, map.n[2]));
        return std::log(float(std::max<std::int32_t>(1, v)));
    }
};

// Least-squares quadric over the 19-point stencil in closed form, then its stationary point.
Vec3<float> Quadric_Offset(const Log_Stencil& L) {
    auto plane_sum = [&](int axis, int sign) {  // the five stencil points with offset `sign` on `axis`
        float s = 0.0f;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) {
                if (a != 0 && b != 0) continue;
                std::array<int, 3> o{};
                o[axis] = sign;
                o[(axis + 1) % 3] = a;
                o[(axis + 2) % 3] = b;
                s += L(o[0], o[1], o[2]);
            }
        return s;
    };
    Vec3<float> g{};
    for (int a = 0; a < 3; ++a) g[a] = (plane_sum(a, 1) - plane_sum(a, -1)) / 10.0f;
    // mixed term of axes a and b from the four points (+-1, +-1) in their plane
    auto mixed = [&](int a, int b) {
        auto at = [&](int sa, int sb) {
            std::array<int, 3> o{};
            o[a] = sa;
            o[b] = sb;
            return L(o[0], o[1], o[2]);
        };
        return (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / 4.0f;
    };
    // diagonal term of axis a: the weights +1, -10, -6, +5, -2 of the closed-form fit
    auto diagonal = [&](int a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        auto at = [&](int sa, int sb, int sc) {
            std::array<int, 3> o{};
            o[a] = sa;
            o[b] = sb;
            o[c] = sc;
            return L(o[0], o[1], o[2]);
        };
        float s = at(-1, 0, 0) + at(1, 0, 0) - 10.0f * at(0, 0, 0) -
                  6.0f * (at(0, -1, 0) + at(0, 1, 0) + at(0, 0, -1) + at(0, 0, 1));
        float five = 0.0f, two = 0.0f;
        for (int sa : {-1, 1})
            for (int sb : {-1, 1}) {
                five += at(sa, sb, 0) + at(sa, 0, sb);
                two += at(0, sa, sb);
            }
        return (s + 5.0f * five - 2.0f * two) / 21.0f;
    };
    const float hxx = diagonal(0), hyy = diagonal(1), hzz = diagonal(2);
    const float hxy = mixed(0, 1), hxz = mixed(0, 2), hyz = mixed(1, 2);
    const std::array<std::array<float, 3>, 3> H = {{{hxx, hxy, hxz}, {hxy, hyy, hyz}, {hxz, hyz, hzz}}};
    auto det = [](const std::array<std::array<float, 3>, 3>& m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const float D = det(H);
    Vec3<float> d{};
    for (int col = 0; col < 3; ++col) {  // Cramer's rule for H d = -g
        auto M = H;
        for (int row = 0; row < 3; ++row) M[row][col] = -g[row];
        d[col] = det(M) / D;
    }
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(d[a]) || std::fabs(d[a]) > 1.0f) return {0.0f, 0.0f, 0.0f};
    return d;
}

// Position of 0-based grid point (i, j, k) moved by the refined offset.
Vec3<float> Refined_Position(const Integer_Map& map, int i, int j, int k) {
    const Vec3<float> d = Quadric_Offset(Log_Stencil{map, i, j, k});
    const std::array<int, 3> g = {i, j, k};
    Vec3<float> x{};
    for (int a = 0; a < 3; ++a) {
        const float r = 1.0f / float(map.n[a]);
        float c = float(g[a]) * r + d[a] * r + 10.0f;
        c -= std::trunc(c);
        if (std::fabs(c) <= 0.001f || std::fabs(1.0f - c) <= 0.001f) c = 0.0f;
        x[a] = c;
    }
    return x;
}

}  // namespace

Vec3<float> Refine_Peak_Position(const Integer_Map& map, int i, int j, int k) {
    if (map.Count() == 0 || map.values.size() < map.Count()) return {0.0f, 0.0f, 0.0f};
    return Refined_Position(map, Wrap0(i - 1, map.n[0]), Wrap0(j - 1, map.n[1]), Wrap0(k - 1, map.n[2]));
}

void Add_Unique_Peak(const Map_Peak& candidate, const Symmetry_Group_Type& group, const Cell_Type& cell,
                     int& peak_count, std::span<Map_Peak> peaks) {
    const int capacity = int(std::min<std::size_t>(peaks.size(), 1u << 30));
    if (peak_count < 0 || peak_count > capacity) {
        detail::Set_Density_Map_Error("Peak search: peak count outside the peak list");
        return;
    }
    const Vec3<float> image = Asymmetric_Unit_Image({candidate[0], candidate[1], candidate[2]}, group);
    if (Is_Duplicate(image, group, cell, peak_count, peaks)) return;
    if (peak_count == capacity) {
        detail::Set_Density_Map_Error("Peak search: the peak list is full (" + std::to_string(capacity) + " peaks)");
        return;
    }
    peaks[std::size_t(peak_count)] = {image[0], image[1], image[2], candidate[3]};
    ++peak_count;
}

void Search_Map_Peaks(const Density_Map& map, const Symmetry_Group_Type& group, const Cell_Type& cell,
                      int& peak_count, std::span<Map_Peak> peaks, std::optional<bool> absolute_values) {
    Clear_Density_Map_Error();
    std::fill(peaks.begin(), peaks.end(), Map_Peak{0.0f, 0.0f, 0.0f, 0.0f});
    int wanted = peak_count;
    peak_count = 0;
    const int capacity = int(std::min<std::size_t>(peaks.size(), 1u << 30));
    if (wanted < 1) {
        detail::Set_Density_Map_Error("Peak search: the number of peaks wanted is below 1");
        return;
    }
    if (wanted > capacity) {
        detail::Set_Density_Map_Error("Peak search: " + std::to_string(wanted) +
                                      " peaks wanted, the peak list holds " + std::to_string(capacity));
        wanted = capacity;
        if (wanted == 0) return;
    }
    if (map.Count() == 0 || map.values.size() < map.Count()) return;
    const auto [low, high] = std::minmax_element(map.values.begin(), map.values.end());
    const float D = std::max(*high, std::fabs(*low));
    if (!(D > 0.0f) || !std::isfinite(D)) return;
    const float scale = 1000.0f / D;
    Integer_Map imap(map.n[0], map.n[1], map.n[2]);
    const bool absolute = absolute_values.value_or(false);
    for (std::size_t e = 0; e < map.Count(); ++e) {
        std::int32_t v = std::int32_t(std::lround(map.values[e] * scale));
        imap.values[e] = absolute ? std::abs(v) : v;
    }

    // search ranges (1-based) from the asymmetric-unit limits
    std::array<int, 3> first{}, last{};
    for (int a = 0; a < 3; ++a) {
        const int n = map.n[a];
        const int lo = int(std::lround(group.Asym_Unit[a][0] * float(n)));
        first[a] = group.Asym_Unit[a][0] >= 0.0f ? lo + 1 : lo;
        last[a] = std::min(n, int(std::lround(group.Asym_Unit[a][1] * float(n))) + 1);
    }
    // stencil neighbours before the point in storage order (strictly lower) and after (not higher)
    static constexpr std::array<std::array<int, 3>, 9> Before = {
        {{-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {0, 0, -1}, {-1, 0, -1}, {1, 0, -1}, {0, -1, -1}, {0, 1, -1}}};
    static constexpr std::array<std::array<int, 3>, 9> After = {
        {{1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}}};
    for (int threshold = 1000; threshold >= 0; threshold -= 10) {
        for (int kk = first[2]; kk <= last[2]; ++kk)
            for (int jj = first[1]; jj <= last[1]; ++jj)
                for (int ii = first[0]; ii <= last[0]; ++ii) {
                    const int i = Wrap0(ii - 1, map.n[0]), j = Wrap0(jj - 1, map.n[1]), k = Wrap0(kk - 1, map.n[2]);
                    const std::int32_t v = imap(i, j, k);
                    if (v <= threshold) continue;
                    auto at = [&](const std::array<int, 3>& o) {
                        return imap(Wrap0(i + o[0], map.n[0]), Wrap0(j + o[1], map.n[1]), Wrap0(k + o[2], map.n[2]));
                    };
                    bool maximum = true;
                    for (const auto& o : Before) maximum = maximum && v > at(o);
                    for (const auto& o : After) maximum = maximum && v >= at(o);
                    if (!maximum) continue;
                    const Vec3<float> x = Refined_Position(imap, i, j, k);
                    Add_Unique_Peak({x[0], x[1], x[2], map(i, j, k)}, group, cell, peak_count, peaks);
                    if (peak_count == wanted) return;
                }
    }
}

}  // namespace LTMD_Density_Map
