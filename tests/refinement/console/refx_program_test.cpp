// The built console program run as a process: a whole job, broken and missing input files, the
// end of input at the prompt and a sequential series.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input from the text and
// standard output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args, const std::string& input = "") {
    return test_support::Run_Program(REFX_PROGRAM, args, input);
}

bool Has_Line(const std::string& text, const std::string& line) {
    for (const std::string& l : test_support::Split_Lines(text))
        if (l == line) return true;
    return false;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bundled example with a few cycles, under the given code.
void Copy_Example(const std::string& code, bool with_data = true, int cycles = 3) {
    std::string rcf = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    const std::size_t at = rcf.find("\n  10  0.01");
    if (at != std::string::npos) rcf.replace(at + 1, 4, "  " + std::to_string(cycles) + " ");
    std::ofstream(code + ".rcf", std::ios::binary) << rcf;
    if (with_data) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", code + ".dat");
}

TEST(Refx_Program, RunsAJobToItsEnd) {
    test_support::Scratch_Directory dir("refx_job", true);
    Copy_Example("pbso4");
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_EQ(out.rfind(" =>         " + std::string(58, '*') + "\n", 0), 0u);
    EXPECT_TRUE(Has_Line(out, " =>         ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF)     **")) << out;
    EXPECT_TRUE(Has_Line(out, " => Data Files :"));
    EXPECT_TRUE(Has_Line(out, " =>             - pbso4.dat"));
    EXPECT_TRUE(Has_Line(out, " => RCF  File  : pbso4"));
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    const std::string listing = test_support::Read_File("pbso4.out");
    EXPECT_TRUE(Contains(listing, "Rwp"));
    EXPECT_TRUE(fs::exists("pbso4.sum"));
}

// The main job end to end: the example refined with Rcf 1 and Prf 3. The program ends with
// status 0; the profile file holds every point with its observed and calculated values and,
// outside the excluded regions, their difference shifted by one constant, and a tick line per
// reflection; the rewritten control file starts a second run at the refined values, which
// converges within two cycles with the same global Chi2 within 1 %. Not in one: each run
// fixes at its start, from its starting values, the reflections that contribute to each point
// (Ias 0: ordered in cycle 1; the first run ends at Chi2 1.1315 with those of the displaced
// start, the same model gives 1.1352 with those of the refined cell), the list's upper limit
// and every reflection's Lorentz-polarisation factor; and Eps 0.01 asks for shifts below a
// hundredth of a deviation, while the file's five decimals round x(Pb), deviation 0.00002,
// by up to a quarter of one.
TEST(Refx_Program, RefinedControlFileStartsTheNextRunAtItsEnd) {
    test_support::Scratch_Directory dir("refx_golden", true);
    Copy_Example("pbso4", true, 30);
    {
        std::string rcf = test_support::Read_File("pbso4.rcf");
        const std::string flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
        const std::size_t at = rcf.find(flags);
        ASSERT_NE(at, std::string::npos);
        rcf.replace(at, flags.size(), "   0   0   1   0   1   0   0   0   0   3   0   0   0   0   0   0   0");
        std::ofstream("pbso4.rcf", std::ios::binary) << rcf;
    }
    const std::string original = test_support::Read_File("pbso4.rcf");
    ASSERT_EQ(Run_Refx({"pbso4"}), 0);

    // the profile file: its point rows (five tab-separated values) and its tick rows
    const std::vector<std::string> prf = test_support::Split_Lines(test_support::Read_File("pbso4.prf"));
    ASSERT_GT(prf.size(), 5u);
    int points = 0, reflections = 0, ticks = 0, columns = 0;
    {
        std::istringstream second(prf[1]);
        int phases = 0;
        second >> phases >> points;
        std::istringstream third(prf[2]);
        third >> reflections;
    }
    EXPECT_EQ(points, 5501);
    std::vector<double> offsets;
    for (const std::string& line : prf) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        if (fields.size() == 5) {
            ++columns;
            // the excluded regions of the example (0-10 and 118-180 degrees) carry no difference
            const double x = std::stod(fields[0]);
            if (x > 10.0 && x < 118.0)
                offsets.push_back(std::stod(fields[1]) - std::stod(fields[2]) - std::stod(fields[3]));
        } else if (fields.size() == 8 && fields[6].front() == '(' && fields[0].find("2Theta") == std::string::npos) {
            ++ticks;
        }
    }
    EXPECT_EQ(columns, points);
    EXPECT_EQ(ticks, reflections);
    ASSERT_FALSE(offsets.empty());
    for (const double o : offsets) EXPECT_NEAR(o, offsets.front(), 0.15);  // one shift, F8.1 rounding

    // the control file was rewritten with the refined values and its Chi2 line
    const std::string refined = test_support::Read_File("pbso4.rcf");
    EXPECT_NE(refined, original);
    const auto chi2_of = [](const std::string& rcf) {
        const std::string key = "! Current global Chi2 (Bragg contrib.) =";
        const std::size_t at = rcf.find(key);
        return at == std::string::npos ? -1.0 : std::stod(rcf.substr(at + key.size(), 14));
    };
    const double chi2 = chi2_of(refined);
    ASSERT_GT(chi2, 0.0);

    ASSERT_EQ(Run_Refx({"pbso4"}), 0);
    const std::string listing = test_support::Read_File("pbso4.out");
    const std::size_t converged = listing.find(" =>  Convergence reached at this CYCLE !!!!");
    ASSERT_NE(converged, std::string::npos);
    const std::size_t cycle = listing.rfind(" => CYCLE No.: ", converged);
    ASSERT_NE(cycle, std::string::npos);
    EXPECT_LE(std::stoi(listing.substr(cycle + 15, 5)), 2);
    EXPECT_NEAR(chi2_of(test_support::Read_File("pbso4.rcf")), chi2, 0.01 * chi2);
}

TEST(Refx_Program, LogFileTakesTheJobsScreen) {
    test_support::Scratch_Directory dir("refx_log", true);
    Copy_Example("pbso4");
    ASSERT_EQ(Run_Refx({"pbso4", "pbso4", "run1"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Has_Line(out, " =>                        RCF file: pbso4.rcf"));
    EXPECT_TRUE(Has_Line(out, " =>                        DAT file: pbso4.dat"));
    EXPECT_TRUE(Has_Line(out, " =>     Refinora log-output in file: run1.log"));
    EXPECT_FALSE(Contains(out, " =>  END"));
    const std::string log = test_support::Read_File("run1.log");
    EXPECT_EQ(log.rfind(" =>         " + std::string(58, '*') + "\n", 0), 0u);
    EXPECT_TRUE(Has_Line(log, " => RCF  File  : pbso4"));
    EXPECT_EQ(test_support::Split_Lines(log).back(), " =>  END");
}

TEST(Refx_Program, BadInputEndsWithAClearLineAndNonZeroStatus) {
    test_support::Scratch_Directory dir("refx_bad", true);
    std::ofstream("broken.rcf") << "a title\n!Job Npr\n   x y z\n";
    EXPECT_NE(Run_Refx({"broken"}), 0);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "Error reading the RCF file")) << out;
    EXPECT_FALSE(Contains(out, " =>  END"));

    Copy_Example("nodata", false);
    EXPECT_NE(Run_Refx({"nodata"}), 0);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "Error opening file") && Contains(out, "CODEFIL=nodata")) << out;

    EXPECT_NE(Run_Refx({"absent"}), 0);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "absent.rcf")) << out;
}

// A file that is no control file, given where the code goes, is named as what it is, with the
// way to make a control file from it; the program ends with status 1 and writes nothing.
TEST(Refx_Program, AStructureOrDataFileGivenAsTheCodeSaysHowToMakeAControlFile) {
    test_support::Scratch_Directory dir("refx_not_rcf", true);
    std::ofstream("pbso4.cif") << "data_pbso4\n";
    const struct { const char* argument; const char* says; } cases[] = {
        {"pbso4.cif", " => Make one from it with the editor: tabex, Tools > Conversions > CIF -> RCF, which writes a calculation"},
        {"pbso4.mcif", " => Make one from it with: magconvert pbso4.mcif (it writes pbso4.rcf), then run: refx pbso4"},
        {"pbso4.xye", " => Give the control file's code first, then the data file: refx code pbso4.xye"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(Run_Refx({c.argument}), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Has_Line(out, " => refx reads a control file: pbso4.rcf, which does not exist.")) << out;
        EXPECT_TRUE(Has_Line(out, c.says)) << out;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(".")) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"pbso4.cif", "stdin.txt", "stdout.txt"}));
    }
    // With the control file beside it, the code's extension is left aside as before.
    Copy_Example("pbso4", true, 1);
    EXPECT_EQ(Run_Refx({"pbso4.cif"}), 0);
    EXPECT_TRUE(fs::exists("pbso4.sum"));
}

// A job whose cycles stop at a singular matrix writes no results: the program says so and
// ends with a failure status, so that a script does not take it for a refinement.
TEST(Refx_Program, SingularMatrixEndsWithNonZeroStatus) {
    test_support::Scratch_Directory dir("refx_singular", true);
    Copy_Example("singular");
    // Sulphur with occupancy 0: its refined coordinates change nothing.
    std::string rcf = test_support::Read_File("singular.rcf");
    const std::string sulphur = "S      S       0.06000  0.25000  0.68000  0.50000   0.50000";
    const std::size_t at = rcf.find(sulphur);
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at + sulphur.size() - 7, 7, "0.00000");
    std::ofstream("singular.rcf", std::ios::binary) << rcf;
    EXPECT_EQ(Run_Refx({"singular"}), 1);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "Singular matrix")) << out;
    EXPECT_FALSE(fs::exists("singular.prf"));
}

TEST(Refx_Program, PromptWithoutAJob) {
    test_support::Scratch_Directory dir("refx_prompt", true);
    EXPECT_EQ(Run_Refx({}, ""), 1);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "  ==> Give the code of the files (xx for xx.rcf): "));
    EXPECT_TRUE(Contains(out, "End of input: no control-file code has been given!")) << out;

    EXPECT_EQ(Run_Refx({}, "\n"), 1);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "(xx for xx.rcf):  =>   No input file has been provided!\n")) << out;
}

TEST(Refx_Program, DialogueRunsTheJobAndEndsAtTheEndOfInput) {
    test_support::Scratch_Directory dir("refx_dialogue", true);
    Copy_Example("pbso4", true, 1);
    // the code, then "s" runs the same job again; the input then ends: a normal end
    EXPECT_EQ(Run_Refx({}, "pbso4\n\ns\n"), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    std::size_t jobs = 0;
    for (const std::string& l : test_support::Split_Lines(out)) jobs += l == " => RCF  File  : pbso4";
    EXPECT_EQ(jobs, 2u);
    EXPECT_EQ(test_support::Split_Lines(out).back().substr(0, 8), " =>  END");
}

TEST(Refx_Program, SequentialSeriesWithPaddedNumbersAndBlanks) {
    test_support::Scratch_Directory dir("refx_seq", true);
    Copy_Example("my job", false, 2);
    // the profile file of each job is saved under the data file's name
    std::string rcf = test_support::Read_File("my job.rcf");
    const std::size_t at = rcf.find("\n   0   0   1   0   0   0   0   0   0   0   0");
    ASSERT_NE(at, std::string::npos);
    rcf.replace(at + 1 + 36, 4, "   1");
    std::ofstream("my job.rcf", std::ios::binary) << rcf;
    for (const char* n : {"001", "002", "004"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", std::string("run a") + n + ".dat");
    ASSERT_EQ(Run_Refx({"seq", "my job", "run a", "1", "4", "ynnnnn", "3"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    const std::vector<std::string> lines = test_support::Split_Lines(out);
    std::vector<std::string> processed;
    for (const std::string& l : lines)
        if (Contains(l, " ## Refinora processing ")) processed.push_back(l.substr(0, 59));
    ASSERT_EQ(processed.size(), 3u) << out;
    EXPECT_EQ(processed[0], "      ## Refinora processing run a001.dat                  ");
    EXPECT_EQ(processed[2], "      ## Refinora processing run a004.dat                  ");
    EXPECT_TRUE(Has_Line(out, " => Number of processed files:     6"));
    EXPECT_TRUE(Has_Line(out, " => Normal end...Details in my job.log file"));
    // the version text of the series' header and of the log's banner is the program's
    EXPECT_TRUE(Has_Line(out, "    -- Running Refinora (Version 5.60 - Jan2015-QXF) in sequential mode ... "));
    EXPECT_TRUE(Contains(out, "has Rcf = 0: in sequential mode every job writes it back"));
    for (const char* n : {"001", "002", "004"}) EXPECT_TRUE(fs::exists(std::string("run a") + n + ".prf")) << n;
    EXPECT_FALSE(fs::exists("run a003.prf"));
    EXPECT_FALSE(fs::exists("my job.out"));
    EXPECT_FALSE(fs::exists("my job.sum"));
    const std::string log = test_support::Read_File("my job.log");
    EXPECT_TRUE(Has_Line(log, " => Analysis of data files of code: run a"));
    EXPECT_TRUE(Has_Line(log, "    between  numbers    1 and    4"));
    EXPECT_TRUE(Has_Line(log, "        ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF)     **")) << log;
    EXPECT_EQ(test_support::Split_Lines(log).back(), " =>  END");

    // a series whose data files are not there runs no job
    EXPECT_EQ(Run_Refx({"seq", "my job", "none", "1", "2", "nnnnnn"}), 1);
    EXPECT_TRUE(Has_Line(test_support::Read_File("stdout.txt"), " => Abnormal end... Illegal format of names of data files! "));
}

TEST(Refx_Program, SequentialDialogue) {
    test_support::Scratch_Directory dir("refx_seq_dialogue", true);
    Copy_Example("xx", false, 1);
    for (const char* n : {"1", "2"}) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", std::string("xx") + n + ".dat");
    // the code typed at the program's prompt starts the run; a bare Enter takes xx as the data code
    ASSERT_EQ(Run_Refx({}, "Seq\nxx\n\n1\n2\n\n\n\n\n"), 0);
    std::string out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, "                               (<cr> =xx               ): ")) << out;
    EXPECT_TRUE(Has_Line(out, " => Number of processed files:     2")) << out;

    // the input ends before the run has its settings
    EXPECT_EQ(Run_Refx({}, "seq\nxx\n"), 1);
    out = test_support::Read_File("stdout.txt");
    EXPECT_TRUE(Contains(out, " => End of input: the sequential run has not been given its settings!")) << out;
}

TEST(Refx_Program, SequentialCommandErrors) {
    test_support::Scratch_Directory dir("refx_seq_error", true);
    EXPECT_NE(Run_Refx({"seq", "xx", "yy", "10"}), 0);
    EXPECT_TRUE(Contains(test_support::Read_File("stdout.txt"), "  ==> Error in command line! cmd_line="));
    EXPECT_FALSE(fs::exists("xx.log"));
}

}  // namespace
