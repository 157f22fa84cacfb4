// Orientation matrix of a molecule from its three angles.
#pragma once

#include <string_view>

#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// The rotation M that takes a vector of the molecule's own Cartesian frame into the crystal's
// orthonormal frame (placement: fractional = Centre + Orth_Cr_cel (M X)), matrix[i][j] = row i,
// column j. Only the first character of the convention is read: exactly "E" gives Euler angles
// (alpha, beta, gamma), M = Rz(alpha + 90) Ry(beta) Rz(gamma - 90) = Rz(alpha) Rx(-beta) Rz(gamma);
// anything else (blank, "P", a lower-case "e") polar angles (phi, theta, chi),
// M = Rz(phi) Ry(theta) Rz(chi), whose third column is the direction (theta, phi) of the
// molecule's z axis. Angles in degrees; single precision throughout. Every element is written;
// no error is reported.
void Orientation_Matrix_From_Angles(std::string_view angle_type, float angle1, float angle2, float angle3,
                                    Mat3<float>& matrix);

// The angles of the convention angle_type (as above) that give the rotation of the polar angles
// (phi, theta, chi): the polar angles themselves, or the Euler angles (phi - 90, theta, chi + 90).
Vec3<float> Angles_From_Polar(std::string_view angle_type, float phi, float theta, float chi);

}  // namespace LTMD_Molecules
