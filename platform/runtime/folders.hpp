// The current folder and the time a file was last written, asked without exceptions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace runtime {

// The current folder; empty when the system cannot tell it.
std::string Current_Folder();

// The time the file was last written; none when it does not exist or cannot be looked at.
// A program's output file compared before and after its run tells whether the run wrote it.
std::optional<std::filesystem::file_time_type> Last_Write_Time(const std::string& path);

}  // namespace runtime
