// Reflection conditions of a space group found by experiment: integral (centred lattices),
// zonal (glide planes) and serial (screw axes) conditions, reported in the words of the
// International Tables.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

inline constexpr int Num_Reflection_Conditions = 58;
inline constexpr int Condition_Text_Length = 80;

// Condition texts; the condition number of the report is the position 1-58 (element n-1).
// Held without trailing blanks; empty until Load_Reflection_Condition_Texts fills it.
inline std::array<std::string, Num_Reflection_Conditions> Reflection_Condition_Texts{};

// Fills the condition texts (once; later calls rewrite the same texts).
void Load_Reflection_Condition_Texts();
// For the writers that load the texts on first use: loads them unless they are loaded (a
// test without a lock once they are, so that threads may call it while others read them).
void Load_Reflection_Condition_Texts_When_Needed();

// The three sections in order, the texts filled first when still empty.
void Write_Reflection_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit = std::nullopt);

// One section each: header, the conditions that hold, or the section's "no condition" line.
// Without a unit nothing is written.
void Write_Integral_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit = std::nullopt);
void Write_Zonal_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit = std::nullopt);
void Write_Serial_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit = std::nullopt);

// The report of Write_Reflection_Conditions as lines (trailing blanks removed, cut at
// line_length characters); n is the number of lines. A report longer than `lines` fills it,
// n counts what was stored and the error pair is set.
void Reflection_Conditions_Text(const Symmetry_Group_Type& group, int& n, std::span<std::string> lines,
                                std::size_t line_length = 132);

}  // namespace LTMD_REFLECTIONS_UTILITIES
