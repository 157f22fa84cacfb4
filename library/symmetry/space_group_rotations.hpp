// Reference rotations of the cubic and hexagonal holohedries, rotation classes and crystal system.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// One entry of the reference-rotation table: the rotation, its bracket form (Seitz symbols and
// moment texts), its symmetry-element symbol (14 characters when padded) and the 3-character
// code of the numbering of point operations of International Tables A, Table 11.2.2.1 (h1-h48
// for the cube, h1-h24 for the hexagonal axes); the same two texts for minus the rotation.
struct Reference_Rotation_Type {
    Mat3<int> Rotation;
    std::string_view Bracket;
    std::string_view Symbol;
    std::string_view Code;
    std::string_view Negative_Symbol;
    std::string_view Negative_Code;
};

inline constexpr int Num_Reference_Rotations = 36;
inline constexpr int First_Cubic_Rotation = 1;
inline constexpr int Last_Cubic_Rotation = 24;
inline constexpr int First_Hexagonal_Rotation = 25;
inline constexpr int Last_Hexagonal_Rotation = 36;

// Entry n (1 to 36) is Reference_Rotations[n - 1]: 1-24 the proper rotations of m-3m,
// 25-36 those of 6/mmm.
extern const std::array<Reference_Rotation_Type, Num_Reference_Rotations> Reference_Rotations;

// Rotation type from determinant and trace: 1, 2, 3, 4, 6 for proper rotations, -1 (inversion),
// -2 (mirror), -3, -4, -6 for rotoinversions, 0 for no crystallographic rotation. No error.
int Rotation_Type_From_Matrix(const Mat3<int>& r);

// index = n for the first n of first..last with R = R(n); otherwise -n for the first n with
// R = -R(n); otherwise 0 and the error pair set (cleared on entry).
void Reference_Rotation_Index(const Mat3<int>& r, int first, int last, int& index);

// Symbol of the matched entry or of its negative ("  2 ( 0, 0, z)"), searched in the cubic
// part, or in the hexagonal part when Current_Hexagonal_Axes is true. Blank when no entry
// matches (error pair set). Texts are returned without trailing blanks.
std::string Reference_Rotation_Element_Symbol(const Mat3<int>& r);

// The symbol, " -> " and the code of the matched entry ("  2 ( 0, 0, z) ->  h4").
std::string Reference_Rotation_Symbol(const Mat3<int>& r);

// The 19-character moment text ("( Mx, My, Mz)") of the entry matched over all 36 entries.
std::string Reference_Rotation_Table_Text(const Mat3<int>& r);

// Bracket form of minus a rotation from that of the rotation: every sign turned over, a leading
// minus becoming a blank and the blank before a leading term a minus ("(  -y, x-y, z)" gives
// "(   y,-x+y,-z)").
std::string Negated_Bracket_Form(std::string_view bracket);

// Reference rotation r (1 to 36, negative for minus the entry) as a lettered text: `letter`
// before every x, y, z of its bracket form ("(Mx,My,Mz)"); on hexagonal axes each of the first
// two components keeps room for two letters (six characters), padded on the side of the
// bracket's blanks. Not padded to any width.
std::string Lettered_Rotation_Text(int r, char letter);

// One translation component of a Seitz symbol: a sign column ("-" or blank) and the 3-character
// text of the first of 0, 1/2, 1/3, 2/3, 1/4, 3/4, 1/6, 5/6, 1/8, 3/8, 5/8, 7/8, 1, 2, 3, 4
// within 2e-4 of its absolute value ("  0 ", "-1/4", " 1  "); empty when none is.
std::string Seitz_Translation_Text(float t);

// Writes to a text unit the line "number :: symbol :: code :: operator :: Seitz symbol" and,
// with full, a second line with the moment text and the phase.
void Write_Reference_Operator_Line(int unit, int number, const Mat3<int>& r, const Vec3<float>& t, float phase,
                                   bool full);

// ---- Crystal system ----

// The rotations of a list as a reduced operator list holds them: each distinct rotation once
// (centring copies repeat them) and, when the list holds the inversion, without the inverted
// copies (a rotation whose negative came earlier in the list). A reduced or generator list
// without the inversion comes back as it is.
std::vector<Mat3<int>> Reduced_Rotations(std::span<const Mat3<int>> rotations);

// Crystal system of an operator list by counting the rotation types of its reduced rotations
// (Reduced_Rotations: a full list, with the centring and inversion copies, counts as its
// reduced list): code 1-7 (triclinic ... cubic) and the crystal-family letter a, m, o, t, h,
// h, c. A matrix of no crystallographic type sets " Axes rotation wrong" and leaves code and
// letter unchanged. The error pair is not cleared. Only the matrices the list holds are
// examined.
void Crystal_System_From_Rotations(int n, std::span<const Mat3<int>> rotations, int& code, char& letter);

// The same from operator texts read with Read_Operator_Text.
void Crystal_System_From_Operator_Texts(int n, std::span<const std::string> texts, int& code, char& letter);

}  // namespace LTMD_Space_Group_Operations
