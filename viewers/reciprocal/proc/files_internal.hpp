// Helpers shared by the readers of the input file and of the data files it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Halbus::Files {

// A lower-case copy.
std::string Lower(std::string_view text);
// The text before the first "!", stripped: a value without its trailing comment.
std::string_view Value_Part(std::string_view text);

// The lines of a data file, or false after showing the file's message: "Reflection file not
// found. Please check it!" when it does not exist, "No lines could be read for <name>" when
// it has no line.
bool Load_Data_File(const std::string& name, std::vector<std::string>& lines);

// Shows the message in the error box and sets ERR_HALB; returns false for the caller to pass on.
bool Fail(std::string_view message);

// The data files of the input file. Each returns false after its failure was shown.
bool Read_Hkl_File(const std::string& name, int& last_count);
void Compute_Structure_Factors(bool hkl_read, int last_count);
bool Read_Observed_Point_File(const std::string& name);
bool Read_Angle_File(const std::string& name);

}  // namespace Halbus::Files
