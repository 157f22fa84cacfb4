// The store of the best configurations of a search (SOLUC by parameter number, with their
// costs), loading the best one back into the model, and random configurations.
#pragma once

#include <array>

namespace Refinement_Search {

inline constexpr int Max_Solutions = 10;
// Costs of the kept configurations, rank 1 the best.
inline std::array<float, Max_Solutions + 1> Solution_Costs{};

void Store_Configuration(int pattern, int rank, int configuration, int phase, int offset, int nat, float cost,
                         int listing);
void Set_Configuration_Parameters(int pattern, int phase, int offset, int nat);
void Set_Random_Configuration(int pattern, int phase, int offset, int nat);

}  // namespace Refinement_Search
