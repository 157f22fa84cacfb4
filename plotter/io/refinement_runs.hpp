// Runs of the refinement and pair-distribution programs on the user's files, and the reading
// of their profile files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// Asks for a control file, runs the refinement on it in the control file's folder and waits,
// then reads the profile file the run wrote as the next profile; status false when a profile
// was read, true when the person cancelled or nothing new was left to read (each failure is
// shown in its own box).
void Run_Refinement_On_Rcf(bool& status);
// The arguments of a sequential refinement after "the program" ("cyc", the control file, the
// data-file code, the first and last numbers, five Y/N switches, "-temp" and the temperature
// file when one is given), one element per argument so that a path with blanks stays one;
// status false on OK, true with message "Cancelled" on Cancel.
void Select_Rcf_And_Temperature_Files(std::vector<std::string>& arguments, bool& status, std::string& message);

// ---- steps of a refinement run, for the run and its tests --------------------------------

// What the head of a control file says about the data file: whether the job needs one (no
// "NPATT" in its first four lines, and no "!Job" line among the first six followed by a job
// of absolute value 2 or 3), or why the head cannot be read.
struct Control_File_Head {
    bool readable = false;
    bool needs_data_file = true;
    std::string problem;  // when not readable
};
Control_File_Head Read_Control_File_Head(const std::string& path);

// The last-write time of a file, none when it does not exist.
std::optional<std::filesystem::file_time_type> File_Written_At(const std::filesystem::path& path);
// Whether the file was written since a moment before which it was last written at `before`
// (none: it did not exist then): it exists now and, when it existed, its time has changed.
bool Written_Since(const std::filesystem::path& path, const std::optional<std::filesystem::file_time_type>& before);

}  // namespace Plotter
