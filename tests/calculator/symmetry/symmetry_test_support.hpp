// Shared set-up of the symmetry command tests: the report fixture of the shared tests, and
// expected lines read from this folder's data.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/shared/reports_test_support.hpp"

namespace Calculator_Test {

inline std::vector<std::string> Symmetry_Data_Lines(const std::string& name) {
    return Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
}

}  // namespace Calculator_Test
