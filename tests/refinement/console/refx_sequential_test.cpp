// The built console program running a multi-pattern sequential series as a process: each job
// reads the data files the previous one wrote into the control file, the series' record and
// result copies are named after the files each job refined.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input empty and standard
// output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

std::vector<std::string> Lines_With(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& l : test_support::Split_Lines(text))
        if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
}

// Two patterns of one phase (the example pattern twice), two cycles, Rpa -3 (the series'
// record) and Prf 1 for both patterns. The control file names pa_0099.dat and pb_9.dat; the
// data files of the series are copies of the example's pattern.
void Prepare_Series(const std::vector<std::string>& data_names) {
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "multi_pattern_series.rcf", "two.rcf");
    for (const std::string& n : data_names) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", n + ".dat");
}

// Three numbered runs of a two-pattern job, the count starting at 4: the writer advances every
// pattern's name after its last "_" (leading zeros dropped), so the jobs read pa_0099/pb_9,
// pa_100/pb_10 and pa_101/pb_11; the console line numbers the runs 5 to 7, the PARVAL record of
// each run carries the files processed before it (4 to 6), and the profile file of each
// pattern is saved under the name of the data file it was refined against.
TEST(Refx_Sequential, MultiPatternSeriesAdvancesEveryPattern) {
    test_support::Scratch_Directory dir("refx_seq_multi", true);
    Prepare_Series({"pa_0099", "pa_100", "pa_101", "pb_9", "pb_10", "pb_11"});
    ASSERT_EQ(Run_Refx({"seq", "two", "multi_pattern", "1", "3", "ynnnnn", "4"}), 0);

    const std::string out = test_support::Read_File("stdout.txt");
    const std::vector<std::string> runs = Lines_With(out, " ## Refinora processing sequential multi_pattern file number: ");
    ASSERT_EQ(runs.size(), 3u) << out;
    for (int k = 0; k < 3; ++k) {
        // from column 6 the text and the count in I3, from column 72 the Chi2
        const std::string head = "      ## Refinora processing sequential multi_pattern file number: ";
        EXPECT_EQ(runs[k].substr(0, head.size() + 3), head + "  " + std::to_string(5 + k)) << runs[k];
        EXPECT_EQ(runs[k].substr(71, 9), ": Chi2 = ") << runs[k];
    }
    EXPECT_FALSE(Lines_With(out, " => Number of processed files:     7").empty()) << out;

    const std::string log = test_support::Read_File("two.log");
    const std::vector<std::string> reads = Lines_With(log, " => Reading intensity file of pattern ");
    const std::vector<std::string> expected = {"pa_0099.dat", "pb_9.dat", "pa_100.dat", "pb_10.dat", "pa_101.dat", "pb_11.dat"};
    ASSERT_EQ(reads.size(), expected.size()) << log;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reads[i].substr(reads[i].size() - expected[i].size()), expected[i]) << reads[i];

    // the control file left by the last job names the next files of both patterns
    const std::vector<std::string> rcf = test_support::Read_Lines("two.rcf");
    const auto names = std::find(rcf.begin(), rcf.end(), "!File names of data(patterns) files");
    ASSERT_TRUE(names != rcf.end() && names + 2 < rcf.end());
    EXPECT_EQ(names[1], "pa_102.dat");
    EXPECT_EQ(names[2], "pb_12.dat");

    for (const char* n : {"pa_0099", "pa_100", "pa_101", "pb_9", "pb_10", "pb_11"})
        EXPECT_TRUE(fs::exists(std::string(n) + ".prf")) << n;
    EXPECT_FALSE(fs::exists("pa_102.prf"));
    EXPECT_FALSE(fs::exists("pb_12.prf"));
    EXPECT_FALSE(fs::exists("two.out"));
    EXPECT_FALSE(fs::exists("two.sum"));

    // the series' record: one block per run, named after the first pattern's file refined
    const std::string seq = test_support::Read_File("two.seq");
    const std::vector<std::string> blocks = Lines_With(seq, "NEW_REFINEMENT       ");
    const std::vector<std::string> parval = Lines_With(seq, "PARVAL ");
    ASSERT_EQ(blocks.size(), 3u) << seq;
    ASSERT_EQ(parval.size(), 3u) << seq;
    const char* first[] = {"pa_0099", "pa_100", "pa_101"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(blocks[k], std::string("NEW_REFINEMENT       ") + first[k]);
        EXPECT_EQ(parval[k].substr(0, 12), "PARVAL     " + std::to_string(4 + k)) << parval[k];
    }
}

// A run whose data files are not there ends the program inside the job, with a non-zero status
// and the reason in the log; the runs before it keep their results.
TEST(Refx_Sequential, MultiPatternSeriesStopsAtAMissingFile) {
    test_support::Scratch_Directory dir("refx_seq_multi_missing", true);
    Prepare_Series({"pa_0099", "pb_9"});
    EXPECT_NE(Run_Refx({"seq", "two", "multi_pattern", "1", "3", "ynnnnn"}), 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_EQ(Lines_With(out, " ## Refinora processing sequential multi_pattern file number: ").size(), 1u) << out;
    const std::string log = test_support::Read_File("two.log");
    EXPECT_FALSE(Lines_With(log, "The data file: pa_100.dat does not exist!").empty()) << log;
    EXPECT_TRUE(fs::exists("pa_0099.prf"));
    EXPECT_TRUE(fs::exists("pb_9.prf"));
}

}  // namespace
