// The TLS report of a rigid-body group (centre, T, L and S tables, principal axes of T and L)
// and the .ort file: positions and betas of the free and TLS atoms of the first rigid-body
// phase computed in the execution of the program.
//
// The group set-up writes the report of every listed TLS group at each set-up (once per
// cycle) and opens the .ort file; the rigid-body structure factors write its lines at the
// first reflection and close it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Units shown: L in degrees^2, S in degrees x Angstrom; T times 100 in the principal axes.
inline constexpr float Radian2_To_Degree2 = 3282.8064f;
inline constexpr float Radian_To_Degree = 57.29578f;

// The TLS report of group `group` (label of 2 characters): to the listing the fractional
// centre c = N . centre_offset + origin and the three-line tensor table, the same to the
// screen, then Write_TL_Tensor_Eigen_Report. N is the phase's Orth_Cr matrix.
void Write_TLS_Report(int group, std::string_view label, const std::array<float, 6>& T,
                      const std::array<float, 6>& L, const std::array<float, 9>& S,
                      const Refinement_Model::Real3& centre_offset, const Refinement_Model::Real3& origin,
                      const Refinement_Model::Real33& N, int cycle, int ncy);

// Principal values and axes (Cartesian frame of the phase) of 100 T and of L in degrees^2,
// in the order the Jacobi diagonalisation leaves them, to the listing and, when cycle equals
// ncy, to the summary file. A diagonalisation that does not converge lists what it left.
void Write_TL_Tensor_Eigen_Report(int group, std::string_view label, const std::array<float, 6>& T,
                                  const std::array<float, 6>& L, int cycle, int ncy);

// ---- the .ort file -----------------------------------------------------------------------

// The unit of the .ort file of a phase: 139 + phase.
int Ort_File_Unit(int phase);

// The job code without trailing blanks, the phase number (as many digits as it has) and
// ".ort": code abc, phase 1 give abc1.ort.
std::string Ort_File_Name(std::string_view code, int phase);

// Opens the .ort file of the phase, named by the job's control-file code, for writing from
// its start (created when absent), unless the flag says it has been written. A file that
// cannot be opened is reported on the screen; its lines are then not written. True when the
// file is open.
bool Open_Ort_File(Refinement_Model::Refinement_Job& job, int phase);

// The two lines of one atom: "ATOM      ", the first two characters of its 4-character type,
// its number within the phase (I2) and x, y, z (F8.5); "BETA      ", the same two
// characters and number, a blank and the six betas (F8.5). Nothing when the file is not open
// or has been written.
void Write_Ort_Atom_Lines(int phase, std::string_view typ, int number, const Refinement_Model::Real3& xyz,
                          const std::array<float, 6>& betas);

// Closes the phase's .ort file and sets Ort_File_Written (nothing once it is set).
void Close_Ort_File(int phase);

}  // namespace Refinement_Calc
