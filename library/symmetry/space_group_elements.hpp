// Symmetry-element symbols of operators.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Symbol of the symmetry operation (R, t) in the notation of International Tables A, 11.1.2:
// "1", "t (1/2,1/2,0)", "-1 1/4,0,0", "2 (0,0,1/2) 0,0,z", "4- 0,1/2,z", "-4+ 0,0,z; 0,0,0",
// "m x,y,0", "c x,1/4,z", "n (1/2,1/2,0) x,y,1/4". Blank for a matrix of no crystallographic
// type. Cut to `length` characters. Clears the error pair and never sets it.
void Symmetry_Element_Symbol(const Mat3<int>& rotation, const Vec3<float>& translation, std::string& symbol,
                             std::size_t length = std::string::npos);

void Symmetry_Element_Symbol_From_Operator(const Symmetry_Operator_Type& op, std::string& symbol,
                                           std::size_t length = std::string::npos);

// The operator is read with Read_Operator_Text; a reading error stays in the error pair and the
// symbol is computed from what was read.
void Symmetry_Element_Symbol_From_Text(std::string_view text, std::string& symbol,
                                       std::size_t length = std::string::npos);

// A location x0 + m * parameter(ip) written as "x,2x,1/4" or "x,x+1/4,-z+1/2" (ip 1, 2, 3 are
// written x, y, z; a fixed coordinate has m 0).
void Parametric_Point_Text(const Vec3<float>& x0, const Vec3<float>& m, const Vec3<int>& ip, std::string& text,
                           std::size_t length = std::string::npos);

// Checks a generator text: valid when its linear part is an integer matrix with determinant +1
// or -1. With a symbol, writes a rough symbol of the rotation part followed by
// "  [undet. loc.]" ("2 or 21  [undet. loc.]"). Clears the error pair; an invalid text sets it.
void Operator_Element_Symbol(std::string_view text, bool& valid, std::string* symbol = nullptr,
                             std::size_t length = std::string::npos);

}  // namespace LTMD_Space_Group_Operations
