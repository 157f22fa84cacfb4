// Candidate images of the neighbour searches: the grid of images over the cell.
#include "library/geometry/distance_geometry_images.hpp"

#include <algorithm>
#include <cmath>

namespace LTMD_Distance_Geometry::detail {

namespace {

// At most this many grid cells along one axis: beyond it the grid costs more than it saves.
constexpr int Max_Bins = 64;

// x brought into [0, 1).
double reduced(double x) {
    // For a tiny negative x, such as -1e-20, the subtraction rounds to exactly 1, which is the
    // same point as 0. An ordinary case is -0.25, which gives 0.75.
    double u = x - std::floor(x);
    return u >= 1.0 ? 0.0 : u;
}

// The product can round up to bins when u lies just below 1; the minimum keeps such a point in the
// last cell.
int bin_of(double u, int bins) { return std::min(bins - 1, int(u * bins)); }

struct Grid_Item {
    // Position in grid.images; with several centring vectors, several items share one index.
    int index;
    Vec3<double> u;  // the image with one centring vector, brought into the cell
};

}  // namespace

int Translation_Range(float q) {
    if (!std::isfinite(q)) return 0;
    // Clamped first so that the rounded value fits a long. Halves round away from zero: 2.5 gives
    // 3, and negative results become 0.
    const long r = std::lround(std::clamp(q, -100000.0f, 100000.0f));
    return int(std::clamp(r, 0L, 100000L));
}

void Build_Image_Grid(std::vector<Vec3<float>> images, int per_partner, const Vec3<float>& spacing, float dmax,
                      const std::array<int, 3>& translation_range, std::span<const Vec3<float>> centring,
                      Image_Grid& grid) {
    grid.images = std::move(images);
    grid.per_partner = std::max(per_partner, 1);
    grid.spacing = spacing;
    grid.dmax = dmax;
    grid.translation_range = translation_range;
    grid.centring.assign(centring.begin(), centring.end());
    if (grid.centring.empty()) grid.centring.push_back({0.0f, 0.0f, 0.0f});
    // The smallest and largest centring components let For_Each_Candidate use one translation box
    // that covers every centring vector of an image.
    for (int c = 0; c < 3; ++c) {
        grid.centring_min[c] = grid.centring_max[c] = double(grid.centring[0][c]);
        for (const Vec3<float>& v : grid.centring) {
            grid.centring_min[c] = std::min(grid.centring_min[c], double(v[c]));
            grid.centring_max[c] = std::max(grid.centring_max[c], double(v[c]));
        }
        const double w = double(dmax) / double(spacing[c]);
        // The margin makes a finite reach positive even for dmax 0, so -1 can mark an axis without
        // a bound.
        grid.reach[c] = std::isfinite(w) ? std::max(w, 0.0) + Bound_Margin : -1.0;
        int bins = 1;
        // Rounding down keeps each grid cell at least as wide as the reach. With dmax 2 and
        // spacing 10 the reach is 0.2001, 1 / 0.2001 is just under 5, and 4 cells of width 0.25
        // result. Below three cells the two wrapped neighbours would be the same cell, so the axis
        // is left undivided.
        if (grid.reach[c] > 0.0) bins = int(std::min(1.0 / grid.reach[c], double(Max_Bins)));
        grid.bins[c] = bins >= 3 ? bins : 1;
    }
    for (const Vec3<float>& v : grid.centring)
        if (!Finite_Point(v)) grid.reach = {-1.0, -1.0, -1.0};

    // Items: every finite image with every centring vector, bucketed by grid cell.
    grid.largest = {0.0, 0.0, 0.0};
    std::vector<Grid_Item> items;
    items.reserve(grid.images.size() * grid.centring.size());
    for (std::size_t i = 0; i < grid.images.size(); ++i) {
        const Vec3<float>& y = grid.images[i];
        // The index i still counts a skipped image, so the split into partner and operator holds
        // for those after it.
        if (!Finite_Point(y)) continue;
        for (const Vec3<float>& v : grid.centring) {
            for (int c = 0; c < 3; ++c) grid.largest[c] = std::max(grid.largest[c], std::abs(double(y[c]) + double(v[c])));
            items.push_back({int(i), {reduced(double(y[0]) + double(v[0])), reduced(double(y[1]) + double(v[1])),
                                      reduced(double(y[2]) + double(v[2]))}});
        }
    }
    const std::size_t n_bins = std::size_t(grid.bins[0]) * std::size_t(grid.bins[1]) * std::size_t(grid.bins[2]);
    // The third axis varies fastest; Candidate_Images must compute its cell numbers in the same
    // order.
    auto bin_index = [&](const Vec3<double>& u) {
        return (std::size_t(bin_of(u[0], grid.bins[0])) * std::size_t(grid.bins[1]) +
                std::size_t(bin_of(u[1], grid.bins[1]))) * std::size_t(grid.bins[2]) +
               std::size_t(bin_of(u[2], grid.bins[2]));
    };
    // Counts go one place up so that the running sum turns them into starts: counts 2, 0, 3 become
    // 0, 2, 2, 5, and equal neighbouring starts mean an empty cell.
    grid.bin_start.assign(n_bins + 1, 0);
    for (const Grid_Item& it : items) ++grid.bin_start[bin_index(it.u) + 1];
    for (std::size_t b = 0; b < n_bins; ++b) grid.bin_start[b + 1] += grid.bin_start[b];
    grid.bin_items.assign(items.size(), 0);
    grid.bin_positions.assign(items.size(), {});
    // Next free slot of each cell, kept apart because bin_start must survive the filling.
    std::vector<int> fill(grid.bin_start.begin(), grid.bin_start.end() - 1);
    for (const Grid_Item& it : items) {
        const int slot = fill[bin_index(it.u)]++;
        grid.bin_items[std::size_t(slot)] = it.index;
        grid.bin_positions[std::size_t(slot)] = it.u;
    }
}

// Needs a grid already filled by Build_Image_Grid. A non-finite x0 yields an empty list.
void Candidate_Images(const Image_Grid& grid, const Vec3<float>& x0, std::vector<int>& candidates) {
    candidates.clear();
    if (!Finite_Point(x0) || grid.bin_items.size() != grid.bin_positions.size()) return;
    const Vec3<double> u0 = {reduced(double(x0[0])), reduced(double(x0[1])), reduced(double(x0[2]))};
    // Widened in a copy, as the extra margin depends on this centre and the grid serves many.
    Vec3<double> reach = grid.reach;
    for (int c = 0; c < 3; ++c)
        if (reach[c] >= 0.0) reach[c] += Relative_Margin * (std::abs(double(x0[c])) + grid.largest[c] + 1.0);
    // Grid cells to scan along each axis: the cell of x0 and its two neighbours, or all of them
    // when the reach (grown with large coordinates) exceeds the width of a grid cell.
    std::array<std::array<int, Max_Bins>, 3> scan{};
    std::array<int, 3> n_scan{};
    for (int c = 0; c < 3; ++c) {
        const int bins = grid.bins[c];
        if (bins < 3 || reach[c] < 0.0 || reach[c] * bins > 1.0) {
            for (int b = 0; b < bins; ++b) scan[c][std::size_t(b)] = b;
            n_scan[c] = bins;
        } else {
            const int b = bin_of(u0[c], bins);
            // Neighbours wrap around the cell: with 4 bins, b = 0 scans 3, 0 and 1.
            scan[c][0] = (b + bins - 1) % bins;
            scan[c][1] = b;
            scan[c][2] = (b + 1) % bins;
            n_scan[c] = 3;
        }
    }
    for (int ii = 0; ii < n_scan[0]; ++ii)
        for (int jj = 0; jj < n_scan[1]; ++jj)
            for (int kk = 0; kk < n_scan[2]; ++kk) {
                const std::size_t b = (std::size_t(scan[0][std::size_t(ii)]) * std::size_t(grid.bins[1]) +
                                       std::size_t(scan[1][std::size_t(jj)])) * std::size_t(grid.bins[2]) +
                                      std::size_t(scan[2][std::size_t(kk)]);
                for (int s = grid.bin_start[b]; s < grid.bin_start[b + 1]; ++s) {
                    const Vec3<double>& u = grid.bin_positions[std::size_t(s)];
                    bool near = true;
                    for (int c = 0; c < 3 && near; ++c) {
                        if (reach[c] < 0.0) continue;
                        double d = u[c] - u0[c];
                        // Takes the difference to the nearest lattice repeat: 0.95 against 0.05
                        // gives 0.9, which becomes -0.1.
                        d -= std::floor(d + 0.5);
                        near = std::abs(d) <= reach[c];
                    }
                    if (near) candidates.push_back(grid.bin_items[std::size_t(s)]);
                }
            }
    // Items come out in grid-cell order, but search_row relies on all images of one atom being
    // consecutive. Duplicates must go because For_Each_Candidate runs through every centring
    // vector for each index and would visit the same candidates twice.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
}

}  // namespace LTMD_Distance_Geometry::detail
