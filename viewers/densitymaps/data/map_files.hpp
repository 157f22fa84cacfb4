// The density map as loaded: the binary map file (.bin) written by the synthesis program, the
// MAP text file of the bond-valence programs converted into one, and the text export of the
// current layer. Every failure shows its message in an "Error Message" box and sets
// Fourier_Input_Data.input_error; the caller stops the load at the first failure.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

// The loaded map. density is nx x ny x nz and display_grid (nx+1) x (ny+1) x (nz+1), both
// first index fastest, 1-based indices through the accessors; nx, ny, nz are
// Fourier_Input_Data.grid.
struct Loaded_Density_Map_Type {
    std::vector<float> density;
    std::vector<float> display_grid;
    float density_min = 0.0f, density_max = 0.0f;       // of display_grid
    float density_average = 0.0f, density_sigma = 0.0f;
    std::string version_tag;                             // 5 characters, kept, never compared
    std::array<int, 3> oblique_axis{};                   // per view axis: 1 oblique sections

    // Element (i, j, k), 1-based, of an array of extents n1 x n2 x n3.
    static std::size_t Index(int i, int j, int k, int n1, int n2) {
        return static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(n1) * (static_cast<std::size_t>(j - 1) +
                                               static_cast<std::size_t>(n2) * static_cast<std::size_t>(k - 1));
    }
};

// Byte sizes of the fixed parts of the binary map file.
inline constexpr int Map_Title_Bytes = 80, Map_Version_Bytes = 5, Map_Cell_Record_Bytes = 297,
                     Map_Name_Bytes = 150;

// Largest grid count per axis and largest number of grid points a map file may claim; the
// counts are checked against them (and against the bytes the file holds) before anything is
// allocated.
inline constexpr int Max_Map_Count = 4096;
inline constexpr unsigned long long Max_Map_Points = 1ull << 27;

// Reads items 1 to 28 (title to standard deviation) from the binary unit positioned at its
// start: title, version, cell, group and atom records, file names, options, grid, limits.
void Read_Map_Header(int unit);

// Sizes density and display_grid from grid (a count below 1 gives an empty extent).
void Allocate_Map_Arrays();

// Reads the nx x ny x nz densities, then builds the display grid (Fill_Display_Grid).
void Read_Map_Density(int unit);

// Reads the peak list into the input's atoms when peak_count is at least 1.
void Read_Map_Peaks(int unit);

// Reads the MAP text file ascii_map_file and writes the binary map bin_file (through a
// temporary file and a rename).
void Convert_Map_File();

// Writes the current layer of the display grid as text to ascii_map_file.
void Write_Layer_Ascii();

}  // namespace Densmap
