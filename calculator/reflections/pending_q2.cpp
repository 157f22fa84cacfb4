#include "calculator/reflections/pending_q2.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void TEST_RATIO_I_SIG() { WRITE_INFO("  >> TEST_RATIO_I_SIG: not available in this build."); }
void STAT_REPARTITION_SINTHETA_LAMBDA() {
    WRITE_INFO("  >> STAT_REPARTITION_SINTHETA_LAMBDA: not available in this build.");
}
void STAT_REPARTITION_THETA() { WRITE_INFO("  >> STAT_REPARTITION_THETA: not available in this build."); }
void STAT_REPARTITION_D_HKL(std::span<const float>, std::span<const float>, std::span<const float>, int) {
    WRITE_INFO("  >> STAT_REPARTITION_D_HKL: not available in this build.");
}

}  // namespace Calculator
