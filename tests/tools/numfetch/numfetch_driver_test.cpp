// The driver: the job text of the command line, the usage text, instruction files and their
// commands, the log file, the end prompt and the exit statuses of the built program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "tests/tools/numfetch/numfetch_fixture.hpp"

using namespace Numfetch;
using namespace numfetch_test;

namespace {

class Numfetch_Driver : public Numfetch_Test {
protected:
    void SetUp() override {
        Numfetch_Test::SetUp();
        data = (Dir() / "data").string();
        fs::create_directories(data);
        for (int n = 101; n <= 103; ++n)
            Make_P02(n, 30, 1000.0, 20.0, unsigned(n)).Write(fs::path(data) / runtime::Format("(I6.6)", n));
    }
    void Instructions(const std::string& text) { std::ofstream("run.txt") << text; }
    std::string Screen_Text() { return test_support::Read_File("stdout.txt"); }
    std::string Log_Text() { return test_support::Read_File("numfetch.log"); }
    std::string data;
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

// A log that is a FIFO no process reads fails at once, naming it, instead of holding the run in
// its open for ever; the FIFO stays and no output is written.
TEST_F(Numfetch_Driver, A_Log_That_Is_A_Fifo_Nobody_Reads_Fails_At_Once) {
    ASSERT_EQ(::mkfifo("numfetch.log", 0666), 0);
    const test_support::Bounded_Run run = test_support::Run_Bounded(
        NUMFETCH_PROGRAM, {"-ins", "P02", "-num", "101", "-dir", data}, "/dev/null", std::chrono::seconds(60));
    EXPECT_NE(run.status, Exit_Normal);
    EXPECT_NE(run.status, -1);
    EXPECT_NE(Screen_Text().find("cannot write numfetch.log: it is a FIFO that no process reads"), std::string::npos)
        << Screen_Text();
    EXPECT_EQ(fs::symlink_status("numfetch.log").type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists("P02_000101.xys"));
}

// In a sticky folder that anyone may write to, a numfetch.log that another user planted as a
// link to a file of root's is not followed: the run fails naming the link, root's file stays.
TEST_F(Numfetch_Driver, A_Log_Planted_As_A_Link_In_A_Sticky_Folder_Is_Not_Followed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    std::ofstream("roots.txt") << "root's file\n";
    fs::create_directory("sticky");
    fs::permissions("sticky", fs::perms::all | fs::perms::sticky_bit);
    fs::current_path("sticky");
    fs::create_symlink("../roots.txt", "numfetch.log");
    ASSERT_EQ(::lchown("numfetch.log", 65534, 65534), 0);
    EXPECT_NE(Run_Numfetch({"-ins", "P02", "-num", "101", "-dir", data}, ""), Exit_Normal);
    EXPECT_NE(Screen_Text().find("cannot write numfetch.log: the link numfetch.log is another user's, in a sticky folder "
                                 "that anyone may write to: it is not followed"),
              std::string::npos)
        << Screen_Text();
    EXPECT_EQ(test_support::Read_File("../roots.txt"), "root's file\n");
    EXPECT_TRUE(fs::is_symlink("numfetch.log"));
    fs::current_path(Dir());
}

TEST_F(Numfetch_Driver, Command_Line_Text) {
    EXPECT_EQ(Command_Line_Text({"numfetch", "-ins", "P02", "-num", "5", "7", "-5"}), "-ins P02 -num 5 7 -5");
    EXPECT_EQ(Command_Line_Text({"numfetch", "-dir", "C:\\Disk-D\\Data", "-zer", "1.5e-3"}),
              "-dir \"C:\\Disk-D\\Data\" -zer 1.5e-3");
    EXPECT_EQ(Command_Line_Text({"numfetch", "-cod", "two words", "-cal", "\"quoted-already\""}),
              "-cod \"two words\" -cal \"quoted-already\"");
    EXPECT_EQ(Command_Line_Text({"numfetch"}), "");
}

TEST_F(Numfetch_Driver, Usage_Without_Arguments_And_After_A_Bad_Command) {
    EXPECT_EQ(Run_Numfetch({}, ""), Exit_Usage);  // the end of the input ends the prompt
    const std::string usage = Screen_Text();
    EXPECT_EQ(usage.rfind("  \n  NUMFETCH PROGRAM\n  ================\n", 0), 0u);
    EXPECT_EQ(usage.substr(usage.size() - 33), "  \n\n => Press <enter> to finish \n");
    EXPECT_FALSE(fs::exists("numfetch.log"));

    EXPECT_EQ(Run_Numfetch({"-ins", "P02", "-num", "101", "-dir", data, "-fmt"}), Exit_Fatal);
    const std::string bad = Screen_Text();
    const std::size_t message = bad.find(" => Message Error: Code not valid for Output Format!\n");
    const std::size_t listing = bad.find("  NUMFETCH PROGRAM\n");
    const std::size_t command = bad.find(" => The input cmdline was: -ins P02 -num 101 -dir " + data + " -fmt\n");
    ASSERT_NE(message, std::string::npos) << bad;
    ASSERT_NE(listing, std::string::npos);
    ASSERT_NE(command, std::string::npos);
    EXPECT_LT(message, listing);
    EXPECT_LT(listing, command);
    EXPECT_EQ(bad.substr(command).find(" => Press <enter> to finish \n"), bad.substr(command).size() - 29);
}

TEST_F(Numfetch_Driver, Redirection_Text_Is_Not_An_Option) {
    EXPECT_EQ(Run_Numfetch({"-ins", "P02", "-num", "101", "-dir", data, ">", "listing.txt"}), Exit_Normal);
    EXPECT_TRUE(fs::exists("P02_000101.xys"));
    EXPECT_FALSE(fs::exists("listing.txt"));
    EXPECT_NE(Log_Text().find(" => Final command line: \n   -ins P02 -num 101 -dir " + data + "\n"), std::string::npos);
}

// A ">" inside an argument is part of it; only a word that begins with ">" is a redirection.
TEST_F(Numfetch_Driver, A_Greater_Sign_Inside_A_Code_Is_Taken_As_Given) {
    EXPECT_EQ(Run_Numfetch({"-ins", "P02", "-num", "101", "-dir", data, "-cod", "a>b"}), Exit_Normal);
    EXPECT_TRUE(fs::exists("a>b_000101.xys"));
    EXPECT_FALSE(fs::exists("a_000101.xys"));
}

// The instructions and the numors are inputs: neither the log nor an output replaces one,
// under its own name or through a symbolic or hard link. The numors of every command are known
// before the log is opened: the run ends with a failure status, nothing written.
TEST_F(Numfetch_Driver, No_Output_Replaces_An_Input) {
    const std::string instructions = "-ins P02 -num 101 -dir " + data + "\n";
    const std::string two_jobs = "-ins P02 -num 103 -dir " + data + " -cod first\n" + instructions;
    const std::string numor = data + "/000101";
    const std::string numor_bytes = test_support::Read_File(numor);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        std::string kept;  // the file that stays as it was
        std::string bytes;
        std::string refusal;  // on the screen: the output and the input named
    };
    // (the folder of the numors as typed, then its separator and the numor's name)
    const std::string is_numor = " is the input file " + data;
    const Case cases[] = {
        {"instructions named like the log", {"-fil", "numfetch.log"},
         [&] { std::ofstream("numfetch.log") << instructions; }, "numfetch.log", instructions,
         "the output numfetch.log is the input file numfetch.log"},
        {"instructions named like the output", {"-fil", "P02_000101.xys"},
         [&] { std::ofstream("P02_000101.xys") << instructions; }, "P02_000101.xys", instructions,
         "the output P02_000101.xys is the input file P02_000101.xys"},
        {"output a symbolic link to the instructions", {"-fil", "run.txt"},
         [&] {
             std::ofstream("run.txt") << instructions;
             fs::create_symlink("run.txt", "P02_000101.xys");
         },
         "run.txt", instructions, "the output P02_000101.xys is the input file run.txt"},
        {"log a symbolic link to the numor", {"-ins", "P02", "-num", "101", "-dir", data},
         [&] { fs::create_symlink(numor, "numfetch.log"); }, numor, numor_bytes, "the output numfetch.log" + is_numor},
        {"log a hard link to the numor", {"-ins", "P02", "-num", "101", "-dir", data},
         [&] { fs::create_hard_link(numor, "numfetch.log"); }, numor, numor_bytes, "the output numfetch.log" + is_numor},
        {"log a link to the numor of the second instruction", {"-fil", "run.txt"},
         [&] {
             std::ofstream("run.txt") << two_jobs;
             fs::create_symlink(numor, "numfetch.log");
         },
         numor, numor_bytes, "the output numfetch.log" + is_numor},
        {"output a symbolic link to the numor", {"-ins", "P02", "-num", "101", "-dir", data},
         [&] { fs::create_symlink(numor, "P02_000101.xys"); }, numor, numor_bytes, "the output P02_000101.xys" + is_numor},
        {"output a hard link to the numor", {"-ins", "P02", "-num", "101", "-dir", data},
         [&] { fs::create_hard_link(numor, "P02_000101.xys"); }, numor, numor_bytes, "the output P02_000101.xys" + is_numor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"numfetch.log", "P02_000101.xys", "first_000103.xys", "run.txt"}) fs::remove(name);
        c.prepare();
        EXPECT_NE(Run_Numfetch(c.args), Exit_Normal);
        EXPECT_EQ(test_support::Read_File(c.kept), c.bytes);
        EXPECT_EQ(test_support::Read_File(numor), numor_bytes);
        const std::string screen = Screen_Text();
        EXPECT_NE(screen.find(c.refusal), std::string::npos) << screen;
        EXPECT_FALSE(fs::exists("first_000103.xys"));
    }
}

TEST_F(Numfetch_Driver, Instruction_File_Problems) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* file;  // content of run.txt, nullptr: none
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no name", {"-fil"}, nullptr, " => Message Error:  Need the name of the file for Instructions!!\n"},
        {"instrument before -fil", {"-ins", "P02", "-fil", "run.txt"}, "-ins P02\n",
         " => Message Error:  File with instructions to run the program not found!\n"},
        {"continuation without end", {"-fil", "run.txt"}, "-ins P02 -num 101 &\n",
         " => Message Error:  Problems reading the instructions to run the program!\n"},
        {"empty file", {"-fil", "run.txt"}, "", " => Message Error:  Problems reading the instructions to run the program!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("run.txt");
        if (c.file) Instructions(c.file);
        EXPECT_EQ(Run_Numfetch(c.args), Exit_Fatal);
        EXPECT_NE(Screen_Text().find(c.message), std::string::npos) << Screen_Text();
    }
}

TEST_F(Numfetch_Driver, Instruction_File_Commands) {
    // Two lines joined into one job; the blank that ends the file counts as a processed line.
    Instructions("  -ins P02 -dir " + data + " & what follows the ampersand is ignored\n -num 101 102 -add -cod two\n");
    EXPECT_EQ(Run_Numfetch({"-fil", "run.txt"}), Exit_Normal);
    EXPECT_TRUE(fs::exists("two_001.xys"));
    EXPECT_NE(Screen_Text().find(" => Number of processed lines:  1\n => No more lines in run.txt to process\n"),
              std::string::npos)
        << Screen_Text();
    EXPECT_NE(Log_Text().find(" => Final command line: \n   -ins P02 -dir " + data + " -num 101 102 -add -cod two\n"),
              std::string::npos)
        << Log_Text();

    // A comment first: no job.
    Instructions("! nothing to do\n-ins P02 -dir " + data + " -num 101 -cod never\n");
    EXPECT_EQ(Run_Numfetch({"-fil", "run.txt"}), Exit_Normal);
    EXPECT_NE(Screen_Text().find(" => Number of processed lines:  0\n"), std::string::npos);
    EXPECT_FALSE(fs::exists("never_000101.xys"));

    // Three jobs in order in one log; the options of one job do not reach the next.
    Instructions("-ins P02 -dir " + data + " -num 101 -cod a -zer 1.0\n-ins P02 -dir " + data +
                 " -num 102 -cod b\n-ins P02 -dir " + data + " -num 103 -cod c -add\n");
    EXPECT_EQ(Run_Numfetch({"-fil", "run.txt"}), Exit_Normal);
    const std::string log = Log_Text();
    EXPECT_LT(log.find("-cod a"), log.find("-cod b"));
    EXPECT_LT(log.find("-cod b"), log.find("-cod c"));
    EXPECT_EQ(Count(log, " => Writing file: "), 3u);
    EXPECT_TRUE(fs::exists("a_000101.xys") && fs::exists("b_000102.xys") && fs::exists("c_001.xys"));
    EXPECT_NE(Screen_Text().find(" => Number of processed lines:  3\n"), std::string::npos);
    const std::string b = test_support::Read_File("b_000102.xys");
    ASSERT_GT(b.size(), 0u);
    const std::vector<std::string> b_lines = test_support::Split_Lines(b);
    EXPECT_EQ(b_lines[9].substr(0, 14), runtime::Format("(F14.5)", 5.0f));  // no zero shift from job a

    // A hundred jobs: the count is written whole, not as the asterisks of two columns.
    std::string hundred;
    for (int i = 1; i <= 100; ++i) hundred += "-ins P02 -dir " + data + " -num 101 -cod h" + std::to_string(i) + "\n";
    Instructions(hundred);
    EXPECT_EQ(Run_Numfetch({"-fil", "run.txt"}), Exit_Normal);
    EXPECT_TRUE(fs::exists("h100_000101.xys"));
    EXPECT_NE(Screen_Text().find(" => Number of processed lines: 100\n"), std::string::npos);

    // A blank line ends the instructions; a bad command ends the run after its usage text.
    Instructions("-ins P02 -dir " + data + " -num 101 -cod first\n\n-ins P02 -dir " + data + " -num 102 -cod second\n");
    EXPECT_EQ(Run_Numfetch({"-fil", "run.txt"}), Exit_Normal);
    EXPECT_FALSE(fs::exists("second_000102.xys"));
    Instructions("-ins P02 -dir " + data + " -num 101 -cod ok\n-ins P02 -num 102\n-ins P02 -dir " + data + " -num 103 -cod late\n");
    EXPECT_EQ(Run_Numfetch({"-fil", "run.txt"}), Exit_Fatal);
    EXPECT_TRUE(fs::exists("ok_000101.xys"));
    EXPECT_FALSE(fs::exists("late_000103.xys"));
    EXPECT_NE(Screen_Text().find(" => Message Error: Directory Data for Numors for Windows System have to be written!\n"),
              std::string::npos);
}
