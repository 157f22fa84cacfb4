/*
 * Checks the text that the phase section of the set-up report writes to the listing and the
 * summary, and the model state it changes on the way. The fixture puts a one-phase, one-pattern
 * problem into the global model records; a test alters a few fields, runs the report and compares
 * the captured lines. Because the records are global, they have to be reset before each run, and
 * fields must be set after that reset and before the run. Two smaller writers, for the rigid body
 * banner and the conical structure comments, are called directly.
 */
#include "refinement/setup/phase_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;
using report_test::Has;
using report_test::Lines_Of;
using report_test::Scratch_Name;

class PhaseReport : public ::testing::Test {
protected:
    // Also called by hand inside tests that run the report more than once, so it must rebuild
    // every record those tests touch. It leaves `stopped` and the captured lines alone.
    void SetUp() override {
        Job = Job_Control_Record{};
        for (auto& p : Per_Pattern_Block) p = Pattern_Record{};
        for (auto& p : Phase) p = Phase_Record{};
        Job.Nph = 1;
        Job.NPATT = 1;
        Phase[0].Phase_Name = "Test phase";
        Phase[0].Space_Group_Symbol = "P -1";
        LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", Phase[0].Phase_Space_Group);
        // Taken from the space group built on the line before, so the two calls cannot be swapped.
        Phase[0].Nsym = Phase[0].Phase_Space_Group.Num_Ops;
        // A nonzero contribution makes the report write the pattern's block for this phase; the
        // first test sets it to 0 and expects no pattern heading.
        Pattern(1).Phase[0].Contribution = 1;
        Pattern(1).Npr = 5;
    }
    // Takes the 1-based pattern number used in the report, so Pattern(1) is element 0. Passing 0
    // would wrap to a huge index.
    static Pattern_Record& Pattern(int n) { return Per_Pattern_Block[std::size_t(n - 1)]; }
    // Runs the section of phase 1 and keeps what the listing and the summary got.
    void Run() {
        // Units 7 and 8 receive the listing and the summary. Both captures must exist before the
        // report is written and are read before they go out of scope.
        test_support::Report_File out(7, Scratch_Name("phase_report_out")), sum(8, Scratch_Name("phase_report_sum"));
        try {
            Write_Phase_Conditions_Report(Process_Job, 1);
        } catch (const Refinement_Model::Refinement_Stop&) {
            // The stop is recorded rather than passed on, so the lines written before it can still
            // be examined. Any other exception fails the test.
            stopped = true;
        }
        listing = Lines_Of(out.Output());
        summary = Lines_Of(sum.Output());
    }
    std::vector<std::string> listing, summary;
    // Only ever set to true, so after one stopped run it stays true for the rest of that test.
    bool stopped = false;
};

TEST_F(PhaseReport, BannerCountsAndSymmetryOfAPhaseInNoPattern) {
    Pattern(1).Phase[0].Contribution = 0;
    Phase[0].Nat = 3;
    Phase[0].Dis = 2;
    Phase[0].Ang = 1;
    Phase[0].More = 1;
    Phase[0].Jvi = 11;
    Run();
    ASSERT_GE(listing.size(), 4u);
    EXPECT_EQ(listing[0], " " + std::string(80, '-'));
    EXPECT_EQ(listing[1], " => Phase  No. 1");
    // The title is padded with blanks: the 10 characters of the name plus 60 make a field of 70.
    EXPECT_EQ(listing[2], "      Test phase" + std::string(60, ' '));
    EXPECT_EQ(listing[3], listing[0]);
    EXPECT_EQ(listing[4], " => Clusters of overlapped reflections is output for phase: 1");
    EXPECT_TRUE(Has(summary, " => Clusters of overlapped reflections is output for phase: 1"));
    EXPECT_FALSE(Has(listing, " =>-------> Pattern#  1"));
    EXPECT_TRUE(Has(listing, " =>-------> Data for PHASE: 1"));
    EXPECT_TRUE(Has(listing, " => Number of atoms:    3"));
    EXPECT_TRUE(Has(listing, " => Number of distance  constraints:    2"));
    EXPECT_TRUE(Has(listing, " => Number of angle     constraints:    1"));
    EXPECT_TRUE(Has(listing, " => Symmetry information on space group: P -1                "));
}

// Lines the pattern block writes for one kind of model, to the listing and the summary.
TEST_F(PhaseReport, PatternBlockByKindOfModel) {
    // The six numbers go to Jbt, Irf, Jtyp, the pattern's Job, Layer_Axis and Hel, in that order.
    // For example {1, 0, 4, 1, 0, 1} is Jbt 1 with Jtyp 4 against a pattern Job of 1, which is why
    // it expects the different-job line.
    struct Case {
        int jbt, irf, jtyp, job, layer, hel;
        std::vector<std::string> listing, summary;
    } cases[] = {
        {0, 4, 0, 0, 0, 0,
         {" => Integrated intensities or Flipping Ratios as observations for phase:  1",
          " => Crystal Structure Refinement"},
         {" => Integrated intensities or Flipping Ratios as observations for phase:  1",
          " => Crystal Structure Refinement for phase: 1"}},
        {-15, 0, 0, 0, 0, 0,
         {" => Modulated structure description",
          " => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement"},
         {" => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement for phase: 1"}},
        {1, 0, 4, 1, 0, 1,
         {" => Different job for phase:  1", "    Electron diffraction data", " => Magnetic Structure Refinement",
          " => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0",
          "    ( -> M3(imag) or Phi(imag) is calculated to satisfy u.v=0 )"},
         {" => Different job for phase:  1", " => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0"}},
        {-1, -4, 0, 0, 2, 0,
         {"    Partial Structure Factors, Fp=A+iB, read from file",
          " => Layered structure along b: y-coordinates in Angstroms trasformed to fractional ",
          " => Magnetic Structure Refinement (Spherical)"},
         {" => Magnetic Structure Refinement (Spherical) for phase: 1",
          " => Layered structure along b: y-coordinates in Angstroms trasformed to fractional for phase: 1"}},
        {2, 0, 0, 0, 0, 0,
         {" => Profile Matching (fixed scale)", " => Input data if irf=2: Integrated Intensities",
          " => Preferred orientation vector:   0.0000  0.0000  1.0000"},
         {" => Profile Matching (fixed scale) for phase: 1"}},
        {-3, 2, 0, 0, 0, 0,
         {" => Profile Matching (variable scale)", " => Input data if irf=2: F(H)^2"},
         {" => Profile Matching (variable scale) for phase: 1"}},
    };
    for (const Case& c : cases) {
        // The report modifies Str and Stop_On_Divergence, so each case starts from fresh records.
        SetUp();
        Phase[0].Jbt = c.jbt;
        // Starts nonzero so that clearing it shows: Irf 4 and -4 must bring it to 0, the other
        // cases must leave it at 1.
        Phase[0].Str = 1;
        Phase[0].Layer_Axis = c.layer;
        Phase[0].Hel = c.hel;
        Pattern(1).Job = c.job;
        Pattern(1).Phase[0].Jtyp = c.jtyp;
        Pattern(1).Phase[0].Irf = c.irf;
        Pattern(1).Phase[0].PO_Axis_Direction[0] = {0.0f, 0.0f, 1.0f};
        Job.Stop_On_Divergence = true;
        Run();
        SCOPED_TRACE("Jbt " + std::to_string(c.jbt));
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(Has(listing, " =>-------> Pattern#  1"));
        EXPECT_TRUE(Has(summary, " =>-------> Pattern#  1"));
        for (const auto& l : c.listing) EXPECT_TRUE(Has(listing, l)) << l;
        for (const auto& l : c.summary) EXPECT_TRUE(Has(summary, l)) << l;
        EXPECT_EQ(Phase[0].Str, std::abs(c.irf) == 4 ? 0 : 1);
        // Set to true before the run; only the case with Jbt 2 turns it off, while Jbt -3 keeps
        // it.
        EXPECT_EQ(Job.Stop_On_Divergence, std::abs(c.jbt) != 2);
        // The same job as the pattern's writes no different-job line.
        EXPECT_EQ(Has(listing, " => Different job for phase:  1"), c.jtyp != c.job);
    }
}

// Jbt 3 with Irf 0 must stop, whereas the table above passes Jbt -3 with Irf 2. The stop comes
// after the matching heading but before the phase data, hence one line present and the other
// absent.
TEST_F(PhaseReport, VariableScaleMatchingNeedsIrf2) {
    Phase[0].Jbt = 3;
    Pattern(1).Phase[0].Irf = 0;
    Screen_Message_Capture screen;
    Run();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(Has(listing, " => Profile Matching (variable scale)"));
    EXPECT_FALSE(Has(listing, " =>-------> Data for PHASE: 1"));
    ASSERT_GE(screen.Lines().size(), 3u);
    EXPECT_NE(screen.Lines()[0].find("Illegal JBT and IRF for phase:"), std::string::npos);
    EXPECT_NE(screen.Lines()[2].find("Illegal JBT and IRF"), std::string::npos);
}

TEST_F(PhaseReport, ProfileFunctionOfThePhaseAndItsTables) {
    Pattern(1).Phase[0].Npr = 12;
    // Cleared first, so finding it true after the run shows that the report prepared the tables
    // for profile 12.
    LTMD_Profile_Functions::Profile_Tables_Ready = false;
    Run();
    EXPECT_TRUE(Has(listing, " => The   12th profile function was selected for phase no.  1"));
    EXPECT_TRUE(Has(summary, " => The   12th profile function was selected for phase no.  1"));
    EXPECT_TRUE(LTMD_Profile_Functions::Profile_Tables_Ready);
    // A phase profile of 0 is the pattern's own: no line.
    SetUp();
    Pattern(1).Phase[0].Npr = 0;
    Run();
    // Searches for the part of the text without a number, so a line for any profile would be
    // caught.
    for (const auto& l : listing) EXPECT_EQ(l.find("th profile function"), std::string::npos) << l;
}

TEST_F(PhaseReport, SymmetryFileGetsTheHeadingsWhenAsked) {
    Job.Sym = 1;
    // Opened here because Run only captures units 7 and 8; it must stay open across the run.
    test_support::Report_File sym(3, Scratch_Name("phase_report_sym"));
    Run();
    const auto lines = Lines_Of(sym.Output());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "            --------------------------------");
    EXPECT_EQ(lines[2], "            SYMMETRY INFORMATION ON PHASE: 1");
    EXPECT_TRUE(Has(lines, "       INFORMATION ON SITE SYMMETRY OF ATOMS IN PHASE: 1"));
    EXPECT_TRUE(Has(lines, " => Symmetry information on space group: P -1                "));
}

TEST_F(PhaseReport, ConicalCommentsAndRigidBodyBanner) {
    test_support::Report_File out(7, Scratch_Name("phase_report_banner"));
    Write_Rigid_Body_Banner(2);
    Write_Conical_Structure_Comments(2);
    const auto lines = Lines_Of(out.Output());
    // Fixed positions work because the banner is written first; the conical comments follow it and
    // are looked up by content.
    EXPECT_EQ(lines[2], " ==>  Rigid Body constraints for phase  2");
    EXPECT_EQ(lines[4].size(), 77u);
    EXPECT_TRUE(Has(lines, " ==> Comments on Magnetic Refinement of phase:  2"));
    EXPECT_TRUE(Has(lines, "   L=P,A,B,C,F,I,R is the lattice type -> Primitive or Centered)"));
}

}  // namespace
