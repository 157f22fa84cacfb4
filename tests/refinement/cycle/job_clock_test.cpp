// The console form of the job's clock, date, seed and screen lines with values: the elapsed
// time of a job across midnight and month ends from a clock the test sets, the lines written to
// the screen, listing and summary, the date texts and the random seed.
#include <gtest/gtest.h>

#include <array>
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
    std::size_t next = 0;
    void SetUp() override {
        Job_Clock_State = {};
        Refinement_Model::Process_Settings.Job_Clock_Source = [this] {
            const Date_Time_Values v = times[std::min(next, times.size() - 1)];
            ++next;
            return v;
        };
    }
    void TearDown() override {
        Refinement_Model::Process_Settings.Job_Clock_Source = nullptr;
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

// Elapsed time in whole calendar days plus the counts of the day, across midnight, a month end,
// a year end and a leap day.
TEST(Job_Clock, ElapsedSecondsAcrossDays) {
    struct Case {
        Date_Time_Values start, now;
        float seconds;
    } cases[] = {
        {{2026, 12, 19, 60, 10, 0, 0, 0}, {2026, 12, 19, 60, 10, 1, 30, 250}, 90.25f},
        {{2026, 12, 31, 60, 23, 59, 30, 0}, {2027, 1, 1, 60, 0, 1, 0, 0}, 90.0f},
        {{2026, 2, 28, 60, 23, 0, 0, 0}, {2026, 3, 1, 60, 1, 0, 0, 0}, 7200.0f},
        {{2028, 2, 28, 60, 23, 0, 0, 0}, {2028, 3, 1, 60, 1, 0, 0, 0}, 86400.0f + 7200.0f},
    };
    for (const Case& c : cases) {
        auto count = [](const Date_Time_Values& v) { return ((v[4] * 60 + v[5]) * 60 + v[6]) * 1000 + v[7]; };
        EXPECT_FLOAT_EQ(Elapsed_Job_Seconds(c.start, count(c.start), c.now, count(c.now), 1000), c.seconds);
    }
    // A rate below 2 counts as 1.
    EXPECT_FLOAT_EQ(Elapsed_Job_Seconds({}, 0, {}, 90, 0), 90.0f);
}

// A job of 90 seconds that runs past the end of a year: the screen, listing and summary lines.
TEST_F(Clock_Fixture, ReportOfNinetySeconds) {
    times = {{2026, 12, 31, 60, 23, 59, 30, 0}, {2027, 1, 1, 60, 0, 1, 0, 0}};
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

// A date text taken during the job (a file header of the end-of-run output written after
// midnight) does not move the day the elapsed time is counted from.
TEST_F(Clock_Fixture, DateTextsDuringTheJobKeepTheStartDay) {
    times = {{2026, 12, 31, 60, 23, 59, 30, 0}, {2027, 1, 1, 60, 0, 0, 40, 0}, {2027, 1, 1, 60, 0, 1, 0, 0}};
    test_support::Report_File listing(Refinement_Model::Listing_Unit, "clock_listing_header");
    test_support::Report_File summary(Refinement_Model::Summary_Unit, "clock_summary_header");
    Refinement_Model::Screen_Message_Capture screen;
    Cpu_Time_Report(Refinement_Model::Process_Job, 1);
    std::string date, time;
    Write_Date_Time(Refinement_Model::Process_Job, date, time);
    EXPECT_EQ(date, "01/01/2027");
    Cpu_Time_Report(Refinement_Model::Process_Job, 2);
    ASSERT_EQ(screen.Lines().size(), 4u);
    EXPECT_EQ(screen.Lines()[2], " =>               CPU Time:    90.000 seconds");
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
