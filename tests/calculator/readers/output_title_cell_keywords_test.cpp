// The output-request, title and cell keywords: ACTA opens the CIF output with its banner,
// the CREATE_ switches, the title as typed, and the cell in its numeric forms with the
// uncertainties it gives, the wavelength form, the refusals and the angles of a named
// reflection file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/readers/input_data_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Read_Lines;
using Input_Data_Test::Cif_Keys;
using Cell = std::array<float, 6>;

// The fixture adds nothing to its base and only gives these tests a suite name. The base installs
// the reader as the keyword hook and swaps the CIF writer for a recorder that fills Cif_Keys.
class OutputTitleCell : public Input_Data_Test::Input_Data_Reader_Test {};

// The count of numbers picks the form: one length serves a, b and c; two are a = b and c; three
// are a, b, c; a fourth is beta, with alpha and gamma at 90; six are the whole cell, and numbers
// after the sixth are dropped when there are eight. A bracket counts in units of the last digit
// written, so 10.123(12) gives 0.012 and 120.5(2) gives 0.2, and a length copied to another axis
// takes its uncertainty along.
TEST_F(OutputTitleCell, NumericCellFormsAreCompletedByTheirCount) {
    struct Case {
        const char* line;
        Cell cell;
        Cell su;
        bool su_known;
        const char* echo;
    } cases[] = {
        {"CELL 5.4307", {5.4307f, 5.4307f, 5.4307f, 90, 90, 90}, {}, false,
         "  > CELL PARAMETERS:     5.4307    5.4307    5.4307   90.0000   90.0000   90.0000"},
        {"CELL 4.9 5.4", {4.9f, 4.9f, 5.4f, 90, 90, 90}, {}, false, nullptr},
        {"CELL 5 6 7", {5, 6, 7, 90, 90, 90}, {}, false, nullptr},
        {"CELL 5 6 7 100", {5, 6, 7, 90, 100, 90}, {}, false,
         "  > CELL PARAMETERS:     5.0000    6.0000    7.0000   90.0000  100.0000   90.0000"},
        {"CELL 5 6 7 91 92 93", {5, 6, 7, 91, 92, 93}, {}, false, nullptr},
        {"CELL 5 6 7 91 92 93 94 95", {5, 6, 7, 91, 92, 93}, {}, false, nullptr},
        {"CELL 5.4307(3) 5.4307(3) 5.4307(3) 90 90 90", {5.4307f, 5.4307f, 5.4307f, 90, 90, 90},
         {0.0003f, 0.0003f, 0.0003f, 0, 0, 0}, true, nullptr},
        {"CELL 10.123(12) 120.5(2)", {10.123f, 10.123f, 120.5f, 90, 90, 90}, {0.012f, 0.012f, 0.2f, 0, 0, 0}, true, nullptr},
    };
    // SetUp runs again for each case, because flags and uncertainties left by the case before
    // could satisfy or spoil the checks of the next one.
    for (const Case& c : cases) {
        SetUp();
        const std::string screen = Input(c.line);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[i], c.cell[i], 1e-5) << c.line << " " << i;
            EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD[i], c.su[i], 1e-7) << c.line << " " << i;
        }
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN, c.su_known) << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) << c.line;
        // Eight numbers must not be taken for the wavelength form either: the leading 5 is a, not
        // lambda.
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) << c.line;
        // A null echo means that the case leaves the printed cell unchecked.
        if (c.echo) {
            EXPECT_TRUE(Has(screen, "   \n  " + std::string(c.echo) + "\n")) << screen;
        }
    }
}

// A cell file behind a path longer than an argument field (64 characters) is named whole: its
// extension chooses the reader and the file is read.
TEST_F(OutputTitleCell, ACellFileBehindALongPathIsRead) {
    // The folder part alone has 67 characters and the path 74, so a cut at 64 would lose the file
    // name and the extension that selects the reader.
    const std::string folder = "a_rather_long_folder_name_for_testing/another_long_subfolder_name_x";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/c.rmat";
    ASSERT_GT(path.size(), 64u);
    Calculator_Test::Write_File(path, "RMAT\nCELL 3.1 3.2 3.3 90 90 120\n");
    const std::string screen = Input("CELL " + path);
    EXPECT_FALSE(Has(screen, "Error reading file")) << screen;
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_FILE_RMAT);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CELL_RMAT_FILE_NAME, path);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (Cell{3.1f, 3.2f, 3.3f, 90, 90, 120}));
}

TEST_F(OutputTitleCell, ANewCellReplacesTheUncertaintiesOfTheLastOne) {
    Input("CELL 5.4307(3) 5.4307(3) 5.4307(3) 90 90 90");
    // Without this the checks below would pass even if no uncertainty had ever been stored.
    ASSERT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    Input("CELL 6 7 8");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, Cell{});
}

// Seven is the one count here that shifts the meaning of the numbers: the first becomes the
// wavelength and the other six are the cell in its usual order.
TEST_F(OutputTitleCell, SevenNumbersGiveTheWavelengthFirst) {
    const std::string screen = Input("CELL 0.71073 5 6 7 90 100 90");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.71073f);  // no anticathode lock
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (Cell{5, 6, 7, 90, 100, 90}));
    // A missing wavelength line fails here too, since find then returns npos, the largest value,
    // which is less than nothing.
    EXPECT_LT(screen.find("  > WAVELENGTH (A):   0.71073\n"), screen.find("  > CELL PARAMETERS: ")) << screen;
    EXPECT_TRUE(Cif_Keys.empty());  // no CIF output without ACTA
    // With CIF output on, the wavelength item is asked for; uncertainties are refused here.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Input("CELL 1.5406 5 6 7 90 100 90");
    // A single entry shows that the first CELL line, read with CIF output off, asked for nothing.
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"WAVE"}));
    const std::string refused = Input("CELL 1.2 5(1) 6 7 90 100 90");
    EXPECT_TRUE(Has(refused, "   >> Error reading file at line: CELL !")) << refused;
    // The refused line began with 1.2; the wavelength of the line before it must survive.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.5406f);
}

TEST_F(OutputTitleCell, RefusedCellLinesChangeNothing) {
    // This gives the refused lines a cell they could damage; the flag is then lowered so that a
    // line raising it would be seen.
    Input("CELL 5 6 7 91 92 93");
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    // A wrong count, including five numbers, gets the warning about arguments; a field that is no
    // number or has a broken bracket gets the read error. The last case shows that the ending
    // after the final dot chooses the P4P reader.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"CELL", "  Warning: 6 arguments are mandatory for CELL keyword ..."},
        {"CELL 5 6 7 90 90", "  Warning: 6 arguments are mandatory for CELL keyword ..."},
        {"CELL 5 X 7", "   >> Error reading file at line: CELL !"},
        {"CELL 5 6 7 90(1 90 90", "   >> Error reading file at line: CELL !"},
        {"CELL 5(x) 6 7", "   >> Error reading file at line: CELL !"},
        {"CELL missing.data.p4p", "   >>> Problem reading P4P file <<<"},
    };
    // No reset is made between the cases: each must leave the cell as it found it, so damage done
    // by one also shows in those after it.
    for (const Case& c : cases) {
        const std::string screen = Input(c.line);
        EXPECT_TRUE(Has(screen, c.message)) << c.line << "\n" << screen;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (Cell{5, 6, 7, 91, 92, 93})) << c.line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) << c.line;
        EXPECT_FALSE(Has(screen, "CELL PARAMETERS")) << c.line;
    }
}

// The text after the slash is dropped, leaving the one-number form: neither 1.5 as a quotient nor
// a = b = 3 with c = 2.
TEST_F(OutputTitleCell, ASlashEndsTheCellArguments) {
    Input("CELL 3/2");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (Cell{3, 3, 3, 90, 90, 90}));
}

// Every CELL line gives the loaded reflections of a named reflection file the d and
// sin(theta)/lambda of that cell, and theta when a wavelength is known. Orthorhombic cells:
// 1/d = |(h/a, k/b, l/c)|; theta = asin(lambda / 2d).
TEST_F(OutputTitleCell, EachCellGivesTheLoadedReflectionsItsMetrics) {
    using Calculator::Shared_State;
    Calculator::DEALLOCATE_HKL_ARRAYS();
    Shared_State().SETTINGS_DATA.Max_ref = 10;
    Calculator::ALLOCATE_HKL_ARRAYS();
    auto& A = Shared_State().HKL_ARRAYS;
    // The first reflection depends on a alone, while the second mixes all three axes, so exchanged
    // axes would show.
    const int hkl[2][3] = {{1, 0, 0}, {1, 2, 3}};
    for (std::size_t i = 0; i < 2; ++i) {
        A.h[i] = hkl[i][0];
        A.k[i] = hkl[i][1];
        A.l[i] = hkl[i][2];
    }
    A.hkl_count = 2;
    // A lambda of 0 skips the theta check. For a = 4 and lambda 0.71073, reflection 1 0 0 has d =
    // 4, sin(theta)/lambda = 0.125 and theta = asin(0.71073 / 8), about 5.097 degrees. The
    // tolerances of the first two checks scale with the value expected.
    const auto expect_cell = [&](double a, double b, double c, double lambda) {
        for (std::size_t i = 0; i < 2; ++i) {
            const double d = 1.0 / std::hypot(hkl[i][0] / a, hkl[i][1] / b, hkl[i][2] / c);
            EXPECT_NEAR(A.d_hkl[i], d, 1e-4 * d) << i;
            EXPECT_NEAR(A.sinTheta_lambda[i], 0.5 / d, 1e-4 / d) << i;
            if (lambda > 0) {
                EXPECT_NEAR(A.Theta_hkl[i], std::asin(lambda / (2 * d)) * 180.0 / std::acos(-1.0), 1e-3) << i;
            }
        }
    };
    // The reflections are loaded, but KEYWORD_FILE is still down, and that flag decides whether a
    // cell is applied to them.
    Input("CELL 5");
    EXPECT_EQ(A.d_hkl[0], 0.0f);  // no reflection file named: nothing to derive
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
    const std::string screen = Input("CELL 5 6 7");
    expect_cell(5, 6, 7, 0);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.THETA_COMPUTED);  // theta waits for a wavelength
    EXPECT_FALSE(Has(screen, "mandatory")) << screen;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    Input("CELL 4 6 8");
    expect_cell(4, 6, 8, 0.71073);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.THETA_COMPUTED);
    Input("CELL 10 11 12");  // the angles of an earlier cell are replaced
    expect_cell(10, 11, 12, 0.71073);
    // WAVE alone recomputes theta from the stored cell; d must stay that of 10 11 12.
    Input("WAVE 1.5406");  // and those of an earlier wavelength
    expect_cell(10, 11, 12, 1.5406);
    Calculator::DEALLOCATE_HKL_ARRAYS();
}

TEST_F(OutputTitleCell, ActaOpensTheCifOutputWithItsBanner) {
    Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE = {"#####", "# created by the calculator   ", "", "", "#####"};
    EXPECT_EQ(Input("ACTA"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF);
    Input("CIF");  // the file is open: one data block only
    (void)runtime::Write_Line(Calculator::CIF_OUTPUT_UNIT, "_cell_length_a 5");
    (void)runtime::Close(Calculator::CIF_OUTPUT_UNIT);
    // The banner's second line is expected without its trailing blanks. Six empty lines separate
    // the banner from the data block.
    std::vector<std::string> expected{"#####", "# created by the calculator", "", "", "#####", "", "", "", "", "",
                                      "", "data_vernadin", "", "_cell_length_a 5"};
    EXPECT_EQ(Read_Lines("vernadin.cif"), expected);
    // Once closed (a new run), CREATE_CIF opens it afresh.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = false;
    Input("CREATE_CIF");
    (void)runtime::Close(Calculator::CIF_OUTPUT_UNIT);
    // Only the hand-written cell item is taken off: the new file must hold one fresh header, with
    // nothing kept from the earlier one.
    expected.pop_back();
    EXPECT_EQ(Read_Lines("vernadin.cif"), expected);
}

// Each case names its switch by a pointer to member, so the same table serves to read all five
// switches.
TEST_F(OutputTitleCell, ExportRequestsTurnTheirSwitchOn) {
    struct Case {
        const char* line;
        bool Calculator::Settings_Data::*flag;
    } cases[] = {{"CREATE_ACE", &Calculator::Settings_Data::create_ACE},
                 {"CREATE_CEL", &Calculator::Settings_Data::create_CEL},
                 {"CREATE_LMK", &Calculator::Settings_Data::create_LMK},
                 {"CREATE_SCN", &Calculator::Settings_Data::create_SCN},
                 {"CREATE_INS", &Calculator::Settings_Data::create_INS}};
    // Without the fresh SetUp the switches of earlier cases would stay on and the count below
    // would exceed one. The extra word on the line must have no effect.
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(Input(std::string(c.line) + " ignored"), "");
        EXPECT_TRUE(Shared_State().SETTINGS_DATA.*c.flag) << c.line;
        int on = 0;
        for (const Case& other : cases) on += Shared_State().SETTINGS_DATA.*other.flag ? 1 : 0;
        EXPECT_EQ(on, 1) << c.line;
    }
}

// Lower case and the double blank survive because the title comes from the typed text, not from
// the upper-case copy that Input passes beside it. A bare TITLE clears the earlier title, and 100
// characters are cut to 80.
TEST_F(OutputTitleCell, TheTitleIsKeptAsTypedAndCutTo80) {
    std::string screen = Input("TITL my compound  (form II)");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "my compound  (form II)");
    EXPECT_TRUE(Has(screen, "   \n    . TITL: my compound  (form II)\n")) << screen;
    screen = Input("TITLE");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "");
    EXPECT_TRUE(Has(screen, "    . TITL: \n")) << screen;
    Input("TITL " + std::string(100, 'z'));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, std::string(80, 'z'));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_TITL);
}

}  // namespace
