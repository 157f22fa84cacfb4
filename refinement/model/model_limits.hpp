// Limits of the refinement model's dynamic arrays, from the dimension file refinora.dim.
#pragma once

#include <optional>
#include <string>

namespace Refinement_Model {

// The four dynamic limits, in the order of the dimension file's lines. No value is refused
// for its size: zero or a negative value gives empty arrays at the allocation.
struct Refinement_Limits_Record {
    int MaxPOINT = 70000;  // points of one pattern
    int MaxREFLX = 20000;  // reflections of one pattern
    int MaxPARAM = 500;    // refinable parameters
    int MaxOVERL = 2024;   // reflections that contribute to one point
};

inline Refinement_Limits_Record Refinement_Limits;

// The operating-system tag that chooses the directory separator of the dimension file's
// directory: "WIN" gets "\", "LIN", "SOL" and "MAC" get "/". It is the system the program
// runs on.
std::string Host_OS_Tag();
inline std::string OS_Tag = Host_OS_Tag();

// Unit on which the dimension file is read.
inline constexpr int Dimension_File_Unit = 99;

// The dimension file the refinement reads: refinora.dim in the current directory, else in the
// directory named by REFINORA; none when neither exists.
std::optional<std::string> Dimension_File_Path();

// Sets the four limits from refinora.dim in the current directory or else in the directory
// named by the environment variable REFINORA; standard values where the file or a value is
// missing, with warning lines for a file that cannot be opened or a value that cannot be
// read.
void Read_Dimension_File();

}  // namespace Refinement_Model
