// The cycle results on a small hand-made job: the shifts applied to the atom quantities with
// their relaxation factors, multipliers and box limits, the values recorded per parameter,
// the listing, summary and parameter-file lines against lines written by gfortran from the
// same formats (data/cycle_results), the flags that switch the blocks, and the routines the
// results hand the other quantities to.
#include "refinement/cycle/cycle_results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Cycle::Cycle_Results_Calls;
using Refinement_Cycle::Cycle_Results_Routines;
using Refinement_Cycle::Write_Cycle_Results;

// What the replaced routines were asked, in order.
std::vector<std::string>& Calls() {
    // A static local gives the recorders below, which capture nothing, one shared list to write
    // to; the fixture clears it before a job is built, so entries left by an earlier test are
    // never compared.
    static std::vector<std::string> calls;
    return calls;
}
// Holds the first three fit labels of the latest pattern-global call. SetUp does not clear it, so
// it is meaningful only after a run in the same test; a new call replaces the contents instead of
// appending.
std::vector<std::string>& Labels_Seen() {
    static std::vector<std::string> labels;
    return labels;
}

Cycle_Results_Routines Recording_Routines() {
    Cycle_Results_Routines r{};
    r.Pattern_Globals = [](Refinement_Model::Refinement_Job&, int c, bool listing, bool final, int& out,
                           std::span<unsigned char> stored, std::span<const std::string> labels) {
        // The logged text reads cycle, the listing and final flags run together, the out-of-limits
        // count so far and the number of stored flags. "globals 1 10 1 20" is cycle 1, listed, not
        // final, one parameter already stopped, 20 flags.
        Calls().push_back("globals " + std::to_string(c) + " " + std::to_string(listing) + std::to_string(final) + " " +
                          std::to_string(out) + " " + std::to_string(stored.size()));
        // Three labels are copied whatever the number of patterns, so the span must be at least
        // that long even for a one-pattern job.
        Labels_Seen().assign(labels.begin(), labels.begin() + 3);
    };
    r.Profile_Results = [](Refinement_Model::Refinement_Job&, int pattern, int phase, int&, bool, bool,
                           std::span<Logical_Flag>) {
        Calls().push_back("profile " + std::to_string(pattern) + " " + std::to_string(phase));
    };
    r.Magnetic_Results = [](Refinement_Model::Refinement_Job&, int nat, int phase, int offset, int&, int negative, bool,
                            bool, std::span<Logical_Flag>) {
        // "magnetic 0 2 2 1" means no atoms, phase 2, an offset of 2 because phase 1 owns the
        // first two atoms, and the negative mark that a phase with Jbt = -1 gets.
        Calls().push_back("magnetic " + std::to_string(nat) + " " + std::to_string(phase) + " " + std::to_string(offset) +
                          " " + std::to_string(negative));
    };
    r.Phase_R_Factors = [](Refinement_Model::Refinement_Job&, bool listing, int c) {
        Calls().push_back("rfactors " + std::to_string(listing) + " " + std::to_string(c));
    };
    r.Fourier_Smooth = [](Refinement_Model::Refinement_Job&, int n, int m) {
        Calls().push_back("smooth " + std::to_string(n) + " " + std::to_string(m));
    };
    r.Global_Statistics = [](Refinement_Model::Refinement_Job&, int n) { Calls().push_back("statistics " + std::to_string(n)); };
    r.Analyse_U_Tensor = nullptr;
    return r;
}

// The job of data/cycle_results/cycle_results_listing.f90.
struct Cycle_Results_Job : ::testing::Test {
    // Builds the job from scratch. The limits must be in place before the allocation and the
    // arrays allocated before VX, RJAC and the box limits are filled. The third limit, 20, comes
    // back as the number of stored flags.
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 20, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Calls().clear();
        Cycle_Results_Calls = Recording_Routines();
        Job.Nph = 1;
        // With two cycles, Run(2, ...) is the final one, which also writes the summary and
        // parameter file, while Run(1, ...) is an ordinary cycle.
        Job.NCY = 2;
        Job.Sho = 0;
        Job.Rpa = 1;
        // R_at damps the shifts of positions and Biso, R_an those of the betas and form-factor
        // quantities. The two differ so that a mix-up shows: parameter 4 moves beta11 by 0.5 x
        // 0.0002 = 0.0001, not 0.00016.
        Job.R_at = 0.8f;
        Job.R_an = 0.5f;
        Job.N_Refined_Parameters = 6;
        Job.Current_Chi2 = 1.234f;
        Job.Weighted_Residual_Sum = 4000.0f;

        Pattern_Record& p = Per_Pattern_Block[0];
        p.Pattern_Flag = 1;
        p.Lambda1 = 1.5406f;
        p.Lambda2 = 1.5444f;
        p.Phase[0].Contribution = 1;
        p.Phase[0].Reflection_Count = 123;

        Phase_Record& ph = Phase[0];
        ph.Phase_Name = "Test phase";
        ph.Space_Group_Symbol = "P n m a";
        ph.Jbt = 0;
        ph.Nat = 2;
        ph.Atom_Line_Level = 1;
        ph.Cell.Lengths = {8.48f, 5.40f, 6.96f};

        Atom_Record& pb = Atom[0];
        pb.Atom = "Pb";
        pb.Param[0] = 0.1875f, pb.Param[1] = 0.25f, pb.Param[2] = 0.1667f, pb.Param[3] = 1.2f, pb.Param[4] = 0.5f;
        // X(Pb) and X(O1) share parameter 1 with opposite multipliers, so one shift of 0.002 moves
        // them by -0.0016 and +0.0016.
        Refine(pb, 1, 1, -1.0f);
        Refine(pb, 3, 2, 1.0f);
        Refine(pb, 4, 3, 1.0f);
        pb.Spc = 1, pb.Mult = 4.0f, pb.N_t = 2;
        Atom_Record& o1 = Atom[1];
        o1.Atom = "O1";
        o1.Param[0] = 0.0f, o1.Param[1] = 0.25f, o1.Param[2] = 0.6f, o1.Param[3] = 0.9f, o1.Param[4] = 1.0f;
        o1.Param[12] = 0.0050f, o1.Param[13] = 0.0030f, o1.Param[14] = 0.0020f, o1.Param[15] = 0.0025f;
        Refine(o1, 1, 1, 1.0f);
        Refine(o1, 3, 5, 1.0f);
        Refine(o1, 4, 6, 1.0f);
        // beta11 and beta12 share parameter 4 with multipliers 1 and 0.5. This pair checks both
        // the scaled shift and which of the two quantities the parameter records.
        Refine(o1, 13, 4, 1.0f);
        Refine(o1, 16, 4, 0.5f);
        o1.Spc = 2, o1.Mult = 8.0f, o1.N_t = 2;

        // VX holds the raw shifts before relaxation and multiplier. The diagonal of RJAC holds
        // variances, so the deviations are their square roots: 0.001, 0.002, 1.3, 0.0001, 0.005
        // and 12.5 for parameters 1 to 6.
        const float vx[] = {0.002f, -0.001f, 0.05f, 0.0002f, 0.03f, -0.1f};
        const float rjac[] = {1.0e-6f, 4.0e-6f, 1.69f, 1.0e-8f, 2.5e-5f, 156.25f};
        for (int n = 1; n <= 6; ++n) {
            Parameter_Arrays.VX[std::size_t(n - 1)] = vx[n - 1];
            Parameter_Arrays.RJAC(n - 1, n - 1) = rjac[n - 1];
        }
        // Parameter 5 in the box [0, 0.61].
        Job.Nre = 1;
        // These arrays are indexed by parameter number minus one. Z(O1) starts at 0.6 and its
        // damped shift is 0.8 x 0.03 = 0.024, so 0.624 would pass the upper limit 0.61.
        Parameter_Arrays.NUMPAR[4] = 1;
        Parameter_Arrays.VLIM1[4] = 0.0f;
        Parameter_Arrays.VLIM2[4] = 0.61f;

        Job.NLI = 1;
        // The restraint is parameter 1 + 2 x parameter 3 - parameter 6 = 1. Its calculated value
        // is set by hand to 0.95 and not derived from the atoms; the sum formed below is 1.234 /
        // 0.0001 x 0.0025 = 30.85.
        Linear_Restraint_Record& r = Job.Linear_Restraint[0];
        r.Identifier = "SUMOCC";
        r.N_Coeff = 3;
        r.Restraint_Coeff = {1.0f, 2.0f, -1.0f};
        r.Param_Number = {1, 3, 6};
        r.Restraint_Value = 1.0f;
        r.Restraint_Sigma = 0.01f;
        r.Restraint_Calc = 0.95f;
        // LR as the restraint step forms it: w (obs - calc)^2 with w = Chi2 / sigma^2.
        Job.Linear_Restraint_Sum = Job.Current_Chi2 / (0.01f * 0.01f) * (1.0f - 0.95f) * (1.0f - 0.95f);
    }
    // The routine table, limits and model are global, so they are put back for the tests that
    // follow. Some tests call TearDown and SetUp in their body to start afresh; the pair must stay
    // together, because the framework calls TearDown once more at the end.
    void TearDown() override {
        Cycle_Results_Calls = Refinement_Cycle::Default_Cycle_Results_Routines();
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // Ties quantity k of an atom, counted from 1, to parameter n with multiplier m. The quantity
    // then moves by relaxation factor x m x VX(n); a parameter number of 0 leaves it fixed.
    static void Refine(Atom_Record& a, int k, int n, float m) {
        a.Param_Number[std::size_t(k - 1)] = n;
        a.Code[std::size_t(k - 1)] = m;
    }

    // Runs Write_Cycle_Results(c, code) with the three files open; their text and the screen.
    struct Output {
        std::string listing, summary, parameters;
        std::vector<std::string> screen;
    };
    static Output Run(int c, int code, const std::string& name) {
        Output out;
        // The report files on units 7, 8 and 2 and the screen capture must exist before the call,
        // and their text is copied out while they are still in scope.
        test_support::Report_File listing(7, name + "_out");
        test_support::Report_File summary(8, name + "_sum");
        test_support::Report_File parameters(2, name + "_rpa");
        Screen_Message_Capture screen;
        Write_Cycle_Results(Refinement_Model::Process_Job, c, code);
        out.listing = listing.Output();
        out.summary = summary.Output();
        out.parameters = parameters.Output();
        out.screen = screen.Lines();
        return out;
    }
    // Takes atom and quantity counted from 1, as in the comments and the listing: 1 to 3 are the
    // coordinates, 4 is Biso, 13 to 18 the betas.
    static float V(int atom, int k) { return Atom[std::size_t(atom - 1)].Param[std::size_t(k - 1)]; }
};

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "cycle_results" / name);
}

// Cycle 2 of 2 with code 0 is final, so one run fills all three files. They are compared whole,
// line by line, and an extra or missing line fails as well as a wrong digit.
TEST_F(Cycle_Results_Job, FinalCycleListingSummaryAndParameterFileMatchTheFormats) {
    const Output out = Run(2, 0, "cycle_results_fixture");
    EXPECT_EQ(test_support::Split_Lines(out.listing), Fixture("listing.txt"));
    EXPECT_EQ(test_support::Split_Lines(out.summary), Fixture("summary.txt"));
    EXPECT_EQ(test_support::Split_Lines(out.parameters), Fixture("parameters.txt"));
    EXPECT_EQ(out.screen, std::vector<std::string>{"    => Global user-weigthed Chi2 (Bragg contrib.):          1.2340"});
}

TEST_F(Cycle_Results_Job, ShiftsUseRelaxationFactorsMultipliersAndTheBox) {
    Run(2, 0, "cycle_results_shifts");
    // value += R x m x VX(n), computed here in single precision.
    struct Row {
        int atom, k;
        float before, R, m, vx;
    };
    // Quantities up to 4 use R_at = 0.8, those from 13 on R_an = 0.5. For X(Pb) this gives 0.1875
    // - 0.0016 = 0.1859. Z(O1) is absent because its box cuts the shift short.
    const Row rows[] = {{1, 1, 0.1875f, 0.8f, -1.0f, 0.002f}, {1, 3, 0.1667f, 0.8f, 1.0f, -0.001f},
                        {1, 4, 1.2f, 0.8f, 1.0f, 0.05f},      {2, 1, 0.0f, 0.8f, 1.0f, 0.002f},
                        {2, 4, 0.9f, 0.8f, 1.0f, -0.1f},      {2, 13, 0.005f, 0.5f, 1.0f, 0.0002f},
                        {2, 16, 0.0025f, 0.5f, 0.5f, 0.0002f}};
    for (const Row& r : rows) {
        const float shift = r.R * r.m * r.vx;
        EXPECT_FLOAT_EQ(V(r.atom, r.k), r.before + shift) << "atom " << r.atom << " quantity " << r.k;
    }
    EXPECT_FLOAT_EQ(V(1, 2), 0.25f);  // fixed
    EXPECT_FLOAT_EQ(V(2, 3), 0.61f);  // stopped by its box
    EXPECT_EQ(Process_Job.Cycle_Results_State.Out_Of_Limits, 1);
    // The stopped parameter is listed by its number, positive here at the upper limit; the run on
    // a control file expects the negated number for a lower limit.
    EXPECT_EQ(Parameter_Arrays.JPOUT[0], 5);

    // Parameter 1 is shared by X(Pb) (m = -1) and X(O1) (m = +1): O1 records it.
    const auto& a = Parameter_Arrays;
    // VALX and SVALX are indexed by the parameter number itself, while VX and DVX use the number
    // minus one. Parameter 1 is therefore VALX[1] but DVX[0].
    EXPECT_FLOAT_EQ(a.VALX[1], V(2, 1));
    EXPECT_FLOAT_EQ(a.SVALX[1], 0.001f);
    EXPECT_FLOAT_EQ(a.DVX[0], 0.8f * 0.002f);
    // The standard deviation is recorded and listed as computed, 1.3 and 12.5.
    EXPECT_FLOAT_EQ(a.SVALX[3], 1.3f);
    EXPECT_FLOAT_EQ(a.SVALX[6], 12.5f);
    // The cycle arrays are indexed by quantity, not parameter, and are reused from atom to atom.
    // Slot 3 is Biso, and what remains after the run belongs to O1, the last atom, whose Biso is
    // parameter 6.
    EXPECT_FLOAT_EQ(Process_Job.Cycle_Results_State.Cycle_Sigmas[3], 12.5f);
    // The boxed parameter records the value at the limit and the computed shift.
    EXPECT_FLOAT_EQ(a.VALX[5], 0.61f);
    // Z(O1) really moved by 0.01, from 0.6 to 0.61, but the recorded shift stays the computed
    // 0.024.
    EXPECT_FLOAT_EQ(a.DVX[4], 0.8f * 0.03f);
    // beta11 (m = 1) records parameter 4, not beta12 (m = 0.5) met after it.
    EXPECT_FLOAT_EQ(a.VALX[4], V(2, 13));
}

TEST_F(Cycle_Results_Job, FlagsChooseTheBlocksButEveryShiftIsApplied) {
    // Each case gives Sho, NCY, the cycle and the code passed in, then the blocks expected. A
    // nonzero code signals convergence and makes cycle 2 of 5 write what a last cycle writes.
    struct Case {
        const char* what;
        int sho, ncy, c, code;
        bool listing, summary, convergence;
    };
    const Case cases[] = {
        {"Sho 1, ordinary cycle: nothing listed", 1, 3, 1, 0, false, false, false},
        {"Sho 0, ordinary cycle: listing only", 0, 3, 1, 0, true, false, false},
        {"Sho 1, last cycle: both", 1, 3, 3, 0, true, true, false},
        {"convergence before NCY: both, with the convergence lines", 1, 5, 2, 123, true, true, true},
    };
    for (const Case& c : cases) {
        // A run shifts the atoms in place, so each case needs a new job; on a reused one X(Pb)
        // would move on from 0.18590 to 0.18430 and the search below would miss it.
        TearDown();
        SetUp();
        SCOPED_TRACE(c.what);
        Job.Sho = c.sho;
        Job.NCY = c.ncy;
        const Output out = Run(c.c, c.code, "cycle_results_flags");
        EXPECT_EQ(out.listing.find(" => CYCLE No.:") != std::string::npos, c.listing);
        EXPECT_EQ(out.listing.find(" Pb       0.18590") != std::string::npos, c.listing);
        EXPECT_EQ(out.listing.find(" => Global user-weigthed Chi2") != std::string::npos, c.listing);
        EXPECT_EQ(out.summary.find(" ==> RESULTS OF REFINEMENT:") != std::string::npos, c.summary);
        // Rpa is 1 in all four cases, yet the parameter file gets its atom lines only when the
        // summary is written too.
        EXPECT_EQ(out.parameters.find("ATOM Pb") != std::string::npos, c.summary);
        EXPECT_EQ(out.listing.find(" =>  Convergence reached at this CYCLE !!!!\n =>  Parameter shifts set to zero\n") !=
                      std::string::npos,
                  c.convergence);
        // The Chi2 line goes to the screen even in the case that lists nothing; the convergence
        // lines come before it.
        std::vector<std::string> screen{"    => Global user-weigthed Chi2 (Bragg contrib.):          1.2340"};
        if (c.convergence)
            screen.insert(screen.begin(), {"  ", " => Convergence reached at this CYCLE !!!!: CYCLE No.       2"});
        EXPECT_EQ(out.screen, screen);
        // Checked outside the flags: Biso(Pb) becomes 1.2 + 0.04 = 1.24 and is recorded for
        // parameter 3 in the silent cycle as well.
        EXPECT_FLOAT_EQ(V(1, 4), 1.2f + 0.8f * 0.05f);
        EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[3], V(1, 4));
    }
}

TEST_F(Cycle_Results_Job, LayerAxisScalesTheListedCoordinateOnly) {
    Phase[0].Layer_Axis = 3;
    Phase[0].Cell.Lengths = {8.48f, 5.40f, 20.0f};
    const Output out = Run(2, 0, "cycle_results_layer");
    // The model keeps the fractional coordinate, 0.1659. Multiplied by the 20.0 axis for printing
    // it is 3.31800, with shift -0.0008 x 20 = -0.016 and deviation 0.002 x 20 = 0.04.
    EXPECT_FLOAT_EQ(V(1, 3), 0.1667f - 0.8f * 0.001f);
    // Z x 20, its shift and deviation x 20; the summary's deviation int(s x 100000 x 20).
    EXPECT_NE(out.listing.find(" Pb       0.18590-0.00160 0.00100  0.25000 0.00000 0.00000  3.31800-0.01600 0.04000"),
              std::string::npos);
    // The exact product is 4000, but int drops the fraction and single precision may land just
    // below. The digits are therefore computed with the same arithmetic instead of being written
    // as a literal.
    const int digits = int(std::sqrt(4.0e-6f) * 100000.0f * 20.0f);
    EXPECT_NE(out.summary.find(" Pb      0.18590( 100)  0.25000(   0)  3.31800(" + std::to_string(digits) + ") "),
              std::string::npos);
}

TEST_F(Cycle_Results_Job, RoutinesCalledForTheOtherQuantitiesInOrder) {
    Job.NPATT = 3;
    // The copies are taken before the changes below, so both inherit the contribution of phase 1,
    // while Int, set later on pattern 1, does not reach pattern 3.
    Per_Pattern_Block[1] = Per_Pattern_Block[0];
    Per_Pattern_Block[2] = Per_Pattern_Block[0];
    Per_Pattern_Block[1].Pattern_Flag = 0;  // excluded
    Per_Pattern_Block[2].Iwg = 1;          // maximum likelihood
    Per_Pattern_Block[0].Int = true;        // integrated intensities: no global statistics
    Per_Pattern_Block[2].Nba = 2;           // Fourier-filtered background
    Per_Pattern_Block[2].Nba_Sign = -1;
    Per_Pattern_Block[2].Background_Filter_Window = 7.5f;
    Per_Pattern_Block[2].NPTS = 100;
    Job.Nph = 2;
    Phase[1] = Phase[0];
    Phase[1].Jbt = -1;  // magnetic: its own routine
    Phase[1].Nat = 0;
    // Phase 2 contributes to pattern 3 alone, so the list has "profile 3 2" but no "profile 1 2".
    // The magnetic step is called once for the phase, not once per pattern.
    Per_Pattern_Block[0].Phase[1].Contribution = 0;
    Per_Pattern_Block[2].Phase[1].Contribution = 1;
    Run(1, 0, "cycle_results_calls");
    // Statistics come first, then the phases in turn, then the pattern globals, R-factors and
    // smoothing. The globals already see one parameter out of limits, which shows that the atoms
    // were shifted before them. Pattern 2 is excluded and appears nowhere.
    const std::vector<std::string> expected{
        "statistics 3", "profile 1 1", "profile 3 1", "magnetic 0 2 2 1", "profile 3 2", "globals 1 10 1 20",
        "rfactors 1 1", "smooth 3 432"};
    EXPECT_EQ(Calls(), expected);
    // The excluded pattern still has its label, so labels stay aligned with pattern numbers.
    EXPECT_EQ(Labels_Seen(), (std::vector<std::string>{"L.S.", "L.S.", "M.L."}));
}

TEST_F(Cycle_Results_Job, FitLabelsMarkMaximumLikelihoodPatterns) {
    Per_Pattern_Block[0].Iwg = 1;
    Run(1, 0, "cycle_results_labels");
    EXPECT_EQ(Process_Job.Cycle_Results_State.Fit_Method_Label[0], "M.L.");
    // The job has one pattern, so this slot lies past the last one in use and still holds the
    // least-squares label.
    EXPECT_EQ(Process_Job.Cycle_Results_State.Fit_Method_Label[1], "L.S.");
    EXPECT_EQ(Labels_Seen().front(), "M.L.");
}

// Parameter 1 has a nonzero shift, so X(Pb) would read 0.1859 if the flag were ignored. The
// profile step is skipped for such a phase too.
TEST_F(Cycle_Results_Job, UnrefinedPhaseIsNeitherShiftedNorListed) {
    Phase[0].Phase_Without_Refined_Pattern = true;
    const Output out = Run(2, 0, "cycle_results_unrefined");
    EXPECT_FLOAT_EQ(V(1, 1), 0.1875f);
    EXPECT_EQ(out.listing.find("Phase"), std::string::npos);
    for (const std::string& call : Calls()) EXPECT_EQ(call.find("profile"), std::string::npos);
}

TEST_F(Cycle_Results_Job, StoredIntensityPhaseListsAtomsWithoutHeadingAndRFactorsUnderOpt) {
    Phase[0].Jbt = 2;
    Job.Opt = true;
    const Output out = Run(2, 0, "cycle_results_jbt2");
    EXPECT_EQ(out.listing.find(" => New parameters"), std::string::npos);
    EXPECT_NE(out.listing.find(" Pb       0.18590"), std::string::npos);
    EXPECT_EQ(out.summary.find("ATOM PARAMETERS"), std::string::npos);
    EXPECT_EQ(out.summary.find(" Pb "), std::string::npos);
    // Under Opt the R-factor step still runs when the last phase has Jbt = 2, and it is the last
    // routine called.
    EXPECT_EQ(Calls().back(), "rfactors 1 2");
    // A structural phase last under Opt: no phase R-factors.
    TearDown();
    // The rebuild returns Jbt to 0 and empties the call list; otherwise the R-factor entry of the
    // first run would fail the loop below.
    SetUp();
    Job.Opt = true;
    Run(2, 0, "cycle_results_opt");
    for (const std::string& call : Calls()) EXPECT_EQ(call.find("rfactors"), std::string::npos);
}

TEST_F(Cycle_Results_Job, FormFactorPhaseShiftsBetasOnceAndDropsCrazyShifts) {
    // O1 becomes a form-factor atom whose f1 (quantity 19, its moment) is refined with
    // parameter 2, which Z(Pb) gives up.
    auto form_factor_atom = [this](float vx2) {
        Phase[0].Atom_Line_Level = 3;
        Atom[1].N_t = 4;
        Atom[1].Typ = "DIPO";
        Atom[1].Param[18] = 2.0f;
        Refine(Atom[1], 19, 2, 1.0f);
        // Without this, Z(Pb) would also take parameter 2 and jump by 0.8 x 20 = 16.
        Atom[0].Param_Number[2] = 0;
        Parameter_Arrays.VX[1] = vx2;
    };
    // The two runs bracket the cut-off on the damped shift: exactly 10 is still applied, giving 2
    // + 10 = 12, and 10.25 is refused.
    form_factor_atom(20.0f);  // 0.5 x 20 = 10: kept
    Output out = Run(2, 0, "cycle_results_form_factors");
    EXPECT_FLOAT_EQ(V(2, 13), 0.005f + 0.5f * 0.0002f);  // once, not in both blocks
    EXPECT_FLOAT_EQ(V(2, 16), 0.0025f + 0.5f * 0.5f * 0.0002f);
    EXPECT_FLOAT_EQ(V(2, 19), 12.0f);
    EXPECT_NE(out.listing.find("\n        Magnetic Vaviru:    12.0000 (+/-     0.0020) Bohr magnetons\n\n"),
              std::string::npos);
    EXPECT_NE(out.summary.find("\n        Magnetic Vaviru:    12.0000 (+/-     0.0020) Bohr magnetons\n\n"),
              std::string::npos);
    // The one line is the Chi2 message, so a shift of exactly 10 raises no warning.
    EXPECT_EQ(out.screen.size(), 1u);

    TearDown();
    SetUp();
    form_factor_atom(20.5f);  // 10.25: dropped
    // Sho 1 in cycle 2 of 5 switches off the ordinary listing, which leaves the warning as the
    // whole listing text.
    Job.Sho = 1;
    Job.NCY = 5;
    out = Run(2, 0, "cycle_results_crazy");
    // A refused shift leaves the moment at its old value, and the parameter is recorded with that
    // value, zero shift and zero deviation instead of the 0.002 from RJAC.
    EXPECT_FLOAT_EQ(V(2, 19), 2.0f);
    EXPECT_FLOAT_EQ(Process_Job.Cycle_Results_State.Cycle_Shifts[18], 0.0f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[2], 2.0f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[2], 0.0f);
    ASSERT_EQ(out.screen.size(), 3u);
    EXPECT_EQ(out.screen[0], " =>  Warning! A form-factor parameter is undergoing a crazy variation!");
    EXPECT_EQ(out.screen[1], " =>  Program is fixing such parameter to its previous value!");
    // The listing gets the warning whatever the listing flag, and nothing else.
    EXPECT_EQ(out.listing, "\n ----> Warning! Some form-factor parameter is undergoing a crazy variation!\n"
                           "       Program is fixing such parameter to its previous value (s.d. unreliable)\n");
}

TEST(Cycle_Results_Sizes, StoredFlagsCoverEveryParameterNumber) {
    // Parameter numbers above 1800 (MaxPARAM 2000) are recorded like any other.
    Reset_Model_Defaults(Process_Job);
    // Written without the fixture because it needs room for 2000 parameters. The flags must be
    // sized by this limit, not by the 1900 parameters refined.
    Refinement_Limits = {10, 10, 2000, 4};
    Job.NPATT = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Cycle_Results_Calls = Recording_Routines();
    Job.Nph = 1;
    Job.NCY = 1;
    Job.Sho = 1;
    Job.R_at = 1.0f;
    Job.N_Refined_Parameters = 1900;
    Phase[0].Nat = 1;
    Phase[0].Jbt = 0;
    Per_Pattern_Block[0].Pattern_Flag = 1;
    Atom[0].Param_Number[0] = 1900;
    Atom[0].Code[0] = 1.0f;
    // The coordinate starts at zero after the reset, and R_at and the multiplier are 1, so value
    // and shift are both 0.25 and the deviation is the root of 0.04, 0.2.
    Parameter_Arrays.VX[1899] = 0.25f;
    Parameter_Arrays.RJAC(1899, 1899) = 0.04f;
    test_support::Report_File listing(7, "cycle_results_sizes_out");
    test_support::Report_File summary(8, "cycle_results_sizes_sum");
    Screen_Message_Capture screen;
    Write_Cycle_Results(Refinement_Model::Process_Job, 1, 0);
    EXPECT_EQ(Process_Job.Cycle_Results_State.Stored_This_Cycle.size(), 2000u);
    EXPECT_EQ(Process_Job.Cycle_Results_State.Stored_This_Cycle[1899], 1);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[1900], 0.25f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[1900], 0.2f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[1899], 0.25f);
    // Does the work of the fixture's TearDown by hand. The checks above are EXPECTs, which carry
    // on after a failure, so this is still reached when one fails.
    Cycle_Results_Calls = Refinement_Cycle::Default_Cycle_Results_Routines();
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    Reset_Model_Defaults(Process_Job);
}

TEST_F(Cycle_Results_Job, MagneticPhaseGoesToTheMagneticStep) {
    // Puts the real magnetic step back while the other routines stay recorders. Jbt = 1 sends the
    // phase there, and with Sho 0 the ordinary cycle 1 is listed, so the heading it writes can be
    // looked for.
    Cycle_Results_Calls.Magnetic_Results = Refinement_Cycle::Default_Cycle_Results_Routines().Magnetic_Results;
    Phase[0].Jbt = 1;
    test_support::Report_File listing(7, "cycle_results_magnetic_out");
    test_support::Report_File summary(8, "cycle_results_magnetic_sum");
    Write_Cycle_Results(Refinement_Model::Process_Job, 1, 0);
    EXPECT_NE(listing.Output().find(" => Magnetic moment parameters, shifts, and standard deviations"), std::string::npos);
}

}  // namespace
