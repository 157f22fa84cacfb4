// Reader of a pattern's instrument resolution file (.irf) and the item count of a text line.
//
// Read_Resolution_File (declared in setup_services.hpp) reads the section of pattern p into
// Per_Pattern_Block[p-1] (its Resolution record and the control-file fields a file may set).
// Consecutive patterns naming the same file read consecutive sections of it: the file stays
// open between their calls. A failure sets Job_Error and Job_Error_Message and returns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "refinement/model/refinement_job.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Model {

inline constexpr int Resolution_File_Unit = 41;
inline constexpr std::size_t Resolution_Line_Length = 132;  // the title keeps its first 132 characters

// The job's Resolution_File_Title and Resolution_File_Held_Open (refinement_job.hpp) hold the
// first line of the file opened last and whether it stays open for the next pattern.

// Closes the file and forgets that it was held open (a reading that stopped half-way).
void Close_Resolution_File(Refinement_Job& job);

// Items of a text: 1 plus the places where a separator (blank when none is given) is
// followed by a character that is not one, counted in the left-adjusted text; 0 for a
// blank text. The text is taken at its declared length (without one, as if one blank
// followed it); the last place examined is the one before the end of that length.
int Count_Line_Items(std::string_view text, std::optional<char> separator = std::nullopt,
                     std::size_t declared_length = 0);

}  // namespace Refinement_Model
