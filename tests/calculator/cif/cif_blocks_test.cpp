// The CIF block writer: key matching and the lines of each block.
#include "calculator/cif/cif_blocks_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "calculator/cif/cif_block_lines.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// Fills with blanks up to the width but does not cut: a longer text comes back whole.
// Pad("_exptl_absorpt_coefficient_mu", 54) adds 25 blanks to 29 characters, so whatever is
// appended starts in column 55.
std::string Pad(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// Each test sets fields of Shared_State, asks Block for one key and compares the lines. The state
// is shared by the whole process, so SetUp must clear what VERNADIN_INIT leaves alone, or results
// would depend on the order of the tests.
class CifBlocks : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};  // not reset by the start-up values
        // Nor are the operator texts of an earlier test.
        for (auto& text : Shared_State().SYMMETRY_DATA.SYMM_OP_STRING) text = Text_Row<3>{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};  // nor the group an earlier test set
    }
    // Writes the block of one key to a fresh out.cif and returns its lines. Two results look alike
    // but differ: Lines{""} is one empty line, as an unknown key gives, while an empty list means
    // nothing was written, as for ATOM without atoms.
    static Lines Block(std::string_view key) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        // Block returns a value, so the ASSERT macros cannot be used in it; a failed open is
        // recorded and the call continues.
        EXPECT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "out.cif", options).ok());
        WRITE_CIF_FILE_BLOCKS(key);
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines("out.cif");
    }
    // Loads a group by its symbol and takes an IT number above zero as proof that it was found. A
    // failed ASSERT leaves only this helper, so the calling test still runs on.
    static void Set_Group(const std::string& symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << symbol;
    }
};

// Prefixes, longer names and lower case do not match, but a trailing blank in the key is ignored.
// Three pairs of keys share their output, so a change to one block of a pair has to keep the other
// in step.
TEST_F(CifBlocks, NamesMatchWholeWithTheirCaseAndOthersWriteOneEmptyLine) {
    for (std::string_view key : {"", "D8_VENTURE_CU", "D8_VENTURE_MO", "absorption", "ABSORPTIONX", "ABS"})
        EXPECT_EQ(Block(key), Lines{""}) << key;
    EXPECT_EQ(Block("ABSORPTION "), Block("ABSORPTION"));
    EXPECT_EQ(Block("X2S"), Block("APEX"));
    EXPECT_EQ(Block("SUPERNOVA"), Block("XCALIBUR"));
    EXPECT_EQ(Block("DENZO_PROGRAMS"), Block("EVAL_PROGRAMS"));
}

// The SADABS text wins and is copied as it stands, even when MU is known. With "?" in its place a
// tenth of MU is written, 12.3 giving 1.230, and a MU of zero counts as unknown. The question mark
// stands one column before the place where numbers start.
TEST_F(CifBlocks, AbsorptionCoefficientComesFromSadabsThenFromMu) {
    const std::string name = Pad("_exptl_absorpt_coefficient_mu", 54);
    const Lines heading = {"", std::string(Cif_Lines::Dash_Line),
                           Pad("#                   ABSORPTION CORRECTION", 77) + "#", std::string(Cif_Lines::Dash_Line), ""};
    struct Case {
        std::string coefficient;
        float mu;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{{"0.123", 12.3f, name + "0.123"},
                                           {"?", 12.3f, name + "  1.230"},
                                           {"?", 0.0f, Pad("_exptl_absorpt_coefficient_mu", 53) + "?"}}) {
        Shared_State().CIF_DATA.SADABS_ABSORPTION_COEFF = c.coefficient;
        Shared_State().CIF_DATA.MU = c.mu;
        Lines expected = heading;
        expected.push_back(c.line);
        EXPECT_EQ(Block("ABSORPTION"), expected) << c.coefficient << " " << c.mu;
    }
}

// In the archive job the value is T_MAX times the SADABS ratio, 0.9 * 0.8 = 0.720, and T_MIN
// itself is not shown. With a ratio of -999 the product is not used, and a T_MIN of 0.6 gives
// 0.591. Outside that job T_MIN is written unchanged. A T_MIN of zero gives "?" in both jobs, even
// where the product could be formed.
TEST_F(CifBlocks, MinimumTransmissionDependsOnTheJob) {
    const std::string name = Pad("_exptl_absorpt_correction_T_min", 54);
    struct Case {
        bool archive;
        float t_min, t_max, ratio;
        std::string value;
    };
    for (const Case& c : std::vector<Case>{{true, 0.5f, 0.9f, 0.8f, "  0.720"},
                                           {true, 0.6f, 0.9f, -999.0f, "  0.591"},
                                           {false, 0.5f, 0.9f, 0.8f, "  0.500"},
                                           {false, 0.0f, 0.9f, 0.8f, "?"},
                                           {true, 0.0f, 0.9f, 0.8f, "?"}}) {
        // This block looks at ARG_ARCHIVE_CIF; the remarks of TMAX and the extra program lines
        // depend on ARG_CREATE_ARCHIVE, which is a separate flag.
        Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF = c.archive;
        Shared_State().CIF_DATA.T_MIN = c.t_min;
        Shared_State().CIF_DATA.T_MAX = c.t_max;
        Shared_State().CIF_DATA.SADABS_ratio = c.ratio;
        const std::string line = c.value == "?" ? Pad("_exptl_absorpt_correction_T_min", 53) + "?" : name + c.value;
        EXPECT_EQ(Block("TMIN"), Lines{line}) << c.archive << " " << c.t_min << " " << c.ratio;
    }
}

// The item alone is one line. A known ratio line brings a remark that makes ten lines, an
// estimated transmission line one that makes seven. ARG_CREATE_ARCHIVE removes the ratio remark
// and leaves the item.
TEST_F(CifBlocks, MaximumTransmissionRemarksQuoteTheSadabsLines) {
    Shared_State().CIF_DATA.T_MAX = 0.9f;
    const std::string line = Pad("_exptl_absorpt_correction_T_max", 54) + "  0.900";
    EXPECT_EQ(Block("TMAX"), Lines{line});
    Shared_State().CIF_DATA.SADABS_LINE_RATIO = "Ratio of minimum to maximum apparent transmission: 0.812345";
    Lines ratio = Block("TMAX");
    // A fatal check before the indexing, so that a block that is too short ends the test instead
    // of being read past its end.
    ASSERT_EQ(ratio.size(), 10u);
    EXPECT_EQ(ratio[2], "#----------------------------- Remark ---------------------------------#");
    EXPECT_EQ(ratio[8], "# Ratio of minimum to maximum apparent transmission: 0.812345         #");
    EXPECT_EQ(ratio[9], "#" + std::string(70, '-') + "#");
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    EXPECT_EQ(Block("TMAX"), Lines{line});
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = false;
    // The ratio line goes back to "?" so that the estimated line is tested by itself.
    Shared_State().CIF_DATA.SADABS_LINE_RATIO = "?";
    Shared_State().CIF_DATA.SADABS_LINE_TMIN_TMAX = "Estimated minimum and maximum transmission: 0.6 0.7";
    Lines estimated = Block("TMAX");
    ASSERT_EQ(estimated.size(), 7u);
    EXPECT_EQ(estimated[4], "# Estimated minimum and maximum transmission: 0.6 0.7                #");
    EXPECT_EQ(estimated[6], std::string(Cif_Lines::Dash_Line));
}

// Five heading lines come first, then the stored lines from the second on: a count of 1 gives 5
// lines and a count of 3 gives 5 + 2 = 7. Trailing blanks are dropped, as in "loop_  ", but the
// indent of the item names is kept.
TEST_F(CifBlocks, SqueezeSkipsTheFirstLineOfTheResultFile) {
    Shared_State().CIF_DATA.SQUEEZE_line_count = 1;
    Shared_State().CIF_DATA.SQUEEZE_LINES[0] = "# SQUEEZE RESULTS (APPEND TO CIF)";
    EXPECT_EQ(Block("SQUEEZE").size(), 5u);
    Shared_State().CIF_DATA.SQUEEZE_line_count = 3;
    Shared_State().CIF_DATA.SQUEEZE_LINES[1] = "loop_  ";
    Shared_State().CIF_DATA.SQUEEZE_LINES[2] = "  _platon_squeeze_void_nr";
    const Lines lines = Block("SQUEEZE");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "loop_");
    EXPECT_EQ(lines[6], "  _platon_squeeze_void_nr");
}

// APEX puts a value on the line of its item, while XCALIBUR puts it on the next line: the device
// flush left, the program ten blanks in. The separator lines differ too, one blank against an
// empty line, and the comparison tells them apart because trailing blanks survive the reading.
TEST_F(CifBlocks, DeviceAndProgramItemsTakeTheirColumns) {
    Shared_State().CIF_PARAMETER.MEASUREMENT_device_type = "Bruker APEX-II CCD";
    Shared_State().CIF_PARAMETER.COMPUTING_data_collection = "'APEX2 (Bruker, 2006)'";
    const Lines apex = Block("APEX");
    EXPECT_EQ(apex[5], Pad("_diffrn_measurement_device_type", 35) + "Bruker APEX-II CCD");
    EXPECT_EQ(apex[13], " ");
    EXPECT_EQ(apex[14], Pad("_computing_data_collection", 33) + "'APEX2 (Bruker, 2006)'");
    const Lines xcalibur = Block("XCALIBUR");
    EXPECT_EQ(xcalibur[5], Pad("_diffrn_measurement_device_type", 35));
    EXPECT_EQ(xcalibur[6], "Bruker APEX-II CCD");
    EXPECT_EQ(xcalibur[17], "");
    EXPECT_EQ(xcalibur[18], Pad("_computing_data_collection", 32));
    EXPECT_EQ(xcalibur[19], std::string(10, ' ') + "'APEX2 (Bruker, 2006)'");
    const Lines programs = Block("COMPUTER_PROGRAMS");
    ASSERT_EQ(programs.size(), 9u);  // no collection programs outside the archive job
    EXPECT_EQ(programs[8], "_computing_publication_material  'Vernadin (Refinora developers, local program, 2014)'");
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    // The archive job adds three lines for the collection programs, 9 + 3 = 12.
    EXPECT_EQ(Block("COMPUTER_PROGRAMS").size(), 12u);
    // a value that holds an apostrophe takes the other quote
    Shared_State().CIF_PARAMETER.COMPUTING_publication_material_2 = "O'Brien's tools";
    EXPECT_EQ(Block("COMPUTER_PROGRAMS").back(), "_computing_publication_material  \"O'Brien's tools\"");
}

// Without a group the four items are still written, each with a question mark in column 42, but no
// operator loop follows, since a loop without rows is not valid CIF.
TEST_F(CifBlocks, SpaceGroupWithoutAGroupOrOperators) {
    EXPECT_EQ(Block("SPACE_GROUP"), (Lines{"", Pad("_space_group_crystal_system", 41) + "?",
                                           Pad("_space_group_name_H-M_alt", 41) + "?",
                                           Pad("_space_group_name_Hall", 41) + "?",
                                           Pad("_space_group_IT_number", 41) + "?", ""}));
}

// The count tells the sources apart. Eight lines surround the operators, so the two held texts
// give 10 lines, and the four operators of P 1 21/c 1 give 12 once the archive flag is set. The
// held texts remain in place but are passed over there.
TEST_F(CifBlocks, SpaceGroupOperatorsComeFromTheHeldTextsOrInTheArchiveFromTheGroup) {
    Set_Group("P 1 21/c 1");
    Shared_State().SYMMETRY_DATA.SYMM_OP_count = 2;
    Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0] = Text_Row<3>{"x", "y", "z"};
    Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[1] = Text_Row<3>{"-x", "y+1/2", "-z+1/2"};
    const Lines held = Block("SPACE_GROUP");
    ASSERT_EQ(held.size(), 10u);
    // Only the item name and its padding are compared; the crystal system after it is left open.
    EXPECT_EQ(held[1].substr(0, 41), Pad("_space_group_crystal_system", 41));
    EXPECT_EQ(held[2], "_space_group_name_H-M_alt               'P 1 21/c 1'");
    EXPECT_EQ(held[4], Pad("_space_group_IT_number", 41) + " 14");
    EXPECT_EQ(held[6], "  _space_group_symop_operation_xyz");
    EXPECT_EQ(held[8], "'-x, y+1/2, -z+1/2'");
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    const Lines archive = Block("SPACE_GROUP");
    ASSERT_EQ(archive.size(), 12u);
    EXPECT_EQ(archive[7], "'" + Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[0] + "'");
}

TEST_F(CifBlocks, PymolOperatorsAreNumberedAndTakenFromTheGroupWhenNoneAreHeld) {
    Set_Group("P 1 21/c 1");
    const Lines lines = Block("SPACE_GROUP_PYMOL");
    // The block itself stores this count: nothing was held before the call, and the group has four
    // operators. The check therefore has to come after Block.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], "_symmetry_space_group_name_H-M          'P 1 21/c 1'");
    // operators never given as texts come from the group's list
    EXPECT_EQ(lines[7], "1 '" + Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[0] + "'");
    EXPECT_EQ(lines[10], "4 '" + Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[3] + "'");
    // A hundred operators show that the numbers grow from one to three digits without padding or a
    // fixed width. The texts are now held, so they are used in place of those of the group.
    Shared_State().SYMMETRY_DATA.SYMM_OP_count = 100;
    for (std::size_t i = 0; i < 100; ++i) Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[i] = Text_Row<3>{"x", "y", "z"};
    const Lines many = Block("SPACE_GROUP_PYMOL");
    // Seven lines precede the operators, so index 7 + 9 is the tenth.
    EXPECT_EQ(many[7 + 9], "10 'x, y, z'");
    EXPECT_EQ(many.back(), "100 'x, y, z'");
}

// An unknown system leaves one empty line, the same result as an unknown key; a known one is
// framed by an empty line on each side.
TEST_F(CifBlocks, CrystalSystemLinesOnlyForKnownTexts) {
    EXPECT_EQ(Block("CRYSTAL_SYSTEM"), Lines{""});
    Shared_State().CELL_AND_BEAM_DATA.CELL_CRYSTAL_SYSTEM = "monoclinic";
    EXPECT_EQ(Block("CRYSTAL_SYSTEM"), (Lines{"", "_symmetry_cell_setting                  'monoclinic'", ""}));
}

// The first line is empty, so the cell edges start at index 1, unlike in CELL_PARAM_ESD, where
// they start at 0.
TEST_F(CifBlocks, CellParametersInTheirColumns) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.5f, 11.0f, 12.0f, 90.0f, 100.0f, 90.0f};
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 500.25f;
    const Lines lines = Block("CELL_PARAM");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], Pad("_cell_length_a", 36) + "  10.50000");
    EXPECT_EQ(lines[7], Pad("_cell_volume", 36) + "     500.25000");
    EXPECT_EQ(lines[8], Pad("_cell_measurement_temperature", 40) + "?");
    // A cell of 500 A edges: its volume is written whole, not as asterisks.
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 1.25e8f;
    EXPECT_EQ(Block("CELL_PARAM")[7], Pad("_cell_volume", 36) + " 125000000.00000");
}

// The text a CIF gave stands while it says the cell's value; once the cell is another (MATR, a
// CELL after the CIF) the cell's own value and esd are written.
TEST_F(CifBlocks, CellWithEsdsPrefersTheTextsReadFromACif) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.5f, 11.0f, 12.0f, 90.0f, 100.0f, 90.0f};
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.0f, 0.0002f, 0.0f, 0.0f, 0.0f, 0.0f};
    Shared_State().CIF_PARAMETER.cell_length_a = "10.1234(5)";
    Shared_State().CIF_CELL_MEASUREMENT.temperature = "293(2)";
    // The held text says 10.1234 but the cell says 10.5, so the text is passed over. Setting the
    // parameter to 10.1234 below brings it back, copied with its own esd.
    EXPECT_EQ(Block("CELL_PARAM_ESD")[0], Pad("_cell_length_a", 36) + "  10.50000");
    Shared_State().CELL_AND_BEAM_DATA.PARAM[0] = 10.1234f;
    const Lines lines = Block("CELL_PARAM_ESD");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], Pad("_cell_length_a", 39) + "10.1234(5)");
    EXPECT_EQ(lines[1], Pad("_cell_length_b", 36) + "  11.00000(20)");
    EXPECT_EQ(lines[3], Pad("_cell_angle_alpha", 36) + "   90.0000");
    EXPECT_EQ(lines[7], Pad("_cell_formula_units_Z", 38) + "?");
    EXPECT_EQ(lines[8], Pad("_cell_measurement_temperature", 38) + "293(2)");
}

// The comma is part of the key, which names a single block of three lines. Unknown values are set
// right in the same six columns as the numbers.
TEST_F(CifBlocks, CellMeasurementUnknownsAreQuestionMarks) {
    EXPECT_EQ(Block("CIF_THMIN,THMAX"), (Lines{Pad("_cell_measurement_reflns_used", 39) + "     ?",
                                               Pad("_cell_measurement_theta_min", 39) + "     ?",
                                               Pad("_cell_measurement_theta_max", 39) + "     ?"}));
    Shared_State().CIF_CELL_MEASUREMENT.reflns_used = 9876;
    Shared_State().CIF_CELL_MEASUREMENT.theta_min = 2.5f;
    Shared_State().CIF_CELL_MEASUREMENT.theta_max = 27.55f;
    EXPECT_EQ(Block("CIF_THMIN,THMAX")[2], Pad("_cell_measurement_theta_max", 39) + " 27.55");
}

// The element symbol starts one blank after the label, in column 6 for C12A and column 7 for
// Cl12A, and the columns up to the tenth absorb the difference. Labels are therefore not cut, and
// coordinates that fit stay aligned.
TEST_F(CifBlocks, AtomRowsKeepWholeLabels) {
    auto& a = Shared_State().ATOM_LIST_DATA;
    a.atom_count = 2;
    a.ATOM_LABEL[0] = "C12A";
    a.ATOM_TYP[0] = "C";
    a.ATOM_COORD[0] = {0.1f, 0.25f, -0.5f};
    a.ATOM_UEQ[0] = 0.0123f;
    a.ATOM_OCC_PERC[0] = 1.0f;
    a.ATOM_LABEL[1] = "Cl12A";
    a.ATOM_TYP[1] = "Cl";
    const Lines rows = Block("ATOM");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "C12A C      0.10000  0.25000 -0.50000  0.01230 Uiso  1.00000");
    EXPECT_EQ(rows[0].size(), 60u);
    EXPECT_EQ(rows[1].substr(0, 10), "Cl12A Cl  ");
    // A coordinate too wide for its nine columns stays a value of its own.
    a.ATOM_COORD[1] = {-12.5f, 0.0f, 0.0f};
    // -12.50000 fills nine characters by itself, so the rest of the row moves right: the second
    // coordinate ends in column 30 instead of 28.
    EXPECT_EQ(Block("ATOM")[1].substr(0, 30), "Cl12A Cl    -12.50000  0.00000");
    a.ATOM_COORD[1] = {0.0f, 0.0f, 0.0f};
    // Six heading lines come before the two rows, and each row stops after the coordinates,
    // without Ueq and occupancy.
    const Lines pymol = Block("ATOMS_PYMOL");
    ASSERT_EQ(pymol.size(), 8u);
    EXPECT_EQ(pymol[6], "C12A C      0.10000  0.25000 -0.50000");
    a.atom_count = 0;
    EXPECT_TRUE(Block("ATOM").empty());
    EXPECT_TRUE(Block("ATOMS_PYMOL").empty());  // no loop without rows
}

// The limits are the smallest and largest of each index, so h = 1, -2, 0 starts at -2. The lines
// for theta appear only after the cell and wavelength flags are set, and raise the count from 8 to
// 10.
TEST_F(CifBlocks, ReflectionLimitsAndRows) {
    auto& r = Shared_State().HKL_ARRAYS;
    r.hkl_count = 3;
    r.h = {1, -2, 0};
    r.k = {0, 3, -1};
    r.l = {0, 1, 5};
    r.F2 = {10.5f, 2.25f, 100.0f};
    r.sig_F2 = {1.0f, 0.5f, 3.0f};
    r.code = {1, 1, 2};
    r.Theta_hkl = {5.0f, 12.5f, 20.25f};
    const Lines limits = Block("DATA_LIMITS");
    ASSERT_EQ(limits.size(), 8u);
    EXPECT_EQ(limits[1], Pad("_diffrn_reflns_number", 40) + "     3");
    EXPECT_EQ(limits[2], Pad("_diffrn_reflns_limit_h_min", 40) + "    -2");
    EXPECT_EQ(limits[5], Pad("_diffrn_reflns_limit_k_max", 40) + "     3");
    EXPECT_EQ(limits[7], Pad("_diffrn_reflns_limit_l_max", 40) + "     5");
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    const Lines theta = Block("DATA_LIMITS");
    ASSERT_EQ(theta.size(), 10u);
    EXPECT_EQ(theta[9], Pad("_diffrn_reflns_theta_max", 40) + " 20.25");
    const Lines rows = Block("HKL_DATA");
    // Twelve heading lines and one for each of the three reflections.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[12], "   1    0    0    10.50     1.00    1");
    // Intensities too wide for their columns stay separate values, never asterisks.
    r.F2[1] = 123456.78f;
    r.F2[2] = 12345678.0f;
    const Lines wide = Block("HKL_DATA");
    ASSERT_EQ(wide.size(), 15u);
    EXPECT_EQ(wide[13], "  -2    3    1 123456.78     0.50    1");
    EXPECT_EQ(wide[14], "   0   -1    5 12345678.00     3.00    2");
    // The count decides, not the arrays, which still hold three reflections. HKL_DATA keeps its
    // twelve heading lines, unlike ATOM, which writes nothing, and the limits turn into question
    // marks.
    r.hkl_count = 0;
    EXPECT_EQ(Block("HKL_DATA").size(), 12u);
    const Lines empty = Block("DATA_LIMITS");
    EXPECT_EQ(empty[2], Pad("_diffrn_reflns_limit_h_min", 40) + "     ?");
    EXPECT_EQ(empty[9], Pad("_diffrn_reflns_theta_max", 40) + "     ?");
}

// Sizes are question marks until the SIZE keyword is seen. Two faces raise the block from 11 to 19
// lines: the face lines keep their indent and lose their trailing blanks. The archive job writes
// one line fewer.
TEST_F(CifBlocks, CrystalInformationWithSizesAndFaces) {
    const Lines unknown = Block("CRYSTAL_INFORMATION");
    ASSERT_EQ(unknown.size(), 11u);
    EXPECT_EQ(unknown[7], Pad("_exptl_crystal_size_max", 39) + "?");
    auto& k = Shared_State().KEYWORD_FLAGS;
    k.KEYWORD_SIZE = true;
    Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MAX = 0.3f;
    k.NB_FACES = 2;
    k.FACE_LINE[0] = "  1  0  0  0.1000";
    k.FACE_LINE[1] = " -1  0  0  0.1000   ";
    const Lines faces = Block("CRYSTAL_INFORMATION");
    ASSERT_EQ(faces.size(), 19u);
    EXPECT_EQ(faces[7], Pad("_exptl_crystal_size_max", 39) + " 0.300");
    EXPECT_EQ(faces[17], " -1  0  0  0.1000");
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    EXPECT_EQ(Block("CRYSTAL_INFORMATION").size(), 18u);
}

// A common name of "?" leaves out both its item and the empty line before it, so the block shrinks
// from five lines to three. The formula stays in quotes in either case and loses its leading
// blank; the weight is rounded to two decimals, 180.159 to 180.16.
TEST_F(CifBlocks, ChemicalItems) {
    auto& m = Shared_State().CONTENT_DATA.MOLECULE;
    m.common_name = "?";
    m.formula = "?";
    EXPECT_EQ(Block("CHEMICAL_2"), (Lines{Pad("_chemical_formula_sum", 39) + "'?'",
                                          Pad("_chemical_formula_weight", 40) + "?", " "}));
    m.common_name = "aspirin";
    m.formula = " C9 H8 O4";
    m.weight = 180.159f;
    EXPECT_EQ(Block("CHEMICAL_2"), (Lines{"", Pad("_chemical_name_common", 39) + "'aspirin'",
                                          Pad("_chemical_formula_sum", 39) + "'C9 H8 O4'",
                                          Pad("_chemical_formula_weight", 40) + "  180.16", " "}));
    const Lines density = Block("CRYSTAL_DENSITY");
    ASSERT_EQ(density.size(), 8u);
    EXPECT_EQ(density[0], Pad("_exptl_crystal_density_meas", 38) + Pad("?", 32));
    EXPECT_EQ(density[6], " ?");
}

// One decimal is kept for Z, so that half a formula unit does not turn into 0 or 1. The 123.75 of
// F000 lies exactly between two results and prints as 123.8, whether ties go up or to the even
// digit.
TEST_F(CifBlocks, SingleNumberItems) {
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 0.5f;
    EXPECT_EQ(Block("ZUNIT"), Lines{Pad("_cell_formula_units_Z", 41) + " 0.5"});
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    EXPECT_EQ(Block("ZUNIT"), Lines{Pad("_cell_formula_units_Z", 41) + " 4.0"});
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    EXPECT_EQ(Block("WAVE"), Lines{Pad("_diffrn_radiation_wavelength", 40) + "   0.71073"});
    Shared_State().CONTENT_DATA.MOLECULE.F000 = 123.75f;
    EXPECT_EQ(Block("F000"), Lines{Pad("_exptl_crystal_F_000", 46) + "   123.8"});
}

// This block opens a file of its own, import.cif, so the lines returned by Block are ignored and
// that file is read instead.
TEST_F(CifBlocks, ImportHeaderNamesTheFilesRead) {
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "sample.p4p";
    Shared_State().CIF_PARAMETER.sample_ID = "sample";
    (void)Block("IMPORT");
    Lines lines = Calculator_Test::Read_Lines("import.cif");
    ASSERT_EQ(lines.size(), 10u);
    // Only the beginning is compared, and of the next line only the length.
    EXPECT_TRUE(lines[1].starts_with("# CIF file created by VERNADIN (Feb. 2015) from APEXII files ("));
    EXPECT_EQ(lines[2].size(), 44u);
    EXPECT_EQ(lines[3], "# Sample ID        : sample");
    // No HKL name is set in this test; the block makes up sample.HKL itself. Once a RAW file is
    // named below, that name takes over this line.
    EXPECT_EQ(lines[5], "# HKL file (SADABS): sample.HKL");
    EXPECT_EQ(lines[8], "data_collect");
    Shared_State().KEYWORD_FLAGS.RAW_FILE_NAME = "sample.raw";
    Shared_State().KEYWORD_FLAGS.SADABS_FILE_NAME = "sample.abs";
    (void)Block("IMPORT");
    // The file has to be read again after the second call. Finding the new names at the same
    // indices shows that it was replaced, not extended.
    lines = Calculator_Test::Read_Lines("import.cif");
    EXPECT_EQ(lines[5], "# RAW file (SAINT) : sample.raw");
    EXPECT_EQ(lines[6], "# ABS file (SADABS): sample.abs");
}

// The matrix is held by rows but written by columns: UB_11, UB_21 and UB_31 come first, with 0.1,
// 0.4 and 0.7, and then UB_12 with 0.2. The first digit of an item name is the row, so swapping
// the loops would change the order of the lines.
TEST_F(CifBlocks, OrientationMatrixColumnByColumn) {
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX = {{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}}};
    const Lines lines = Block("MATRIX_SAINT");
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[6], "_diffrn_orient_matrix_UB_11   0.1000000");
    EXPECT_EQ(lines[7], "_diffrn_orient_matrix_UB_21   0.4000000");
    EXPECT_EQ(lines[9], "_diffrn_orient_matrix_UB_12   0.2000000");
}

// line_count decides how many rows are written, not the size of TEXT, so the second entry does not
// appear. DIST_values gives the stored rows alone, without a heading, and nothing at all when none
// are stored.
TEST_F(CifBlocks, StoredBondRows) {
    EXPECT_TRUE(Block("DIST_values").empty());
    Shared_State().CIF_DIST.TEXT = {"C1    C2     1.52300  . ?", "unused"};
    Shared_State().CIF_DIST.line_count = 1;
    EXPECT_EQ(Block("DIST_values"), Lines{"C1    C2     1.52300  . ?"});
    EXPECT_EQ(Block("DIST").size(), 7u);
    EXPECT_EQ(Block("ANG").size(), 9u);
}

}  // namespace
