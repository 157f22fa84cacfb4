// The listing of the operator list: for each operator its texts, its kind, its determinant, its
// rotation and translation and the equations of the new coordinates.
#pragma once

#include <string>

#include "calculator/shared/metric_utilities.hpp"

namespace Calculator {

void WRITE_SYMM_OP_MAT();
// The kind of one operator ("Identity", "Screw axis", ...); sets SYMM_OP_DET. A rotation whose
// determinant is neither +1 nor -1 is reported with a "  Mat_det: " line.
void GET_OPERATION(std::string& OPERATION_STRING, const Mat3<float>& ROT, const Vec3<float>& TRANS);
// Whether the rotation is the identity or the inversion (within 1e-4 per element).
void MATRICE_IDENTITY(const Mat3<float>& ROT, bool& IDENTITY, bool& INVERSION);

}  // namespace Calculator
