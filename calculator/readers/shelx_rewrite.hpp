// The instruction lines kept from a SHELX file, and the SHELX instruction files written for a
// structure read from one after its cell was transformed.
#pragma once

#include <string_view>

namespace Calculator {

// Keeps, upper-cased and left-adjusted, the lines before FVAR of the SHELX file open on unit 57
// that the writers do not write themselves (all but TITL, CELL, LATT, SYMM, SFAC, UNIT).
void READ_INS_SHELX_LINES();
// The 1-based number of the species ATOM_STRING among the SFAC species or the content's types;
// ORDER is left unchanged when none matches.
void GET_ATOM_ORDER(std::string_view ATOM_STRING, int& ORDER);
// VERNADIN_transf.ins: the operators of the current space group and the kept instructions.
void CREATE_TRANSF_INS();
// VERNADIN_new.ins: the SHELX file's own operators carried into the new cell; the operator
// texts and the current space group become those of the new cell.
void CREATE_NEW_INS();

}  // namespace Calculator
