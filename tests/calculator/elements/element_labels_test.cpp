// The label checks of MENDEL: symbols in any case, charges cut off the symbol but kept in the
// header, atomic numbers rewritten into symbols, refused numbers, and the symbol form.
#include "calculator/elements/element_labels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/elements/element_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;

class Element_Labels : public Calculator_Test::Report_Test {
  protected:
    // The order matters: VERNADIN_INIT clears the flags that mark the element table as filled, so
    // the fill has to come after it. Both arguments are false because symbols and features are
    // enough here, without neutron or X-ray data.
    void SetUp() override {
        VERNADIN_INIT();
        Report_Test::SetUp();
        Fill_Element_Table(false, false);
    }
};

TEST_F(Element_Labels, SymbolsInAnyCaseGiveTheHeaderAndKeepTheCaseTyped) {
    struct Case {
        const char* label;
        const char* symbol;
        const char* header;
    };
    // The returned symbol keeps the typed letters and loses the charge, while the header is put
    // into standard case and keeps it: "fe+3" gives "fe" and "Fe+3".
    for (const Case& c : {Case{"cu", "cu", "  >> Cu:"}, {"Cu", "Cu", "  >> Cu:"}, {"CU", "CU", "  >> Cu:"},
                          {"Fe+3", "Fe", "  >> Fe+3:"}, {"fe+3", "fe", "  >> Fe+3:"}, {"O-2", "O", "  >> O-2:"},
                          {"Lw", "Lw", "  >> Lw:"}, {"D", "D", "  >> D:"}}) {
        std::string symbol;
        bool ok = false;
        VERIF_ATOMIC_SYMBOL(c.label, symbol, ok);
        EXPECT_TRUE(ok) << c.label;
        EXPECT_EQ(symbol, c.symbol) << c.label;
        // Each pass expects just the three lines of its own label, so nothing printed for an
        // earlier label may remain.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"", c.header, ""})) << c.label;
    }
}

TEST_F(Element_Labels, TextsThatAreNoSymbolFailSilently) {
    for (const char* label : {"Xx", "+2", "-2", "Cu2", "29", "", "    "}) {
        std::string symbol;
        // Starts as true, so the check fails if the routine returns without setting the result.
        bool ok = true;
        VERIF_ATOMIC_SYMBOL(label, symbol, ok);
        EXPECT_FALSE(ok) << label;
        EXPECT_TRUE(Log().empty()) << label;
    }
}

TEST_F(Element_Labels, AtomicNumbers) {
    struct Case {
        const char* label;
        bool ok;
        const char* label_after;
        const char* symbol_after;
        std::vector<std::string> lines;
    };
    // An accepted number turns the label into the symbol in capitals and leaves the symbol
    // argument empty, except for 201, which sets both to "D". A sign is read as part of the
    // number, so "+2" gives HE. Whole numbers outside the accepted ones are refused with a
    // message, but 0 and texts that are no whole number, such as "2+", are refused silently.
    const std::vector<Case> cases = {
        {"29", true, "CU", "", {}},
        {" 29", true, "CU", "", {}},
        {"+2", true, "HE", "", {}},
        {"98", true, "CF", "", {}},
        {"201", true, "D", "D", {}},
        {"0", false, "0", "", {}},
        {"99", false, "99", "", {"", "   !!! 99: incorrect atomic number !!"}},
        {"103", false, "103", "", {"", "   !!! 103: incorrect atomic number !!"}},
        {"200", false, "200", "", {"", "   !!! 200: incorrect atomic number !!"}},
        {"-2", false, "-2", "", {"", "   !!! -2: incorrect atomic number !!"}},
        {"Xx", false, "Xx", "", {}},
        {"Cu2", false, "Cu2", "", {}},
        {"2+", false, "2+", "", {}},
        {"+-2", false, "+-2", "", {}},
    };
    for (const Case& c : cases) {
        std::string label = c.label, symbol;
        // Starts as the opposite of the expected result, so an untouched flag fails the check.
        bool ok = !c.ok;
        VERIF_ATOMIC_NUMBER(label, symbol, ok);
        EXPECT_EQ(ok, c.ok) << c.label;
        EXPECT_EQ(label, c.label_after) << c.label;
        EXPECT_EQ(symbol, c.symbol_after) << c.label;
        EXPECT_EQ(Texts(), c.lines) << c.label;
    }
}

TEST_F(Element_Labels, RewrittenNumberPassesTheSymbolCheck) {
    // The two checks work in sequence: the number check rewrites "29" to "CU" in place, and that
    // label is what the symbol check then reads.
    std::string label = "29", symbol;
    bool ok = false;
    VERIF_ATOMIC_NUMBER(label, symbol, ok);
    ASSERT_TRUE(ok);
    VERIF_ATOMIC_SYMBOL(label, symbol, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(symbol, "CU");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "  >> Cu:", ""}));
}

TEST(Symbol_Form, FirstLetterCapitalTheRestSmall) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Blanks are dropped and the result holds at most four characters: "CUPRUM" becomes "Cupr",
    // while "CL-1" just fits.
    for (const Case& c : {Case{"H ", "H"}, {"h", "H"}, {"HE", "He"}, {"CL-1", "Cl-1"}, {"fe+3", "Fe+3"}, {"", ""},
                          {"    ", ""}, {"CUPRUM", "Cupr"}, {"+2", "+2"}}) {
        // The old content must be replaced even when the input is empty or blank.
        std::string ws = "junk";
        SYMBOL_TO_WRITE(c.in, ws);
        EXPECT_EQ(ws, c.out) << c.in;
    }
}

}  // namespace
