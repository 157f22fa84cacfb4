// Reports of the current structure in Cartesian coordinates (with the input file of the
// SHAPE program), of the molecular features, and the library's description of the cell.
#pragma once

#include <string>

namespace Calculator {

// The name of the SHAPE input file written by the Cartesian atom list.
inline constexpr const char* Shape_File_Name = "vernadin_shape.dat";

// The atoms in Cartesian coordinates (angstrom) in the frame of the settings; with the SHAPE
// option of the connectivity keyword also the SHAPE input file, the first atom as the centre.
void WRITE_ATOM_LIST_CART();
// The content text of MOLECULE as a list of species and counts per cell. The CONT reader keeps
// its whole line, keyword word first ("CONT C 8 O 4 X"); that word, an "=" after it and a lone
// last word are no species and count, and are left out (" C 8 O 4"). A text built from the
// species list (SFAC, CHEM, a SHELX file) comes as it stands.
std::string Cell_Content_Text();
// The calculated crystal density (g/cm3) of Z formula units of the weight in the cell volume
// (A3): Z x M / (0.6022 x V); 0 without a volume.
float Calculated_Density(float z, float weight, float volume);
// Formula, formula units, content, weight, density and electron count of the molecule. A density
// computed before is that of the cell in force now: a cell given since (CELL, a change of axes,
// a file) gives its own.
void WRITE_MOLECULAR_FEATURES();
// The library's report of the current cell: metric tensors, orthogonalisation and
// Busing-Levy matrices, each line after one blank.
void WRITE_CRYSTAL_CELL_CART();

}  // namespace Calculator
