// The outside applications: command texts split into words, programs started from an argument
// vector with the file name whole, and a clear message when nothing can be started.
#include "calculator/shell/external_applications.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator::Shared_State;
using Calculator_Test::Read_Lines;
using Calculator_Test::Scratch_Folder;

// Writes each argument it gets, bracketed, into arguments.txt in the current folder.
const std::string Write_Arguments = std::string(REFINORA_TEST_DATA) + "/write_arguments";

// Runs the callable while gtest holds back standard output, then cuts the captured text into lines
// with their trailing blanks removed. A final newline adds no extra element, so an empty result
// means nothing was printed, while a printed blank line shows up as "".
template <class Run>
std::vector<std::string> Screen_Lines(Run run) {
    testing::internal::CaptureStdout();
    run();
    std::vector<std::string> lines;
    std::istringstream in(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(in, line);) lines.emplace_back(LTMD_Text_Utilities::Trim_Right(line));
    return lines;
}

// The applications sit in shared state that outlives a single test, so all four are put back to
// default values before each one. Tests that need a program set its command themselves.
class ExternalApplications : public testing::Test {
  protected:
    void SetUp() override {
        for (Calculator::Application* application :
             {&Shared_State().SETTINGS_DATA.MY_BROWSER, &Shared_State().SETTINGS_DATA.MY_EDITOR, &Shared_State().SETTINGS_DATA.MY_WORD, &Shared_State().SETTINGS_DATA.MY_PDFLATEX})
            *application = Calculator::Application{};
    }
    Scratch_Folder folder;
};

// Quotes group characters and are then dropped, even inside a word: a"b c"d gives ab cd. A quote
// left open runs to the end of the text, and an empty pair still makes a word, whereas blanks
// alone make none.
TEST_F(ExternalApplications, command_texts_split_into_program_and_options) {
    fs::create_directories("my tools");
    Calculator_Test::Write_File("my tools/view er", "");
    const std::string unquoted_path = (folder.path() / "my tools" / "view er").string();
    // A file of the current folder never stands in for a program of the search path.
    Calculator_Test::Write_File("FireFox", "");
    struct Row {
        std::string command;
        std::vector<std::string> words;
    };
    // The unquoted path stays one word because the complete text names an existing file. With "
    // -x" added no such file exists, so the text splits at each blank into four words. That row
    // also needs a scratch folder whose own path holds no blank.
    const Row rows[] = {
        {"firefox", {"firefox"}},
        {"  firefox --new-window  ", {"firefox", "--new-window"}},
        {"\"C:\\Program Files\\Mozilla\\firefox.exe\"", {"C:\\Program Files\\Mozilla\\firefox.exe"}},
        {"\"/opt/my editor/ed\" -n\t+3", {"/opt/my editor/ed", "-n", "+3"}},
        {unquoted_path, {unquoted_path}},                        // an existing file is one word
        {unquoted_path + " -x", {folder.path().string() + "/my", "tools/view", "er", "-x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"open to the end", {"open to the end"}},
        {"ed \"\"", {"ed", ""}},
        {"$EDITOR;rm x|y>z", {"$EDITOR;rm", "x|y>z"}},           // nothing is expanded
        {"", {}},
        {"   ", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(Calculator::Command_Words(row.command), row.words) << row.command;
}

// The options of the command come first and the file name last. Trailing blanks of the name are
// dropped, but its inner blanks, quotes and semicolon arrive unchanged, which a shell command line
// would not allow.
TEST_F(ExternalApplications, browser_and_latex_get_the_file_name_as_one_argument) {
    Shared_State().SETTINGS_DATA.MY_BROWSER.command = Write_Arguments + " --new-window";
    EXPECT_TRUE(Screen_Lines([] { Calculator::LAUNCH_BROWSER("my page's \"index\".html   "); }).empty());
    // The arguments are read straight after the call, so this holds only if the launcher waits
    // until the program has ended.
    EXPECT_EQ(Read_Lines("arguments.txt"),
              (std::vector<std::string>{"[--new-window]", "[my page's \"index\".html]"}));

    // Here the quotes belong to the command text: they are removed before the program is started.
    Shared_State().SETTINGS_DATA.MY_PDFLATEX.command = "\"" + Write_Arguments + "\"";
    EXPECT_TRUE(Screen_Lines([] { Calculator::LAUNCH_PDFLATEX("report;rm -f x.tex  "); }).empty());
    EXPECT_EQ(Read_Lines("arguments.txt"), (std::vector<std::string>{"[report;rm -f x.tex]"}));
}

TEST_F(ExternalApplications, a_program_that_cannot_run_or_fails_is_reported) {
    struct Row {
        std::string command;
        std::vector<std::string> printed;
    };
    // Success prints nothing. Each message stands between two blank lines and names the program
    // without its folder or options: /bin/false is reported as false, and the option --x is left
    // out.
    const Row rows[] = {
        {"/bin/true", {}},
        {"", {"", "    No BROWSER defined in the VERNADIN.ini setting file .", ""}},
        {"/bin/false", {"", "    !! false ended with exit status 1 !!", ""}},
        {"vernadin-no-such-browser --x",
         {"", "    !! vernadin-no-such-browser cannot be started (No such file or directory) !!", ""}},
    };
    for (const Row& row : rows) {
        Shared_State().SETTINGS_DATA.MY_BROWSER.command = row.command;
        EXPECT_EQ(Screen_Lines([] { Calculator::LAUNCH_BROWSER("page.html"); }), row.printed) << row.command;
    }
}

TEST_F(ExternalApplications, the_word_processor_opens_the_file_in_the_current_folder) {
    // No word processor: nothing is started and nothing printed.
    EXPECT_TRUE(Screen_Lines([] { Calculator::LAUNCH_WORD("letter.doc"); }).empty());
    // This check has to come before a command is set below, since the runs that follow create the
    // file.
    EXPECT_FALSE(fs::exists("arguments.txt"));

    Shared_State().SETTINGS_DATA.MY_WORD.command = Write_Arguments;
    const std::string here = fs::current_path().string();
    struct Row {
        std::string file;
        std::vector<std::string> arguments;
    };
    // A relative name gets the current folder in front and an absolute one is kept. A blank name
    // still starts the program, with no argument: the empty result shows that the arguments of the
    // row before were overwritten.
    const Row rows[] = {
        {"letter one.doc  ", {"[" + here + "/letter one.doc]"}},
        {"/srv/docs/letter.doc", {"[/srv/docs/letter.doc]"}},
        {"   ", {}},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(Screen_Lines([&] { Calculator::LAUNCH_WORD(row.file); }).empty()) << row.file;
        EXPECT_EQ(Read_Lines("arguments.txt"), row.arguments) << row.file;
    }
}

TEST_F(ExternalApplications, in_debug_mode_each_launcher_writes_its_trace_name) {
    Calculator::Shared_State().DEBUG.Debug_mode = true;
    Calculator::Shared_State().DEBUG.Debug_mod_level_2 = true;
    Calculator::OPEN_DEBUG_FILE();
    // Taken right after opening, this tells whether the build writes a debug trace at all.
    const bool traced = fs::exists("vernadin_debug.txt");
    Shared_State().SETTINGS_DATA.MY_BROWSER.command = Shared_State().SETTINGS_DATA.MY_PDFLATEX.command = Shared_State().SETTINGS_DATA.MY_WORD.command = "/bin/true";
    (void)Screen_Lines([] {
        Calculator::LAUNCH_BROWSER("a.html");
        Calculator::LAUNCH_PDFLATEX("a.tex");
        Calculator::LAUNCH_WORD("a.doc");
    });
    (void)runtime::Close(Calculator::Shared_State().DEBUG.debug_unit);
    // The debug state is restored before the skip, because GTEST_SKIP leaves the test at once and
    // the flags would stay set for later tests.
    Calculator::Shared_State().DEBUG = Calculator::Debug_State{};
    if (!traced) GTEST_SKIP() << "the debug trace is not in this build";
    std::vector<std::string> routines;
    for (const std::string& line : Read_Lines("vernadin_debug.txt"))
        if (line.find("routine =") != std::string::npos) routines.push_back(line);
    EXPECT_EQ(routines, (std::vector<std::string>{" . debug_level 2 :  routine = LAUNCH_BROWSER",
                                                  " . debug_level 2 :  routine = LAUCNH_PDFLATEX",
                                                  " . debug_level 2 :  routine = LAUNCH_WORD"}));
}

}  // namespace
