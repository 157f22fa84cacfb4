// import.cif: the blocks its writer asks for, the file it writes read back by its readers, each
// reader on its own cases, CIFs gemmi and cctbx wrote, and malformed files.
#include "calculator/cif/import_cif.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// The unit on which the tests open their input. The readers get the unit number, not a file name,
// so they share one position in the file, and each starts from what the one before left.
constexpr int Unit = 12;
const std::filesystem::path Data = REFINORA_TEST_DATA;

// The recording function receives nothing but a key, so its list lives outside the fixture. It
// outlasts a single test and is therefore emptied in SetUp and again before each case.
std::vector<std::string> Asked;
// Takes the place of the real block writer: it notes the key and writes nothing. The key is copied
// into a string, so the record stays valid after the caller's text is gone.
void Record_Block(std::string_view key) { Asked.emplace_back(key); }

// Gives each test a fresh state and the helpers to put text or a file on the input unit, run a
// reader with its screen output captured, and look at the line where the unit stands.
class Import_Cif : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    std::string screen;
    void SetUp() override {
        // The shared state lasts for the whole process, so a value set by one test would still be
        // there in the next. These parts are replaced by fresh objects before the initialisation
        // runs, and the reflection arrays after it.
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().STO = {};
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().HKL_ARRAYS = Hkl_Arrays{};
        Asked.clear();
        // The import writer calls its blocks through this service and not directly. Connecting the
        // real writer here makes it produce complete files; the first test swaps in the recorder
        // to see just the keys.
        Shared_State().SERVICES.WRITE_CIF_FILE = WRITE_CIF_FILE_BLOCKS;
    }
    // The hook is cleared again so that no later test in the same process inherits it.
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    // Opens the text as a file on the unit, as the reflection-file reader opens its file.
    void Open_Text(const std::string& text, const std::string& name = "x.cif") {
        Calculator_Test::Write_File(name, text);
        Open_File(name);
    }
    // Closes the unit before opening, because a test may open one file after another on the same
    // unit; the result of closing is ignored, as the unit may not be open. The assertion is fatal
    // for this helper only: it returns to the test, which goes on.
    void Open_File(const std::filesystem::path& path) {
        (void)runtime::Close(Unit);
        ASSERT_TRUE(runtime::Open(Unit, path.string()).ok()) << path;
    }
    // Runs f with the screen captured into `screen`; a stop is passed on once the capture ends.
    template <class F>
    void Quietly(F&& f) {
        testing::internal::CaptureStdout();
        try {
            f();
        } catch (...) {
            // The capture has to end on this path too, since GoogleTest allows one stdout capture
            // at a time and a pending one would break the next call. Because the text is stored
            // before the exception goes on, a test can still look for the message after a stop.
            screen = testing::internal::GetCapturedStdout();
            throw;
        }
        screen = testing::internal::GetCapturedStdout();
    }
    std::string Next_Line() {
        std::string line;
        // Any failed read gives the marker "<end>", the end of the file as well as a closed unit.
        // Calling this also moves the unit on by one line.
        if (!runtime::Read_Line(Unit, line).ok()) return "<end>";
        return line;
    }
    // What the import readers take from the file on the unit, read in the order of the import
    // job: wavelength, cell with its uncertainties, UB matrix, crystal system, the CIF texts,
    // the space-group symbol and the lines before the reflections.
    struct Import_Items {
        // The starting values are ones that a successful read must change: the texts begin as "?",
        // all as false and cosines as true. For a file without cosines, the false that a test
        // expects must therefore come from the reader itself.
        std::array<float, 6> cell{}, esd{};
        std::array<std::array<float, 3>, 3> ub{};
        float wave = 0.0f;
        std::string system = "?", hm = "?";
        bool all = false, cosines = true;
    };
    // The reader of the lines before the reflections has to run last, because it leaves the unit
    // on the first reflection row, which the tests then fetch with Next_Line. The CIF texts are
    // not part of the result: that reader puts them into the shared state.
    Import_Items Read_Import_Items() {
        Import_Items r;
        Quietly([&] {
            GET_WAVELENGTH_FROM_CIF_FILE(Unit, r.wave);
            GET_CELL_PARAMETERS_FROM_CIF_FILE(Unit, r.cell, r.esd, &r.all);
            GET_UB_MATRIX_FROM_CIF_FILE(Unit, r.ub);
            GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(Unit, r.system);
            GET_CIF_PARAMETERS_FROM_IMPORT_CIF(Unit);
            GET_H_M_FROM_CIF_FILE(Unit, r.hm);
            READ_LINES_BEFORE_HKL(Unit, r.cosines);
        });
        return r;
    }
};

// ---- the writer ----

TEST_F(Import_Cif, TheWriterAsksForItsBlocksInOrder) {
    const std::vector<std::string> common_start = {"UNIT_CELL_INFO", "CRYSTAL_SYSTEM"};
    struct Case {
        std::string mode;
        bool esd, wave;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> tail = {"CRYSTAL_INFORMATION", "ABSORPTION", "SADABS", "TMIN", "TMAX", "APEX"};
    // Builds an expected list as head, common start, middle, tail. For the first case that is 4 +
    // 2 + 2 + 6 = 14 keys; a known wavelength adds WAVE to the middle and makes 15. The arguments
    // are copies, so the shared lists stay unchanged between cases.
    auto join = [&](std::vector<std::string> head, std::vector<std::string> middle) {
        head.insert(head.end(), common_start.begin(), common_start.end());
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<std::string> import_head = {"IMPORT", "MATRIX_SAINT", "CHEMICAL_INFORMATION", "CHEMICAL_2"};
    // The two flags act independently of the mode: a known uncertainty replaces CELL_PARAM by
    // CELL_PARAM_ESD, and a known wavelength adds WAVE after the theta limits. Trailing blanks in
    // the mode do not count, so "P4P  " gives the P4P head.
    const std::vector<Case> cases = {
        {"IMPORT", false, false, join(import_head, {"CELL_PARAM", "CIF_THMIN,THMAX"})},
        {"IMPORT", true, true, join(import_head, {"CELL_PARAM_ESD", "CIF_THMIN,THMAX", "WAVE"})},
        {"P4P", false, false, join({"P4P"}, {"CELL_PARAM", "CIF_THMIN,THMAX"})},
        {"P4P  ", true, true, join({"P4P"}, {"CELL_PARAM_ESD", "CIF_THMIN,THMAX", "WAVE"})},
        // The mode is compared in its case: another mode writes only the common blocks.
        {"import", false, true, join({}, {"CELL_PARAM", "CIF_THMIN,THMAX", "WAVE"})},
    };
    Shared_State().SERVICES.WRITE_CIF_FILE = Record_Block;
    for (const Case& c : cases) {
        Asked.clear();
        Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = c.esd;
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = c.wave;
        CREATE_CIF_P4P_IMPORT(c.mode);
        EXPECT_EQ(Asked, c.expected) << c.mode;
    }
    // Literal numbers guard the helper itself: the comparison above would not tell if join and the
    // writer dropped the same key.
    EXPECT_EQ(cases[0].expected.size(), 14u);
    EXPECT_EQ(cases[1].expected.size(), 15u);
}

// The state of a SAINT/SADABS job, as the P4P and SADABS readers leave it.
void Set_Collection_State() {
    // The values here are the source for the writer tests and also what the read-back test
    // expects, so a change has to be carried into the stored samples and into the literals of that
    // test.
    auto& c = Shared_State().CELL_AND_BEAM_DATA;
    c.PARAM = {7.5123f, 9.0345f, 11.2767f, 90.0f, 104.352f, 90.0f};
    c.PARAM_ESD = {0.0012f, 0.0015f, 0.002f, 0.0f, 0.003f, 0.0f};
    c.CELL_VOLUME = 741.6f;
    c.CELL_VOLUME_ESD = 0.2f;
    c.wavelength = 0.71073f;
    c.UB_MATRIX = {{{0.1371f, -0.0102f, 0.0215f}, {0.0087f, 0.1102f, -0.0043f}, {-0.0195f, 0.0061f, 0.0912f}}};
    c.CELL_CRYSTAL_SYSTEM = "monoclinic";
    c.CRYSTAL_SIZE_MAX = 0.32f, c.CRYSTAL_SIZE_MID = 0.21f, c.CRYSTAL_SIZE_MIN = 0.08f;
    // The same three dimensions as the line above, sorted from smallest to largest. The import
    // reader fills SIZE in this order too, and the read-back test relies on it.
    c.SIZE = {0.08f, 0.21f, 0.32f};
    Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
    Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = "P 1 21/c 1";
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "sample.p4p";
    Shared_State().KEYWORD_FLAGS.SADABS_FILE_NAME = "sample.abs";
    Shared_State().CIF_PARAMETER.sample_ID = "sample";
    Shared_State().CIF_CELL_MEASUREMENT.temperature = "173(2)";
    Shared_State().CIF_CELL_MEASUREMENT.reflns_used = 4821;
    Shared_State().CIF_CELL_MEASUREMENT.theta_min = 2.61f;
    Shared_State().CIF_CELL_MEASUREMENT.theta_max = 27.48f;
    Shared_State().CRYSTAL.description = "prism";
    Shared_State().CRYSTAL.colour = "blue";
    Shared_State().CONTENT_DATA.MOLECULE.formula = "C2 H4 Cu N2 O2";
    Shared_State().CONTENT_DATA.MOLECULE.weight = 183.63f;
    // Kept as a whole line of text, not as a number. GET_SADABS_RATIO later has to find this
    // sentence in the file and take 0.812345 from it.
    Shared_State().CIF_DATA.SADABS_LINE_RATIO = "Ratio of minimum to maximum apparent transmission: 0.812345";
    auto& r = Shared_State().HKL_ARRAYS;
    r.hkl_count = 2;
    r.h = {1, -2}, r.k = {0, 3}, r.l = {0, 1};
    r.F2 = {10.5f, 2.25f}, r.sig_F2 = {1.0f, 0.5f}, r.code = {1, 1};
}

// import.cif as the P4P job writes it: the writer's blocks, then the reflection loop.
std::vector<std::string> Write_Import() {
    // The writer creates import.cif and releases the unit. The reflections then need a second
    // opening of the same file: Old because it must exist already, append so that the blocks just
    // written are kept.
    CREATE_CIF_P4P_IMPORT("IMPORT");
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Write;
    options.append = true;
    EXPECT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "import.cif", options).ok());
    WRITE_CIF_FILE_BLOCKS("HKL_DATA");
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    std::vector<std::string> lines = Calculator_Test::Read_Lines("import.cif");
    // The date of the header is the clock's.
    for (std::string& line : lines)
        if (line.starts_with("# Date ")) line = "# Date             : 05-03-2015  at 14:07:33";
    return lines;
}

TEST_F(Import_Cif, TheWrittenFileMatchesTheSampleCheckedByGemmi) {
    Set_Collection_State();
    const std::vector<std::string> lines = Write_Import();
    // The writer must leave the output unit free when nothing was connected to it before the call.
    EXPECT_FALSE(runtime::Is_Connected(CIF_OUTPUT_UNIT));
    const std::filesystem::path sample = Data / "import_writer_sample.cif";
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        // The sample is written from the lines in memory, not copied from the file, because in
        // them the date is already replaced by a fixed one; a copy would carry the clock's date
        // and never match again. Binary mode keeps the line ends as "\n" on every platform.
        std::ofstream out(sample, std::ios::binary);
        for (const std::string& line : lines) out << line << "\n";
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Calculator_Test::Read_Lines(sample));
}

// Unlike import.cif, this file is compared and copied exactly as written, with no line replaced
// beforehand. The mode also names the file, P4P.cif.
TEST_F(Import_Cif, P4PCifMatchesTheSampleCheckedByGemmi) {
    Set_Collection_State();
    CREATE_CIF_P4P_IMPORT("P4P");
    EXPECT_FALSE(runtime::Is_Connected(CIF_OUTPUT_UNIT));
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("P4P.cif");
    const std::filesystem::path sample = Data / "p4p_writer_sample.cif";
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        std::filesystem::copy_file("P4P.cif", sample, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Calculator_Test::Read_Lines(sample));
    // Neither the orientation matrix nor the chemical blocks.
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.starts_with("_diffrn_orient_matrix")) << line;
        EXPECT_FALSE(line.starts_with("_chemical_formula_sum")) << line;
    }
}

TEST_F(Import_Cif, TheReadersTakeBackWhatTheWriterWrote) {
    Set_Collection_State();
    (void)Write_Import();
    // A copy and not a reference: the initialisation and the readers that follow change the shared
    // state, and the comparison needs the values as they were at the time of writing.
    const Cell_And_Beam_Data written = Shared_State().CELL_AND_BEAM_DATA;
    VERNADIN_INIT();
    Open_File("import.cif");
    Import_Items items = Read_Import_Items();
    // The names bind by position to the members of Import_Items, so this list must follow the
    // order of their declaration. Swapping two members of the same type, such as system and hm,
    // would still compile and exchange them.
    auto& [cell, esd, ub, wave, system, hm, all, cosines] = items;
    EXPECT_FLOAT_EQ(wave, 0.71073f);
    EXPECT_TRUE(all);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(cell[i], written.PARAM[i], 1e-4) << i;
        EXPECT_NEAR(esd[i], written.PARAM_ESD[i], 1e-6) << i;
    }
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(ub[i][j], written.UB_MATRIX[i][j], 1e-7) << i << j;
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX);
    // The file holds the full word "monoclinic", while the reader returns a short upper-case code.
    EXPECT_EQ(system, "MONO");
    EXPECT_EQ(hm, "P 1 21/c 1");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.temperature, "173(2)");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.reflns_used, 4821);
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_min, 2.61f);
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_max, 27.48f);
    EXPECT_EQ(Shared_State().CRYSTAL.description, "prism");
    EXPECT_EQ(Shared_State().CRYSTAL.colour, "blue");
    // The file gives the sizes as separate items for maximum, middle and minimum; the reader sorts
    // them into ascending order, so the smallest, 0.08, comes first.
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.08f, 0.21f, 0.32f}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    // The formula decoded; the molecular report writes it again in its own form.
    EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 5);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, " C2 H4 Cu1 N2 O2");
    EXPECT_FALSE(cosines);
    // The row itself must still be unread, or the reflection reader would lose the first
    // reflection. It shows h k l, then F2 10.5 and sigma 1.0 with two decimals, then the code.
    EXPECT_EQ(Next_Line(), "   1    0    0    10.50     1.00    1");
    Quietly([] { GET_SADABS_RATIO(); });
    EXPECT_FLOAT_EQ(Shared_State().CIF_DATA.SADABS_ratio, 0.812345f);
}

// The P4P writer uses the same output unit as the CIF of the run. It has to set the open file
// aside and afterwards connect it again at its end, so that "_after 1" follows "data_before" with
// no P4P line between them and nothing overwritten.
TEST_F(Import_Cif, TheRunCifOutputGoesOnAfterP4PCif) {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "vernadin.cif", options).ok());
    ASSERT_TRUE(runtime::Write_Line(CIF_OUTPUT_UNIT, "data_before").ok());
    CREATE_CIF_P4P_IMPORT("P4P");
    ASSERT_TRUE(runtime::Write_Line(CIF_OUTPUT_UNIT, "_after 1").ok());
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    EXPECT_EQ(Calculator_Test::Read_Lines("vernadin.cif"), (std::vector<std::string>{"data_before", "_after 1"}));
    const std::vector<std::string> p4p = Calculator_Test::Read_Lines("P4P.cif");
    EXPECT_NE(std::find(p4p.begin(), p4p.end(), "data_P4P"), p4p.end());
}

// ---- one value with its uncertainty ----

TEST_F(Import_Cif, OneCellValueWithItsUncertainty) {
    struct Case {
        std::string text;
        float value, esd;  // expected; the esd starts at 0.7, the value at -5
    };
    // The bracketed digits count in the last decimals of the value: 12.3456(12) gives 12 x 0.0001
    // = 0.0012, 90(2) gives 2, and 1.5(12) gives 12 x 0.1 = 1.2. Without brackets the uncertainty
    // is left alone, here at 0.7. A missing closing bracket is accepted, and text after the value
    // is ignored.
    const std::vector<Case> cases = {
        {"12.3456(12)", 12.3456f, 0.0012f}, {"90(2)", 90.0f, 2.0f},        {"10.1234(5)", 10.1234f, 0.0005f},
        {"10.1234", 10.1234f, 0.7f},        {"90", 90.0f, 0.7f},           {"       7.512", 7.512f, 0.7f},
        {"104.35(2)", 104.35f, 0.02f},      {"1.5(12)   extra", 1.5f, 1.2f}, {"10.12(3", 10.12f, 0.03f},
        // No number: both stay as they were.
        {"?", -5.0f, 0.7f},                 {"abc(3)", -5.0f, 0.7f},       {"", -5.0f, 0.7f},
        {"1.5()", -5.0f, 0.7f},
    };
    for (const Case& c : cases) {
        // Starting values that no readable case expects as its result, so an argument left
        // untouched can be told from one that was set.
        float value = -5.0f, esd = 0.7f;
        Quietly([&] { GET_CELL_PARAM(c.text, value, esd, "a"); });
        EXPECT_NEAR(value, c.value, 1e-5) << c.text;
        EXPECT_NEAR(esd, c.esd, 1e-7) << c.text;
    }
}

// ---- the cell ----

const std::string Full_Cell =
    "_cell_length_a 10.1234(5)\n_cell_length_b 11.2\n_cell_length_c 12.3(1)\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 101.25(3)\n_cell_angle_gamma 90.0\n";

// Only a file that gives all six items replaces the cell: one with some of them (a file cut
// short, an item with no number) leaves the cell and its uncertainties as they were, and says
// which items are missing. A value without uncertainty has none (0), not the earlier cell's.
TEST_F(Import_Cif, TheCellReaderTakesTheSixItems) {
    struct Case {
        std::string name, text;
        bool all;
        std::array<float, 6> cell, esd;
        std::string message;  // shown when not all six were found
    };
    // These are the starting contents of the two arrays and, for an incomplete file, also the
    // expected ones: the reader must hand back the old cell whole and not a mixture of old and new
    // values.
    const std::array<float, 6> unset = {-1, -1, -1, -1, -1, -1}, esd0 = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    // An item with a blank before its name does not count as found, so the "leading blank" file is
    // reported as lacking _cell_length_a. The message lists the missing names in a fixed order,
    // and a file with none of the six gets a message of its own.
    const std::vector<Case> cases = {
        {"all six", "data_x\n" + Full_Cell, true, {10.1234f, 11.2f, 12.3f, 90, 101.25f, 90},
         {0.0005f, 0, 0.1f, 0, 0.03f, 0}, ""},
        // A repetition before the sixth item is read again and wins; one after it is not read.
        {"repeated", "_cell_length_a 9.0\n" + Full_Cell + "_cell_length_a 8.0\n", true,
         {10.1234f, 11.2f, 12.3f, 90, 101.25f, 90}, {0.0005f, 0, 0.1f, 0, 0.03f, 0}, ""},
        {"leading blank", " _cell_length_a 10.1\n_cell_length_b 11.2\n_cell_length_c 12.3\n_cell_angle_alpha 90\n"
                          "_cell_angle_beta 90\n_cell_angle_gamma 90\n",
         false, unset, esd0, " ... Incomplete cell in the import.cif file (no _cell_length_a): the cell is not taken !!"},
        {"no gamma", "_cell_length_a 10.1\n_cell_length_b 11.2\n_cell_length_c 12.3\n_cell_angle_alpha 90\n"
                     "_cell_angle_beta 90\n",
         false, unset, esd0, " ... Incomplete cell in the import.cif file (no _cell_angle_gamma): the cell is not taken !!"},
        {"a alone", "_cell_length_a 10\n", false, unset, esd0,
         " ... Incomplete cell in the import.cif file (no _cell_length_b, _cell_length_c, _cell_angle_alpha, "
         "_cell_angle_beta, _cell_angle_gamma): the cell is not taken !!"},
        // Names are whole: an item whose name only begins with a cell item's is another item.
        {"longer name", "_cell_length_a_x 5\n" + Full_Cell, true, {10.1234f, 11.2f, 12.3f, 90, 101.25f, 90},
         {0.0005f, 0, 0.1f, 0, 0.03f, 0}, ""},
        {"no number", "_cell_length_a ?\n_cell_length_b 11.2\n_cell_length_c 12.3\n_cell_angle_alpha 90\n"
                      "_cell_angle_beta 90\n_cell_angle_gamma 90\n",
         false, unset, esd0, " ... Incomplete cell in the import.cif file (no _cell_length_a): the cell is not taken !!"},
        {"empty", "", false, unset, esd0, " ... No cell parameters in the import.cif file !!"},
    };
    for (const Case& c : cases) {
        Open_Text(c.text);
        std::array<float, 6> cell = unset, esd = esd0;
        // Starts as the opposite of the expected answer, so the case fails if the reader does not
        // set it, whether the cell is complete or not.
        bool all = !c.all;
        Quietly([&] { GET_CELL_PARAMETERS_FROM_CIF_FILE(Unit, cell, esd, &all); });
        EXPECT_EQ(all, c.all) << c.name;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(cell[i], c.cell[i], 1e-4) << c.name << " " << i;
            EXPECT_NEAR(esd[i], c.esd[i], 1e-6) << c.name << " " << i;
        }
        if (!c.all) EXPECT_NE(screen.find(c.message), std::string::npos) << c.name << "\n" << screen;
        if (c.all) EXPECT_EQ(screen.find("import.cif file"), std::string::npos) << c.name;
    }
    Open_Text(Full_Cell);
    std::array<float, 6> cell{}, esd{};
    // The last argument may be left out by callers that do not need to know whether all six were
    // found. The texts are kept as written, including the brackets, next to the numbers.
    Quietly([&] { GET_CELL_PARAMETERS_FROM_CIF_FILE(Unit, cell, esd); });
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_length_a, "10.1234(5)");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_angle_beta, "101.25(3)");
}

// ---- the orientation matrix ----

TEST_F(Import_Cif, TheOrientationMatrixReader) {
    std::string all, without_33;
    // The column runs in the outer loop, so UB_33 becomes the last line. Each value encodes its
    // own indices, for example UB_32 = 3 x 0.1 + 2 x 0.01 = 0.32 against 0.23 for UB_23, so
    // exchanged rows and columns would be noticed.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            const std::string line = "_diffrn_orient_matrix_UB_" + std::to_string(i) + std::to_string(j) + "  " +
                                     std::to_string(i * 0.1 + j * 0.01) + "\n";
            all += line;
            if (!(i == 3 && j == 3)) without_33 += line;
        }
    std::array<std::array<float, 3>, 3> ub{};
    Open_Text("data_x\n" + all);
    GET_UB_MATRIX_FROM_CIF_FILE(Unit, ub);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX);
    EXPECT_TRUE(Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(ub[i][j], (i + 1) * 0.1 + (j + 1) * 0.01, 1e-6);

    // The matrix is cleared so that no element from the file before can pass for one read now. The
    // keyword flag is not cleared: it is still true from the first reading, so the false expected
    // below shows that the reader resets it.
    ub = {};
    Open_Text(without_33);
    GET_UB_MATRIX_FROM_CIF_FILE(Unit, ub);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX);
    EXPECT_NEAR(ub[2][1], 0.32f, 1e-6);  // the eight others are read
    EXPECT_EQ(ub[2][2], 0.0f);

    // Elements after UB_33 are not read.
    ub = {};
    Open_Text("_diffrn_orient_matrix_UB_33 0.5\n_diffrn_orient_matrix_UB_11 0.7\n");
    GET_UB_MATRIX_FROM_CIF_FILE(Unit, ub);
    // The flag follows UB_33, the element that ends the reading: it is set here although no other
    // element has been read, and it was off above with the other eight present.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX);
    EXPECT_EQ(ub[0][0], 0.0f);
}

// ---- the wavelength ----

TEST_F(Import_Cif, TheWavelengthReader) {
    struct Case {
        std::string name, text;
        float expected;  // starts at 9.9
        bool reported;   // " ... No wavelength"
    };
    // A value that is too small, such as 0.005, does not end the search; a later item can still
    // supply the wavelength. When the item has no number on its own line, the value comes from the
    // first word after the loop's names, as with "0.71073 1".
    const std::vector<Case> cases = {
        {"pair", "data_x\n_diffrn_radiation_wavelength 0.71073\n", 0.71073f, false},
        {"indented", "   _diffrn_radiation_wavelength   1.54184\n", 1.54184f, false},
        {"with its uncertainty", "_diffrn_radiation_wavelength 0.71073(2)\n", 0.71073f, false},
        {"too small, then another", "_diffrn_radiation_wavelength 0.005\n_diffrn_radiation_wavelength 1.5418\n",
         1.5418f, false},
        {"too small only", "_diffrn_radiation_wavelength 0.005\n", 9.9f, true},
        {"loop", "loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n0.71073 1\n", 0.71073f, false},
        {"unknown heads a loop", "_diffrn_radiation_wavelength ?\n 0.56 \n", 0.56f, false},
        // The identifier of the wavelength is another item.
        {"identifier first", "_diffrn_radiation_wavelength_id 2\n_diffrn_radiation_wavelength 0.71073\n", 0.71073f,
         false},
        {"absent", "data_x\n_cell_length_a 5\n", 9.9f, true},
    };
    for (const Case& c : cases) {
        Open_Text(c.text);
        // No case contains 9.9, so finding it afterwards means that the reader left the variable
        // alone, which must go together with the message.
        float wave = 9.9f;
        Quietly([&] { GET_WAVELENGTH_FROM_CIF_FILE(Unit, wave); });
        EXPECT_NEAR(wave, c.expected, 1e-6) << c.name;
        EXPECT_EQ(screen.find(" ... No wavelength in the import.cif file !!") != std::string::npos, c.reported)
            << c.name;
    }
    // The reader goes on from where the unit stands: it does not rewind.
    Open_Text("_diffrn_radiation_wavelength 0.71073\ndata_y\n");
    (void)Next_Line();
    float wave = 9.9f;
    Quietly([&] { GET_WAVELENGTH_FROM_CIF_FILE(Unit, wave); });
    // The wavelength line has been consumed by Next_Line, so the reader finds nothing in the rest
    // of the file and the starting value stays.
    EXPECT_EQ(wave, 9.9f);
    // A loop item that is the last line of the file: a fatal read error.
    Open_Text("_diffrn_radiation_wavelength\n");
    // Quietly passes the stop on after ending its capture, so the exception still reaches
    // EXPECT_THROW.
    EXPECT_THROW(Quietly([&] { GET_WAVELENGTH_FROM_CIF_FILE(Unit, wave); }), Calculator_Stop);
}

// ---- crystal system and space-group symbol ----

TEST_F(Import_Cif, TheCrystalSystemAndSymbolReaders) {
    struct Case {
        std::string line, system, message;
    };
    // Letter case, quotes and leading blanks make no difference to the word. One that is not in
    // the reader's list, such as rhombohedral, leaves the caller's text as it was; the error
    // message is expected just for an item with no value at all.
    const std::vector<Case> cases = {
        {"_symmetry_cell_setting 'Monoclinic'", "MONO", ""},
        {"  _symmetry_cell_setting monoclinic", "MONO", ""},
        {"_symmetry_cell_setting \"ORTHORHOMBIC\"", "ORTHO", ""},
        {"_symmetry_cell_setting triclinic", "TRIC", ""},
        {"_symmetry_cell_setting Tetragonal", "TETRA", ""},
        {"_symmetry_cell_setting trigonal", "TRIG", ""},
        {"_symmetry_cell_setting hexagonal", "HEXA", ""},
        {"_symmetry_cell_setting cubic", "CUB", ""},
        {"_symmetry_cell_setting rhombohedral", "held", ""},
        {"_symmetry_cell_setting ?", "held", ""},
        {"_symmetry_cell_setting", "held", " ... Problem reading crystal_system !!"},
        {"_space_group_crystal_system monoclinic", "MONO", ""},  // the current dictionary's name
    };
    for (const Case& c : cases) {
        Open_Text("data_x\n" + c.line + "\n");
        std::string system = "held";
        Quietly([&] { GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(Unit, system); });
        EXPECT_EQ(system, c.system) << c.line;
        // An empty message means that the screen is not checked for this case, not that the reader
        // has to be silent.
        if (!c.message.empty()) {
            EXPECT_NE(screen.find(c.message), std::string::npos) << c.line;
        }
    }
    // A symbol is limited to 32 characters. In the long case the 32nd is the blank after "than",
    // which is dropped, so 31 remain. Quotes are removed and keep the blanks inside them together;
    // the Hall symbol has a name of its own and must not be taken for the H-M one.
    const std::vector<std::pair<std::string, std::string>> symbols = {
        {"_symmetry_space_group_name_H-M 'P 1 21/c 1'", "P 1 21/c 1"},
        {"   _symmetry_space_group_name_H-M   \"R -3 c :H\"", "R -3 c :H"},
        {"_symmetry_space_group_name_H-M P21/c", "P21/c"},  // a value without quotes is one word
        {"_symmetry_space_group_name_H-M Pnma   # comment", "Pnma"},
        {"_symmetry_space_group_name_H-M 'P 1 2 1 with a text longer than thirty-two'", "P 1 2 1 with a text longer than"},
        {"_symmetry_space_group_name_H-M", "held"},
        {"_symmetry_space_group_name_Hall '-P 2ybc'", "held"},
        // The current dictionary's name, in either spelling.
        {"_space_group_name_H-M_alt 'P 32 2 1'", "P 32 2 1"},
        {"_space_group.name_H-M_alt 'F d -3 m :2'", "F d -3 m :2"},
    };
    for (const auto& [line, expected] : symbols) {
        Open_Text(line + "\n");
        std::string hm = "held";
        Quietly([&] { GET_H_M_FROM_CIF_FILE(Unit, hm); });
        EXPECT_EQ(hm, expected) << line;
    }
}

// ---- the experimental items ----

TEST_F(Import_Cif, TheExperimentalItems) {
    // Both have to be set before the file is read, because the atom numbers are multiplied while
    // the formula is being decoded: with 2 units O2 gives 2 x 2 = 4, found at index 3 after C, H
    // and N.
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 2.0f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
    Open_Text("data_x\n"
              "_chemical_formula_sum 'C6 H5 N O2'\n"
              "_cell_measurement_temperature  100(2)\n"
              "_cell_measurement_reflns_used 9876\n"
              "_cell_measurement_theta_min 1.5(1)\n"
              "_cell_measurement_theta_max ?\n"
              "_diffrn_radiation_probe x-ray\n"
              "_diffrn_radiation_monochromator graphite\n"
              "_diffrn_radiation_source 'fine-focus sealed tube'\n"
              "_exptl_crystal_description block\n"
              "_exptl_crystal_colour red\n"
              "_exptl_crystal_colour_primary green\n"
              "_exptl_crystal_size_max 0.3\n"
              "_exptl_crystal_size_mid 0.2\n"
              "_exptl_crystal_size_min 0.1\n"
              "_exptl_crystal_description needle\n");
    Quietly([] { GET_CIF_PARAMETERS_FROM_IMPORT_CIF(Unit); });
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 4);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[0], "C");
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 12.0f);  // 6 per formula unit, 2 units
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[3], 4.0f);
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.temperature, "100(2)");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.reflns_used, 9876);
    // The uncertainty in 1.5(1) is dropped for a number item, while the temperature above is a
    // text and keeps its brackets.
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_min, 1.5f);
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_max, -1.0f);  // "?" is skipped
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_probe, "x-ray");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_monochromator, "graphite");
    // The quotes stay part of this text, unlike those of the space-group symbol, which its reader
    // removes.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_source, "'fine-focus sealed tube'");
    EXPECT_EQ(Shared_State().CRYSTAL.description, "needle");  // the last occurrence wins
    EXPECT_EQ(Shared_State().CRYSTAL.colour, "red");          // the colour's own item only
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MAX, 0.3f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MIN, 0.1f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
}

TEST_F(Import_Cif, UnknownFormulaAndSizes) {
    struct Case {
        std::string name, text;
        bool size_known;
    };
    // The minimum item decides whether the size is taken up. With maximum and middle alone the
    // flag stays off, although two sizes are known; with a minimum line of "?" it goes on,
    // provided that another size was given.
    const std::vector<Case> cases = {
        // The minimum "?" still marks the size known from the other two.
        {"min unknown", "_exptl_crystal_size_max 0.3\n_exptl_crystal_size_mid 0.2\n_exptl_crystal_size_min ?\n", true},
        // With no size at all, the size stays unknown.
        {"all unknown", "_exptl_crystal_size_max ?\n_exptl_crystal_size_mid ?\n_exptl_crystal_size_min ?\n", false},
        {"no min", "_exptl_crystal_size_max 0.3\n_exptl_crystal_size_mid 0.2\n", false},
    };
    for (const Case& c : cases) {
        // The flag, the formula and the type count live in the shared state, so without a new
        // initialisation a size found in the first case would still count as known in the next.
        // SIZE is cleared separately.
        VERNADIN_INIT();
        Shared_State().CELL_AND_BEAM_DATA.SIZE = {};
        Open_Text("_chemical_formula_sum ?\n" + c.text);
        Quietly([] { GET_CIF_PARAMETERS_FROM_IMPORT_CIF(Unit); });
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE, c.size_known) << c.name;
        // An unknown formula is kept as the text "?", but it is not decoded, so no atom types
        // appear.
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.formula, "?") << c.name;
        EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 0) << c.name;
    }
    // A number item that is no number stops the program, naming the item.
    Open_Text("_cell_measurement_theta_min abc\n");
    EXPECT_THROW(Quietly([] { GET_CIF_PARAMETERS_FROM_IMPORT_CIF(Unit); }), Calculator_Stop);
    // The message can be checked although the reader stopped, since Quietly stores the captured
    // text before it passes the exception on.
    EXPECT_NE(screen.find(" Error reading '_cell_measurement_theta_min' string value !"), std::string::npos);
}

// ---- the lines before the reflections ----

TEST_F(Import_Cif, TheUnitIsLeftOnTheFirstReflection) {
    const std::string head = "data_x\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                             "_refln_F_squared_sigma\n";
    struct Case {
        std::string name, text;
        bool cosines;
        std::string next;
    };
    // The sigma item is the landmark: after it the reader passes over further item names and stops
    // before the first line that is none. Without that item it runs to the end, so the row " 1" in
    // "no sigma item" is consumed and nothing is left to read.
    const std::vector<Case> cases = {
        {"cosines", head + "_refln_scale_group_code\n_refln_nonius_incident_cos_astar\n"
                           "_refln_nonius_diffracted_cos_cstar   \n   1   0   0  10.5  1.0  1  0.1 0.2 0.3 0.4 0.5 0.6\n",
         true, "   1   0   0  10.5  1.0  1  0.1 0.2 0.3 0.4 0.5 0.6"},
        {"other cosine name", head + "_nonius_refln_diffracted_cos_cstar\n 1 0 0 1 1\n", true, " 1 0 0 1 1"},
        {"no cosines", head + "_refln_scale_group_code\n   1   0   0  10.5  1.0  1\n", false, "   1   0   0  10.5  1.0  1"},
        {"ends after the items", head + "_refln_scale_group_code\n", false, "<end>"},
        {"no sigma item", "data_x\nloop_\n_refln_index_h\n 1\n", false, "<end>"},
        // Indented item names are item names.
        {"indented items", "loop_\n  _refln_F_squared_sigma\n  1 0 0 1 1\n", false, "  1 0 0 1 1"},
        {"a longer name is another item", "loop_\n_refln_F_squared_sigma_x\n 1\n", false, "<end>"},
    };
    for (const Case& c : cases) {
        Open_Text(c.text);
        // Begins as the opposite of the expected value, so the reader has to set it in both
        // directions, also when the file ends early.
        bool cosines = !c.cosines;
        READ_LINES_BEFORE_HKL(Unit, cosines);
        EXPECT_EQ(cosines, c.cosines) << c.name;
        // Finding out that a line is no item name requires reading it, so the reader must give it
        // back to the unit. The comparison covers the whole row with its blanks, which shows that
        // nothing of it was used up.
        EXPECT_EQ(Next_Line(), c.next) << c.name;
    }
}

// ---- the SADABS ratio ----

TEST_F(Import_Cif, TheSadabsRatio) {
    struct Case {
        std::string name, text;
        float ratio, t_min, t_max;
    };
    // With no usable ratio line, the ratio comes from the estimated pair: 0.6 / 0.8 = 0.75 and 0.5
    // / 0.8 = 0.625. A ratio above 1, such as 1.2, is rejected. A maximum of zero gives no ratio,
    // since it cannot be divided by, but the two transmissions are still stored. The value -999
    // marks what was not found.
    const std::vector<Case> cases = {
        {"ratio", "# Ratio of minimum to maximum apparent transmission: 0.812345         #\n", 0.812345f, -999, -999},
        {"estimated only", "  # Estimated minimum and maximum transmission: 0.6 0.8   #\n", 0.75f, 0.6f, 0.8f},
        {"ratio rejected", "# Ratio of minimum to maximum apparent transmission: 1.2\n"
                           "# Estimated minimum and maximum transmission: 0.5 0.8\n",
         0.625f, 0.5f, 0.8f},
        {"rejected, nothing else", "# Ratio of minimum to maximum apparent transmission: 1.2\n", -999, -999, -999},
        {"last wins", "# Ratio of minimum to maximum apparent transmission: 0.5\n"
                      "# Ratio of minimum to maximum apparent transmission: 0.7\n",
         0.7f, -999, -999},
        {"maximum zero", "# Estimated minimum and maximum transmission: 0.5 0\n", -999, 0.5f, 0.0f},
        {"no number", "# Ratio of minimum to maximum apparent transmission: none\n", -999, -999, -999},
        {"neither", "data_x\n", -999, -999, -999},
    };
    for (const Case& c : cases) {
        // A new object puts the three values back to -999; otherwise a case without a usable line
        // would still show the result of the one before.
        Shared_State().CIF_DATA = Cif_Data{};
        Calculator_Test::Write_File("import.cif", c.text);
        Quietly([] { GET_SADABS_RATIO(); });
        EXPECT_NEAR(Shared_State().CIF_DATA.SADABS_ratio, c.ratio, 1e-6) << c.name;
        EXPECT_NEAR(Shared_State().CIF_DATA.SADABS_Tmin, c.t_min, 1e-6) << c.name;
        EXPECT_NEAR(Shared_State().CIF_DATA.SADABS_Tmax, c.t_max, 1e-6) << c.name;
    }
    // A ratio held before stays when the file holds neither line.
    Shared_State().CIF_DATA.SADABS_ratio = 0.4f;
    Calculator_Test::Write_File("import.cif", "data_x\n");
    Quietly([] { GET_SADABS_RATIO(); });
    EXPECT_FLOAT_EQ(Shared_State().CIF_DATA.SADABS_ratio, 0.4f);
    // Reading never creates the file.
    std::filesystem::remove("import.cif");
    // A missing file is reported on the screen and is not a stop: the call returns, and the ratio
    // held before remains.
    Quietly([] { GET_SADABS_RATIO(); });
    EXPECT_FALSE(std::filesystem::exists("import.cif"));
    EXPECT_NE(screen.find(" >>> import.cif does not exist !"), std::string::npos);
    EXPECT_FLOAT_EQ(Shared_State().CIF_DATA.SADABS_ratio, 0.4f);
}

// ---- files other programs wrote ----

struct Expected_Import {
    // Reference values kept beside the CIFs of the other programs. The matrix is stored flat, row
    // after row, so entry 5 belongs to row 5 / 3 = 1 and column 5 % 3 = 2, counted from 0.
    std::array<float, 6> cell{};
    std::array<float, 9> ub{};
    float wavelength = 0;
    int reflections = 0;
    std::string first;
};

Expected_Import Read_Expected() {
    // Each line starts with a key, so the order of the lines is free and an unknown key is passed
    // over. If the file cannot be opened, the loop does not run and the defaults come back without
    // an error; a count of 0 reflections is the sign of that.
    Expected_Import e;
    std::ifstream in(Data / "import_expected.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "cell") for (float& v : e.cell) words >> v;
        if (key == "ub") for (float& v : e.ub) words >> v;
        if (key == "wavelength") words >> e.wavelength;
        if (key == "reflections") words >> e.reflections;
        // The first reflection contains blanks, so the rest of the line is taken whole; std::ws
        // skips just the blanks between the key and the row.
        if (key == "first") std::getline(words >> std::ws, e.first);
    }
    return e;
}

TEST_F(Import_Cif, ReadsTheCifGemmiWrote) {
    const Expected_Import e = Read_Expected();
    // Ends the test when the reference file was not read; otherwise the comparisons below would
    // run against zeros.
    ASSERT_GT(e.reflections, 0);
    Open_File(Data / "gemmi_import.cif");
    Import_Items items = Read_Import_Items();
    auto& [cell, esd, ub, wave, system, hm, all, cosines] = items;
    EXPECT_FLOAT_EQ(wave, e.wavelength);
    EXPECT_TRUE(all);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], e.cell[i], 1e-4) << i;
    EXPECT_NEAR(esd[0], 0.0003f, 1e-7);
    EXPECT_NEAR(esd[4], 0.02f, 1e-6);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_length_a, "7.5120(3)");
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(ub[i / 3][i % 3], e.ub[i], 1e-7) << i;
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX);
    EXPECT_EQ(system, "MONO");
    EXPECT_EQ(hm, "P 1 21/c 1");
    EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 5);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[2], "Cu");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.temperature, "173(2)");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.reflns_used, 4821);
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_max, 27.48f);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_source, "'fine-focus sealed tube'");
    EXPECT_EQ(Shared_State().CRYSTAL.colour, "blue");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.08f, 0.21f, 0.32f}));
    EXPECT_FALSE(cosines);
    // The unit stands on the first of the reflection rows.
    std::istringstream row(Next_Line());
    // The words are joined again with single blanks, so the column widths of the other program do
    // not matter. The row in the CIF has one more word than the reference, the trailing 1, which
    // the comparison adds to the expected text.
    std::string got, word;
    while (row >> word) got += (got.empty() ? "" : " ") + word;
    EXPECT_EQ(got + " ", e.first + " 1 ");
    // Counting starts at 1 because the first row has already been taken from the unit above.
    int rows = 1;
    while (Next_Line() != "<end>") ++rows;
    EXPECT_EQ(rows, e.reflections);

    Open_File(Data / "gemmi_import_wavelength_loop.cif");
    // Cleared first, because the wavelength read from the other file is the same number and would
    // hide a reader that finds nothing.
    wave = 0.0f;
    Quietly([&] { GET_WAVELENGTH_FROM_CIF_FILE(Unit, wave); });
    EXPECT_FLOAT_EQ(wave, e.wavelength);
}

TEST_F(Import_Cif, ReadsTheCifCctbxWrote) {
    const Expected_Import e = Read_Expected();
    Open_File(Data / "cctbx_import.cif");
    // The uncertainties start at 0.5 here, whereas Read_Import_Items starts them at zero. The zero
    // expected below can therefore come only from the reader, which must not keep old
    // uncertainties for a cell that has none.
    std::array<float, 6> cell{}, esd = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float wave = 0.0f;
    std::string system = "?", hm = "?";
    bool all = false, cosines = true;
    Quietly([&] {
        GET_WAVELENGTH_FROM_CIF_FILE(Unit, wave);
        GET_CELL_PARAMETERS_FROM_CIF_FILE(Unit, cell, esd, &all);
        GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(Unit, system);
        GET_CIF_PARAMETERS_FROM_IMPORT_CIF(Unit);
        GET_H_M_FROM_CIF_FILE(Unit, hm);
        READ_LINES_BEFORE_HKL(Unit, cosines);
    });
    EXPECT_FLOAT_EQ(wave, e.wavelength);
    // The file holds each item in both spellings, the dotted one first: they agree.
    EXPECT_TRUE(all);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], e.cell[i], 1e-3) << i;
    EXPECT_EQ(esd[0], 0.0f);  // no uncertainty written, none claimed
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_length_a, "7.512");
    // cctbx writes the crystal system under _space_group.crystal_system only.
    EXPECT_EQ(system, "MONO");
    EXPECT_EQ(hm, "P 1 21/c 1");
    EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 4);
    // Its loop items are indented: the reading stands at the first reflection.
    EXPECT_FALSE(cosines);
    EXPECT_EQ(Next_Line(), "  -2  0  2   1269.15   63.9574");
}

// cctbx's default names are the DDLm spellings ("_cell.length_a", "_refln.F_squared_sigma") of
// the same items: they are read as the underscore forms, and the reading stands at the first
// reflection row, not at the end of the file (which loaded no reflection at all).
TEST_F(Import_Cif, ReadsTheDottedNamesCctbxWritesByDefault) {
    const Expected_Import e = Read_Expected();
    Open_File(Data / "cctbx_import_ddlm.cif");
    Import_Items items = Read_Import_Items();
    EXPECT_TRUE(items.all);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(items.cell[i], e.cell[i], 1e-3) << i;
    EXPECT_EQ(Shared_State().CIF_PARAMETER.cell_length_a, "7.512");
    EXPECT_EQ(items.system, "MONO");              // _space_group.crystal_system
    EXPECT_EQ(items.hm, "P 1 21/c 1");            // _symmetry.space_group_name_H-M
    EXPECT_FALSE(items.cosines);
    EXPECT_EQ(Next_Line(), "  -2  0  2   1269.15   63.9574");
    int rows = 1;
    // The first row was taken above, so the count starts at 1. Lines with nothing but blanks or
    // tabs are not counted as reflections.
    for (std::string line = Next_Line(); line != "<end>"; line = Next_Line())
        if (line.find_first_not_of(" \t") != std::string::npos) ++rows;
    EXPECT_EQ(rows, e.reflections);
}

// ---- malformed files ----

TEST_F(Import_Cif, MalformedFilesGiveMessagesNotCrashes) {
    std::string junk;
    // Since 37 is odd, the sequence 11, 48, 85 and so on passes through all 256 byte values before
    // it repeats, which happens 16 times in 4096 bytes. The text thus includes zero bytes, line
    // ends and bytes above 127, and is the same in every run.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 37 + 11) % 256));
    // A hundred thousand nines test the length of the line and also the conversion, since the
    // number is far beyond the range of a float.
    const std::string long_value(100000, '9');
    struct Case {
        std::string name, text;
        bool open = true;
        bool stops = false;  // a fatal read error
    };
    // Just two cases may stop the program: a loop that ends before its row, and a unit with no
    // file on it. The others have to pass through all the readers without a fatal error.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated", "_cell_length_a 10.1\n_cell_angle_alpha 9"},
        // The file ends where the wavelength row should be.
        {"truncated loop", "loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id", true, true},
        {"oversized line", "_cell_length_a " + long_value + "\n_diffrn_orient_matrix_UB_11 " + long_value +
                               "\n_symmetry_space_group_name_H-M '" + std::string(200, 'P') + "'\n"},
        {"item beyond column 256", std::string(300, ' ') + "_diffrn_radiation_wavelength 0.71\n"},
        {"junk", junk},
        {"missing file", "", false, true},
    };
    for (const Case& c : cases) {
        if (c.open)
            Open_Text(c.text);
        else
            (void)runtime::Close(Unit);
        std::array<float, 6> cell{}, esd{};
        std::array<std::array<float, 3>, 3> ub{};
        float wave = 9.9f;
        std::string system = "held", hm = "held";
        bool cosines = true;
        bool stopped = false;
        // The stops are caught inside the capture so that the remaining readers still run on the
        // same unit after one of them has given up. The readers outside the try blocks are
        // expected not to stop for any of these inputs: an exception from them would leave Quietly
        // and fail the test.
        Quietly([&] {
            try {
                GET_WAVELENGTH_FROM_CIF_FILE(Unit, wave);
            } catch (const Calculator_Stop&) {
                stopped = true;
            }
            try {
                GET_CELL_PARAMETERS_FROM_CIF_FILE(Unit, cell, esd);
            } catch (const Calculator_Stop&) {
                stopped = true;
            }
            GET_UB_MATRIX_FROM_CIF_FILE(Unit, ub);
            GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(Unit, system);
            GET_H_M_FROM_CIF_FILE(Unit, hm);
            try {
                GET_CIF_PARAMETERS_FROM_IMPORT_CIF(Unit);
            } catch (const Calculator_Stop&) {
                stopped = true;
            }
            READ_LINES_BEFORE_HKL(Unit, cosines);
        });
        // The variable started as true, so the reader has to set it to false even when the file is
        // empty or the unit is closed.
        EXPECT_FALSE(cosines) << c.name;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX) << c.name;
        EXPECT_EQ(system, "held") << c.name;
        EXPECT_EQ(stopped, c.stops) << c.name;
        if (c.name == "oversized line") {
            // The symbol of 200 letters is cut to the limit of 32; it has no blank at the cut, so
            // the full 32 remain.
            EXPECT_EQ(hm.size(), 32u);
        }
        if (c.name == "item beyond column 256") {
            // The item begins after 300 blanks and is not found, so the starting value remains; a
            // name that far along the line is outside what the reader looks at.
            EXPECT_EQ(wave, 9.9f);
        }
    }
}

}  // namespace
