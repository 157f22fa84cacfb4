// Density-map statistics, interpolation formulas, box resampling and sections.
#include "library/maps/density_map.hpp"

#include <cmath>

#include "library/maths/error_pair.hpp"

namespace LTMD_Density_Map {

// The pair is thread-local, so this resets the flag and message of the calling thread only.
// Resampling and sections neither set nor clear it.
void Clear_Density_Map_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Density_Map_Error, Density_Map_Error_Message); }

void detail::Set_Density_Map_Error(const std::string& text) {
    LTMD_Error_Pairs::Set_Error_Pair(Density_Map_Error, Density_Map_Error_Message, text, Density_Map_Message_Length);
}

// Works from the extents, not from the length of the vector: values beyond Count() are ignored,
// and too few count as an empty map.
void Density_Map_Statistics(const Density_Map& map, float& maximum, float& minimum, float& average, float& sigma) {
    Clear_Density_Map_Error();
    const std::size_t count = map.Count();
    if (count == 0 || map.values.size() < count) {
        detail::Set_Density_Map_Error("Some dimension on Rho is zero");
        return;
    }
    // The values in storage order, sums in double: a first pass for the extremes and the average,
    // a second for the squared deviations from it, corrected by the rounding left in the average
    // (the compensated two-pass form). The variance so formed is never negative and keeps a spread
    // that is small beside the average or the map's own unit.
    const float* values = map.values.data();
    // Starting from the first value rather than 0 gives the right extremes for a map that is
    // wholly negative or wholly positive.
    float high = values[0], low = values[0];
    double sum = 0.0;
    for (std::size_t e = 0; e < count; ++e) {
        const float v = values[e];
        if (v > high) high = v;
        if (v < low) low = v;
        sum += v;
    }
    // Division is by n, not n - 1, here and in the variance, so sigma describes the map itself and
    // a single value needs no special case.
    const double n = double(count), mean = sum / n;
    double deviations = 0.0, squares = 0.0;
    for (std::size_t e = 0; e < count; ++e) {
        const double d = double(values[e]) - mean;
        deviations += d;
        squares += d * d;
    }
    // For the values 1 and 3 the mean is 2, deviations 0 and squares 2, so the variance is 1. The
    // correction term is nonzero only when the mean was rounded.
    const double variance = (squares - deviations * deviations / n) / n;
    maximum = high;
    minimum = low;
    average = float(mean);
    // The test also turns a NaN variance, which an infinite or NaN value causes, into sigma 0.
    sigma = variance > 0.0 ? float(std::sqrt(variance)) : 0.0f;
}

float Linear_Interpolation(float t, float a, float b) { return (1.0f - t) * a + t * b; }

// The last bracket is the mixed term that makes t = u = 1 give v11: the other corner values cancel
// in the sum.
float Bilinear_Interpolation(float t, float u, float v00, float v01, float v10, float v11) {
    return v00 + t * (v10 - v00) + u * ((v01 - v00) + t * (v00 - v01 - v10 + v11));
}

// Each corner is weighted by the product of its three fractions, and the eight weights add up to
// 1. At t = 0.5, u = v = 0 the result is the mean of f000 and f100.
float Trilinear_Interpolation(float t, float u, float v, const Trilinear_Corners& f) {
    const float f000 = f[0], f001 = f[1], f010 = f[2], f011 = f[3], f100 = f[4], f101 = f[5], f110 = f[6], f111 = f[7];
    const float t0 = 1.0f - t, u0 = 1.0f - u, v0 = 1.0f - v;
    return f000 * t0 * u0 * v0 + f001 * t0 * u0 * v + f010 * t0 * u * v0 + f011 * t0 * u * v +
           f100 * t * u0 * v0 + f101 * t * u0 * v + f110 * t * u * v0 + f111 * t * u * v;
}

namespace {

constexpr float Box_Tolerance = 1.0e-5f;

// Into the cell: within 1e-5 of 0 or 1 snaps, otherwise one period is added or taken once.
float Into_Cell(float x) {
    // Snapping has to come before the period shift: -0.000001 becomes 0 instead of nearly 1, and 1
    // stays 1, which Cell_Of puts at the upper end of the last cell.
    if (std::fabs(x) <= Box_Tolerance) return 0.0f;
    if (std::fabs(x - 1.0f) <= Box_Tolerance) return 1.0f;
    if (x < 0.0f) x += 1.0f;
    if (x > 1.0f) x -= 1.0f;
    return x;
}

// 0-based near cell index of a coordinate along an axis of n points; a coordinate past the last
// cell's upper bound (rounding) belongs to the last cell.
int Cell_Of(float x, int n, float tolerance) {
    const float r = 1.0f / float(n);
    for (int l = 1; l <= n; ++l) {
        const float lower = float(l - 1) * r, upper = float(l) * r;
        // A cell owns its upper bound, so for n = 4 the coordinate 0.5 falls in cell 1 with
        // fraction 1, which still yields the value of grid point 2. Coordinate 0 lies above no
        // lower bound and is found by the tolerance alone.
        if (std::fabs(x - lower) <= tolerance || (lower < x && x <= upper)) return l - 1;
    }
    return n - 1;
}

}  // namespace

// The output is replaced before the map is read, so resampled must not be the same object as map.
void Resample_Map_Box(const Density_Map& map, const Box_Limits& box, Density_Map& resampled) {
    if (map.Count() == 0 || map.values.size() < map.Count()) {
        resampled = Density_Map();
        return;
    }
    const int n1 = map.n[0], n2 = map.n[1], n3 = map.n[2];
    resampled = Density_Map(n1 + 1, n2 + 1, n3 + 1);
    const bool unit = std::fabs(box[0]) <= Box_Tolerance && std::fabs(box[1] - 1.0f) <= Box_Tolerance &&
                      std::fabs(box[2]) <= Box_Tolerance && std::fabs(box[3] - 1.0f) <= Box_Tolerance &&
                      std::fabs(box[4]) <= Box_Tolerance && std::fabs(box[5] - 1.0f) <= Box_Tolerance;
    if (unit) {
        // The remainder brings index n back to 0, so the last plane on each axis repeats the
        // first.
        for (int i = 0; i <= n1; ++i)
            for (int j = 0; j <= n2; ++j)
                for (int k = 0; k <= n3; ++k) resampled(i, j, k) = map(i % n1, j % n2, k % n3);
        return;
    }
    const std::array<float, 3> r = {1.0f / float(n1), 1.0f / float(n2), 1.0f / float(n3)};
    for (int i = 0; i <= n1; ++i)
        for (int j = 0; j <= n2; ++j)
            for (int k = 0; k <= n3; ++k) {
                const std::array<int, 3> g = {i, j, k};
                std::array<int, 3> near{}, far{};
                std::array<float, 3> f{};
                for (int a = 0; a < 3; ++a) {
                    const float lo = box[2 * a], hi = box[2 * a + 1];
                    // The absolute width makes the sampling run upward from the first limit even
                    // when the limits are reversed. For limits 0.5 and 1.5, n = 4 and g = 3, the
                    // coordinate 1.25 is brought back to 0.25.
                    const float x = Into_Cell(lo + std::fabs(hi - lo) * r[a] * float(g[a]));
                    near[a] = Cell_Of(x, map.n[a], Box_Tolerance);
                    // The upper neighbour of the last grid point is point 0, by periodicity.
                    far[a] = (near[a] + 1) % map.n[a];
                    f[a] = (x - float(near[a]) * r[a]) / r[a];
                    // Removes the rounding left by the subtraction, so a sample on a grid point
                    // takes that value without a trace of its neighbour.
                    if (std::fabs(f[a]) <= Box_Tolerance) f[a] = 0.0f;
                }
                // The corners must follow the order of Trilinear_Corners, with the third axis
                // fastest; another order would mix up the axes.
                resampled(i, j, k) = Trilinear_Interpolation(
                    f[0], f[1], f[2],
                    {map(near[0], near[1], near[2]), map(near[0], near[1], far[2]), map(near[0], far[1], near[2]),
                     map(near[0], far[1], far[2]), map(far[0], near[1], near[2]), map(far[0], near[1], far[2]),
                     map(far[0], far[1], near[2]), map(far[0], far[1], far[2])});
            }
}

void Interpolated_Map_Section(const Density_Map& map, int axis, int plane, const std::array<float, 4>& window,
                              int p1, int p2, LTMD::Matrix<float>& section) {
    // Sized and zeroed before the checks, so that each early return leaves a section of zeros.
    section = LTMD::Matrix<float>(p1 > 0 ? p1 : 0, p2 > 0 ? p2 : 0, 0.0f);
    // Fewer than 2 points on an axis would divide by zero in the window steps below.
    if (axis < 1 || axis > 3 || p1 < 2 || p2 < 2 || map.Count() == 0 || map.values.size() < map.Count()) return;
    // axes of the fixed index, of u and of v
    static constexpr std::array<std::array<int, 3>, 3> Axes = {{{2, 0, 1}, {0, 1, 2}, {1, 2, 0}}};
    const std::array<int, 3>& roles = Axes[std::size_t(axis - 1)];
    const int fixed = roles[0], along_u = roles[1], along_v = roles[2];
    const int np = map.n[fixed] + 1;
    // The double remainder handles negative planes. With 4 planes np is 5: plane 5 gives 0 and
    // becomes 1, and plane -1 gives 4. The result stays in 1..n, so p - 1 is a valid index.
    int p = ((plane % np) + np) % np;
    if (p == 0) p = 1;
    const int nu = map.n[along_u], nv = map.n[along_v];
    const float ru = 1.0f / float(nu), rv = 1.0f / float(nv);
    auto value = [&](int iu, int iv) {
        std::array<int, 3> g{};
        g[fixed] = p - 1;
        g[along_u] = iu;
        g[along_v] = iv;
        return map(g[0], g[1], g[2]);
    };
    for (int i = 0; i < p1; ++i) {
        // Dividing by p1 - 1 puts the first and last samples exactly on the window's two edges.
        float u = window[0] + (window[2] - window[0]) / float(p1 - 1) * float(i);
        // Keeps the fractional part: -0.25 becomes 9.75 and then 0.75. The shift by 10 keeps the
        // sum from going negative for u down to -10, where trunc would no longer round downward.
        u = u + 10.0f - std::trunc(u + 10.0f);
        // Near 10 neighbouring floats are about 1e-6 apart, so u has lost digits by now; the
        // tolerance of 1e-4 is well above that loss.
        const int cu = Cell_Of(u, nu, 1.0e-4f), fu = (cu + 1) % nu;
        const float a = (u - float(cu) * ru) / ru;
        for (int j = 0; j < p2; ++j) {
            float v = window[1] + (window[3] - window[1]) / float(p2 - 1) * float(j);
            v = v + 10.0f - std::trunc(v + 10.0f);
            const int cv = Cell_Of(v, nv, 1.0e-4f), fv = (cv + 1) % nv;
            const float b = (v - float(cv) * rv) / rv;
            const float g00 = value(cu, cv), g10 = value(fu, cv), g01 = value(cu, fv), g11 = value(fu, fv);
            // The same form as Bilinear_Interpolation with t = a and u = b; at a = b = 1 it
            // reduces to g11.
            section(i, j) = g00 + b * (g01 - g00) + a * ((g10 - g00) + b * (g11 - g01 - g10 + g00));
        }
    }
}

}  // namespace LTMD_Density_Map
