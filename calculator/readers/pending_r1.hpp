// Routines of the input-data branches written in other files of this group, called by the
// input-data reader and the CELL branch.
#pragma once

#include <string_view>

namespace Calculator {

// Branches of the input-data reader, each working on the split line (KEYWORD_LINE); the line
// itself is passed for the branches that echo or read it.
void LMK_SPGR(std::string_view READ_LINE);   // SPGR, SG, SPACE_GROUP
void LMK_ZUNIT(std::string_view READ_LINE);  // Z, ZUNIT, Z_UNIT
void LMK_SFAC(std::string_view READ_LINE);   // SFAC and its UNIT line
void LMK_CONT(std::string_view READ_LINE);   // CONT
void LMK_CHEM(std::string_view READ_LINE);   // CHEM, CHEM_FORM, CHEMICAL_FORMULA
void LMK_MU(std::string_view READ_LINE);     // MU and its aliases
void LMK_ATOM(std::string_view READ_LINE);   // ATOM, ATM
void LMK_HKL(std::string_view READ_LINE);    // HKL
void LMK_SF_HKL(std::string_view READ_LINE); // SF_HKL, SFAC_HKL
void LMK_QVEC(std::string_view READ_LINE);   // QVEC and its aliases
void LMK_SYMM(std::string_view READ_LINE);   // SYMM, SYM, SYMMETRY_OPERATOR

// The file form of CELL: when ARG_STRING(1) ends in the extension of a known cell file, reads
// the cell from that file (the kind's flag, CELL_FROM_FILE and the kind's file name set).
enum class Cell_File_Form { Not_A_File, Failed, Read };
Cell_File_Form CELL_FROM_FILE();

}  // namespace Calculator
