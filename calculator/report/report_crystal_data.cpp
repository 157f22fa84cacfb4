/*
 * Builds the crystal data table as a list of text lines and writes nothing to a file itself.
 * Crystal_Data_Lines turns the form name into a Form, opens the table, then passes one
 * Crystal_Table through three row functions and Table_Notes, which append to its lines in that
 * order. Crystal_Table carries what these steps share: the form, the lines so far and whether a
 * row has been set yet. The order matters, since the block opened before the rows is closed by
 * Table_Notes in the HTML and LaTeX forms.
 */
#include "calculator/report/report_crystal_data.hpp"

#include "calculator/report/report_output.hpp"
#include "calculator/report/report_typesetting.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Lines = std::vector<std::string>;

// Decides the markup, the label widths and in places which rows appear, so a new form needs a look
// at every pick and every test of html, latex and txt.
enum class Form { Html, Latex, Txt };

const std::string Angstrom(LATIN1_ANGSTROM);
const std::string Degree(LATIN1_DEGREE);

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Fills with blanks on the right and never cuts: "Volume" at width 39 gets 33 blanks, while a text
// of 39 characters or more comes back as it is, with no blank before the value that follows.
std::string Padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Trailing blanks go before escaping; leading ones stay, so a value that begins with a blank is
// shifted within its row.
std::string Escaped(Form form, std::string_view text) {
    if (form == Form::Html) return Html_Escaped(std::string(Trim_Right(text)));
    if (form == Form::Latex) return Latex_Escaped(std::string(Trim_Right(text)));
    return std::string(Trim_Right(text));
}

// LaTeX rows stand in an alltt block, where $ is an ordinary character, so math is set between \(
// and \) instead. Any form but HTML gets the LaTeX typesetting here, which is why the text form
// prints its formula without this function.
std::string Typeset_Formula(Form form, std::string_view formula) {
    const std::string out(Trim_Blanks(Typeset_Report_Formula(form == Form::Html ? "HTML" : "LATEX_alltt", formula)));
    return form == Form::Latex ? "\\(" + out + "\\)" : out;
}

// Escaping comes first: after the two CHECK calls it would also escape the markup they put in.
// Both change work in place, the second on the result of the first.
std::string Typeset_Symbol(Form form, std::string_view symbol) {
    std::string work = Escaped(form, symbol);
    // The table's own form, whatever other forms the report writes as well.
    const std::string_view name = form == Form::Html ? "HTML" : "LATEX";
    CHECK_LETTER_STRING(work, form == Form::Latex, name);
    CHECK_INDICE_STRING(work, name);
    work = std::string(Trim_Right(work));
    return form == Form::Latex ? "\\(" + work + "\\)" : work;
}

// The table being built: its form, its lines and the typeset pieces of that form.
struct Crystal_Table {
    // Has to stay declared before deg and ang: their initialisers call pick, which reads form, and
    // members are initialised in the order of declaration.
    Form form;
    bool html, latex, txt;
    Lines L;
    bool first_row = true;
    std::string deg, ang;

    explicit Crystal_Table(Form f)
        : form(f), html(f == Form::Html), latex(f == Form::Latex), txt(f == Form::Txt),
          deg(pick(" " + Degree, " \\degre", " " + Degree)), ang(pick(" " + Angstrom, " \\AA", " " + Angstrom)) {}

    std::string v(const std::string& text) const { return Escaped(form, text); }
    // The arguments go in the order HTML, LaTeX, text. All three are evaluated whatever the form,
    // so none may rely on its own form being the current one.
    std::string pick(std::string h, std::string l, std::string x) const {
        return form == Form::Html ? h : form == Form::Latex ? l : x;
    }
    // A row: 10 blanks, the label padded to its width, the pieces. The text form sets a blank
    // line between rows, except inside the groups that stand together.
    void row(const std::string& label, std::size_t width, const std::string& pieces, bool joined = false) {
        // The blank line is set before a row, not after it, so none is added above the first row
        // or below the last: rows A, B and a joined C give A, blank, B, C.
        if (txt && !first_row && !joined) L.emplace_back();
        first_row = false;
        L.push_back(std::string(10, ' ') + Padded(label, width) + pieces);
    }
};

// The formula, the cell and the crystal's density and absorption.
void Formula_And_Cell_Rows(Crystal_Table& T, const Report_Crystal_Data_Texts& t) {
    T.row("Empirical formula", 39, T.txt ? std::string(Trim_Right(t.formula_sum)) : Typeset_Formula(T.form, t.formula_sum));
    // When the two formulas agree, this row would repeat the one above and is left out. The
    // comparison ignores only trailing blanks, so "C6 H6" against "C6H6" already gives the extra
    // row.
    if (!T.txt && Trim_Right(t.formula_sum) != std::string(Trim_Right(t.formula_moiety)))
        T.row("Extended  formula", 39, Typeset_Formula(T.form, t.formula_moiety));
    T.row("Formula weight", 39, T.v(t.formula_weight));
    T.row("Temperature", 39, T.v(t.temperature) + T.pick(" <i>K</i>", " K", " K"));
    T.row("Wavelength", 39, T.v(t.wavelength) + T.pick(" " + Angstrom + " ", " \\AA ", " " + Angstrom + " "));
    T.row("Crystal system, space group", 39,
        T.v(t.crystal_system) + ", " + (T.txt ? std::string(Trim_Right(t.space_group)) : Typeset_Symbol(T.form, t.space_group)));
    // The next two rows have an empty label padded to the same 39 blanks, so b and c line up under
    // a; joined keeps the text form from parting the three.
    T.row("Unit cell dimensions", 39,
        "a = " + T.v(t.a) + T.pick(T.ang + ", &alpha; = ", T.ang + ", \\(\\alpha\\) = ", T.ang + ", alpha = ") + T.v(t.alpha) + T.deg);
    T.row("", 39, "b = " + T.v(t.b) + T.pick(T.ang + ", &beta; = ", T.ang + ", \\(\\beta\\) = ", T.ang + ", beta = ") + T.v(t.beta) + T.deg, true);
    T.row("", 39, "c = " + T.v(t.c) + T.pick(T.ang + ", &gamma; = ", T.ang + ", \\(\\gamma\\) = ", T.ang + ", gamma = ") + T.v(t.gamma) + T.deg, true);
    // In alltt the signs ^ and _ print as themselves, hence \sp and \sb for raised and lowered
    // text in the LaTeX pieces.
    T.row("Volume", 39, T.v(t.volume) + T.pick(" " + Angstrom + "<sup>3</sup>", " \\AA\\(\\sp{3}\\)", " " + Angstrom + "3"));
    // Italic tags take 7 characters in the source but no room on the page, so the HTML width is 39
    // + 7 = 46. A label whose markup changes needs its width worked out again.
    T.row(T.html ? "<i>Z</i>, Calculated density" : "Z, Calculated density", T.html ? 46 : 39,
        T.v(t.Z) + T.pick(", ", " , ", " , ") + T.v(t.density) + T.pick(" (g.cm<sup>-3</sup>)", " (\\(g.cm\\sp{-3}\\))", " (g.cm-3)"));
    T.row("Absorption coefficient", 39, T.v(t.mu) + T.pick(" mm<sup>-1</sup>", " \\(mm\\sp{-1}\\)", " mm-1"));
}

// The crystal, the data collection and the refinement (the short HTML report keeps only the
// counts of unique reflections and refined parameters).
void Collection_And_Refinement_Rows(Crystal_Table& T, const Report_Crystal_Data_Texts& t, bool long_report) {
    const bool full = !T.html || long_report;
    // An empty text or one starting with the CIF mark "?" counts as no Flack parameter and drops
    // the row.
    const bool flack = !std::string(Trim_Right(t.Flack)).starts_with("?") && !Trim_Right(t.Flack).empty();
    if (full) {
        T.row(T.html ? "<i>F</i>(000)" : "F(000)", T.html ? 46 : 39, T.v(t.F000));
        T.row("Crystal size", 39, T.v(t.size_max) + " x " + T.v(t.size_mid) + " x " + T.v(t.size_min) + " mm");
        T.row("Crystal color", 39, T.v(t.colour));
        T.row("Theta range for data collection", 39, T.v(t.theta_min) + " to " + T.v(t.theta_max) + T.deg);
        const std::string sep = T.pick(", ", " , ", " , ");
        T.row("h_min, h_max", 39, T.v(t.h_min) + sep + T.v(t.h_max));
        T.row("k_min, k_max", 39, T.v(t.k_min) + sep + T.v(t.k_max), true);
        T.row("l_min, l_max", 39, T.v(t.l_min) + sep + T.v(t.l_max), true);
        T.row("Reflections collected / unique", 39,
            T.v(t.reflns_number) + " / " + T.v(t.reflns_total) +
                T.pick(" [R(int)<sup>a</sup> = ", " [\\(\\sp{a}\\)R(int) = ", " [R(int) = ") + T.v(t.R_int) + "]");
        // The HTML entity for sigma is 7 characters long and shows as one, so 6 are added: 39 + 6
        // = 45.
        T.row(T.pick("Reflections [I>2&sigma;]", "Reflections [\\(I>2\\sigma\\)]", "Reflections [I>2sigma(I)]"),
            T.html ? 45 : T.latex ? 46 : 39, T.v(t.reflns_gt));
        T.row("Completeness to theta_max", 39, T.v(t.completeness));
        T.row("Absorption correction type", 39, T.v(t.absorption_type));
        // Only a type that begins with lower-case "none" drops the transmission row; an empty type
        // or "?" keeps it.
        if (!std::string(Trim_Right(t.absorption_type)).starts_with("none"))
            T.row("Max. and min. transmission", 39, T.v(t.T_max) + " , " + T.v(t.T_min));
        T.row("Refinement method", 39,
            T.pick("Full-matrix least-squares on <i>F</i><sup>2</sup>", "Full-matrix least-squares on \\(F\\sp{2}\\)",
                 "Full-matrix least-squares on F^2"));
        T.row("Data / restraints / parameters", 39, T.v(t.reflns_total) + " / " + T.v(t.restraints) + " / " + T.v(t.parameters));
        // The Flack row comes before the goodness of fit in HTML and after it in the text form,
        // hence two separate tests; LaTeX sets no such row.
        if (T.html && flack) T.row("Flack parameter", 39, T.v(t.Flack));
        // The superscript tags add 11 characters in HTML, so 39 + 11 = 50. The letter b leads to
        // the second note of Table_Notes.
        T.row(T.pick("<sup>b</sup>Goodness-of-fit", "\\(\\sp{b}\\)Goodness-of-fit", "Goodness-of-fit"),
            T.html ? 50 : T.latex ? 48 : 39, T.v(t.goodness_of_fit));
        if (T.txt && flack) T.row("Flack parameter", 39, T.v(t.Flack));
    } else {
        // The full table shows these two values within its data / restraints / parameters row.
        T.row("Unique reflections", 39, T.v(t.reflns_total));
        T.row("Refined parameters", 39, T.v(t.parameters));
    }
}

// The R indices and the largest difference peak and hole.
void Residual_Rows(Crystal_Table& T, const Report_Crystal_Data_Texts& t) {
    // Both R rows use these two pieces, so the HTML and LaTeX letters c and d must stay in step
    // with the notes in Table_Notes.
    const std::string r1 = T.pick("<i>R</i>1<sup><i>c</i></sup> = ", "\\(\\sp{c}R\\sb{1}\\) = ", "R1a = ");
    const std::string wr2 = T.pick(", <i>wR</i>2<sup><i>d</i></sup> = ", ", \\(\\sp{d}wR\\sb{2}\\) = ", ", wR2b = ");
    // HTML adds 7 for the italic tags and 6 for the sigma entity: 39 + 13 = 52.
    T.row(T.pick("Final <i>R</i> indices [I>2&sigma;]", "Final R indices [\\(I>2\\sigma\\)]", "Final R indices [I>2sigma(I)]"),
        T.html ? 52 : T.latex ? 46 : 39, r1 + T.v(t.R1_gt) + wr2 + T.v(t.wR2_gt));
    T.row(T.html ? "<i>R</i> indices (all data)" : "R indices (all data)", T.html ? 46 : 39, r1 + T.v(t.R1_all) + wr2 + T.v(t.wR2_ref));
    T.row("Largest diff. peak and hole", 39,
        T.v(t.peak) + " and " + T.v(t.hole) +
            T.pick(" e<sup>-</sup>." + Angstrom + "<sup>-3</sup>", "  \\(\\overline{e}\\).\\AA\\(\\sp{-3}\\)", "  e." + Angstrom + "-3"));
}

// The notes that define R(int), S, R1, wR2 and the weights, in the HTML and LaTeX forms.
void Table_Notes(Crystal_Table& T) {
    const std::string twelve(12, ' ');
    // The notes still stand inside the pre block that Crystal_Data_Lines opened, so their leading
    // blanks show; the last line closes that block.
    if (T.html) {
        T.L.emplace_back();
        T.L.push_back(twelve + "<sup><i>a</i></sup><i>R<sub>int</sub></i>&nbsp;=&nbsp;&#8721; &#124;F<sub>o</sub><sup>2</sup> " +
                    "&nbsp;-&nbsp;&lt; F<sub>o</sub><sup>2</sup>&gt;&#124; / &#8721;[F<sub>o</sub><sup>2</sup>]<br>");
        T.L.push_back(twelve + "<sup><i>b</i></sup><i>S</i> = {&#8721; [<i>w</i>(F<sub>o</sub><sup>2</sup> " +
                    " -  F<sub>c</sub><sup>2</sup>)<sup>2</sup>] / (<i>n</i> - <i>p</i>)}<sup>1/2</sup> <br>");
        T.L.push_back(twelve + "<sup><i>c</i></sup><i>R</i>1 = &#8721; &#124; &#124;<i>F<sub>o</sub></i>&#124; - &#124;" +
                    "<i>F<sub>c</sub></i>&#124; &#124; / &#8721; &#124;<i>F<sub>o</sub></i>&#124;<br>");
        T.L.push_back(twelve + "<sup><i>d</i></sup><i>wR</i>2 = {&#8721; [<i>w</i>(<i>F<sub>o</sub></i><sup>2</sup> - " +
                    " <i>F<sub>c</sub></i><sup>2</sup>)<sup>2</sup>] / &#8721; " +
                    "[<i>w</i>(<i>F<sub>o</sub></i><sup>2</sup>)<sup>2</sup>]}<sup>1/2</sup> <br>");
        T.L.push_back(twelve + "&nbsp;<i>w</i> = 1 / [&sigma;<sup>2</sup>(<i>F</i><sub>o</sub><sup>2</sup>) + (a<i>P</i>)<sup>2</sup> + " +
                    "b<i>P</i>] where <i>P</i> = [2<i>F</i><sub>c</sub><sup>2</sup> + " +
                    "MAX(<i>F</i><sub>o</sub><sup>2</sup>, 0)] /3");
        T.L.push_back("</pre>");
    } else if (T.latex) {
        // The alltt block has to end before the notes, because they use $, ^ and _ as math signs,
        // which would print as plain characters inside it.
        T.L.insert(T.L.end(), {"\\end{alltt}", "", "\\vspace{0.5cm}", "\\indent"});
        const Lines notes = {
            "$^a R_{int}=\\frac{\\sum \\mid {F_o^2 - \\langle F_o^2 \\rangle} \\mid}{\\sum F_o^2}$",
            "$^b S = \\left\\{ \\frac{\\sum \\lbrack w(F_o^2 - F_c^2)^2 \\rbrack}{n-p} \\right\\}^{1/2}$",
            "$^c R_1 = \\frac{\\sum{\\mid \\mid F_o\\mid - \\mid F_c\\mid \\mid}}{\\sum{\\mid F_o\\mid}}$",
            "$^d wR_2 = \\left\\{ \\frac{\\sum{\\lbrack w(F_o^2 -  F_c^2)^2\\rbrack}}{\\sum{\\lbrack w(F_o^2)^2 \\rbrack}} \\right\\} ^{1/2}$",
            "$ w = 1. / \\lbrack\\sigma^2(F_o^2) + (aP)^2 + bP \\rbrack$ with $P = \\lbrack 2F_c^2 + Max(F_o^2, 0)\\rbrack / 3$"};
        // The empty line after each note ends its paragraph, while the extra spacing goes only
        // between notes: five notes get four gaps.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (i > 0) T.L.insert(T.L.end(), {"\\vspace{0.25cm}", "\\indent"});
            T.L.push_back(twelve + notes[i]);
            T.L.emplace_back();
        }
    } else {
        T.L.emplace_back();
    }
}

}  // namespace

// The form name may carry trailing blanks but must match in case: "HTML  " is accepted, while
// "html" gives an empty list and no error message. The texts are only read, so one record can
// serve a call for each form.
std::vector<std::string> Crystal_Data_Lines(std::string_view form_name, const Report_Crystal_Data_Texts& t,
                                            bool long_report) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_crystal_data");
    const std::string name = std::string(Trim_Right(form_name));
    Form form;
    if (name == "HTML") form = Form::Html;
    else if (name == "LATEX") form = Form::Latex;
    else if (name == "TXT") form = Form::Txt;
    else return {};
    Crystal_Table T(form);
    // The pre block preserves the padding blanks, on which the alignment of the columns rests.
    if (T.html) T.L.insert(T.L.end(), {"<p class='title_2'>&nbsp;&nbsp;Structural data</p>", "<pre style='font-size:14' class='color_grey1'>"});
    if (T.latex) T.L.insert(T.L.end(), {"\\newpage", "\\SousTitre{Structural data}", "\\begin{alltt}"});
    // These lines go straight into L and leave first_row true, so the first row adds no third
    // empty line under the heading.
    if (T.txt) T.L.insert(T.L.end(), {"", "  Table 1. Crystal data and structure refinement for " + std::string(Trim_Right(t.data_block_name)) + ".", "", ""});

    Formula_And_Cell_Rows(T, t);
    Collection_And_Refinement_Rows(T, t, long_report);
    Residual_Rows(T, t);
    Table_Notes(T);
    return T.L;
}

}  // namespace Calculator
