// The console form of the job's clock, date, seed and screen lines with values: the elapsed
// time of a job from a monotonic count the test sets, whatever the local clock shows meanwhile
// (midnight, a year end, the summer-time changes, a clock set back), the lines written to the
// screen, listing and summary, the date texts and the random seed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/random/random_generators.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Cycle;
using Refinement_Model::Screen_Flavour;

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    return lines;
}

struct Clock_Fixture : ::testing::Test {
    std::vector<Date_Time_Values> times;  // given one after the other, the last one repeated
    std::vector<std::int64_t> counts;     // the monotonic counts, in the same way
    std::size_t next = 0, next_count = 0;
    void SetUp() override {
        Job_Clock_State = {};
        Refinement_Model::Process_Settings.Job_Clock_Source = [this] {
            const Date_Time_Values v = times[std::min(next, times.size() - 1)];
            ++next;
            return v;
        };
        Refinement_Model::Process_Settings.Job_Elapsed_Source = [this] {
            const std::int64_t c = counts.empty() ? 0 : counts[std::min(next_count, counts.size() - 1)];
            ++next_count;
            return c;
        };
    }
    void TearDown() override {
        Refinement_Model::Process_Settings.Job_Clock_Source = nullptr;
        Refinement_Model::Process_Settings.Job_Elapsed_Source = nullptr;
        Job_Clock_State = {};
        Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Console;
    }
};

TEST(Screen_Values, LinesByModeAndFlavour) {
    struct Case {
        const char* text;
        int value;
        float real;
        int mode;
        Screen_Flavour flavour;
        const char* line;
    } cases[] = {
        {" Number of processed files: ", 12, 0.0f, 1, Screen_Flavour::Console, " => Number of processed files:      12"},
        {" Number of processed files: ", 12, 0.0f, 1, Screen_Flavour::Window, " => Number of processed files:      12"},
        {"=> Chi2:", 0, 3.5f, 2, Screen_Flavour::Console, "   => Chi2:          3.5000"},
        {" ==> Chi2:", 0, 3.5f, 2, Screen_Flavour::Window, "    ==> Chi2:      3.5000"},
        {" Pattern", 5, 2.25f, 3, Screen_Flavour::Console, " => Pattern       5and           2.2500"},
        {" Pattern", 5, 2.25f, 7, Screen_Flavour::Console, " => Pattern"},
        {" Pattern", -1234567, 0.0f, 1, Screen_Flavour::Console, " => Pattern-1234567"},
        {"", 3, 0.0f, 1, Screen_Flavour::Console, " =>       3"},
    };
    for (const Case& c : cases) {
        Refinement_Model::Screen_Message_Flavour = c.flavour;
        Refinement_Model::Screen_Message_Capture screen;
        Refinement_Model::Write_Screen_Message_Values(c.text, c.value, c.real, c.mode);
        ASSERT_EQ(screen.Lines().size(), 1u) << c.text;
        EXPECT_EQ(screen.Lines()[0], c.line) << c.text;
    }
    Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Silent;
    {
        Refinement_Model::Screen_Message_Capture screen;
        Refinement_Model::Write_Screen_Message_Values(" shown nowhere", 1, 0.0f, 1);
        EXPECT_TRUE(screen.Lines().empty());
    }
    Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Console;
}

// The run time is the difference of the monotonic counts, whatever the local date and time do
// between the start and the report (a date text taken in between included): across midnight
// and a year end, a leap day, the spring change to summer time (01:59 at UTC+1 to 03:01 at
// UTC+2 is two minutes), the autumn change back (02:59 at UTC+2 to 02:01 at UTC+1 is two
// minutes), and a system clock set back by hand.
TEST_F(Clock_Fixture, RunTimeIsTheMonotonicCountWhateverTheLocalClockDoes) {
    struct Case {
        const char* what;
        Date_Time_Values start, now;
        std::int64_t start_count, now_count;
        const char* seconds;
    } cases[] = {
        {"same day", {2026, 12, 19, 60, 10, 0, 0, 0}, {2026, 12, 19, 60, 10, 1, 30, 250}, 5000, 95250, "    90.250"},
        {"year end", {2026, 12, 31, 60, 23, 59, 30, 0}, {2027, 1, 1, 60, 0, 1, 0, 0}, 0, 90000, "    90.000"},
        {"leap day", {2028, 2, 28, 60, 23, 0, 0, 0}, {2028, 3, 1, 60, 1, 0, 0, 0}, 7, 93600007, " 93600.000"},
        {"spring change", {2027, 3, 28, 60, 1, 59, 0, 0}, {2027, 3, 28, 120, 3, 1, 0, 0}, 3600000, 3720000, "   120.000"},
        {"autumn change", {2027, 10, 31, 120, 2, 59, 0, 0}, {2027, 10, 31, 60, 2, 1, 0, 0}, 0, 120000, "   120.000"},
        {"clock set back", {2027, 5, 3, 120, 12, 0, 0, 0}, {2027, 5, 3, 120, 11, 50, 0, 0}, 40000, 100000, "    60.000"},
    };
    for (const Case& c : cases) {
        Job_Clock_State = {};
        times = {c.start, c.now};
        counts = {c.start_count, c.now_count};
        next = next_count = 0;
        Refinement_Model::Screen_Message_Capture screen;
        Cpu_Time_Report(Refinement_Model::Process_Job, 1);
        std::string date, time;
        Write_Date_Time(Refinement_Model::Process_Job, date, time);  // a file header during the job
        Cpu_Time_Report(Refinement_Model::Process_Job, 2);
        ASSERT_EQ(screen.Lines().size(), 4u) << c.what;
        EXPECT_EQ(screen.Lines()[2], std::string(" =>               CPU Time:") + c.seconds + " seconds") << c.what;
    }
    // Counts far beyond 32 bits (a machine up for months) keep their milliseconds; a rate below 2
    // counts as 1.
    EXPECT_FLOAT_EQ(Elapsed_Job_Seconds(std::int64_t(1) << 40, (std::int64_t(1) << 40) + 1500, 1000), 1.5f);
    EXPECT_FLOAT_EQ(Elapsed_Job_Seconds(0, 90, 0), 90.0f);
}

// A job of 90 seconds that runs past the end of a year: the screen, listing and summary lines.
TEST_F(Clock_Fixture, ReportOfNinetySeconds) {
    times = {{2026, 12, 31, 60, 23, 59, 30, 0}, {2027, 1, 1, 60, 0, 1, 0, 0}};
    counts = {123456, 213456};
    test_support::Report_File listing(Refinement_Model::Listing_Unit, "clock_listing");
    test_support::Report_File summary(Refinement_Model::Summary_Unit, "clock_summary");
    Refinement_Model::Screen_Message_Capture screen;
    Cpu_Time_Report(Refinement_Model::Process_Job, 1);
    Cpu_Time_Report(Refinement_Model::Process_Job, 0);
    Cpu_Time_Report(Refinement_Model::Process_Job, 3);
    EXPECT_TRUE(screen.Lines().empty());
    Cpu_Time_Report(Refinement_Model::Process_Job, 2);
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{"  ", "  ", " =>               CPU Time:    90.000 seconds",
                                                        " =>                             1.500 minutes"}));
    const std::vector<std::string> file = {"", " ", "              CPU Time:    90.000 seconds",
                                           "                            1.500 minutes"};
    EXPECT_EQ(Lines_Of(listing.Output()), file);
    EXPECT_EQ(Lines_Of(summary.Output()), file);
}

TEST_F(Clock_Fixture, DateTimeTexts) {
    times = {{2026, 12, 19, 60, 9, 5, 3, 42}};
    std::string date, time;
    Write_Date_Time(Refinement_Model::Process_Job, date, time);
    EXPECT_EQ(date, "19/12/2026");
    EXPECT_EQ(time, "09:05:03.042");
    EXPECT_EQ(Refinement_Model::Job.Date_Time_Text, "    Date: 19/12/2026  Time: 09:05:03.042");
    EXPECT_EQ(Job_Clock_State.Job_Date_Time_Values, times[0]);
}

// A first seed of 0 seeds from the clock whatever follows; any other first seed gives the same
// draws in every run, those of the generator loaded with the leading seeds.
TEST_F(Clock_Fixture, RandomSeed) {
    using namespace LTMD_Random_Generators;
    auto draws = [] {
        std::array<float, 4> d{};
        for (float& v : d) v = Uniform_Random_Draw();
        return d;
    };
    times = {{2026, 12, 19, 60, 9, 5, 3, 42}};
    const std::array<int, 3> given{3, 5, 7};
    Init_Random_Seed(given);
    const auto first = draws();
    Init_Random_Seed(given);
    EXPECT_EQ(draws(), first);
    Set_Random_Seeds(std::array<int, 2>{3, 5});
    EXPECT_EQ(draws(), first);

    const std::array<int, 3> from_clock{0, 5, 7};
    Init_Random_Seed(from_clock);
    const auto clock_draws = draws();
    Set_Random_Seeds(std::array<int, 2>{5, 7});
    EXPECT_NE(draws(), clock_draws);
    EXPECT_NE(Random_Seeds()[0], 0);
    times = {{2026, 12, 19, 60, 9, 5, 3, 43}};
    next = 0;
    Init_Random_Seed(from_clock);
    EXPECT_NE(draws(), clock_draws);  // another millisecond, another sequence
}

}  // namespace
