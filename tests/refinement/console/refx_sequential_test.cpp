// The built console program running a multi-pattern sequential series as a process: each job
// reads the data files the previous one wrote into the control file, the series' record and
// result copies are named after the files each job refined.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/console/console_program.hpp"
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

const std::vector<std::string> Series_Data{"pa_0099", "pa_100", "pa_101", "pb_9", "pb_10", "pb_11"};

// The series of Prepare_Series in folder `name`, its control file given `rcf` as its Rcf, run
// there with the arguments; the exit status.
int Run_Series_In(const std::string& name, int rcf, const std::vector<std::string>& args) {
    fs::create_directory(name);
    const fs::path back = fs::current_path();
    fs::current_path(name);
    Prepare_Series(Series_Data);
    std::string text = test_support::Read_File("two.rcf");
    const std::string flags = "\n   0   1   0  -3   0   0\n";
    const std::size_t at = text.find(flags);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, flags.size(), "\n   0   " + std::to_string(rcf) + "   0  -3   0   0\n");
    std::ofstream("two.rcf", std::ios::binary) << text;
    const int status = Run_Refx(args);
    fs::current_path(back);
    return status;
}

// The files of a folder by name, without the lines that carry the date or the run time (as
// scripts/refinement/compare_job_outputs.sh leaves them out; the log writes "Date:30/12/2026"
// with no blank after the colon, and its lines of the run time begin with the " =>" mark).
std::map<std::string, std::string> Kept_Files(const fs::path& folder) {
    static const std::regex volatile_line(
        R"((Date: ?[0-9]|Time: [0-9]|CPU Time:|^ *(=> *)?[0-9.]+ (minutes|seconds|hours) *$))");
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string& kept = files[entry.path().filename().string()];
        for (const std::string& line : test_support::Read_Lines(entry.path()))
            if (!std::regex_search(line, volatile_line)) kept += line + "\n";
    }
    return files;
}

// Three numbered runs of a two-pattern job, the count starting at 4: the writer advances every
// pattern's name after its last "_" (leading zeros dropped), so the jobs read pa_0099/pb_9,
// pa_100/pb_10 and pa_101/pb_11; the console line numbers the runs 5 to 7, the PARVAL record of
// each run carries the files processed before it (4 to 6), and the profile file of each
// pattern is saved under the name of the data file it was refined against.
TEST(Refx_Sequential, MultiPatternSeriesAdvancesEveryPattern) {
    test_support::Scratch_Directory dir("refx_seq_multi", true);
    Prepare_Series(Series_Data);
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

// Asked to run its jobs at once, a series still refines its files one after another, whatever
// Rcf its control file gives: every job writes the control file back (the reader makes Rcf 1
// for a job whose data file the series names) and the next job reads it (here its data-file
// names), so only the serial order gives the serial results. Every file the run leaves is the one the run without -j leaves, byte for byte
// (dates and timings aside); the console has the two lines that say so in addition.
TEST(Refx_Sequential, AJobCountLeavesEveryFileAsTheSerialRunWritesIt) {
    test_support::Scratch_Directory dir("refx_seq_jobs", true);
    const std::string note = " => -j 3: the files of the series are refined one after another:";
    for (const int rcf : {0, 1, 2}) {
        const std::string serial = "serial" + std::to_string(rcf), at_once = "at_once" + std::to_string(rcf);
        ASSERT_EQ(Run_Series_In(serial, rcf, {"seq", "two", "multi_pattern", "1", "3", "ynnnnn", "4"}), 0) << rcf;
        ASSERT_EQ(Run_Series_In(at_once, rcf, {"seq", "-j", "3", "two", "multi_pattern", "1", "3", "ynnnnn", "4"}), 0) << rcf;

        std::map<std::string, std::string> one = Kept_Files(serial), other = Kept_Files(at_once);
        ASSERT_TRUE(one.count("pa_101.prf") && one.count("two.seq") && one.count("two.log")) << rcf;
        EXPECT_FALSE(one["two.rcf"].find("pa_102.dat") == std::string::npos) << rcf;
        const std::string screen = other["stdout.txt"];
        std::string rest;
        std::istringstream lines(screen);
        for (std::string line; std::getline(lines, line);)
            if (line != note && line != "    each job starts from the control file the previous one wrote back") rest += line + "\n";
        EXPECT_NE(screen.find(note + "\n    each job starts from the control file the previous one wrote back\n"), std::string::npos)
            << screen;
        other["stdout.txt"] = rest;
        for (auto& [name, text] : one) {
            const std::vector<std::string> a = test_support::Split_Lines(text), b = test_support::Split_Lines(other[name]);
            std::size_t k = 0;
            while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
            EXPECT_TRUE(text == other[name]) << name << " with Rcf " << rcf << ", first difference at line " << k + 1 << ": "
                                             << (k < a.size() ? a[k] : "(end)") << " | " << (k < b.size() ? b[k] : "(end)");
        }
        EXPECT_EQ(one.size(), other.size()) << rcf;
    }
}

// The example's control file (one pattern) with the Rcf given and Prf 1, and four copies of its pattern as
// d1.dat to d4.dat (the one numbered `unreadable` a line of text instead), in folder `name`; refx run there on the series with the arguments in front
// of the command ("-j 3"), Prf 1 and the count 0; the exit status.
int Run_Single_Pattern_Series_In(const std::string& name, int rcf, const std::vector<std::string>& options,
                                 int unreadable = 0, int failing = 0) {
    fs::create_directory(name);
    const fs::path back = fs::current_path();
    fs::current_path(name);
    std::string text = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    // Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf ...: Rcf the fifth value, Prf the tenth
    const std::string flags = "\n   0   0   1   0   0   0   0   0   0   0";
    const std::size_t at = text.find(flags);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
        text.replace(at + 1 + 16, 4, "   " + std::to_string(rcf));
        text.replace(at + 1 + 36, 4, "   1");
    }
    std::ofstream("pbso4.rcf", std::ios::binary) << text;
    for (int k = 1; k <= 4; ++k) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "d" + std::to_string(k) + ".dat");
    if (unreadable > 0) std::ofstream("d" + std::to_string(unreadable) + ".dat", std::ios::binary) << "no counts here\n";
    if (failing > 0) {
        // Counts of 3e38 make every weight vanish: the job's normal matrix is singular.
        const std::vector<std::string> lines = test_support::Read_Lines(fs::path(REFX_EXAMPLES) / "pbso4.dat");
        std::string text = lines.empty() ? std::string() : lines[0] + "\n";
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::istringstream row(lines[i]);
            for (std::string count; row >> count;) text += "     3.0E+38";
            text += "\n";
        }
        std::ofstream("d" + std::to_string(failing) + ".dat", std::ios::binary) << text;
    }
    std::vector<std::string> args{"seq"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"pbso4", "d", "1", "4", "ynnnn", "0"});
    const int status = Run_Refx(args);
    fs::current_path(back);
    return status;
}

// The "Chi2:" values of the log's cycle lines of each job, job after job.
std::vector<std::vector<std::string>> Cycle_Chi2_Per_Job(const std::string& log) {
    std::vector<std::vector<std::string>> jobs(1);
    for (const std::string& line : test_support::Split_Lines(log)) {
        if (line == std::string(80, '-')) jobs.emplace_back();
        else if (line.rfind(" => R-Factors:", 0) == 0) jobs.back().push_back(line.substr(line.find("Chi2:"), 12));
    }
    jobs.pop_back();
    return jobs;
}

// A series of one-pattern jobs chains its jobs whatever Rcf its control file gives: each job's
// data file is named by the series, so the reader makes the job's Rcf 1 and the job writes the
// control file back (Rcf 1, Rpa -2, never a .new file), and the next job starts from the values
// the previous one refined (its first cycle is where the previous one ended, not where the
// first job began). With -j 3 the files are still refined one after another and every file the
// series leaves, the log and the copies included, is the one it leaves without the option.
TEST(Refx_Sequential, AOnePatternSeriesChainsItsJobsWhateverRcfAndAJobCountChangesNoFile) {
    test_support::Scratch_Directory dir("refx_seq_one_pattern_jobs", true);
    const std::set<std::string> notes{" => -j 3: the files of the series are refined one after another:",
                                      "    each job starts from the control file the previous one wrote back"};
    for (const int rcf : {0, 1, 2}) {
        SCOPED_TRACE("Rcf " + std::to_string(rcf));
        const std::string serial = "one_serial" + std::to_string(rcf), at_once = "one_at_once" + std::to_string(rcf);
        ASSERT_EQ(Run_Single_Pattern_Series_In(serial, rcf, {}), 0);
        ASSERT_EQ(Run_Single_Pattern_Series_In(at_once, rcf, {"-j", "3"}), 0);
        std::map<std::string, std::string> one = Kept_Files(serial), other = Kept_Files(at_once);

        const std::vector<std::string> rcf_lines = test_support::Split_Lines(one["pbso4.rcf"]);
        const auto heading = std::find(rcf_lines.begin(), rcf_lines.end(), "!Mat Rcf NLI Rpa Sym Sho");
        ASSERT_TRUE(heading != rcf_lines.end() && heading + 1 != rcf_lines.end()) << one["pbso4.rcf"];
        EXPECT_EQ(heading[1].substr(0, 16), "   0   1   0  -2");
        EXPECT_EQ(one.count("pbso4.new"), 0u);
        for (const char* copy : {"d1.prf", "d2.prf", "d3.prf", "d4.prf"}) EXPECT_EQ(one.count(copy), 1u) << copy;
        const std::vector<std::vector<std::string>> chi2 = Cycle_Chi2_Per_Job(one["pbso4.log"]);
        ASSERT_EQ(chi2.size(), 4u) << one["pbso4.log"];
        for (std::size_t k = 1; k < chi2.size(); ++k) {
            ASSERT_FALSE(chi2[k].empty() || chi2[k - 1].empty()) << k;
            EXPECT_EQ(chi2[k].front(), chi2[k - 1].back()) << "job " << k + 1;
            EXPECT_NE(chi2[k].front(), chi2[0].front()) << "job " << k + 1;
        }

        std::string screen;
        for (const std::string& line : test_support::Split_Lines(other["stdout.txt"]))
            if (!notes.count(line)) screen += line + "\n";
        EXPECT_NE(screen, other["stdout.txt"]) << "no line says that the files are refined one after another";
        other["stdout.txt"] = screen;
        EXPECT_EQ(one.size(), other.size());
        for (const auto& [name, text] : one) EXPECT_TRUE(text == other[name]) << name;
    }
}

// A data file that cannot be read stops the program in its job: the series ends there with
// status 1, the reason in the log after the job's first lines, the jobs before it with their
// console lines and copies and none after it; with -j 3 every file is the same.
TEST(Refx_Sequential, AJobThatStopsEndsTheSeriesAtItsPlaceWithOrWithoutAJobCount) {
    test_support::Scratch_Directory dir("refx_seq_stop_in_the_middle", true);
    ASSERT_EQ(Run_Single_Pattern_Series_In("serial", 0, {}, 2), 1);
    ASSERT_EQ(Run_Single_Pattern_Series_In("at_once", 0, {"-j", "3"}, 2), 1);
    std::map<std::string, std::string> one = Kept_Files("serial"), other = Kept_Files("at_once");
    const std::string& out = one["stdout.txt"];
    EXPECT_EQ(Lines_With(out, " ## Refinora processing ").size(), 1u) << out;
    EXPECT_EQ(Lines_With(out, " ## Refinora processing d1.dat").size(), 1u) << out;
    const std::vector<std::string> log = test_support::Split_Lines(one["pbso4.log"]);
    const auto reading = std::find(log.begin(), log.end(), " => Reading intensity file of pattern  1  d2.dat");
    ASSERT_TRUE(reading != log.end() && reading + 1 != log.end()) << one["pbso4.log"];
    EXPECT_EQ(reading[1], " =>  End of file *.DAT");
    EXPECT_EQ(one.count("d1.prf"), 1u);
    for (const char* none : {"d2.prf", "d3.prf", "d4.prf"}) EXPECT_EQ(one.count(none), 0u) << none;
    for (const auto& [name, text] : one) {
        if (name != "stdout.txt") {
            EXPECT_TRUE(text == other[name]) << name;
        }
    }
    EXPECT_EQ(one.size(), other.size());
}

// A job whose cycles end abnormally writes no control file: the series ends there with
// status 1, naming the file and the cause, prints no Chi2 for it and no "Normal end", and
// refines no file after it (the next ones restarted from the last good control file).
TEST(Refx_Sequential, AFailedJobEndsTheSeriesNamingTheFileAndTheCause) {
    test_support::Scratch_Directory dir("refx_seq_failed_job", true);
    ASSERT_EQ(Run_Single_Pattern_Series_In("serial", 0, {}, 0, 2), 1);
    std::map<std::string, std::string> files = Kept_Files("serial");
    const std::string& out = files["stdout.txt"];
    EXPECT_EQ(Lines_With(out, " ## Refinora processing ").size(), 1u) << out;
    EXPECT_EQ(Lines_With(out, " ## Refinora processing d1.dat").size(), 1u) << out;
    const std::string stop = " => The sequential run stops: the job on d2.dat failed (singular matrix, problem with ";
    EXPECT_EQ(Lines_With(out, stop).size(), 1u) << out;
    EXPECT_EQ(Lines_With(files["pbso4.log"], stop).size(), 1u) << files["pbso4.log"];
    EXPECT_EQ(Lines_With(out, " => Number of processed files:     1").size(), 1u) << out;
    EXPECT_EQ(Lines_With(out, "Normal end...").size(), 0u) << out;
    EXPECT_EQ(Lines_With(out, " => Abnormal end...Details in pbso4.log file").size(), 1u) << out;
    EXPECT_EQ(files.count("d1.prf"), 1u);
    for (const char* none : {"d2.prf", "d3.prf", "d4.prf"}) EXPECT_EQ(files.count(none), 0u) << none;
}

// The example's control file, edited by `edit` (the whole text), with Rpa `rpa` (the twelfth
// output switch), and `count` copies of its pattern as d1.dat, d2.dat ... in the current folder.
void Prepare_Example_Series(int count, int rpa, const std::function<void(std::string&)>& edit = {}) {
    std::string text = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    const std::string flags = "\n   0   0   1   0   0   0   0   0   0   0   0   0   0";
    const std::size_t at = text.find(flags);
    EXPECT_NE(at, std::string::npos);
    std::string value = std::to_string(rpa);
    value.insert(0, 4 - std::min<std::size_t>(value.size(), 4), ' ');
    if (at != std::string::npos) text.replace(at + 1 + 44, 4, value);
    if (edit) edit(text);
    std::ofstream("pbso4.rcf", std::ios::binary) << text;
    for (int k = 1; k <= count; ++k) fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "d" + std::to_string(k) + ".dat");
}

// A job of the series that stops (its data file, its control file or its set-up cannot go on)
// ends the program inside the job, its lines in the log; the console, which shows only the
// series' lines, names the job's data file and control file, the files refined before it, the
// reader's lines when the control-file reader stopped it, and the stop's message last.
TEST(Refx_Sequential, AJobThatStopsSaysOnTheConsoleWhichFileAndWhy) {
    const auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](std::string& text) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
    };
    struct Case {
        const char* what;
        std::function<void(std::string&)> edit;
        int unreadable;  // the data file made a line of text, or 0
        const char* job;
        int processed;
        std::vector<std::string> last;  // the console's last lines
    };
    const Case cases[] = {
        {"a data file that cannot be read", {}, 2, "d2.dat", 1, {" =>  End of file *.DAT"}},
        {"an illegal space-group symbol", replace("P n m a                  <--Space", "Q z z z                  <--Space"), 0,
         "d1.dat", 0, {" =>  Space Group Symbol Q z z z is illegal: reflections cannot be generated!"}},
        {"a hole in the normal matrix", replace("   22    !Number of refined", "   27    !Number of refined"), 0, "d1.dat", 0,
         {" =>  Hole(s) in the Normal Matrix"}},
        {"a control-file line that cannot be read", replace("\n 1.540560 1.544390", "\n 1.540560 abc"), 0, "d1.dat", 0,
         {" =>  FindFMT: invalid character in a numeric field !", " =>  ' 1.540560 abc  0.50000   40.000 20.0000  0.7998  0.0000   30.00    0.0000  0.0000'",
          " =>  -----------^",
          " => Please check your input file at line:      9 !", " =>  Program interrupted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_seq_stop_said", true);
        Prepare_Example_Series(3, 0, c.edit);
        if (c.unreadable > 0) std::ofstream("d" + std::to_string(c.unreadable) + ".dat", std::ios::binary) << "no counts here\n";
        EXPECT_EQ(Run_Refx({"seq", "pbso4", "d", "1", "3", "ynnnnn"}), 1);
        const std::vector<std::string> out = test_support::Read_Lines("stdout.txt");
        const std::string stop = " => The sequential run stops: the job on " + std::string(c.job) +
                                 " (control file pbso4.rcf) stopped; details in pbso4.log";
        std::vector<std::string> tail{stop, " => Number of processed files:     " + std::to_string(c.processed)};
        tail.insert(tail.end(), c.last.begin(), c.last.end());
        ASSERT_GE(out.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(out.end() - std::ptrdiff_t(tail.size()), out.end()), tail)
            << test_support::Read_File("stdout.txt");
        const std::string log = test_support::Read_File("pbso4.log");
        EXPECT_EQ(Lines_With(log, stop).size(), 1u) << log;
        EXPECT_EQ(Lines_With(log, c.last.back()).size(), 1u) << log;
    }
}

// "-temp" is read wherever it stands after the numbers, after fewer than five switches too
// (its letters were taken as switches and the temperatures were 0); each job's temperature
// reaches the series' record and its message the log (the listing it was written to is
// removed after each job).
TEST(Refx_Sequential, TheTemperatureFileIsReadWhereverItStandsAndItsMessagesKeptInTheLog) {
    const std::vector<std::vector<std::string>> commands{
        {"seq", "pbso4", "d", "1", "2", "y", "y", "y", "n", "-temp", "temps.txt"},
        {"seq", "pbso4", "d", "1", "2", "-temp", "temps.txt"},
        {"seq", "pbso4", "d", "1", "2", "yyyynn", "-temp", "temps.txt"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(Refinement_Console::Assemble_Command_Line(command));
        test_support::Scratch_Directory dir("refx_seq_temperatures", true);
        Prepare_Example_Series(2, -3);
        std::ofstream("temps.txt") << "run 1  d1.dat  TSAMP 100.5\nrun 2  d2.dat  TSAMP 200.25\n";
        ASSERT_EQ(Run_Refx(command), 0) << test_support::Read_File("stdout.txt");
        const std::vector<std::string> parval = Lines_With(test_support::Read_File("pbso4.seq"), "PARVAL ");
        EXPECT_EQ(parval, (std::vector<std::string>{"PARVAL     0    100.5000        0", "PARVAL     1    200.2500        0"}));
        const std::string log = test_support::Read_File("pbso4.log");
        EXPECT_EQ(Lines_With(log, " => The temperature of pattern   1 is   100.50").size(), 1u) << log;
        EXPECT_EQ(Lines_With(log, " => The temperature of pattern   1 is   200.25").size(), 1u) << log;
    }
    // a temperature the file does not give is said in the log too
    test_support::Scratch_Directory dir("refx_seq_temperatures_missing", true);
    Prepare_Example_Series(1, -3);
    std::ofstream("temps.txt") << "run 9  d9.dat  TSAMP 100.5\n";
    ASSERT_EQ(Run_Refx({"seq", "pbso4", "d", "1", "1", "n", "-temp", "temps.txt"}), 0);
    EXPECT_EQ(Lines_With(test_support::Read_File("pbso4.log"), " => Unable to read the temperature of pattern   1:  temps.txt").size(), 1u);
}

// The files a later job reads are inputs of the series from its start: neither the log, opened
// during the first job, nor the result copy of an earlier job is written over one through a
// symbolic or hard link; the output is refused and the file stays whole. In a one-pattern
// series they are a later job's own background (Nba 1 without a background file of the code);
// in a multi-pattern series the later data files, which the control file each job writes back
// names.
TEST(Refx_Sequential, NeitherTheLogNorACopyReplacesALaterJobsInput) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
    struct Case {
        bool multi;
        const char* output;
        const char* input;
        bool hard;
    };
    const Case cases[] = {
        {false, "al2o3_mgo.log", "yy3.bac", false},
        {false, "al2o3_mgo.log", "yy3.bac", true},
        {false, "yy1.prf", "yy3.bac", false},
        {true, "two.log", "pa_101.dat", true},
        {true, "pa_0099.prf", "pb_11.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + (c.hard ? " a hard link to " : " a symbolic link to ") + c.input);
        test_support::Scratch_Directory dir("refx_seq_later_inputs", true);
        std::vector<std::string> command{"seq", "two", "multi_pattern", "1", "3", "ynnnnn"};
        if (c.multi) {
            Prepare_Series(Series_Data);
        } else {
            command = {"seq", "al2o3_mgo", "yy", "1", "3", "ynnnnn"};
            fs::copy_file(data / "al2o3_mgo.rcf", "al2o3_mgo.rcf");
            for (int k = 1; k <= 3; ++k) {
                fs::copy_file(data / "al2o3_mgo.dat", "yy" + std::to_string(k) + ".dat");
                fs::copy_file(data / "al2o3_mgo.bac", "yy" + std::to_string(k) + ".bac");
            }
        }
        const std::string before = test_support::Read_File(c.input);
        if (c.hard) fs::create_hard_link(c.input, c.output);
        else fs::create_symlink(c.input, c.output);
        EXPECT_EQ(Run_Refx(command), 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_FALSE(Lines_With(out, std::string("the output ") + c.output + " is the input file " + c.input + ": it is not written over").empty())
            << out;
        EXPECT_EQ(test_support::Read_File(c.input), before);
    }
}

// The HKL switch keeps the reflection list a profile-matching phase writes (code1.hkl) under
// each data file's name; a series turns Hkl off in every job (as a data file named on the
// command line does), so a Rietveld phase of Hkl 1 writes no reflection file to keep.
TEST(Refx_Sequential, TheHklSwitchKeepsTheListOfAProfileMatchingPhase) {
    struct Case {
        const char* what;
        bool profile_matching;
        std::vector<std::string> kept;
    };
    const Case cases[] = {{"profile matching (Jbt 2)", true, {"d1_1.hkl", "d2_1.hkl"}}, {"Rietveld phase, Hkl 1", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_seq_hkl_switch", true);
        Prepare_Example_Series(2, 0, [](std::string& text) {
            // Hkl 1: the fourteenth output switch
            const std::string flags = "\n   0   0   1   0   0   0   0   0   0   0   0   0   0   0";
            const std::size_t at = text.find(flags);
            ASSERT_NE(at, std::string::npos);
            text.replace(at + 1 + 52, 4, "   1");
        });
        if (c.profile_matching) {
            fs::remove("pbso4.rcf");
            fs::copy_file(fs::path(REFINORA_TEST_DATA) / "profile_matching" / "pbso4_pm.rcf", "pbso4.rcf");
        }
        ASSERT_EQ(Run_Refx({"seq", "pbso4", "d", "1", "2", "nynnnn"}), 0);
        std::vector<std::string> lists;
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().extension() == ".hkl" && entry.path().filename().string().rfind("d", 0) == 0)
                lists.push_back(entry.path().filename().string());
        std::sort(lists.begin(), lists.end());
        EXPECT_EQ(lists, c.kept);
        EXPECT_FALSE(fs::exists("pbso4.hkl"));
    }
}

// A FIFO in the place of the series' record (code.seq), which each job rewrites with the
// earlier blocks first, does not hold the series: it is not read, its write fails at once,
// named with its cause in the log, and the run ends with status 1; the FIFO stays.
TEST(Refx_Sequential, AFifoInThePlaceOfTheSeriesRecordDoesNotHoldTheSeries) {
    for (const int rpa : {-2, -3}) {
        SCOPED_TRACE("Rpa " + std::to_string(rpa));
        test_support::Scratch_Directory dir("refx_seq_fifo_record", true);
        Prepare_Example_Series(2, rpa);
        ASSERT_EQ(::mkfifo("pbso4.seq", 0666), 0);
        const test_support::Bounded_Run run =
            test_support::Run_Bounded(REFX_PROGRAM, {"seq", "pbso4", "d", "1", "2", "ynnnnn"}, "/dev/null", std::chrono::seconds(60));
        EXPECT_EQ(run.status, 1);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_EQ(Lines_With(out, " ## Refinora processing ").size(), 2u) << out;
        EXPECT_FALSE(Lines_With(out, "cannot write pbso4.seq: it is a FIFO that no process reads").empty()) << out;
        EXPECT_EQ(Lines_With(test_support::Read_File("pbso4.log"),
                             " => Error opening file: pbso4.seq (cannot write pbso4.seq: it is a FIFO that no process reads)")
                      .size(),
                  2u);
        EXPECT_EQ(fs::symlink_status("pbso4.seq").type(), fs::file_type::fifo);
    }
}

// A job count that is not a whole number of at least 1 ends the program before the series,
// quoting at most a line of what was typed.
TEST(Refx_Sequential, ABadJobCountIsRefused) {
    test_support::Scratch_Directory dir("refx_seq_bad_jobs", true);
    const std::vector<std::vector<std::string>> cases{
        {"-j", "0"}, {"-j-2"}, {"-j", "three"}, {"-j3x"}, {"-j"}, {"-j", std::string(100000, '7') + "x"}};
    int n = 0;
    for (const std::vector<std::string>& option : cases) {
        const std::string name = "case" + std::to_string(n++);
        std::vector<std::string> args{"seq", "two", "multi_pattern", "1", "3", "ynnnnn"};
        args.insert(args.end(), option.begin(), option.end());
        EXPECT_EQ(Run_Series_In(name, 1, args), 1) << option.back().substr(0, 20);
        const std::string screen = test_support::Read_File(fs::path(name) / "stdout.txt");
        EXPECT_NE(screen.find(" => -j needs a whole number of jobs of at least 1: -j"), std::string::npos) << screen.substr(0, 300);
        EXPECT_FALSE(fs::exists(fs::path(name) / "two.log")) << option.back().substr(0, 20);
        for (const std::string& line : test_support::Split_Lines(screen)) EXPECT_LE(line.size(), 300u);
    }
}

// The option is a word of the sequential command line only; in another run "-j" stays what it
// was, here the third word, which names the log file.
TEST(Refx_Sequential, TheJobOptionBelongsToTheSequentialCommandLine) {
    int jobs = 1;
    std::vector<std::string> args{"seq", "two", "-j", "4", "multi_pattern", "1", "3", "-j2"};
    EXPECT_EQ(Refinement_Console::Take_Sequential_Jobs_Option(args, jobs), "");
    EXPECT_EQ(args, (std::vector<std::string>{"seq", "two", "multi_pattern", "1", "3"}));
    EXPECT_EQ(jobs, 2);

    jobs = 1;
    std::vector<std::string> single{"pbso4", "pbso4.dat", "-j", "3"};
    EXPECT_EQ(Refinement_Console::Take_Sequential_Jobs_Option(single, jobs), "");
    EXPECT_EQ(single, (std::vector<std::string>{"pbso4", "pbso4.dat", "-j", "3"}));
    EXPECT_EQ(jobs, 1);
}

}  // namespace
