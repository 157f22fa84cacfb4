// The plot-file writer that the sort requests call, standing in until its own group is built.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Calculator {

// Writes the whole plot file of n points (X, Y, label) of the given kind and closes it.
void CREATE_CGF_FILE(std::string_view file_name, std::span<const float> X, std::span<const float> Y,
                     std::span<const std::string> labels, int n, std::string_view kind);

}  // namespace Calculator
