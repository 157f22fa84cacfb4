// The direct and reciprocal cell: the report against lines written by a Fortran program with
// the same formats, the supplement of impossible angles, the refusal of flat cells and the
// silent mode; the UB display.
#include "calculator/geometry/cell_volume.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// For an empty or all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the
// result is an empty string and no case has to be singled out.
std::string Trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

std::vector<std::string> Trimmed_Lines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) out.push_back(Trimmed(l));
    return out;
}

// Blank lines inside the text are kept as empty strings, because the tests compare line positions.
// The newline that ends the text adds no extra entry, so a silent run gives an empty vector.
std::vector<std::string> Screen_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Trimmed(line));
    return lines;
}

std::vector<std::string> Cif_Keys;
// Stands in for the CIF writer: it stores the key of each request in order and writes nothing. The
// key is copied into a string, so the record does not depend on how long the caller's text lives.
void Record_Cif(std::string_view key) { Cif_Keys.emplace_back(key); }

// The calculation takes its input from the shared state and leaves its results there, so a test
// sets the cell with Cell, calls Run for the printed lines, then reads the shared state. That
// state outlives a test: SetUp resets the flags, the cell data and the debug state and installs
// the CIF recorder, and TearDown removes it again.
class Cell_Volume : public ::testing::Test {
  protected:
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().DEBUG = Debug_State{};
        Cif_Keys.clear();
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif;
    }
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    // Takes the three lengths, then the three angles in degrees. The keyword flag is raised on
    // each call because a refused cell lowers it; without that, a case following a refusal would
    // start with the flag already down.
    void Cell(std::array<float, 6> p) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = p;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    }
    std::vector<std::string> Run(const char* mode) {
        testing::internal::CaptureStdout();
        VOLUME_CALCULATION(mode);
        return Screen_Lines(testing::internal::GetCapturedStdout());
    }
    Calculator_Test::Scratch_Folder folder_;
};

// Reference lines lose their trailing blanks just as the captured ones do, so padding at the end
// of a line never decides a comparison.
std::vector<std::string> Expected(const char* name) {
    return Trimmed_Lines(Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name));
}

TEST_F(Cell_Volume, ReportMatchesTheFortranLines) {
    Cell({7.1f, 9.25f, 11.3f, 90.0f, 104.5f, 90.0f});
    EXPECT_EQ(Run("out"), Expected("cell_report_monoclinic.txt"));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    // The matrices are those of the cell: the metric tensor holds the squared lengths.
    EXPECT_NEAR(Shared_State().CELL_MATRICES.METRIC_TENSOR[0][0], 7.1f * 7.1f, 1e-3);
    // With alpha and gamma at 90 degrees the b axis is perpendicular to a and c, so b* is simply
    // 1/b and this element is 1/9.25^2 = 0.011687. The a and c elements would also need sin(beta).
    EXPECT_NEAR(Shared_State().CELL_MATRICES.REC_METRIC_TENSOR[1][1], 1.0f / (9.25f * 9.25f), 1e-6);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME * Shared_State().CELL_AND_BEAM_DATA.REC_CELL_VOLUME, 1.0f, 1e-6);
}

// The cell taken is not the cell given: the report says so under its heading, and every
// record of the cell (the library's included) holds the supplements.
TEST_F(Cell_Volume, ImpossibleAnglesAreReplacedByTheirSupplements) {
    Cell({5.0f, 6.0f, 7.0f, 130.0f, 130.0f, 130.0f});
    std::vector<std::string> expected = Expected("cell_report_obtuse.txt");
    const std::vector<std::string> told = {
        "", "    ! The angles 130.00, 130.00, 130.00 add up to more than 360 degrees and span no cell: their "
            "supplements 50.00, 50.00, 50.00 are taken instead !", ""};
    // The reference file holds the report of the 50 degree cell without the notice. The notice,
    // with a blank line on either side, goes in after the first four lines, which are the heading.
    expected.insert(expected.begin() + 4, told.begin(), told.end());
    EXPECT_EQ(Run("out"), expected);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[3], 50.0f);
    // The library's record is rebuilt with the angles reported, and holds their volume.
    const auto& record = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(record.Angles[std::size_t(i)], 50.0f);
    EXPECT_NEAR(record.Volume, Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 1e-3);
    // Silent callers (the structure readers) tell it too: 120, 120, 130 becomes 60, 60, 50, of
    // volume 125 sqrt(1 - 2 cos^2 60 - cos^2 50 + 2 cos^2 60 cos 50) = 79.865 A3.
    Cell({5.0f, 5.0f, 5.0f, 120.0f, 120.0f, 130.0f});
    const std::vector<std::string> silent = Run("no_out");
    // Only the notice and its two blank lines are expected, none of the report. The count is
    // asserted first because the next check indexes the vector.
    ASSERT_EQ(silent.size(), 3u);
    EXPECT_EQ(silent[1], "    ! The angles 120.00, 120.00, 130.00 add up to more than 360 degrees and span no cell: "
                         "their supplements 60.00, 60.00, 50.00 are taken instead !");
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 79.865f, 2e-3f);
    // Three angles of 120 degrees give D = -1 exactly and are kept (a flat cell, refused).
    Cell({5.0f, 5.0f, 5.0f, 120.0f, 120.0f, 120.0f});
    // The sum is exactly 360 and not more, so no supplement is taken. The volume factor is 1 -
    // 3(0.25) - 2(0.125) = 0, which is why the cell is flat.
    Run("no_out");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[3], 120.0f);
}

// Angles of which one is larger than the two others together make no cell, and their
// supplements (170, 170, 10; V = 3.27 A3) would be another one: the cell is refused as given.
TEST_F(Cell_Volume, AnglesThatMakeNoCellAreRefusedNotReplaced) {
    // In the first two cases one angle exceeds the sum of the others: 170 > 20 and 100 > 40. The
    // third adds up to 440, more than 360, yet its supplements 10, 10, 80 fail the same way (80 >
    // 20), so a sum above 360 alone must not lead to a replacement.
    for (const std::array<float, 6>& p : {std::array<float, 6>{5, 5, 5, 10, 10, 170}, std::array<float, 6>{5, 5, 5, 100, 20, 20},
                                          std::array<float, 6>{5, 5, 5, 170, 170, 100}}) {
        SCOPED_TRACE(p[3]);
        Cell(p);
        Shared_State().KEYWORD_FLAGS.ON_SCREEN = true;
        const std::vector<std::string> lines = Run("out");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "   => Bad cell parameters!");
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
        // The refused cell keeps the angles it was given; a replacement made before the refusal
        // would show here.
        for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[std::size_t(i)], p[std::size_t(i)]);
    }
}

TEST_F(Cell_Volume, RightAnglesAndLargeCells) {
    for (float a : {4.0f, 500.0f}) {
        SCOPED_TRACE(a);
        Cell({a, a + 1.0f, a + 2.0f, 90.0f, 90.0f, 90.0f});
        EXPECT_TRUE(Run("no_out").empty());
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
        // The volume is compared as a ratio, so one tolerance serves both 4 x 5 x 6 = 120 A3 and
        // 500 x 501 x 502 = 125751000 A3.
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME / (a * (a + 1) * (a + 2)), 1.0f, 1e-6);
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.REC_PARAM[0] * a, 1.0f, 1e-6);
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.REC_PARAM[5], 90.0f);
    }
}

TEST_F(Cell_Volume, FlatOrEmptyCellsAreRefusedInEveryMode) {
    struct Case {
        std::array<float, 6> p;
        const char* mode;
        bool screen;
    };
    // The volume vanishes through zero lengths, through three angles of 120 degrees, or through
    // three of 0 degrees (1 - 3 + 2 = 0). The message is expected even in the silent mode and with
    // the screen switched off. CIF output is requested throughout, so the "out" cases also show
    // that a refusal comes before any CIF record.
    for (const Case& c : {Case{{0, 0, 0, 90, 90, 90}, "no_out", true}, Case{{0, 0, 0, 90, 90, 90}, "out", false},
                          Case{{5, 6, 7, 120, 120, 120}, "", true}, Case{{5, 6, 7, 0, 0, 0}, "out", true}}) {
        Cell(c.p);
        Shared_State().KEYWORD_FLAGS.ON_SCREEN = c.screen;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
        const std::vector<std::string> lines = Run(c.mode);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "   => Bad cell parameters!");
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
        EXPECT_TRUE(Cif_Keys.empty());
    }
}

TEST_F(Cell_Volume, ModesScreenAndCifOutput) {
    Cell({4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f});
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    // The mode is compared in its exact case: "OUT" gives neither the report nor CIF records. The
    // screen flag is still at its default here, so the silence comes from the mode.
    EXPECT_TRUE(Run("OUT").empty());  // not the report mode
    EXPECT_TRUE(Cif_Keys.empty());
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    // Trailing blanks in the mode do not matter. With the screen off the report is not printed,
    // but the CIF records are still requested, so the two outputs are independent.
    EXPECT_TRUE(Run("out  ").empty());
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"UNIT_CELL_INFO", "CELL_PARAM"}));
    // The recorder only appends, so the keys of the previous run must go before the next
    // comparison.
    Cif_Keys.clear();
    Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
    Run("out");
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"UNIT_CELL_INFO", "CELL_PARAM_ESD"}));
}

TEST_F(Cell_Volume, UbMatrixFromAFileIsShownAfterTheReport) {
    Cell({4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f});
    // The matrix is diagonal, so the reciprocal lengths are 0.25, 0.2 and 0.125 and the direct
    // ones 4, 5 and 8. They differ from the 4, 4, 4 given above, which shows that the last lines
    // are deduced from the matrix and not from the cell parameters.
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX = {{{0.25f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.125f}}};
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN = true;
    const std::vector<std::string> lines = Run("out");
    ASSERT_GE(lines.size(), 8u);
    const std::vector<std::string> tail(lines.end() - 8, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "    UB_matrix 11 12 13:     0.25000    0.00000    0.00000",
                        "    UB_matrix 21 22 23:     0.00000    0.20000    0.00000",
                        "    UB_matrix 31 32 33:     0.00000    0.00000    0.12500",
                        "",
                        "   => Parameters deduced from the UB matrix",
                        "   => Direct     cell dimensions:      4.00000     5.00000     8.00000      90.0000  90.0000  90.0000",
                        "   => Reciprocal cell dimensions:   0.25000000  0.20000000  0.12500000      90.0000  90.0000  90.0000",
                        ""}));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));  // no scratch file left
}

}  // namespace
