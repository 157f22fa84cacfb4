// BARY (CENTROID): the centroid of each stored list of atoms, each atom's vector to it, and the
// SHELX MOVE translation that brings a centroid lying outside the cell inside.
#pragma once

namespace Calculator {

// Every list stored since the start or the last INIT, numbered from 1. The centroid is the
// plain mean of the stored fractional coordinates. A list naming a label that is not in the
// atom list is reported and gives no centroid.
void CALCUL_BARYCENTRE();

}  // namespace Calculator
