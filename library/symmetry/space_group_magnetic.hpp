// Magnetic, Seitz and setting texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Reads the moment part and time reversal of a magnetic operator text such as
// "MSYM -u,v,-w,-1" or "u,v,w,+1" ("msym"/"dsym" keyword optional, any letter case): row i of
// M holds the signs of u, v, w in component i, theta the integer after the last comma (0 when
// unreadable). Clears the error pair; sets it for an invalid character, a blank or missing
// component, a fourth component and, with check true, a singular M.
void Read_Magnetic_Operator_Text(std::string_view text, Mat3<int>& moment, int& theta,
                                 std::optional<bool> check = std::nullopt);

// Text of a magnetic operator: "(x,-y,z+1/2;-u,v,-w)", or with `form` present (its value is
// not looked at) "x,-y,z+1/2 -mx,my,-mz +1", the time reversal +1 when M = det(R) R.
void Magnetic_Operator_Text(const Mat3<int>& rotation, const Mat3<int>& moment, const Vec3<float>& translation,
                            std::string& text, std::optional<bool> form = std::nullopt);

// Seitz symbol "{-x,-y, z|  0   0  1/2}" of bracket-form entry n (1-48 cubic axes: the reference
// rotations 1-24 and their negatives; 1-24 hexagonal axes: rotations 25-36 and their
// negatives, chosen by Current_Hexagonal_Axes) and translation t. Returns the text's length.
int Seitz_Symbol_Text(int n, const Vec3<float>& translation, std::string& text);

// Seitz symbol "(4z|0,0,1/4)" of point operation n in the numbering of the tables of
// irreducible representations (48 cubic, 24 hexagonal entries), primed for theta = -1.
void Magnetic_Seitz_Symbol(int n, int theta, const Vec3<float>& translation, std::string& text);

// Change of basis and origin as "(0,0,1/2; a,-b,c)": the origin shift, then the rows of P.
void Basis_Origin_Text(const Mat3<int>& p, const Vec3<float>& origin, std::string& text);

// A triplet of fractions in parentheses, a blank in place of each "+": "( 1/2,0,-1/4)".
void Fraction_Triplet_Text(const Vec3<float>& v, std::string& text);

// Text of the product of two operator texts (the second acts first); translations brought
// into [0,1) unless reduce is false. Cut to `length` characters, the first text's declared length.
void Operator_Text_Product(std::string_view first, std::string_view second, std::string& product,
                           std::optional<bool> reduce = std::nullopt, std::size_t length = std::string::npos);

}  // namespace LTMD_Space_Group_Operations
