// The built program runs a keyword file that uses every keyword group: named on the command
// line, each line runs at once (echo, the readings' own warnings, the unknown word); chosen at
// menu choice 2, the file is read whole and its keywords run in the fixed order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;

const fs::path Fixture = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "data" / "every_group.lmk";

class KeywordFile : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        fs::copy_file(Fixture, "every_group.lmk");
    }
    int Run(const std::vector<std::string>& args, const std::string& input) {
        const int status = test_support::Run_Program(VERNADIN_PROGRAM, args, input);
        screen_ = Read_File("stdout.txt");
        return status;
    }
    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    // Whether the readers know the keyword (its group is part of this build).
    bool Known(const std::string& keyword) const { return !Screen_Has("    > Unknown " + keyword + " keyword !"); }
    // The fixture's keyword lines before END, as the loop shows them: cut at "!", upper case.
    static std::vector<std::string> Keyword_Lines() {
        std::vector<std::string> lines;
        std::ifstream in(Fixture);
        for (std::string raw; std::getline(in, raw);) {
            std::string upper, typed;
            if (!Calculator::Clean_Keyword_Line(raw, upper, typed)) continue;
            if (upper == "END") break;
            lines.push_back(upper);
        }
        return lines;
    }
    Calculator_Test::Scratch_Folder folder_;
    std::string screen_;
};

TEST_F(KeywordFile, NamedOnTheCommandLineEachLineRunsInFileOrder) {
    // The file holds lines that cannot be read (an unknown keyword, missing arguments): the job
    // runs to its end and then fails.
    ASSERT_EQ(Run({"every_group.lmk"}, ""), 1);
    EXPECT_TRUE(Screen_Has(" of the job could not be read (see above): the job ends with status 1.\n"));
    const std::vector<std::string> lines = Keyword_Lines();
    ASSERT_GE(lines.size(), 30u);
    std::size_t at = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::size_t echo = screen_.find("\n      >> Input command: " + line + "\n", at);
        ASSERT_NE(echo, std::string::npos);
        at = echo + 1;
    }
    EXPECT_TRUE(Screen_Has("    Input VERNADIN file: every_group.lmk\n"));
    EXPECT_TRUE(Screen_Has("      >> Input command: CELL 5.0 6.0 7.0 90 90 90\n"));  // the comment is cut off
    EXPECT_TRUE(Screen_Has("    > Unknown NOT_A_KEYWORD keyword !\n"));
    EXPECT_FALSE(Screen_Has("CELL 9 9 9"));  // after END
    EXPECT_FALSE(Screen_Has("ORTHORHOMBIC"));
    // Every line on the screen is in the log too.
    const std::string log = Read_File("vernadin.log");
    for (const std::string& line : lines) EXPECT_NE(log.find("  >> Input command: " + line), std::string::npos) << line;
    // No keyboard echo file in the file mode.
    EXPECT_FALSE(fs::exists("vernadin.lmk"));

    // The readings' own warnings, for the groups that are part of this build.
    if (Known("DIST")) {
        EXPECT_TRUE(Screen_Has("    Warning: 2 arguments are mandatory for DIST keyword ...\n"));
    }
    if (Known("FILE")) {
        EXPECT_TRUE(Screen_Has("   >>> missing.hkl does not exist !\n"));
    }
    if (Known("READ_CIF")) {
        EXPECT_TRUE(Screen_Has("   >>> missing.cif does not exist !\n"));
    }
    // Reading a keyword file creates none of the files it names.
    EXPECT_FALSE(fs::exists("missing.hkl"));
    EXPECT_FALSE(fs::exists("missing.cif"));

    // The executor's own texts and its dispatch to actions of higher groups.
    EXPECT_TRUE(Screen_Has("   > Expert mode activated.\n"));
    EXPECT_TRUE(Screen_Has("   > User mode ON.\n"));
    EXPECT_TRUE(Screen_Has("   > No input atoms !\n"));
    EXPECT_TRUE(Screen_Has("    No VERNADIN.ini setting file has been defined.\n"));
    EXPECT_TRUE(Screen_Has("       . CELL\n"));
    EXPECT_TRUE(Screen_Has("  > List of transformation matrices implemented in VERNADIN:\n"));
    EXPECT_TRUE(Screen_Has("    >> Fe:\n"));  // MENDEL Fe
    EXPECT_TRUE(Screen_Has("\nvernadin\n"));  // SYST echo vernadin ran, without a shell
    // Only the unknown word is reported as unknown (CELL is an input-data keyword).
    std::size_t unknown = 0;
    for (std::size_t at = screen_.find("> Unknown "); at != std::string::npos; at = screen_.find("> Unknown ", at + 1))
        ++unknown;
    EXPECT_EQ(unknown, 1u);
}

TEST_F(KeywordFile, MenuChoiceTwoReadsTheFileAndRunsTheFixedOrder) {
    ASSERT_EQ(Run({}, "quit\n2\nnothing_here\nevery_group\n0\n"), 1);  // the file's bad lines
    EXPECT_TRUE(Screen_Has("   >> Enter input file (.LMK): \n"));
    EXPECT_TRUE(Screen_Has("   >>> nothing_here.lmk does not exist !\n"));
    EXPECT_TRUE(Screen_Has("    Input VERNADIN file: every_group.lmk\n"));
    // Read whole, the lines are not shown one by one; the fixed-order run follows.
    EXPECT_FALSE(Screen_Has(">> Input command: EXPERT_MODE"));
    const std::size_t input = screen_.find("Input VERNADIN file: every_group.lmk");
    const std::size_t rule = screen_.find("\n  " + std::string(68, '%') + "\n");
    ASSERT_NE(rule, std::string::npos);
    EXPECT_LT(input, rule);
    // The actions run after the file is read (MENDEL Fe among them); the program goes on to
    // the menu.
    EXPECT_NE(screen_.find("    >> Fe:\n", rule), std::string::npos);
    EXPECT_NE(screen_.find("VERNADIN main menu", rule), std::string::npos);
}

TEST_F(KeywordFile, AKeywordFileEndsAtItsEnd) {
    std::ofstream("short.lmk") << "! no END line\nFOO\n";
    ASSERT_EQ(Run({"short.lmk"}, ""), 1);
    EXPECT_TRUE(Screen_Has("    > Unknown FOO keyword !\n"));
    EXPECT_TRUE(Screen_Has("   >>> 1 keyword line of the job could not be read (see above): the job ends with status 1.\n"));
    // The same file without the unknown keyword ends cleanly.
    std::ofstream("short.lmk") << "! no END line\nCELL 5 5 5 90 90 90\n";
    ASSERT_EQ(Run({"short.lmk"}, ""), 0);
    EXPECT_FALSE(Screen_Has("could not be read"));
    EXPECT_FALSE(Screen_Has("Enter keyword"));  // the file mode never waits on the keyboard
}

// A keyword file read whole (named on the command line without .lmk, or chosen at menu choice
// 2) tells each word that no reader knows with its line, as the prompt tells it, and the job
// ends with status 1; the known lines still run, and the file ends at its END line.
TEST_F(KeywordFile, AnUnknownWordOfAFileReadWholeIsToldWithItsLine) {
    // The file ends at END: the notes after it are not read.
    const std::string text =
        "CELL 5 6 7 90 90 90\n! a comment line is counted\nZUNTI 4\nFOOBAR 1\nWRITE_CELL\nEND\nnotes after the end\n";
    std::ofstream("job.key") << text;
    std::ofstream("job.lmk") << text;
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu choice 2" : "command line");
        ASSERT_EQ(menu ? Run({}, "quit\n2\njob\n0\n") : Run({"job.key"}, ""), 1);
        EXPECT_TRUE(Screen_Has("    > Unknown ZUNTI keyword (line 3 of the keyword file) !\n")) << screen_;
        EXPECT_TRUE(Screen_Has("    > Unknown FOOBAR keyword (line 4 of the keyword file) !\n"));
        EXPECT_TRUE(Screen_Has("   >>> 2 keyword lines of the job could not be read (see above): the job ends with status 1.\n"));
        EXPECT_TRUE(Screen_Has("> CELL PARAMETERS:     5.0000    6.0000    7.0000"));  // WRITE_CELL ran
        EXPECT_FALSE(Screen_Has("NOTES"));
    }
    // At the prompt the word is told and the session goes on with status 0.
    ASSERT_EQ(Run({}, "ZUNTI 4\nquit\n0\n"), 0);
    EXPECT_TRUE(Screen_Has("    > Unknown ZUNTI keyword !\n"));
}

// A keyword file read whole from the command line runs its requests after it is read, as at
// menu choice 2: a job named job.txt sorts its reflection file and lists its reflections
// instead of ending with status 0 having done nothing.
TEST_F(KeywordFile, AFileReadWholeFromTheCommandLineRunsItsRequests) {
    std::ofstream("data.hkl") << "   1   0   0  100.00    2.00   1\n   0   1   1   50.00    1.00   1\n"
                                 "   0   0   0    0.00    0.00   0\n";
    const std::string text = "CELL 5 6 7 90 90 90\nWAVE 1.5406\nSPGR P 2 2 2\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=40 OUT\n"
                             "FILE data.hkl\nSORT d\nEND\n";
    std::ofstream("job.txt") << text;
    std::ofstream("job.lmk") << text;
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu choice 2" : "command line");
        fs::remove("data_sort_d.hkl");
        ASSERT_EQ(menu ? Run({}, "quit\n2\njob.txt\n0 0\n0\n") : Run({"job.txt"}, "0 0\n"), 0);
        EXPECT_TRUE(Screen_Has("   num    h   k   l     m           STL")) << screen_;
        EXPECT_TRUE(Screen_Has(">>> data_sort_d.hkl file has been created."));
        EXPECT_EQ(Calculator_Test::Read_Lines("data_sort_d.hkl").size(), 2u);
    }
}

}  // namespace
