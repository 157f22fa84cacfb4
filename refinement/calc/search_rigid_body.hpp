// The light set-up and structure factors of rigid-body phases that the structure searches and
// the single-crystal simulation use: positions only, no derivatives, no listing.
//
// The set-up places the atoms by the same rules as the refinement's set-up, so that a search
// and the refinement that follows it see the same atoms: standard, satellite, three-point and
// TLS groups are placed, molecule groups counted for the molecule dispatcher, and displacement
// U values of free atoms turned into betas. What the search leaves out is what it does not use:
// TLS tensors, centres of mass, derivative matrices of no use here, listing and files.
#pragma once

#include <array>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

// F^2 of reflection `reflection` of `pattern` for rigid-body phase `phase` (common argument
// list of the structure-factor routines: nsym operators, the phase's atoms offset+1 ..
// offset+nat, cen 1 acentric), times the phase's intensity factor; no derivatives, no TLS
// terms, no extended objects, no phase angle. Sets the phase up (then its molecule groups) when
// the job's cycle number has changed since the last rigid-body set-up. The atoms' positions,
// B, occupancies and free atoms' betas are read once per cycle number (and after every set-up),
// as the group positions are: a caller that changes atom parameters changes the cycle number
// before it asks for their structure factors, as the searches do before every evaluation.
// Writes ASFA/BSFA unless Irf is 3 or -4, when the stored parts are added to A and B instead.
// Allocates nothing once its work storage has grown to the largest phase met.
float Search_Rigid_Body_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat, int offset,
                                          int cen, const std::array<float, 3>& h, float s2);

// Places the atoms of the phase's groups for the current parameter values and fills the group
// fields the structure factors and the molecule dispatcher read. Input errors stop the program
// through Show_Stop_Warning with the refinement set-up's texts.
void Set_Rigid_Body_Positions_For_Search(int phase, int nat, int offset);

// ---------------------------------------------------------------------------------------
// Placement rules shared with the refinement's set-up.

// The remembered cycle rule of the rigid-body structure factors: when the job's current cycle
// differs from Rigid_Body_Model.Remembered_Cycle, Rigid_Body_Setup_Done of phases 1..Nph is
// cleared and the cycle remembered.
void Clear_Rigid_Body_Setups_On_New_Cycle();

// Option and IPG of a group from P6 of its first atom: o = nearest integer of P6 (single
// precision, halves away from zero), IPG = |nearest integer of (P6 - o) x 100|.
struct Rigid_Body_Option_Code {
    int Option = 0;
    int IPG = 0;
};
Rigid_Body_Option_Code Rigid_Body_Option_From_P6(float p6);

// An atom's spherical internal coordinates (angstrom, radians) from P9, P10, P11 by its KIND:
// 1 Cartesian (xc, yc, zc), 2 cylindrical (rho, phi, z), 0 and any other KIND taken as
// r, theta, phi.
void Rigid_Body_Internal_Coordinates(int kind, float p9, float p10, float p11, float& r, float& theta, float& phi);

// Free atom (1-based number) of a rigid-body phase: when |P13| + ... + |P18| is 1e-7 or more,
// P7 = 1 marks U11 U22 U33 U12 U13 U23 (angstrom^2), which become the betas 2 pi^2 N U N^T
// (N the phase's Orth_Cr matrix) and set the job's Dum to 1; P7 = 0 keeps the betas; then P7
// is set to 0. Any other P7 stops with "Error in converting atomic temperature factors".
void Convert_Free_Atom_U_To_Betas(int atom, const Refinement_Model::Real33& N);

}  // namespace Refinement_Calc
