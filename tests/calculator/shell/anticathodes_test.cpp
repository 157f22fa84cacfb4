// The anticathode names: the fourteen names of the seven anodes select their Ka1 wavelength;
// every other text clears the selection. And EDIT in the editor of the settings, and the end of
// the program naming the CIF file written.
#include "calculator/shell/anticathodes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;

// Checks the choice of an anode by name, the start of the editor and the closing message about the
// CIF file. The routines take their input from the shared state and leave their results there, on
// the screen or in a file, so each test fills the state, makes the call and reads those places
// back. The Anticathodes fixture sets the state anew before each of its tests. The EndOfProgram
// test has no fixture and puts back what it changed itself.
struct Anode {
    const char* symbol;
    float ka1, ka2, kb1;
};
// The anticathode table as the start-up values give it.
constexpr Anode Anodes[7] = {{"Ag", 0.55942f, 0.5638f, 0.4971f},   {"Mo", 0.70932f, 0.71361f, 0.6323f},
                             {"Cu", 1.5406f, 1.5444f, 1.3922f},     {"Ni", 1.65794f, 1.66178f, 1.50016f},
                             {"Co", 1.789f, 1.79289f, 1.62082f},    {"Fe", 1.93608f, 1.94002f, 1.75664f},
                             {"Cr", 2.28975f, 2.29365f, 2.08491f}};

template <class Run>
std::vector<std::string> Screen_Lines(Run run) {
    // The run must return normally: the capture ends only with GetCapturedStdout, and googletest
    // allows one capture of stdout at a time.
    testing::internal::CaptureStdout();
    run();
    std::vector<std::string> lines;
    std::istringstream in(testing::internal::GetCapturedStdout());
    // A line holding only blanks comes back as an empty string, and a run that prints nothing
    // gives an empty vector. The tests use this difference to tell an empty line from no output.
    for (std::string line; std::getline(in, line);) lines.emplace_back(LTMD_Text_Utilities::Trim_Right(line));
    return lines;
}

class Anticathodes : public testing::Test {
  protected:
    void SetUp() override {
        // X_TARGET and Anodes share the index, so the order of the rows matters and X_TARGET must
        // not be longer than the seven rows. Each entry is first set to its defaults, which also
        // resets selected, the field the tests look at.
        for (std::size_t k = 0; k < Shared_State().X_TARGET.size(); ++k) {
            Shared_State().X_TARGET[k] = Calculator::X_Target{};
            Shared_State().X_TARGET[k].label = Anodes[k].symbol;
            // The order is Ka1, Ka2, Kb1; the selection tests expect the first as the wavelength.
            Shared_State().X_TARGET[k].wave = {Anodes[k].ka1, Anodes[k].ka2, Anodes[k].kb1};
        }
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = false;
        Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = false;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.0f;
        Calculator::Shared_State().SETTINGS_DATA.MY_EDITOR = Calculator::Application{};
        Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME.clear();
    }
    // googletest builds a new fixture object for each test, so each one has its own folder object,
    // made before SetUp runs.
    Calculator_Test::Scratch_Folder folder;
};

TEST_F(Anticathodes, each_anode_name_selects_its_ka1_line_and_only_that_anode) {
    struct Row {
        std::string name;
        int anode;  // index in X_TARGET
    };
    // A name is X and the symbol, with or without an underscore between them.
    const Row rows[] = {
        {"XAG", 0},  {"XMO", 1},  {"XCU", 2},  {"XNI", 3},  {"XCO", 4},  {"XFE", 5},  {"XCR", 6},
        {"X_AG", 0}, {"X_MO", 1}, {"X_CU", 2}, {"X_NI", 3}, {"X_CO", 4}, {"X_FE", 5}, {"X_CR", 6},
        {"X_CU    ", 2},  // trailing blanks are fill
        {"XNi", 3},  {"x_ni", 3}, {"x_mo", 1},  // letter case does not matter
    };
    for (const Row& row : rows) {
        // A different anode chosen before shows that the selection moves.
        Calculator::GET_X_RADIATION(row.anode == 0 ? "XCR" : "XAG");
        // The anode chosen just before is never the expected one: XCR precedes the rows for index
        // 0, XAG all others. The loop below therefore also shows that the earlier selection was
        // cleared.
        Calculator::GET_X_RADIATION(row.name);
        // Exact comparison of floats works because the wavelength is taken over from the table and
        // not calculated.
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, Anodes[row.anode].ka1) << row.name;
        for (std::size_t k = 0; k < Shared_State().X_TARGET.size(); ++k)
            EXPECT_EQ(Shared_State().X_TARGET[k].selected, static_cast<int>(k) == row.anode) << row.name << " " << k;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) << row.name;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED) << row.name;
    }
}

TEST_F(Anticathodes, any_other_text_clears_the_selection_and_keeps_the_wavelength) {
    // Near misses: no X, a hyphen, letters too many or too few, a blank in front or inside, a
    // doubled underscore, an element without an entry. The tab in "XCu\t" is not fill, unlike the
    // blanks after "X_CU" in the test above.
    const std::string others[] = {"CU",  "X-CU", "X_CUX", "XCUK", "X",   "X-RAYS", "",    " XCU",
                                  "XZZ", "X_C",  "X__C",  "YCU",  "XC U", "X_ZN",  "XCu\t"};
    for (const std::string& name : others) {
        Calculator::GET_X_RADIATION("X_FE");
        // Replaces the 1.93608 that X_FE has just set by a value no anode has, so finding 0.8
        // afterwards proves that the call left the wavelength alone.
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.8f;
        Calculator::GET_X_RADIATION(name);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.8f) << "[" << name << "]";
        for (const Calculator::X_Target& target : Shared_State().X_TARGET) EXPECT_FALSE(target.selected) << "[" << name << "]";
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) << "[" << name << "]";
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED) << "[" << name << "]";
    }
}

TEST_F(Anticathodes, edit_starts_the_editor_of_the_settings_on_the_file) {
    // No editor: the message, and nothing started.
    Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME = "notes.txt";
    // Only the command is set; the second member keeps its default, and that alone makes
    // EDIT_A_FILE report that there is no editor. The command itself could run and would leave
    // arguments.txt behind, which the check below rules out.
    Calculator::Shared_State().SETTINGS_DATA.MY_EDITOR.command = std::string(REFINORA_TEST_DATA) + "/write_arguments";
    EXPECT_EQ(Screen_Lines([] { Calculator::EDIT_A_FILE(); }),
              (std::vector<std::string>{"", "    No editor defined in the VERNADIN.ini setting file .", ""}));
    EXPECT_FALSE(std::filesystem::exists("arguments.txt"));

    // An editor path in double quotes, and a file name with blanks and quotes.
    Calculator::Shared_State().SETTINGS_DATA.MY_EDITOR = {"\"" + std::string(REFINORA_TEST_DATA) + "/write_arguments\" -w", true};
    // The blanks at the end are fill and must go, while the inner blanks and quotes stay, and the
    // whole name arrives as one argument.
    Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME = "my \"notes\" 2.txt   ";
    EXPECT_TRUE(Screen_Lines([] { Calculator::EDIT_A_FILE(); }).empty());
    // The quotes around the path keep it together, and -w after them becomes an argument of its
    // own, ahead of the file name. Reading the file straight after the call relies on the editor
    // having ended by then.
    EXPECT_EQ(Calculator_Test::Read_Lines("arguments.txt"), (std::vector<std::string>{"[-w]", "[my \"notes\" 2.txt]"}));

    // An editor that was there when the settings were read but cannot be started now.
    Calculator::Shared_State().SETTINGS_DATA.MY_EDITOR = {"/no/such/folder/editor", true};
    // The text in parentheses is the system's own message for a missing file.
    EXPECT_EQ(Screen_Lines([] { Calculator::EDIT_A_FILE(); }),
              (std::vector<std::string>{"", "    !! editor cannot be started (No such file or directory) !!", ""}));
}

}  // namespace

namespace {

// The end of a run with CIF output names the file the run wrote, as it stands in the folder.
TEST(EndOfProgram, NamesTheCifFileWritten) {
    using namespace Calculator;
    struct Case {
        bool archive, hkl;
        const char* name;
    } cases[] = {{false, false, "vernadin.cif"},
                 {false, true, "vernadin.cif"},
                 {true, false, "archive_vernadin.cif"},
                 {true, true, "archive_vernadin_hkl.cif"}};
    // The shared state outlives this test, so the values it changes are kept here and put back at
    // the end.
    const Command_Line_Flags flags = Shared_State().COMMAND_LINE_FLAGS;
    const bool cif = Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF, hkl = Shared_State().SETTINGS_DATA.Include_HKL_file;
    for (const Case& c : cases) {
        Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF = c.archive;
        Shared_State().SETTINGS_DATA.Include_HKL_file = c.hkl;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
        testing::internal::CaptureStdout();
        // END_OF_PROGRAM leaves by throwing Calculator_Stop. Were it to return instead, status
        // would stay -1 and the check for 0 would fail.
        int status = -1;
        try {
            END_OF_PROGRAM();
        } catch (const Calculator_Stop& stop) {
            status = stop.status;
        }
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        // The words around the name make the match exact: "stored in vernadin.cif" is not found in
        // a line that names archive_vernadin.cif.
        EXPECT_NE(screen.find(std::string("   Results in CIF format are stored in ") + c.name + " file. "),
                  std::string::npos)
            << screen;
        // This name follows the hkl setting alone. In the second row the screen names
        // vernadin.cif, yet the function gives archive_vernadin_hkl.cif.
        EXPECT_EQ(Completed_Archive_Name(), c.hkl ? "archive_vernadin_hkl.cif" : "archive_vernadin.cif");
    }
    Shared_State().COMMAND_LINE_FLAGS = flags;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = cif;
    Shared_State().SETTINGS_DATA.Include_HKL_file = hkl;
}

}  // namespace
