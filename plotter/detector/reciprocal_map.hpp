// The h, k, l grid of a numor's mean intensities and the one two-dimensional map that every
// plot of the detector mode draws from.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Plotter {

// Cell (i, j, k), each from 1, of an (nH, nK, nL) grid sits at Intensity[((k - 1) nK + (j - 1)) nH
// + (i - 1)]; H_Values(i) at H_Values[i - 1] and so on. Rebuilt whole by
// Build_Reciprocal_Map_Grid.
struct Reciprocal_Map_Grid_Record {
    std::array<float, 3> Minimum{};    // lowest h, k, l of the box, r.l.u.
    std::array<float, 3> Maximum{};    // highest h, k, l of the box
    std::array<float, 3> Range{};      // Maximum - Minimum
    std::array<float, 3> Step{};       // cell size along h, k, l, r.l.u.
    std::array<int, 3> Divisions{};    // nH, nK, nL (never negative)
    std::vector<float> H_Values, K_Values, L_Values;
    std::vector<float> Intensity;      // mean counts per cell, interior holes filled, 0 where empty

    std::size_t Index(int i, int j, int k) const {
        return (static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(Divisions[1]) + static_cast<std::size_t>(j - 1)) *
                   static_cast<std::size_t>(Divisions[0]) +
               static_cast<std::size_t>(i - 1);
    }
    float& At(int i, int j, int k) { return Intensity[Index(i, j, k)]; }
    float At(int i, int j, int k) const { return Intensity[Index(i, j, k)]; }
};

// Column i, row j (each from 1) at Values[(j - 1) nc + (i - 1)]. In detector space the columns
// and rows are the pixels (axes 1..nc and 1..nr); in reciprocal space view L gives columns h
// and rows k, view K columns h and rows l, view H columns k and rows l.
struct Intensity_Map_2D_Record {
    std::vector<float> Values;  // after the intensity scale (linear, logarithm or root)
    std::vector<float> Axis_1;  // nc column coordinates
    std::vector<float> Axis_2;  // nr row coordinates
    int Point_Count = 0;        // nc * nr
    float First_1 = 0.0f, Last_1 = 0.0f;
    float First_2 = 0.0f, Last_2 = 0.0f;

    int Columns() const { return static_cast<int>(Axis_1.size()); }
    int Rows() const { return static_cast<int>(Axis_2.size()); }
    float& At(int i, int j) { return Values[static_cast<std::size_t>(j - 1) * Axis_1.size() + (i - 1)]; }
    float At(int i, int j) const { return Values[static_cast<std::size_t>(j - 1) * Axis_1.size() + (i - 1)]; }
};

// Sizes and fills Reciprocal_Map_Grid from the current numor, the detector geometry and the
// current instrument's inverse UB matrix.
void Build_Reciprocal_Map_Grid();

}  // namespace Plotter
