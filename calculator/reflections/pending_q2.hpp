// Reflection statistics that the sort requests call, standing in until their own group is built.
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

}  // namespace Calculator
