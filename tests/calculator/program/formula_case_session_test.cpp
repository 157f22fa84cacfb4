// CHEM in a job: the element symbols of a formula are read by their case, and a formula that
// cannot be read, or that names no element, ends the job with status 1 and shows no results.
#include <gtest/gtest.h>

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

class FormulaCaseSession : public Session_Test::Session {
  protected:
    void SetUp() override { Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false; }
};

// Weights by hand from the calculator's own atomic weights (C 12.011, H 1.0079, N 14.0067,
// O 15.9994, Na 22.9898, Cl 35.453, No 259): nitrobenzene C6H5NO2 123.11, NaCl 58.44, No2
// 518.00. Before, C6H5NO2 was C6 H5 No2 (595.11) and NaCl a symbol of no element with
// weight 0.00 shown as a result.
TEST_F(FormulaCaseSession, SymbolsAreReadByTheirCaseOrTheFormulaIsRefused) {
    struct Case {
        const char* formula;
        int status;
        const char* weight;  // the weight line, or nullptr when no result may be shown
        const char* absent;  // a species that must not be read
    };
    const Case cases[] = {
        {"C6H5NO2", 0, "Molecular weight:   123.11", "No "},
        {"C6 H5 N O2", 0, "Molecular weight:   123.11", "No "},
        {"NaCl", 0, "Molecular weight:    58.44", "incorrect atomic symbol"},
        {"No2", 0, "Molecular weight:   518.00", nullptr},
        {"nacl", 1, nullptr, nullptr},
        {"c6h5no2", 1, nullptr, nullptr},
        {"Xx2 O", 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Run_File(std::string("CHEM ") + c.formula + "\nEND\n"), c.status) << screen_;
        if (c.weight) {
            EXPECT_TRUE(Screen_Has(c.weight)) << screen_;
        } else {
            for (const char* result : {"Molecular weight", "Density", "F000"})
                EXPECT_FALSE(Screen_Has(result)) << result << "\n" << screen_;
        }
        if (c.absent) EXPECT_FALSE(Screen_Has(c.absent)) << screen_;
    }
}

}  // namespace
