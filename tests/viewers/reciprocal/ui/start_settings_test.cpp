// halbus's start-up: halb.set read and written, the command line, the status bar and the
// choice of the input file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/kit_menus.hpp"
#include "tests/support/files.hpp"
#include "tests/viewers/reciprocal/ui/halbus_ui_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Halbus;
using Halbus_Test::Halbus_Ui;

std::string Read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A home folder of the test's own, the current directory kept and put back.
class HalbusStart : public Halbus_Ui {
protected:
    void SetUp() override {
        Halbus_Ui::SetUp();
        saved_cwd = fs::current_path();
        const char* home = std::getenv("HOME");
        saved_home = home ? home : "";
        root = fs::temp_directory_path() / ("halbus_start_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "work");
        setenv("HOME", (root / "home").c_str(), 1);
        Shared_State().LAST_DIRECTORY.clear();
        Shared_State().START_DIRECTORY.clear();
    }
    void TearDown() override {
        fs::current_path(saved_cwd);
        setenv("HOME", saved_home.c_str(), 1);
        fs::remove_all(root);
        Halbus_Ui::TearDown();
    }
    void Write_Settings(const std::string& text) {
        fs::create_directories(root / "home" / ".vpf");
        std::ofstream(root / "home" / ".vpf" / "halb.set") << text;
    }
    fs::path root, saved_cwd;
    std::string saved_home;
};

TEST_F(HalbusStart, SettingsLinesAreRecognisedByTheirKey) {
    Halbus_State& state = Shared_State();
    const std::string work = (root / "work").string();
    // A directory longer than a fixed-width line would hold is kept whole.
    const fs::path deep = root / std::string(90, 'd');
    fs::create_directories(deep);
    const struct {
        std::string text;
        std::string expected;  // empty: no directory taken
    } cases[] = {
        {"! Last Working Directory \n  LastDirectory = " + work + "\n   \n", work},
        {"   LASTDIRECTORY=" + work + "\n", work},
        {"lastdxyz =   " + work + "   \n", work},
        {"! LastDirectory = " + work + "\n", ""},
        {"LastDir " + work + "\n", ""},
        {"", ""},
        {"\x01\x02 junk\n\n", ""},
        {"LastDirectory = " + deep.string() + "\r\n", deep.string()},
        {"  LastDirectory = " + work, work},  // cut short: no line break at the end
        {"  LastDirectory\n", ""},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const auto directory = Settings_Last_Directory(in);
        EXPECT_EQ(directory.value_or(""), c.expected) << c.text;

        Write_Settings(c.text);
        fs::current_path(saved_cwd);
        state.LAST_DIRECTORY.clear();
        LOAD_SETTINGS_HALB();
        EXPECT_EQ(state.LAST_DIRECTORY, c.expected) << c.text;
        EXPECT_EQ(fs::current_path(), c.expected.empty() ? saved_cwd : fs::path(c.expected)) << c.text;
        EXPECT_EQ(state.START_DIRECTORY, saved_cwd.string());
    }
}

TEST_F(HalbusStart, MissingSettingsOrMissingDirectoryStartsWhereTheProgramIs) {
    LOAD_SETTINGS_HALB();  // no file at all
    EXPECT_EQ(Shared_State().LAST_DIRECTORY, "");
    EXPECT_EQ(fs::current_path(), saved_cwd);

    Write_Settings("  LastDirectory = " + (root / "gone").string() + "\n");
    LOAD_SETTINGS_HALB();
    EXPECT_EQ(fs::current_path(), saved_cwd);

    // A settings name that is no regular file is no settings file: a FIFO nobody writes to does
    // not hold the start, a link to /dev/zero is not read without end.
    const fs::path settings = root / "home" / ".vpf" / "halb.set";
    EXPECT_TRUE(test_support::Returns_Beside_Fifo(settings, [] { LOAD_SETTINGS_HALB(); }));
    fs::create_symlink("/dev/zero", settings);
    LOAD_SETTINGS_HALB();
    EXPECT_EQ(fs::current_path(), saved_cwd);
}

TEST_F(HalbusStart, SavedSettingsNameTheDirectoryAtExitAndReadBack) {
    LOAD_SETTINGS_HALB();  // the folder .vpf does not exist yet
    fs::current_path(root / "work");
    SAVE_SETTINGS_HALB();
    const fs::path file = root / "home" / ".vpf" / "halb.set";
    EXPECT_EQ(Read_File(file), "! Last Working Directory \n  LastDirectory = " + (root / "work").string() + "\n   \n");
    EXPECT_EQ(fs::current_path(), saved_cwd);  // back where the program started
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename(), "halb.set");  // no temporary left behind

    LOAD_SETTINGS_HALB();
    EXPECT_EQ(fs::current_path(), root / "work");
}

TEST_F(HalbusStart, ArgumentDirectoryBecomesTheCurrentOne) {
    const std::string work = (root / "work").string();
    const struct {
        std::vector<std::string> arguments;
        std::string directory, code;
        fs::path current;
    } cases[] = {
        {{"halbus"}, "", "", saved_cwd},
        {{"halbus", work + "/si.lmk"}, work, "si.lmk", root / "work"},
        {{"halbus", "si.lmk"}, "", "si.lmk", saved_cwd},
    };
    for (const auto& c : cases) {
        fs::current_path(saved_cwd);
        std::vector<char*> argv;
        for (const auto& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        LINE_ARGUMENTS(int(argv.size()), argv.data());
        EXPECT_EQ(Shared_State().ARG_DIRECTORY, c.directory);
        EXPECT_EQ(Shared_State().FILE_CODE, c.code);
        EXPECT_EQ(fs::current_path(), c.current);
    }
}

// In the program's order: the settings change to the remembered folder first, then the
// argument's folder is taken, a relative one from the folder the program was started in.
TEST_F(HalbusStart, RelativeArgumentIsTakenFromTheStartFolderNotTheRememberedOne) {
    fs::create_directories(root / "remembered");
    fs::create_directories(root / "work" / "deeper");
    const struct {
        std::string argument;
        fs::path current;
    } cases[] = {
        {"work/si.lmk", root / "work"},
        {"./work/si.lmk", root / "work"},
        {"work/deeper/../si.lmk", root / "work"},
        {(root / "work" / "deeper" / "si.lmk").string(), root / "work" / "deeper"},
        {"si.lmk", root / "remembered"},   // no folder: the remembered one stays
        {"gone/si.lmk", root / "remembered"},
    };
    Write_Settings("! Last Working Directory \n  LastDirectory = " + (root / "remembered").string() + "\n   \n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        fs::current_path(root);
        LOAD_SETTINGS_HALB();
        ASSERT_EQ(fs::current_path(), root / "remembered");
        std::string name = "halbus", argument = c.argument;
        char* argv[] = {name.data(), argument.data(), nullptr};
        LINE_ARGUMENTS(2, argv);
        EXPECT_EQ(fs::current_path(), c.current);
        EXPECT_EQ(Shared_State().FILE_CODE, "si.lmk");
        // At exit the folder it ran in is remembered and the start folder comes back.
        SAVE_SETTINGS_HALB();
        EXPECT_EQ(fs::current_path(), root);
        EXPECT_NE(Read_File(root / "home" / ".vpf" / "halb.set").find("LastDirectory = " + c.current.string() + "\n"),
                  std::string::npos);
        Write_Settings("  LastDirectory = " + (root / "remembered").string() + "\n");
    }
}

TEST_F(HalbusStart, ChosenFileNamesTheInputAndItsCode) {
    Halbus_State& state = Shared_State();
    Gui::Scripted_Answer chosen;
    chosen.file = (root / "work" / "phase.two.lmk").string();
    Script({chosen, Gui::Scripted_Answer{}});
    SELECT_FILE();
    EXPECT_EQ(state.INPUT_FILE_NAME, "phase.two.lmk");
    EXPECT_EQ(state.FILE_CODE, "phase.two");
    EXPECT_EQ(fs::current_path(), root / "work");  // the input is read from there

    SELECT_FILE();  // cancelled
    EXPECT_EQ(state.INPUT_FILE_NAME, "");
    EXPECT_EQ(state.FILE_CODE, "");
}

TEST_F(HalbusStart, StatusBarTexts) {
    WRITE_CELL_STATUSBAR(Shared_State().CELLS[0]);
    EXPECT_EQ(Gui::Status_Text(1), "      5.4310      5.4310      5.4310   90.00   90.00   90.00");
    WRITE_HKL_STATUSBAR({1, -2, 10});
    EXPECT_EQ(Gui::Status_Text(5), "1  -2  10");
    WRITE_SPGR_STATUSBAR(Shared_State().SPACE_GROUP);
    EXPECT_EQ(Gui::Status_Text(3), "F d -3 m");
    Symmetry_Group_Type nameless{};
    WRITE_SPGR_STATUSBAR(nameless);
    EXPECT_EQ(Gui::Status_Text(3), "Unknown");
    EXPECT_EQ(Gui::Status_Text(0), "Cell Parameters:");
    EXPECT_EQ(Gui::Status_Text(2), "Space group:");
    EXPECT_EQ(Gui::Status_Text(4), "HKL:");
}

}  // namespace
