// The built calculator run as a process: command line, log, main menu, keyword prompt and the
// end of its input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;
using Calculator_Test::Write_File;

class VernadinProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    int Run(const std::vector<std::string>& args, const std::string& input) {
        status_ = test_support::Run_Program(VERNADIN_PROGRAM, args, input);
        screen_ = Read_File("stdout.txt");
        return status_;
    }
    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    Calculator_Test::Scratch_Folder folder_;
    int status_ = 0;
    std::string screen_;
};

const std::string Menu_Title = "    ****           VERNADIN main menu          ****";

TEST_F(VernadinProgram, StartsInTheKeyboardModeAndShowsTheMenuAfterQuit) {
    ASSERT_EQ(Run({}, "quit\n0\n"), 0);
    EXPECT_TRUE(Screen_Has("   > Enter keyword: "));
    EXPECT_TRUE(Screen_Has(Menu_Title));
    EXPECT_TRUE(fs::exists("vernadin.log"));
    EXPECT_NE(Read_File("vernadin.log").find(Menu_Title), std::string::npos);
    // No keyword was typed before quit: no keyword file of the typed lines is made.
    EXPECT_FALSE(fs::exists("vernadin.lmk"));
}

TEST_F(VernadinProgram, EndOfInputEndsThePromptAndTheMenu) {
    ASSERT_EQ(Run({}, ""), 0);  // the prompt, then the menu, each ended by the end of input
    EXPECT_TRUE(Screen_Has(Menu_Title));
    ASSERT_EQ(Run({}, "cell 5 5 5"), 0);  // a last line without its line end
    EXPECT_TRUE(Screen_Has("      >> Input command: CELL 5 5 5"));
}

TEST_F(VernadinProgram, LinesAreShownCleanedAndUnknownKeywordsReported) {
    ASSERT_EQ(Run({}, "! a comment\n# another\n  foo 1 2 ! trailing\n  # spaced\nends\nx\n0\n"), 0);
    EXPECT_TRUE(Screen_Has("      >> Input command: FOO 1 2\n"));
    EXPECT_TRUE(Screen_Has("    > Unknown FOO keyword !"));
    EXPECT_TRUE(Screen_Has("    > Unknown # keyword !"));
    EXPECT_TRUE(Screen_Has("    > Unknown ENDS keyword !"));
    EXPECT_FALSE(Screen_Has("COMMENT"));
    EXPECT_FALSE(Screen_Has("ANOTHER"));
}

// Choice 4 of the menu writes the keyword list, and names the file it wrote.
TEST_F(VernadinProgram, MenuKeywordListNamesItsFile) {
    ASSERT_EQ(Run({}, "quit\n4\n0\n"), 0);
    ASSERT_TRUE(fs::exists("vernadin_keys.txt"));
    EXPECT_TRUE(Screen_Has("   VERNADIN keys stored in vernadin_keys.txt file."));
}

// KEY at the input-file prompt (menu choice 2) writes the keyword list whole in
// vernadin_keys.txt and says so; a file that cannot be written is told and the run fails. A job
// file whose name begins with a prompt word is run.
TEST_F(VernadinProgram, KeyAtTheInputFilePromptWritesTheKeywordFile) {
    ASSERT_EQ(Run({}, "quit\n2\nKEY\n"), 0);
    ASSERT_TRUE(fs::exists("vernadin_keys.txt"));
    const std::string keys = Read_File("vernadin_keys.txt");
    EXPECT_NE(keys.find("       . ABSENT_HKL\n"), std::string::npos) << keys.substr(0, 400);
    EXPECT_NE(keys.find("       . WRITE_SG\n"), std::string::npos);
    EXPECT_TRUE(Screen_Has("   VERNADIN keys stored in vernadin_keys.txt file."));
    EXPECT_NE(Read_File("vernadin.log").find("   VERNADIN keys stored in vernadin_keys.txt file."), std::string::npos);

    fs::remove("vernadin_keys.txt");
    fs::create_directory("vernadin_keys.txt");
    ASSERT_EQ(Run({}, "quit\n2\nkeys\n"), 1);
    EXPECT_FALSE(Screen_Has("keys stored")) << screen_;
    EXPECT_TRUE(Screen_Has("   !! The keyword list could not be written in vernadin_keys.txt")) << screen_;
    EXPECT_TRUE(fs::is_directory("vernadin_keys.txt"));

    for (const std::string job : {"keytest", "manganese", "helpdesk", "exits"}) {
        SCOPED_TRACE(job);
        Write_File(job + ".lmk", "WAVE 1.2\n");
        ASSERT_EQ(Run({}, "quit\n2\n" + job + "\n0\n"), 0);
        EXPECT_TRUE(Screen_Has("    Input VERNADIN file: " + job + ".lmk\n")) << screen_;
        EXPECT_TRUE(Screen_Has("    > WAVELENGTH (A):   1.20000\n"));
    }
}

TEST_F(VernadinProgram, EndingWords) {
    struct Case {
        std::string line;
        bool menu;  // the loop is left and the menu shown; otherwise the program ends at once
    };
    const std::vector<Case> cases = {{"quit", true}, {"Exit now", true}, {"STOPPED", true}, {"end", true},
                                     {"x", true},    {"Q", true},        {"0", true},       {"xx", false},
                                     {"QQ", false},  {"00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run({}, c.line + "\nfoo\n0\n"), 0);
        EXPECT_EQ(Screen_Has(Menu_Title), c.menu);
        EXPECT_FALSE(Screen_Has("Unknown FOO"));
    }
}

TEST_F(VernadinProgram, SettingsFileShortcutAndStartMenu) {
    Write_File("vernadin.ini", "[OPTIONS]\nskip_start_menu = 0\n\n[USER SHORTCUTS]\nD = DIST C1 C2\n");
    ASSERT_EQ(Run({}, "1\nd O1 O2\nquit\n0\n"), 0);
    const std::size_t menu = screen_.find(Menu_Title);
    const std::size_t prompt = screen_.find("   > Enter keyword: ");
    ASSERT_NE(menu, std::string::npos);
    ASSERT_NE(prompt, std::string::npos);
    EXPECT_LT(menu, prompt);  // the menu comes first
    EXPECT_TRUE(Screen_Has("      >> Input command: DIST C1 C2\n"));
}

// A shortcut of the settings is matched whatever the case it is written or typed in.
TEST_F(VernadinProgram, ShortcutsMatchInAnyCase) {
    Write_File("vernadin.ini", "[USER SHORTCUTS]\nd = CELL 5 5 5 90 90 90\nWv = WAVE 1.5406\n");
    ASSERT_EQ(Run({}, "d\nD\nwV 2\nquit\n0\n"), 0);
    EXPECT_FALSE(Screen_Has("Unknown")) << screen_;
    std::size_t cells = 0;
    for (std::size_t at = screen_.find(">> Input command: CELL 5 5 5 90 90 90\n"); at != std::string::npos;
         at = screen_.find(">> Input command: CELL 5 5 5 90 90 90\n", at + 1))
        ++cells;
    EXPECT_EQ(cells, 2u);
    EXPECT_TRUE(Screen_Has(">> Input command: WAVE 1.5406\n"));
}

// SETTING shows a user matrix of the settings file with the elements it has: 0.5 is 1/2, as
// LST_MATRIX lists it (0.50000), not "0.".
TEST_F(VernadinProgram, SettingShowsTheUserMatrixAsRead) {
    Write_File("vernadin.ini", "[USER TRANSFORMATION MATRICES]\nmat_1 = 0 0.5 0.5 0.5 0 0.5 0.5 0.5 0 ! F to P\n");
    ASSERT_EQ(Run({}, "SETTING\nLST_MATRIX\nquit\n0\n"), 0);
    EXPECT_TRUE(Screen_Has("     > MAT_1                      =   0. 1/2 1/2   1/2 0. 1/2   1/2 1/2 0.   !  F to P\n"))
        << screen_;
    EXPECT_TRUE(Screen_Has("       0.00000   0.50000   0.50000"));
}

// The editor of the settings starts for an EDIT line that names a file that exists, and only
// for it: a missing file or a line without a name after a good EDIT starts nothing.
TEST_F(VernadinProgram, OnlyAnAcceptedEditLineStartsTheEditor) {
    Write_File("editor.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> started.txt; done\n");
    ASSERT_EQ(::chmod("editor.sh", 0755), 0);
    Write_File("vernadin.ini", "[EXTERNAL APPLICATIONS]\neditor = " + (fs::current_path() / "editor.sh").string() + "\n");
    Write_File("Notes.txt", "x\n");
    ASSERT_EQ(Run({}, "EDIT Notes.txt\nEDIT missing.txt\nEDIT Notes.txt\nEDIT\nquit\n0\n"), 0);
    EXPECT_TRUE(Screen_Has(" >>> missing.txt does not exist !"));
    EXPECT_TRUE(Screen_Has("  Warning: Argument(s) is(are) mandatory for EDIT keyword ..."));
    EXPECT_EQ(Read_File("started.txt"), "[Notes.txt]\n[Notes.txt]\n");
}

TEST_F(VernadinProgram, TenArgumentsAreRefused) {
    const std::vector<std::string> ten(10, "a");
    EXPECT_NE(Run(ten, "\n"), 0);
    EXPECT_TRUE(Screen_Has("   Number of arguments in the command line too large (max. = 10) !"));
    EXPECT_FALSE(fs::exists("vernadin.log"));
    const std::vector<std::string> nine(9, "a");
    // Nine are taken: the first names the input file a.lmk, which is not there; standard input
    // is no terminal, so the program says so and fails instead of asking for another file.
    EXPECT_EQ(Run(nine, ""), 1);
    EXPECT_TRUE(Screen_Has(" >>> a.lmk does not exist !"));
    EXPECT_TRUE(Screen_Has(" >>> The job file a.lmk does not exist: nothing has been run."));
    EXPECT_FALSE(Screen_Has("Enter input file"));
}

TEST_F(VernadinProgram, DebugWordsOpenTheDebugFileAndAreRemoved) {
    ASSERT_EQ(Run({"debug_3"}, "0\n"), 0);
    ASSERT_TRUE(fs::exists("vernadin_debug.txt"));
    EXPECT_NE(Read_File("vernadin_debug.txt").find("           . debug level : 3"), std::string::npos);

    // A CIF without a cell: the debug words are taken all the same, and the job ends with status 1.
    Write_File("mystruct.cif", "data_x\n");
    ASSERT_EQ(Run({"mystruct.cif", "DEBUG"}, ""), 1);
    const std::string debug = Read_File("vernadin_debug.txt");
    EXPECT_NE(debug.find(" COMMAND LINE : mystruct.cif DEBUG\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find("   . arg_2 : DEBUG\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(" NEW COMMAND LINE : mystruct.cif\n"), std::string::npos) << debug;
    EXPECT_NE(Read_File("vernadin.log").find("  . VERNADIN arguments : mystruct.cif"), std::string::npos);
}

TEST_F(VernadinProgram, InputFileNamesKeepTheirCaseAndFolders) {
    fs::create_directories("My.Data");
    Write_File("My.Data/Job", "");
    // The extension is looked for in the file name only: "My.Data/Job" gets ".lmk".
    ASSERT_EQ(Run({"My.Data/Job"}, ""), 1);
    EXPECT_TRUE(Screen_Has(" >>> My.Data/Job.lmk does not exist !")) << screen_;
}

// The job file is an input: a log of its name, or a log that is a link to it, is refused
// before a byte is written, and the job file stays as it was.
TEST_F(VernadinProgram, TheLogNeverReplacesTheJobFile) {
    const std::string job = "CELL 5 5 5 90 90 90\nSPGR P 1\n";
    struct Case {
        const char* what;
        std::string argument;
        std::function<void()> link;  // makes vernadin.log a link to job.lmk
    };
    const std::vector<Case> cases = {
        {"job file named like the log", "vernadin.log", [] {}},
        {"log a symbolic link to the job file", "job", [] { fs::create_symlink("job.lmk", "vernadin.log"); }},
        {"log a hard link to the job file", "job", [] { fs::create_hard_link("job.lmk", "vernadin.log"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("vernadin.log");
        fs::remove("job.lmk");
        const std::string file = c.argument == "job" ? "job.lmk" : c.argument;
        Write_File(file, job);
        c.link();
        EXPECT_NE(Run({c.argument}, ""), 0);
        EXPECT_EQ(Read_File(file), job);
        EXPECT_TRUE(Screen_Has("is the input file")) << screen_;
    }
}

// The log never replaces a file the job reads, which its keywords name: vernadin.log a symbolic
// or hard link to the CIF of READ_CIF, to the SHELX file of READ_INS given without its
// extension, or to the settings file, is refused before the job runs, with status 1, and the file stays byte for byte. The keyboard's
// keyword file run as a job (vernadin vernadin.lmk) keeps its own log.
TEST_F(VernadinProgram, TheLogNeverReplacesAFileTheJobReads) {
    const std::string cif = Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "corundum" / "corundum.cif");
    const std::string ins = Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "single-crystal" / "tio2.ins");
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* job;    // the job file's lines
        const char* input;  // the file vernadin.log is made a link to
        bool hard;
    };
    const Case cases[] = {
        {"READ_CIF, a symbolic link", {"job.lmk"}, "READ_CIF mine.cif\nACTA\nEND\n", "mine.cif", false},
        {"READ_CIF, an export", {"job.lmk"}, "READ_CIF mine.cif\nCREATE_ACE\nEND\n", "mine.cif", true},
        {"READ_INS without extension, a hard link", {"job.lmk"}, "READ_INS x\nCREATE_CIF\nEND\n", "x.ins", true},
        {"the settings file", {"job.lmk"}, "CELL 5 5 5 90 90 90\nEND\n", "settings/vernadin.ini", false},
        // a backslash is a character of the name here: the CIF is "a.b\m.cif" of the folder
        {"READ_CIF named with a backslash, a hard link", {"job.lmk"}, "READ_CIF a.b\\m.cif\nACTA\nEND\n", "a.b\\m.cif", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* made : {"vernadin.log", "vernadin.cif", "mine.cif", "x.ins", "job.lmk", "a.b\\m.cif"}) fs::remove(made);
        fs::create_directories("settings");
        Write_File("settings/vernadin.ini", "[USER]\nname = somebody\n");
        setenv("VERNADIN", "settings", 1);
        Write_File("mine.cif", cif);
        Write_File("a.b\\m.cif", cif);
        Write_File("x.ins", ins);
        Write_File("job.lmk", c.job);
        const std::string before = Read_File(c.input);
        if (c.hard) fs::create_hard_link(c.input, "vernadin.log");
        else fs::create_symlink(c.input, "vernadin.log");
        EXPECT_EQ(Run(c.command, ""), 1);
        EXPECT_TRUE(Screen_Has(std::string("the output vernadin.log is the input file ") + c.input)) << screen_;
        EXPECT_EQ(Read_File(c.input), before);
        unsetenv("VERNADIN");
    }
    fs::remove("vernadin.log");
    Write_File("vernadin.lmk", "READ_CIF mine.cif\nACTA\nEND\n");
    EXPECT_EQ(Run({"vernadin.lmk"}, ""), 0) << screen_;
    EXPECT_EQ(Run({"vernadin.lmk"}, ""), 0) << screen_;
    EXPECT_NE(Read_File("vernadin.log").find("Input VERNADIN file: vernadin.lmk"), std::string::npos);
}

// An export named after a CIF read as "a.b\m.cif" (a file of the folder: a backslash is a
// character of a name here) is written beside it under that name; it had failed, looking for a
// folder a.b.
TEST_F(VernadinProgram, AnExportOfACifNamedWithABackslashStandsBesideIt) {
    Write_File("a.b\\m.cif", Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "corundum" / "corundum.cif"));
    Write_File("job.lmk", "READ_CIF a.b\\m.cif\nCREATE_INS\nEND\n");
    EXPECT_EQ(Run({"job.lmk"}, ""), 0) << screen_;
    EXPECT_NE(Read_File("a.b\\m_CIF.INS").find("CELL"), std::string::npos) << screen_;
    EXPECT_FALSE(fs::exists("a.b"));
}

// Two sessions in one folder would write one vernadin.log: while a keyboard session runs (held
// open by its input), a second session started in the folder is refused before it opens the
// log, with status 1, and the first one's log stays its own, whole (it had held the lines of
// both, each session ending with status 0). The session that holds the folder's log ends
// normally.
TEST_F(VernadinProgram, ASecondSessionInTheFolderLeavesTheFirstOnesLog) {
    ASSERT_EQ(::mkfifo("keys.fifo", 0600), 0);
    // held open for reading and writing, the FIFO lets the session open it at once and ends its
    // input when the test closes it
    const int keys = ::open("keys.fifo", O_RDWR | O_CLOEXEC);
    ASSERT_GE(keys, 0);
    const auto type = [keys](const std::string& lines) {
        return ::write(keys, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    };
    const pid_t first = test_support::Start_Program(VERNADIN_PROGRAM, {}, "keys.fifo", "first.txt");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(type("TITL first session\n"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Read_File("vernadin.log").find("first session") == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NE(Read_File("vernadin.log").find("first session"), std::string::npos) << Read_File("first.txt");
    Write_File("second.lmk", "TITL second session\nCELL 5 5 5 90 90 90\nEND\n");
    EXPECT_EQ(Run({"second.lmk"}, ""), 1);
    EXPECT_TRUE(Screen_Has("vernadin.log is in use by another session in its folder: this session is refused, nothing is written"))
        << screen_;
    EXPECT_TRUE(type("CELL 4 4 4 90 90 90\nquit\n0\n"));
    ::close(keys);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read_File("first.txt");
    const std::string log = Read_File("vernadin.log");
    EXPECT_NE(log.find("first session"), std::string::npos);
    EXPECT_NE(log.find("CELL 4 4 4"), std::string::npos) << log;
    EXPECT_NE(log.find(Menu_Title), std::string::npos);
    EXPECT_EQ(log.find("second session"), std::string::npos) << log;
    // once the first has ended, a session in the folder runs and writes its log
    EXPECT_EQ(Run({"second.lmk"}, ""), 0) << screen_;
    EXPECT_NE(Read_File("vernadin.log").find("second session"), std::string::npos);
}

// The CIF output that cannot be written (a folder in its place, a file its owner made
// read-only) is said with its name and the cause, and the job ends with status 1 without
// naming it as the file of its results; ACTA and CREATE_CIF alike.
TEST_F(VernadinProgram, ACifOutputThatCannotBeWrittenFailsTheJob) {
    if (const std::string why = test_support::Unprivileged_Run_Problem(VERNADIN_PROGRAM); !why.empty()) GTEST_SKIP() << why;
    test_support::Open_To_All(fs::current_path().string());
    Write_File("mine.cif", Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "corundum" / "corundum.cif"));
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"a folder in its place", [] { fs::create_directory("vernadin.cif"); }, "Is a directory"},
        {"write-protected by its owner",
         [] {
             Write_File("vernadin.cif", "kept\n");
             if (::geteuid() == 0) ASSERT_EQ(::chown("vernadin.cif", 65534, 65534), 0);
             fs::permissions("vernadin.cif", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "Permission denied"},
    };
    for (const Case& c : cases)
        for (const char* keyword : {"ACTA", "CREATE_CIF"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + keyword);
            for (const char* made : {"vernadin.cif", "vernadin.log", "stdout.txt"}) fs::remove_all(made);
            c.make();
            Write_File("job.lmk", std::string("READ_CIF mine.cif\n") + keyword + "\nEND\n");
            EXPECT_EQ(test_support::Run_Program_Unprivileged(VERNADIN_PROGRAM, {"job.lmk"}, ""), 1);
            screen_ = Read_File("stdout.txt");
            EXPECT_TRUE(Screen_Has(std::string(">>> cannot open vernadin.cif: ") + c.cause + ": no CIF output !")) << screen_;
            EXPECT_FALSE(Screen_Has("Results in CIF format are stored in vernadin.cif")) << screen_;
        }
}

// In a sticky folder that anyone may write to, vernadin.log or vernadin.cif that another user
// planted as a link to a file of root's is not followed: the job ends with status 1 naming the
// link, and root's file stays.
TEST_F(VernadinProgram, ItsOutputsAreNotWrittenThroughALinkPlantedInAStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    Write_File("roots.txt", "root's file\n");
    fs::create_directory("sticky");
    fs::permissions("sticky", fs::perms::all | fs::perms::sticky_bit);
    const fs::path here = fs::current_path();
    fs::current_path("sticky");
    Write_File("mine.cif", Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "corundum" / "corundum.cif"));
    Write_File("job.lmk", "READ_CIF mine.cif\nACTA\nEND\n");
    for (const char* link : {"vernadin.log", "vernadin.cif"}) {
        SCOPED_TRACE(link);
        for (const char* made : {"vernadin.log", "vernadin.cif"}) fs::remove(made);
        fs::create_symlink("../roots.txt", link);
        ASSERT_EQ(::lchown(link, 65534, 65534), 0);
        EXPECT_EQ(Run({"job.lmk"}, ""), 1);
        EXPECT_TRUE(Screen_Has(std::string("cannot write ") + link + ": the link " + link +
                               " is another user's, in a sticky folder that anyone may write to: it is not followed"))
            << screen_;
        EXPECT_EQ(Read_File("../roots.txt"), "root's file\n");
        EXPECT_TRUE(fs::is_symlink(link));
    }
    fs::current_path(here);
}

// A log that is a FIFO no process reads ends the job at once with status 1 and says why (the
// open waited for a reader for ever); the FIFO stays.
TEST_F(VernadinProgram, ALogThatIsAFifoNobodyReadsFailsAtOnce) {
    Write_File("job.lmk", "CELL 5 5 5 90 90 90\nSPGR P 1\n");
    ASSERT_EQ(::mkfifo("vernadin.log", 0666), 0);
    const test_support::Bounded_Run run =
        test_support::Run_Bounded(VERNADIN_PROGRAM, {"job.lmk"}, "/dev/null", std::chrono::seconds(60));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Read_File("stdout.txt").find("cannot write vernadin.log: it is a FIFO that no process reads"), std::string::npos)
        << Read_File("stdout.txt");
    EXPECT_EQ(fs::symlink_status("vernadin.log").type(), fs::file_type::fifo);
}

// Every output of a job is guarded against the files the job reads, as CREATE_INS already was:
// the session's CIF output (ACTA, CREATE_CIF) is never written over the CIF the job read, under
// its name or through a symbolic or hard link, nor is an export (CREATE_ACE, CREATE_INS) through
// a link to it. Each refusal ends the job with a non-zero status; the CIF stays byte for byte.
TEST_F(VernadinProgram, NoOutputReplacesTheCifTheJobRead) {
    const std::string cif = Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "corundum" / "corundum.cif");
    struct Case {
        const char* what;
        const char* read;     // the CIF the job reads
        const char* keyword;  // the output asked for
        const char* output;   // made a link to the CIF read (none: the output's own name)
        bool hard;
    };
    const Case cases[] = {
        {"ACTA over the CIF read", "vernadin.cif", "ACTA", nullptr, false},
        {"CREATE_CIF over the CIF read", "vernadin.cif", "CREATE_CIF", nullptr, false},
        {"ACTA through a link", "mine.cif", "ACTA", "vernadin.cif", false},
        {"ACTA through a hard link", "mine.cif", "ACTA", "vernadin.cif", true},
        {"CREATE_ACE through a link", "mine.cif", "CREATE_ACE", "mine_cif.ACE", false},
        {"CREATE_INS through a link", "mine.cif", "CREATE_INS", "mine_cif.INS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* made : {"vernadin.cif", "mine.cif", "mine_cif.ACE", "mine_cif.INS", "job.lmk"}) fs::remove(made);
        Write_File(c.read, cif);
        if (c.output && c.hard) fs::create_hard_link(c.read, c.output);
        else if (c.output) fs::create_symlink(c.read, c.output);
        Write_File("job.lmk", std::string("READ_CIF ") + c.read + "\n" + c.keyword + "\nEND\n");
        EXPECT_NE(Run({"job.lmk"}, ""), 0) << screen_;
        EXPECT_EQ(Read_File(c.read), cif) << screen_;
        if (c.output) {
            EXPECT_TRUE(c.hard ? fs::is_regular_file(c.output) : fs::is_symlink(c.output));
        }
    }
    // the same exports of a CIF that is not their output are made, with status 0
    for (const char* made : {"vernadin.cif", "mine_cif.ACE", "mine_cif.INS"}) fs::remove(made);
    Write_File("job.lmk", "READ_CIF mine.cif\nACTA\nCREATE_ACE\nEND\n");
    EXPECT_EQ(Run({"job.lmk"}, ""), 0) << screen_;
    EXPECT_EQ(Read_File("mine.cif"), cif);
    EXPECT_TRUE(fs::is_regular_file("vernadin.cif"));
}

// The shipped quartz job ends with status 0; the same job whose list cannot be made (a cell
// that holds too many reflections) or whose CELL values cannot be read ends with status 1 and
// says why.
TEST_F(VernadinProgram, ARefusedCalculationEndsTheJobWithStatusOne) {
    const std::string quartz = Read_File(fs::path(REFINORA_SOURCE_DIR) / "examples" / "vernadin" / "quartz.lmk");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string job = quartz;
        const std::size_t at = job.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? job : job.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string job;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"the shipped job", quartz, 0, "Nb of reflections in the   20.00 -   60.00 2Theta (deg.) range:     19"},
        {"too many reflections", replaced("CELL 4.9134 4.9134 5.4052 90 90 120", "CELL 200 200 200 90 90 120"), 1,
         "The range holds too many reflections for the list (more than  2000000) !"},
        {"every CELL value unreadable", replaced("CELL 4.9134 4.9134 5.4052 90 90 120", "CELL a b c d e f"), 1,
         "Error reading file at line: CELL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write_File("job.lmk", c.job);
        EXPECT_EQ(Run({"job.lmk"}, ""), c.status);
        EXPECT_TRUE(Screen_Has(c.said)) << screen_;
        EXPECT_EQ(Screen_Has("the job ends with status 1."), c.status == 1) << screen_;
    }
}

// Named on the command line, a keyword file runs line by line: each HKL, SF_HKL or DIST line
// lists its own request once (the list no longer grows and reruns). Chosen at menu choice 2,
// the same file is read whole and its requests form one listing each.
// A job whose 1001st ATOM line is refused (the list holds 1000 atoms) has not run as written:
// it ends with status 1 and says why.
TEST_F(VernadinProgram, ARefusedAtomLineFailsTheJob) {
    std::string job = "CELL 10 10 10 90 90 90\nSPGR P 1\n";
    for (int i = 1; i <= 1000; ++i) job += "ATOM C" + std::to_string(i) + " C 0.1 0.2 0.3\n";
    Write_File("full.lmk", job);
    ASSERT_EQ(Run({"full"}, ""), 0);
    Write_File("over.lmk", job + "ATOM C1001 C 0.1 0.2 0.3\n");
    ASSERT_EQ(Run({"over"}, ""), 1);
    EXPECT_TRUE(Screen_Has("    ! The atom list holds 1000 atoms at the most: ATOM C1001 is not added !\n"));
    EXPECT_TRUE(Screen_Has(" >>> 1 keyword line of the job could not be read (see above): the job ends with status 1."));
}

TEST_F(VernadinProgram, EachListKeywordLineOfAKeywordFileIsListedOnce) {
    Write_File("nacl.lmk",
               "SPGR F m -3 m\nCELL 5.64 5.64 5.64 90 90 90\nATOM Na1 NA 0 0 0 1.0\nATOM Cl1 CL 0.5 0.5 0.5 1.0\n"
               "WAVE 1.5406\nSF_HKL 1 1 1\nSF_HKL 2 0 0\nHKL 1 1 1\nHKL 2 0 0\nDIST Na1 Cl1\nDIST Na1 Na1\nEND\n");
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = screen_.find(text); at != std::string::npos; at = screen_.find(text, at + 1)) ++n;
        return n;
    };
    const std::string sf_111 = "1   1   1    8      27.36720", sf_200 = "2   0   0    6      31.70431";
    const std::string d_111 = "1.00   1.00   1.00              3.2563", d_200 = "2.00   0.00   0.00              2.8200";
    const std::string pair_1 = ". d(NA1    - CL1   ) =", pair_2 = ". d(NA1    - NA1   ) =";
    ASSERT_EQ(Run({"nacl.lmk"}, ""), 0) << screen_;
    for (const std::string& row : {sf_111, sf_200, d_111, d_200, pair_1, pair_2}) EXPECT_EQ(count(row), 1u) << row;
    EXPECT_EQ(count("      1      2   0   0"), 1u);  // the second line's table starts at row 1

    ASSERT_EQ(Run({}, "quit\n2\nnacl\n0\n"), 0) << screen_;
    for (const std::string& row : {sf_111, sf_200, d_111, d_200, pair_1, pair_2}) EXPECT_EQ(count(row), 1u) << row;
    EXPECT_EQ(count("      2      2   0   0"), 1u);  // one table: the second reflection is row 2
}

// A formula run before any ZUNIT counts one formula unit per cell, and the screen says so; with
// ZUNIT first the density of quartz (Z = 3) is Z M / (0.6022 V).
TEST_F(VernadinProgram, AFormulaBeforeZunitSaysTheZItAssumes) {
    const std::string cell = "CELL 4.9134 4.9134 5.4052 90 90 120\n";
    const std::string notice = "No ZUNIT given before the formula: Z = 1 is assumed below";
    Write_File("late.lmk", cell + "CHEM Si O2\nZUNIT 3\nEND\n");
    ASSERT_EQ(Run({"late.lmk"}, ""), 0) << screen_;
    EXPECT_TRUE(Screen_Has(notice)) << screen_;
    Write_File("early.lmk", cell + "ZUNIT 3\nCHEM Si O2\nEND\n");
    ASSERT_EQ(Run({"early.lmk"}, ""), 0) << screen_;
    EXPECT_FALSE(Screen_Has(notice));
    const double volume = 4.9134 * 4.9134 * 5.4052 * std::sqrt(3.0) / 2, weight = 28.086 + 2 * 15.9994;
    char density[32];
    std::snprintf(density, sizeof density, "%9.3f", 3 * weight / (0.6022 * volume));
    EXPECT_TRUE(Screen_Has(std::string(">> Density (g/cm3)    = ") + density)) << density;
}

TEST_F(VernadinProgram, KeywordListFile) {
    ASSERT_EQ(Run({"KEYS"}, ""), 0);
    const std::string keys = Read_File("vernadin_keys.txt");
    EXPECT_NE(keys.find("   \n       . ABSENT_HKL\n"), std::string::npos) << keys.substr(0, 400);
    EXPECT_NE(keys.find("       . WRITE_SG\n"), std::string::npos);
    EXPECT_TRUE(Screen_Has("       . ABSENT_HKL\n"));
}

}  // namespace

namespace {

// The help-file jobs of the command line write their file and end the program.
TEST_F(VernadinProgram, HelpFileJobsWriteTheirFile) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
        std::string text;  // a line the file holds
    };
    const std::vector<Case> cases = {
        {{"CLA"}, "VERNADIN_cla.txt", "   >>> List of VERNADIN commands line arguments :\n"},
        {{"news"}, "vernadin_news.txt", ""},
        {{"HELP"}, "vernadin_manual.txt", ""},
        {{"KEY"}, "vernadin_keys.txt", "       . WRITE_SG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Run(c.args, ""), 0);
        ASSERT_TRUE(fs::exists(c.file));
        EXPECT_NE(Read_File(c.file).find(c.text), std::string::npos);
        EXPECT_FALSE(Screen_Has(Menu_Title));  // the job ends the program
    }
}

TEST_F(VernadinProgram, LogWordIsTheDebugSwitch) {
    ASSERT_EQ(Run({"log"}, "0\n"), 0);
    ASSERT_TRUE(fs::exists("vernadin_debug.txt"));
    EXPECT_NE(Read_File("vernadin_debug.txt").find("           . debug level : 1"), std::string::npos);
    EXPECT_TRUE(Screen_Has(Menu_Title));  // no main argument left: the program goes on
}

// A first word that names a file is read as the input file, even when it begins like a switch
// or a command word; a word without a point has no extension and names a job file.
TEST_F(VernadinProgram, FileNamesThatBeginLikeCommandWordsAreInputFiles) {
    for (const std::string name : {"report_1.cif", "debug.cif", "html.cif", "create_inside.cif", "pattern.cif"}) {
        SCOPED_TRACE(name);
        fs::remove("vernadin_debug.txt");
        Write_File(name, "data_x\n");  // no cell: the job reads the file and ends with status 1
        ASSERT_EQ(Run({name}, ""), 1);
        EXPECT_TRUE(Screen_Has(" >>> " + name + ":")) << screen_;
        EXPECT_FALSE(fs::exists("vernadin_debug.txt"));
        EXPECT_FALSE(Screen_Has(Menu_Title));
    }
    for (const std::string name : {"rawdata", "p4pjob"}) {
        Write_File(name + ".lmk", "CELL 5 5 5 90 90 90\n");
        ASSERT_EQ(Run({name}, ""), 0) << screen_;
        EXPECT_TRUE(Screen_Has("      >> Input command: CELL 5 5 5 90 90 90\n")) << screen_;
    }
}

TEST_F(VernadinProgram, KeywordFileNamedWithoutExtension) {
    Write_File("job.lmk", "keys cell\nfoo\n");
    ASSERT_EQ(Run({"job"}, ""), 1);  // "foo" is no keyword: the job fails
    EXPECT_TRUE(Screen_Has("      >> Input command: KEYS CELL\n"));
    EXPECT_TRUE(Screen_Has("       . CELL\n"));
    EXPECT_TRUE(Screen_Has("    > Unknown FOO keyword !"));
    EXPECT_FALSE(Screen_Has(Menu_Title));
}

}  // namespace

namespace {

// The values gemmi reads from the sole block of a CIF, tag after tag, one a line ("MISSING" for
// an absent tag); empty when gemmi cannot read the file.
std::vector<std::string> Gemmi_Values(const std::string& cif, const std::vector<std::string>& tags) {
    std::string script = "import gemmi\nb = gemmi.cif.read_file('" + cif + "').sole_block()\nfor t in [";
    for (const std::string& t : tags) script += "'" + t + "',";
    script += "]:\n    v = b.find_value(t)\n    print('MISSING' if v is None else v)\n";
    Write_File("read_back.py", script);
    if (std::system("/usr/bin/python3 read_back.py > read_back.txt 2>&1") != 0) return {};
    std::vector<std::string> values;
    std::string text = Read_File("read_back.txt");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        values.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return values;
}

// A Cu K-alpha data set is archived with the radiation its files state, whatever the settings
// hold: with a settings folder without vernadin.ini, with no settings at all, and with a
// settings file naming a molybdenum diffractometer. The program citations follow the
// settings' [PROGRAMS] texts. gemmi reads the archive back.
TEST_F(VernadinProgram, CreateArchiveStatesTheRadiationOfItsFilesAndTheCitationsOfTheSettings) {
    if (std::system("/usr/bin/python3 -c 'import gemmi' 2>/dev/null") != 0) GTEST_SKIP() << "gemmi not installed";
    const fs::path data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";
    std::string job = Read_File(data / "merger_job.cif");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"_diffrn_radiation_wavelength      0.71073",
                                                                       "_diffrn_radiation_wavelength      1.54178"},
                                   {"_diffrn_radiation_type            MoK\\a", "_diffrn_radiation_type            CuK\\a"},
                                   {"_diffrn_radiation_source          'fine-focus sealed tube'",
                                    "_diffrn_radiation_source          'microfocus sealed tube'"},
                                   {"_diffrn_radiation_monochromator   graphite",
                                    "_diffrn_radiation_monochromator   'multilayer optics'"}}) {
        const std::size_t at = job.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        job.replace(at, from.size(), to);
    }
    Write_File("job.cif", job);
    std::string import = Read_File(data / "merger_import.cif");
    const std::string wave = "_cell_measurement_wavelength           0.71073";
    ASSERT_NE(import.find(wave), std::string::npos);
    import.replace(import.find(wave), wave.size(), "_cell_measurement_wavelength           1.54178");
    Write_File("import.cif", import);
    fs::create_directories("settings");
    const std::vector<std::string> tags = {"_diffrn_radiation_wavelength", "_diffrn_radiation_type",
                                           "_diffrn_radiation_source",     "_diffrn_radiation_monochromator",
                                           "_diffrn_radiation_probe",      "_cell_measurement_wavelength",
                                           "_computing_structure_solution", "_computing_structure_refinement"};
    struct Case {
        const char* what;
        bool folder, ini;
        const char* probe;
        const char* solution;
        const char* refinement;
    };
    for (const Case& c : {Case{"a settings folder without vernadin.ini", true, false, "?", "'SIR97 (Altomare et al., 1999)'",
                               "'SHELXL-97 (Sheldrick, 2008)'"},
                          Case{"no settings", false, false, "?", "'SIR97 (Altomare et al., 1999)'", "'SHELXL-97 (Sheldrick, 2008)'"},
                          Case{"a settings file naming APEX", false, true, "x-ray", "'SHELXT (Sheldrick, 2015)'",
                               "'SHELXL-2018 (Sheldrick, 2015)'"}}) {
        SCOPED_TRACE(c.what);
        if (c.folder) setenv("VERNADIN", fs::absolute("settings").c_str(), 1);
        else unsetenv("VERNADIN");
        fs::remove("vernadin.ini");
        if (c.ini)
            Write_File("vernadin.ini", "[DEVICE]\ndiffractometer = APEXII\nradiation = X_Mo\nwave = 0.71073\n\n"
                                       "[PROGRAMS]\nstructure_solution_cif_ref = SHELXT (Sheldrick, 2015)\n"
                                       "structure_refinement_cif_ref = SHELXL-2018 (Sheldrick, 2015)\n");
        fs::remove("vernadin_archive.cif");
        ASSERT_EQ(Run({"CREATE_ARCHIVE"}, ""), 0) << screen_;
        const std::vector<std::string> values = Gemmi_Values("vernadin_archive.cif", tags);
        ASSERT_EQ(values.size(), tags.size()) << Read_File("read_back.txt");
        EXPECT_EQ(values[0], "1.54178");
        EXPECT_EQ(values[1], "CuK\\a");
        EXPECT_EQ(values[2], "'microfocus sealed tube'");
        EXPECT_EQ(values[3], "'multilayer optics'");
        EXPECT_EQ(values[4], c.probe);
        EXPECT_EQ(std::stod(values[5]), 1.54178);
        EXPECT_EQ(values[6], c.solution);
        EXPECT_EQ(values[7], c.refinement);
    }
    unsetenv("VERNADIN");
}

// CREATE_ARCHIVE with one name merges that name's .cif and import.cif, and ends the program;
// with no input file it stops with status 1 and writes no archive.
TEST_F(VernadinProgram, CreateArchiveMergesTheNamedFileAndEndsTheProgram) {
    const fs::path data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";
    fs::copy_file(data / "merger_job.cif", "mydata.cif");
    ASSERT_EQ(Run({"CREATE_ARCHIVE", "mydata.res"}, ""), 0);
    EXPECT_TRUE(Screen_Has(" >>> import.cif does not exist !"));
    EXPECT_TRUE(Screen_Has("   >>> vernadin_archive.cif file has been created."));
    const std::string archive = Read_File("vernadin_archive.cif");
    EXPECT_NE(archive.find("#  1 mydata.cif "), std::string::npos);
    EXPECT_NE(archive.find("_space_group_IT_number                    14"), std::string::npos);
    fs::remove("mydata.cif");
    fs::remove("vernadin_archive.cif");
    EXPECT_EQ(Run({"CREATE_ARCHIVE"}, ""), 1);
    EXPECT_TRUE(Screen_Has("CIF files does not exist. Program will be stopped !"));
    EXPECT_FALSE(fs::exists("vernadin_archive.cif"));
}

}  // namespace
