// Formula typesetting: the element counts of a formula as subscripts in each output form.
#include "calculator/shared/formula_markup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "calculator/shared/settings_data.hpp"

namespace {

using namespace Calculator;

struct Case {
    const char* form;
    const char* input;
    const char* expected;
};

TEST(FormulaMarkup, EachFormWritesItsSubscriptsAndSeparators) {
    DEBUG = Debug_State{};
    const Case cases[] = {
        {"HTML", "C12 H10 N2 O, 2(H2 O)",
         "C<sub>12</sub>&nbsp;H<sub>10</sub>&nbsp;N<sub>2</sub>&nbsp;O,&nbsp;2(H<sub>2</sub>&nbsp;O)"},
        {"LATEX", "C12 H10 N2 O, 2(H2 O)", "C_{12}~H_{10}~N_{2}~O,~2(H_{2}~O)"},
        {"LATEX_alltt", "C12 H10 N2 O, 2(H2 O)", "C\\sb{12}H\\sb{10}N\\sb{2}O,2(H\\sb{2}O)"},
        {"CIF", "C12 H10 N2 O, 2(H2 O)", "C~12~H~10~N~2~O,2(H~2~O)"},
        {"CIF ", "C6 H5 N", "C~6~H~5~N"},  // trailing blanks of the form name do not count
        // Charges and multipliers that open a part stay plain; a sign after letters is a count.
        {"HTML", "C4 H12 N2 2+, S O4 2-",
         "C<sub>4</sub>&nbsp;H<sub>12</sub>&nbsp;N<sub>2</sub>&nbsp;2+,&nbsp;S&nbsp;O<sub>4</sub>&nbsp;2-"},
        {"HTML", "2(Cl-)", "2(Cl<sub>-</sub>)"},
        // A part keeps its first 8 characters.
        {"HTML", "C12H10N2O", "C<sub>12</sub>H<sub>10</sub>N<sub>2</sub>"},
        // Blanks in a row make empty parts, which add nothing, not even a separator.
        {"LATEX", "C2   H6", "C_{2}~H_{6}"},
        {"CIF", "  C2 O4", "C~2~O~4~"},
        {"CIF", "", ""},
        {"CIF", "      ", ""},
        {"cif", "C2 H6", "C2H6"},  // the form name is compared with its case
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        TRANSF_MOIETY_STRING(c.form, c.input, out);
        EXPECT_EQ(out, c.expected) << c.form << " / " << c.input;
    }
}

TEST(FormulaMarkup, LongFormulaeStopAtTheirBounds) {
    DEBUG = Debug_State{};
    // 40 parts: only the first 32 are typeset.
    std::string input;
    for (int i = 0; i < 40; ++i) input += "C2 ";
    std::string out;
    TRANSF_MOIETY_STRING("CIF", input, out);
    std::string expected;
    for (int i = 0; i < 32; ++i) expected += "C~2~";
    EXPECT_EQ(out, expected);

    // A formula is read to its 256th character: a word cut there has no end and is dropped.
    std::string wide;
    for (int i = 0; i < 10; ++i) wide += "H1 ";  // 30 characters
    wide += std::string(240, 'x') + " N2";
    TRANSF_MOIETY_STRING("CIF", wide, out);
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "H~1~";
    EXPECT_EQ(out, ten);

    // The result holds its first 512 characters.
    std::string dense;
    for (int i = 0; i < 32; ++i) dense += "C1C1C1C1 ";
    TRANSF_MOIETY_STRING("HTML", dense, out);
    std::string whole;
    for (int i = 0; i < 32; ++i) whole += std::string(i ? "&nbsp;" : "") + "C<sub>1</sub>C<sub>1</sub>C<sub>1</sub>C<sub>1</sub>";
    EXPECT_EQ(out, whole.substr(0, 512));
}

}  // namespace
