/*
 * Checks the helpers that keyword readers use on their arguments: the warning for a wrong count,
 * the split into fields, the removal of an option, the clean-up of a format and the reading of two
 * labels with a value. Most of them work in place on values passed by the caller, so the tests
 * often plant old contents first to see what is overwritten and what is kept. TEST_ARG_STRING also
 * changes the Cartesian frame in the shared state, which has to be reset between cases.
 */
#include "calculator/keywords/argument_routines.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

// Returns what CHECK_ARG writes to standard output. Capture starts just before the call and ends
// right after it, so nothing else gets into the text.
std::string Screen_Of_Check(const std::string& count, const std::string& keyword) {
    testing::internal::CaptureStdout();
    Calculator::CHECK_ARG(count, keyword);
    return testing::internal::GetCapturedStdout();
}

TEST(CheckArg, WarningsByCountText) {
    Calculator_Test::Scratch_Folder folder;
    struct Case {
        std::string count, keyword, middle;
    };
    // The count is text, not a number. "0", "-1", "9" and "unknown" each have their own wording,
    // and other text is put into the sentence as it is, so an empty count leaves two blanks before
    // "arguments". UB_MATRIX is reported as MATRIX.
    const std::vector<Case> cases = {
        {"0", "EDIT", "  Warning: Argument(s) is(are) mandatory for EDIT keyword ..."},
        {"-1", "X", "  Warning: At least one argument is mandatory for X keyword ..."},
        {"9", "UB_MATRIX", "  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ..."},
        {"unknown", "SORT", " Warning: Unknown argument for SORT ..."},
        {"3", "FIND_HKL", "  Warning: 3 arguments are mandatory for FIND_HKL keyword ..."},
        {"", "GEN_HKL", "  Warning:  arguments are mandatory for GEN_HKL keyword ..."},
    };
    for (const Case& c : cases) {
        // WRITE_INFO shows each line after two blanks; an empty line is three blanks.
        EXPECT_EQ(Screen_Of_Check(c.count, c.keyword), "   \n  " + c.middle + "\n   \n") << c.count;
    }
}

TEST(GetArgString, SplitsOnBlanksOnly) {
    std::array<std::string, 20> args{};
    Calculator::GET_ARG_STRING("  Fe1   O2 2.5", 3, args);
    EXPECT_EQ(args[0], "Fe1");
    EXPECT_EQ(args[1], "O2");
    EXPECT_EQ(args[2], "2.5");
    // Old text in each slot shows that a requested field missing from the line is blanked, not
    // left as it was.
    args.fill("old");
    Calculator::GET_ARG_STRING("  Fe1   O2 2.5", 4, args);
    EXPECT_EQ(args[3], "");
    // Commas do not separate and quotes do not group, so "c d" in quotes becomes two fields. The
    // long word is the fourth and is not asked for.
    Calculator::GET_ARG_STRING("a,b \"c d\" " + std::string(70, 'z'), 3, args);
    EXPECT_EQ(args[0], "a,b");
    EXPECT_EQ(args[1], "\"c");
    EXPECT_EQ(args[2], "d\"");
    // A field holds 64 characters at most; the other six are dropped.
    Calculator::GET_ARG_STRING(std::string(70, 'z'), 1, args);
    EXPECT_EQ(args[0], std::string(64, 'z'));
}

TEST(TestArgString, RemovesTheOptionAndSetsTheFrame) {
    struct Case {
        std::string option;
        std::vector<std::string> in;
        std::vector<std::string> out;
        bool found;
        std::string frame;
    };
    // The later arguments move up to close the gap. The option matches alone or with an underscore
    // and a frame letter, so SHAPES is left alone, and so is "vol" in lower case. When two
    // arguments match, only the last is removed and its letter sets the frame.
    const std::vector<Case> cases = {
        {"BVS", {"FE1", "BVS", "ANG"}, {"FE1", "ANG"}, true, "A"},
        {"BVS", {"FE1", "ANG", "BVS"}, {"FE1", "ANG"}, true, "A"},
        {"SHAPE", {"SHAPE_C"}, {}, true, "C"},
        {"SHAPE", {"SHAPES"}, {"SHAPES"}, false, "A"},
        {"SHAPE", {"SHAPE_A", "SHAPE_C"}, {"SHAPE_A"}, true, "C"},
        {"VOL", {"vol"}, {"vol"}, false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + std::to_string(c.in.size()));
        // The frame lives in the shared state, so without this reset a C from one case would carry
        // over into the next.
        Calculator::Shared_State().SETTINGS_DATA.cartesian_frame = Calculator::Cartesian_Frame{};
        std::array<std::string, 20> args{};
        for (std::size_t i = 0; i < c.in.size(); ++i) args[i] = c.in[i];
        // The number of arguments goes in and comes back reduced by the removed option; only the
        // first n slots are compared afterwards.
        int n = static_cast<int>(c.in.size());
        bool found = false;
        Calculator::TEST_ARG_STRING(c.option, args, n, found);
        EXPECT_EQ(found, c.found);
        ASSERT_EQ(n, static_cast<int>(c.out.size()));
        for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(args[i], c.out[i]);
        EXPECT_EQ(Calculator::Shared_State().SETTINGS_DATA.cartesian_frame.type, c.frame);
    }
    // The last case finds no option, so this is the axis text of a freshly reset frame.
    EXPECT_EQ(Calculator::Shared_State().SETTINGS_DATA.cartesian_frame.axis_text, "x // a");
}

TEST(VerifFormat, StripsQuotesAndParentheses) {
    // Only the outer pair of parentheses remains; the inner pair around F8.2 goes. In the second
    // input the quotes go and the missing outer pair is added.
    std::string f = "(3I4,2(F8.2))";
    Calculator::VERIF_FORMAT(f);
    EXPECT_EQ(f, "(3I4,2F8.2)");
    f = "'3I4,2F8.2'";
    Calculator::VERIF_FORMAT(f);
    EXPECT_EQ(f, "(3I4,2F8.2)");
    // An overlong format is cut to at most 32 characters, and the closing parenthesis must still
    // be there after the cut.
    f = std::string(40, 'I');
    Calculator::VERIF_FORMAT(f);
    EXPECT_LE(f.size(), 32u);
    EXPECT_EQ(f.back(), ')');
}

TEST(GetArgAbx, LabelsAndValueInEitherOrder) {
    struct Case {
        std::vector<std::string> args;
        float value_before, value_after;
        bool ok;
    };
    // The value may come first or last. A value of 0 is accepted but leaves the old 5.0 in place.
    // Three labels, trailing letters after a number and a division by zero are refused, also
    // without touching the value.
    const std::vector<Case> cases = {
        {{"C8", "C10", "1.2"}, 5.0f, 1.2f, true},
        {{"1.2", "C8", "C10"}, 5.0f, 1.2f, true},
        {{"C8", "C10", "0"}, 5.0f, 5.0f, true},
        {{"C8", "C10", "C11"}, 5.0f, 5.0f, false},
        {{"C8", "C10", "1.2abc"}, 5.0f, 5.0f, false},
        // A fraction is its quotient, in either place: "1/2" is the midpoint, not 1.
        {{"C8", "C10", "1/2"}, 5.0f, 0.5f, true},
        {{"1/3", "C8", "C10"}, 5.0f, 1.0f / 3.0f, true},
        {{"C8", "C10", "-3/2"}, 5.0f, -1.5f, true},
        {{"C8", "C10", "1/0"}, 5.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        float value = c.value_before;
        std::string a1, a2;
        // Starts as true, so a refusal passes only if the routine itself sets it to false.
        bool ok = true;
        Calculator::GET_ARG_ABX(c.args, value, a1, a2, ok);
        EXPECT_EQ(ok, c.ok) << c.args[0];
        EXPECT_FLOAT_EQ(value, c.value_after) << c.args[0];
        // The labels are checked only for accepted lines; nothing is required of them after a
        // refusal.
        if (c.ok) {
            EXPECT_EQ(a1, "C8");
            EXPECT_EQ(a2, "C10");
        }
    }
}

}  // namespace
