// The unit-cell record, its constructor and the error pair of the cell-metrics module.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Unit_Cell {

using LTMD::Mat3;
using LTMD::Vec3;

// A unit cell in single precision. Matrices are held as m[i][j] = row i, column j.
// Built only by SET_CRYSTAL_CELL; a plain value, copied whole by assignment.
struct Cell_Type {
    Vec3<float> Lengths{};      // a, b, c (angstrom)
    Vec3<float> Angles{};       // alpha, beta, gamma (degrees); below 1e-5 stored as 90
    Vec3<float> Extra_1{};      // reserved; zeroed when built without uncertainties
    Vec3<float> Extra_2{};      // reserved; same rule as Extra_1
    Vec3<float> Lengths_Std{};  // standard uncertainties of a, b, c
    Vec3<float> Angles_Std{};   // standard uncertainties of alpha, beta, gamma
    Vec3<float> RLengths{};     // a*, b*, c* (1/angstrom)
    Vec3<float> RAngles{};      // alpha*, beta*, gamma* (degrees)
    Mat3<float> GD{};           // direct metric tensor
    Mat3<float> GR{};           // reciprocal metric tensor
    Mat3<float> Cr_Orth_cel{};  // columns: Cartesian components of a, b, c
    Mat3<float> Orth_Cr_cel{};  // inverse of Cr_Orth_cel
    Mat3<float> BL_M{};         // Busing-Levy B matrix, Hc = B.H
    Mat3<float> BL_Minv{};      // inverse of BL_M
    float Volume = 0.0f;        // angstrom^3
    float RVolume = 0.0f;       // 1/Volume
    char Cart_Frame = 'C';      // 'A': x along a; otherwise z along c
};

// Error pair of the module, shared by every cell routine. The message is kept without
// trailing blanks and cut at 150 characters.
inline constexpr std::size_t Error_Message_Length = 150;
inline thread_local bool Cell_Error_Flag = false;
inline thread_local std::string Cell_Error_Message;

void Clear_Cell_Metrics_Error();
void Set_Cell_Metrics_Error(std::string_view message);

// Message of a cell whose crystal-to-orthonormal matrix (or Busing-Levy matrix) is singular;
// refused parameters get it followed by what was wrong in parentheses.
inline constexpr std::string_view Bad_Cell_Message = " Bad cell parameters ";

// An angle given below this (0 in particular) is stored and used as 90 degrees.
inline constexpr float Right_Angle_Below = 1.0e-5f;

// Crystal-to-orthonormal matrix of the parameters in the frame named by the first character
// of frame: 'A' or 'a' puts x along a, y in the ab-plane; anything else (or none) puts z along
// c, y in the bc-plane. Columns are the Cartesian components of a, b, c.
void Set_Cr_Orth_Matrix(const Vec3<float>& lengths, const Vec3<float>& angles, Mat3<float>& matrix,
                        std::optional<std::string_view> frame = std::nullopt);

// Fills cell from three lengths and three angles. Clears the error pair on entry. Refused,
// with " Bad cell parameters (what was wrong)": a parameter that is not finite, a length that
// is not positive, an angle outside [0, 180) degrees (below 1e-5 it stands for 90), angles
// that span no cell (zero or negative volume in single precision), a volume outside the
// single-precision range; the uncertainties, lengths and angles are then stored and nothing
// else. A singular crystal-to-orthonormal or Busing-Levy matrix sets " Bad cell parameters ".
// The uncertainties are kept only when both triples are given.
void SET_CRYSTAL_CELL(const Vec3<float>& lengths, const Vec3<float>& angles, Cell_Type& cell,
                      std::optional<std::string_view> frame = std::nullopt,
                      std::optional<Vec3<float>> lengths_std = std::nullopt,
                      std::optional<Vec3<float>> angles_std = std::nullopt);

}  // namespace LTMD_Unit_Cell
