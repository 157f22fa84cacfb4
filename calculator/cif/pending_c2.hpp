// Routines of the CIF item group that the archive row layouts call; their real versions live
// with the CIF item routines.
#pragma once

#include <span>
#include <string>

namespace Calculator {

// The layout text that lines up n CIF numbers (value and optional esd) in 13-column fields,
// with option 0, 100 or -100.
void GET_FMT(int n, std::span<const std::string> STRING, std::string& FMT_, int option);

}  // namespace Calculator
