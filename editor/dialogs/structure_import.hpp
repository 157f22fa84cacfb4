// The steps of the structure import that have rules of their own: the SHELX operator list
// and the CIF type symbol.
#pragma once

#include <string>
#include <vector>

namespace Editor {

// The SYMM texts (each cut to 40 characters), then "-X,-Y,-Z" when LATT is positive, then the
// centring translations of |LATT| (2 I, 3 R obverse, 4 F, 5 A, 6 B, 7 C); at most 48 texts.
std::vector<std::string> Shelx_Operator_List(const std::vector<std::string>& symm, int latt);

// A CIF scattering-type symbol (4 characters) with digits and signs blanked: "Fe3+" gives "Fe".
std::string Cif_Type_Symbol(const std::string& symbol);

}  // namespace Editor
