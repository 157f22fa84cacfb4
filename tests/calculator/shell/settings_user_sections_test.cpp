// The user transformation matrices, user shortcuts and programs sections of the settings file.
// The debug lines of data/settings_user_sections/vernadin.ini were written by gfortran
// (data/settings_user_sections/debug_lines.f90).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "tests/calculator/shell/settings_test_support.hpp"

namespace {

using Calculator::Shared_State;

using Mat = LTMD::Mat3<float>;
// Start-up value of the five user matrices, and what a refused line leaves in place. The inner
// braces are rows, while the settings file lists the numbers by columns.
const Mat Identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Entry 33 + k of the table (user matrix k).
const Mat& User_Matrix(int k) { return Shared_State().TRANSF_MAT[Calculator::Transf_Mat_Builtin + k - 1]; }

// Text a slot carries until a settings line replaces it; for k = 4 it is "#u 4: user matrix #4".
std::string Start_Up_Text(int k) { return "#u " + std::to_string(k) + ": user matrix #" + std::to_string(k); }

class SettingsUserSections : public Settings_Test::Settings_File_Test {};

TEST_F(SettingsUserSections, WithoutTheSectionsEverythingKeepsItsStartUpValue) {
    // A copy, not a reference, because the program names are compared with it after the reading.
    const Calculator::Settings_Data before = Shared_State().SETTINGS_DATA;
    // Both lines under [OTHER SECTION] are well formed as a matrix and a shortcut, so the section
    // header alone must keep them out.
    Read_Ini("[USER]\nname = Curie\n\n[OTHER SECTION]\nmat_1 = 2 0 0 0 2 0 0 0 2\nLM = LIST_MAT\n");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 0);
    EXPECT_EQ(Shared_State().SETTINGS_DATA.SHORTCUT_count, 0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(User_Matrix(k), Identity) << k;
        EXPECT_EQ(Shared_State().USER_MAT_TEXT[k - 1], Start_Up_Text(k));
    }
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Structure_solution_name, before.Structure_solution_name);
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Absorption_correction_cif_ref, before.Absorption_correction_cif_ref);
}

TEST_F(SettingsUserSections, MatricesAreReadColumnByColumnWithTheirTexts) {
    // Slot 4 is offered twice, once indented and once after the blank line that ends the section,
    // and neither line may reach it.
    Read_Ini("[USER TRANSFORMATION MATRICES]\n"
             "mat_1 = 1 1 0 -1 1 0 0 0 1 ! a-b,a+b,c\n"
             "  mat_4 = 3 0 0 0 3 0 0 0 3 ! indented: ignored, the section goes on\n"
             "MAT_2 = 0 1 0 1 0 0 0 0 -1\n"
             "mat_3 = 1 2 3 4 5 6 7 8 ! eight numbers\n"
             "mat_5 = 2 0 0 / !\n"
             "! comment = 9 9 9 9 9 9 9 9 9\n"
             "\n"
             "mat_4 = 4 0 0 0 4 0 0 0 4 ! after the blank line: not read\n");
    // The first three numbers, 1 1 0, fill the first column, so the first row is 1 -1 0; reading
    // by rows would give the transpose. The outer parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(User_Matrix(1), (Mat{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[0], "a-b,a+b,c");
    EXPECT_EQ(User_Matrix(2), (Mat{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}));
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[1], "MAT_2 = 0 1 0 1 0 0 0 0 -1");  // no "!": the whole line
    EXPECT_EQ(User_Matrix(3), Identity);                         // eight numbers: unchanged
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[2], "eight numbers");
    EXPECT_EQ(User_Matrix(4), Identity);
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[3], Start_Up_Text(4));
    // 2 0 0 fills the first column; the six numbers cut off by "/" become zero and do not keep the
    // identity's values.
    EXPECT_EQ(User_Matrix(5), (Mat{{{2, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));  // "/" ends the list
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[4], Start_Up_Text(5));                        // "!" last: text kept
    // Lines for slots 1, 2, 3 and 5 are taken, so 5 is the highest slot and not a number of
    // matrices.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 5);
    // Matrices 3 and 4 stay undefined: USER_MAT refuses them.
    EXPECT_EQ(Calculator::Shared_State().USER_MAT_DEFINED, (std::array<bool, 5>{true, true, false, false, true}));
}

TEST_F(SettingsUserSections, RepeatedAndOutOfOrderKeys) {
    Read_Ini("[USER TRANSFORMATION MATRICES]\n"
             "mat_3 = 0 0 1 0 1 0 1 0 0 ! c,b,a\n"
             "mat_3 = 0 1 0 0 0 1 1 0 0 ! b,c,a\n"
             "mat_10 = -1 0 0 0 -1 0 0 0 -1 ! counts as mat_1\n"
             "mat_6 = 5 5 5 5 5 5 5 5 5 ! no such slot\n"
             "mat_2 = NaN 0 0 0 1 0 0 0 1 ! no number\n");
    // mat_10 goes to slot 1 and mat_6 has no slot, so 3 stays the highest although it came first.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 3);  // the highest slot read
    EXPECT_EQ(User_Matrix(3), (Mat{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}));
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[2], "b,c,a");
    EXPECT_EQ(User_Matrix(1), (Mat{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}));
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[0], "counts as mat_1");
    // One NaN refuses the whole matrix, yet the text after "!" is still taken, so a new text does
    // not mean that the slot is defined.
    EXPECT_EQ(User_Matrix(2), Identity);
    EXPECT_EQ(Shared_State().USER_MAT_TEXT[1], "no number");
    EXPECT_EQ(User_Matrix(4), Identity);
    EXPECT_EQ(Calculator::Shared_State().USER_MAT_DEFINED, (std::array<bool, 5>{true, false, true, false, false}));
}

TEST_F(SettingsUserSections, Shortcuts) {
    std::string text = "[USER SHORTCUTS]\n"
                       "LM = LIST_MAT ! list the matrices\n"
                       "lm = LIST_MAT\n"
                       "  LS = LIST_SG\n"
                       "LONG =   SG_ALL P 21/c ANGLE 90 DIST 2.5 3.5 NOW\n"
                       "THIRTY_CHARACTERS_OF_THE_WORD!    X = WORD CUT\n"
                       "! C = commented\n";
    // Six entries stand before these six, so the ten places are full at K10.
    for (int i = 7; i <= 12; ++i) text += "K" + std::to_string(i) + " = CMD" + std::to_string(i) + "\n";
    text += "\n[USER SHORTCUTS]\n";  // a later header with an empty body
    text += "\n[OPTIONS]\nexpert_mode = 1\n";
    Read_Ini(text);
    const Calculator::Settings_Data& s = Shared_State().SETTINGS_DATA;
    // The later header starts the table again; its body ended at once.
    EXPECT_EQ(s.SHORTCUT_count, 0);

    // The search needs a newline before the header, so it finds the second one. The + 1 keeps the
    // blank line that ends the first table and drops the rest.
    Read_Ini(text.substr(0, text.find("\n[USER SHORTCUTS]\n", 1) + 1));
    ASSERT_EQ(s.SHORTCUT_count, 10);
    EXPECT_EQ(s.SHORTCUT_KW[0], "LM");
    EXPECT_EQ(s.SHORTCUT_DETAILS[0], "LIST_MAT");
    // Keys keep their case and are not merged: LM and lm take two places with the same command.
    EXPECT_EQ(s.SHORTCUT_KW[1], "lm");
    EXPECT_EQ(s.SHORTCUT_KW[2], "  LS");
    EXPECT_EQ(s.SHORTCUT_DETAILS[2], "LIST_SG");
    // 32 characters counted from the one after "=", then left-adjusted.
    EXPECT_EQ(s.SHORTCUT_DETAILS[3], std::string("   SG_ALL P 21/c ANGLE 90 DIST 2.5 3.5 NOW").substr(0, 32).substr(3));
    // The word is cut at 32 characters before its trailing blanks go; "!" before "=" is text.
    EXPECT_EQ(s.SHORTCUT_KW[4], "THIRTY_CHARACTERS_OF_THE_WORD!");
    EXPECT_EQ(s.SHORTCUT_DETAILS[4], "WORD CUT");
    EXPECT_EQ(s.SHORTCUT_KW[5], "! C");
    EXPECT_EQ(s.SHORTCUT_DETAILS[5], "commented");
    EXPECT_EQ(s.SHORTCUT_KW[9], "K10");  // K11 is the eleventh: not taken
}

TEST_F(SettingsUserSections, ProgramsUnderEitherHeader) {
    // Keys match in upper or lower case, and the value loses its leading blanks and the part from
    // "!" on.
    Read_Ini("[STRUCTURE PROGRAMS]\nSTRUCTURE_SOLUTION_NAME =   SHELXT ! 2015\n\n"
             "[PROGRAMS]\nstructure_refinement_name = SHELXL-2014\nno key line\n"
             "absorption_correction_name = not read\n");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Structure_solution_name, "SHELXT");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Structure_refinement_name, "SHELXL-2014");
    // The line without a key ends the section, so the line after it is not reached.
    EXPECT_NE(Shared_State().SETTINGS_DATA.Absorption_correction_name, "not read");
}

TEST_F(SettingsUserSections, DebugLinesAsWrittenByFortran) {
    const std::string data = REFINORA_TEST_DATA "/settings_user_sections/";
    Write_Ini(Calculator_Test::Read_File(data + "vernadin.ini"));
    // Debug output must be on before the reading, or the dumps compared below would not be there.
    Debug_On();
    Read_Settings();
    const std::vector<std::string> expected = Calculator_Test::Read_Lines(data + "debug_lines.txt");
    const std::vector<std::string> lines = Debug_Lines();
    // Stops the test when lines are too few, because the subtraction from end() below would
    // otherwise step before begin().
    ASSERT_GE(lines.size(), expected.size());
    // The user sections' dumps close the debug output of the reading.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
}

}  // namespace
