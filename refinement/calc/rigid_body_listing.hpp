// The listing of the rigid-body group set-up: the banner, the phase header, the centre of mass
// of three-point groups, the lines of listed free atoms, and the header and atom lines of
// every group whose option is negative. Each routine is one step of the set-up, written to
// the screen and to the listing (unit 7) from the model as the set-up leaves it; none fails.
//
// Angles of groups and internal coordinates are listed in radians, the satellite angle in
// degrees. A is the phase's Cr_Orth matrix, N its Orth_Cr matrix.
#pragma once

#include <string_view>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The credits line of the banner (72 characters).
inline constexpr std::string_view Rigid_Body_Credits_Line =
    "Rigid bodies, TLS motion and Z-matrix molecules for Refinora refinements";

// The version banner to the screen and the listing, unless it has been written.
void Write_Rigid_Body_Group_Banner();

// " ==========> Phase " and the phase number, after a blank line (screen and listing).
void Write_Rigid_Body_Phase_Header(int phase);

// For every group of the phase being set up (Phase_Group_Base + 1 to Group_Counter) with
// option 3 or -3 and IPG 1: its mass and the fractional centre of mass
// N . Mass_Centre_Offset + Group_Origin, to the listing.
void Write_Centre_Of_Mass_Report(Refinement_Model::Refinement_Job& job, int phase);

// A free atom's position line when its P6 is negative.
void Write_Free_Atom_Position(Refinement_Model::Refinement_Job& job, int atom);

// After the displacement conversion of a free atom: when it has displacement values and a
// negative P8, the converting line (only when `converted`) and its betas P13 to P18.
void Write_Free_Atom_Betas(Refinement_Model::Refinement_Job& job, int atom, bool converted);

// The header of a group with a negative option (at its first atom): kind line, origin and
// angles, the TLS report of an option -5 group, and the column header. Option -4 and the
// positive options write nothing.
void Write_Group_Header(Refinement_Model::Refinement_Job& job, int phase, int group);

// The line of one atom of a group with a negative option: position and internal
// coordinates, or for a satellite its distances and angle to the reference atoms, with a
// line for each zero distance. Option -4 and the positive options write nothing.
void Write_Group_Atom_Line(Refinement_Model::Refinement_Job& job, int phase, int group, int atom);

}  // namespace Refinement_Calc
