// The structural report job: the archive's items, the report files with their headers, the
// body section by section, and the state put back for the next report.
#pragma once

namespace Calculator {

// Makes the report of the archive COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME in every form that
// is on (the HTML form when none is). A missing archive is said and no file is written. After
// the report every switch and archive value is back at its start-up value, so the next REPORT
// starts from its own arguments.
void CREATE_STRUCTURAL_REPORT();
// The body of the report, section by section.
void CREATE_REPORT();
// The report switches, the archive name and every value read from an archive back at their
// start-up values.
void Reset_Structural_Report();

}  // namespace Calculator
