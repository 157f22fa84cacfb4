// Symbolic names of the refinable parameters: one name per parameter number, made from the
// first quantity of the model (atom, propagation vector, magnetic domain, phase profile,
// pattern) whose code refers to that number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Refinement_Model {

struct Refinement_Job;

// Width of an entry of NAMPAR: room for the longest name the builders make (a further
// parameter's 14-character name with "_ph16_pat80" is 25 characters), so that every name is
// kept whole and two parameters never share one cut name the lookup cannot tell apart.
inline constexpr std::size_t Parameter_Name_Length = 40;
// Width of the name columns of the listings.
inline constexpr std::size_t Parameter_Name_Column = 20;
// Appended to a name that does not fit its entry (kept within the entry's width).
inline constexpr const char* Name_Failure_Mark = " ..?";

// Writes NAMPAR entries 1 to n_refined (stored at index p-1): each parameter number is
// named after the first quantity that refers to it, walking the atoms, propagation
// vectors and domain populations of every phase, then per pattern the profile slots of
// every phase and the pattern's own slots. Entries no quantity refers to keep what they
// held. Numbers beyond the allocated NAMPAR are not written.
void Build_Parameter_Name_Table(Refinement_Job& job, int n_refined);

// The name builders. Each writes the name of one quantity into name (without trailing
// blanks, at most width characters); a quantity that has no name gives an empty name.
// Atom, phase and pattern numbers are 1-based; the atom is its index in the shared table.
void Atom_Parameter_Name(Refinement_Job& job, int atom, int slot, int phase, std::string& name,
                         std::size_t width = Parameter_Name_Length);
void Propagation_Vector_Parameter_Name(int phase, int vector, int component, std::string& name,
                                       std::size_t width = Parameter_Name_Length);
void Domain_Population_Parameter_Name(int phase, int which, int domain, std::string& name,
                                      std::size_t width = Parameter_Name_Length);
void Phase_Profile_Parameter_Name(Refinement_Job& job, int phase, int slot, int pattern, std::string& name,
                                  std::size_t width = Parameter_Name_Length);
void Pattern_Parameter_Name(Refinement_Job& job, int slot, int pattern, std::string& name, std::size_t width = Parameter_Name_Length);

// A name without trailing blanks, right-adjusted in width columns; a longer name is given
// whole, so that its column grows instead of cutting it.
std::string Right_Adjusted_Name(std::string_view name, std::size_t width = Parameter_Name_Column);

// Edit-descriptor layouts of the numbers in a name: "(a,iW,a,iV)" with W 1, 2 or 3 by the
// digits of n (3 above 99) and V 1 or 2 by m (2 above 9); n of 0 or less leaves format
// unchanged.
void Name_Number_Format(int n, int m, std::string& format);
// "(a,i1)" to "(a,i8)" by the number of digits of n; "(a,i9)" above 99999999 and for n of
// 0 or less. digits (when given) receives the width.
void Integer_Width_Format(int n, std::string& format, int* digits = nullptr);

}  // namespace Refinement_Model
