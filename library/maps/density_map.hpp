// Density maps on a periodic grid over the unit cell: the map record, the module's error pair,
// statistics, interpolation formulas, resampling over a box and interpolated sections.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Density_Map {

using LTMD::Vec3;

inline constexpr std::size_t Density_Map_Message_Length = 150;

// The module's error pair. Density_Map_Statistics and Search_Map_Peaks clear it on entry; the
// statistics, the mesh (vertex array full, bad steps) and the peak search (wanted count or list
// capacity) set it. The caller tests the flag after the call.
inline thread_local bool Density_Map_Error = false;
inline thread_local std::string Density_Map_Error_Message;

void Clear_Density_Map_Error();

// A three-dimensional grid of values with extents n = (n1, n2, n3), stored with the first index
// fastest. Indices are 0-based: element (i, j, k) holds the value at fractional coordinates
// (i/n1, j/n2, k/n3). The map is periodic: index n along an axis is index 0 again.
template <class T>
struct Grid_Map {
    std::array<int, 3> n{0, 0, 0};
    std::vector<T> values;

    Grid_Map() = default;
    Grid_Map(int n1, int n2, int n3, T value = T{})
        : n{n1, n2, n3}, values(std::size_t(n1 > 0 ? n1 : 0) * std::size_t(n2 > 0 ? n2 : 0) *
                                    std::size_t(n3 > 0 ? n3 : 0),
                                value) {}

    std::size_t Index(int i, int j, int k) const {
        return std::size_t(i) + std::size_t(n[0]) * (std::size_t(j) + std::size_t(n[1]) * std::size_t(k));
    }
    T& operator()(int i, int j, int k) { return values[Index(i, j, k)]; }
    const T& operator()(int i, int j, int k) const { return values[Index(i, j, k)]; }
    // Number of elements; 0 when any extent is 0 or negative.
    std::size_t Count() const {
        return (n[0] > 0 && n[1] > 0 && n[2] > 0) ? std::size_t(n[0]) * std::size_t(n[1]) * std::size_t(n[2]) : 0;
    }
};

using Density_Map = Grid_Map<float>;          // single-precision density
using Integer_Map = Grid_Map<std::int32_t>;   // scaled integer density of the peak search

// Maximum, minimum, average and standard deviation of all values (sums in double precision, the
// deviation from the squared differences to the average). Clears the pair; an empty map sets it
// with "Some dimension on Rho is zero" and leaves the four results as they were. A map of one
// value gives sigma 0; any real spread, however small, gives its own sigma.
void Density_Map_Statistics(const Density_Map& map, float& maximum, float& minimum, float& average, float& sigma);

// (1 - t) a + t b.
float Linear_Interpolation(float t, float a, float b);
// Corner values v_ab at fractions t = a, u = b.
float Bilinear_Interpolation(float t, float u, float v00, float v01, float v10, float v11);
// Corner values f_abc at t = a, u = b, v = c, in the order f000, f001, f010, f011, f100, f101,
// f110, f111 (the last letter fastest).
using Trilinear_Corners = std::array<float, 8>;
float Trilinear_Interpolation(float t, float u, float v, const Trilinear_Corners& f);

// Box limits (x1, x2, y1, y2, z1, z2) in fractional coordinates.
using Box_Limits = std::array<float, 6>;

// Resamples the map over the box into an (n1+1) x (n2+1) x (n3+1) grid (the output's extents
// are set here): the unit box copies the map closed periodically; any other box is sampled
// from its first limit on each axis in steps of |second - first| / n and trilinearly
// interpolated. An empty map gives an empty output.
void Resample_Map_Box(const Density_Map& map, const Box_Limits& box, Density_Map& resampled);

// A p1 x p2 section of the map, bilinearly interpolated on a grid plane. Axis code 1 fixes the
// third index (u along the first axis, v along the second), 2 the first (u second, v third),
// 3 the second (u third, v first). The plane index counts from 1 as listings number planes;
// plane n+1 is plane 1. The window is (u1, v1, u2, v2); coordinates run periodically. The
// section (sized here, section(i, j) 0-based) is all zero for an axis code other than 1 to 3,
// a point count below 2 or an empty map.
void Interpolated_Map_Section(const Density_Map& map, int axis, int plane, const std::array<float, 4>& window,
                              int p1, int p2, LTMD::Matrix<float>& section);

namespace detail {
void Set_Density_Map_Error(const std::string& text);
}

}  // namespace LTMD_Density_Map
