// Reflection statistics and the plot-file writer that the sort requests call, standing in
// until their own group is built.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Calculator {

void TEST_RATIO_I_SIG();
void STAT_REPARTITION_SINTHETA_LAMBDA();
void STAT_REPARTITION_THETA();
void STAT_REPARTITION_D_HKL(std::span<const float> F2, std::span<const float> sig_F2, std::span<const float> d_hkl,
                            int n);
// Writes the whole plot file of n points (X, Y, label) of the given kind and closes it.
void CREATE_CGF_FILE(std::string_view file_name, std::span<const float> X, std::span<const float> Y,
                     std::span<const std::string> labels, int n, std::string_view kind);

}  // namespace Calculator
