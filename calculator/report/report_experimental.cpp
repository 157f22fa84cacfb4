/*
 * Writes the opening of the report body to the HTML and LaTeX report units.
 * REPORT_TITLE_AND_EXPERIMENTAL writes the titles, replaces an absent moiety formula, then either
 * leaves the study to REPORT_CRYSTAL_STUDY for an X2S device or calls the paragraph function of
 * each form that is switched on. The paragraphs join fixed sentences with values from the shared
 * state: the archive's CIF values, CIF_PARAMETER and the settings. That state must be filled
 * beforehand, since the paragraphs do not test for empty values. Both forms give the same account,
 * so a change of wording in one usually belongs in the other.
 */
#include "calculator/report/report_experimental.hpp"

#include "calculator/report/report_sections.hpp"
#include "calculator/report/report_output.hpp"
#include "calculator/report/report_typesetting.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// For plain values only: a formula or symbol already typeset would show its tags as text if it
// went through here.
std::string H(std::string_view value) { return Html_Escaped(Trim_Right(value)); }
// For values in running text; those in math mode go through M.
std::string L(std::string_view value) { return Latex_Escaped(Trim_Right(value)); }
// A value that stands between "$" signs.
std::string M(std::string_view value) { return Latex_Math_Escaped(Trim_Right(value)); }

// Fixed references of the WinGX program, the BYPASS algorithm and PLATON.
constexpr std::string_view Reference_WinGX = "L. J. Farrugia, J. Appl. Cryst., 2012, 45, 849-854";
// The reference constants are written without escaping in both forms, so they may hold no
// character special to HTML or LaTeX, such as & or %.
constexpr std::string_view Reference_BYPASS = "P. van der Sluis and A. L. Spek, Acta Cryst. (1990) A46, 194-201";
constexpr std::string_view Reference_PLATON = "A. L. Spek, J. Appl. Cryst. (2003), 36, 7-13";

// The diffractometer of the settings, without a pair of surrounding single quotes.
std::string Diffractometer() {
    // Outer blanks go first, so that surrounding quotes, if present, are the first and last
    // characters when they are tested.
    std::string text(Trim_Blanks(Shared_State().CIF_PARAMETER.MEASUREMENT_device_type));
    // The length test keeps a lone quote from counting as both ends of a pair. A quoted AB has 4
    // characters and yields the 2 from position 1; two quotes with nothing between them give an
    // empty name.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    return text;
}

// The div opened here is still open when this function returns, so the paragraph written next
// stands inside it.
void Html_Title() {
    const int u = HTML_REPORT_UNIT;
    Write_Report_Line(u, "<br>");
    Write_Report_Line(u, "<div class='cadre'>");
    Write_Report_Line(u, "<p class='title_main'><i>" + H(Shared_State().STRUCTURAL_REPORT.data_block_name) +
                             "</i>: Crystal structure report</p><br>");
    Write_Report_Line(u, "<p class='title_2'>&nbsp;&nbsp;X-ray crystallographic study</p>");
}

// \titre and \SousTitre are not standard LaTeX commands, so the preamble has to define them.
// \footnotesize is set outside any group here and so stays in force after the title.
void Latex_Title() {
    const int u = LATEX_REPORT_UNIT;
    Write_Report_Line(u, "\\footnotesize");
    Write_Report_Line(u, "");
    Write_Report_Line(u, "\\titre{" + L(Shared_State().STRUCTURAL_REPORT.data_block_name) + ": Crystal structure report}");
    Write_Report_Line(u, "\\SousTitre{X-ray crystallographic study}");
}

// Works on a copy, so the shared symbol stays as it was read for Table 1, which typesets it
// separately. In LaTeX the caller puts the result between $ signs.
std::string Space_Group_Symbol(std::string_view form) {
    std::string symbol(Trim_Right(Shared_State().STRUCTURAL_REPORT.CIF.space_group_H_M));
    CHECK_LETTER_STRING(symbol, false, form);
    CHECK_INDICE_STRING(symbol, form);
    return symbol;
}

void Html_Paragraph() {
    const int u = HTML_REPORT_UNIT;
    const Report_Cif_Values& v = Shared_State().STRUCTURAL_REPORT.CIF;
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Write_Report_Line(u, "<p class='retrait_1'>");
    Write_Report_Line(u, "");
    Write_Report_Text(u, "(" + Typeset_Report_Formula("HTML", v.formula_moiety) + "); <i>M</i> = " + H(v.formula_weight) + ". ");
    Write_Report_Line(u, H(Diffractometer()) + " diffractometer,");
    const std::string radiation(Trim_Right(p.REPORT_radiation_type));
    // CIF notation writes the Greek alpha as \a. Only the start is compared, so MoK\a1 is also
    // printed as plain K-alpha; a type that matches neither test is printed as it stands, escaped.
    if (radiation.starts_with("MoK\\a")) Write_Report_Text(u, "Mo-K&alpha; radiation ");
    else if (radiation.starts_with("CuK\\a")) Write_Report_Text(u, "Cu-K&alpha; radiation ");
    else Write_Report_Text(u, H(radiation) + " radiation");
    Write_Report_Line(u, "(&lambda; = " + H(p.REPORT_radiation_wavelength) + " " + std::string(LATIN1_ANGSTROM) + "),");
    Write_Report_Text(u, "<i>T</i> = " + H(p.REPORT_ambient_temperature) + " K; ");
    Write_Report_Line(u, H(v.crystal_system) + " " + Space_Group_Symbol("HTML") + " (I.T.#" + H(v.space_group_IT_number) + "), ");
    // The cell belongs at this point of the sentence, between the space group and Z, so the call
    // cannot be moved without the text around it.
    REPORT_CELL_PARAMETERS("HTML");
    Write_Report_Text(u, "<i>Z</i> = " + H(v.formula_units_Z) + ", ");
    Write_Report_Line(u, "<i>d</i> = " + H(v.exptl_density_diffrn) + " g.cm<sup>-3</sup>, ");
    Write_Report_Line(u, "&mu; = " + H(v.exptl_absorpt_coefficient_mu) + " mm<sup>-1</sup>. ");

    // Upper case has to come before escaping: the other way round, an entity such as &amp; would
    // become &AMP; and a longer one could stop being recognised.
    Write_Report_Line(u, "The structure was solved by direct methods using the <i>" + H(U_CASE(Trim_Right(s.Structure_solution_name))) +
                             "</i> program [1], ");
    Write_Report_Line(u, "and then refined with full-matrix least-square methods based on <i>F</i><sup>2</sup>");
    const std::string refinement = H(U_CASE(Trim_Right(s.Structure_refinement_name)));
    // Number 3 is cited only for a WinGX archive; the SQUEEZE sentences keep 4 and 5 either way.
    if (Shared_State().STRUCTURAL_REPORT.WinGX_CIF) {
        Write_Report_Line(u, "(<i>" + refinement + "</i>) [2] ");
        Write_Report_Line(u, "with the aid of the <i>WINGX</i> [3] program.");
    } else {
        Write_Report_Line(u, "(<i>" + refinement + "</i>) [2].");
    }
    if (Shared_State().STRUCTURAL_REPORT.SQUEEZE_applied) {
        Write_Report_Line(u, "The contribution of the disordered solvents to the calculated structure factors was ");
        Write_Report_Line(u, "estimated following the <i>BYPASS</i> algorithm [4], implemented as the <i>SQUEEZE</i> "
                             "option in <i>PLATON</i> [5]. A new data set, free of solvent contribution, was then "
                             "used in the final refinement.");
    }
    Write_Report_Line(u, "All non-hydrogen atoms were refined with anisotropic atomic displacement parameters. ");
    // The archive value tells that some hydrogen atoms were treated differently, not which ones,
    // so the red XXX is literal output that marks where their names belong. The value is not
    // trimmed: a leading blank would fail the test.
    if (v.refine_ls_hydrogen_treatment.starts_with("mixed"))
        Write_Report_Line(u, "Except <span style='color:red'><b>XXX</b></span> linked hydrogen atoms that were introduced "
                             "in the structural model through Fourier difference maps analysis,");
    Write_Report_Line(u, "H atoms were finally included in their calculated positions. A final refinement on "
                         "<i>F</i><sup>2</sup> with ");
    Write_Report_Line(u, H(v.reflns_number_total) + " unique intensities and ");
    Write_Report_Line(u, H(v.refine_ls_number_parameters) + " parameters converged at &omega;<i>R</i>(<i>F</i><sup>2</sup>) = ");
    // This index and the next are the gt items, the same ones Table 1 prints in its final R row,
    // not those for all data.
    Write_Report_Line(u, H(v.refine_ls_wR_factor_gt) + " (<i>R</i>(<i>F</i>) = ");
    Write_Report_Line(u, H(v.refine_ls_R_factor_gt) + ") for ");
    Write_Report_Line(u, H(v.reflns_number_gt) + " observed reflections with <i>I</i> > 2&sigma;(<i>I</i>).");
    Write_Report_Line(u, "</p>");

    Write_Report_Line(u, "<p class='retrait_1'>");
    Write_Report_Line(u, "[1] &nbsp; " + H(s.Structure_solution_reference) + "<br>");
    Write_Report_Line(u, "[2] &nbsp; " + H(s.Structure_refinement_reference) + "<br>");
    // The numbers are written out by hand, so each reference keeps its number when another is left
    // out: with SQUEEZE but no WinGX the list reads 1, 2, 4, 5, matching the citations above.
    if (Shared_State().STRUCTURAL_REPORT.WinGX_CIF) Write_Report_Line(u, "[3] &nbsp; " + std::string(Reference_WinGX) + "<br>");
    if (Shared_State().STRUCTURAL_REPORT.SQUEEZE_applied) {
        Write_Report_Line(u, "[4] &nbsp; " + std::string(Reference_BYPASS) + "<br>");
        Write_Report_Line(u, "[5] &nbsp; " + std::string(Reference_PLATON) + "<br>");
    }
    Write_Report_Line(u, "</p>");
    Write_Report_Line(u, "<br>");
}

void Latex_Paragraph() {
    const int u = LATEX_REPORT_UNIT;
    const Report_Cif_Values& v = Shared_State().STRUCTURAL_REPORT.CIF;
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Write_Report_Line(u, "");
    // The outer brace opened here confines the wider line spacing to this paragraph.
    Write_Report_Line(u, "{\\setlength{\\baselineskip}{1.2\\baselineskip}");
    // The mass stands between $ signs and goes through M; the device name after it is running text
    // and goes through L.
    Write_Report_Text(u, "($" + Typeset_Report_Formula("LATEX", v.formula_moiety) + "$); $M = " + M(v.formula_weight) + "$. ");
    Write_Report_Line(u, L(Diffractometer()) + " diffractometer,");
    const std::string radiation(Trim_Right(p.REPORT_radiation_type));
    if (radiation.starts_with("MoK\\a")) Write_Report_Text(u, "$Mo-K_{\\alpha}$ radiation ");
    else if (radiation.starts_with("CuK\\a")) Write_Report_Text(u, "$Cu-K_{\\alpha}$ radiation ");
    else Write_Report_Text(u, L(radiation) + " radiation");
    Write_Report_Line(u, "($\\lambda$ = " + L(p.REPORT_radiation_wavelength) + " \\AA),");
    Write_Report_Text(u, "$T = " + M(p.REPORT_ambient_temperature) + " K$; ");
    Write_Report_Line(u, L(v.crystal_system) + " $" + Space_Group_Symbol("LATEX") + "$ (I.T.\\#" + L(v.space_group_IT_number) + "), ");
    REPORT_CELL_PARAMETERS("LATEX");
    Write_Report_Text(u, "$Z = " + M(v.formula_units_Z) + "$, ");
    Write_Report_Line(u, "$d = " + M(v.exptl_density_diffrn) + "~g.cm^{-3}$, ");
    Write_Report_Line(u, "$\\mu = " + M(v.exptl_absorpt_coefficient_mu) + "~mm^{-1}$. ");

    // Upper case again comes before escaping, since a LaTeX command inserted by the escaping would
    // no longer be the same command in capitals.
    Write_Report_Line(u, "The structure was solved by direct methods using the " + L(U_CASE(Trim_Right(s.Structure_solution_name))) +
                             " program [1], ");
    const std::string refinement = L(U_CASE(Trim_Right(s.Structure_refinement_name)));
    if (Shared_State().STRUCTURAL_REPORT.WinGX_CIF)
        Write_Report_Line(u, "and then refined with full-matrix least-square methods based on $F^2$ (" + refinement +
                                 ") [2] with the aid of the WINGX [3] program.");
    else
        Write_Report_Line(u, "and then refined with full-matrix least-square methods based on $F^2$ (" + refinement +
                                 " program [2]).");
    if (Shared_State().STRUCTURAL_REPORT.SQUEEZE_applied) {
        Write_Report_Line(u, "The contribution of the disordered solvents to the calculated structure factors was ");
        Write_Report_Line(u, "estimated following the BYPASS algorithm [4], implemented as the SQUEEZE "
                             "option in PLATON [5]. A new data set, free of solvent contribution, was then "
                             "used in the final refinement.");
    }
    Write_Report_Line(u, "All non-hydrogen atoms were refined with anisotropic atomic displacement parameters. ");
    if (v.refine_ls_hydrogen_treatment.starts_with("mixed"))
        Write_Report_Line(u, "Except \\textcolor{red_25b}{XXX} linked hydrogen atoms that were introduced "
                             "in the structural model through Fourier difference maps analysis,");
    Write_Report_Line(u, "H atoms were finally included in their calculated positions. A final refinement on "
                         "$F^2$ with " + L(v.reflns_number_total) + " unique intensities and ");
    // The math opened here with $ runs on through the next line and closes after the bracket in
    // the third, so the two R values go through M. No empty line may come between these three,
    // because TeX does not allow a paragraph break inside $ math.
    Write_Report_Line(u, L(v.refine_ls_number_parameters) + " parameters converged at $\\omega R(F^2) =~");
    Write_Report_Line(u, M(v.refine_ls_wR_factor_gt) + "~(RF =~" + M(v.refine_ls_R_factor_gt));
    Write_Report_Line(u, ")~$for " + L(v.reflns_number_gt) + " observed reflections with ($I > 2\\sigma $).");
    Write_Report_Line(u, "");
    // \par has to stand before the brace: TeX applies the line spacing in force when the paragraph
    // ends, so closing the group first would lose the wider setting.
    Write_Report_Line(u, "\\par}");

    Write_Report_Line(u, "");
    Write_Report_Line(u, "\\begin{enumerate}");
    Write_Report_Line(u, "\\item " + L(s.Structure_solution_reference));
    Write_Report_Line(u, "\\item " + L(s.Structure_refinement_reference));
    // Written whether or not WinGX is cited, unlike in HTML: enumerate numbers its items by
    // itself, and without this third item the SQUEEZE references would become 3 and 4 while the
    // text cites 4 and 5.
    Write_Report_Line(u, "\\item   " + std::string(Reference_WinGX));
    if (Shared_State().STRUCTURAL_REPORT.SQUEEZE_applied) {
        Write_Report_Line(u, "\\item " + std::string(Reference_BYPASS));
        Write_Report_Line(u, "\\item " + std::string(Reference_PLATON));
    }
    Write_Report_Line(u, "\\end{enumerate}");
    Write_Report_Line(u, "");
}

}  // namespace

// The titles are written for each chosen form before the device is looked at, so an X2S report has
// them too. With neither form on, the moiety formula below is still replaced where needed.
void REPORT_TITLE_AND_EXPERIMENTAL() {
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    Report_Cif_Values& v = Shared_State().STRUCTURAL_REPORT.CIF;
    if (c.REPORT_HTML) Html_Title();
    if (c.REPORT_LATEX) Latex_Title();
    const std::string moiety(Trim_Blanks(v.formula_moiety));
    // An empty formula or the CIF mark "?" for unknown gives way to the sum formula. The change is
    // made in the shared state, so a Table 1 built from it afterwards finds two equal formulas and
    // leaves out its extended formula row.
    if (moiety.empty() || moiety == "?") v.formula_moiety = v.formula_sum;
    // The match is case-sensitive and may fall anywhere in the device name. One call is made even
    // when both forms are on, and the return keeps the general paragraphs from being added.
    if (Shared_State().CIF_PARAMETER.MEASUREMENT_device_type.find("X2S") != std::string::npos) {
        if (c.REPORT_HTML || c.REPORT_LATEX) REPORT_CRYSTAL_STUDY("X2S");
        return;
    }
    // The text form has no branch here, so this section adds nothing to it.
    if (c.REPORT_HTML) Html_Paragraph();
    if (c.REPORT_LATEX) Latex_Paragraph();
}

}  // namespace Calculator
