// modalis basis group: the steps that the projection, the listings and the symbolic
// coefficients share inside the group (not used outside it).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/modalis/basis/basis_functions.hpp"

namespace Modalis::Basis_Detail {

// Width of the texts of the coefficient expressions.
inline constexpr std::size_t Basis_Line_Length = 256;
// Width of a BASR/BASI line: the control-file reader takes lines of up to 512 characters, so
// that 20 real or 50 integral triplets fit.
inline constexpr std::size_t Basis_Function_Line_Length = 512;
inline constexpr std::size_t Component_Text_Length = 40;

// Fortran-style substring text(first:last), 1-based and inclusive: empty when last < first,
// positions outside the text are left out.
std::string Substring(std::string_view text, long first, long last);

// The real (imaginary = false) or imaginary parts of components 1..count of function m
// (1-based) into parts.
void Function_Parts(int m, bool imaginary, int count, std::span<float> parts);
// The three real or imaginary parts of function m on atom `atom` (both 1-based).
Vec3<float> Atom_Parts(int m, int atom, bool imaginary);

// Listings of Basis_Functions_By_Projection in the result and block files.
void Write_Site_Header(int site);
void Write_Site_Closing();
// The listings, the block and the coefficient expressions of irrep j at the site;
// first_irrep: no irrep of this site has been written yet (the block gets the atom list).
void Write_Irrep_Basis(int site, int j, bool first_irrep);

// The coefficient expression Sk(atom) gathered from the two passes: builds the
// component texts of one part of the atom and returns the sum of their lengths L.
int Build_Component_Texts(int atom, bool imaginary);
// The real and imaginary lines of Sk(atom) from the component texts just built.
std::string Real_Coefficient_Line(int atom, int length_sum);
std::string Imaginary_Coefficient_Line(std::string_view real_line, int length_sum);
// The Sk line (without its seven leading blanks) from the real and imaginary lines.
std::string Assemble_Coefficient_Line(std::string_view real_line, std::string_view imaginary_line);
// The constants table with its explanatory lines (result file), when constants exist.
void Write_Real_Constants();

// Joins the real and imaginary vector of a blank-free expression "c1.(a)...ic2.(b)" into one
// complex coefficient times the common vector when a = b or a = -b; false, with the text
// unchanged, otherwise.
bool Join_Common_Vector(std::string& text);

}  // namespace Modalis::Basis_Detail
