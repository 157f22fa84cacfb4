// Export for outside visualisers: VTK structured grids, PDB files and grid stream files.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Visualiser_Export {

// Error pair of the module: set by a writer that cannot write its file, kept without trailing
// blanks and cut at 132 characters. Only Clear_Visualiser_Export_Error lowers it.
inline constexpr std::size_t Error_Message_Length = 132;
inline thread_local bool Visualiser_Export_Error = false;
inline thread_local std::string Visualiser_Export_Error_Message;

void Clear_Visualiser_Export_Error();
void Set_Visualiser_Export_Error(std::string_view message);

// A three-dimensional grid of values, first index fastest: the value of point (i, j, k),
// counted from 0, is Values[i + Nx (j + Ny k)]. A negative extent counts as 0.
template <class T>
struct Grid_3D {
    std::array<int, 3> Extents{};  // Nx, Ny, Nz
    std::vector<T> Values;

    Grid_3D() = default;
    Grid_3D(int nx, int ny, int nz, T value = T{})
        : Extents{nx, ny, nz}, Values(std::size_t(nx > 0 ? nx : 0) * std::size_t(ny > 0 ? ny : 0) *
                                          std::size_t(nz > 0 ? nz : 0),
                                      value) {}
    T& operator()(int i, int j, int k) { return Values[index(i, j, k)]; }
    const T& operator()(int i, int j, int k) const { return Values[index(i, j, k)]; }

private:
    std::size_t index(int i, int j, int k) const {
        return std::size_t(i) + std::size_t(Extents[0]) * (std::size_t(j) + std::size_t(Extents[1]) * std::size_t(k));
    }
};

// The file name + ".vts": a VTK XML StructuredGrid (version 0.1, little-endian, raw appended
// data) of the grid sampling the fractional box [x_min, x_max) x [y_min, y_max) x [z_min, z_max)
// periodically (step = range / points), each point at its Cartesian position Cr_Orth_cel x, with
// one scalar "density". Grids of more than 178,956,970 points (whose block lengths a 32-bit
// integer cannot hold) and grids holding fewer values than their extents are refused through
// the error pair, as is a file that cannot be written; an earlier file of the name is then kept.
inline constexpr long long Max_VTK_Points = 178956970;
void Write_VTK_Structured_Grid(const Grid_3D<float>& grid, const LTMD_Unit_Cell::Cell_Type& cell, float x_min,
                               float x_max, float y_min, float y_max, float z_min, float z_max, std::string_view name);

// The file name + ".pdb": TITLE, CRYST1 (the group symbol left-justified in columns 56-66, without
// its blanks when longer than 11 characters; M in 67-70), ORIGX1-3 and SCALE1-3 records, then one
// ATOM record for each distinct image in the cell of each atom under the operators of the group
// (images within 0.001 of each other modulo whole cell translations are one, as for the site
// multiplicity).
void Write_PDB_File(const LTMD_Unit_Cell::Cell_Type& cell, const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                    const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::string_view name);

// The file name + ".pgrid" (mode "P" or "p", trailing blanks ignored; grid type 1) or ".ggrid"
// (any other mode; grid type 0): a little-endian stream of the integers 3, 0, 0, 0, the title in
// 79 characters and a line feed, the grid type, 0, 1, 3, Nx, Ny, Nz, N, the cell lengths and
// angles as 4-byte reals, then the N values first index fastest (4-byte reals, or 8-byte reals
// from the _dp form): 152 + 4 N (or 8 N) bytes. Grids of more than 2,147,483,647 points and grids
// holding fewer values than their extents are refused through the error pair.
void Write_Grid_Stream_File(const Grid_3D<float>& grid, const LTMD_Unit_Cell::Cell_Type& cell, std::string_view title,
                            std::string_view name, std::string_view mode);
void Write_Grid_Stream_File_dp(const Grid_3D<double>& grid, const LTMD_Unit_Cell::Cell_Type& cell,
                               std::string_view title, std::string_view name, std::string_view mode);

}  // namespace LTMD_Visualiser_Export
