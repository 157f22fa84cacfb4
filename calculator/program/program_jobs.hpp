// The jobs that the main program and its menu start and that the calculator's higher groups
// provide: documentation, structure and reflection imports, reports and archives.
#pragma once

#include <string_view>

#include "calculator/documentation/news_list.hpp"
#include "calculator/documentation/online_help.hpp"
#include "calculator/report/structural_report.hpp"

namespace Calculator {

// The P4P import; false when reading the P4P file failed.
bool P4P_IMPORT_JOB();
void RAW_CONVERSION_JOB();
void CREATE_INS_FROM_SOLVE();
void READ_AND_MODIF_ARCHIVE(int unit);
void READ_CIF_AND_CREATE_ARCHIVE();

}  // namespace Calculator
