// What the magnetic step of the cycle results shares between its shifts and its listing: the
// shifts and deviations of one magnetic atom and of the domain populations, the derived
// moments, and the arithmetic of the moments (kept apart so that it can be checked alone).
#pragma once

#include <array>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

using Covariance_3 = std::array<std::array<float, 3>, 3>;

// Magnetic_Atom_Results and Domain_Population_Results: cycle_job_records.hpp.

// Cosines of the cell angles alpha, beta, gamma of the phase.
struct Cell_Cosines {
    float alpha = 0.0f, beta = 0.0f, gamma = 0.0f;
};

// The covariance m_s m_t RJAC(n_s, n_t) of atom kinds k, k+1, k+2 (0 where a kind is fixed).
Covariance_3 Kind_Covariance(Refinement_Model::Refinement_Job& job, const Refinement_Model::Atom_Record& atom, int k);

// Modulus of a moment given by its components r along the unit vectors of the cell axes, and
// its standard deviation from the covariance c of the components. Negative_Variance tells that
// the quadratic form came out below zero (its magnitude is then used). A modulus below 1e-12
// has no defined deviation: 0 is given.
struct Moment_Modulus {
    float M = 0.0f;
    float sM = 0.0f;
    bool Negative_Variance = false;
};
Moment_Modulus Cartesian_Moment_Modulus(const Refinement_Model::Real3& r, const Covariance_3& c,
                                        const LTMD_Unit_Cell::Cell_Type& cell, const Cell_Cosines& cosines);

// Crystallographic components (and their deviations) of a moment of modulus m, azimuth phi and
// polar angle theta (degrees) about the cell's orthonormal frame; c is the covariance of
// (m, phi, theta).
struct Crystal_Components {
    Refinement_Model::Real3 M{};
    Refinement_Model::Real3 sM{};
};
Crystal_Components Spherical_Crystal_Components(float m, float phi, float theta, const Covariance_3& c,
                                                const LTMD_Unit_Cell::Cell_Type& cell);

// The z component of the imaginary part that makes it perpendicular to the real part in the
// metric of the cell. False (iz unchanged) when the condition does not depend on iz.
bool Perpendicular_Imaginary_Z(const Refinement_Model::Real3& r, const Refinement_Model::Real3& i,
                               const Cell_Cosines& cosines, float& iz);

// The azimuth and polar angle (degrees) of a spherical imaginary part perpendicular to the
// real part of azimuth rphi and polar angle rtheta. The argument of the arc cosine is kept
// within -1..1 (a polar angle at 0 or 180 degrees gives its limit).
void Perpendicular_Spherical_Imaginary(float rphi, float rtheta, float& iphi, float& itheta);

// The listing blocks (units 7, 8 and 2).
void List_Domain_Populations(const Refinement_Model::Magnetic_Domain_Set_Record& set,
                             const Domain_Population_Results& results, bool listing, bool final);
void List_Magnetic_Headings(Refinement_Model::Refinement_Job& job, int phase, int negative_jbt, bool listing,
                            bool final);
void List_Magnetic_Atom(Refinement_Model::Refinement_Job& job, int phase, int atom, int negative_jbt,
                        const Magnetic_Atom_Results& results, bool listing, bool final);
void List_Moment_Restraints(Refinement_Model::Refinement_Job& job, int phase, bool listing, bool final);

}  // namespace Refinement_Cycle
