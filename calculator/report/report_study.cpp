/*
 * Builds two pieces of running text as lists of lines, in HTML or LaTeX: the sentence of cell
 * parameters and the X2S experimental paragraph that contains it. Nothing is written to a unit
 * here; the caller receives the lines and decides where they go. Crystal_Study_Lines calls
 * Cell_Parameter_Lines for the same form, joins the open volume piece to its own next words, and
 * takes the absorption ratio from Transmission_Ratio. Printed archive values are escaped or
 * typeset for the form on their way into a line, while the fixed text already carries the form's
 * markup.
 */
#include "calculator/report/report_study.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "calculator/report/report_output.hpp"
#include "calculator/report/report_typesetting.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Lines = std::vector<std::string>;

// These two strings go into HTML lines only; the LaTeX branches write the AA and degre commands in
// their place.
const std::string Angstrom(LATIN1_ANGSTROM);
const std::string Degree(LATIN1_DEGREE);

using LTMD_Text_Utilities::Trim_Right;

// Trailing blanks go before escaping, so a blank-padded value leaves no gap in front of the comma
// or unit that follows it.
std::string Html_Text(std::string_view text) { return Html_Escaped(std::string(Trim_Right(text))); }

// A value in LaTeX text: the characters LaTeX reads as commands print as themselves.
std::string Latex_Text(std::string_view text) { return Latex_Escaped(std::string(Trim_Right(text))); }
// The same for a value that stands between "$" signs.
std::string Latex_Math(std::string_view text) { return Latex_Math_Escaped(std::string(Trim_Right(text))); }

// The cases differ in which lengths and angles the sentence names. None stands for a system that
// is not recognised: the sentence then has no lengths or angles, but still its volume.
enum class Cell_Case { None, Triclinic, Monoclinic, Orthorhombic, Tetragonal, Hexagonal, Rhombohedral, Cubic };

// The name is lowered and compared by its beginning, so "Monoclinic" followed by blanks or further
// words is still found. A blank in front of the name prevents the match and gives None.
Cell_Case Cell_Case_Of(std::string_view system) {
    const std::string s = L_CASE(system);
    struct Name {
        const char* name;
        Cell_Case value;
    };
    // No name here begins another one, so the order of the list does not matter. "trigonal" shares
    // the hexagonal case: "Trigonal" becomes "trigonal" and the sentence prints a and c.
    for (const Name& n : {Name{"triclinic", Cell_Case::Triclinic}, Name{"monoclinic", Cell_Case::Monoclinic},
                          Name{"orthorhombic", Cell_Case::Orthorhombic}, Name{"tetragonal", Cell_Case::Tetragonal},
                          Name{"hexagonal", Cell_Case::Hexagonal}, Name{"trigonal", Cell_Case::Hexagonal},
                          Name{"rhomboedral", Cell_Case::Rhombohedral}, Name{"rhombohedral", Cell_Case::Rhombohedral},
                          Name{"cubic", Cell_Case::Cubic}})
        if (s.starts_with(n.name)) return n.value;
    return Cell_Case::None;
}

// Program authors of the citations.
const std::string Author_Surname = "Sheldrick";
const std::string Author_Full_Name = "G. M. Sheldrick";

}  // namespace

// Escapes the values once, adds the lines of the crystal system's case, then sets the volume
// piece. The lines each end in a comma and a blank because the volume follows them in the
// sentence.
std::vector<std::string> Cell_Parameter_Lines(std::string_view DOC_TYPE, const Report_Study_Texts& t,
                                              std::string& open_piece) {
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "report_cell_parameters");
    // Cleared before the form is tested, so that an unknown form leaves no text of an earlier call
    // in the caller's string.
    open_piece.clear();
    const std::string form = std::string(Trim_Right(DOC_TYPE));
    const bool html = form == "HTML";
    if (!html && form != "LATEX") return {};
    // Every LaTeX value of the sentence stands between "$" signs.
    const auto v = [html](const std::string& text) { return html ? Html_Text(text) : Latex_Math(text); };
    // All six values are prepared whatever the system is; a case simply ignores those it does not
    // print.
    const std::string a = v(t.a), b = v(t.b), c = v(t.c), al = v(t.alpha), be = v(t.beta), ga = v(t.gamma);
    Lines lines;
    // In LaTeX one math span runs over the three lines: the dollar sign opens before a and closes
    // after c. With 5.1, 6.2 and 7.3 the pieces read "$a = 5.1, ", "b = 6.2, " and "c = 7.3$" with
    // the unit, so they must stay together and in this order.
    const auto abc = [&] {
        if (html) lines.insert(lines.end(), {"a = " + a + ", ", "b = " + b + ", ", "c = " + c + " " + Angstrom + ", "});
        else lines.insert(lines.end(), {"$a = " + a + ", ", "b = " + b + ", ", "c = " + c + "$ \\AA, "});
    };
    // For cells whose a and b are equal: b is not printed, and the math span opens at a and closes
    // after c.
    const auto ac = [&] {
        if (html) lines.insert(lines.end(), {"a = " + a + ", ", "c = " + c + " " + Angstrom + ", "});
        else lines.insert(lines.end(), {"$a = " + a + ", ", "c = " + c + "$ \\AA, "});
    };
    switch (Cell_Case_Of(t.crystal_system)) {
        case Cell_Case::Triclinic:
            abc();
            // The three angles share one LaTeX math span as the lengths do, and the degree unit
            // follows the last of them alone.
            if (html)
                lines.insert(lines.end(), {"&alpha; = " + al + ", ", "&beta; = " + be + ", ", "&gamma; = " + ga + " " + Degree + ", "});
            else
                lines.insert(lines.end(), {"$\\alpha = " + al + ", ", "\\beta = " + be + ", ", "\\gamma = " + ga + "$ \\degre, "});
            break;
        case Cell_Case::Monoclinic:
            abc();
            lines.push_back(html ? "&beta; = " + be + " " + Degree + ", " : "$\\beta = " + be + " $\\degre, ");
            break;
        case Cell_Case::Orthorhombic: abc(); break;
        case Cell_Case::Tetragonal:
        case Cell_Case::Hexagonal: ac(); break;
        // One length and one angle describe this cell, so each carries its own unit and, in LaTeX,
        // its own pair of dollar signs.
        case Cell_Case::Rhombohedral:
            if (html) lines.insert(lines.end(), {"a = " + a + " " + Angstrom + ", ", "&alpha; = " + al + " " + Degree + ", "});
            else lines.insert(lines.end(), {"$a = " + a + "$ \\AA, ", "$\\alpha = " + al + "$ \\degre, "});
            break;
        case Cell_Case::Cubic:
            // The three lengths of a cubic cell are equal; the archive's c is the one printed.
            lines.push_back(html ? "a = " + c + " " + Angstrom + ", " : "$a = " + c + "$ \\AA, ");
            break;
        case Cell_Case::None: break;
    }
    // Set for every system, None included. It is kept out of the returned lines because the
    // caller's next words continue on the same line.
    open_piece = html ? "<i>V</i> = " + v(t.volume) + " " + Angstrom + "<sup>3</sup>." : "$V = " + v(t.volume) + "$ \\AA$^3$, ";
    return lines;
}

std::string Transmission_Ratio(std::string_view T_min, std::string_view T_max) {
    float t_min = 1.0f, t_max = 1.0f;
    const std::string lo = std::string(Trim_Right(T_min)), hi = std::string(Trim_Right(T_max));
    const auto number = [](const std::string& text, float& value) {
        // Needed because strtof leaves its end pointer at the start of an empty text, which is
        // also the text's end: the test below would then accept it as the number 0.
        if (text.empty()) return false;
        char* end = nullptr;
        value = std::strtof(text.c_str(), &end);
        // The whole text must have been consumed, so "0.95(2)" is refused at its bracket. The
        // finite test refuses "inf" and "nan", which strtof does read.
        return end == text.c_str() + text.size() && std::isfinite(value);
    };
    float x = 0, y = 0;
    // A text that is "?" or not a plain number gives the ratio of a missing transmission.
    if (lo != "?" && hi != "?" && number(lo, x) && number(hi, y) && y != 0.0f) {
        t_min = x;
        t_max = y;
    }
    char buffer[32];
    const float ratio = 100.0f * t_min / t_max;
    std::snprintf(buffer, sizeof buffer, "%5.1f", ratio);
    std::string text = buffer;
    // The format gives at least five characters but lets a larger number grow. A minimum of 1.0
    // over a maximum of 0.1 would print "1000.0", six characters, and becomes five stars so that
    // the width holds.
    if (text.size() > 5) text = "*****";
    return text;
}

// Appends the paragraph piece by piece in reading order. Only the values taken from t vary between
// reports; the wavelength, generator settings, temperature, detector distance and the three runs
// are fixed text that belongs to this device key.
std::vector<std::string> Crystal_Study_Lines(std::string_view DIFFRACTO, std::string_view DOC_TYPE,
                                             const Report_Study_Texts& t) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_crystal_study");
    if (Trim_Right(DIFFRACTO) != "X2S") return {};
    const std::string form = std::string(Trim_Right(DOC_TYPE));
    const bool html = form == "HTML";
    if (!html && form != "LATEX") return {};
    // The LaTeX values go through the escaping for plain text here, as they stand outside dollar
    // signs. The two that stand inside, the space group and Z, call Latex_Math themselves further
    // down.
    const auto v = [html](const std::string& text) { return html ? Html_Text(text) : Latex_Text(text); };
    // The left margin of the run table. Heading and rows share it, and both are printed with their
    // blanks kept, so the columns depend on the exact spacing of the literals.
    const std::string ten(10, ' ');
    Lines L;
    if (html) L.push_back("<p class='retrait_1'>");
    L.push_back("");
    L.push_back("A " + v(t.colour) + " crystal of " + v(t.data_block_name) + " with the dimensions of ");
    // The whole description is one entry of the list. It begins with a std::string value, which is
    // what lets the literals after it be joined with plus signs.
    L.push_back(v(t.size_max) + " mm x " + v(t.size_mid) + " mm x " + v(t.size_min) +
                " mm mounted on a Mitegen Micromount was automatically centered on a Bruker " +
                "SMART X2S benchtop crystallographic system. Intensity measurements were performed using monochromated (doubly " +
                (html ? "curved silicon crystal) Mo-K&alpha; radiation (&lambda;=0.71073 " + Angstrom +
                            ") from a sealed microfocus tube. Generator "
                      : std::string("curved silicon crystal) $Mo-K_{\\alpha}$ radiation ($\\lambda$ =0.71073 \\AA) from a sealed microfocus tube. Generator ")) +
                (html ? "settings were 50 kV, 1 mA. Data collection temperature was 21" + Degree +
                            "C. Data were acquired using three sets of &Omega; "
                      : std::string("settings were 50 kV, 1 mA. Data collection temperature was 21\\degre C. Data were acquired using three sets of $\\Omega$ ")) +
                (html ? "scans at different &phi; settings." : "scans at different $\\phi$ settings."));
    L.push_back("");
    if (html) {
        L.insert(L.end(), {"The detailed data collection stategy was as follows:<br>",
                           "&nbsp;&nbsp;  Detector distance : 40 mm<br>",
                           "&nbsp;&nbsp;  Detector swing angle (fixed 2&theta;) : -20" + Degree, "<pre>",
                           ten + "  Run       &Omega;(start)     &Omega;(end)         &Phi;     Frames"});
    } else {
        // The alltt environment keeps blanks and line ends but still obeys backslash commands. A
        // dollar sign is an ordinary character there, so the Greek letters of the heading use the
        // bracket form of math mode.
        L.insert(L.end(), {"The detailed data collection stategy was as follows:\\\\",
                           "\\hspace*{1.cm} Detector distance : 40 mm\\\\",
                           "\\hspace*{1.cm} Detector swing angle (fixed $2\\theta$) : -20\\degre", "\\begin{alltt}",
                           ten + "  Run      \\(\\Omega\\)(start)     \\(\\Omega\\)(end)         \\(\\phi\\)     Frames"});
    }
    // These rows serve both forms; just the closing tag differs. The frame counts follow from
    // half-degree steps: -20 to 160 is 180 degrees, hence 360 frames, and the 120 and 60 degrees
    // of the other runs give 240 and 120.
    L.insert(L.end(), {ten + "    1           -20.       160.       0.0        360",
                       ten + "    2           -20.       100.     120.0        240",
                       ten + "    3           -20.        40.     240.0        120",
                       ten + (html ? "</pre>" : "\\end{alltt}")});
    // The preformatted block has ended the HTML paragraph, so a new one is opened for the rest of
    // the text.
    if (html) L.insert(L.end(), {"", "<p class='retrait_1'>"});
    L.push_back(std::string("APEX2 [1] software was used for preliminary determination of the unit cell. Determination of ") +
                "integrated intensities and unit cell refinement were performed using SAINT [2]. The integration " +
                "of the data yielded a total of " + v(t.reflns_number) + " reflections to a " +
                (html ? "maximum &theta; angle of " : "maximum $\\theta$ angle of ") + v(t.theta_max));
    // The degree sign of the LaTeX form is the preamble's command, so that the file stays ASCII.
    L.push_back(html ? " " + Degree + "." : " \\degre.\\\\");
    L.push_back("The constants for the " + v(t.crystal_system) + " unit cell are ");
    std::string open;
    // The form has been trimmed and checked above, so this call fills the volume piece. The lines
    // go in first and the piece is then joined to the next sentence.
    const Lines cell = Cell_Parameter_Lines(form, t, open);
    L.insert(L.end(), cell.begin(), cell.end());
    L.push_back(open + "They are based upon the refinement of the XYZ-centroid of " + v(t.cell_reflns));
    L.push_back((html ? " reflections above 20.0 I/&sigma;(I) with " : " reflections above 20.0 $I/\\sigma(I)$ with ") +
                v(t.cell_theta_min) + (html ? " &lt;= " : " $\\le$ ") + v(t.cell_theta_max) + (html ? "." : ".\\\\"));
    // The leading std::string is needed: two literals cannot be added to each other.
    // Transmission_Ratio already returns its text padded to five columns.
    L.push_back(std::string("Data were corrected for absorption effects with SADABS [3] using the multiscan technique. ") +
                "The ratio of minimum apparent transmission is " + Transmission_Ratio(t.T_min, t.T_max) +
                " :100. The average " +
                (html ? "residual for symmetry equivalent reflections is R<sub>int</sub> = "
                      : "residual for symmetry equivalent reflections is $R_{int}$ = ") +
                v(t.R_int) + (html ? " and R&sigma; = " : " and $R_{\\sigma}$ = ") + v(t.R_sigma) + ".");
    if (html) {
        L.push_back("XPREP [4] determined the space goup to be " + v(t.space_group) + " with Z = " + v(t.Z) +
                    " for the fomula unit " + v(t.formula_moiety) + ".");
    } else {
        // Symbol and formula stand between dollar signs, so the symbol is escaped for math mode
        // instead of with v. The formula is handed over as the archive gives it, since
        // Typeset_Report_Formula is told the form.
        std::string symbol = Latex_Math(t.space_group);
        CHECK_INDICE_STRING(symbol, "LATEX");
        const std::string formula = Typeset_Report_Formula("LATEX", t.formula_moiety);
        // The math span of Z opens at the end of this entry and closes in the next one, so the two
        // must stay neighbours.
        L.push_back("XPREP [4] determined the space goup to be $" + std::string(Trim_Right(symbol)) + "$ with $Z = ");
        L.push_back(Latex_Math(t.Z) + "$ for the fomula unit $" + std::string(Trim_Right(formula)) + "$.\\\\");
    }
    // Begins with its own blank, so that it can follow the peak, the hole and the RMS value
    // directly.
    const std::string density_unit = html ? " e<sup>-</sup>." + Angstrom + "<sup>-3</sup>" : " $e^-.\\AA^{-3}$";
    L.push_back(std::string("The structure was solved with XS [5] and subsequent structure refinements were performed with ") +
                (html ? "XL [6]. The final anisotropic full-matrix least-squares refinements on F<sup>2</sup> with "
                      : "XL [6]. The final anisotropic full-matrix least-squares refinements on $F^2$ with ") +
                v(t.parameters) + (html ? " variables converged at R<sub>1</sub> = " : " variables converged at $R_1$ = ") +
                v(t.R1) + (html ? " for the observed data and wR<sub>2</sub> = " : " for the observed data and $\\omega R_2$ = ") +
                v(t.wR2) + " for all data. The goodness-of-fit was " + v(t.goodness_of_fit) +
                ". The largest peak on the final difference electron density synthesis " + "was " + v(t.peak) +
                density_unit + " and the " + "deepest hole was " + v(t.hole) + density_unit +
                " with an RMS deviation of " + v(t.rms) + density_unit + ".");
    // The order is fixed by the text above, which cites [1] to [6] by position: adding or moving
    // an entry means changing those numbers too. The entries carry HTML tags, which the LaTeX
    // branch takes out.
    const Lines citations = {"APEX2 version 2009.9 (Bruker AXS Inc.)",
                             "SAINT version 7.68 A (Bruker AXS Inc., 2009)",
                             "SADABS version 2008/1 (" + Author_Surname + ", Bruker AXS Inc.)",
                             "XPREP version 2008/2 (" + Author_Surname + ", Bruker AXS Inc.)",
                             "XS version 2008/1 (" + Author_Full_Name + ", <i>Acta Cryst.</i> (2008), A<b>64</b>,112-122)",
                             "XL version 2008/4 (" + Author_Full_Name + ", <i>Acta Cryst.</i> (2008), A<b>64</b>,112-122)"};
    if (html) {
        L.push_back("<p class='retrait_1'>");
        for (std::size_t i = 0; i < citations.size(); ++i)
            L.push_back("[" + std::to_string(i + 1) + "] " + citations[i] + "<br>");
        L.push_back("");
    } else {
        L.insert(L.end(), {"\\vspace{0.5cm}", "\\begin{enumerate}"});
        // Each citation is copied because its tags are erased. "A<b>64</b>,112-122" becomes
        // "A64,112-122". The enumerate environment numbers the items itself, so their order alone
        // makes them agree with the cited numbers.
        for (std::string c : citations) {
            // The search starts again after each erasure, until no more of that tag is found; the
            // erased length is the tag's own, three or four characters.
            for (const char* tag : {"<i>", "</i>", "<b>", "</b>"})
                for (auto p = c.find(tag); p != std::string::npos; p = c.find(tag)) c.erase(p, std::string_view(tag).size());
            L.push_back("\\item " + c);
        }
        L.push_back("\\end{enumerate}");
    }
    return L;
}

}  // namespace Calculator
