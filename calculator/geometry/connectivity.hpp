// The CONN keyword: the coordination of one atom, of every atom or of every atom of one
// species, through the library's distance listing, the bond-length distributions and, on
// request, the bond-valence sums written into the intermediate listing "nexalo.out"; and the two
// text routines that split an ion text (Fe3+) into its element and its charge.
#pragma once

#include <string>
#include <string_view>

#include "calculator/geometry/polyhedron_shape.hpp"

namespace Calculator {

// The coordination-polyhedron routine of the VOL and SHAPE options (it works on the atom named
// by the connectivity request, CONN_ATOM). A test may put a recorder in its place.
inline void (*CALCUL_CONNECT_ROUTINE)() = CALCUL_CONNECT;

// Carries out the stored CONN request (no arguments; reads and writes the calculator's state).
void CALCUL_CONNECTIVITY_ATOM();

// The element part of a species text: the characters before the first sign ("+" before "-"),
// less the charge digits that end them ("Fe3+", "Fe+3", "Fe+" give "Fe"; "O2-" gives "O"). A
// text without sign is returned as it stands. The result is blank-filled or cut to length.
void GET_SPECIE_FROM_TYPE(std::string_view LABEL, std::string& specie, std::size_t length = 8);

// The signed charge of a species text: the digits next to the sign (after it when any follow,
// else before it), 1 when there are none ("Fe3+" 3, "Fe+3" 3, "Fe+" 1, "O2-" -2, "Cl-" -1,
// "Mo+10" 10). Without sign the caller's value stands.
void GET_CHARGE_FROM_SPECIE(std::string_view LABEL, int& charge);

}  // namespace Calculator
