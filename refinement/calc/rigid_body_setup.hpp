// The set-up of the rigid-body groups of a phase at the start of every cycle: origins,
// orientations, rotation matrices, internal coordinates and the positions of the group atoms
// from the current parameter values, with the checks of the input; and the pieces of that
// set-up that the light set-up of the searches shares, so that both place the same atoms.
#pragma once

#include <array>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Sets up every group of phase `phase` for the parameter values of `pattern`; the phase's
// atoms are the global atoms atom_offset+1 .. atom_offset+atom_count. Writes the group listing
// and the TLS report, opens the phase's .ort file once per execution, converts the U values of
// free atoms into betas. Input errors stop the program through Show_Stop_Warning.
void Set_Up_Rigid_Body_Groups(Refinement_Model::Refinement_Job& job, int pattern, int phase, int atom_count,
                              int atom_offset);

// ---- shared steps ------------------------------------------------------------------------

// The placement pass the searches use, the same as the one of Set_Up_Rigid_Body_Groups: the
// phase's group numbering (Phase_Group_Base, counters, Groups_Before_Phase of every later phase,
// Molecule_Groups_In_Phase), the labels, every group opened at its first atom (option and IPG,
// satellite references, three-point frames, molecule groups counted), the grouped atoms placed,
// the Cartesian positions of free atoms and their U values turned into betas. Without TLS
// tensors, centres of mass, listing or files, which the searches do not use. Input errors stop
// the program through Show_Stop_Warning with the set-up's texts.
void Place_Rigid_Body_Phase_Atoms(Refinement_Model::Refinement_Job& job, int phase, int atom_count, int atom_offset);

// The remembered cycle rule of both rigid-body structure factor routines: when the job's
// current cycle differs from Rigid_Body_Model.Remembered_Cycle, Rigid_Body_Setup_Done of phases
// 1..Nph is cleared and the cycle remembered.
void Clear_Rigid_Body_Setups_On_New_Cycle(Refinement_Model::Refinement_Job& job);

// At the start of a job: no cycle remembered and no phase set up, so that the first structure
// factors of the job set every rigid-body phase up again even when its first cycle number is
// the one the previous job ended on. The once-per-execution banner and .ort file keep their flags.
void Reset_Rigid_Body_Setups_For_New_Job(Refinement_Model::Refinement_Job& job);

// P6 of a group's first atom: the option is its signed integer part (-5..5 for a valid code;
// 0 is returned as 0, the caller makes it 1), ipg the two decimals, |decimals x 100| to the
// nearest integer (3.01 gives 3 and 1, -1.01 gives -1 and 1, 2.60 gives 2 and 60). A value
// within 0.001 below an integer counts as that integer; one of a million or more in magnitude
// (or NaN) gives +-1000000, an unknown option. The integer part, not the nearest
// integer, so that satellites of groups 50 to 90 keep option 2.
void Decode_Group_Code(float p6, int& option, int& ipg);

// P16 of a satellite's first atom: reference atom 1 its integer part, reference atom 2 its two
// decimals x 100 (12.13 gives 12 and 13, 12.00 gives 12 and 0, 12.60 gives 12 and 60).
void Decode_Reference_Atoms(float p16, int& atom1, int& atom2);

// Walks the phase's atoms (labels split here, the model is not written) with a running group
// number that starts at `group_base` and grows at every first atom of a group; returns that
// number at the atom `reference_atom` (over all phases) when it equals `reference_group` and
// is a group of the phase (above group_base), else 0 (not found).
int Find_Reference_Group(Refinement_Model::Refinement_Job& job, int reference_group, int reference_atom, int group_base,
                         int atom_count, int atom_offset);

// Spherical internal coordinates (r, theta, phi; Angstrom, radians) of P9, P10, P11 by KIND:
// 1 Cartesian, 2 cylindrical (rho, phi, z), any other KIND taken as spherical already.
void Internal_Coordinates_By_Kind(int kind, float p9, float p10, float p11, float& r, float& theta, float& phi);

// Option 3: the group frame F from three fractional points (the first atom p1, the point p2 of
// its P9-P11, the origin p3 of its P12-P14) taken to Cartesian by A: z along p1 - p3, y normal
// to the plane, and the angles with F = Rz(phi) Ry(theta) Rz(chi). When z lies along +-z of
// the phase frame chi keeps its sign (the library gives its magnitude only), so the angles
// rebuild F. False, outputs unchanged, for coincident or collinear points.
bool Three_Point_Orientation(const Refinement_Model::Real3& p1, const Refinement_Model::Real3& p2,
                             const Refinement_Model::Real3& p3, const Refinement_Model::Real33& A, float& theta,
                             float& phi, float& chi, Refinement_Model::Real33& frame);

// Option 3: the spherical coordinates in frame F of the atom at fractional xyz of the group
// whose origin is `origin`: spherical(F^T A (xyz - origin)).
void Three_Point_Internal_Coordinates(const Refinement_Model::Real3& xyz, const Refinement_Model::Real3& origin,
                                      const Refinement_Model::Real33& A, const Refinement_Model::Real33& frame,
                                      float& r, float& theta, float& phi);

// Option 3: the fractional position N (F v(r, theta, phi)) + origin.
Refinement_Model::Real3 Three_Point_Position(const Refinement_Model::Real3& origin, const Refinement_Model::Real33& N,
                                             const Refinement_Model::Real33& frame, float r, float theta, float phi);

// Option 3 at the group's first atom `atom`: the orientation from its three points
// (Three_Point_Orientation) into the group's Theta, Phi, Chi and into its P7, P8, P15, and
// P6 := -1 or 1 (by its sign) so that the next set-up treats the group as a standard one.
// False, nothing written, when the points define no frame.
bool Open_Three_Point_Group(Refinement_Model::Refinement_Job& job, int atom, const Refinement_Model::Real33& A,
                            Rigid_Body_Group& group, Refinement_Model::Real33& frame);

// Places the grouped atom `atom` (over all phases) of `group`, whose origin, angles and
// rotations are set: with `frame` (a three-point group opened by Open_Three_Point_Group) the
// internal coordinates come from the atom's position and are written into its P9-P11 as
// spherical coordinates, its KIND becomes 0 to match, the position is N F v + origin; otherwise they come from P9-P11 by the atom's KIND and the
// position is N Rotation_Theta_Phi v(r, theta, phi + Chi) + origin. Fills Internal_R,
// Internal_Theta, Internal_Phi and Cartesian_Offset of the atom and writes x, y, z.
void Place_Group_Atom(Refinement_Model::Refinement_Job& job, int atom, const Rigid_Body_Group& group,
                      const Refinement_Model::Real33& A, const Refinement_Model::Real33& N,
                      const Refinement_Model::Real33* frame);

// The displacement conversion of the free atom `atom`: when |P13| + ... + |P18| is 1e-7 or
// more, P7 = 1 marks them as U values, which become betas (Betas_From_U) and set the job's
// Dum to 1; P7 = 0 keeps them; any other P7 stops the run. P7 is then 0, so an atom is
// converted once. True when U values were converted.
bool Convert_Free_Atom_Displacements(Refinement_Model::Refinement_Job& job, int atom,
                                     const Refinement_Model::Real33& N);

// Betas beta11 beta22 beta33 beta12 beta13 beta23 of U11 U22 U33 U12 U13 U23 (Angstrom^2):
// 2 pi^2 N U N^T, N the phase's Orth_Cr matrix.
std::array<float, 6> Betas_From_U(const std::array<float, 6>& U, const Refinement_Model::Real33& N);

}  // namespace Refinement_Calc
