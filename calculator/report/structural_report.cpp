/*
 * Runs one structural report from start to clean state. The archive's values are read first, the
 * report headers come next, and the body follows only when both succeed. The sections take no
 * arguments: switches, archive name and the parsed archive pass through the shared state, which is
 * why the reset comes last, whatever happened before it.
 */
#include "calculator/report/structural_report.hpp"

#include "calculator/report/report_sections.hpp"
#include "calculator/report/report_cif_parameters.hpp"
#include "calculator/report/report_experimental.hpp"
#include "calculator/report/report_header.hpp"
#include "calculator/report/report_output.hpp"
#include "calculator/report/report_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

void Reset_Structural_Report() {
    Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    c.REPORT_HTML = c.REPORT_LONG = c.REPORT_TXT = c.REPORT_LATEX = false;
    // The start-up name is copied from a newly made flags record, so the default is kept in one
    // place only.
    c.REPORT_CIF_FILE_NAME = Command_Line_Flags{}.REPORT_CIF_FILE_NAME;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT = false;
    Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    R.CIF = Report_Cif_Values{};
    R.data_block_name.clear();
    R.OP_STRING.clear();
    R.SQUEEZE_applied = false;
    R.WinGX_CIF = false;
    R.HTML_STRING.clear();
    // Drops the shared reading, so that tables of a later report cannot show atoms of this
    // archive.
    R.archive_text.reset();
    Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    for (std::string* item : {&p.REPORT_radiation_probe, &p.REPORT_radiation_monochromator, &p.REPORT_radiation_type,
                              &p.REPORT_radiation_source, &p.REPORT_radiation_wavelength, &p.REPORT_ambient_temperature})
        *item = "?";
}

void CREATE_REPORT() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_report");
    REPORT_TITLE_AND_EXPERIMENTAL();
    REPORT_CRYSTAL_DATA_TABLE();
    // The tables of the report share one reading of the archive.
    Shared_State().STRUCTURAL_REPORT.archive_text =
        Read_Report_Archive(std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME)));
    // A table that cannot read the archive has said so: the report stops there.
    if (!REPORT_ATOM_TABLES() || !REPORT_BOND_TABLES() || !REPORT_TORSION_AND_HBOND_TABLES()) return;
    // Reached only when all three table groups returned true; after an early return the caller
    // still closes the files.
    REPORT_CLOSING();
}

void CREATE_STRUCTURAL_REPORT() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_structural_report");
    Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    // The flags are a reference into the shared state, so this default is in force for the steps
    // below until the reset lowers it.
    if (!c.REPORT_HTML && !c.REPORT_TXT && !c.REPORT_LATEX) c.REPORT_HTML = true;
    Reset_Report_Write_Failures();
    if (GET_CIF_PARAMETERS() && CREATE_REPORT_HEADER()) CREATE_REPORT();
    // Whatever a section left open is ended and closed, so that every file stands whole.
    Close_Report_Files();
    Reset_Structural_Report();
}

}  // namespace Calculator
