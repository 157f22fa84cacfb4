// Input files for outside programs written from the current structure: the SHELXL starting
// instruction file, the TIDY standardisation input and the structure-solution inputs (SIR97,
// SHELXS, SUPERFLIP). Each writes one file whole, in the current folder or beside the structure
// file it is named after, and reports it; none of them changes the structure.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The SHELX lattice number of the current space group into SHELX_MODULE.SHELX_LATT: +1 for a
// group whose inversion centre lies at the origin (centric code 2), else -1 (acentric, or a
// centre off the origin, whose inverted operators go to the SYMM cards), times 1 P, 2 I, 3 R,
// 4 F, 5 A, 6 B, 7 C (any other lattice letter counts as P).
void GET_SHELX_NLATT();

// The names the exports take from the structure file INPUT_FILE and its kind tag: its name
// without the extension after the last "." of the file name, "_", the tag and the ending.
std::string Shelxl_Ins_File_Name(std::string_view INPUT_FILE, std::string_view INPUT_KIND);
std::string Tidy_File_Name(std::string_view INPUT_FILE, std::string_view INPUT_KIND);

// <name>_<kind>.INS (or vernadin.ins): cell, symmetry, content, a fixed block of refinement
// instructions and one isotropic line per atom (U 0.03 for an atom with no B).
void CREATE_INS_FILE(std::string_view INPUT_FILE, std::string_view INPUT_KIND);

// <name>_<kind>_tidy.dat (or vernadin_tidy.dat): symbol, cell and the atoms brought one step
// towards the unit cell.
void CREATE_TIDY_FILE(std::string_view INPUT_FILE, std::string_view INPUT_KIND);

// OK true when the input KEYWORD_NAME ("CELL", "SPGR", "FILE", "CHEM") that an input file for
// PROGRAM_NAME needs is known; otherwise the missing input is reported (nothing for another name).
void MANDATORY_KEYWORD(std::string_view KEYWORD_NAME, std::string_view PROGRAM_NAME, bool& OK);

// vernadin_SIR97.in, vernadin_SHELXS.ins and vernadin_SUPERFLIP.in; each writer first checks
// the cell, space group, reflection file and content and writes nothing when one is missing.
void CREATE_SIR_FILE();
void CREATE_SHELXS_FILE();
void CREATE_SUPERFLIP_FILE();
// The three writers in turn. A missing input is reported once, naming the three programs, and
// none of the files is written.
void CREATE_SOLVE_INPUT_FILES();

}  // namespace Calculator
