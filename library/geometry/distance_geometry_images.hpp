// Candidate images of the neighbour searches: symmetry images of the atoms binned over the cell,
// so that a search around one atom visits only the images that can lie within its distance limit.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Distance_Geometry::detail {

using LTMD::Vec3;

// The searches of the module run, around a central point x0, over every image y of every
// partner atom, lattice translations t (t3 innermost) and every centring vector v (innermost),
// and reject a candidate x = y + (v + t) first by the plane test |x_c - x0_c| s_c > dmax,
// s_c = 1/a*_c being the spacing of the lattice planes normal to the reciprocal axis c. Run as
// it reads, that loop is cubic in the translation range and quadratic in the atoms.
// Here the plane test is turned into bounds: an image can pass it for some translation only
// when its distance from x0 along each reciprocal axis, taken modulo whole cells, is at most
// w_c = dmax / s_c (a fraction of the cell), and the passing translations of one image form a
// box. The images are binned on a grid of cells of at least w_c along each axis, so a central
// point meets only the images of its own and the neighbouring grid cells. A margin keeps both
// bounds wider than the single-precision test, which is still applied to every candidate: the
// search visits exactly the candidates of the full loop (over every translation) that pass the
// plane test, in the same order, and so accepts the same neighbours in the same order.
// The translations are not cut at a fixed number of cells: an image is not brought into the
// cell, so R x + t may lie a cell or more away from x0 (x near 1 and -x near -1, or coordinates
// given outside the cell), and a fixed range of nint(dmax/edge + 1) cells would miss neighbours
// within the limit. The box of each image holds every translation that passes the plane test,
// wherever the image lies; the fixed range serves only an axis whose spacing gives no bound.
struct Image_Grid {
    std::vector<Vec3<float>> images;  // y of every image, index = partner * per_partner + operator
    int per_partner = 1;
    Vec3<float> spacing{};            // s_c
    float dmax = 0.0f;
    std::array<int, 3> translation_range{};  // m_c: -m_c..m_c along an axis without a finite bound
    std::vector<Vec3<float>> centring;       // v_l; at least the zero vector
    Vec3<double> centring_min{}, centring_max{};
    Vec3<double> reach{};             // w_c plus the margin; negative when not finite
    Vec3<double> largest{};           // largest |y_c + v_c| of the images
    std::array<int, 3> bins{1, 1, 1};
    std::vector<int> bin_start;       // items of bin b: bin_items[bin_start[b] .. bin_start[b+1])
    std::vector<int> bin_items;       // image indexes
    std::vector<Vec3<double>> bin_positions;  // the item's image with its centring vector, in the cell
};

// Margin, in fractions of a cell, by which the bounds exceed the plane test, and its part that
// grows with the size of the coordinates (the test rounds x = y + T and x - x0 to single
// precision, a few units of 6e-8 of their size).
inline constexpr double Bound_Margin = 1.0e-4;
inline constexpr double Relative_Margin = 1.0e-6;
// Translations beyond this many cells are never tried (coordinates that far out have no digits
// left for a distance).
inline constexpr double Max_Translation = 1.0e8;

// m = nint(q) for the translation range, kept within 0..100000 (a non-finite q gives 0).
int Translation_Range(float q);

// Builds the grid of the images (y need not lie in the cell). centring empty means the zero
// vector alone. Non-finite images are left out: no candidate comes from them.
void Build_Image_Grid(std::vector<Vec3<float>> images, int per_partner, const Vec3<float>& spacing, float dmax,
                      const std::array<int, 3>& translation_range, std::span<const Vec3<float>> centring,
                      Image_Grid& grid);

// Indexes of the images that can pass the plane test around x0, ascending (so partner by
// partner, operator by operator).
void Candidate_Images(const Image_Grid& grid, const Vec3<float>& x0, std::vector<int>& candidates);

// Calls visit(index, x, T) for every candidate x = y + T, T = v + t, of the images near x0 that
// passes the plane test, in the order of the full loop (image, t1, t2, t3, centring vector).
// visit returns false to stop; For_Each_Candidate then returns false.
template <class Visit>
bool For_Each_Candidate(const Image_Grid& grid, const Vec3<float>& x0, std::vector<int>& scratch, Visit&& visit) {
    Candidate_Images(grid, x0, scratch);
    for (const int index : scratch) {
        const Vec3<float>& y = grid.images[std::size_t(index)];
        std::array<int, 3> lo{}, hi{};
        bool empty = false;
        for (int c = 0; c < 3; ++c) {
            if (grid.reach[c] >= 0.0) {
                const double base = double(x0[c]) - double(y[c]);
                const double w = grid.reach[c] + Relative_Margin * (std::abs(double(x0[c])) + std::abs(double(y[c])) + 1.0);
                lo[c] = int(std::clamp(std::ceil(base - grid.centring_max[c] - w), -Max_Translation, Max_Translation));
                hi[c] = int(std::clamp(std::floor(base - grid.centring_min[c] + w), -Max_Translation, Max_Translation));
            } else {
                lo[c] = -grid.translation_range[c];
                hi[c] = grid.translation_range[c];
            }
            if (lo[c] > hi[c]) empty = true;
        }
        if (empty) continue;
        for (int t1 = lo[0]; t1 <= hi[0]; ++t1)
            for (int t2 = lo[1]; t2 <= hi[1]; ++t2)
                for (int t3 = lo[2]; t3 <= hi[2]; ++t3)
                    for (const Vec3<float>& v : grid.centring) {
                        const Vec3<float> T = {v[0] + float(t1), v[1] + float(t2), v[2] + float(t3)};
                        const Vec3<float> x = {y[0] + T[0], y[1] + T[1], y[2] + T[2]};
                        if (std::abs(x[0] - x0[0]) * grid.spacing[0] > grid.dmax ||
                            std::abs(x[1] - x0[1]) * grid.spacing[1] > grid.dmax ||
                            std::abs(x[2] - x0[2]) * grid.spacing[2] > grid.dmax)
                            continue;
                        if (!visit(index, x, T)) return false;
                    }
    }
    return true;
}

// True when all three coordinates are finite.
inline bool Finite_Point(const Vec3<float>& x) {
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// Sum of the absolute coordinate differences, the module's test of coinciding positions.
inline float Coordinate_Difference(const Vec3<float>& a, const Vec3<float>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// |M (x - x0)| in single precision.
inline float Cartesian_Distance(const LTMD::Mat3<float>& m, const Vec3<float>& x, const Vec3<float>& x0) {
    const Vec3<float> d = {x[0] - x0[0], x[1] - x0[1], x[2] - x0[2]};
    float s = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float v = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
        s += v * v;
    }
    return std::sqrt(s);
}

}  // namespace LTMD_Distance_Geometry::detail
