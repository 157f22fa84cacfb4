// The phase head and symmetry blocks of the control-file writer: the control files of the test
// data read back to the same phases with the written blocks in place of their own, and the
// fixed lines against the lines of the files where the layout is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "refinement/model/model_defaults.hpp"
#include "tests/refinement/output/rcf_blocks_support.hpp"

namespace {

using namespace rcf_blocks_test;

Lines Fixture(const std::string& name) { return test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / name); }

// The control files with the data files they name, in the current directory.
struct Rcf_Phase_Blocks : ::testing::Test {
    test_support::Scratch_Directory dir{"rcf_phase_blocks", true};
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(REFINORA_RCF_DATA))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
};

TEST_F(Rcf_Phase_Blocks, ControlFilesOfTheTestDataReadBackToTheSamePhases) {
    for (const char* name : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "magnetic_basis_functions.rcf",
                             "profile_matching.rcf", "single_crystal.rcf", "laue_single_crystal.rcf"}) {
        SCOPED_TRACE(name);
        Expect_Round_Trip(fs::path(name).stem().string(), Fixture(name));
    }
}

// The classic layout's control line, the separators and the R_Bragg line are those of the file.
TEST_F(Rcf_Phase_Blocks, ClassicLayoutHeadLinesAreThoseOfTheFile) {
    const Lines original = Fixture("xray_one_phase.rcf");
    ASSERT_TRUE(Read_Control_Lines("xray_one_phase", original));
    Per_Pattern_Block[0].Phase[0].R_Bragg = 5.12f;
    const Lines written = Written_Phase_Lines(1);
    const auto [first, last] = Phase_Span(original, 1);
    ASSERT_GE(written.size(), 9u);
    // Separator, R_Bragg, separator, name, "!", comment, control line (ATZ in F15.3), "!",
    // space group.
    for (std::size_t i = 0; i < 9; ++i)
        if (i != 6) {
            EXPECT_EQ(written[i], original[first + i]) << i;
        }
    EXPECT_EQ(written[6], "   3   0   0 0.0 0.0 1.0   0   0   0   0   0       1213.000   0   7   0");
    (void)last;
}

// The multi-pattern layout: contributions and the per-pattern lines of the file, also for a
// phase whose Brind the reader raised to 1.
TEST_F(Rcf_Phase_Blocks, MultiPatternLayoutHeadLines) {
    const Lines original = Fixture("xray_neutron_two_phases.rcf");
    ASSERT_TRUE(Read_Control_Lines("xray_neutron_two_phases", original));
    Per_Pattern_Block[0].Phase[0].R_Bragg = 2.1f;
    // A pattern that is not refined has no R_Bragg line.
    Per_Pattern_Block[1].Pattern_Flag = 0;
    const Lines written = Written_Phase_Lines(1);
    const Lines expected = {
        "!-------------------------------------------------------------------------------",
        "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     2.10",
        "!-------------------------------------------------------------------------------",
        "Silicon standard",
        "!",
        "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More",
        "   1   0   0   0   0   0   0        449.3800   0   0",
        "!Contributions (0/1) of this phase to the  2 patterns",
        " 1 1",
        "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1",
        "   0   5    0      0      0",
        "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1",
        "  0.000  0.000  1.000  1.000  0.000  0.000  0.000",
        "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  2",
        "   0   7    1      0      0",
        "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  2",
        "  1.000  1.000  1.000  1.000  0.000  0.000  0.000",
        "!",
        "F d -3 m                 <--Space group symbol",
    };
    ASSERT_GE(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]) << i;
}

// ---- Head lines of phases set in the model ----

struct Rcf_Phase_Head : Rcf_Phase_Blocks {
    void SetUp() override {
        Reset_Model_Defaults(Refinement_Model::Process_Job);
        Job.Nph = 1;
        Job.NPATT = 1;
        Job.Single_Pattern_Layout = false;
        Phase[0].Phase_Name = "Test phase";
        Phase[0].Space_Group_Symbol = "P 1";
    }
    static Lines Head() {
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(19, "head.txt", o).ok());
        Refinement_Output::Write_RCF_Phase_Head_Blocks(Refinement_Model::Process_Job, 19, 1);
        runtime::Close(19);
        return test_support::Read_Lines("head.txt");
    }
    static bool Has(const Lines& w, const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); }
};

// No contribution: no R_Bragg line, the separators follow each other.
TEST_F(Rcf_Phase_Head, PhaseWithoutContributionHasNoRBraggLine) {
    Per_Pattern_Block[0].Phase[0].Contribution = 0;
    const Lines w = Head();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[0], w[1]);
    EXPECT_EQ(w[2], "Test phase");
    EXPECT_TRUE(Has(w, " 0"));
}

// A magnetic phase: "Mom" in the comment, the moment constraints third, the symbol for hkl
// generation; Nvk read as -1 (the model holding the vector and its opposite) written -1.
TEST_F(Rcf_Phase_Head, MagneticPhaseItems) {
    Phase_Record& ph = Phase[0];
    ph.Jbt = -1;
    ph.Mom_Constraints = 2;
    ph.Ang = 7;
    ph.Nvk = 2;
    ph.Minus_K_Distinct = 'Y';
    Per_Pattern_Block[0].Phase[0].Contribution = 1;
    const Lines w = Head();
    EXPECT_TRUE(Has(w, "!Nat Dis Mom Jbt Isy Str Furth        ATZ     Nvk More"));
    EXPECT_TRUE(Has(w, "   0   0   2  -1   0   0   0          0.0000  -1   0"));
    EXPECT_TRUE(Has(w, "P 1                      <--Space group symbol for hkl generation"));
}

// Profile matching in the multi-pattern layout: Irf 0 of a contributing pattern becomes 2 when
// the run wrote the phase's reflection list, which the next run then reads; without that list
// (a file saved by the editor, a run that wrote none) the Irf stays as read.
TEST_F(Rcf_Phase_Head, ProfileMatchingIrfBecomesTwoAfterTheListIsWritten) {
    Phase[0].Jbt = 2;
    Per_Pattern_Block[0].Phase[0].Contribution = 1;
    Per_Pattern_Block[0].Phase[0].Irf = 0;
    Per_Pattern_Block[0].Phase[0].Jtyp = 0;
    Lines w = Head();
    ASSERT_GE(w.size(), 11u);
    EXPECT_EQ(w[10], "   0   0    0      0      0");
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Irf, 0);
    Per_Pattern_Block[0].Phase[0].Intensity_List_Written = true;
    w = Head();
    ASSERT_GE(w.size(), 11u);
    EXPECT_EQ(w[10], "   2   0    0      0      0");
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Irf, 2);
}

// Space-group lines: the Hall symbol, magnetic symmetry with its time reversal, the lattice
// (anti)translations of a Shubnikov description.
TEST_F(Rcf_Phase_Head, SpaceGroupLines) {
    Phase_Record& ph = Phase[0];
    ph.Symbol_Kind = 1;
    ph.Space_Group_Symbol = "-P 2ac 2n";
    EXPECT_TRUE(Has(Head(), "HALL -P 2ac 2n           "));

    ph.Symbol_Kind = 0;
    ph.Space_Group_Symbol = "P -1";
    ph.Jbt = 10;
    ph.Magnetic_Symmetry_Given = 1;
    ph.Nsym = 1;
    ph.Cen = 2;
    ph.Time_Reversal[0] = 1;
    ph.Time_Reversal[1] = -1;
    Lines w = Head();
    EXPECT_TRUE(Has(w, "P -1                 Magnetic symmetry below"));
    EXPECT_TRUE(Has(w, "! Time Reversal Operations on Crystal Space Group"));
    EXPECT_TRUE(Has(w, "  1 -1"));

    ph.Jbt = 1;
    ph.Magnetic_Symmetry_Given = 0;
    ph.Isy = 2;
    ph.Space_Group_Symbol = "Z 1";
    ph.N_Centring = 2;
    ph.Centring_Translations[1] = {0.5f, 0.5f, 0.0f, -0.6f};
    ph.N_Symmetry_Lines = 1;
    ph.Symmetry_Lines[0] = "SHUB  x,y,z,+1";
    w = Head();
    EXPECT_TRUE(Has(w, "Z 1                      <--Lattice symbol and number of lattice (anti)centring translations "));
    EXPECT_TRUE(Has(w, "   0.50000   0.50000   0.00000  -1"));
    EXPECT_TRUE(Has(w, "SHUB  x,y,z,+1"));
    // One translation only (the identity): the plain line.
    ph.N_Centring = 1;
    EXPECT_TRUE(Has(Head(), "Z 1                      <--Space group symbol for hkl generation"));
}

// Listed operators with Nsym = 0: the counts line and no operator comment lines.
TEST_F(Rcf_Phase_Head, ListedSymmetryWithoutOperators) {
    Phase[0].Isy = 1;
    Phase[0].Nsym = 0;
    Phase[0].Cen = 1;
    Phase[0].Laue = 1;
    const Lines w = Head();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[w.size() - 2], "!Nsym Cen Laue MagMat");
    EXPECT_EQ(w.back(), "   0   1   1   0");
}

}  // namespace
