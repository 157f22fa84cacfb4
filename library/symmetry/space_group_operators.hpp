// Symmetry-operator texts and operator algebra.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// ---- Operator texts ("x+1/2,-y,z") ----

// Largest coefficient magnitude the reader takes: the determinant of such a rotation and the
// products of two of them stay within the range of int.
inline constexpr int Max_Operator_Coefficient = 500;

// Reads an operator text from column `start` (1-based): component i of the text gives row i
// of the rotation (coefficients of x, y, z) and translation(i). Letters in either case; whole
// coefficients as in "2x" or "16x" (at most Max_Operator_Coefficient in magnitude); one
// translation per component, an integer, a fraction of whole numbers ("1/12") or a decimal
// ("0.25"), before or after the letters. Clears the error pair, then fills the outputs; on
// failure the pair is set (" Blank operator field", " Invalid character... ", a malformed
// term, a fourth component, a translation that does not fit a float, " The above operator is
// wrong: ") and the outputs hold the components read so far. With check, a singular rotation
// is an error (Wyckoff texts such as "x,1/4,z" are read with check false).
void Read_Operator_Text(std::string_view text, int start, Mat3<int>& rotation, Vec3<float>* translation = nullptr,
                        bool check = true);

// Text of an integer operator: "x,y,z", "-x,y+1/2,-z+1/2", "x-y,x,z+1/6" (translations as
// signed fractions up to 24ths). Each component holds at most 25 characters; the whole text is
// cut to `length` characters, the caller's declared length.
void Operator_Text_From_Matrix(const Mat3<int>& rotation, const Vec3<float>& translation, std::string& text,
                               std::size_t length = std::string::npos);

// Text of an operator with real coefficients, as Wyckoff positions and changes of setting
// write it: "x,1/4,z", "x/2,3y/2,z", "-x+1/2,-y,z+1/2"; cut to `length` characters.
void Operator_Text_From_Real_Matrix(const Mat3<float>& matrix, const Vec3<float>& translation, std::string& text,
                                    std::size_t length = std::string::npos);

// ---- Operator algebra ----

// R x + t in single precision, summed as (R1 x1 + R2 x2) + R3 x3 + t; not brought into the cell.
Vec3<float> APPLY_SYMMETRY_OPERATOR(const Symmetry_Operator_Type& op, const Vec3<float>& x);

// Equal rotations and translations within 2e-4 per component, without reduction modulo 1.
bool Operators_Equal(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b);

// Equal rotations and t(a) - t(b) a lattice translation of the lattice `letter`
// (Is_Lattice_Translation).
bool Operators_Equal_Modulo_Lattice(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b,
                                    std::string_view letter);

// True when none of list(1..n) equals op (Operators_Equal); true for n <= 0. Only the
// operators the list holds are examined.
bool Is_New_Operator(const Symmetry_Operator_Type& op, int n, std::span<const Symmetry_Operator_Type> list);

// The operator a b (b acts first): rotation R(a) R(b), translation R(a) t(b) + t(a), unreduced.
Symmetry_Operator_Type Operator_Product(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b);

// As Operator_Product, with the translation brought into [0,1) unless reduce is false.
Symmetry_Operator_Type Operator_Product_In_Cell(const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b,
                                                bool reduce = true);

// Same multiplicity (not 0) and every operator text of g1 among those of g2 (texts compared,
// not matrices).
bool Space_Groups_Equal(const Symmetry_Group_Type& g1, const Symmetry_Group_Type& g2);

// True when some rotation 2..n has a first column, or else a second column, whose absolute
// values add up to more than 1 (an entry such as x-y): hexagonal-type axes. The first matrix
// is not examined; false for n < 2. Only the matrices the list holds are examined.
bool Hexagonal_Axes_Test(int n, std::span<const Mat3<int>> rotations);

// True for "x", "X", "y", "Y", "z", "Z" (trailing blanks ignored).
bool Is_Coordinate_Letter(std::string_view text);

// A reserved array of points: 3 (or 4) rows, one column per reserved point.
struct Point_Array_Type {
    int Size = 0;   // points reserved (stored as given, also when negative)
    int Count = 0;  // points in use
    LTMD::Matrix<float> Values;  // empty = not allocated
};

// Resets the record, allocates 3 rows (4 with four_rows) and max(n, 0) columns of zeros,
// sets Size to n and Count to 0.
void Init_Point_Array_Record(Point_Array_Type& record, int n, bool four_rows = false);

}  // namespace LTMD_Space_Group_Operations
