#include "calculator/report/report_crystal_data.hpp"

#include "calculator/report/report_output.hpp"
#include "calculator/report/report_typesetting.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/formula_markup.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Lines = std::vector<std::string>;

enum class Form { Html, Latex, Txt };

const std::string Angstrom(LATIN1_ANGSTROM);
const std::string Degree(LATIN1_DEGREE);

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

std::string Padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string Escaped(Form form, std::string_view text) {
    if (form == Form::Html) return Html_Escaped(std::string(Trim_Right(text)));
    if (form == Form::Latex) return Latex_Escaped(std::string(Trim_Right(text)));
    return std::string(Trim_Right(text));
}

std::string Typeset_Formula(Form form, std::string_view formula) {
    std::string out;
    TRANSF_MOIETY_STRING(form == Form::Html ? "HTML" : "LATEX_alltt", std::string(Trim_Right(formula)), out);
    out = std::string(Trim_Blanks(out));
    return form == Form::Latex ? "\\(" + out + "\\)" : out;
}

std::string Typeset_Symbol(Form form, std::string_view symbol) {
    std::string work = Escaped(form, symbol);
    CHECK_LETTER_STRING(work, form == Form::Latex);
    CHECK_INDICE_STRING(work);
    work = std::string(Trim_Right(work));
    return form == Form::Latex ? "\\(" + work + "\\)" : work;
}

}  // namespace

std::vector<std::string> Crystal_Data_Lines(std::string_view form_name, const Report_Crystal_Data_Texts& t,
                                            bool long_report) {
    if (DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_crystal_data");
    const std::string name = std::string(Trim_Right(form_name));
    Form form;
    if (name == "HTML") form = Form::Html;
    else if (name == "LATEX") form = Form::Latex;
    else if (name == "TXT") form = Form::Txt;
    else return {};
    const bool html = form == Form::Html, latex = form == Form::Latex, txt = form == Form::Txt;
    const auto v = [form](const std::string& text) { return Escaped(form, text); };
    const auto pick = [form](std::string h, std::string l, std::string x) {
        return form == Form::Html ? h : form == Form::Latex ? l : x;
    };
    Lines L;
    bool first_row = true;
    // A row: 10 blanks, the label padded to its width, the pieces. The text form sets a blank
    // line between rows, except inside the groups that stand together.
    const auto row = [&](const std::string& label, std::size_t width, const std::string& pieces, bool joined = false) {
        if (txt && !first_row && !joined) L.emplace_back();
        first_row = false;
        L.push_back(std::string(10, ' ') + Padded(label, width) + pieces);
    };
    const std::string deg = pick(" " + Degree, " \\degre", " " + Degree);
    const std::string ang = pick(" " + Angstrom, " \\AA", " " + Angstrom);

    if (html) L.insert(L.end(), {"<p class='title_2'>&nbsp;&nbsp;Structural data</p>", "<pre style='font-size:14' class='color_grey1'>"});
    if (latex) L.insert(L.end(), {"\\newpage", "\\SousTitre{Structural data}", "\\begin{alltt}"});
    if (txt) L.insert(L.end(), {"", "  Table 1. Crystal data and structure refinement for " + std::string(Trim_Right(t.data_block_name)) + ".", "", ""});

    row("Empirical formula", 39, txt ? std::string(Trim_Right(t.formula_sum)) : Typeset_Formula(form, t.formula_sum));
    if (!txt && Trim_Right(t.formula_sum) != std::string(Trim_Right(t.formula_moiety)))
        row("Extended  formula", 39, Typeset_Formula(form, t.formula_moiety));
    row("Formula weight", 39, v(t.formula_weight));
    row("Temperature", 39, v(t.temperature) + pick(" <i>K</i>", " K", " K"));
    row("Wavelength", 39, v(t.wavelength) + pick(" " + Angstrom + " ", " \\AA ", " " + Angstrom + " "));
    row("Crystal system, space group", 39,
        v(t.crystal_system) + ", " + (txt ? std::string(Trim_Right(t.space_group)) : Typeset_Symbol(form, t.space_group)));
    row("Unit cell dimensions", 39,
        "a = " + v(t.a) + pick(ang + ", &alpha; = ", ang + ", \\(\\alpha\\) = ", ang + ", alpha = ") + v(t.alpha) + deg);
    row("", 39, "b = " + v(t.b) + pick(ang + ", &beta; = ", ang + ", \\(\\beta\\) = ", ang + ", beta = ") + v(t.beta) + deg, true);
    row("", 39, "c = " + v(t.c) + pick(ang + ", &gamma; = ", ang + ", \\(\\gamma\\) = ", ang + ", gamma = ") + v(t.gamma) + deg, true);
    row("Volume", 39, v(t.volume) + pick(" " + Angstrom + "<sup>3</sup>", " \\AA\\(\\sp{3}\\)", " " + Angstrom + "3"));
    row(html ? "<i>Z</i>, Calculated density" : "Z, Calculated density", html ? 46 : 39,
        v(t.Z) + pick(", ", " , ", " , ") + v(t.density) + pick(" (g.cm<sup>-3</sup>)", " (\\(g.cm\\sp{-3}\\))", " (g.cm-3)"));
    row("Absorption coefficient", 39, v(t.mu) + pick(" mm<sup>-1</sup>", " \\(mm\\sp{-1}\\)", " mm-1"));

    const bool full = !html || long_report;
    const bool flack = !std::string(Trim_Right(t.Flack)).starts_with("?") && !Trim_Right(t.Flack).empty();
    if (full) {
        row(html ? "<i>F</i>(000)" : "F(000)", html ? 46 : 39, v(t.F000));
        row("Crystal size", 39, v(t.size_max) + " x " + v(t.size_mid) + " x " + v(t.size_min) + " mm");
        row("Crystal color", 39, v(t.colour));
        row("Theta range for data collection", 39, v(t.theta_min) + " to " + v(t.theta_max) + deg);
        const std::string sep = pick(", ", " , ", " , ");
        row("h_min, h_max", 39, v(t.h_min) + sep + v(t.h_max));
        row("k_min, k_max", 39, v(t.k_min) + sep + v(t.k_max), true);
        row("l_min, l_max", 39, v(t.l_min) + sep + v(t.l_max), true);
        row("Reflections collected / unique", 39,
            v(t.reflns_number) + " / " + v(t.reflns_total) +
                pick(" [R(int)<sup>a</sup> = ", " [\\(\\sp{a}\\)R(int) = ", " [R(int) = ") + v(t.R_int) + "]");
        row(pick("Reflections [I>2&sigma;]", "Reflections [\\(I>2\\sigma\\)]", "Reflections [I>2sigma(I)]"),
            html ? 45 : latex ? 46 : 39, v(t.reflns_gt));
        row("Completeness to theta_max", 39, v(t.completeness));
        row("Absorption correction type", 39, v(t.absorption_type));
        if (!std::string(Trim_Right(t.absorption_type)).starts_with("none"))
            row("Max. and min. transmission", 39, v(t.T_max) + " , " + v(t.T_min));
        row("Refinement method", 39,
            pick("Full-matrix least-squares on <i>F</i><sup>2</sup>", "Full-matrix least-squares on \\(F\\sp{2}\\)",
                 "Full-matrix least-squares on F^2"));
        row("Data / restraints / parameters", 39, v(t.reflns_total) + " / " + v(t.restraints) + " / " + v(t.parameters));
        if (html && flack) row("Flack parameter", 39, v(t.Flack));
        row(pick("<sup>b</sup>Goodness-of-fit", "\\(\\sp{b}\\)Goodness-of-fit", "Goodness-of-fit"),
            html ? 50 : latex ? 48 : 39, v(t.goodness_of_fit));
        if (txt && flack) row("Flack parameter", 39, v(t.Flack));
    } else {
        row("Unique reflections", 39, v(t.reflns_total));
        row("Refined parameters", 39, v(t.parameters));
    }
    const std::string r1 = pick("<i>R</i>1<sup><i>c</i></sup> = ", "\\(\\sp{c}R\\sb{1}\\) = ", "R1a = ");
    const std::string wr2 = pick(", <i>wR</i>2<sup><i>d</i></sup> = ", ", \\(\\sp{d}wR\\sb{2}\\) = ", ", wR2b = ");
    row(pick("Final <i>R</i> indices [I>2&sigma;]", "Final R indices [\\(I>2\\sigma\\)]", "Final R indices [I>2sigma(I)]"),
        html ? 52 : latex ? 46 : 39, r1 + v(t.R1_gt) + wr2 + v(t.wR2_gt));
    row(html ? "<i>R</i> indices (all data)" : "R indices (all data)", html ? 46 : 39, r1 + v(t.R1_all) + wr2 + v(t.wR2_ref));
    row("Largest diff. peak and hole", 39,
        v(t.peak) + " and " + v(t.hole) +
            pick(" e<sup>-</sup>." + Angstrom + "<sup>-3</sup>", "  \\(\\overline{e}\\).\\AA\\(\\sp{-3}\\)", "  e." + Angstrom + "-3"));

    const std::string twelve(12, ' ');
    if (html) {
        L.emplace_back();
        L.push_back(twelve + "<sup><i>a</i></sup><i>R<sub>int</sub></i>&nbsp;=&nbsp;&#8721; &#124;F<sub>o</sub><sup>2</sup> " +
                    "&nbsp;-&nbsp;&lt; F<sub>o</sub><sup>2</sup>&gt;&#124; / &#8721;[F<sub>o</sub><sup>2</sup>]<br>");
        L.push_back(twelve + "<sup><i>b</i></sup><i>S</i> = {&#8721; [<i>w</i>(F<sub>o</sub><sup>2</sup> " +
                    " -  F<sub>c</sub><sup>2</sup>)<sup>2</sup>] / (<i>n</i> - <i>p</i>)}<sup>1/2</sup> <br>");
        L.push_back(twelve + "<sup><i>c</i></sup><i>R</i>1 = &#8721; &#124; &#124;<i>F<sub>o</sub></i>&#124; - &#124;" +
                    "<i>F<sub>c</sub></i>&#124; &#124; / &#8721; &#124;<i>F<sub>o</sub></i>&#124;<br>");
        L.push_back(twelve + "<sup><i>d</i></sup><i>wR</i>2 = {&#8721; [<i>w</i>(<i>F<sub>o</sub></i><sup>2</sup> - " +
                    " <i>F<sub>c</sub></i><sup>2</sup>)<sup>2</sup>] / &#8721; " +
                    "[<i>w</i>(<i>F<sub>o</sub></i><sup>2</sup>)<sup>2</sup>]}<sup>1/2</sup> <br>");
        L.push_back(twelve + "&nbsp;<i>w</i> = 1 / [&sigma;<sup>2</sup>(<i>F</i><sub>o</sub><sup>2</sup>) + (a<i>P</i>)<sup>2</sup> + " +
                    "b<i>P</i>] where <i>P</i> = [2<i>F</i><sub>c</sub><sup>2</sup> + " +
                    "MAX(<i>F</i><sub>o</sub><sup>2</sup>, 0)] /3");
        L.push_back("</pre>");
    } else if (latex) {
        L.insert(L.end(), {"\\end{alltt}", "", "\\vspace{0.5cm}", "\\indent"});
        const Lines notes = {
            "$^a R_{int}=\\frac{\\sum \\mid {F_o^2 - \\langle F_o^2 \\rangle} \\mid}{\\sum F_o^2}$",
            "$^b S = \\left\\{ \\frac{\\sum \\lbrack w(F_o^2 - F_c^2)^2 \\rbrack}{n-p} \\right\\}^{1/2}$",
            "$^c R_1 = \\frac{\\sum{\\mid \\mid F_o\\mid - \\mid F_c\\mid \\mid}}{\\sum{\\mid F_o\\mid}}$",
            "$^d wR_2 = \\left\\{ \\frac{\\sum{\\lbrack w(F_o^2 -  F_c^2)^2\\rbrack}}{\\sum{\\lbrack w(F_o^2)^2 \\rbrack}} \\right\\} ^{1/2}$",
            "$ w = 1. / \\lbrack\\sigma^2(F_o^2) + (aP)^2 + bP \\rbrack$ with $P = \\lbrack 2F_c^2 + Max(F_o^2, 0)\\rbrack / 3$"};
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (i > 0) L.insert(L.end(), {"\\vspace{0.25cm}", "\\indent"});
            L.push_back(twelve + notes[i]);
            L.emplace_back();
        }
    } else {
        L.emplace_back();
    }
    return L;
}

}  // namespace Calculator
