/*
 * Feeds small text files to the readers of numerical profiles and intensity corrections and checks
 * what lands in the global Job and Per_Pattern_Block records. Each test writes its files under
 * bare names, sets Npr or Cor on a pattern to choose what is read, calls the reader and compares
 * the records. Malformed input must end in a Refinement_Stop, which Stop_Message turns into the
 * last screen line for comparison. Because the records are global, tests that loop over cases call
 * SetUp again before each one.
 */
#include "refinement/setup/profile_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before a reader
// opens it. An existing file of that name is replaced.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // The stem of the first-choice file names: job.shp, job.cor and, with several patterns,
        // job_2.cor.
        Job.Control_File_Code = "job";
        Job.NPATT = 1;
        // The error flag and text are globals too, so a stop in one case would otherwise still
        // show in the next.
        Job_Error = false;
        Job_Error_Message.clear();
    }

    // The stop message of a call that must stop the program ("" when it did not stop), with
    // its unit closed again.
    template <class Call>
    std::string Stop_Message(Call call, int unit) {
        // The capture must exist before the call, since the message is shown before the exception
        // arrives here.
        Screen_Message_Capture capture;
        try {
            call();
        } catch (const Refinement_Model::Refinement_Stop&) {
            EXPECT_FALSE(runtime::Is_Connected(unit));
            // "?" marks a stop without any message, keeping it distinct from "", which means no
            // stop.
            return capture.Lines().empty() ? "?" : capture.Lines().back();
        }
        return "";
    }

    // Named after the running test, so tests do not find each other's files.
    test_support::Scratch_Directory dir_{"profile_files_" +
                                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                                         true};
};

TEST_F(ProfileFiles, NumericalProfileIsReadOnceForTheRun) {
    // Title, then 3 points and 2 profiles, then two positions. Each point takes five numbers: its
    // abscissa and a value pair per profile. The last point is split over two lines, so reading
    // must run on past the line end.
    Write("global.shp",
          "Tabulated profile\n3 2\n 20.0\n 80.0\n"
          "-1.0  0.10 0.01  0.20 0.02\n0.0 1.00 0.11 0.90 0.12\n 1.0 0.30 0.03 0.40\n 0.04\n");
    Per_Pattern_Block[0].Npr = 8;
    Per_Pattern_Block[1].Npr = 8;
    Refinement_Setup::Read_Profile_And_Correction_Files(Process_Job, 1);
    const Numerical_Profile_Record& prof = Job.Numerical_Profile;
    ASSERT_TRUE(prof.Read);
    EXPECT_EQ(prof.Points, 3);
    EXPECT_EQ(prof.Profiles, 2);
    EXPECT_EQ(prof.Positions, (std::vector<float>{20.0f, 80.0f}));
    // Profiles are stored Max_Points apart, not Points apart: Value[1 + col] is the second point
    // of the second profile, 0.90.
    const int col = Numerical_Profile_Record::Max_Points;
    EXPECT_FLOAT_EQ(prof.Abscissa[2], 1.0f);
    EXPECT_FLOAT_EQ(prof.Value[1], 1.00f);
    EXPECT_FLOAT_EQ(prof.Second_Value[1], 0.11f);
    EXPECT_FLOAT_EQ(prof.Value[1 + col], 0.90f);
    EXPECT_FLOAT_EQ(prof.Second_Value[2 + col], 0.04f);
    // A second pattern with the numerical profile does not open the file again.
    fs::remove("global.shp");
    // With the file gone, any attempt to open it would stop with "not found", so "" shows that the
    // stored profile was kept.
    EXPECT_EQ(Stop_Message([] { Refinement_Setup::Read_Profile_And_Correction_Files(Process_Job, 2); }, 24), "");
}

TEST_F(ProfileFiles, SingleProfileAndTheCodeFileFirst) {
    // K below 2: one profile, with or without a position.
    for (const char* counts : {"2 1 50.0\n", "2 0\n"}) {
        SetUp();
        Write("job.shp", std::string("one profile\n") + counts + "-0.5 0.5 0.0\n0.5 0.25 0.0\n");
        // A decoy with one point: a count of 2 below shows that job.shp was preferred.
        Write("global.shp", "other\n1 1 0\n0 9 9\n");
        Refinement_Setup::Read_Numerical_Profile(Process_Job, 1);
        EXPECT_EQ(Job.Numerical_Profile.Points, 2) << counts;
        EXPECT_EQ(Job.Numerical_Profile.Positions.size(), std::size_t(Job.Numerical_Profile.Profiles)) << counts;
        EXPECT_FLOAT_EQ(Job.Numerical_Profile.Abscissa[0], -0.5f) << counts;
        EXPECT_FLOAT_EQ(Job.Numerical_Profile.Value[1], 0.25f) << counts;
    }
}

TEST_F(ProfileFiles, CorrectionTablesOfEachKind) {
    std::ostringstream long_table;
    long_table << "as many lines as the table holds\n";
    // Exactly 150 rows, the largest table accepted; the last value is 1.0 + 0.001 * 150 = 1.150.
    for (int i = 1; i <= 150; ++i) long_table << i << ' ' << 1.0 + 0.001 * i << '\n';
    // Cor 1 reads rows of abscissa and value, passing over blank lines. Cor 2 reads kind, variable
    // and count first. Kind 1 then has plain coefficients; kind 2 skips a line and reads pairs, so
    // "1.5 0.1" puts 1.5 in Cor_Value and 0.1 in Cor_Abscissa.
    struct Case {
        const char* name;
        int cor;
        std::string content;
        int kind, variable, points;  // kind and variable -1: not read for this Cor
        float first_abscissa, first_value, last_abscissa, last_value;
    } cases[] = {
        {"table", 1, "title\n10 1.1\n20 1.2\n\n30 1.3\n", -1, -1, 3, 10, 1.1f, 30, 1.3f},
        {"title only", 1, "title\n", -1, -1, 0, 0, 0, 0, 0},
        {"150 lines read", 1, long_table.str(), -1, -1, 150, 1, 1.001f, 150, 1.150f},
        {"polynomial", 2, "title\n1 1 4\n1.0 -0.5\n0.25 0.125\n", 1, 1, 4, -1, 1.0f, -1, 0.125f},
        {"coefficients and uncertainties", 2, "title\n2 2 3\nskipped line\n1.5 0.1 2.5 0.2\n3.5 0.3\n", 2, 2, 3,
         0.1f, 1.5f, 0.3f, 3.5f},
    };
    for (const Case& c : cases) {
        SetUp();
        Per_Pattern_Block[0].Cor = c.cor;
        Write("job.cor", c.content);
        Refinement_Setup::Read_Profile_And_Correction_Files(Process_Job, 1);
        const Pattern_Record& p = Per_Pattern_Block[0];
        if (c.kind >= 0) {
            EXPECT_EQ(p.Cor_Kind, c.kind) << c.name;
        }
        if (c.variable >= 0) {
            EXPECT_EQ(p.Cor_Variable, c.variable) << c.name;
        }
        // Fatal on mismatch, because the count is used as an index below.
        ASSERT_EQ(p.Cor_Points, c.points) << c.name;
        EXPECT_FALSE(runtime::Is_Connected(25)) << c.name;
        // A title alone gives an empty table, where c.points - 1 would index out of range.
        if (c.points == 0) continue;
        // A negative expectation means not compared; the polynomial case has no abscissae.
        if (c.first_abscissa >= 0) {
            EXPECT_FLOAT_EQ(p.Cor_Abscissa[0], c.first_abscissa) << c.name;
        }
        EXPECT_FLOAT_EQ(p.Cor_Value[0], c.first_value) << c.name;
        if (c.last_abscissa >= 0) {
            EXPECT_FLOAT_EQ(p.Cor_Abscissa[std::size_t(c.points - 1)], c.last_abscissa) << c.name;
        }
        EXPECT_FLOAT_EQ(p.Cor_Value[std::size_t(c.points - 1)], c.last_value) << c.name;
    }
}

TEST_F(ProfileFiles, CorrectionFileNamesCarryThePatternSuffix) {
    Job.NPATT = 2;
    Per_Pattern_Block[1].Cor = 1;
    // One row here against two in job.cor, so Cor_Points tells which file was read.
    Write("cor_2.cor", "fallback of pattern 2\n5 0.5\n");
    Write("job.cor", "not this one\n1 1\n2 2\n");
    Refinement_Setup::Read_Profile_And_Correction_Files(Process_Job, 2);
    EXPECT_EQ(Per_Pattern_Block[1].Cor_Points, 1);
    // The fallback still exists, so a count of 2 shows that the job's own file wins.
    Write("job_2.cor", "first choice\n1 1\n2 2\n");
    Refinement_Setup::Read_Profile_And_Correction_Files(Process_Job, 2);
    EXPECT_EQ(Per_Pattern_Block[1].Cor_Points, 2);
}

TEST_F(ProfileFiles, MalformedFilesStopTheProgram) {
    // A table longer than the record holds is refused, not cut: its last lines would be lost.
    std::string oversized_table = "200 lines\n";
    // Rows after the 150th are each followed by a blank line. The expected message says 200, so
    // all rows are counted and blanks are not.
    for (int i = 0; i < 200; ++i) oversized_table += std::to_string(0.5 * i) + (i < 150 ? " 1.0\n" : " 2.0\n\n");
    // Npr 8 selects the profile reader, Cor 1 the table and Cor 2 the coefficients. The message
    // names the file last tried, hence the fallback name when nothing exists. Truncated cases
    // promise more than they hold: "3 1 0" needs three rows of three numbers but gets five
    // numbers.
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        std::string content;
        int npr, cor;
        const char* message;
    } cases[] = {
        {"profile missing", nullptr, "", 8, 0, " => Error opening file: global.shp Unit:24 (not found)"},
        {"correction missing", nullptr, "", 0, 1, " => Error opening file: cor.cor Unit:25 (not found)"},
        {"profile empty", "global.shp", "", 8, 0, " => Input error reading file: global.shp"},
        {"profile oversized", "global.shp", "t\n151 1 0\n", 8, 0, " => Too many points in numerical profile!"},
        {"profile of too many profiles", "global.shp", "t\n2 151\n", 8, 0, " => Too many profiles in numerical profile!"},
        {"profile without points", "global.shp", "t\n0 1 0\n", 8, 0, " => Input error reading file: global.shp"},
        {"profile truncated", "global.shp", "t\n3 1 0\n0 1 0\n1 1\n", 8, 0, " => Input error reading file: global.shp"},
        {"profile junk", "global.shp", "t\n2 1 0\n0 one 0\n1 1 0\n", 8, 0, " => Input error reading file: global.shp"},
        // Numbers single precision cannot hold, and not-a-number, are malformed numbers too.
        {"profile value overflows", "global.shp", "t\n2 1 0\n0 1.0E60 0\n1 1 0\n", 8, 0,
         " => Input error reading file: global.shp"},
        {"profile position not a number", "global.shp", "t\n2 2 0 NaN\n0 1 0 1 0\n1 1 0 1 0\n", 8, 0,
         " => Input error reading file: global.shp"},
        {"correction value overflows", "job.cor", "t\n1 1\n2 -1.0E60\n", 0, 1, " => Input error reading file: job.cor"},
        {"coefficient overflows", "job.cor", "t\n1 1 2\n1 1.0E60\n", 0, 2, " => Input error reading file: job.cor"},
        {"correction empty", "job.cor", "", 0, 1, " => Input error reading file: job.cor"},
        {"correction junk", "job.cor", "t\n1 1\n2 two\n", 0, 1, " => Input error reading file: job.cor"},
        {"correction value missing", "job.cor", "t\n1 1\n2\n", 0, 1, " => Input error reading file: job.cor"},
        {"coefficients truncated", "job.cor", "t\n1 1 4\n1 2 3\n", 0, 2, " => Input error reading file: job.cor"},
        {"pairs truncated", "job.cor", "t\n2 1 2\nskip\n1 0.1 2\n", 0, 2, " => Input error reading file: job.cor"},
        {"coefficients oversized", "job.cor", "t\n1 1 151\n", 0, 2,
         " => Number of intensity corrections (151) outside 0 to 150"},
        {"table oversized", "job.cor", oversized_table, 0, 1, " => Number of intensity corrections (200) outside 0 to 150"},
        {"negative count", "job.cor", "t\n1 1 -3\n", 0, 2, " => Number of intensity corrections (-3) outside 0 to 150"},
    };
    for (const Case& c : cases) {
        SetUp();
        // The directory lasts for the whole test, so a file left by the previous case could be
        // read instead, above all in the missing-file cases.
        for (const char* f : {"global.shp", "job.shp", "job.cor", "cor.cor"}) fs::remove(f);
        if (c.file) Write(c.file, c.content);
        Per_Pattern_Block[0].Npr = c.npr;
        Per_Pattern_Block[0].Cor = c.cor;
        // Profiles are read on unit 24 and corrections on 25; Stop_Message checks that this unit
        // is closed after the stop.
        const int unit = c.npr == 8 ? 24 : 25;
        EXPECT_EQ(Stop_Message([] { Refinement_Setup::Read_Profile_And_Correction_Files(Process_Job, 1); }, unit), c.message)
            << c.name;
        // A failed read must not leave the profile marked as read, or later patterns would take
        // the partial data as complete.
        EXPECT_FALSE(Job.Numerical_Profile.Read) << c.name;
    }
}

}  // namespace
