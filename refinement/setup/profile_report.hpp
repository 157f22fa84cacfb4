// Parameters of a phase in each pattern it contributes to: scale factors or domain fractions,
// extinction, cell, profile, asymmetry and preferred orientation, the size, strain and
// peak-shift models and the cell constraint, on the listing; with the few corrections the
// model takes on the way and the phase's cell volumes and matrices.
#pragma once

#include <string>

#include "refinement/model/model_records.hpp"
#include "refinement/setup/codeword_report.hpp"

namespace Refinement_Setup {

// Sections that other steps of the set-up provide; the report calls each one that is given
// at its place in the section and leaves its place empty otherwise (tests replace them).
struct Profile_Report_Steps {
    // codewords of the phase's profile slots in the pattern (phase, pattern)
    void (*Codewords_Report)(Refinement_Model::Refinement_Job& job, int phase, int pattern) = Write_Profile_Codewords_Report;
    // description lines of peak-shift model `model`
    void (*Shift_Model_Text)(int model) = nullptr;
    // coefficients of the cylindrical-sample absorption correction at half the bank angle
    void (*Cylinder_Absorption)(Refinement_Model::Refinement_Job& job, float half_angle) = nullptr;
    // rotation to the local frame defined by the atoms named in an 80-character line of
    // phase `phase` (row k = local axis k); false when it cannot be built
    bool (*Local_Frame_From_Atoms)(Refinement_Model::Refinement_Job& job, int phase, const std::string& atoms_line,
                                   Refinement_Model::Real33& matrix) = nullptr;
};

// The section of phase p (1-based) for every pattern with a non-zero contribution flag of p,
// in pattern order (unit 7; screen lines for the corrections). The first of these patterns
// also writes the phase's cell report and the rotations to local axes of its atoms with
// orbital form factors. Model changes: the codeword of a fixed scale (|Jbt| = 2) becomes 0,
// a refined March-Dollase Pref1 of exactly 1 becomes 0.999, negative X or Y of profile
// function 7 become 0.001, the pair's Cell_Volume, Shift_General_Count and the phase's cell
// matrices.
void Write_Profile_Parameters_Report(Refinement_Model::Refinement_Job& job, int phase, const Profile_Report_Steps& steps = {});

}  // namespace Refinement_Setup
