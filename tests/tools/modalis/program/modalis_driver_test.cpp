// The driver: the input file found from the job code, the output files, the banner, the
// prompt, the exit statuses and the reasons of fatal ends on the console.
#include <utility>

#include "platform/runtime/whole_file.hpp"
#include "program_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using modalis_test::Job_Directory;
namespace fs = std::filesystem;

// An empty subclass gives these tests their own suite name; GoogleTest builds a new fixture, hence
// a new directory, for each test.
class Driver : public Job_Directory {};

// A group and a k-vector without any ATOM line are enough for a normal end. The title marks the
// file, so a case with two files needs two different titles to show which one was read.
std::string Job_Text(const std::string& title) {
    return "TITLE " + title + "\nSPGR P -1\nKVEC 0 0 0 GM\n";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(Driver, FindsTheInputFileOfTheJob) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;  // name, title inside
        std::string argument;
        std::string read;      // title of the file read; empty: none found
        std::string outputs;   // job code the outputs are named after
    };
    // A bare code tries job.lmk before job.smb, while a name with its extension selects exactly
    // that file, which is the one way to reach job.opr. Text from "!" on is dropped, and upper
    // case names are found too. The output code ends at the first dot of the file name: a.b.smb
    // writes a.mdl, but the dot in the directory run.1 does not count.
    const std::vector<Case> cases = {
        {{{"job.lmk", "lmk"}, {"job.smb", "smb"}}, "job", "lmk", "job"},
        {{{"job.lmk", "lmk"}, {"job.smb", "smb"}}, "job.smb", "smb", "job"},
        {{{"job.opr", "opr"}}, "job", "", "job"},
        {{{"job.opr", "opr"}}, "job.opr", "opr", "job"},
        {{{"job.smb", "smb"}}, "job ! the first try", "smb", "job"},
        {{{"JOB.SMB", "upper"}}, "job", "upper", "job"},
        {{{"run.1/job.smb", "dotted"}}, "run.1/job", "dotted", "run.1/job"},
        {{{"a.b.smb", "two dots"}}, "a.b.smb", "two dots", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Files of the row before would change the search: job.lmk from the second row would be
        // found in the third, which expects no input file.
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        for (const auto& [name, title] : c.files) Write_File(name, Job_Text(title));
        const auto run = Run({c.argument});
        // Read before the branch because a missing result file just gives an empty list.
        const auto result = Read_Lines(c.outputs + ".mdl");
        // neither job.lmk nor job.smb: both are named, and nothing is written
        EXPECT_EQ(fs::exists(c.outputs + ".rfb"), !c.read.empty());
        if (c.read.empty()) {
            EXPECT_EQ(run.status, Modalis::Exit_Fatal);
            EXPECT_TRUE(Contains(run.console,
                                 "\n  => Error opening the input file of code job: job.lmk: not found, job.smb: not found\n"))
                << run.console;
            EXPECT_FALSE(fs::exists(c.outputs + ".mdl"));
        } else {
            EXPECT_EQ(run.status, Modalis::Exit_Success) << run.console;
            EXPECT_TRUE(Has_Line(result, " => Title:" + c.read));
            EXPECT_TRUE(Contains(run.console, " => Normal End ... Results in file: " + c.outputs + ".mdl\n"));
        }
    }
}

TEST_F(Driver, PromptsForTheCodeWithoutAnArgument) {
    Write_File("job.smb", Job_Text("prompted"));
    const std::string prompt = "\n => Code of the Input file (XX for XX.lmk or XX.smb): \n";
    // A blank argument must take the same path as no argument.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"   "}}) {
        // The carriage return must not become part of the code, or job.smb would not be found.
        const auto run = Run(arguments, "job\r\n");
        EXPECT_EQ(run.status, Modalis::Exit_Success);
        EXPECT_TRUE(Contains(run.console, prompt)) << run.console;
        EXPECT_TRUE(Has_Line(Read_Lines("job.mdl"), " => Title:prompted"));
    }
    // No code at all (end of input, or only a comment) is refused: no file named ".mdl".
    for (const std::string& input : {std::string(), std::string("  ! nothing\n")}) {
        const auto run = Run({}, input);
        EXPECT_EQ(run.status, Modalis::Exit_Fatal);
        EXPECT_TRUE(Contains(run.console, "\n => No code of the input file given\n"));
        EXPECT_FALSE(fs::exists(".mdl"));
    }
}

TEST_F(Driver, BannerAndBlockFileHeader) {
    Write_File("job.smb", Job_Text("banner"));
    const auto run = Run({"job"});
    const std::string frame = "   " + std::string(53, '+');
    const std::string version = "   +++ PROGRAM:Modalis (Version 4.10, November 2012)+++";
    // The compared length is three line feeds, the frame, the version line and a line feed after
    // each of the two. On a shorter console substr clips instead of throwing, so the check fails
    // with both texts shown.
    EXPECT_EQ(run.console.substr(0, 3 + frame.size() + 1 + version.size() + 1),
              "\n\n\n" + frame + "\n" + version + "\n");
    const auto result = Read_Lines("job.mdl");
    ASSERT_GE(result.size(), 5u);
    EXPECT_EQ(result[0], "");
    EXPECT_EQ(result[1], "");
    EXPECT_EQ(result[2], frame);
    EXPECT_EQ(result[3], version);
    EXPECT_EQ(result[4].size(), version.size());  // the author line, in the same frame
    EXPECT_EQ(result[4].substr(0, 6), "   +++");
    EXPECT_EQ(result[4].substr(result[4].size() - 3), "+++");

    const std::vector<std::string> header = {
        "   -------------------------------",
        "   Output of MODALIS for Refinora",
        "   -------------------------------",
        "   The group of lines starting with the symbol of space groups and ",
        "   finishing with the last keyword BASI, may be pasted into the RCF file",
        "  "};
    const auto block = Read_Lines("job.rfb");
    ASSERT_GE(block.size(), header.size());
    // The 6 is the size of the header above and must change with it. Trailing blanks count, as
    // Read_Lines does not trim.
    EXPECT_EQ(std::vector<std::string>(block.begin(), block.begin() + 6), header);
}

TEST_F(Driver, FatalEndsGiveTheirReasonAndExitOne) {
    struct Case {
        std::string input;
        std::string reason;
    };
    // An empty input and one whose KVEC lines are both commented out, by "!" and by "#", must end
    // for the same reason. The blank at the end of the reason is part of the expected text.
    const std::vector<Case> cases = {
        {"", " => Calculation of IRreps omitted ... no KVEC keyword given! "},
        {"SPGR P -1\n! KVEC 0 0 0 GM\n#KVEC 0 0 0 GM\n",
         " => Calculation of IRreps omitted ... no KVEC keyword given! "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Write_File("job.smb", c.input);
        const auto run = Run({"job"});
        EXPECT_EQ(run.status, Modalis::Exit_Fatal);
        EXPECT_TRUE(Contains(run.console, "\n" + c.reason + "\n")) << run.console;
        EXPECT_FALSE(Contains(run.console, "Normal End"));
        // A refused input writes no result file and leaves no temporary file.
        EXPECT_FALSE(fs::exists("job.mdl"));
        EXPECT_TRUE(runtime::Temporary_Files_Of("job.mdl").empty());
        EXPECT_TRUE(test_support::No_Temporary_Files("job.rfb"));
    }
}

TEST_F(Driver, RunWithoutSitesEndsNormally) {
    Write_File("job.smb", Job_Text("no atoms"));
    const auto run = Run({"job"});
    EXPECT_EQ(run.status, Modalis::Exit_Success);
    const std::string omitted = " => Calculation of basis functions omitted ... no ATOM keywords given! ";
    EXPECT_TRUE(Contains(run.console, "\n" + omitted + "\n"));
    EXPECT_TRUE(Contains(run.console, "\n => Normal End ... Results in file: job.mdl\n"));
    // The omission is reported twice: on the console and as the last line of the result file.
    EXPECT_EQ(Read_Lines("job.mdl").back(), omitted);
    // The tolerance is global to the process, so a run has to leave it at its default for whatever
    // compares numbers next.
    EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
}

TEST_F(Driver, InputThatCannotBeOpenedStopsBeforeTheOutputs) {
    Write_File("job.smb", Job_Text("locked"));
    // The file exists, but its open on unit 1 fails (the unit is held by another file).
    Write_File("other.txt", "held\n");
    // The test proves nothing unless the unit is really held, hence the assertion. The unit stays
    // connected through the run and is closed by TearDown.
    ASSERT_TRUE(runtime::Open(Modalis::Input_Unit, "other.txt").ok());
    const auto run = Run({"job"});
    EXPECT_EQ(run.status, Modalis::Exit_Fatal);
    // Only job.smb is named here, because it was found; the list of both names belongs to the case
    // where neither exists.
    EXPECT_TRUE(Contains(run.console,
                         "\n  => Error opening the input file of code job: job.smb: unit 1 is already connected\n"))
        << run.console;
    EXPECT_FALSE(fs::exists("job.mdl"));
    EXPECT_FALSE(fs::exists("job.rfb"));
}

TEST_F(Driver, NeverReplacesTheInputByAnOutput) {
    // Either output name, given in full as the input, yields the code job, and so an output with
    // the very name of the input. The run must refuse before it opens that output for writing.
    for (const std::string name : {"job.mdl", "job.rfb"}) {
        SCOPED_TRACE(name);
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        Write_File(name, Job_Text("kept"));
        const auto run = Run({name});
        EXPECT_EQ(run.status, Modalis::Exit_Fatal);
        EXPECT_TRUE(Contains(run.console, " => The input file " + name + " would be replaced by the output file " + name + "\n"))
            << run.console;
        // Comparing the whole text shows that the input was neither truncated nor rewritten.
        EXPECT_EQ(Read_File(name), Job_Text("kept"));
        EXPECT_TRUE(test_support::No_Temporary_Files(name));
    }
}

TEST_F(Driver, EveryJobStartsFromAFreshState) {
    // The first job sets a group and BASIR AXI; the second gives KVEC alone. If anything were
    // carried over, the second would find the group of the first and not be refused.
    Write_File("first.smb", "SPGR P -1\nBASIR AXI\nKVEC 0.5 0 0 X\n");
    Write_File("second.smb", "KVEC 0 0 0 GM\n");
    EXPECT_EQ(Run({"first"}).status, Modalis::Exit_Success);
    EXPECT_EQ(Modalis::State().Polar_Vectors, 0);
    const auto second = Run({"second"});
    EXPECT_EQ(second.status, Modalis::Exit_Fatal);
    EXPECT_TRUE(Contains(second.console, "please provide SPGR/GEN before KVEC !"));
    // The value is back at 1 after the first job had set it to 0, so the reset happens inside the
    // run: the test itself never resets the state between the two.
    EXPECT_EQ(Modalis::State().Polar_Vectors, 1);
    EXPECT_FALSE(Modalis::State().Symbol_Given);
}

}  // namespace
