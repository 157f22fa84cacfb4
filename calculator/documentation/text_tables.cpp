/*
 * Builds the calculator's fixed texts in the shared state without printing them. The framed lines
 * go through small helpers that pad a text and put the closing border in the right column, with
 * author, version, contact and web address taken from SETTINGS_DATA. Those settings must therefore
 * be loaded before the banner or the CIF block is filled, and a later change shows only after
 * another fill. Each filler writes its table anew, so calling one again is harmless.
 */
#include "calculator/documentation/text_tables.hpp"

#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The banner box is 63 columns wide: "  *", 59 columns, "*".
constexpr std::size_t Box_Width = 63;
// The CIF title block is 59 columns wide: "#", 57 columns, "#".
constexpr std::size_t Cif_Box_Width = 59;

// The text padded so that the closing character falls on the box's last column; a text too
// long for the box still gets its closing character, one blank after it.
std::string Closed_Line(std::string text, std::size_t width, char close) {
    // With a width of 63, a text of 20 characters is padded to 62 and the border becomes character
    // 63. Longer texts are never cut: a long address stays complete and pushes its border to the
    // right.
    if (text.size() + 1 < width) text.resize(width - 1, ' ');
    else text += ' ';
    text += close;
    return text;
}

// The left border takes three columns, so an empty inside gives 3 + 59 blanks + 1 = 63 columns.
std::string Box_Line(std::string_view inside) { return Closed_Line("  *" + std::string(inside), Box_Width, '*'); }

// A text centred between the box borders.
std::string Centred_Box_Line(std::string_view text) {
    // Takes off the three columns of the left border and the one of the right border, which leaves
    // 59.
    constexpr std::size_t inside = Box_Width - 4;
    // The comparison guards the unsigned subtraction, which would wrap to a huge blank count for a
    // text wider than the box. "(Refinora crystallography suite)" has 32 characters, so it gets
    // (59 - 32) / 2 = 13 blanks on the left and the remaining 14 on the right, which Closed_Line
    // adds.
    const std::size_t left = text.size() < inside ? (inside - text.size()) / 2 : 0;
    return Box_Line(std::string(left, ' ') + std::string(text));
}

}  // namespace

void DEF_TITLE_LINES() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    auto& t = Shared_State().TEXT_MODULE.TITLE_LINE;
    // Two blanks and 61 stars make 63 columns, equal to Box_Width; the number has to change with
    // that constant.
    const std::string stars = "  " + std::string(61, '*');
    const std::string empty_box = Box_Line("");
    t[0] = " ";
    t[1] = stars;
    t[2] = empty_box;
    t[3] = "  *                 CRYSTALLOGRAPHIC CALCULATIONS             *";
    t[4] = empty_box;
    t[5] = empty_box;
    const std::string_view author = Trim_Right(s.VERNADIN_author);
    // The general name is used when the setting is empty or blank. The test comes after trimming,
    // so a field of blanks counts as empty.
    t[6] = Centred_Box_Line(author.empty() ? "Refinora developers" : author);
    t[7] = Centred_Box_Line("(Refinora crystallography suite)");
    // Cut and then padded to exactly 16 characters, because the line below is put together from
    // fixed pieces without Closed_Line: any other length would shift the right border.
    std::string version = s.VERNADIN_version.substr(0, 16);
    version.resize(16, ' ');
    t[8] = "  *                           " + version + "                *";
    t[9] = empty_box;
    t[10] = Centred_Box_Line("[ with thanks to the two authors of Latimod ]");
    t[11] = empty_box;
    t[12] = empty_box;
    // An empty contact or web address still gives a complete framed line, with only its label
    // inside.
    t[13] = Closed_Line("  *         contact  : " + std::string(Trim_Right(s.VERNADIN_mail)), Box_Width, '*');
    t[14] = Closed_Line("  *         Web site : " + std::string(Trim_Right(s.VERNADIN_url)), Box_Width, '*');
    t[15] = empty_box;
    t[16] = stars;
    t[17] = " ";
}

void DEF_CIF_FILE_TITLE() {
    auto& c = Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE;
    // Empties all the lines first, so those after the fifth hold nothing from an earlier fill.
    c.fill(std::string());
    const std::string hashes(Cif_Box_Width, '#');
    c[0] = hashes;
    // Carries its closing "#" in the text itself, so any change of wording has to keep the width
    // by hand, unlike the two lines below.
    c[1] = "#                   CIF file created by VERNADIn          #";
    c[2] = Closed_Line("#     Refinora developers / crystallography / 2007-14", Cif_Box_Width, '#');
    c[3] = Closed_Line("#                " + std::string(Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_url)), Cif_Box_Width, '#');
    c[4] = hashes;
}

void DEF_HEADER_LINES() {
    // Puts the file types listed near the end in a common column, starting after 47 blanks.
    const std::string list(47, ' ');
    // Replaces the whole table in one assignment, in print order; the empty strings are the blank
    // lines between paragraphs.
    Shared_State().TEXT_MODULE.HEADER_LINE = {
        "",
        "",
        "   VERNADIn has been created to perform basic crystallographic calculations or",
        "   get crystallographic informations.",
        "   VERNADIn is written in C++. It uses the crystallographic calculation",
        "   facilities of the Latimod library, the crystallographic library of the",
        "   suite, written by its two authors in their laboratories of the",
        "   crystallography community.",
        "",
        "",
        "    Facilities implemented in VERNADIn:",
        "     . unit cell volume calculation",
        "     . space group informations: space group features, Wyckoff positions,",
        "       symmetry operators, extinctions ...",
        "     . calculation of d_hkl, Q_hkl, 2theta_hkl (including a propagation wave",
        "       vector)",
        "     . hkl generation for a given space group",
        "     . structure factor calculation (Xrays, neutrons, electrons)",
        "     . simulation of powder diffraction pattern (X, neutrons)",
        "     . geometric calculations: interatomic distances, angles, connectivity,",
        "       bond valence sums (BVS), centroid coordinates, angles between 2",
        "       vectors in direct and reciprocal space, ...",
        "     . atomic features: weight, density, electronic configuration, ionic and",
        "       Shannon radii, neutron data, X-rays data ...",
        "     . molecular informations: molecular weight, density ...",
        "     . absorption coefficient calculation (X-rays, neutrons) and",
        "       transmission calculation",
        "     . transformation of unit cell, atomic coodinates and hkl files",
        "     . statistics on hkl file and sort of hkl data",
        "     . search for systematic extinctions and space group",
        "     . ADP parameters conversion",
        "     . create HTML report from a CIF file",
        "     ...",
        "",
        "   VERNADIn can be run through an input file containing a list of keywords,",
        "   defining the type of crystallographic calculations that will be performed,",
        "   or in an interactive mode, by entering keywords at the VERNADIn prompt.",
        "",
        "   Crystallographic features can be read from different types of input files :",
        list + ".LMK",
        list + ".INS/.RES file (SHELXL)",
        list + ".CIF file",
        list + ".RCF file (Refinora)",
        list + ".CEL file (PowderCELL)",
        "",
        "   Alternatively, particular jobs can be performed by VERNADIn when special",
        "   arguments are passed to VERNADIn through the command line (see VERNADIn",
        "   command line arguments section).",
        "",
        "   Online help can be obtained by typing \"MAN\" or \"HELP\" at the \"Enter input",
        "   file\" (menu option #1) or \"Enter keyword:\" (menu option #2) prompt:",
        "      d:> vernadin",
        "          > Enter keyword : man",
        "   or launching VERNADIn program with \"MAN\" or \"HELP\" as argument:",
        "      d:> vernadin man",
        "   Details on the meaning of keywords can be obtained by typing the",
        "   corresponding keyword at the \"Enter keyword :\" prompt or launching VERNADIn",
        "   program with the corresponding keyword(s) as argument(s):",
        "      d:> vernadin MAN CELL",
        "",
    };
}

}  // namespace Calculator
