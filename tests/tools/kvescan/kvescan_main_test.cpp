// kvescan's driver: file names from the argument or the prompts, the listing's creation and
// refusal, the CPU-time lines and the final prompt; the built program run in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>


#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/runaway_limit.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

namespace fs = std::filesystem;

const std::string Job =
    "TITLE small job\nCELL 4 4 4 90 90 90\nCWTOL 2.0 0.02\nK_RANGE 0 0.5 0 0 0 0\nK_DIV 10 1 1\n"
    "D*_LIST 3\n0.0625\n0.1875\n0.3125\n";

int Run_Kvescan(const std::vector<std::string>& args, const std::string& input = "") {
    return test_support::Run_Program(KVESCAN_PROGRAM, args, input);
}

void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

TEST(Kvescan_Names, FromTheFirstArgument) {
    struct Case {
        const char* argument;
        const char* sat;
        const char* kup;
    };
    for (const Case& c : std::vector<Case>{{"run1", "run1.sat", "run1.kup"},
                                           {"run1.dat", "run1.dat", "run1.kup"},
                                           {"scan.old.sat", "scan.old.sat", "scan.old.kup"},
                                           {"run.d/job  ", "run.d/job.sat", "run.d/job.kup"},
                                           {"C:\\run.d\\job.sat", "C:\\run.d\\job.sat", "C:\\run.d\\job.kup"},
                                           {"x.kup", "x.kup", "x.kup"}}) {
        SCOPED_TRACE(c.argument);
        const Kvescan::Job_File_Names names = Kvescan::Job_Names_From_Argument(c.argument);
        EXPECT_EQ(names.Sat, c.sat);
        EXPECT_EQ(names.Kup, c.kup);
    }
}

TEST(Kvescan_Names, BannerBoxIsFortySixColumnsWide) {
    const std::vector<std::string> lines = Kvescan::Program_Banner_Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "   " + std::string(43, '*'));
    EXPECT_EQ(lines[3].size(), 46u);
    EXPECT_EQ(lines[3].find('*'), 3u);
    EXPECT_EQ(lines[3].find("PROGRAM KVESCAN"), 16u);
    EXPECT_EQ(lines[3].back(), '*');
}

TEST(Kvescan_Program, RunsAJobNamedByItsArgument) {
    test_support::Scratch_Directory dir("kvescan_program", true);
    Write("run1.sat", Job);
    EXPECT_EQ(Run_Kvescan({"run1"}), 0);
    const std::string listing = test_support::Read_File("run1.kup");
    EXPECT_EQ(listing.rfind("\n\n   *********************************************\n", 0), 0u);
    EXPECT_NE(listing.find(" => Title: SMALL JOB"), std::string::npos);
    EXPECT_NE(listing.find("                                   k  = (  0.2500  0.0000  0.0000) \n"), std::string::npos)
        << listing;
    // The CPU-time lines close the listing and the screen before the final prompt.
    const std::string cpu = "\n                  Total CPU-Time \n\n             CPU-seconds: ";
    EXPECT_NE(listing.find(cpu), std::string::npos);
    EXPECT_NE(listing.find("             CPU-hours  : "), std::string::npos);
    const std::string screen = test_support::Read_File("stdout.txt");
    EXPECT_NE(screen.find(cpu), std::string::npos);
    EXPECT_TRUE(screen.ends_with("\n\n => Press <enter> to finish \n")) << screen;
    EXPECT_TRUE(runtime::Temporary_Files_Of("run1.kup").empty());

    // An extension is kept; the listing takes the name up to the last dot.
    Write("scan.old.sat", Job);
    EXPECT_EQ(Run_Kvescan({"scan.old.sat"}), 0);
    EXPECT_TRUE(fs::exists("scan.old.kup"));
}

// A link named job.kup.tmp (to the job file) is the user's: the listing's temporary file has a
// name of its own, so the link is neither followed nor removed and the job file stays as it was.
// A failed write (the file-size limit) keeps the earlier listing and ends with a failure status.
TEST(Kvescan_Program, TheListingIsWrittenWholeWithoutTouchingOtherFiles) {
    test_support::Scratch_Directory dir("kvescan_whole_listing", true);
    Write("job.sat", Job);
    fs::create_symlink("job.sat", "job.kup.tmp");
    EXPECT_EQ(Run_Kvescan({"job"}), 0);
    EXPECT_EQ(test_support::Read_File("job.sat"), Job);
    EXPECT_TRUE(fs::is_symlink("job.kup.tmp"));
    EXPECT_EQ(fs::read_symlink("job.kup.tmp"), "job.sat");
    const std::string listing = test_support::Read_File("job.kup");
    EXPECT_NE(listing.find(" => Title: SMALL JOB"), std::string::npos);
    EXPECT_TRUE(runtime::Temporary_Files_Of("job.kup").empty());

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit low = before;
    low.rlim_cur = 1024;
    ASSERT_LT(low.rlim_cur, listing.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const int status = test_support::Run_Program(KVESCAN_PROGRAM, {"job"}, "", "limited.txt");
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_NE(status, 0);
    // (the screen, a file under the same limit here, is cut short too: the message is not looked for)
    EXPECT_EQ(test_support::Read_File("job.kup"), listing);
    EXPECT_TRUE(runtime::Temporary_Files_Of("job.kup").empty());
}

TEST(Kvescan_Program, PromptsWhenNoArgumentNamesTheJob) {
    test_support::Scratch_Directory dir("kvescan_prompts", true);
    // Blank answers: the default names.
    Write("kvescan.sat", Job);
    EXPECT_EQ(Run_Kvescan({""}, "\n\n\n"), 0);
    EXPECT_TRUE(fs::exists("kvescan.kup"));
    const std::string screen = test_support::Read_File("stdout.txt");
    EXPECT_NE(screen.find(" => Name of the  input file:  => Name of the output file: "), std::string::npos) << screen;
    // Typed names are used as typed: no extension added, no listing name derived.
    Write("run2", Job);
    EXPECT_EQ(Run_Kvescan({}, "run2\nout2.lis\n"), 0);
    EXPECT_NE(test_support::Read_File("out2.lis").find("PROGRAM KVESCAN"), std::string::npos);
    // The end of the input answers every prompt.
    fs::remove("kvescan.kup");
    EXPECT_EQ(Run_Kvescan({}, ""), 0);
    EXPECT_TRUE(fs::exists("kvescan.kup"));
}

// A run without arguments in a folder without its input creates no file at all.
TEST(Kvescan_Program, RunWithoutArgumentsOrInputCreatesNoFile) {
    test_support::Scratch_Directory dir("kvescan_no_input", true);
    EXPECT_EQ(Run_Kvescan({}, ""), 1);
    // only the test's own standard input and output are in the folder
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"stdin.txt", "stdout.txt"}));
    EXPECT_NE(test_support::Read_File("stdout.txt").find(" => Warning! ... File: kvescan.sat, not found! "),
              std::string::npos);
}

TEST(Kvescan_Program, FailedRunsEndThroughTheFinalPrompt) {
    test_support::Scratch_Directory dir("kvescan_failures", true);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::string message;
        std::string closing = "";  // after the prompt: the failed write the run ends with
    };
    // An input that is wrong, missing, a folder or empty leaves the earlier listing as it was.
    Write("bad.sat", "CELL 1 2 3\n");
    Write("bad.kup", "old listing\n");
    Write("absent.kup", "old listing\n");
    fs::create_directory("folder.sat");
    Write("folder.kup", "old listing\n");
    Write("empty.sat", "");
    Write("empty.kup", "old listing\n");
    // A listing that would be the input is refused, and the input stays; so is a listing that is
    // the input through a link.
    Write("x.kup", Job);
    Write("same.sat", Job);
    Write("linked.sat", Job);
    fs::create_symlink("linked.sat", "linked.kup");
    Write("good.sat", Job);
    // Searches that stop before they search: more parents than the table holds (a large cell up
    // to a large d*; this once ended with status 0), and no observation to index.
    Write("parents.sat", "CELL 60 60 60 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 1\n0.5\n");
    Write("none.sat", "CELL 4 4 4 90 90 90\n2THETA_LIST 0\n");
    const std::vector<Case> cases = {
        {"too many parents", {"parents"}, "", " => More than 50000 parent reflections would be needed: the search stops here"},
        {"no observation", {"none"}, "", " => No satellite positions to index: the search needs at least one observation"},
        {"input error", {"bad"}, "", " => Error reading the cell parameters\n => Some errors have been found \n"},
        {"missing input", {"absent"}, "", " => Warning! ... File: absent.sat, not found! \n"},
        {"input is a folder", {"folder"}, "", " => Warning! ... File: folder.sat, is a directory! \n"},
        {"empty input", {"empty"}, "", " => The file empty.sat contains nothing\n"},
        {"listing is the input", {"x.kup"}, "", " => The listing file x.kup would replace the input file"},
        {"typed names alike", {}, "same.sat\nsame.sat\n", " => The listing file same.sat would replace the input file"},
        {"listing links to the input", {"linked"}, "", " => The listing file linked.kup would replace the input file"},
        {"listing folder missing", {}, "good.sat\nnowhere/job.kup\n",
         " => The listing file nowhere/job.kup cannot be created",
         " => cannot create a temporary file beside nowhere/job.kup: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run_Kvescan(c.args, c.input), 1);
        const std::string screen = test_support::Read_File("stdout.txt");
        EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
        EXPECT_TRUE(screen.ends_with("\n\n => Press <enter> to finish \n" + c.closing)) << screen;
    }
    for (const char* kept : {"bad.kup", "absent.kup", "folder.kup", "empty.kup"})
        EXPECT_EQ(test_support::Read_File(kept), "old listing\n") << kept;
    EXPECT_EQ(test_support::Read_File("x.kup"), Job);
    EXPECT_EQ(test_support::Read_File("same.sat"), Job);
    EXPECT_EQ(test_support::Read_File("linked.sat"), Job);
    EXPECT_TRUE(test_support::No_Temporary_Files("absent.kup"));
    EXPECT_FALSE(fs::exists("good.kup"));
}

// Sizes far beyond what a run can hold, each refused at reading: exit status 1 (well before the
// runaway guard), a few megabytes of memory and no listing (the grid of 2000000000 divisions per
// axis ran without end).
TEST(Kvescan_Program, AbsurdSizesAreRefusedInTime) {
    test_support::Scratch_Directory dir("kvescan_absurd", true);
    const std::string job = "CELL 4 4 4 90 90 90\nCWTOL 2.0 0.02\nD*_LIST 3\n0.0625\n0.1875\n0.3125\n";
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"K_DIV 2000000000 2000000000 2000000000",
         " => K_DIV 2000000000 2000000000 2000000000 gives a grid of 8.000E+27 divisions, more than the limit of "
         "100000000 (the product of the three)"},
        {"K_DIV 2 1 2000000000", " => K_DIV 2 1 2000000000 gives a grid of 4000000000 divisions"},
        {"NSOL 2000000000", " => The number of solutions (NSOL) must lie between 1 and 6000 (2000000000 given)"},
        {"D*_LIST 2000000000", " => The number of observations in D*_LIST must lie between 0 and 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Write("big.sat", std::string(c.line) + "\n" + job);
        std::ofstream("stdin.txt") << "\n";
        const test_support::Bounded_Run run =
            test_support::Run_Bounded(KVESCAN_PROGRAM, {"big"}, "stdin.txt", test_support::Runaway_Limit);
        EXPECT_EQ(run.status, 1);
        EXPECT_LT(run.peak_megabytes, 100.0);
        EXPECT_FALSE(fs::exists("big.kup"));
        EXPECT_LT(test_support::Largest_File(dir.path()), 10'000u);
        const std::string screen = test_support::Read_File("stdout.txt");
        EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    }
}

}  // namespace

namespace {

// A listing that is a device or a FIFO (the node itself or a link to it) is written into in
// place: the node stays, no file takes its place and no temporary file is left; a device that
// takes no bytes and a FIFO that no process reads end with status 1 and their cause.
TEST(Kvescan_Program, AListingThatIsADeviceOrFifoIsWrittenInPlace) {
    test_support::Scratch_Directory dir("kvescan_node_listing", true);
    Write("job.sat", Job);
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    struct Case {
        const char* what;
        std::string links_to;
        int status;
        std::string said;
    };
    std::vector<Case> cases = {{"a FIFO no process reads", "fifo", 1, "it is a FIFO that no process reads"}};
    // device nodes of the folder (as root), where its file system lets a device be opened: the
    // null and the full device under other names
    if (::mknod("mynull", S_IFCHR | 0666, makedev(1, 3)) == 0 && std::ofstream("mynull").good() &&
        ::mknod("myfull", S_IFCHR | 0666, makedev(1, 7)) == 0) {
        cases.push_back({"the null device", "mynull", 0, ""});
        cases.push_back({"the full device", "myfull", 1, "No space left on device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("job.kup");
        fs::create_symlink(c.links_to, "job.kup");
        const auto kind = fs::status(c.links_to).type();
        EXPECT_EQ(Run_Kvescan({"job"}), c.status);
        if (!c.said.empty()) EXPECT_NE(test_support::Read_File("stdout.txt").find(c.said), std::string::npos);
        EXPECT_TRUE(fs::is_symlink("job.kup"));
        EXPECT_EQ(fs::status(c.links_to).type(), kind);
        EXPECT_TRUE(runtime::Temporary_Files_Of("job.kup").empty());
        EXPECT_EQ(test_support::Read_File("job.sat"), Job);
    }
}

}  // namespace
