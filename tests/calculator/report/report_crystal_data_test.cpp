// Table 1 of the report: the rows each form writes and the conditions of the optional rows.
#include "calculator/report/report_crystal_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// Builds the lines of the crystal data table from a record of texts and checks which rows appear,
// in what order and with which escaping. The fixture fills the listed texts with question marks,
// so a test sets just the items it is about and the others stay unknown. Crystal_Data_Lines takes
// the form, the texts and a flag that chooses the long or the short HTML table. The helpers then
// look for whole lines or for the beginnings of rows, with labels built to the column width of the
// table.
class Report_Crystal_Data : public ::testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
        // Filled through pointers to its members and copied to t at the end. A text that is left
        // out of the list keeps its default and not the question mark, so a new item has to be
        // added there too.
        Report_Crystal_Data_Texts all_unknown;
        for (std::string* f : {&all_unknown.formula_sum, &all_unknown.formula_moiety, &all_unknown.formula_weight,
                               &all_unknown.temperature, &all_unknown.wavelength, &all_unknown.crystal_system,
                               &all_unknown.space_group, &all_unknown.a, &all_unknown.b, &all_unknown.c,
                               &all_unknown.alpha, &all_unknown.beta, &all_unknown.gamma, &all_unknown.volume,
                               &all_unknown.Z, &all_unknown.density, &all_unknown.mu, &all_unknown.F000,
                               &all_unknown.size_max, &all_unknown.size_mid, &all_unknown.size_min, &all_unknown.colour,
                               &all_unknown.theta_min, &all_unknown.theta_max, &all_unknown.h_min, &all_unknown.h_max,
                               &all_unknown.k_min, &all_unknown.k_max, &all_unknown.l_min, &all_unknown.l_max,
                               &all_unknown.reflns_number, &all_unknown.reflns_total, &all_unknown.R_int,
                               &all_unknown.reflns_gt, &all_unknown.completeness, &all_unknown.absorption_type,
                               &all_unknown.T_min, &all_unknown.T_max, &all_unknown.restraints, &all_unknown.parameters,
                               &all_unknown.Flack, &all_unknown.goodness_of_fit, &all_unknown.R1_gt, &all_unknown.wR2_gt,
                               &all_unknown.R1_all, &all_unknown.wR2_ref, &all_unknown.peak, &all_unknown.hole})
            *f = "?";
        all_unknown.data_block_name = "abc";
        t = all_unknown;
    }
    // Tells whether a row is there whatever its value, since just the label part is compared.
    static bool Starts(const Lines& lines, const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
    }
    static bool Has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Gives lines.size() when no line starts with the prefix, so a result used as a subscript
    // needs the row to be present.
    static std::size_t Index(const Lines& lines, const std::string& prefix) {
        return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }) - lines.begin());
    }
    Calculator_Test::Scratch_Folder folder;
    Report_Crystal_Data_Texts t;
};

const std::string M = std::string(10, ' ');
// Pads a label so that the value starts at a fixed column: "Crystal size" has 12 characters and
// gets 27 blanks after the margin of ten. The width counts markup, so HTML labels need more: the
// seven characters of <i></i> make 39 into 46, and the eleven of <sup></sup> make it 50. A label
// longer than w would wrap the unsigned difference.
std::string Label(const std::string& l, std::size_t w = 39) { return M + l + std::string(w - l.size(), ' '); }

TEST_F(Report_Crystal_Data, AnArchiveWithoutItemsShowsQuestionMarks) {
    const Lines txt = Crystal_Data_Lines("TXT", t, false);
    // The title is the second line of the table.
    EXPECT_EQ(txt[1], "  Table 1. Crystal data and structure refinement for abc.");
    EXPECT_TRUE(Has(txt, Label("Crystal size") + "? x ? x ? mm"));
    EXPECT_TRUE(Has(txt, Label("Max. and min. transmission") + "? , ?"));
    // An unknown Flack parameter drops its row, while the unknown size and transmission rows stay
    // with their question marks.
    EXPECT_FALSE(Starts(txt, Label("Flack parameter")));
    EXPECT_TRUE(Has(txt, Label("Final R indices [I>2sigma(I)]") + "R1a = ?, wR2b = ?"));
    // The index rows stand together; other rows have a blank line between them.
    const std::size_t h = Index(txt, Label("h_min, h_max"));
    EXPECT_TRUE(txt[h + 1].starts_with(Label("k_min, k_max")));
    // The line before the first index row is empty, which shows that the group is set off from the
    // row above it.
    EXPECT_TRUE(txt[h - 1].empty());
    const Lines html = Crystal_Data_Lines("HTML", t, true);
    // The extended formula is left out even of the long HTML table while the formulas are unknown.
    EXPECT_FALSE(Starts(html, Label("Extended  formula")));
    EXPECT_TRUE(Has(html, Label("<i>Z</i>, Calculated density", 46) + "?, ? (g.cm<sup>-3</sup>)"));
}

TEST_F(Report_Crystal_Data, OptionalRowsByForm) {
    t.formula_sum = "C6 H6 O";
    t.formula_moiety = "C6 H6 O, H2 O";
    // In small letters this drops the transmission row from the text, the LaTeX and the long HTML
    // tables.
    t.absorption_type = "none";
    t.Flack = "0.02(3)";
    t.reflns_total = "1234";
    t.parameters = "120";
    const Lines txt = Crystal_Data_Lines("TXT", t, false);
    const Lines latex = Crystal_Data_Lines("LATEX", t, false);
    const Lines html_long = Crystal_Data_Lines("HTML", t, true);
    // The same texts and the same form as html_long; the flag alone makes the difference between
    // the two tables.
    const Lines html_short = Crystal_Data_Lines("HTML", t, false);
    for (const Lines* lines : {&txt, &latex, &html_long}) EXPECT_FALSE(Starts(*lines, Label("Max. and min. transmission")));
    EXPECT_TRUE(Starts(html_long, Label("Extended  formula")));
    EXPECT_TRUE(Starts(latex, Label("Extended  formula")));
    EXPECT_FALSE(Starts(txt, Label("Extended  formula")));
    // Flack: in HTML before the goodness of fit, in text after it, never in LaTeX.
    EXPECT_LT(Index(html_long, Label("Flack parameter")), Index(html_long, Label("<sup>b</sup>Goodness-of-fit", 50)));
    // Both labels have the plain width here, as the text form has no markup in them.
    EXPECT_GT(Index(txt, Label("Flack parameter")), Index(txt, Label("Goodness-of-fit")));
    EXPECT_FALSE(Starts(latex, Label("Flack parameter")));
    // The short HTML table.
    EXPECT_FALSE(Starts(html_short, Label("<i>F</i>(000)", 46)));
    EXPECT_TRUE(Has(html_short, Label("Unique reflections") + "1234"));
    EXPECT_TRUE(Has(html_short, Label("Refined parameters") + "120"));
    // The distance of one means that the two rows touch: the short table puts no blank line and no
    // other row between them.
    EXPECT_EQ(Index(html_short, Label("Unique reflections")), Index(html_short, Label("Absorption coefficient")) + 1);
    EXPECT_FALSE(Starts(html_long, Label("Unique reflections")));
    // The transmission row is given for a type in capitals.
    t.absorption_type = "NONE";
    // The type is compared with regard to case, so "NONE" does not count as "none" and the row
    // comes back.
    EXPECT_TRUE(Starts(Crystal_Data_Lines("TXT", t, false), Label("Max. and min. transmission")));
    // Formulas typeset, values escaped.
    EXPECT_TRUE(Has(html_long, Label("Empirical formula") + "C<sub>6</sub>&nbsp;H<sub>6</sub>&nbsp;O"));
    t.colour = "red & blue";
    // The value is escaped for the form it goes to: the ampersand becomes an entity in HTML and
    // gets a backslash in LaTeX.
    EXPECT_TRUE(Has(Crystal_Data_Lines("HTML", t, true), Label("Crystal color") + "red &amp; blue"));
    EXPECT_TRUE(Has(Crystal_Data_Lines("LATEX", t, true), Label("Crystal color") + "red \\& blue"));
}

// The formulas of the table are written in math mode, \\( ... \\): TeX's specials in them are
// escaped, and markup characters in the HTML form.
TEST_F(Report_Crystal_Data, FormulaSpecialsAreEscaped) {
    t.formula_sum = "C6 H6 Na#";
    // Differs from the sum formula by more than its specials, so that the row of the extended
    // formula can be told from that of the empirical one.
    t.formula_moiety = "C6 H6 % x, Na#";
    const Lines latex = Crystal_Data_Lines("LATEX", t, false);
    EXPECT_TRUE(Has(latex, Label("Empirical formula") + "\\(C\\sb{6}H\\sb{6}Na\\#\\)"));
    // The blanks of the formula are dropped in math mode and a count becomes a subscript: "C6 H6 %
    // x, Na#" gives C\sb{6}H\sb{6}\%x,Na\# between the math brackets.
    EXPECT_TRUE(Has(latex, Label("Extended  formula") + "\\(C\\sb{6}H\\sb{6}\\%x,Na\\#\\)"));
    // In HTML the blanks are kept as &nbsp; instead. The ampersands of those entities must not be
    // escaped again, while the one from the archive must.
    t.formula_moiety = "C6 H6 <x> & y";
    EXPECT_TRUE(Has(Crystal_Data_Lines("HTML", t, true),
                    Label("Extended  formula") + "C<sub>6</sub>&nbsp;H<sub>6</sub>&nbsp;&lt;x&gt;&nbsp;&amp;&nbsp;y"));
}

}  // namespace
