// The reference lists of the search parameters and the moves, collected values and set values
// they drive, on small hand-built models.
#include "refinement/search/search_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Search;

class SearchParameters : public ::testing::Test {
protected:
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{16, 16, 40, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
    }
    void TearDown() override {
        Reset_Model_Defaults(Process_Job);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
    }
    // Atom `atom` (1..830) kind `kind` (1..64) carries parameter `number` with a multiplier.
    static float& Carry_Atom(int atom, int kind, int number, float multiplier, float value) {
        Atom_Record& a = Atom[std::size_t(atom - 1)];
        a.Param_Number[std::size_t(kind - 1)] = number;
        a.Code[std::size_t(kind - 1)] = multiplier;
        return a.Param[std::size_t(kind - 1)] = value;
    }
    static float& Atom_Value(int atom, int kind) { return Atom[std::size_t(atom - 1)].Param[std::size_t(kind - 1)]; }
    static Phase_Pattern_Record& Pair(int pattern, int phase) {
        return Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    }
    static void Carry_Position(int pattern, int phase, int f, int number, float multiplier, float value) {
        Phase_Pattern_Record& r = Pair(pattern, phase);
        r.Profile_Param_Number[std::size_t(f - 1)] = number;
        r.Profile_Code[std::size_t(f - 1)] = multiplier;
        r.Profile_Value[std::size_t(f - 1)] = value;
    }
    static float Position_Value(int pattern, int phase, int f) { return Pair(pattern, phase).Profile_Value[std::size_t(f - 1)]; }
    // Domain set 1 for `phase`, with n domains.
    static Magnetic_Domain_Set_Record& Domains(int phase, int n, bool chirality) {
        Phase[std::size_t(phase - 1)].Domain_Slot = 1;
        Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
        set.N_Domains = n;
        set.Chirality = chirality;
        return set;
    }
    static Magnetic_Domain_Record& Domain(int d) { return Job.Magnetic_Domain_Set[0].Domain[std::size_t(d - 1)]; }
    static void Carry_Population(int d, int component, int number, float multiplier, float value) {
        Magnetic_Domain_Record& m = Domain(d);
        m.Population_Param_Number[std::size_t(component - 1)] = float(number);
        m.Population_Code[std::size_t(component - 1)] = multiplier;
        m.Population[std::size_t(component - 1)] = value;
    }
    static void Search_Parameters(const std::vector<int>& numbers) {
        Job.Nre = int(numbers.size());
        for (std::size_t l = 0; l < numbers.size(); ++l) {
            Parameter_Arrays.ILI[l] = numbers[l];
            Parameter_Arrays.NUMPAR[std::size_t(numbers[l] - 1)] = 1;
        }
    }
};

// Phase 2 (atoms 3 to 6 after the two of phase 1) in pattern 1, with one search parameter of
// every family: three atoms with multipliers 1, -1 and 0.5; an atom quantity and a position
// sharing a number (the atom wins); two positions; a number nothing carries; a population.
TEST_F(SearchParameters, ReferencesAndMovesOfEveryFamily) {
    Carry_Atom(1, 1, 3, 1.0f, 0.5f);  // phase 1: never referenced for phase 2
    Carry_Atom(3, 1, 3, 1.0f, 0.10f);
    Carry_Atom(4, 1, 3, -1.0f, 0.90f);
    Carry_Atom(5, 2, 3, 0.5f, 0.20f);
    Carry_Atom(6, 4, 5, 1.0f, 1.00f);
    Carry_Position(1, 2, 1, 5, 1.0f, 2.0f);
    Carry_Position(1, 2, 39, 7, 1.0f, 0.1f);
    Carry_Position(1, 2, 98, 7, -2.0f, 0.5f);
    Domains(2, 2, false);
    Carry_Population(1, 1, 11, 1.0f, 0.3f);
    Domain(2).Population[0] = 0.7f;
    Search_Parameters({3, 5, 7, 9, 11});

    Search_Reference_Lists& lists = Search_References;
    Build_Search_References(Process_Job, 1, 2, 4, 2, Job.Nre, lists);
    EXPECT_EQ(lists.Nre, 5);
    const int count[] = {3, 1, -2, 0, -1};
    for (int l = 1; l <= 5; ++l) EXPECT_EQ(lists.Count[std::size_t(l)], count[l - 1]) << "parameter " << l;
    EXPECT_EQ(lists.Atom[1], 65 * 3 + 1);
    EXPECT_EQ(lists.Atom[6], 65 * 4 + 1);  // partners at the running places Nre + 1, Nre + 2
    EXPECT_EQ(lists.Atom[7], 65 * 5 + 2);
    EXPECT_EQ(lists.Atom[2], 65 * 6 + 4);
    EXPECT_EQ(lists.Phase_Pattern[2], 0);  // position 1 is not listed for parameter 5
    EXPECT_EQ(lists.Phase_Pattern[3], 39);
    EXPECT_EQ(lists.Phase_Pattern[8], 98);
    EXPECT_EQ(lists.Domain[5], 1);

    // One pass over the parameters, then parameter 3 rejected and undone.
    struct Move {
        int l;
        float step;
        int place_after;
    };
    const Move moves[] = {{1, 0.1f, 7}, {2, 0.5f, 7}, {3, 0.2f, 8}, {4, 1.0f, 8}, {5, 0.1f, 8}};
    int place = 5;
    for (const Move& m : moves) {
        float step = m.step;
        bool reduced = true;
        Apply_Search_Parameter_Shift(Process_Job, 1, 2, m.l, place, lists, step, reduced);
        EXPECT_EQ(place, m.place_after) << "parameter " << m.l;
        EXPECT_FALSE(reduced);
        EXPECT_EQ(step, m.step);
    }
    EXPECT_FLOAT_EQ(Atom_Value(3, 1), 0.20f);
    EXPECT_FLOAT_EQ(Atom_Value(4, 1), 0.80f);
    EXPECT_FLOAT_EQ(Atom_Value(5, 2), 0.25f);
    EXPECT_FLOAT_EQ(Atom_Value(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(Atom_Value(6, 4), 1.5f);
    EXPECT_FLOAT_EQ(Position_Value(1, 2, 1), 2.0f);
    EXPECT_FLOAT_EQ(Position_Value(1, 2, 39), 0.3f);
    EXPECT_FLOAT_EQ(Position_Value(1, 2, 98), 0.1f);
    EXPECT_FLOAT_EQ(Domain(1).Population[0], 0.4f);
    EXPECT_FLOAT_EQ(Domain(2).Population[0], 0.6f);

    place = 7;
    float back = -0.2f;
    bool reduced = true;
    Apply_Search_Parameter_Shift(Process_Job, 1, 2, 3, place, lists, back, reduced);
    EXPECT_EQ(place, 8);
    EXPECT_FLOAT_EQ(Position_Value(1, 2, 39), 0.1f);
    EXPECT_FLOAT_EQ(Position_Value(1, 2, 98), 0.5f);

    // A second build starts from clean lists.
    Search_Parameters({9});
    Build_Search_References(Process_Job, 1, 2, 4, 2, Job.Nre, lists);
    EXPECT_EQ(lists.Atom[1], 0);
    EXPECT_EQ(lists.Atom[6], 0);
    EXPECT_EQ(lists.Count[1], 0);
}

// Codewords as the control file gives them, decoded by the refinement's own rules: codeword
// sign(m) (10 c + |m|) gives parameter c with multiplier m.
TEST_F(SearchParameters, MovesFollowDecodedCodewords) {
    Job.Nph = 1;
    Phase[0].Nat = 3;
    Pair(1, 1).Contribution = 1;
    const float codes[] = {31.0f, -31.0f, 30.5f};
    for (int a = 1; a <= 3; ++a) {
        Atom[std::size_t(a - 1)].Code[0] = codes[a - 1];
        Atom[std::size_t(a - 1)].Param[0] = 0.5f;
    }
    Pair(1, 1).Profile_Code[0] = 51.0f;
    Pair(1, 1).Profile_Value[0] = 2.0f;
    int highest = 0;
    Decode_Refinement_Codes_Only(Process_Job, highest);
    ASSERT_EQ(highest, 5);
    Search_Parameters({3, 5});
    Build_Search_References(Process_Job, 1, 1, 3, 0, Job.Nre, Search_References);
    int place = 2;
    for (int l = 1; l <= 2; ++l) {
        float step = 0.1f;
        bool reduced = false;
        Apply_Search_Parameter_Shift(Process_Job, 1, 1, l, place, Search_References, step, reduced);
    }
    EXPECT_FLOAT_EQ(Atom_Value(1, 1), 0.6f);
    EXPECT_FLOAT_EQ(Atom_Value(2, 1), 0.4f);
    EXPECT_FLOAT_EQ(Atom_Value(3, 1), 0.55f);
    EXPECT_FLOAT_EQ(Position_Value(1, 1, 1), 2.1f);
    EXPECT_EQ(place, 4);
}

// A move of a domain population is taken from the dependent one (last domain, component 2 with
// chirality domains), halved while it would leave that population outside [0, 1].
TEST_F(SearchParameters, DomainMovesKeepTheDependentPopulationInRange) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool chirality;
        float d1[2], d2[2];  // populations (component 1, component 2) of domains 1 and 2
        int component;       // of domain 1 that carries the parameter
        float multiplier, step;
        float step_after;
        bool reduced;
        float d1_after[2], d2_after[2];
    };
    const Case cases[] = {
        {"halved once", false, {0.3f, 0}, {0.7f, 0}, 1, 1.0f, 0.8f, 0.4f, true, {0.7f, 0}, {0.3f, 0}},
        {"fits", false, {0.3f, 0}, {0.7f, 0}, 1, 1.0f, 0.2f, 0.2f, false, {0.5f, 0}, {0.5f, 0}},
        {"negative multiplier", false, {0.3f, 0}, {0.7f, 0}, 1, -1.0f, 0.5f, 0.25f, true, {0.05f, 0}, {0.95f, 0}},
        {"chirality: component 2 of the last domain gives", true, {0.2f, 0.3f}, {0.1f, 0.4f}, 1, 1.0f, 0.1f, 0.1f,
         false, {0.3f, 0.3f}, {0.1f, 0.3f}},
        {"chirality: a component-2 reference", true, {0.2f, 0.3f}, {0.1f, 0.4f}, 2, 1.0f, 0.1f, 0.1f, false,
         {0.2f, 0.4f}, {0.1f, 0.3f}},
        {"dependent already below 0: a move farther out is dropped", false, {0.5f, 0}, {-0.2f, 0}, 1, 1.0f, 0.1f,
         0.0f, true, {0.5f, 0}, {-0.2f, 0}},
        {"dependent already below 0: a move back is dropped too", false, {0.5f, 0}, {-0.2f, 0}, 1, 1.0f, -0.1f,
         0.0f, true, {0.5f, 0}, {-0.2f, 0}},
        {"dependent above 1: dropped", false, {-0.5f, 0}, {1.5f, 0}, 1, 1.0f, 0.1f, 0.0f, true, {-0.5f, 0},
         {1.5f, 0}},
        {"dependent at 0: a move out ends with no move", false, {1.0f, 0}, {0.0f, 0}, 1, 1.0f, 0.1f, 0.0f, true,
         {1.0f, 0}, {0.0f, 0}},
        {"a step that is not a number moves nothing", false, {0.3f, 0}, {0.7f, 0}, 1, 1.0f, nan, 0.0f, true,
         {0.3f, 0}, {0.7f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Domains(1, 2, c.chirality);
        for (int j = 0; j < 2; ++j) {
            Carry_Population(1, j + 1, 0, 0.0f, c.d1[j]);
            Carry_Population(2, j + 1, 0, 0.0f, c.d2[j]);
        }
        Carry_Population(1, c.component, 20, c.multiplier, c.d1[c.component - 1]);
        Search_Parameters({20});
        Build_Search_References(Process_Job, 1, 1, 0, 0, 1, Search_References);
        ASSERT_EQ(Search_References.Count[1], -1);
        ASSERT_EQ(Search_References.Domain[1], c.component == 1 ? 1 : 3);

        int place = 1;
        float step = c.step;
        bool reduced = !c.reduced;
        Apply_Search_Parameter_Shift(Process_Job, 1, 1, 1, place, Search_References, step, reduced);
        EXPECT_EQ(place, 1);
        EXPECT_FLOAT_EQ(step, c.step_after);
        EXPECT_EQ(reduced, c.reduced);
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(Domain(1).Population[std::size_t(j)], c.d1_after[j], 1e-6f) << "domain 1 component " << j + 1;
            EXPECT_NEAR(Domain(2).Population[std::size_t(j)], c.d2_after[j], 1e-6f) << "domain 2 component " << j + 1;
        }
        // A rejected move is undone by the opposite step.
        float back = -step;
        Apply_Search_Parameter_Shift(Process_Job, 1, 1, 1, place, Search_References, back, reduced);
        EXPECT_FALSE(reduced && back != 0.0f);
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(Domain(1).Population[std::size_t(j)], c.d1[j], 1e-6f) << "undone, domain 1";
            EXPECT_NEAR(Domain(2).Population[std::size_t(j)], c.d2[j], 1e-6f) << "undone, domain 2";
        }
    }
}

// DVX(b) gets the value of the first carrier of b: atoms in order, kinds in increasing order,
// then the positions, then the populations.
TEST_F(SearchParameters, CollectTakesTheFirstCarrier) {
    Carry_Atom(1, 6, 8, 1.0f, 1.5f);
    Carry_Atom(1, 3, 8, 1.0f, 0.5f);   // lower kind of the same atom: first
    Carry_Atom(1, 2, 4, -1.0f, 0.25f);
    Carry_Atom(2, 1, 4, 1.0f, 0.75f);  // lower kind, later atom
    Carry_Atom(3, 1, 4, 1.0f, 0.9f);   // not an atom of phase 1
    Carry_Position(1, 1, 1, 4, 1.0f, 9.0f);
    Carry_Position(1, 1, 2, 6, 1.0f, 3.0f);
    Domains(1, 2, true);
    Carry_Population(1, 1, 12, 1.0f, 0.6f);
    Carry_Population(1, 2, 12, 1.0f, 0.4f);
    Carry_Population(2, 1, 13, 1.0f, 0.2f);
    for (float& v : Parameter_Arrays.DVX) v = -7.0f;

    Collect_Parameter_Values(Process_Job, 1, 1, 0, 2);
    const struct {
        int number;
        float value;
    } expected[] = {{4, 0.25f}, {6, 3.0f}, {8, 0.5f}, {12, 0.6f}, {13, 0.2f}, {5, -7.0f}, {10, -7.0f}};
    for (const auto& e : expected) {
        EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[std::size_t(e.number - 1)], e.value) << "parameter " << e.number;
        EXPECT_EQ(Parameter_Arrays.IANA[std::size_t(e.number - 1)], e.value == -7.0f ? 0 : 1);
    }
}

// The first carrier of b takes v; every later one moves by its multiplier times that shift.
TEST_F(SearchParameters, SetByNumberMovesThePartners) {
    Carry_Atom(1, 1, 3, 1.0f, 0.1f);
    Carry_Atom(2, 1, 3, -1.0f, 0.9f);
    Carry_Atom(2, 5, 3, 0.5f, 0.2f);
    Carry_Position(1, 1, 5, 3, 2.0f, 1.0f);
    Domains(1, 2, false);
    Carry_Population(1, 1, 3, 1.0f, 0.3f);
    Carry_Atom(1, 2, 6, -1.0f, 0.5f);  // a first carrier with multiplier -1 still takes v
    Carry_Position(1, 1, 3, 6, 1.0f, 0.0f);
    Carry_Atom(1, 4, 7, 1.0f, 2.0f);   // another number: untouched

    Set_Parameter_By_Number(Process_Job, 1, 1, 0, 2, 3, 0.3f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DERIV[2], 0.1f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.SHF[2], 0.2f);
    Set_Parameter_By_Number(Process_Job, 1, 1, 0, 2, 6, 0.2f);
    Set_Parameter_By_Number(Process_Job, 1, 1, 0, 2, 0, 5.0f);     // no parameter number 0
    Set_Parameter_By_Number(Process_Job, 1, 1, 0, 2, 1000, 5.0f);  // beyond the table
    const struct {
        float actual, expected;
    } values[] = {{Atom_Value(1, 1), 0.3f},           {Atom_Value(2, 1), 0.7f},        {Atom_Value(2, 5), 0.3f},
                  {Position_Value(1, 1, 5), 1.4f},    {Domain(1).Population[0], 0.5f}, {Atom_Value(1, 2), 0.2f},
                  {Position_Value(1, 1, 3), -0.3f},   {Atom_Value(1, 4), 2.0f}};
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_FLOAT_EQ(values[i].actual, values[i].expected) << "row " << i;
}

// More search parameters than the lists have first places, or more partners than a list
// holds, stop the run with a warning that names the limit.
TEST_F(SearchParameters, ListCapacitiesStopTheRun) {
    struct Case {
        const char* what;
        void (*model)();
        int nre;
        const char* message;
    };
    const Case cases[] = {
        {"831 parameters", [] {}, 831, " 831 search parameters: the search moves at most 830"},
        {"2560 atom references",
         [] {
             for (int a = 1; a <= 40; ++a)
                 for (int k = 1; k <= 64; ++k) Carry_Atom(a, k, 1, 1.0f, 0.0f);
         },
         1, "2490 places of the atom reference list"},
        {"1800 positions",
         [] {
             for (int f = 1; f <= Profile_Slots; ++f) Carry_Position(1, 1, f, 1, 1.0f, 0.0f);
         },
         1, "830 places of the phase-pattern reference list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Model_Defaults(Process_Job);
        c.model();
        Search_Parameters({1});
        Screen_Message_Capture screen;
        EXPECT_THROW(Build_Search_References(Process_Job, 1, 1, 40, 0, c.nre, Search_References), Refinement_Model::Refinement_Stop);
        ASSERT_FALSE(screen.Lines().empty());
        EXPECT_NE(screen.Lines().back().find(c.message), std::string::npos) << screen.Lines().back();
    }
    // Just inside: 830 positions fill the list exactly.
    Reset_Model_Defaults(Process_Job);
    for (int f = 1; f <= 830; ++f) Carry_Position(1, 1, f, 1, 1.0f, 0.0f);
    Search_Parameters({1});
    Build_Search_References(Process_Job, 1, 1, 0, 0, 1, Search_References);
    EXPECT_EQ(Search_References.Count[1], -830);
    EXPECT_EQ(Search_References.Phase_Pattern[830], 830);
}

}  // namespace
