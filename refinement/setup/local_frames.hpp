// Local Cartesian frames of atoms with orbital or multipole form factors, the texts of the
// peak-shift models, and the normalisation of observed data by an incident-spectrum model.
#pragma once

#include <string_view>

#include "library/maths/arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

// Rotation from the crystal frame to the local frame given by an atom-information line
// "Ia Ip Atom1 Atom2 Atom3 Atom4" of phase `phase` (1-based), whose atoms follow the
// `atoms_before` atoms of the earlier phases. Column k of R (R[i][k-1], i = x, y, z) is the
// Cartesian unit vector of local axis k: axis Ia along Atom1->Atom2, axis Ip in the plane of
// Atom1->Atom2 and Atom3->Atom4, the third axis their normal. A line that cannot give a frame
// (bad axis numbers, an unknown label, coincident atoms or parallel directions) writes a
// warning to the listing (unit 7) and leaves R the unit matrix.
void Local_Frame_From_Atoms(const Refinement_Model::Refinement_Job& job, int atoms_before, int phase, std::string_view line, Refinement_Model::Real33& R);

// The description of peak-shift model ModS, to the listing.
void Write_Shift_Model_Text(int ModS);

// v := v/|v|, u := v x w normalised, w := u x v. status 1 (v or u below 1e-7 in length, u then
// left unnormalised, nothing changed when v is) or 0.
void Orthonormal_Frame_From_Two_Vectors(LTMD::Vec3<float>& v, LTMD::Vec3<float>& w, LTMD::Vec3<float>& u,
                                        int& status);

// Divides the observed intensities of pattern n (1-based; its NPTS points of Y, VAR, TXV) by the
// incident-spectrum model of its intensity-correction record (Cor_Variable 1 power series,
// 2 Maxwellian with exponential terms; coefficients Cor_Value, their standard deviations
// Cor_Abscissa) and propagates the variances. Each exponential term uses a pair of
// coefficients that were read; an even count leaves its last coefficient unpaired and unused.
// A point where the model is 0 or not finite keeps its intensity and variance; at a point of
// intensity 0 the variance gets no model term. Returns the number of points left unchanged.
int Normalise_By_Incident_Spectrum(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
