// The older and special layouts of profile files, read once the common frame of the profile
// reader has taken lines 1 and 2: the older fixed layout ("3111"), the integrated-intensity
// list (" Sin") and the pair-distribution file ("# R ").
#pragma once

#include "plotter/shared/profile_store.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Plotter::Prf_Layouts {

// At most this many pair files are named by one pair-distribution file.
inline constexpr int Max_Pair_Files = 16;
inline constexpr std::size_t Pair_File_Name_Width = 200;

// Each reads the rest of the file open on the run-time unit (positioned after line 2) into the
// two records, already reset by the caller, and returns the reason of a failure, or nothing
// when the file was read. file_size bounds the counts the file announces.
std::optional<std::string> Read_Older_Fixed_Layout(int unit, std::uintmax_t file_size, Diffraction_Pattern& pattern,
                                                   Profile_File_Record& record);
std::optional<std::string> Read_Integrated_Intensity_List(int unit, Diffraction_Pattern& pattern,
                                                          Profile_File_Record& record);
std::optional<std::string> Read_Pair_Distribution_File(int unit, std::uintmax_t file_size, Diffraction_Pattern& pattern,
                                                       Profile_File_Record& record);

}  // namespace Plotter::Prf_Layouts
