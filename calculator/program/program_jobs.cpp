// The jobs of the calculator's later groups, reported as not available until those groups are
// part of the build.
#include "calculator/program/program_jobs.hpp"

#include "calculator/shared/services.hpp"

namespace Calculator {

void WRITE_VERNADIN_TITLE() {}
void WRITE_VERNADIN_NEWS(std::string_view) { Report_Not_Available("news"); }
bool P4P_IMPORT_JOB() {
    Report_Not_Available("P4P import");
    return false;
}
void RAW_CONVERSION_JOB() { Report_Not_Available("RAW conversion"); }
void CREATE_STRUCTURAL_REPORT() { Report_Not_Available("structural report"); }

}  // namespace Calculator
