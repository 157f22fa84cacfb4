// Laue classes and point groups.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Laue class n (1 to 16) is Laue_Class_Symbols[n - 1]; 15 and 16 are the short cubic forms.
inline constexpr std::array<std::string_view, 16> Laue_Class_Symbols = {
    "-1", "2/m", "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3", "-3m1", "-31m", "6/m", "6/mmm", "m-3", "m-3m", "m3",
    "m3m"};

// Point group n (1 to 41) is Point_Group_Symbols[n - 1]; 40 and 41 are the short cubic forms.
inline constexpr std::array<std::string_view, 41> Point_Group_Symbols = {
    "1",   "-1",   "2",   "m",   "2/m",  "222",  "mm2",   "m2m", "2mm",  "mmm", "4",   "-4",  "4/m", "422",
    "4mm", "-42m", "-4m2", "4/mmm", "3",  "-3",   "32",    "3m",  "-3m",  "312", "31m", "-31m", "6",  "-6",
    "6/m", "622",  "6mm", "-62m", "-6m2", "6/mmm", "23",   "m-3", "432",  "-43m", "m-3m", "m3", "m3m"};

// Number 1-14 of a Laue-class symbol (first five characters, exact and case-sensitive; the
// short cubic forms give 13 and 14), 0 when unknown.
int Laue_Class_Number(std::string_view symbol);

// Number 1-39 of a point-group symbol ("m3" gives 36, "m3m" 39), 0 when unknown.
int Point_Group_Number(std::string_view symbol);

// Symbol of Laue class 1-16 (point group 1-41), cut to `length`; any other number sets the
// error pair (cleared on entry) and leaves the symbol unchanged.
void Laue_Class_Symbol(int number, std::string& symbol, std::size_t length = 5);
void Point_Group_Symbol(int number, std::string& symbol, std::size_t length = 5);

// Laue class and point group of a record from its reduced operators SYMOP(1..Num_Ops),
// Centric_Code and Hexagonal_Axes. Both outputs start blank; clears the error pair.
void Laue_And_Point_Group(const Symmetry_Group_Type& group, std::string& laue, std::string& point_group);

}  // namespace LTMD_Space_Group_Operations
