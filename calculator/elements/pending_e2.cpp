/*
 * Each routine ignores its argument and prints one fixed notice with its own name, reading no
 * table and setting no shared flag or plot array itself.
 */
#include "calculator/elements/pending_e2.hpp"

#include "calculator/shared/console.hpp"

namespace Calculator {

void WRITE_X_RAYS_SCATT_FACTORS(std::string_view) {
    WRITE_INFO("  >> WRITE_X_RAYS_SCATT_FACTORS: not available in this build.");
}

void WRITE_X_RAYS_ANOMALOUS_FACTORS(std::string_view) {
    WRITE_INFO("  >> WRITE_X_RAYS_ANOMALOUS_FACTORS: not available in this build.");
}

void WRITE_DATA_XRAYS_AND_FEATURES(std::string_view) {
    WRITE_INFO("  >> WRITE_DATA_XRAYS_AND_FEATURES: not available in this build.");
}

}  // namespace Calculator
