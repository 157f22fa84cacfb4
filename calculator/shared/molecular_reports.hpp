// Reports of the current structure in Cartesian coordinates (with the input file of the
// SHAPE program), of the molecular features, and the library's description of the cell.
#pragma once

namespace Calculator {

// The name of the SHAPE input file written by the Cartesian atom list.
inline constexpr const char* Shape_File_Name = "vernadin_shape.dat";

// The atoms in Cartesian coordinates (angstrom) in the frame of the settings; with the SHAPE
// option of the connectivity keyword also the SHAPE input file, the first atom as the centre.
void WRITE_ATOM_LIST_CART();
// Formula, formula units, content, weight, density and electron count of the molecule.
void WRITE_MOLECULAR_FEATURES();
// The library's report of the current cell: metric tensors, orthogonalisation and
// Busing-Levy matrices, each line after one blank.
void WRITE_CRYSTAL_CELL_CART();

}  // namespace Calculator
