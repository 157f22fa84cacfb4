// Spin densities in real space of the orbital and multipole form-factor models of an atom
// ("DIPO", "QUAD", "HXAP", "DISP", "MULT"), added on a grid of fractional coordinates for the
// magnetisation-density map, and the two normalised radial functions they use.
//
// The grid: along an axis with n points and the range (lo, hi), point i (from 0) sits at
// lo + (hi - lo) i / n, i = 0 .. n - 1, the periodic sampling of the map and of its VTK file.
// Every point takes the nearest image of the atom. Densities are electrons per cubic angstrom
// of the refined model: the integral over space of an orbital density is the form-factor Occ
// times the atom's occupancy, that of a multipole density the atom's occupancy times the sum
// of the two monopole populations. Messages go to the screen and to the listing (unit 7).
#pragma once

#include <array>

#include "library/export/visualiser_export.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

using Density_Grid = LTMD_Visualiser_Export::Grid_3D<float>;
using Density_Range = std::array<float, 2>;  // lower and upper fractional limit
using Density_Counts = std::array<int, 3>;   // points along a, b, c

// Each adds the density of global atom `atom` (1-based) of phase `phase` at every point of
// the grid; a grid whose extents are not the counts, or an atom or phase outside the model,
// is left as it is.
void P_Orbital_Density(Refinement_Model::Refinement_Job& job, int phase, int atom, const Density_Range& x,
                       const Density_Range& y, const Density_Range& z, const Density_Counts& counts,
                       Density_Grid& density);
void D_Orbital_Density(Refinement_Model::Refinement_Job& job, int phase, int atom, const Density_Range& x,
                       const Density_Range& y, const Density_Range& z, const Density_Counts& counts,
                       Density_Grid& density);
void F_Orbital_Density(Refinement_Model::Refinement_Job& job, int phase, int atom, const Density_Range& x,
                       const Density_Range& y, const Density_Range& z, const Density_Counts& counts,
                       Density_Grid& density);
void SP_Hybrid_Density(Refinement_Model::Refinement_Job& job, int phase, int atom, const Density_Range& x,
                       const Density_Range& y, const Density_Range& z, const Density_Counts& counts,
                       Density_Grid& density);
void Multipole_Density(Refinement_Model::Refinement_Job& job, int phase, int atom, const Density_Range& x,
                       const Density_Range& y, const Density_Range& z, const Density_Counts& counts,
                       Density_Grid& density);

// Hydrogen-like radial function R_nl(r) of effective charge zeff, r in angstroms, normalised
// to int R^2 r^2 dr = 1 in angstrom units (the form the hydrogen-like form factors use).
// n <= l, l < 0 or zeff <= 0 give 0.
float Hydrogen_Like_Radial(int l, int n, float zeff, float r);

// Slater-type function sqrt((2 zeta)^(2N+3) / (2N+2)!) r^N exp(-zeta r), zeta in inverse
// angstroms. N < 0 or zeta <= 0 give 0.
float Slater_Type_Radial(int N, float zeta, float r);

}  // namespace Refinement_Calc
