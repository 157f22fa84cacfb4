// The cell sentence by crystal system and the study paragraph of the benchtop device.
#include "calculator/report/report_study.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// A record with the archive's field names, as the report keeps them.
struct Archive_Values {
    // Report_Study_Texts_Of takes this local type and so reads the values by member name: the
    // names have to be those it uses, and the values are texts that keep their uncertainties in
    // brackets.
    std::string exptl_crystal_colour = "colourless", exptl_crystal_size_max = "0.3", exptl_crystal_size_mid = "0.2";
    std::string exptl_crystal_size_min = "0.1", diffrn_reflns_number = "12345", diffrn_reflns_theta_max = "27.5";
    std::string crystal_system = "monoclinic", cell_length_a = "10.2345(3)", cell_length_b = "7.891(2)";
    std::string cell_length_c = "15.0021(4)", cell_angle_alpha = "90", cell_angle_beta = "98.765(1)";
    // Differs from the 12345 measured reflections, so the paragraph shows which of the two counts
    // it quotes.
    std::string cell_angle_gamma = "90", cell_volume = "987.6(5)", cell_measurement_reflns_used = "999";
    // This range is the one quoted in the paragraph; its upper end differs from the 27.5 of the
    // data collection, so the two cannot be mixed up unseen.
    std::string cell_measurement_theta_min = "2.5", cell_measurement_theta_max = "25.0";
    std::string exptl_absorpt_correction_T_min = "0.6", exptl_absorpt_correction_T_max = "0.75";
    std::string diffrn_reflns_av_R_equivalents = "0.031", diffrn_reflns_av_sigmaI_netI = "0.02";
    std::string space_group_H_M = "P 21/c", formula_units_Z = "4", formula_moiety = "C6 H6 O";
    std::string refine_ls_number_parameters = "120", refine_ls_R_factor_gt = "0.04", refine_ls_wR_factor_ref = "0.1";
    std::string refine_ls_goodness_of_fit_ref = "1.05", refine_diff_density_max = "0.3";
    std::string refine_diff_density_min = "-0.2", refine_diff_density_rms = "0.05";
};

class Report_Study : public ::testing::Test {
  protected:
    // Prepares the shared state and the log before each test; the scratch folder is a member and
    // so exists by then.
    void SetUp() override {
        VERNADIN_INIT();
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    Calculator_Test::Scratch_Folder folder;
};

TEST_F(Report_Study, CellSentenceByCrystalSystem) {
    Archive_Values v;
    // Angles other than 90 make it visible when a crystal system prints an angle that it should
    // leave out.
    v.cell_angle_alpha = "80.1(1)";
    v.cell_angle_gamma = "70.2(1)";
    // Single Latin-1 bytes, the ring-A and the degree sign, as the HTML form writes them.
    const std::string A = "\xC5", D = "\xB0";
    struct Case {
        const char* system;
        Lines html, latex;
    };
    const Lines abc_h = {"a = 10.2345(3), ", "b = 7.891(2), ", "c = 15.0021(4) " + A + ", "};
    // One pair of dollar signs spans the three lengths: it opens before a and closes after c, so
    // the pieces are valid LaTeX only when joined in this order. The unit follows the last length
    // only.
    const Lines abc_l = {"$a = 10.2345(3), ", "b = 7.891(2), ", "c = 15.0021(4)$ \\AA, "};
    const Lines ac_h = {"a = 10.2345(3), ", "c = 15.0021(4) " + A + ", "};
    const Lines ac_l = {"$a = 10.2345(3), ", "c = 15.0021(4)$ \\AA, "};
    // Takes its first list by value, so the shared lists of lengths stay as they are for the other
    // cases.
    const auto plus = [](Lines a, const Lines& b) { a.insert(a.end(), b.begin(), b.end()); return a; };
    // The rhombohedral cell is given by one length and one angle, each with its own unit.
    const Lines rh_h = {"a = 10.2345(3) " + A + ", ", "&alpha; = 80.1(1) " + D + ", "};
    const Lines rh_l = {"$a = 10.2345(3)$ \\AA, ", "$\\alpha = 80.1(1)$ \\degre, "};
    // The system is known by how its text begins, with a small or a capital first letter:
    // "monoclinic and more" still counts, while a leading blank or a question mark gives no cell
    // lines at all. Both spellings of the rhombohedral system are taken.
    const std::vector<Case> cases = {
        {"triclinic", plus(abc_h, {"&alpha; = 80.1(1), ", "&beta; = 98.765(1), ", "&gamma; = 70.2(1) " + D + ", "}),
         plus(abc_l, {"$\\alpha = 80.1(1), ", "\\beta = 98.765(1), ", "\\gamma = 70.2(1)$ \\degre, "})},
        {"Monoclinic", plus(abc_h, {"&beta; = 98.765(1) " + D + ", "}), plus(abc_l, {"$\\beta = 98.765(1) $\\degre, "})},
        {"monoclinic and more", plus(abc_h, {"&beta; = 98.765(1) " + D + ", "}), plus(abc_l, {"$\\beta = 98.765(1) $\\degre, "})},
        {"orthorhombic", abc_h, abc_l},
        {"tetragonal", ac_h, ac_l},
        {"hexagonal", ac_h, ac_l},
        {"Trigonal", ac_h, ac_l},
        {"rhomboedral", rh_h, rh_l},
        {"Rhombohedral", rh_h, rh_l},
        {"cubic", {"a = 15.0021(4) " + A + ", "}, {"$a = 15.0021(4)$ \\AA, "}},
        {" monoclinic", {}, {}},
        {"?", {}, {}},
    };
    for (const Case& c : cases) {
        v.crystal_system = c.system;
        // The texts are built anew for each case, because they are made from the record as it
        // stands at the call.
        const Report_Study_Texts t = Report_Study_Texts_Of(v, "abc");
        std::string open;
        EXPECT_EQ(Cell_Parameter_Lines("HTML", t, open), c.html) << c.system;
        // The volume comes back through the last argument as an unfinished line that the caller
        // continues. It is given even when the system is not known and the list of lines is empty.
        EXPECT_EQ(open, "<i>V</i> = 987.6(5) " + A + "<sup>3</sup>.");
        EXPECT_EQ(Cell_Parameter_Lines("LATEX", t, open), c.latex) << c.system;
        EXPECT_EQ(open, "$V = 987.6(5)$ \\AA$^3$, ");
    }
    // Starts with a text to show that the call clears it: the form names are compared with regard
    // to case, so "html" is no form.
    std::string open = "x";
    EXPECT_TRUE(Cell_Parameter_Lines("html", Report_Study_Texts_Of(v, "abc"), open).empty());
    EXPECT_EQ(open, "");
}

TEST_F(Report_Study, TransmissionRatio) {
    struct Case {
        const char *lo, *hi, *ratio;
    };
    // The ratio is 100 times the minimum over the maximum, with one decimal in five characters:
    // 0.6 / 0.75 gives " 80.0". A value that is not a plain number, such as "?" or "0.6(1)", gives
    // 100.0, and so does a maximum of zero, which cannot be divided by.
    for (const Case& c : {Case{"0.6", "0.75", " 80.0"}, Case{"0.824", "1.0", " 82.4"}, Case{"?", "0.75", "100.0"},
                          Case{"0.6", "?", "100.0"}, Case{"0.6(1)", "0.75", "100.0"}, Case{"0.6", "0", "100.0"},
                          Case{"0.75", "0.75", "100.0"}})
        EXPECT_EQ(Transmission_Ratio(c.lo, c.hi), c.ratio) << c.lo << " " << c.hi;
}

TEST_F(Report_Study, StudyParagraphOfTheBenchtopDevice) {
    Archive_Values v;
    v.exptl_crystal_colour = "red & <dark>";
    const Report_Study_Texts t = Report_Study_Texts_Of(v, "abc_1");
    // The device name has to match in capitals, though blanks after it do not matter, as the call
    // with "X2S  " shows. The text form has no such paragraph.
    EXPECT_TRUE(Crystal_Study_Lines("x2s", "HTML", t).empty());
    EXPECT_TRUE(Crystal_Study_Lines("X2S", "TXT", t).empty());
    const Lines html = Crystal_Study_Lines("X2S  ", "HTML", t);
    const Lines latex = Crystal_Study_Lines("X2S", "LATEX", t);
    // Stops the test before the subscripts below could reach past the end.
    ASSERT_GT(html.size(), 20u);
    EXPECT_EQ(html[0], "<p class='retrait_1'>");
    EXPECT_EQ(html[2], "A red &amp; &lt;dark&gt; crystal of abc_1 with the dimensions of ");
    EXPECT_EQ(latex[0], "");
    // Each form escapes its own specials: LaTeX needs the ampersand and the underscore of the
    // block name escaped and leaves the angle brackets, HTML the other way round.
    EXPECT_EQ(latex[1], "A red \\& <dark> crystal of abc\\_1 with the dimensions of ");
    const auto has = [](const Lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    EXPECT_TRUE(has(html, " \xB0."));
    EXPECT_TRUE(has(latex, " \\degre.\\\\"));
    // The volume piece runs on into the next sentence.
    EXPECT_TRUE(has(html, "<i>V</i> = 987.6(5) \xC5<sup>3</sup>.They are based upon the refinement of the XYZ-centroid of 999"));
    // The volume piece ends differently in the two forms, so the joined line is checked in both.
    EXPECT_TRUE(has(latex, "$V = 987.6(5)$ \\AA$^3$, They are based upon the refinement of the XYZ-centroid of 999"));
    const auto contains = [](const Lines& l, const std::string& s) {
        return std::any_of(l.begin(), l.end(), [&](const std::string& x) { return x.find(s) != std::string::npos; });
    };
    // The two blanks before 80.0 are the one of the sentence and the padding of the five-character
    // ratio of 0.6 to 0.75.
    EXPECT_TRUE(contains(html, "The ratio of minimum apparent transmission is  80.0 :100."));
    // The HTML form writes its "<=" as markup that an HTML parser reads as text.
    EXPECT_TRUE(contains(html, " reflections above 20.0 I/&sigma;(I) with 2.5 &lt;= 25.0."));
    // HTML writes the number of a reference itself, while LaTeX leaves the numbering to the
    // enumerate list.
    EXPECT_TRUE(has(html, "[6] XL version 2008/4 (G. M. Sheldrick, <i>Acta Cryst.</i> (2008), A<b>64</b>,112-122)<br>"));
    EXPECT_TRUE(has(latex, "\\item XL version 2008/4 (G. M. Sheldrick, Acta Cryst. (2008), A64,112-122)"));
    EXPECT_EQ(latex.back(), "\\end{enumerate}");
    // The dollar sign after the 4 closes math that was opened on an earlier line, so this line
    // cannot be moved or dropped alone.
    EXPECT_TRUE(has(latex, "4$ for the fomula unit $C_{6}~H_{6}~O$.\\\\"));
    // The LaTeX form holds no byte outside ASCII.
    for (const std::string& line : latex)
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 128; })) << line;
}

// The formula of the device paragraph is written in math mode: TeX's specials in it are escaped
// (a "%" would comment out the closing "$", a "#" is illegal there).
TEST_F(Report_Study, FormulaSpecialsAreEscapedInTheDeviceParagraph) {
    const struct {
        const char* moiety;
        // Blanks become ties in math mode, so a "~" of the archive has to turn into \sim to differ
        // from them. The words \wedge, \sim and \backslash carry a blank of their own, which ends
        // the command before the text that follows.
        const char* line;
    } cases[] = {
        {"C6 H6 % x, Na#", "4$ for the fomula unit $C_{6}~H_{6}~\\%~x,~Na\\#$.\\\\"},
        {"Cu2 & {L} $ ^ ~ \\ _", "4$ for the fomula unit $Cu_{2}~\\&~\\{L\\}~\\$~\\wedge ~\\sim ~\\backslash ~\\_$.\\\\"},
    };
    for (const auto& c : cases) {
        Archive_Values v;
        v.formula_moiety = c.moiety;
        const Lines latex = Crystal_Study_Lines("X2S", "LATEX", Report_Study_Texts_Of(v, "abc"));
        // The whole line is looked for, so the closing dollar sign has to be there after the
        // escaped formula.
        EXPECT_NE(std::find(latex.begin(), latex.end(), c.line), latex.end()) << c.moiety;
    }
}

}  // namespace
