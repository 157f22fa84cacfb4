// Helpers shared by the strain, size and shift terms: the quartic and quadratic monomials of
// the Laue classes and the harmonic lists of the harmonic models.
#pragma once

#include <array>
#include <span>

#include "refinement/broadening/broadening_terms.hpp"

namespace Refinement_Broadening::Detail {

// Laue class index of the anisotropic models: 1 -1, 2 2/m (b), -2 2/m (c), 3 mmm, 4 4/m,
// 5 4/mmm, 6 -3 R, 7 -3m R, 8 -3, 9 -3m1, 10 -31m, 11 6/m, 12 6/mmm, 13 m3, 14 m3m.
inline bool Is_Laue_Index(int index) { return (index >= 1 && index <= 14) || index == -2; }

// Fourth-order monomials of the class in coefficient order (Stephens (1999), J. Appl. Cryst. 32,
// 281, restricted by the Laue symmetry); returns their number, 0 for an index outside the table.
int Quartic_Monomials(int index, float h, float k, float l, std::span<float, 15> m);

// Second-order monomials of the class in coefficient order; returns their number.
int Quadratic_Monomials(int index, float h, float k, float l, std::span<float, 6> m);

// The harmonics of a class in coefficient order, with the polar axis they are taken about.
struct Harmonic_List {
    std::array<Harmonic, 9> Names{};
    int Count = 0;
    Polar_Axis Polar = Polar_Axis::Z;
};

// E = sum_j c_j Y_j over the list at the unit vector u, with the values Y_j in y.
float Harmonic_Sum(const Harmonic_List& list, const Refinement_Model::Real3& u, const float* c,
                   std::span<float, 9> y);

}  // namespace Refinement_Broadening::Detail
