// The store of loaded profiles: 2000 positions, each a profile-data record and its companion
// file record, the count in use and the per-position flags.
//
// Positions are numbered 1 to Max_Profiles as the user and the routines see them; position p
// lives in element p - 1 of the tables. Positions 1 to nperfiles are in use; positions above
// it may still hold the records of dropped profiles, so whatever fills a position clears it
// first.
#pragma once

#include "library/patterns/pattern_record.hpp"

#include <array>
#include <string>
#include <vector>

namespace Plotter {

using LTMD_Diffraction_Patterns::Diffraction_Pattern;

inline constexpr int Max_Profiles = 2000;
inline constexpr int Max_Excluded_Regions = 100;
inline constexpr int Profile_File_Name_Width = 250;
inline constexpr int Profile_Kind_Width = 10;
inline constexpr int Reading_Mode_Width = 30;
inline constexpr int Reflection_Label_Width = 60;
// Shown when an adding operation finds the store full.
inline constexpr const char* Store_Full_Message = "The maximum number of profiles has been attained!";

// The companion record of a loaded profile. The reflection fields are filled for refinement
// profiles only; for the others the counts are 0 and the arrays empty. Every reflection array
// has Reflection_Count entries, Vector_Counts has Phase_Count.
struct Profile_File_Record {
    std::string File_Name;     // 250: without its directory
    std::string Directory;     // 250: up to, not including, the last separator; blank if none
    // The file's 40-character kind text: its first 10 characters are the kind word ("PRF",
    // "MONO", "DATA", "RIETV", "RAW", "SMOO", "SUMM", "AVER", "DIFF", "COPY"), the other 30 the
    // reading mode of a pattern file.
    std::string Kind;          // 10
    std::string Reading_Mode;  // 30
    int Phase_Count = 0;
    int Reflection_Count = 0;
    std::vector<int> Vector_Counts;           // per phase
    // Propagation vectors: component c (1..3) of vector v of phase p at
    // Vectors[((p - 1) * largest vector count + (v - 1)) * 3 + (c - 1)].
    std::vector<float> Vectors;
    std::vector<int> Reflection_Codes;        // as read from the refinement profile file
    std::vector<int> Reflection_Vector;       // propagation vector within its phase; 0 none
    std::vector<int> Reflection_Phase;
    std::vector<float> Reflection_Position;   // x position
    std::vector<std::string> Reflection_Label;  // 60
    int Excluded_Count = 0;  // 0 to 100; region i covers Excluded_Low[i-1]..Excluded_High[i-1]
    std::array<float, Max_Excluded_Regions> Excluded_Low{};
    std::array<float, Max_Excluded_Regions> Excluded_High{};
};

}  // namespace Plotter
