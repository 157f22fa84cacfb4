// The coordination polyhedron of one atom: its neighbours up to the distance limit of CONN by a
// search over every atom, operator and lattice translation, with, on request, the polyhedron's
// volume, the input file of the shape-analysis program SHAPE and the CIF bond lines.
#pragma once

namespace Calculator {

// The coordination of the atom named in CONN_ATOM up to CONN_dmax.
void CALCUL_CONNECT();

}  // namespace Calculator
