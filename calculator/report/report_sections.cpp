/*
 * Produces the sections of the structural report in the chosen forms and finishes it. The section
 * functions gather their texts or table source from the shared state, have the lines built
 * elsewhere, and pass them to the report units. They expect CREATE_REPORT_HEADER to have opened
 * those units, since writing to a closed unit is silently skipped. REPORT_CLOSING comes last: it
 * adds the figure and endings, closes the files, and then starts the browser and the LaTeX run on
 * them.
 */
#include "calculator/report/report_sections.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/report/report_crystal_data.hpp"
#include "calculator/report/report_figure.hpp"
#include "calculator/report/report_header.hpp"
#include "calculator/report/report_output.hpp"
#include "calculator/report/report_study.hpp"
#include "calculator/report/report_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/external_applications.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/process.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Write_Lines(int unit, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Write_Report_Line(unit, line);
}

// Built afresh from the shared CIF values at each call, so a section reflects what the state holds
// at that moment.
Report_Study_Texts Study_Texts() {
    return Report_Study_Texts_Of(Shared_State().STRUCTURAL_REPORT.CIF, std::string(Trim_Right(Shared_State().STRUCTURAL_REPORT.data_block_name)));
}

// Collects what the table writers and the figure need into one value, so that they take the chosen
// forms and the archive from it. It is rebuilt for each group of tables.
Report_Table_Source Table_Source() {
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    Report_Table_Source s;
    s.HTML = c.REPORT_HTML;
    s.TXT = c.REPORT_TXT;
    s.LATEX = c.REPORT_LATEX;
    s.archive = std::string(Trim_Right(c.REPORT_CIF_FILE_NAME));
    // The folder part of the HTML file name: "results/a_structural_report.HTML" gives "results",
    // and a bare file name gives an empty text, which Image_Path_From takes as the current folder.
    s.report_folder = std::filesystem::path(std::string(Trim_Right(Shared_State().STRUCTURAL_REPORT.HTML_REPORT_FILE))).parent_path().string();
    s.archive_text = Shared_State().STRUCTURAL_REPORT.archive_text;
    s.data_block_name = std::string(Trim_Right(Shared_State().STRUCTURAL_REPORT.data_block_name));
    s.OP_STRING = Shared_State().STRUCTURAL_REPORT.OP_STRING;
    s.torsion_limit = Shared_State().SETTINGS_DATA.CIF_torsion_limit;
    return s;
}

// Sets a message apart on the console with an empty line before and after it.
void Told(const std::string& line) {
    WRITE_INFO("");
    WRITE_INFO(line);
    WRITE_INFO("");
}

}  // namespace

void REPORT_CELL_PARAMETERS(std::string_view DOC_TYPE) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_cell_parameters");
    // Any DOC_TYPE other than exactly "LATEX" goes to the HTML unit.
    const int unit = DOC_TYPE == "LATEX" ? LATEX_REPORT_UNIT : HTML_REPORT_UNIT;
    std::string open_piece;
    Write_Lines(unit, Cell_Parameter_Lines(DOC_TYPE, Study_Texts(), open_piece));
    // Cell_Parameter_Lines may hand back an unfinished last line. It is left open on the unit,
    // after the complete lines, so that the next section written there continues the same line;
    // sent earlier, it would be joined to the first of those lines.
    if (!open_piece.empty()) Write_Report_Text(unit, open_piece);
}

void REPORT_CRYSTAL_STUDY(std::string_view DIFFRACTO) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_crystal_study");
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    // One set of texts serves both forms, so HTML and LaTeX show the same values. The text form
    // has no such section.
    const Report_Study_Texts t = Study_Texts();
    if (c.REPORT_HTML) Write_Lines(HTML_REPORT_UNIT, Crystal_Study_Lines(DIFFRACTO, "HTML", t));
    if (c.REPORT_LATEX) Write_Lines(LATEX_REPORT_UNIT, Crystal_Study_Lines(DIFFRACTO, "LATEX", t));
}

void REPORT_CRYSTAL_DATA_TABLE() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_crystal_data_table");
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    // Temperature and wavelength come from CIF_PARAMETER, the remaining values from the report's
    // own CIF data. The same texts feed the three forms, and REPORT_LONG is passed on to each of
    // them.
    const Report_Crystal_Data_Texts t =
        Report_Crystal_Data_Texts_Of(Shared_State().STRUCTURAL_REPORT.CIF, std::string(Trim_Right(p.REPORT_ambient_temperature)),
                                     std::string(Trim_Right(p.REPORT_radiation_wavelength)), std::string(Trim_Right(Shared_State().STRUCTURAL_REPORT.data_block_name)));
    if (c.REPORT_HTML) Write_Lines(HTML_REPORT_UNIT, Crystal_Data_Lines("HTML", t, c.REPORT_LONG));
    if (c.REPORT_LATEX) Write_Lines(LATEX_REPORT_UNIT, Crystal_Data_Lines("LATEX", t, c.REPORT_LONG));
    if (c.REPORT_TXT) Write_Lines(TXT_REPORT_UNIT, Crystal_Data_Lines("TXT", t, c.REPORT_LONG));
}

bool REPORT_ATOM_TABLES() {
    const Report_Table_Source s = Table_Source();
    // The second table is written only if the first returned true, and false tells the caller that
    // one of them failed. The bond and torsion pairs below work the same way.
    return REPORT_ATOMIC_COORDINATES(s) && REPORT_ANISOTROPIC_TABLE(s);
}

bool REPORT_BOND_TABLES() {
    const Report_Table_Source s = Table_Source();
    return REPORT_BOND_TABLE(s) && REPORT_ANGLE_TABLE(s);
}

bool REPORT_TORSION_AND_HBOND_TABLES() {
    const Report_Table_Source s = Table_Source();
    return REPORT_TORSION_TABLE(s) && REPORT_HBOND_TABLE(s);
}

// Order matters throughout: figure, then endings, then closing, then messages, and the outside
// programs last. Those read the report from disk, so the files must be complete and closed before
// they start.
void REPORT_CLOSING() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_closing");
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    const Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    const Settings_Data& set = Shared_State().SETTINGS_DATA;
    // Has to precede the footer and LATEX_END, because the figure belongs inside BODY and before
    // \end{document}.
    REPORT_STRUCTURE_FIGURE(Table_Source(), Shared_State().CIF_PARAMETER.REPORT_ambient_temperature);
    if (c.REPORT_HTML) {
        Write_Lines(HTML_REPORT_UNIT, Html_Footer_Lines());
        Close_Report_File(HTML_REPORT_UNIT);
    }
    if (c.REPORT_LATEX) {
        LATEX_END();
        Close_Report_File(LATEX_REPORT_UNIT);
    }
    if (c.REPORT_TXT) Close_Report_File(TXT_REPORT_UNIT);

    if (c.REPORT_TXT) Told("    >>> " + std::string(Trim_Right(R.TXT_REPORT_FILE)) + " file has been created.");
    if (c.REPORT_HTML) Told("    >>> " + std::string(Trim_Right(R.HTML_REPORT_FILE)) + " file has been created.");
    if (c.REPORT_LATEX) Told("    >>> " + std::string(Trim_Right(R.LATEX_REPORT_FILE)) + " file has been created.");

    const std::string settings_file = std::string(Trim_Right(set.VERNADIN_ini));
    if (c.REPORT_HTML) {
        // Without a browser in the settings the report is still complete; the user is told which
        // settings file lacks the entry.
        if (set.MY_BROWSER.defined) {
            LAUNCH_BROWSER(std::string(Trim_Right(R.HTML_REPORT_FILE)));
            Told("  Please wait. Your browser will be launched to display the HTML report.");
        } else {
            Told("  No browser defined in the " + settings_file + " setting file !!");
        }
    }
    if (c.REPORT_LATEX) {
        if (set.MY_PDFLATEX.defined) {
            // The search for the PDF and the removal of the logos below rely on the LaTeX run
            // being over when this call returns; if it ran on in the background, its images could
            // vanish while it reads them.
            LAUNCH_PDFLATEX(std::string(Trim_Right(R.LATEX_REPORT_FILE)));
            Told("  Please wait. Your LATEX to PDF convertor will be launched.");
            const std::string pdf = std::string(Trim_Right(R.PDF_REPORT_FILE));
            WRITE_INFO(" LATEX pdf : " + pdf);
            // The PDF opens in the desktop's viewer for PDF files, started with the file name as
            // its one argument; a LaTeX run that made no PDF has nothing to open.
            std::error_code exists_error;
            if (std::filesystem::exists(pdf, exists_error)) {
                // An empty text means that the viewer was started; otherwise the text gives the
                // reason, which is told without affecting the report.
                const std::string failure = runtime::Run_Program({"xdg-open", pdf});
                if (!failure.empty()) Told("  !! " + failure + " !!");
            }
            // The logo copies were made for the LaTeX run only; a file that was there before
            // the report is not the report's to remove.
            std::error_code error;
            // The error code keeps a copy that cannot be removed, or is already gone, from raising
            // an exception at the very end of the report.
            for (std::size_t i = 0; i < R.LOGO_FILE.size(); ++i)
                if (R.LOGO_COPIED[i] && !R.LOGO_FILE[i].empty()) std::filesystem::remove(R.LOGO_FILE[i], error);
        } else {
            // No LaTeX run takes place here, so copied logos stay in the current folder, where the
            // LaTeX file still refers to them.
            Told("  No LATEX to PDF convertor defined in the " + settings_file + " setting file !!");
        }
    }
}

}  // namespace Calculator
