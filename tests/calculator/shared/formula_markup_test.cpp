// Formula typesetting: the element counts of a formula as subscripts in each output form.
#include "calculator/shared/formula_markup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"

namespace {

using namespace Calculator;

struct Case {
    const char* form;
    const char* input;
    const char* expected;
};

TEST(FormulaMarkup, EachFormWritesItsSubscriptsAndSeparators) {
    Shared_State().DEBUG = Debug_State{};
    const Case cases[] = {
        {"HTML", "C12 H10 N2 O, 2(H2 O)",
         "C<sub>12</sub>&nbsp;H<sub>10</sub>&nbsp;N<sub>2</sub>&nbsp;O,&nbsp;2(H<sub>2</sub>&nbsp;O)"},
        {"LATEX", "C12 H10 N2 O, 2(H2 O)", "C_{12}~H_{10}~N_{2}~O,~2(H_{2}~O)"},
        {"LATEX_alltt", "C12 H10 N2 O, 2(H2 O)", "C\\sb{12}H\\sb{10}N\\sb{2}O,2(H\\sb{2}O)"},
        {"CIF", "C12 H10 N2 O, 2(H2 O)", "C~12~H~10~N~2~O,2(H~2~O)"},
        {"CIF ", "C6 H5 N", "C~6~H~5~N"},  // trailing blanks of the form name do not count
        // Charges and multipliers that open a part stay plain, and so does a sign after letters:
        // only counts are subscripts.
        {"HTML", "C4 H12 N2 2+, S O4 2-",
         "C<sub>4</sub>&nbsp;H<sub>12</sub>&nbsp;N<sub>2</sub>&nbsp;2+,&nbsp;S&nbsp;O<sub>4</sub>&nbsp;2-"},
        {"HTML", "2(Cl-)", "2(Cl-)"},
        {"HTML", "O2- Fe0.5", "O<sub>2</sub>-&nbsp;Fe<sub>0.5</sub>"},
        // A formula written without blanks keeps every element.
        {"HTML", "C12H10N2O", "C<sub>12</sub>H<sub>10</sub>N<sub>2</sub>O"},
        {"CIF", "C24H30Cl2N4O6Pt", "C~24~H~30~Cl~2~N~4~O~6~Pt"},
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

TEST(FormulaMarkup, LongFormulaeKeepEveryElement) {
    Shared_State().DEBUG = Debug_State{};
    // 40 parts: every one is typeset.
    std::string input;
    for (int i = 0; i < 40; ++i) input += "C2 ";
    std::string out;
    TRANSF_MOIETY_STRING("CIF", input, out);
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += "C~2~";
    EXPECT_EQ(out, expected);

    // A formula longer than 256 characters is read to its end.
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "H1 ";
    wide += "N2";
    TRANSF_MOIETY_STRING("CIF", wide, out);
    std::string all;
    for (int i = 0; i < 100; ++i) all += "H~1~";
    EXPECT_EQ(out, all + "N~2~");
}

}  // namespace
