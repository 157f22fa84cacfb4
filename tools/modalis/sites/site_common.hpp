// modalis sites: the bound checks, lattice points and small texts the site routines share.
#pragma once

#include <string>
#include <string_view>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis::Site_Common {

// Ends the run unless `site` is a site the tables hold (1 to Max_Sites).
void Check_Site_Number(int site);
// Ends the run unless the working group has 1 to Max_Ops operators.
void Check_Operator_Count();
// Ends the run unless `site` holds 1 to Max_Site_Atoms atoms; returns that count.
int Checked_Atom_Count(int site);
// The checks of a routine over a site's atoms under the working group, in this order: the site
// number, the operator count, the site's atom count; returns that count.
int Checked_Site_Under_Group(int site);

// The site number as I2, in the width it needs from 100 on (I2 would print "**").
std::string Site_Number_Text(int site);

// The lattice letter of the working group as the lattice tests take it.
std::string_view Lattice_Text();

// Lattice points of the space group of the run (centring vectors, the first one 0,0,0): their
// number (at least 1) and point h (1-based).
int Lattice_Point_Count();
const Vec3<float>& Lattice_Point(int h);

// R x + t in single precision.
Vec3<float> Apply_Operator(const Mat3<int>& r, const Vec3<float>& t, const Vec3<float>& x);

// Brings every component of v into [0, 1) and adds to shift the integers that took it there.
// One floor in place of repeated unit steps: the same values, without hanging on a huge
// coordinate.
void Reduce_Into_Cell(Vec3<float>& v, Vec3<float>& shift);

// The operator (r, t) in "x,y,z" form without blanks, cut to the 60 columns of the tables.
std::string Operator_Text_Without_Blanks(const Mat3<int>& r, const Vec3<float>& t);

// A text cut to its declared length.
std::string Cut(std::string text, std::size_t length);

inline constexpr std::size_t Op_Pair_Text_Length = 60;
inline constexpr std::size_t Site_Label_Length = 5;

}  // namespace Modalis::Site_Common
