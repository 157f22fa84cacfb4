// Helpers of the reflection keyword groups: whole-field numbers, the expert-only forms, the
// parts of a reflection-file name and the two selection output units.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The units of the reflection-selection output files: the selected reflections (WRITE) and,
// for FIND_HKL_LIST, the others (SUPPRESS). The reading opens them; the search actions write
// into them and close them.
inline constexpr int HKL_SEARCH_UNIT = 31;
inline constexpr int HKL_SUPPRESS_UNIT = 32;


// Whether the field begins with the option word (the option-word test of the readers).
bool Is_Option(std::string_view field, std::string_view option);

// For a form reserved to the expert mode (one without a leading "&"): outside the expert mode
// prints the unknown-keyword lines and returns true; the reading then stores nothing.
bool Expert_Form_Refused();


// The parts of a file name: the extension is what follows the last "." of the name's last
// component (empty when it has none); the stem is the whole name less "." and the extension,
// its folder kept. "./data.v2/x.hkl" has the extension "hkl" and the stem "./data.v2/x".
std::string_view File_Extension(std::string_view path);
std::string_view File_Stem(std::string_view path);

// Closes the unit and opens the named file on it for writing from its beginning. When it
// cannot be opened, says so and returns false: the unit then stays closed.
bool Open_Selection_File(int unit, const std::string& name);

}  // namespace Calculator
