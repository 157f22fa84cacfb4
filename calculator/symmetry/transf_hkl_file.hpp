// The reflection file re-indexed with the current matrix into SHELX reflection files, the
// reflections with fractional new indices kept apart.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The name stem of a reflection file: the name without the extension after the last "." of
// its file name (the folder stays).
std::string Hkl_File_Base(std::string_view hkl_file);
// Reads HKL_FILE_SHELX (HKL_FILE when no copy was recorded) and writes <base>_trans.HKL and,
// for a matrix that is not integral, <base>_ini_1.HKL, <base>_new_2.HKL and <base>_ini_2.HKL;
// names the main output in TRANSFORMED_HKL_FILE.
void TRANSF_HKL_FILE();

}  // namespace Calculator
