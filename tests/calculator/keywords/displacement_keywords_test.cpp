// The displacement-parameter, transmission and 2-theta shift keywords read through the
// command-keyword reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using namespace Calculator;

// Reads THERM, TRANSMISSION and 2-theta shift lines and checks the values, counts and flags they
// store, together with the text they print. State is carried from line to line within a test,
// which shows that an accepted line replaces what the earlier one chose. For refused lines a valid
// line comes first, so that the checks can tell kept values from overwritten ones.
class DisplacementKeywords : public Calculator_Test::Known_Keyword_Reading {};

// The isotropic kinds raise one flag; U_IJ, B_IJ and BETA raise their own and aniso as well.
struct Therm_Kind {
    bool biso, uiso, uij, bij, beta, aniso;
};
// The initialiser is positional and has to follow the member order of Therm_Kind; two swapped
// flags would still compile.
Therm_Kind Current_Kind() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    return {K.THERM_BISO, K.THERM_UISO, K.THERM_UIJ, K.THERM_BIJ, K.THERM_BETA, K.THERM_ANISO};
}
// A member added to Therm_Kind has to be added here too, or a difference in it goes unnoticed.
bool operator==(const Therm_Kind& a, const Therm_Kind& b) {
    return a.biso == b.biso && a.uiso == b.uiso && a.uij == b.uij && a.bij == b.bij && a.beta == b.beta &&
           a.aniso == b.aniso;
}

TEST_F(DisplacementKeywords, KindWordsAndTheShelxOrder) {
    // The anisotropic kinds are refused without a cell, so the table below needs this flag.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    struct Kind_Case {
        std::string word;
        Therm_Kind kind;
    };
    const std::vector<Kind_Case> kinds = {
        {"BISO", {true, false, false, false, false, false}},   {"B_ISO", {true, false, false, false, false, false}},
        {"UISO", {false, true, false, false, false, false}},   {"U_ISO", {false, true, false, false, false, false}},
        {"U_IJ", {false, false, true, false, false, true}},    {"UIJ", {false, false, true, false, false, true}},
        {"B_IJ", {false, false, false, true, false, true}},    {"BIJ", {false, false, false, true, false, true}},
        {"BETA_IJ", {false, false, false, false, true, true}}, {"BETAIJ", {false, false, false, false, true, true}},
        {"BETA", {false, false, false, false, true, true}},
    };
    // A word that names no kind converts nothing: the line is refused.
    Read("THERM UEQ 0.01 0.02 0.03 0.004 0.005 0.006");
    // Checked before any accepted line of this test, while no kind has been chosen yet.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_THERM);
    EXPECT_TRUE(Current_Kind() == (Therm_Kind{false, false, false, false, false, false}));
    // Nothing is reset between rows, so each line must lower the kind chosen before it: UISO after
    // B_ISO has to leave biso false.
    for (const Kind_Case& c : kinds) {
        Read("THERM " + c.word + " 0.01 0.02 0.03 0.004 0.005 0.006");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_THERM) << c.word;
        EXPECT_TRUE(Current_Kind() == c.kind) << c.word;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_THERM_VALUES, 6) << c.word;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.THERM_VALUES[5], 0.006f) << c.word;
    }
    const std::vector<std::pair<std::string, bool>> forms = {
        {"THERM", false},       {"THERMAL", false},       {"ADP", false},
        {"THERM_SHELX", true},  {"THERMAL_SHELX", true},  {"ADP_SHELX", true},
        {"THERM_SHELXL", false}, {"THERMAL_SHELXL", false}, {"ADP_SHELXL", false},
    };
    // Only the forms ending in _SHELX raise the flag; those ending in _SHELXL do not. As
    // THERM_SHELXL follows ADP_SHELX, it must also lower the flag left up by that line.
    for (const auto& [form, shelx] : forms) {
        Read(form + " U_IJ 1 2 3 4 5 6");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_THERM) << form;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_THERM_SHELX, shelx) << form;
    }
    // An isotropic kind is not bound to six values: the count drops from 6 to the 3 typed here.
    Read("THERM BISO 1.5 2 2.5");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_THERM_VALUES, 3);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.THERM_VALUES[0], 1.5f);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.THERM_VALUES[2], 2.5f);
}

// A refused line must lower KEYWORD_THERM even when an earlier line had raised it, but keep the
// values that line stored.
TEST_F(DisplacementKeywords, RefusedThermLinesLeaveNoConversionPending) {
    struct Refusal {
        std::string line;
        bool cell;
        std::string message;
    };
    const std::vector<Refusal> cases = {
        {"THERM BISO", true, "  Warning: at least 2 arguments are mandatory for THERM keyword ..."},
        {"ADP_SHELX", true, "  Warning: at least 2 arguments are mandatory for THERM keyword ..."},
        {"THERM U_IJ 1 2 3 4 5", true, "  Warning: 6 arguments are mandatory for THERM keyword ..."},
        {"THERM U_IJ 1 2 3 4 5 6", false, "  Cell parameters has to be known for anisotropic ADP calculations"},
        {"THERM BETA 1", false, "  Cell parameters has to be known for anisotropic ADP calculations"},
    };
    for (const Refusal& c : cases) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        // Gives the refusal something to undo: the flag is up and one value is stored. The cell is
        // set to the row's choice only afterwards.
        Read("THERM UISO 0.05");
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        const std::string out = Read(c.line);
        // The cell is tested before the number of values: "THERM BETA 1" without a cell gets the
        // cell message, though it is also five values short.
        EXPECT_TRUE(Has(out, c.message)) << c.line << "\n" << out;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_THERM) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_THERM_VALUES, 1) << c.line;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Read("THERM UISO 0.05");
    // The 1 reads well but the X does not, and nothing of the line is kept: the first value is
    // still 0.05.
    const std::string out = Read("THERM BISO 1 X");
    EXPECT_NE(out.find("   >> Error reading file at line: THERM !\n"), std::string::npos) << out;
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_THERM);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.THERM_VALUES[0], 0.05f);
}

// The number of path lengths is the number of values typed. The two refused lines that follow
// leave the three stored lengths as they were.
TEST_F(DisplacementKeywords, TransmissionPathLengths) {
    Read("TRANSMISSION 0.1 0.2 0.35");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSMISSION);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIM_TRANSMISSION, 3);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DIM_TRANSMISSION[2], 0.35f);
    std::string out = Read("TRANSMISSION");
    EXPECT_TRUE(Has(out, "  Warning: Argument(s) is(are) mandatory for TRANSMISSION keyword ...")) << out;
    // The readable 0.5 must not replace the first length, which stays 0.1, nor may the count fall
    // to 1.
    out = Read("TRANSMISSION 0.5 MM");
    EXPECT_NE(out.find("   >> Error reading file at line: TRANSMISSION !\n"), std::string::npos) << out;
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIM_TRANSMISSION, 3);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DIM_TRANSMISSION[0], 0.1f);
}

// The values stand for the constant, cosine and sine terms in that order. Those not typed become
// zero, words after the third are ignored, and an equals sign before the values is skipped.
// Numbers are printed ten characters wide with five decimals; 12345.67800 would need eleven, so
// the field is filled with asterisks.
TEST_F(DisplacementKeywords, TwoThetaShiftIsStoredAndPrinted) {
    struct Shift_Case {
        std::string line;
        float constant, cosine, sine;
        std::string printed;
    };
    const std::vector<Shift_Case> cases = {
        {"SHIFT_2TH 0.05", 0.05f, 0.0f, 0.0f,
         "   \n    > Shift 2theta (deg):   0.05000\n       . cosTheta shift :   0.00000\n       . sinTheta shift :   0.00000\n"},
        {"2THETA_SHIFT -0.1 0.02 -0.003 IGNORED", -0.1f, 0.02f, -0.003f,
         "   \n    > Shift 2theta (deg):  -0.10000\n       . cosTheta shift :   0.02000\n       . sinTheta shift :  -0.00300\n"},
        {"SHIFT_2THETA 1 2", 1.0f, 2.0f, 0.0f,
         "   \n    > Shift 2theta (deg):   1.00000\n       . cosTheta shift :   2.00000\n       . sinTheta shift :   0.00000\n"},
        {"2TH_SHIFT = 12345.678", 12345.678f, 0.0f, 0.0f,
         "   \n    > Shift 2theta (deg):**********\n       . cosTheta shift :   0.00000\n       . sinTheta shift :   0.00000\n"},
    };
    // Without a reset, "SHIFT_2THETA 1 2" also proves that the sine term is set back to zero,
    // since the row before left -0.003.
    for (const Shift_Case& c : cases) {
        EXPECT_EQ(Read(c.line), c.printed) << c.line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_CONSTANT, c.constant) << c.line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_COS, c.cosine) << c.line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_SIN, c.sine) << c.line;
    }
    // Three known values that both refused lines below must leave alone: neither 0.5 nor 0.7 may
    // be stored when the field between them does not read.
    Read("SHIFT_2TH 0.1 0.2 0.3");
    std::string out = Read("SHIFT_2TH 0.5 X 0.7");
    EXPECT_EQ(out, " \n   >> Error reading file at line: SHIFT_2TH !\n \n");
    out = Read("SHIFT_2TH");
    EXPECT_TRUE(Has(out, "  Warning: Argument(s) is(are) mandatory for SHIFT_2TH keyword ...")) << out;
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_CONSTANT, 0.1f);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_COS, 0.2f);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHIFT_2TH_SIN, 0.3f);
}

}  // namespace
