// The refined parameters as a whole at the end of a job: the save rule as a table of cases,
// the save step's messages and Rcf, the correlation list (whatever the sign), and the
// sequential record (a value kept whatever its sigma, counts of 1000 parameters and more, the
// PARVAL line continued after 25 patterns, a second run appending its block).
#include "refinement/output/save_decision.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Output;

TEST(Save_Rule, ChiSquaredRuleAsATable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { int rcf, cry; bool all_profile; float initial, final_chi2; bool sequential, diverted; };
    const Case cases[] = {
        {1, 0, true, 10.0f, 1.2f * 10.0f, false, true},     // exactly 1.2 x initial diverts
        {1, 0, true, 100.0f, 1.2f * 100.0f, false, true},
        {1, 0, true, 10.0f, 11.9f, false, false},           // 1.19 x initial rewrites the control file
        {1, 0, true, 10.0f, 50.0f, false, true},
        {1, -1, true, 10.0f, 50.0f, false, true},
        {1, 2, true, 10.0f, 50.0f, false, false},           // after a search, as Rcf says
        {1, -3, true, 10.0f, 50.0f, false, false},
        {1, 0, false, 10.0f, 50.0f, false, false},          // a calculated-only pattern
        {1, 0, true, 10.0f, 50.0f, true, false},            // sequential mode
        {2, 0, true, 10.0f, 50.0f, false, false},           // already .new: silently
        {0, 0, true, 10.0f, 50.0f, false, false},           // nothing is written
        {1, 0, true, 10.0f, nan, false, true},              // a Chi2 that is not a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(Control_File_Diverted(c.rcf, c.cry, c.all_profile, c.initial, c.final_chi2, c.sequential), c.diverted)
            << c.rcf << " " << c.cry << " " << c.initial << " " << c.final_chi2;
}

struct Parameters : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 1300, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Refinement_Setup::Sequential_Mode = 0;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
        Refinement_Setup::Sequential_Mode = 0;
        Sequential_Files_Processed = 0;
    }
    static float& Rjac(int i, int j) {
        auto& m = Parameter_Arrays.RJAC;
        return m[std::size_t(i - 1) + std::size_t(m.Rows) * std::size_t(j - 1)];
    }
    static std::string Name20(const std::string& s) { return std::string(20 - s.size(), ' ') + s; }
};

TEST_F(Parameters, WorseChiSquaredDivertsToNewWithItsWarning) {
    test_support::Scratch_Directory dir("save_decision_new", true);
    Job.Control_File_Code = "diverted";
    Job.Rcf = 1;
    Job.Reference_Chi2 = 2.0f;
    Job.Current_Chi2 = 3.0f;
    Screen_Message_Capture screen;
    Save_Refined_Control_File(Process_Job, true);
    EXPECT_EQ(Job.Rcf, 2);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "diverted.new"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "diverted.rcf"));
    const std::vector<std::string> warning = {
        " =>  W A R N I N G!",
        " =>  Current parameters not saved to the current RCF file: final(Chi2) > 1.2*initial(Chi2)",
        " =>  Current parameters are saved in a file of extension NEW"};
    const std::vector<std::string> lines = screen.Lines();
    ASSERT_GE(lines.size(), warning.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - std::ptrdiff_t(warning.size()), lines.end()), warning);
    // Rcf = 2 from now on: a second save writes the .new file without the warning
    screen.Clear();
    Save_Refined_Control_File(Process_Job, true);
    for (const std::string& line : screen.Lines()) EXPECT_NE(line, warning[0]);
    Job.Control_File_Code.clear();
}

TEST_F(Parameters, CorrelationsAboveFiftyPerCentWhateverTheirSign) {
    Job.N_Refined_Parameters = 4;
    Job.Mat = 1;
    const char* names[] = {"Scale_ph1_pat1", "Biso_Pb", "Zero_pat1", "U-Cagl_ph1_pat1"};
    for (int i = 1; i <= 4; ++i) Parameter_Arrays.NAMPAR[std::size_t(i - 1)] = names[i - 1];
    // variances 4, 1, 0.25 and 0 (a parameter without variance has no correlation)
    Rjac(1, 1) = 4.0f, Rjac(2, 2) = 1.0f, Rjac(3, 3) = 0.25f, Rjac(4, 4) = 0.0f;
    Rjac(1, 2) = -1.6f;    // -80 %
    Rjac(1, 3) = 0.5f;     // 50 %: not above
    Rjac(2, 3) = 0.25390625f;  // 50.78 % rounds to 51
    Rjac(1, 4) = 1.0f;
    const std::vector<std::string> lines = Correlation_Lines(Process_Job);
    const std::vector<std::string> expected = {
        " -> Correlation of parameter: " + Name20("Scale_ph1_pat1") + "      with: " + Name20("Biso_Pb") + "  ->  -80%",
        " -> Correlation of parameter: " + Name20("Biso_Pb") + "      with: " + Name20("Zero_pat1") + "  ->   51%"};
    EXPECT_EQ(lines, expected);

    // with one refined parameter nothing is listed, whatever Mat says
    Job.N_Refined_Parameters = 1;
    Job.Mat = 3;
    test_support::Report_File listing(7, "save_decision_correlations");
    Write_Correlation_Listing(Process_Job);
    EXPECT_EQ(listing.Output(), "");
}

// Mat = 3: the inverse matrix with its row format built for the number of parameters, the
// shifts, and the correlation list, against the lines gfortran writes
// (data/save_decision/matrix.f90).
TEST_F(Parameters, InverseMatrixAndCorrelationListing) {
    Job.N_Refined_Parameters = 3;
    Job.Mat = 3;
    const char* names[] = {"Scale_ph1_pat1", "Biso_Pb", "Zero_pat1"};
    const float m[3][3] = {{4.0f, -1.6f, 0.5f}, {-1.6f, 1.0f, 0.25390625f}, {0.5f, 0.25390625f, 0.25f}};
    const float vx[3] = {1.5e-4f, -2.25e-3f, 12.5f};
    for (int i = 1; i <= 3; ++i) {
        Parameter_Arrays.NAMPAR[std::size_t(i - 1)] = names[i - 1];
        Parameter_Arrays.VX[std::size_t(i - 1)] = vx[i - 1];
        for (int j = 1; j <= 3; ++j) Rjac(i, j) = m[i - 1][j - 1];
    }
    test_support::Report_File listing(7, "save_decision_matrix");
    Write_Correlation_Listing(Process_Job);
    const std::vector<std::string> expected = test_support::Read_Lines(
        std::filesystem::path(REFINORA_TEST_DATA) / "save_decision" / "matrix_out.txt");
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(test_support::Split_Lines(listing.Output()), expected);
}

TEST_F(Parameters, SequentialRecordKeepsValuesAndAppendsItsBlocks) {
    test_support::Scratch_Directory dir("save_decision_seq", true);
    Job.Control_File_Code = "seqjob";
    Job.Rpa = -3;
    Job.NPATT = 30;
    Job.Nph = 1;
    const int n = 1200;
    Job.N_Refined_Parameters = n;
    for (int i = 1; i <= n; ++i) {
        Parameter_Arrays.NAMPAR[std::size_t(i - 1)] = "P" + std::to_string(i);
        Parameter_Arrays.VALX[std::size_t(i)] = 0.1f;
        Parameter_Arrays.SVALX[std::size_t(i)] = 0.3f;
    }
    for (int t = 1; t <= 30; ++t) {
        Per_Pattern_Block[std::size_t(t - 1)].Sample_Temperature = 1.5f * float(t);
        Per_Pattern_Block[std::size_t(t - 1)].Numor = 1000 + t;
    }
    Per_Pattern_Block[0].Data_File_Name = "run_0001";
    Sequential_Files_Processed = 7;
    Job.Current_Chi2 = 1.75f;
    std::vector<float> fraction(16, 0.0f), sigma(16, 0.0f);
    fraction[0] = 100.0f;
    Write_Sequential_Record(Process_Job, fraction, sigma);
    EXPECT_EQ(Job.Rpa, -2);
    std::vector<std::string> lines = test_support::Read_Lines(dir.path() / "seqjob.seq");
    const std::size_t block = 6 + 1 + 3 + std::size_t(n);  // PARVAL takes two lines for 30 patterns
    ASSERT_EQ(lines.size(), block);
    EXPECT_EQ(lines[0], "NEW_REFINEMENT       run_0001");
    EXPECT_EQ(lines[1], "NUMPAR  1200");
    EXPECT_EQ(lines[2], "N_PATT    30");
    EXPECT_EQ(lines[3], "NPHASE     1");
    // 25 pairs on the PARVAL line, the other 5 on the next
    EXPECT_EQ(lines[4].size(), 7u + 5u + 2u + 25u * 19u);
    EXPECT_EQ(lines[4].substr(0, 14), "PARVAL     7  ");
    EXPECT_EQ(lines[5], runtime::Format("(5(F10.4,I9))", 39.0f, 1026, 40.5f, 1027, 42.0f, 1028, 43.5f, 1029, 45.0f, 1030));
    EXPECT_EQ(lines[6], runtime::Format("(A,G17.6)", "GLOBAL_CHI_2 ", 1.75f));
    // a value larger than its sigma allows is written as refined, with its sigma
    EXPECT_EQ(lines[10], runtime::Format("(I6,A,2G18.8)", 1, Name20("P1"), 0.1f, 0.3f));
    EXPECT_EQ(lines.back(), runtime::Format("(I6,A,2G18.8)", 1200, Name20("P1200"), 0.1f, 0.3f));

    // the next run of the sequence appends its block; the first stays as it was
    const std::vector<std::string> first = lines;
    Sequential_Files_Processed = 8;
    Write_Sequential_Record(Process_Job, fraction, sigma);
    lines = test_support::Read_Lines(dir.path() / "seqjob.seq");
    ASSERT_EQ(lines.size(), 2 * block);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::ptrdiff_t(block)), first);
    EXPECT_EQ(lines[block], "NEW_REFINEMENT       run_0001");
    EXPECT_EQ(lines[block + 4].substr(0, 14), "PARVAL     8  ");
}

TEST_F(Parameters, FinalParameterList) {
    Job.N_Refined_Parameters = 2;
    Parameter_Arrays.NAMPAR[0] = "Scale_ph1_pat1";
    Parameter_Arrays.NAMPAR[1] = "Zero_pat1";
    Parameter_Arrays.VALX[1] = 1.25f, Parameter_Arrays.SVALX[1] = 0.5f;
    Parameter_Arrays.VALX[2] = -0.0123f, Parameter_Arrays.SVALX[2] = 0.0004f;
    test_support::Report_File listing(7, "save_decision_parameters");
    Write_Final_Parameter_List(Process_Job);
    const std::vector<std::string> lines = test_support::Split_Lines(listing.Output());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "     " + std::string(65, '-'));
    EXPECT_EQ(lines[2], "      SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[6], runtime::Format("(5X,A,I4,A,A,G18.8,A,G18.8,A)", " ->  Parameter number ", 2, " : ",
                                        Name20("Zero_pat1"), -0.0123f, "( +/-", 0.0004f, " )"));
}

// A name up to 20 characters keeps its column; a longer one is written whole, its line the
// longer, and in the sequential record, which is read by words, every name stays a word of its
// own after its number.
TEST_F(Parameters, LongNamesAreWrittenWhole) {
    test_support::Scratch_Directory dir("save_decision_long_names", true);
    Job.Control_File_Code = "longnames";
    Job.Rpa = -2;
    Job.NPATT = 1;
    Job.Nph = 1;
    const std::vector<std::string> names = {"Zero_pat1", "Pop_Chir_MagD_1_ph10", "Occupancy_Mg12_ph1_pat1",
                                            "Occupancy_Mg12_ph1_pat2"};
    Job.N_Refined_Parameters = int(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Parameter_Arrays.NAMPAR[i] = names[i];
        Parameter_Arrays.VALX[i + 1] = 0.5f, Parameter_Arrays.SVALX[i + 1] = 0.25f;
    }
    test_support::Report_File listing(7, "save_decision_long_names");
    Write_Final_Parameter_List(Process_Job);
    const std::vector<std::string> lines = test_support::Split_Lines(listing.Output());
    ASSERT_EQ(lines.size(), 5u + names.size());
    const std::string values = runtime::Format("(G18.8,A,G18.8,A)", 0.5f, "( +/-", 0.25f, " )");
    EXPECT_EQ(lines[5], "      ->  Parameter number    1 :            Zero_pat1" + values);
    EXPECT_EQ(lines[6], "      ->  Parameter number    2 : Pop_Chir_MagD_1_ph10" + values);
    EXPECT_EQ(lines[7], "      ->  Parameter number    3 : Occupancy_Mg12_ph1_pat1" + values);
    EXPECT_EQ(lines[8], "      ->  Parameter number    4 : Occupancy_Mg12_ph1_pat2" + values);

    Write_Sequential_Record(Process_Job, std::vector<float>(16, 0.0f), std::vector<float>(16, 0.0f));
    const std::vector<std::string> seq = test_support::Read_Lines(dir.path() / "longnames.seq");
    ASSERT_GE(seq.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::istringstream words(seq[seq.size() - names.size() + i]);
        std::string number, name;
        words >> number >> name;
        EXPECT_EQ(number, std::to_string(i + 1));
        EXPECT_EQ(name, names[i]);
    }
    EXPECT_EQ(seq[seq.size() - names.size()], runtime::Format("(I6,A,2G18.8)", 1, Name20("Zero_pat1"), 0.5f, 0.25f));
    Job.Control_File_Code.clear();
}

}  // namespace
