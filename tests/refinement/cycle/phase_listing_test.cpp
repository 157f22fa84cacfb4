// The special atom blocks of the cycle results (displacement waves, rigid bodies, form-factor
// atoms) and the phase lines of the parameter file, against lines written by gfortran from
// the same formats and values (data/cycle_results/phase_blocks.f90).
#include "refinement/cycle/phase_listing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/cycle/cycle_results.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Cycle;

// Reads an expected listing from the cycle_results data directory as a vector of lines, so a test
// compares whole files and a missing or extra line fails as well as a changed one.
std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "cycle_results" / name);
}

// The tests work on one process-wide job, so the fixture resets it before and after each test. Its
// numbers rise with the index k, so a value printed from a neighbouring parameter shows up as a
// difference.
struct Phase_Blocks : ::testing::Test {
    void SetUp() override {
        // The reset has to come first, because it would otherwise wipe the values set below.
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.Rpa = 0;
        // Matches the three atoms filled below; tests that list atoms 1 to 3 or look through the
        // phase's atoms rely on it.
        Phase[0].Nat = 3;
        // v(k) = 0.01 k + 0.1 a, d(k) = 0.001 k, s(k) = 0.0001 k, in single precision.
        for (int a = 1; a <= 3; ++a)
            for (int k = 1; k <= 64; ++k) Atom[std::size_t(a - 1)].Param[std::size_t(k - 1)] = 0.01f * float(k) + 0.1f * float(a);
        // The shifts and deviations are indexed by k alone, not by atom, so atoms listed one after
        // another print the same ones unless a test changes them in between. For k = 19, atom 2
        // has the value 0.19 + 0.2 = 0.39, with shift 0.019 and deviation 0.0019.
        Cycle_Results_Work& w = Refinement_Model::Process_Job.Cycle_Results_State;
        for (int k = 1; k <= 64; ++k) {
            w.Cycle_Shifts[std::size_t(k - 1)] = 0.001f * float(k);
            w.Cycle_Sigmas[std::size_t(k - 1)] = 0.0001f * float(k);
        }
        // With both flags on, the tests expect text in the listing and in the summary; tests of
        // other combinations switch them off themselves.
        w.Listing = true;
        w.Final = true;
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
    struct Files {
        std::vector<std::string> listing, summary;
    };
    // Opens units 7 and 8 under names derived from the test, runs the writer, and returns what
    // reached each unit. The two report objects must exist before the call to write, so that its
    // output is caught.
    template <class F> static Files Written(const std::string& name, F write) {
        test_support::Report_File listing(7, name + "_out");
        test_support::Report_File summary(8, name + "_sum");
        write();
        // The return value is built before the local report objects are destroyed, so both outputs
        // are read while they still exist.
        return {test_support::Split_Lines(listing.Output()), test_support::Split_Lines(summary.Output())};
    }
};

TEST_F(Phase_Blocks, DisplacementWaves) {
    Phase[0].Jbt = 15;
    // Jbt 15 counts as a phase with waves here because DepMat is also set; PhaseKindByJbt has the
    // same pairing.
    Phase[0].DepMat = 1;
    Atom[0].Atom = "Fe1";
    Atom[0].Nki = 2;
    Atom[1].Atom = "Fe2";
    Atom[1].Nki = 0;
    const Phase_Listing_Kind kind = Phase_Kind(Refinement_Model::Process_Job, 1);
    // Stops the test at once if the phase is not recognised, since comparing the wave lines would
    // then say nothing useful.
    ASSERT_TRUE(kind.Waves);
    const Files f = Written("phase_blocks_waves", [&] {
        List_Wave_Headings(Refinement_Model::Process_Job);
        List_Atom_Waves(Refinement_Model::Process_Job, 1, kind);
        // An atom without waves: its stored values with zero shifts and deviations.
        Cycle_Results_Work& w = Refinement_Model::Process_Job.Cycle_Results_State;
        // This runs after atom 1 has been listed and before atom 2, inside the same writer, so
        // both atoms land in one pair of files and atom 1 keeps its nonzero shifts.
        for (int k = 19; k <= 25; ++k) w.Cycle_Shifts[std::size_t(k - 1)] = w.Cycle_Sigmas[std::size_t(k - 1)] = 0.0f;
        List_Atom_Waves(Refinement_Model::Process_Job, 2, kind);
    });
    EXPECT_EQ(f.listing, Fixture("waves_listing.txt"));
    EXPECT_EQ(f.summary, Fixture("waves_summary.txt"));
}

TEST_F(Phase_Blocks, RigidBodyAtomsAndInternalCoordinates) {
    Phase[0].Jbt = 4;
    Phase[0].Atom_Line_Level = 1;
    const char* labels[] = {"R1", "R2", "R3"};
    // The atoms get the Vek and Mag pairs (0, 0), (1, 0) and (1, 2), so each one is printed from a
    // different combination.
    const int deg[] = {0, 1, 1}, kind_code[] = {0, 0, 2};
    for (int a = 0; a < 3; ++a) {
        Atom[std::size_t(a)].Atom = labels[a];
        Atom[std::size_t(a)].Vek = deg[a];
        Atom[std::size_t(a)].Mag = kind_code[a];
        Atom[std::size_t(a)].Mult = 2.0f;
    }
    const Phase_Listing_Kind kind = Phase_Kind(Refinement_Model::Process_Job, 1);
    const Files f = Written("phase_blocks_rigid", [&] {
        // All atom lines come first, then the displacement headings, then the displacements; the
        // fixture files hold the blocks in this order.
        for (int a = 1; a <= 3; ++a) List_Atom_Line(Refinement_Model::Process_Job, 1, a, kind);
        List_Displacement_Headings(Refinement_Model::Process_Job, 1);
        for (int a = 1; a <= 3; ++a) List_Atom_Displacements(Refinement_Model::Process_Job, 1, a, kind);
    });
    EXPECT_EQ(f.listing, Fixture("rigid_listing.txt"));
    EXPECT_EQ(f.summary, Fixture("rigid_summary.txt"));
}

TEST_F(Phase_Blocks, FormFactorAtomWithMultipolesAndMoment) {
    Phase[0].Atom_Line_Level = 3;
    Atom[0].Atom = "M1";
    Atom[0].Typ = "MULT";
    Atom[0].N_t = 5;
    const Files f = Written("phase_blocks_form", [&] { List_Atom_Form_Factors(Refinement_Model::Process_Job, 1); });
    EXPECT_EQ(f.listing, Fixture("form_listing.txt"));
    EXPECT_EQ(f.summary, Fixture("form_summary.txt"));
}

TEST_F(Phase_Blocks, ParameterFilePhaseLines) {
    // the phase number in as many digits as it has (phases 10 to 16 were "*"); the name is cut
    // to 30 characters, the symbol padded to 20.
    for (const auto& [n, tag] : {std::pair{1, "PHAS1 "}, std::pair{10, "PHAS10 "}, std::pair{16, "PHAS16 "}}) {
        SCOPED_TRACE(n);
        Job.Rpa = 1;
        // Sixteen phases, so that the largest n tested is still within the job's count.
        Job.Nph = 16;
        Phase_Record& ph = Phase[std::size_t(n - 1)];
        ph.Phase_Name = "A phase name longer than thirty characters";
        ph.Space_Group_Symbol = "F d -3 m";
        ph.Nat = 2;
        ph.Jbt = -10;
        ph.Atom_Line_Level = 1;
        ph.Str = 1;
        ph.Furth = 3;
        // Listing off and Final on: the phase lines must still reach unit 2 while unit 7 stays
        // empty.
        Process_Job.Cycle_Results_State.Listing = false;
        Process_Job.Cycle_Results_State.Final = true;
        test_support::Report_File listing(7, "phase_blocks_rpa_out");
        test_support::Report_File summary(8, "phase_blocks_rpa_sum");
        test_support::Report_File rpa(2, "phase_blocks_rpa");
        List_Phase_Headings(Refinement_Model::Process_Job, n, Phase_Kind(Refinement_Model::Process_Job, n));
        // The eight characters of the symbol are followed by twelve blanks. COND carries Jbt,
        // Atom_Line_Level, Str and Furth, here -10, 1, 1 and 3.
        EXPECT_EQ(test_support::Split_Lines(rpa.Output()),
                  (std::vector<std::string>{std::string(tag) + "A phase name longer than thirt", "SPGR F d -3 m            ",
                                            "NATM    2", "COND  -10   1   1   3"}));
        EXPECT_EQ(listing.Output(), "");
    }
}

TEST_F(Phase_Blocks, PhaseKindByJbt) {
    struct Case {
        int jbt, magmat, depmat;
        bool full, waves, structural;
        int negative;
    };
    // Negative_Jbt is not simply the sign: -3 expects 0, while -1, -5, -10 and -15 expect 1.
    // Structural is false for 2 and -3, and Waves needs 15 or -15 with DepMat 1.
    const Case cases[] = {
        {0, 0, 0, true, false, true, 0},   {1, 0, 0, false, false, true, 0},  {-1, 0, 0, false, false, true, 1},
        {-5, 0, 0, false, false, true, 1}, {10, 0, 0, true, false, true, 0},  {-10, 2, 0, false, false, true, 1},
        {15, 0, 1, true, true, true, 0},   {-15, 1, 1, false, true, true, 1}, {2, 0, 0, true, false, false, 0},
        {-3, 0, 0, true, false, false, 0}, {4, 0, 0, true, false, true, 0},
    };
    for (const Case& c : cases) {
        // The same phase record serves every row, so all three inputs are written each time and
        // nothing carries over from the row before.
        Phase[0].Jbt = c.jbt;
        Phase[0].MagMat = c.magmat;
        Phase[0].DepMat = c.depmat;
        const Phase_Listing_Kind k = Phase_Kind(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(k.Full_Atom, c.full) << c.jbt;
        EXPECT_EQ(k.Waves, c.waves) << c.jbt;
        EXPECT_EQ(k.Structural, c.structural) << c.jbt;
        EXPECT_EQ(k.Negative_Jbt, c.negative) << c.jbt;
    }
    // Magnetic betas: a magnetic phase with an atom of N_t 3.
    Phase[0].Jbt = 1;
    // Sets the last of the three atoms, so the search has to cover the whole phase and not stop at
    // its first atom.
    Atom[2].N_t = 3;
    EXPECT_TRUE(Phase_Kind(Refinement_Model::Process_Job, 1).Magnetic_Betas);
}

TEST_F(Phase_Blocks, RestraintSummaries) {
    Job.Current_Chi2 = 2.0f;
    Job.Weighted_Residual_Sum = 4000.0f;
    Phase_Record& ph = Phase[0];
    ph.Dis = 1;
    ph.Ang = 1;
    ph.Distance_Constraint[0].Dist_Labels = {"Pb", "O1"};
    // These values are exact in binary, so the quotient is too: (2.5 - 2.25) / 0.125 = 2. The
    // angle below gives (109.5 - 110) / 0.25 = -2, which shows that the sign is kept.
    ph.Distance_Constraint[0].Dist_Value = 2.5f;
    ph.Distance_Constraint[0].Dist_Sigma = 0.125f;
    ph.Distance_Constraint[0].Dist_Calc = 2.25f;
    ph.Angle_Constraint[0].Angle_Labels = {"Pb", "O1", "O2"};
    ph.Angle_Constraint[0].Angle_Value = 109.5f;
    ph.Angle_Constraint[0].Angle_Sigma = 0.25f;
    ph.Angle_Constraint[0].Angle_Calc = 110.0f;
    // The worked example: N = 12, Sw = 0.5, Chi2 = 2 and S2 = 4000 give SM = 12, SM/S2 = 0.003.
    ph.Restraint_Count = {12, 1, 0};
    // Entry 0 belongs to the distances and entry 1 to the angles. For the single angle, SM = 2 * 4
    // * 1 = 8 and SM/S2 = 8 / 4000 = 0.002.
    ph.Restraint_Mean_Weighted = {0.5f, 4.0f, 0.0f};
    ph.Restraint_Rms = {0.25f, 0.5f, 0.0f};
    const std::vector<std::string> block{
        "",
        " => Distance  restraints:      Dobs     Dcalc  diff/sigma",
        "",
        "    (Pb   - O1  ):          2.50000   2.25000     2.00000",
        "",
        " => Restraints(dist):",
        "         Sum{W(Dobs-Dcal)**2}/ 12 =   0.500E+00     SM/S2 =     0.00300",
        "    SM= Chi2*Sum{W(Dobs-Dcal)**2} =   0.120E+02",
        "    S2=      Sum{w(yobs-ycal)**2} =   0.400E+04",
        "   Rms=Sqrt{Sum[Dobs-Dcal]**2/ 12}=    0.2500",
        "",
        " => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    ",
        "",
        "    (Pb   - O1   - O2  ):    109.50    110.00    -2.00000",
        "",
        " => Restraints(Angles):",
        "         Sum{W(Angobs-Angcal)**2}/  1 =   0.400E+01     SM/S2 =     0.00200",
        "    SM= Chi2*Sum{W(Angobs-Angcal)**2} =   0.800E+01",
        "    S2=      Sum{w(yobs-ycal)**2}     =   0.400E+04",
        "   Rms=Sqrt{Sum[Angobs-Angcal]**2/  1}=    0.5000",
    };
    Files f = Written("phase_blocks_restraints", [] { List_Restraint_Summaries(Refinement_Model::Process_Job, 1); });
    EXPECT_EQ(f.listing, block);
    EXPECT_EQ(f.summary, block);

    // An ordinary cycle with Sho not 0: nothing in either file. A negative count: the heading
    // and the summary, no restraint line.
    Process_Job.Cycle_Results_State.Listing = false;
    Process_Job.Cycle_Results_State.Final = false;
    f = Written("phase_blocks_restraints_off", [] { List_Restraint_Summaries(Refinement_Model::Process_Job, 1); });
    EXPECT_TRUE(f.listing.empty() && f.summary.empty());
    Process_Job.Cycle_Results_State.Listing = true;
    // Restraint_Count still holds 12, so the summary prints the same figures as before; the zero
    // for Ang drops the whole angle block.
    ph.Dis = -2;
    ph.Ang = 0;
    f = Written("phase_blocks_restraints_negative", [] { List_Restraint_Summaries(Refinement_Model::Process_Job, 1); });
    // Entries 0 to 2 of the block are the distance heading, entry 3 is the restraint line left
    // out, and entries 4 to 9 are the summary. Adding a line to the block means moving these
    // offsets.
    std::vector<std::string> without_lines(block.begin(), block.begin() + 3);
    without_lines.insert(without_lines.end(), block.begin() + 4, block.begin() + 10);
    EXPECT_EQ(f.listing, without_lines);
}

}  // namespace
