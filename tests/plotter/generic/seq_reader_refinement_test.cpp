// The .seq reader on the file the refinement program itself writes at the end of each run of a
// sequential series: three runs of 30 patterns (so that every PARVAL line runs over two lines)
// and two phases, read back through the curve-choice dialog.
#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/save_decision.hpp"
#include "tests/support/files.hpp"

#include "../dialogs/dialog_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Refinement_Model;
using Dialog_Test::Answer;
using Dialog_Test::Tick;

// Round trip from the refinement program's writer to the plotter's reader: Write_Run loads one
// run's results into the global model and adds a block to the file, and Read_Series reads the
// finished file with a scripted answer to the dialog. The expected curves come from the same small
// formulas that filled the model, so no stored file is needed. Arrays, final tables, graphics
// record and sequence tables are shared by the whole process, hence the resets before and after a
// test. Every run is written before the first read, so the earlier runs' numbers can only come
// from the file.
constexpr int Runs = 3, Patterns = 30, Phases = 2, Parameters = 3;

// The numbers of run r (from 1): all different, so that a value taken from the wrong line shows.
float Temperature(int r) { return 100.0f + 10.0f * float(r); }
float Chi2(int r) { return 2.0f + 0.5f * float(r); }
// Phase 1 gives 301 to 303 and phase 2 gives 601 to 603, so a volume taken from the wrong phase or
// run cannot pass.
float Volume(int r, int phase) { return 300.0f * float(phase) + float(r); }
float Volume_Sigma(int r) { return 0.01f * float(r); }
// The two phases add up to 100 in each run: 61 and 39 in run 1, 63 and 37 in run 3.
float Fraction(int r, int phase) { return phase == 1 ? 60.0f + float(r) : 40.0f - float(r); }
// The whole part tells the parameter and the thousandths tell the run: parameter 3 of run 2 is
// 3.002.
float Value(int r, int i) { return float(i) + 0.001f * float(r); }
float Sigma(int r, int i) { return 1.0e-4f * float(i * r); }

class PlotterSeqFromRefinement : public Dialog_Test::Dialog_Fixture {
protected:
    // The limits and the pattern count are in place before the arrays are allocated; TearDown
    // frees the arrays before it clears the limits.
    void SetUp() override {
        Dialog_Fixture::SetUp();
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 1300, 4};
        Job.NPATT = Patterns;
        Allocate_Refinement_Arrays(Process_Job);
        Plotter::Generic_Part().Generic_Graphics_Data = Plotter::Generic_Graphics_Record{};
        Plotter::Free_Seq_Tables();
    }
    // Besides undoing SetUp, this clears the run counter and the final tables that Write_Run
    // fills, which would otherwise reach a later test of the same process.
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
        Refinement_Output::Sequential_Files_Processed = 0;
        Refinement_Output::Clear_Final_Tables(Process_Job);
        Plotter::Generic_Part().Generic_Graphics_Data = Plotter::Generic_Graphics_Record{};
        Plotter::Free_Seq_Tables();
        Dialog_Fixture::TearDown();
    }
    // The end of run r of the series: its results and the block it adds to series.seq.
    static void Write_Run(int r, const std::string& data_file = {}) {
        Job.Nph = Phases;
        Job.N_Refined_Parameters = Parameters;
        Job.Current_Chi2 = Chi2(r);
        const char* names[] = {"Scale_ph1_pat1", "Cell_A_ph1_pat1", "Zero_pat1"};
        // NAMPAR is indexed from 0 but VALX and SVALX from 1, so parameter i has its name at i - 1
        // and its numbers at i.
        for (int i = 1; i <= Parameters; ++i) {
            Parameter_Arrays.NAMPAR[std::size_t(i - 1)] = names[i - 1];
            Parameter_Arrays.VALX[std::size_t(i)] = Value(r, i);
            Parameter_Arrays.SVALX[std::size_t(i)] = Sigma(r, i);
        }
        for (int t = 1; t <= Patterns; ++t) {
            // Only pattern 1 has exactly Temperature(r). In run 1 the patterns go from 110 to
            // 117.25, below the 120 where run 2 starts, so a wrong pattern or run shows in the x
            // values.
            Per_Pattern_Block[std::size_t(t - 1)].Sample_Temperature = Temperature(r) + 0.25f * float(t - 1);
            Per_Pattern_Block[std::size_t(t - 1)].Numor = 1000 * r + t;
        }
        Per_Pattern_Block[0].Data_File_Name = data_file.empty() ? "series_" + std::to_string(r) + ".dat" : data_file;
        std::vector<float> fraction(16, 0.0f), sigma(16, 0.0f);
        for (int p = 1; p <= Phases; ++p) {
            Refinement_Output::Final_Tables.Bragg_R[0][std::size_t(p - 1)] = 4.0f * float(p) + float(r);
            Refinement_Output::Final_Tables.Rf[0][std::size_t(p - 1)] = 3.0f * float(p) + float(r);
            Per_Pattern_Block[0].Phase[std::size_t(p - 1)].Cell_Volume = Volume(r, p);
            // The model holds the variance while the test expects the sigma back: run 3 stores
            // 0.03 squared, 0.0009, and must read 0.03.
            Per_Pattern_Block[0].Phase[std::size_t(p - 1)].Volume_Variance = Volume_Sigma(r) * Volume_Sigma(r);
            fraction[std::size_t(p - 1)] = Fraction(r, p);
            sigma[std::size_t(p - 1)] = 0.1f * float(r);
        }
        Refinement_Output::Sequential_Files_Processed = r;
        Refinement_Output::Write_Sequential_Record(Process_Job, fraction, sigma);
    }
    // Reads the series the runs wrote, the person ticking the given cells of dialog 175.
    static int Read_Series(const std::filesystem::path& folder, Dialog_Test::Fields ticks) {
        Gui::Install_Script({}, {Answer(1, std::move(ticks))});
        // Starts at a value that is neither success (0) nor refusal (1), so a reader that never
        // sets the status fails the check.
        int status = -1;
        Plotter::Read_Seq_File((folder / "series.seq").string(), true, status);
        Gui::Remove_Script();
        return status;
    }
};

TEST_F(PlotterSeqFromRefinement, EveryBlockOfTheSeriesIsReadByItsOwnLines) {
    test_support::Scratch_Directory dir("seq_from_refinement", true);
    Job.Control_File_Code = "series";
    Job.Rpa = -3;
    for (int r = 1; r <= Runs; ++r) Write_Run(r);
    // the writer's own layout: a PARVAL line and its continuation in each block
    const std::vector<std::string> lines = test_support::Read_Lines(dir.path() / "series.seq");
    // Seven lines open a block: NEW_REFINEMENT, NUMPAR, N_PATT, NPHASE, PARVAL, its continuation
    // and GLOBAL_CHI_2. With three for each of 2 phases and 3 parameters that makes 16, or 48 for
    // the three runs.
    ASSERT_EQ(lines.size(), std::size_t(Runs * (7 + 3 * Phases + Parameters)));

    // curves: Global Chi**2, Unit_Cell_Volume (with error bars), Weight_Fraction, Zero_pat1
    const int status = Read_Series(dir.path(), {Tick(Plotter::Seq_Y_Grid, 2, 1), Tick(Plotter::Seq_Y_Grid, 4, 1),
                                                Tick(Plotter::Seq_Y_Grid, 4, 3), Tick(Plotter::Seq_Y_Grid, 5, 1),
                                                Tick(Plotter::Seq_Y_Grid, 8, 1)});
    ASSERT_EQ(status, 0) << ::testing::PrintToString(Dialog_Test::Error_Boxes());
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());

    const auto& t = Plotter::Generic_Part().Seq_Tables;
    EXPECT_EQ(t.Seq_Block_Count, Runs);
    EXPECT_EQ(t.Seq_Phase_Count, Phases);
    // Five fixed quantities come first, then the parameters, so parameter i stands in grid row 5 +
    // i and Zero_pat1 in row 8. Phase 2 adds no rows.
    EXPECT_EQ(t.Seq_Curve_Names,
              (std::vector<std::string>{"Temperature", "Global Chi**2", "R_Bragg(%)", "Unit_Cell_Volume",
                                        "Weight_Fraction", "Scale_ph1_pat1", "Cell_A_ph1_pat1", "Zero_pat1"}));
    const auto& g = Plotter::Generic_Part().Generic_Graphics_Data;
    EXPECT_EQ(g.Generic_Title, "series_1.dat");
    // Five cells are ticked but only four in column 1; the tick in column 3 of row 4 asks for
    // error bars and makes no curve.
    ASSERT_EQ(g.Generic_Curve_Count, 4);
    EXPECT_EQ(g.Generic_Curve_Name[3], "Zero_pat1");
    // The flags go by curve number, not grid row: row 4 became the second curve, index 1.
    EXPECT_TRUE(g.Generic_Error_Bars[1]);
    EXPECT_FALSE(g.Generic_Error_Bars[0] || g.Generic_Error_Bars[2] || g.Generic_Error_Bars[3]);
    for (int r = 1; r <= Runs; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g.Generic_Point_Count[0], Runs);
        // x: the first pattern's temperature of each run
        for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(g.Generic_X(r, j), Temperature(r));
        EXPECT_FLOAT_EQ(g.Generic_Y(r, 1), Chi2(r));
        EXPECT_FLOAT_EQ(g.Generic_Y(r, 2), Volume(r, 1));
        EXPECT_NEAR(g.Generic_Error(r, 2), Volume_Sigma(r), 1e-7);
        EXPECT_FLOAT_EQ(g.Generic_Y(r, 3), Fraction(r, 1));
        EXPECT_FLOAT_EQ(g.Generic_Y(r, 4), Value(r, 3));
        // The sigma is stored even though this curve's error bars are off; the flag does not
        // decide what is read.
        EXPECT_FLOAT_EQ(g.Generic_Error(r, 4), Sigma(r, 3));
    }
}

// The data file's name goes into each block's NEW_REFINEMENT line; a name that holds one of
// the block's keywords must not be taken for that keyword's line.
TEST_F(PlotterSeqFromRefinement, DataFileNamesHoldingAKeywordDoNotHideItsLine) {
    // The names hold the keywords in lower case, sometimes inside another word: run_pattern holds
    // n_patt. A search that ignores case and looks anywhere in the line would stop at the
    // NEW_REFINEMENT line.
    for (const std::string name : {"run_pattern_10.dat", "NiO_nphase_T10.dat", "Fe_parval_10.dat", "x_numpar.dat",
                                   "global_chi_2.dat"}) {
        SCOPED_TRACE(name);
        test_support::Scratch_Directory dir("seq_keyword_names", true);
        Job.Control_File_Code = "series";
        Job.Rpa = -3;
        for (int r = 1; r <= Runs; ++r) Write_Run(r, name);
        // SetUp runs once for all five names, so the recorded boxes and the sequence tables are
        // emptied here for each of them.
        LTMD_Messages::Recorded_Boxes.clear();
        Plotter::Free_Seq_Tables();
        const int status = Read_Series(dir.path(), {Tick(Plotter::Seq_Y_Grid, 2, 1), Tick(Plotter::Seq_Y_Grid, 7, 1)});
        ASSERT_EQ(status, 0) << ::testing::PrintToString(Dialog_Test::Error_Boxes());
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        const auto& t = Plotter::Generic_Part().Seq_Tables;
        EXPECT_EQ(t.Seq_Block_Count, Runs);
        EXPECT_EQ(t.Seq_Phase_Count, Phases);
        const auto& g = Plotter::Generic_Part().Generic_Graphics_Data;
        EXPECT_EQ(g.Generic_Title, name);
        ASSERT_EQ(g.Generic_Curve_Count, 2);
        for (int r = 1; r <= Runs; ++r) {
            EXPECT_FLOAT_EQ(g.Generic_X(r, 1), Temperature(r));
            EXPECT_FLOAT_EQ(g.Generic_Y(r, 1), Chi2(r));
            EXPECT_FLOAT_EQ(g.Generic_Y(r, 2), Value(r, 2));
            EXPECT_FLOAT_EQ(g.Generic_Error(r, 2), Sigma(r, 2));
        }
        // Without this reset the two curves of one name could satisfy the checks of the next.
        Plotter::Generic_Part().Generic_Graphics_Data = Plotter::Generic_Graphics_Record{};
    }
}

}  // namespace
