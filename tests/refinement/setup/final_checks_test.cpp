/*
 * Exercises the checks made on a job whose phases, atoms and parameter numbers are already set:
 * gaps in the numbering, size parameters without effect, zero variances, rescaling, array limits
 * and calculation modes. Job, Phase, Atom, Per_Pattern_Block and the arrays are global, so a test
 * fills them, calls the function under test and reads the results from the same places. Messages
 * are read from report unit 7 and from a screen capture, and a fatal finding arrives as a
 * Refinement_Stop exception.
 */
#include "refinement/setup/final_checks.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

using report_test::Lines_Of;

// Works only while a test is running: outside one, GoogleTest returns a null pointer for the
// current test.
std::string Test_Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class FinalChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the reset clears what an earlier test left in the globals, the limits
        // and counts follow, and the allocation comes last so that the arrays are made with those
        // values in place.
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxPOINT = 32;
        Refinement_Limits.MaxREFLX = 4;
        Refinement_Limits.MaxPARAM = 8;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 1;
        Job.Nph = 2;
        // The atoms of all phases follow each other in Atom: with 2 and 3 atoms, Atom[0] and
        // Atom[1] belong to phase 1 and Atom[2] to Atom[4] to phase 2. The tests place their
        // parameter numbers by this layout.
        Phase[0].Nat = 2;
        Phase[1].Nat = 3;
        Allocate_Refinement_Arrays(Process_Job);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
    }
    // Returns what was written to unit 7 since the last call and starts an empty report, so a
    // second call in a row gives no lines. Tables depend on this to see the messages of one row at
    // a time.
    std::vector<std::string> Listing() {
        std::vector<std::string> lines = Lines_Of(listing_->Output());
        // The old report must go before the new one is made, since both use unit 7 and the same
        // name; a plain assignment would build the new one while the old still existed.
        listing_.reset();
        runtime::Close(7);
        listing_ = std::make_unique<test_support::Report_File>(7, Name());
        return lines;
    }
    // The process id keeps the reports of two processes running the same test apart.
    static std::string Name() { return "final_checks_" + Test_Name() + "_" + std::to_string(::getpid()); }
    std::unique_ptr<test_support::Report_File> listing_ = std::make_unique<test_support::Report_File>(7, Name());
};

// Numbers 1, 2, 4, 5 and 6 are carried in each row, so 3 is the one in doubt. A propagation vector
// or a domain population is enough to fill the gap; with neither, the check must stop.
TEST_F(FinalChecks, EveryRefinedNumberMustBeUsedSomewhere) {
    struct Case {
        const char* what;
        int kvec_number;           // propagation-vector component of phase 2 (0 none)
        int domain_number;         // population of phase 2's first magnetic domain (0 none)
        // Only whether this is empty is used: it selects the branch that expects a stop, and the
        // messages there are written out for parameter 3.
        std::vector<int> holes;
    };
    const Case cases[] = {
        {"3 used by a propagation vector only", 3, 0, {}},
        {"3 used by a domain population only", 0, 3, {}},
        {"3 used nowhere", 0, 0, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp once per test, not per row, so the row does it by hand to start
        // from clean records. The framework's own TearDown then releases the arrays of the last
        // row.
        TearDown();
        SetUp();
        Job.N_Refined_Parameters = 6;
        Per_Pattern_Block[0].Pattern_Param_Number[0] = 1;
        Per_Pattern_Block[0].Phase[0].Profile_Param_Number[17] = 2;
        Atom[0].Param_Number[3] = 5;   // phase 1
        Atom[3].Param_Number[0] = 4;   // phase 2
        Atom[4].Param_Number[9] = 6;   // phase 2
        Atom[4].Param_Number[10] = 1;  // met first in the pattern
        Atom[2].Param_Number[2] = 6;   // phase 2's first atom: counted once for phase 2
        Phase[1].Nvk = 1;
        // Parameter numbers of vector components and populations are stored as floats, with 0 for
        // none.
        Phase[1].Propagation_Vector_Param_Numbers[0] = {0.0f, float(c.kvec_number), 0.0f};
        // The slot counts from 1, so 1 refers to Magnetic_Domain_Set[0].
        Phase[1].Domain_Slot = 1;
        Job.Magnetic_Domain_Set[0] = Magnetic_Domain_Set_Record{};
        Job.Magnetic_Domain_Set[0].N_Domains = 2;
        Job.Magnetic_Domain_Set[0].Domain[0].Population_Param_Number = {float(c.domain_number), 0.0f};
        Screen_Message_Capture screen;
        if (c.holes.empty()) {
            Check_Normal_Matrix(Process_Job);
            EXPECT_TRUE(screen.Lines().empty());
            EXPECT_TRUE(Listing().empty());
        } else {
            EXPECT_THROW(Check_Normal_Matrix(Process_Job), Refinement_Model::Refinement_Stop);
            const std::vector<std::string> expected{" => Hole in the matrix!, element      3in the Normal matrix is missing"};
            EXPECT_EQ(Listing(), expected);
            ASSERT_EQ(screen.Lines().size(), 2u);
            EXPECT_EQ(screen.Lines()[0], " => Hole in the matrix!, missing element:     3");
            EXPECT_NE(screen.Lines()[1].find("Hole(s) in the Normal Matrix"), std::string::npos);
        }
        // The counts must also be right after a stop. Phase 2's atoms carry 6, 4, 6 and 1: the
        // repeated 6 counts once and 1 already belongs to the pattern, which leaves 2. Parameter 3
        // on a vector or population does not raise the count.
        EXPECT_EQ(Phase[0].Refined_Atom_Parameter_Count, 1);  // 5
        EXPECT_EQ(Phase[1].Refined_Atom_Parameter_Count, 2);  // 4 and 6
    }
}

// Profile slot 51 of phase 1 holds parameter 3. When nothing reads the slot, its number is
// cleared; if no other quantity carries 3, the last parameter, 6, is renumbered to 3 and the count
// falls from 6 to 5.
TEST_F(FinalChecks, LorentzianSizeWithoutASizeModelIsNotRefined) {
    struct Case {
        const char* what;
        int size_model, str;
        int shared;                  // another quantity of parameter 3 (0 none)
        bool dropped;
        int count;                   // refined parameters afterwards
        int atom_number;             // number of the atom quantity that held 6
    };
    // The second row also shows that Str 1 does not make the slot count as used, while Str 2 in
    // the last row does.
    const Case cases[] = {
        {"alone: the last parameter takes its number", 0, 0, 0, true, 5, 3},
        {"shared with a pattern quantity: the number stays", 0, 1, 3, true, 6, 6},
        {"size model 15 reads it", 15, 0, 0, false, 6, 6},
        {"Str 2 reads it as a generalised size coefficient", 0, 2, 0, false, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Job.N_Refined_Parameters = 6;
        Maximum_Lcode = 6;
        Phase[0].Size_Model = c.size_model;
        Phase[0].Str = c.str;
        // Phase 2 has a size model of its own, so its parameter 4 must survive in each row: the
        // decision is made phase by phase.
        Phase[1].Size_Model = 17;
        auto& pat = Per_Pattern_Block[0];
        pat.Pattern_Param_Number[0] = 1;
        pat.Pattern_Param_Number[1] = c.shared;
        pat.Phase[0].Profile_Param_Number[0] = 2;
        pat.Phase[0].Profile_Param_Number[50] = 3;
        pat.Phase[0].Profile_Code[50] = 1.0f;
        pat.Phase[1].Profile_Param_Number[50] = 4;  // phase 2 has a size model: refined
        Atom[0].Param_Number[0] = 5;
        Atom[2].Param_Number[1] = 6;
        auto& par = Parameter_Arrays;
        // The two arrays are indexed differently: the value of parameter p is in VALX[p], its name
        // in NAMPAR[p - 1]. After 6 has become 3, the value 60 is therefore expected in VALX[3]
        // and the name P6 in NAMPAR[2].
        for (int p = 1; p <= 6; ++p) {
            par.VALX[std::size_t(p)] = 10.0f * float(p);
            par.NAMPAR[std::size_t(p - 1)] = "P" + std::to_string(p);
        }
        Job.NLI = 1;
        // The restraint and the ILI list both refer to parameter 6, so they must follow the
        // renumbering; otherwise they would point at a number beyond the new count.
        Job.Linear_Restraint[0].Param_Number = {6, 2};
        Job.Nre = 1;
        par.ILI[0] = 6;
        Screen_Message_Capture screen;
        Drop_Ineffective_Parameters(Process_Job);
        EXPECT_EQ(Job.N_Refined_Parameters, c.count);
        EXPECT_EQ(Atom[2].Param_Number[1], c.atom_number);
        EXPECT_EQ(Job.Linear_Restraint[0].Param_Number[0], c.atom_number);
        EXPECT_EQ(par.ILI[0], c.atom_number);
        EXPECT_EQ(pat.Phase[1].Profile_Param_Number[50], 4);
        // Taken once into a variable because reading the listing also empties it.
        const std::vector<std::string> listing = Listing();
        if (!c.dropped) {
            EXPECT_EQ(pat.Phase[0].Profile_Param_Number[50], 3);
            EXPECT_TRUE(listing.empty());
            EXPECT_TRUE(screen.Lines().empty());
            continue;
        }
        // Number and code are cleared even when the pattern quantity keeps parameter 3 in use;
        // sharing only prevents the renumbering.
        EXPECT_EQ(pat.Phase[0].Profile_Param_Number[50], 0);
        EXPECT_EQ(pat.Phase[0].Profile_Code[50], 0.0f);
        const std::string line =
            " => LorSiz of phase 1 in pattern 1 (parameter 3) cannot change the pattern with Size-Model 0: not refined";
        EXPECT_EQ(listing, std::vector<std::string>{line});
        EXPECT_EQ(screen.Lines(), std::vector<std::string>{line});
        if (c.count == 5) {
            // The last parameter moved with its value and name; the matrix has no hole.
            EXPECT_EQ(par.VALX[3], 60.0f);
            EXPECT_EQ(par.NAMPAR[2], "P6");
            EXPECT_EQ(Maximum_Lcode, 5);
        }
        // Throws if the numbering has a gap. In the first row 3 is now on the atom, in the second
        // still on the pattern quantity.
        Check_Normal_Matrix(Process_Job);
    }
}

// A single-crystal calculation has no matrix and keeps its count. A search counts the
// parameters it moves (the limited ones) met in a phase's atoms, for the reduced chi-squared of
// its cost; a number below the largest limited one that nothing carries is no hole there.
TEST_F(FinalChecks, SearchesCountTheirLimitedAtomParameters) {
    for (const auto& [cry, count] : {std::pair{4, 7}, {2, 2}, {3, 2}, {-3, 2}}) {
        SCOPED_TRACE("Cry " + std::to_string(cry));
        TearDown();
        SetUp();
        Job.Cry = cry;
        Job.N_Refined_Parameters = 5;
        Job.Nre = 3;
        // The first Nre entries of ILI name the limited parameters, here 1, 3 and 5. Atoms of
        // phase 1 carry 1 and 3, nothing carries 5, and 2 is not in the list, so a search counts
        // 2.
        Parameter_Arrays.ILI[0] = 1;
        Parameter_Arrays.ILI[1] = 3;
        Parameter_Arrays.ILI[2] = 5;
        Atom[0].Param_Number[0] = 1;  // limited, phase 1
        Atom[1].Param_Number[3] = 3;  // limited, phase 1
        Atom[1].Param_Number[4] = 2;  // carried but not limited: the search never moves it
        // The preset 7 tells a count left alone (Cry 4) from one made afresh (2 in the other
        // rows).
        Phase[0].Refined_Atom_Parameter_Count = 7;
        Screen_Message_Capture screen;
        Check_Normal_Matrix(Process_Job);  // 4 and 5 carried nowhere: no stop
        EXPECT_TRUE(screen.Lines().empty());
        EXPECT_TRUE(Listing().empty());
        EXPECT_EQ(Phase[0].Refined_Atom_Parameter_Count, count);
        EXPECT_EQ(Phase[1].Refined_Atom_Parameter_Count, 0);
    }
}

TEST_F(FinalChecks, ZeroVariancePointsAreRepaired) {
    // SetUp allocated for one pattern, so the arrays are released and made again once NPATT is 2.
    Deallocate_Refinement_Arrays(Process_Job);
    Job.NPATT = 2;
    Allocate_Refinement_Arrays(Process_Job);
    for (int n = 0; n < 2; ++n) {
        Per_Pattern_Block[std::size_t(n)].NPTS = 4;
        for (int i = 0; i < 4; ++i) {
            Pattern_Point_Arrays.TXV(i, n) = 10.0f + 2.5f * float(i);
            Pattern_Point_Arrays.Y(i, n) = 7.0f;
            Pattern_Point_Arrays.VAR(i, n) = 5.0f;
        }
        // The smallest variance that is tested as acceptable. It must stay as it is, while 0 and
        // negative values are repaired, so the test for zero may not use a tolerance as large as
        // 2.0e-6.
        Pattern_Point_Arrays.VAR(0, n) = 2.0e-6f;
        Pattern_Point_Arrays.VAR(2, n) = 0.0f;
        Pattern_Point_Arrays.VAR(3, n) = -1.0f;
    }
    Per_Pattern_Block[1].Int = true;  // integrated intensities: not touched
    Repair_Zero_Variances(Process_Job);
    // Steps are numbered from 1: indices 2 and 3 give steps 3 and 4, at 10 + 2 x 2.5 = 15 and
    // 17.5.
    const std::vector<std::string> expected{
        " => Zero counts at step no.      3 at 2theta/TOF/E(KeV):        15.0000  Intensity fixed to 1.0 and variance to 1E6",
        " => Zero counts at step no.      4 at 2theta/TOF/E(KeV):        17.5000  Intensity fixed to 1.0 and variance to 1E6",
    };
    EXPECT_EQ(Listing(), expected);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(0, 0), 2.0e-6f);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.Y(2, 0), 1.0f);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(2, 0), 1.0e6f);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(3, 0), 1.0e6f);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(2, 1), 0.0f);

    // With Cry 1 the repair does nothing, so a variance set to 0 stays 0.
    Job.Cry = 1;
    Pattern_Point_Arrays.VAR(0, 0) = 0.0f;
    Repair_Zero_Variances(Process_Job);
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(0, 0), 0.0f);
}

// Phase 1 of integrated intensities (Irf 4) in one pattern; phase 2 absent.
TEST_F(FinalChecks, IntegratedIntensityPhasesAreRescaledFromTheFirstComparison) {
    struct Case {
        const char* what;
        // What the comparison callback returns for phase 1. The rows show 1.4 leaving the values
        // alone, 1.6 and 0.4 changing them, and 0 meaning that there was nothing to compare.
        float ratio;
        int jbt;
        bool scale_refined;
        float scale_factor, moment_factor, second_moment_factor;  // on slot 1, components 1 and 2
    };
    // Magnetic intensity goes with the square of the moment, so a ratio of 1.6 multiplies the
    // moments by its square root, about 1.265.
    const float root = std::sqrt(1.6f);
    const Case cases[] = {
        {"ratio 1.4: kept", 1.4f, 0, true, 1.0f, 1.0f, 1.0f},
        {"ratio 1.6: scales", 1.6f, 0, true, 1.6f, 1.0f, 1.0f},
        {"ratio 0.4: scales", 0.4f, 3, true, 0.4f, 1.0f, 1.0f},
        {"magnetic phase, scale refined: kept", 1.6f, 1, true, 1.0f, 1.0f, 1.0f},
        {"magnetic phase, scale fixed: moments", 1.6f, 1, false, 1.0f, root, root},
        {"spherical moments: the moduli only", 1.6f, -1, false, 1.0f, root, 1.0f},
        {"nuclear phase, scale fixed: kept", 1.6f, 0, false, 1.0f, 1.0f, 1.0f},
        // No significant reflection to compare (the ratio is then 0): nothing is rescaled.
        {"no comparison, scale refined: kept", 0.0f, 0, true, 1.0f, 1.0f, 1.0f},
        {"no comparison, magnetic phase: moments kept", 0.0f, 1, false, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Job.Nph = 1;
        Job.N_Refined_Parameters = 3;
        Phase[0].Jbt = c.jbt;
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        pp.Irf = 4;
        pp.Profile_Value[0] = 2.0f;
        pp.Profile_Value[11] = 3.0f;  // slot 12, refined
        pp.Profile_Value[36] = 5.0f;  // slot 37, not refined
        // This number decides whether the scale counts as refined. With 0, slot 12 keeps its value
        // too, although it still has a number of its own.
        pp.Profile_Param_Number[0] = c.scale_refined ? 1 : 0;
        pp.Profile_Param_Number[11] = 2;
        Atom[0].Mag = 1;
        Atom[1].Mag = 0;
        for (int a = 0; a < 2; ++a)
            for (int m = 0; m < 6; ++m) {
                // Components 1 to 6 hold the values 1 to 6. The third has no parameter number and
                // must stay 3, even when its neighbours are multiplied.
                Atom[std::size_t(a)].Param[std::size_t(5 + m)] = 1.0f + float(m);
                Atom[std::size_t(a)].Param_Number[std::size_t(5 + m)] = m == 2 ? 0 : 3;
            }
        int calls = 0;
        // The callback receives the pattern number, counted from 1, and returns one ratio for each
        // phase; it must be called exactly once.
        Check_Sizes_And_Rescale(Process_Job, [&](int n) {
            ++calls;
            EXPECT_EQ(n, 1);
            std::array<float, Max_Phases> r{};
            r[0] = c.ratio;
            return r;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_FLOAT_EQ(pp.Profile_Value[0], 2.0f * c.scale_factor);
        EXPECT_FLOAT_EQ(pp.Profile_Value[11], 3.0f * c.scale_factor);
        EXPECT_FLOAT_EQ(pp.Profile_Value[36], 5.0f);
        EXPECT_FLOAT_EQ(Atom[0].Param[5], 1.0f * c.moment_factor);
        EXPECT_FLOAT_EQ(Atom[0].Param[6], 2.0f * c.second_moment_factor);
        EXPECT_FLOAT_EQ(Atom[0].Param[7], 3.0f);  // no parameter number
        EXPECT_FLOAT_EQ(Atom[0].Param[8], 4.0f * c.moment_factor);
        EXPECT_FLOAT_EQ(Atom[1].Param[5], 1.0f);  // not magnetic
        EXPECT_EQ(pp.Irf, 4);
    }
}

TEST_F(FinalChecks, NoComparisonWhereItDoesNotApply) {
    struct Case {
        const char* what;
        int npatt, uni, cry;
        bool domains;
    };
    const Case cases[] = {
        {"two patterns", 2, 0, 0, false}, {"Laue pattern", 1, 10, 0, false},
        {"Cry 4", 1, 0, 4, false},       {"domains", 1, 0, 0, true},
    };
    // No reset is needed between rows, because each row assigns all the settings that vary.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job.NPATT = c.npatt;
        Job.Cry = c.cry;
        Job.Domains_Present = c.domains;
        // Both patterns get an integrated-intensity phase, so a missing call is due to the row's
        // setting and not to a lack of such phases.
        for (int n = 0; n < 2; ++n) {
            Per_Pattern_Block[std::size_t(n)].Uni = c.uni;
            Per_Pattern_Block[std::size_t(n)].Phase[0].Irf = 4;
        }
        bool called = false;
        Check_Sizes_And_Rescale(Process_Job, [&](int) {
            called = true;
            return std::array<float, Max_Phases>{};
        });
        EXPECT_FALSE(called);
    }
}

// Points, reflections and integrated observations share the 32 places of MaxPOINT, and their sum
// must stay below it: 14 + 10 + 5 + 2 = 31 passes, 15 points make 32 and stop.
TEST_F(FinalChecks, PointsAndReflectionsMustFitTheLimit) {
    Per_Pattern_Block[0].Phase[0].Reflection_Count = 10;
    Per_Pattern_Block[0].Phase[1].Reflection_Count = 5;
    Per_Pattern_Block[0].Phase[1].Nobs_Integrated = 2;
    Per_Pattern_Block[0].NPTS = 14;  // 32 - 17 = 15 is the first that does not fit
    // A phase with Jbt -2 and Irf 4 comes out with Irf 2, while phase 1 keeps its 0.
    Phase[1].Jbt = -2;
    Per_Pattern_Block[0].Phase[1].Irf = 4;
    EXPECT_NO_THROW(Check_Sizes_And_Rescale(Process_Job, nullptr));
    EXPECT_EQ(Per_Pattern_Block[0].Phase[1].Irf, 2);
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Irf, 0);
    Per_Pattern_Block[0].NPTS = 15;
    // Capture starts after the successful call, so the single line expected belongs to the stop.
    Screen_Message_Capture screen;
    EXPECT_THROW(Check_Sizes_And_Rescale(Process_Job, nullptr), Refinement_Model::Refinement_Stop);
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_NE(screen.Lines()[0].find("Too many reflections or too many points!"), std::string::npos);
}

// The table fills this by position: {0, 1, 7} is Jbt 0, Jtyp 1 and Npr 7, with Str 0 and the phase
// taking part.
struct Phase_Setting {
    int jbt = 0, jtyp = 0, npr = 0, str = 0;
    bool taking_part = true;
};

TEST_F(FinalChecks, CalculationModeOfEachPattern) {
    struct Case {
        const char* what;
        int uni;
        std::vector<Phase_Setting> phases;
        int mode;
    };
    // In the row with three phases, the last one is X-ray and would make the pattern a mixed one
    // with mode 0; as it takes no part, the two neutron phases alone give mode 1.
    const Case cases[] = {
        {"neutron Voigt phase", 0, {{0, 1, 7}}, 11},
        {"neutron Voigt phase, time of flight", 1, {{0, 1, 7}}, 10},
        {"X-ray phase", 0, {{0, 0, 5}}, 5},
        {"X-ray phase, strain model", 0, {{0, 2, 12, 1}}, 0},
        {"two neutron phases, another not taking part", 0, {{2, 3, 12}, {0, 1, 5}, {0, 0, 5, 0, false}}, 1},
        {"neutron and X-ray phases", 0, {{0, 1, 5}, {0, 0, 5}}, 0},
        {"magnetic phase", 0, {{1, 1, 7}}, 10},
        {"X-ray rigid body", 0, {{4, 0, 7}}, 10},
        {"no phase", 0, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Model_Defaults(Process_Job);
        Job.Opt = true;
        Job.NPATT = 1;
        Job.Nph = int(c.phases.size());
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = c.uni;
        p.Npr = 7;  // taken by phases whose own Npr is 0
        for (std::size_t q = 0; q < c.phases.size(); ++q) {
            Phase[q].Jbt = c.phases[q].jbt;
            Phase[q].Str = c.phases[q].str;
            p.Phase[q].Jtyp = c.phases[q].jtyp;
            p.Phase[q].Npr = c.phases[q].npr;
            p.Phase[q].Contribution = c.phases[q].taking_part ? 1 : 0;
        }
        Report_Calculation_Modes(Process_Job);
        EXPECT_EQ(p.Calculation_Mode, c.mode);
        // The whole listing is compared literally, blank lines and spelling included, so any
        // rewording of the report must be repeated here.
        const std::vector<std::string> expected{
            " ", " => Optimizations for routine tasks applied:",
            " => Calculation mode for patter#:   1  " + std::string(Calculation_Mode_Name(c.mode)), " "};
        EXPECT_EQ(Listing(), expected);
    }
}

TEST_F(FinalChecks, WithoutOptimisationEveryModeIsGeneral) {
    Job.NPATT = 2;
    // The modes start from other values than 0, so the zeros expected below show that both were
    // overwritten.
    Per_Pattern_Block[0].Calculation_Mode = 5;
    Per_Pattern_Block[1].Calculation_Mode = 11;
    Job.Opt = false;
    Report_Calculation_Modes(Process_Job);
    EXPECT_EQ(Per_Pattern_Block[0].Calculation_Mode, 0);
    EXPECT_EQ(Per_Pattern_Block[1].Calculation_Mode, 0);
    EXPECT_EQ(Listing(), (std::vector<std::string>{" ", " => No optimization for routine tasks"}));
}

// Needs no fixture, since the name depends on the number alone. A number without a mode, such as
// 19, gives an empty name.
TEST(CalculationModeNames, NamesOfTheModes) {
    EXPECT_EQ(Calculation_Mode_Name(0), "CM_GENERAL");
    EXPECT_EQ(Calculation_Mode_Name(9), "CM_GENERAL");
    EXPECT_EQ(Calculation_Mode_Name(10), "CM_PSEUDO_VOIGT");
    EXPECT_EQ(Calculation_Mode_Name(18), "PV_PROFILEMATCH");
    EXPECT_EQ(Calculation_Mode_Name(19), "");
}

}  // namespace
