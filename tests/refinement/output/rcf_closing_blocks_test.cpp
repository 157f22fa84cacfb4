// The closing blocks of the control-file writer: limits (with the cell limits of refined cell
// parameters and the signed annealing steps), search, single-crystal, restraint and plot lines
// against gfortran-written lines (data/rcf_blocks/rcf_lines.f90), and read back by the
// closing readers into the same lines.
#include "refinement/output/rcf_closing_blocks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_limits.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "tests/refinement/model/rcf_limits_snippet.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr int Out_Unit = 19;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "rcf_blocks" / name);
}

struct Closing_Blocks : ::testing::Test {
    test_support::Scratch_Directory dir{"rcf_closing_blocks"};

    void SetUp() override { rcf_test::Blank_Model(); }
    void TearDown() override {
        runtime::Close(Out_Unit);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Model_Build_Kind = Model_Build::Refinement;
    }

    std::string Write_Closing(const std::string& name) {
        const fs::path path = dir.path() / name;
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(Out_Unit, path.string(), o).ok());
        Refinement_Output::Write_RCF_Closing_Blocks(Process_Job, Out_Unit);
        runtime::Close(Out_Unit);
        return test_support::Read_File(path);
    }

    // Two limit rows: parameter 7 is the refined a of phase 1 in pattern 1 (codeword 71), whose
    // cell limits replace the limits read; parameter 3 an atom coordinate.
    static void Limit_Rows() {
        auto& a = Parameter_Arrays;
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.Nre = 2;
        a.ILI[0] = 7;
        a.ILI[1] = 3;
        a.VLIM1[6] = 1.0f, a.VLIM2[6] = 9.0f;
        a.VLIM1[2] = -0.5f, a.VLIM2[2] = 0.5f;
        a.NAMPAR[6] = "Cell_A_ph1_pat1";
        a.NAMPAR[2] = "X_Fe1";
        Phase_Pattern_Record& r = Per_Pattern_Block[0].Phase[0];
        r.Profile_Code[5] = 71.0f;
        r.Direct_Cell_Limits[0] = 4.9f;
        r.Direct_Cell_Limits[1] = 5.3f;
    }

    static void Annealing_Job() {
        Limit_Rows();
        auto& a = Parameter_Arrays;
        Job.Cry = 3;
        // A step read as -0.0005: held as 0.0005 with VX = 1.
        a.DVX[0] = 0.0005f, a.VX[0] = 1.0f, a.JPOUT[0] = 1;
        a.DVX[1] = 0.02f;
        Job.T_ini = 10.0f, Job.Anneal = 0.9f, Job.Accept = 0.2f, Job.Accept_Negative = true;
        Job.NumTemps = 100, Job.NumThCyc = 5, Job.InitConf = 0;
        Job.Random_Seeds.fill(12345);
        Job.Nconfg = 10, Job.Nsolu = 1, Job.Num_Ref = 200, Job.Nscalef = 1;
        Job.NLI = 2;
        auto& r1 = Job.Linear_Restraint[0];
        r1.Identifier = "SUMOCC", r1.N_Coeff = 3, r1.Restraint_Value = 1.0f, r1.Restraint_Sigma = 0.001f;
        r1.Restraint_Calc = 0.998f;
        r1.Restraint_Coeff = {1.0f, 1.0f, -0.5f};
        r1.Param_Number = {5, 6, 9};
        auto& r2 = Job.Linear_Restraint[1];
        r2.Identifier = "EMPTY", r2.N_Coeff = 0, r2.Restraint_Sigma = 1.0f;
        Job.Rpa = 2;
        Job.Plot_Pattern = 1;
        Per_Pattern_Block[0].Plot_Range_Low = 10.0f;
        Per_Pattern_Block[0].Plot_Range_High = 120.0f;
    }
};

// The annealing job with a coefficient in its second restraint.
void Readable_Annealing_Job() {
    Closing_Blocks::Annealing_Job();
    Job.Linear_Restraint[1].N_Coeff = 1;
    Job.Linear_Restraint[1].Restraint_Coeff[0] = 2.0f;
    Job.Linear_Restraint[1].Param_Number[0] = 4;
}

TEST_F(Closing_Blocks, AnnealingJobAsFortranWritesIt) {
    Annealing_Job();
    EXPECT_EQ(test_support::Split_Lines(Write_Closing("sa.rcf")), Fixture("closing_annealing.txt"));
    // The model keeps the signed step and Accept, and the cell limits.
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[0], -0.001f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[1], 0.02f);
    EXPECT_FLOAT_EQ(Job.Accept, -0.2f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VLIM1[6], 4.9f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VLIM2[6], 5.3f);
}

TEST_F(Closing_Blocks, MonteCarloJobAsFortranWritesIt) {
    Limit_Rows();
    Job.Cry = 2;
    Parameter_Arrays.DVX[0] = 0.3f, Parameter_Arrays.VX[0] = 1.0f, Parameter_Arrays.JPOUT[0] = 2;
    Job.Nconfg = 5000, Job.Nsolu = 3, Job.Num_Ref = 120, Job.Nscalef = 2;
    EXPECT_EQ(test_support::Split_Lines(Write_Closing("mc.rcf")), Fixture("closing_monte_carlo.txt"));
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[0], 0.3f);  // steps are signed only in the annealing form
}

// Cry 4 is above 2: its limits carry steps and conditions too.
TEST_F(Closing_Blocks, SingleCrystalJobAsFortranWritesIt) {
    auto& a = Parameter_Arrays;
    Job.NPATT = 1;
    Job.Nph = 1;
    Job.Nre = 1;
    a.ILI[0] = 3;
    a.VLIM1[2] = -0.5f, a.VLIM2[2] = 0.5f;
    a.NAMPAR[2] = "X_Fe1";
    a.DVX[0] = 0.3f, a.JPOUT[0] = 2;
    Job.Cry = 4;
    Job.Lambda = 0.8302f, Job.itypd = 2, Job.ipow = 0, Job.Polarp = 0.95f, Job.Polarm = -0.9f;
    Job.UB_Given = true;
    Job.UB_matrix = {{{0.1f, 0.0f, 0.02f}, {0.0f, 0.15f, 0.0f}, {-0.01f, 0.0f, 0.2f}}};
    Job.Rpa = -3;  // no plot line while Ls2 of the plotted pattern is not 4
    Job.Plot_Pattern = 1;
    EXPECT_EQ(test_support::Split_Lines(Write_Closing("sc.rcf")), Fixture("closing_single_crystal.txt"));
}

// Only Cry 2 and 3 write their control lines; a grid search (-2) writes the limits without
// steps as the Monte Carlo search does, a negative annealing job (-3) with them, and neither a
// control line, so that the file reads back as the closing readers take it.
TEST_F(Closing_Blocks, SearchControlLinesFollowTheSignOfCry) {
    struct Case {
        int cry;
        bool steps, monte_carlo_line, annealing_lines;
    } cases[] = {{2, false, true, false}, {-2, false, false, false}, {3, true, false, true}, {-3, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cry);
        rcf_test::Blank_Model();
        Limit_Rows();
        Job.Cry = c.cry;
        Parameter_Arrays.DVX[0] = 0.25f;
        Job.Nconfg = 5000, Job.Nsolu = 3, Job.Num_Ref = 120, Job.Nscalef = 1;
        Job.T_ini = 2.0f, Job.Anneal = 0.9f, Job.Accept = 20.0f, Job.NumTemps = 90, Job.NumThCyc = 5;
        Job.Random_Seeds.fill(77);
        const std::string text = Write_Closing("sign_" + std::to_string(c.cry + 3) + ".rcf");
        const std::vector<std::string> lines = test_support::Split_Lines(text);
        auto has = [&](const std::string& start) {
            for (const std::string& l : lines)
                if (l.rfind(start, 0) == 0) return true;
            return false;
        };
        EXPECT_EQ(has("! Limits for selected parameters (+ steps & BoundCond for SA):"), c.steps);
        EXPECT_EQ(has("! Limits for selected parameters :"), !c.steps);
        EXPECT_EQ(has("   7      4.9000      5.3000" + std::string(c.steps ? "      0.2500" : "      0.0000")), true)
            << text;
        EXPECT_EQ(has("! Nconfg   Nsolu  Num_Ref  Nscalef"), c.monte_carlo_line);
        EXPECT_EQ(has("!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random"), c.annealing_lines);
        EXPECT_EQ(has("! NCyclM   Nsolu Num_Ref Nscalef  NAlgor"), c.annealing_lines);

        Job.Nconfg = Job.Nsolu = Job.Num_Ref = Job.Nscalef = 0;
        rcf_test::Snippet snippet("closing_sign", text + "NEXT\n");
        ASSERT_TRUE(snippet.Opened());
        RCF_Reader::Read_Closing_Blocks(Process_Job);
        ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Messages() << "\n" << text;
        const std::string next = rcf_test::Snippet::Next_Line();
        EXPECT_TRUE(next == "NEXT" || next.rfind("!  2Th1/TOF1", 0) == 0) << next;
        EXPECT_EQ(Job.Nconfg, c.cry > 0 ? 5000 : 0);
    }
}

TEST_F(Closing_Blocks, WrittenBlocksReadBackUnchanged) {
    struct Case {
        const char* name;
        void (*set)();
    };
    const Case cases[] = {
        {"annealing", [] { Readable_Annealing_Job(); }},
        {"monte_carlo",
         [] {
             Limit_Rows();
             Job.Cry = 2;
             Job.Nconfg = 5000, Job.Nsolu = 3, Job.Num_Ref = 120, Job.Nscalef = 2;
         }},
        {"annealing_real_imaginary_switches",
         [] {
             Readable_Annealing_Job();
             Job.Rpa = 0;
             Job.Random_Seeds.fill(0);
             Job.Var_Real_Imag = 2;
             Phase[0].Isy = -2;
             Job.Real_Imag_Switch[0] = 3;
             Job.Real_Imag_Switch[1] = 7;
         }},
        // A restraint without coefficients before the plot lines, and more switches than
        // two: all of them on the one line the reader takes.
        {"annealing_empty_restraint_twelve_switches",
         [] {
             Closing_Blocks::Annealing_Job();
             Job.Var_Real_Imag = 12;
             Phase[0].Isy = -2;
             for (int k = 0; k < 12; ++k) Job.Real_Imag_Switch[std::size_t(k)] = 3 * k + 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rcf_test::Blank_Model();
        c.set();
        const std::string first = Write_Closing(std::string(c.name) + "_1.rcf");
        // What the closing readers take back from the file.
        const Job_Control_Record kept = Job;
        Job.Nconfg = Job.Nsolu = Job.Num_Ref = Job.Nscalef = Job.NAlgor = Job.ISwap = Job.Var_Real_Imag = 0;
        Job.T_ini = Job.Anneal = Job.Accept = 0.0f;
        Job.Accept_Negative = false;
        Job.Real_Imag_Switch = {};
        for (auto& r : Job.Linear_Restraint) r = Linear_Restraint_Record{};
        for (std::size_t i = 0; i < 10; ++i) {
            Parameter_Arrays.ILI[i] = Parameter_Arrays.JPOUT[i] = 0;
            Parameter_Arrays.DVX[i] = Parameter_Arrays.VX[i] = 0.0f;
        }
        rcf_test::Snippet snippet(std::string("closing_") + c.name, first + "NEXT\n");
        ASSERT_TRUE(snippet.Opened());
        RCF_Reader::Read_Closing_Blocks(Process_Job);
        ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Messages() << "\n" << first;
        EXPECT_EQ(Job.Real_Imag_Switch, kept.Real_Imag_Switch);
        for (int i = 0; i < kept.NLI; ++i)
            EXPECT_EQ(Job.Linear_Restraint[std::size_t(i)].N_Coeff, kept.Linear_Restraint[std::size_t(i)].N_Coeff);
        // The plot line is read with the output options, not here.
        const std::string next = rcf_test::Snippet::Next_Line();
        EXPECT_TRUE(next == "NEXT" || next.rfind("!  2Th1/TOF1", 0) == 0) << next;
        // The reader keeps the first 8 characters of a parameter name; the writer writes the
        // name as held.
        Parameter_Arrays.NAMPAR[6] = "Cell_A_ph1_pat1";
        // The calculated value of a restraint is not a file value.
        for (int i = 0; i < Job.NLI; ++i)
            Job.Linear_Restraint[std::size_t(i)].Restraint_Calc = kept.Linear_Restraint[std::size_t(i)].Restraint_Calc;
        EXPECT_EQ(Write_Closing(std::string(c.name) + "_2.rcf"), first);
    }
}

// A restraint on a large job: parameter numbers of three digits fill their field, and
// coefficients read with five decimals. Read back, every coefficient and parameter number is
// the one written (a number glued to the coefficient before it would be read as its digits).
TEST_F(Closing_Blocks, RestraintTermsReadBackWithLargeNumbersAndFineCoefficients) {
    Job.NLI = 1;
    auto& r = Job.Linear_Restraint[0];
    r.Identifier = "OCCSUM", r.N_Coeff = 4, r.Restraint_Value = 1.0f, r.Restraint_Sigma = 0.001f;
    r.Restraint_Coeff = {0.33333f, -0.66667f, 1.0f, 0.00025f};
    r.Param_Number = {100, 123, 7, 456};
    const Linear_Restraint_Record kept = r;
    const std::string text = Write_Closing("restraint.rcf");
    r = Linear_Restraint_Record{};
    rcf_test::Snippet snippet("closing_restraint_terms", text + "NEXT\n");
    ASSERT_TRUE(snippet.Opened());
    RCF_Reader::Read_Closing_Blocks(Process_Job);
    ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Messages() << "\n" << text;
    ASSERT_EQ(r.N_Coeff, 4) << text;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(r.Param_Number[k], kept.Param_Number[k]) << text;
        EXPECT_EQ(r.Restraint_Coeff[k], kept.Restraint_Coeff[k]) << text;
    }
}

TEST_F(Closing_Blocks, NoLimitsLeaveTheLimitsAlone) {
    Limit_Rows();
    Job.Nre = 0;
    EXPECT_EQ(Write_Closing("none.rcf"), "");
    EXPECT_FLOAT_EQ(Parameter_Arrays.VLIM1[6], 1.0f);
    // Only refined patterns bring their cell limits.
    Job.Nre = 2;
    Per_Pattern_Block[0].Pattern_Flag = 0;
    Refinement_Output::Reset_Cell_Limits(Process_Job);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VLIM1[6], 1.0f);
    Per_Pattern_Block[0].Pattern_Flag = 1;
    Refinement_Output::Reset_Cell_Limits(Process_Job);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VLIM1[6], 4.9f);
}

TEST_F(Closing_Blocks, EditorAnnealingLines) {
    Annealing_Job();
    Model_Build_Kind = Model_Build::Editor;
    const std::vector<std::string> lines = test_support::Split_Lines(Write_Closing("editor.rcf"));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 5), Fixture("closing_editor_annealing.txt"));
}

}  // namespace
