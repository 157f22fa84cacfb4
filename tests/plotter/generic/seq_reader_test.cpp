// The reader of sequential-refinement summary files and its curve-choice dialog, on files laid
// out line by line as the refinement program writes them: the quantities of each block, the
// dialog's choices through the scripted person, blocks left out, and malformed files as a table.
#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "tests/support/files.hpp"

#include "../dialogs/dialog_test_support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Dialog_Test::Answer;
using Dialog_Test::Fields;
using Dialog_Test::Tick;

// Builds .seq files in memory and checks what the reader makes of them: Run_Of computes the
// numbers of a refinement, Block prints them as text, Write puts the text on disk and Read runs
// the reader while a script answers its dialog. The tests then compare the global graphics record
// and sequence tables with a second call of Run_Of, which returns the same numbers. Refusals and
// warnings are checked through the recorded message boxes. Because the reader's results outlive a
// call, the fixture clears them around each test, while some tests call Read several times to see
// what is kept.
struct Parameter {
    std::string name;
    float value, sigma;
};

// One refinement of the run: its temperature, chi-square, per phase (R_Bragg, its Rf, volume,
// its sigma, weight fraction, its sigma) and refined parameters.
struct Refinement {
    float temperature;
    float chi2;
    // One array per phase, in file order: phases[0][2] is the volume of phase 1 and phases[0][3]
    // its sigma.
    std::vector<std::array<float, 6>> phases;
    std::vector<Parameter> parameters;
};

// The text must not be longer than the width: the difference is unsigned and would wrap to a huge
// count. Cell_A_ph1_pat1 has 15 characters, so a width of 20 puts 5 blanks before it.
std::string Right(const std::string& s, std::size_t width) { return std::string(width - s.size(), ' ') + s; }

// The block of one refinement, line by line in the refinement program's formats.
std::string Block(const Refinement& r, int run) {
    std::string b = "NEW_REFINEMENT       run_" + std::to_string(run) + ".dat\n";
    // The malformed cases search for this exact text, for example NUMPAR, five blanks and 2, so a
    // change of format here must be made there too.
    b += runtime::Format("(A,I5)", "NUMPAR ", int(r.parameters.size())) + "\n";
    b += runtime::Format("(A,I5)", "N_PATT ", 1) + "\n";
    b += runtime::Format("(A,I5)", "NPHASE ", int(r.phases.size())) + "\n";
    // The one pattern fits on a single line, so there is no continuation. The temperature is the
    // first real after the run number and serves as the default x.
    b += runtime::Format("(A,I5,2X,F10.4,I9)", "PARVAL ", run, r.temperature, 1000 + run) + "\n";
    // Six significant digits: the 1.25 of refinement 1 is printed as 1.25000, the text that two of
    // the malformed cases replace.
    b += runtime::Format("(A,G17.6)", "GLOBAL_CHI_2 ", r.chi2) + "\n";
    for (std::size_t p = 0; p < r.phases.size(); ++p) {
        const auto& v = r.phases[p];
        const int n = int(p) + 1;
        b += runtime::Format("(I6,A,2G18.8)", n, "         R_Bragg(%):", v[0], v[1]) + "\n";
        b += runtime::Format("(I6,A,2G18.8)", n, "   Unit_Cell_Volume:", v[2], v[3]) + "\n";
        b += runtime::Format("(I6,A,2G18.8)", n, "    Weight_Fraction:", v[4], v[5]) + "\n";
    }
    // Like a phase line, a parameter line has four words: number, name, value and sigma. A blank
    // inside the name would make five.
    for (std::size_t i = 0; i < r.parameters.size(); ++i)
        b += runtime::Format("(I6,A,2G18.8)", int(i) + 1, Right(r.parameters[i].name, 20), r.parameters[i].value,
                             r.parameters[i].sigma) + "\n";
    return b;
}

// Refinement i (from 1) of a run of one phase and two parameters, its numbers all different.
Refinement Run_Of(int i, int phases = 1) {
    // Refinement 1 has temperature 10.5, chi-square 1.25, a phase 1 volume of 301 and a cell
    // parameter of 5.431; with two phases the second volume is 601.
    Refinement r;
    r.temperature = 10.0f * float(i) + 0.5f;
    r.chi2 = 1.0f + 0.25f * float(i);
    for (int p = 1; p <= phases; ++p)
        r.phases.push_back({5.0f * p + i, 0.1f * i, 300.0f * p + i, 0.01f * i, 100.0f / p, 0.5f * i});
    r.parameters = {{"Scale_ph1_pat1", 0.002f * i, 1.0e-5f * i}, {"Cell_A_ph1_pat1", 5.43f + 0.001f * i, 0.0001f * i}};
    return r;
}

class PlotterSeqReader : public Dialog_Test::Dialog_Fixture {
protected:
    void SetUp() override {
        Dialog_Fixture::SetUp();
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
        Free_Seq_Tables();
    }
    void TearDown() override {
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
        Free_Seq_Tables();
        Dialog_Fixture::TearDown();
    }
    std::string Write(const std::string& text) {
        const auto path = dir_.path() / "run.seq";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the reader opens it. Binary mode keeps line ends and control bytes as given. Each call
        // overwrites the same run.seq.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Reads the file with the scripted person's answers to dialog 175.
    int Read(const std::string& path, std::deque<Gui::Scripted_Answer> answers, bool read_file = true) {
        // With read_file false the reader works on the tables of the previous read, so such a call
        // must follow a successful one in the same test.
        Gui::Install_Script({}, std::move(answers));
        int status = -1;
        Read_Seq_File(path, read_file, status);
        Gui::Remove_Script();
        return status;
    }
    // Status 1 stands for both a cancelled dialog and a refused file; an empty list here tells the
    // cancel apart. Information boxes are listed too, such as the one about the maximum number of
    // curves.
    static std::vector<std::string> Box_Texts() { return Dialog_Test::Error_Boxes(); }
    test_support::Scratch_Directory dir_{"seq_reader"};
};

const Generic_Graphics_Record& G() { return Generic_Part().Generic_Graphics_Data; }

// Quantities of a one-phase, two-parameter file: 1 Temperature, 2 Global Chi**2, 3 R_Bragg(%),
// 4 Unit_Cell_Volume, 5 Weight_Fraction, 6 Scale_ph1_pat1, 7 Cell_A_ph1_pat1.
TEST_F(PlotterSeqReader, ThreeRefinementsGiveCurvesOfThreePoints) {
    // The NUMPAR 99 stands before the first NEW_REFINEMENT line and must not count: the blocks
    // have two parameters each.
    const std::string file = "some header line\nNUMPAR 99\n" + Block(Run_Of(1), 1) + Block(Run_Of(2), 2) + Block(Run_Of(3), 3);
    const int status = Read(Write(file), {Answer(1, {Tick(Seq_Y_Grid, 2, 1), Tick(Seq_Y_Grid, 7, 1),
                                                     Tick(Seq_Y_Grid, 7, 3), Tick(Seq_Y_Grid, 7, 4),
                                                     Tick(Seq_Y_Grid, 7, 5), {Seq_Y_Legend_Field, "a (A)"}})});
    ASSERT_EQ(status, 0) << ::testing::PrintToString(Box_Texts());
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Block_Count, 3);
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Phase_Count, 1);
    const std::vector<std::string> names = {"Temperature",      "Global Chi**2",  "R_Bragg(%)",     "Unit_Cell_Volume",
                                            "Weight_Fraction", "Scale_ph1_pat1", "Cell_A_ph1_pat1"};
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Curve_Names, names);
    // the title comes from the first block's NEW_REFINEMENT line, the legend from the dialog
    EXPECT_EQ(G().Generic_Title, "run_1.dat");
    EXPECT_EQ(G().Generic_Y_Legend, "a (A)");
    EXPECT_EQ(G().Generic_Plot_Type, "polyl");
    ASSERT_EQ(G().Generic_Curve_Count, 2);
    EXPECT_EQ(G().Generic_Point_Count[0], 3);
    // The point count is set for the last of the forty curve places too, not just for the two
    // curves in use.
    EXPECT_EQ(G().Generic_Point_Count[39], 3);
    EXPECT_EQ(G().Generic_Curve_Name[0], "Global Chi**2");
    EXPECT_EQ(G().Generic_Curve_Name[1], "Cell_A_ph1_pat1");
    for (int i = 1; i <= 3; ++i) {
        const Refinement r = Run_Of(i);
        // the default x: the first PARVAL real of each block
        EXPECT_FLOAT_EQ(G().Generic_X(i, 1), r.temperature);
        EXPECT_FLOAT_EQ(G().Generic_X(i, 2), r.temperature);
        EXPECT_FLOAT_EQ(G().Generic_Y(i, 1), r.chi2);
        // Chi-square has no sigma in the file, so its error is zero.
        EXPECT_EQ(G().Generic_Error(i, 1), 0.0f);
        EXPECT_FLOAT_EQ(G().Generic_Y(i, 2), r.parameters[1].value);
        EXPECT_FLOAT_EQ(G().Generic_Error(i, 2), r.parameters[1].sigma);
    }
    // Row 2 was ticked in column 1 only, row 7 also in columns 3, 4 and 5, which turn on the key,
    // the markers and the error bars of that curve.
    EXPECT_FALSE(G().Generic_Show_Key[0] || G().Generic_Markers[0] || G().Generic_Error_Bars[0]);
    EXPECT_TRUE(G().Generic_Show_Key[1] && G().Generic_Markers[1] && G().Generic_Error_Bars[1]);
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Seq_Choice_Dialog});
}

TEST_F(PlotterSeqReader, SecondPhaseLinesAreSkipped) {
    const int status = Read(Write(Block(Run_Of(1, 2), 1) + Block(Run_Of(2, 2), 2)),
                            {Answer(1, {Tick(Seq_Y_Grid, 4, 1), Tick(Seq_Y_Grid, 6, 1)})});
    ASSERT_EQ(status, 0) << ::testing::PrintToString(Box_Texts());
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Phase_Count, 2);
    // Still five fixed quantities and two parameters. If the three lines of phase 2 were not
    // passed over, row 6 would hold its R_Bragg instead of the first parameter.
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Curve_Count, 7);
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Curve_Names[5], "Scale_ph1_pat1");
    for (int i = 1; i <= 2; ++i) {
        const Refinement r = Run_Of(i, 2);
        EXPECT_FLOAT_EQ(G().Generic_Y(i, 1), r.phases[0][2]);  // volume of phase 1, not 2
        EXPECT_FLOAT_EQ(G().Generic_Error(i, 1), r.phases[0][3]);
        EXPECT_FLOAT_EQ(G().Generic_Y(i, 2), r.parameters[0].value);
    }
}

TEST_F(PlotterSeqReader, TheDialogKeepsOneXAndAtMostFortyCurves) {
    // 40 parameters: 45 quantities, of which the person ticks 41 as curves
    Refinement r = Run_Of(1);
    r.parameters.clear();
    for (int i = 1; i <= 40; ++i) r.parameters.push_back({"P" + std::to_string(i), float(i), 0.5f});
    Refinement r2 = r;
    // Only the temperature differs between the two blocks. With P1 as x both points lie at 1; with
    // the temperature they would lie at 10.5 and 99.
    r2.temperature = 99.0f;
    Fields fields = {Tick(Seq_X_Grid, 6, 1), {Seq_Plot_Type_Option, "2"}};
    // Rows 2 to 42 are 41 ticks, one more than the limit.
    for (int row = 2; row <= 42; ++row) fields.push_back(Tick(Seq_Y_Grid, row, 1));
    ASSERT_EQ(Read(Write(Block(r, 1) + Block(r2, 2)), {Answer(1, fields)}), 0);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Maximum number of curves attained!"});
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Information);
    // ticking row 6 of the x grid unticked row 1: x is parameter P1
    std::vector<int> x(45, 0);
    // Row 6 is index 5: five fixed quantities, then P1.
    x[5] = 1;
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Select_X, x);
    EXPECT_EQ(G().Generic_Curve_Count, 40);
    // Index 41 is row 42, whose tick was refused; row 41 is the fortieth curve and, less the five
    // fixed quantities, parameter P36.
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Select_Y[41], 0);  // the 41st ticked row
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Select_Y[40], 1);
    EXPECT_EQ(G().Generic_Plot_Type, "histo");
    EXPECT_FLOAT_EQ(G().Generic_X(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(G().Generic_X(2, 40), 1.0f);
    EXPECT_EQ(G().Generic_Curve_Name[39], "P36");

    // a second call without reading shows the choices again: OK alone gives the same curves
    LTMD_Messages::Recorded_Boxes.clear();
    // Set to zero so that the 40 checked below must come from the new call.
    Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 0;
    ASSERT_EQ(Read(Write(Block(r, 1) + Block(r2, 2)), {Answer(1)}, false), 0);
    EXPECT_EQ(G().Generic_Curve_Count, 40);
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Select_X, x);
    EXPECT_EQ(G().Generic_Plot_Type, "histo");

    // unticking the x row leaves no x: the curves run over the refinements' order
    ASSERT_EQ(Read(Write(Block(r, 1) + Block(r2, 2)), {Answer(1, {{Seq_X_Grid, "6,1,0"}})}, false), 0);
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Select_X, std::vector<int>(45, 0));
    EXPECT_FLOAT_EQ(G().Generic_X(1, 1), 1.0f);
    // This point proves that the order is used: P1 is 1 in both blocks, so it would give 1 here,
    // while the first point is 1 either way.
    EXPECT_FLOAT_EQ(G().Generic_X(2, 1), 2.0f);
}

TEST_F(PlotterSeqReader, OkWithoutCurvesCancelAndFlagsOfAnEarlierFile) {
    const std::string path = Write(Block(Run_Of(1), 1) + Block(Run_Of(2), 2));
    // flags left by a .gdf file of scatter curves
    Generic_Part().Generic_Graphics_Data.Generic_Markers.fill(true);
    Generic_Part().Generic_Graphics_Data.Generic_Scatter.fill(true);
    // OK with nothing ticked is a success with no curves, not an error.
    ASSERT_EQ(Read(path, {Answer(1)}), 0);
    EXPECT_EQ(G().Generic_Curve_Count, 0);
    // The flags are cleared for every curve place, although this read gives no curves at all.
    for (int i = 0; i < Generic_Max_Curves; ++i) EXPECT_FALSE(G().Generic_Markers[i] || G().Generic_Scatter[i]);

    ASSERT_EQ(Read(path, {Answer(1, {Tick(Seq_Y_Grid, 3, 1)})}), 0);
    EXPECT_EQ(G().Generic_Curve_Count, 1);
    // Cancel keeps the curves, the type and the legends
    EXPECT_EQ(Read(path, {Answer(2, {Tick(Seq_Y_Grid, 4, 1), {Seq_Plot_Type_Option, "3"}, {Seq_X_Legend_Field, "T"}})}), 1);
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(G().Generic_Curve_Count, 1);
    EXPECT_EQ(G().Generic_Curve_Name[0], "R_Bragg(%)");
    EXPECT_EQ(G().Generic_Plot_Type, "polyl");
    EXPECT_EQ(G().Generic_X_Legend, "");
}

TEST_F(PlotterSeqReader, BlocksThatDoNotHoldTheLayoutAreLeftOut) {
    // a last block cut while it was written, and one with another parameter count
    Refinement other = Run_Of(3);
    // Its NUMPAR line now says 1 where the first block says 2. The block is whole in itself and is
    // left out only because it differs.
    other.parameters.pop_back();
    const std::string last = Block(Run_Of(4), 4);
    // A parameter line is 6 + 20 + 2 * 18 = 62 characters and a line end. Cutting 30 from the last
    // one removes the whole sigma field and 11 characters of the value field.
    const std::string file = Block(Run_Of(1), 1) + Block(Run_Of(2), 2) + Block(other, 3) +
                             last.substr(0, last.size() - 30);
    ASSERT_EQ(Read(Write(file), {Answer(1, {Tick(Seq_Y_Grid, 2, 1)})}), 0);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Warning);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text,
              "2 of the 4 blocks are left out: they are incomplete or differ from the first block");
    EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Block_Count, 2);
    EXPECT_EQ(G().Generic_Point_Count[0], 2);
    // The good blocks come first, so point 2 is refinement 2 with its chi-square of 1.5.
    EXPECT_FLOAT_EQ(G().Generic_Y(2, 1), Run_Of(2).chi2);
}

TEST_F(PlotterSeqReader, MalformedFilesAreRefusedWithTheirMessage) {
    const std::string good = Block(Run_Of(1), 1);
    // Changes the first occurrence only. If the text is not found, replace throws
    // std::out_of_range, so a case cannot pass by testing the unchanged block.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The first block sets the layout, so a fault in its lines refuses the whole file, where a
    // later block would just be left out. The oversized count still fits a 32-bit int and is
    // refused only at the parameter lines. The last two cases spoil the chi-square of the only
    // block; 1.25E39 is above the float maximum of about 3.4E38.
    struct Case {
        const char* what;
        // The junk text is built with an explicit length, because a plain literal would end at its
        // zero byte.
        std::string text;
        const char* message;
        // True for one case, which reads a path that is never written; it shares its message with
        // the empty file.
        bool missing = false;
    } cases[] = {
        {"missing file", "", "No lines could be read", true},
        {"empty file", "", "No lines could be read"},
        {"no NEW_REFINEMENT line", good.substr(good.find('\n') + 1), "No Sequential Blocks was found!"},
        {"junk", std::string("\x01\x02\xff\n\x00zz", 7), "No Sequential Blocks was found!"},
        {"NUMPAR missing", replaced("NUMPAR", "NPARAM"), "Error reading the number of Parameters!"},
        {"NUMPAR no number", replaced("NUMPAR     2", "NUMPAR  two"), "Error reading the number of Parameters!"},
        {"N_PATT missing", replaced("N_PATT", "NPATT_"), "Error reading the number of Patterns!"},
        {"NPHASE two numbers", replaced("NPHASE     1", "NPHASE   1 2"), "Error reading the number of Phases!"},
        {"NPHASE zero", replaced("NPHASE     1", "NPHASE     0"), "Error reading the number of Phases!"},
        {"no GLOBAL_CHI_2", replaced("GLOBAL_CHI_2", "GLOBAL_CHI"), "Error reading the Phase Parameters!"},
        {"a phase line of five words", replaced("R_Bragg(%):", "R Bragg(%):"), "Error reading the Phase Parameters!"},
        {"a parameter name with a blank", replaced("Scale_ph1_pat1", "Scale ph1_pat1"), "Error reading the Plot Parameters!"},
        {"an oversized NUMPAR", replaced("NUMPAR     2", "NUMPAR 2000000000"), "Error reading the Plot Parameters!"},
        {"truncated in the parameters", good.substr(0, good.size() - 40), "Error reading the Plot Parameters!"},
        {"a value that is no number", replaced("1.25000", "NaN"),
         "No Sequential Blocks was found!"},
        {"a value beyond single precision", replaced("1.25000", "1.25E39"),
         "No Sequential Blocks was found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTMD_Messages::Recorded_Boxes.clear();
        // the curves of an earlier file stay as they were
        Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 1;
        int status = -1;
        // An OK is ready in case the dialog opens by mistake; the check on dialogs_shown then
        // reports it.
        Gui::Install_Script({}, {Answer(1)});
        Read_Seq_File(c.missing ? (dir_.path() / "absent.seq").string() : Write(c.text), true, status);
        EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
        Gui::Remove_Script();
        EXPECT_EQ(status, 1);
        ASSERT_FALSE(LTMD_Messages::Recorded_Boxes.empty());
        // The last box is the one checked, so an earlier box would not disturb the comparison.
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes.back().kind, LTMD_Messages::Box_Kind::Error);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes.back().text, c.message);
        EXPECT_EQ(G().Generic_Curve_Count, 1);
        // A refused file empties the sequence tables, while the graphics record keeps the curve
        // count set before the call.
        EXPECT_EQ(Generic_Part().Seq_Tables.Seq_Curve_Count, 0);
    }
}

}  // namespace
