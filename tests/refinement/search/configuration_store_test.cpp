// The solution store of the searches: configurations kept in order of cost, the best one
// loaded back, the screen listing (against lines written by gfortran from the same formats,
// data/configuration_listing.f90) and random configurations from the job's seeds.
#include "refinement/search/configuration_store.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "library/random/random_generators.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Search;

constexpr float Reset_Cost = 9.9999e24f;

class SearchConfigurationStore : public ::testing::Test {
protected:
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{16, 16, 40, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
        Solution_Costs.fill(0.0f);
        // Phase 1 in pattern 1, two atoms: parameter 2 on x of atom 1 and, with multiplier -1,
        // on x of atom 2; 4 on the scale factor; 6 on the population of domain 1; 8 on the
        // B of atom 2, refined but not searched.
        Carry(Atom[0], 1, 2, 1.0f);
        Carry(Atom[1], 1, 2, -1.0f);
        Carry(Atom[1], 4, 8, 1.0f);
        Scale_Carry() = 4;
        Per_Pattern_Block[0].Phase[0].Profile_Code[0] = 1.0f;
        Phase[0].Domain_Slot = 1;
        Job.Magnetic_Domain_Set[0].N_Domains = 2;
        Population_Number() = 6.0f;
        Job.Magnetic_Domain_Set[0].Domain[0].Population_Code[0] = 1.0f;
        Search({2, 4, 6});
        Box(2, 0.1f, 0.4f);
        Box(4, 1.0f, 3.0f);
        Box(6, 0.0f, 1.0f);
    }
    void TearDown() override {
        Reset_Model_Defaults(Process_Job);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
        Solution_Costs.fill(0.0f);
    }
    static void Carry(Atom_Record& a, int kind, int number, float multiplier) {
        a.Param_Number[std::size_t(kind - 1)] = number;
        a.Code[std::size_t(kind - 1)] = multiplier;
    }
    static void Search(const std::vector<int>& numbers) {
        Job.Nre = int(numbers.size());
        for (std::size_t l = 0; l < numbers.size(); ++l) {
            Parameter_Arrays.ILI[l] = numbers[l];
            Parameter_Arrays.NUMPAR[std::size_t(numbers[l] - 1)] = 1;
        }
    }
    static void Box(int c, float low, float high) {
        Parameter_Arrays.VLIM1[std::size_t(c - 1)] = low;
        Parameter_Arrays.VLIM2[std::size_t(c - 1)] = high;
    }
    static int& Scale_Carry() { return Per_Pattern_Block[0].Phase[0].Profile_Param_Number[0]; }
    static float& Population_Number() { return Job.Magnetic_Domain_Set[0].Domain[0].Population_Param_Number[0]; }
    static float& X1() { return Atom[0].Param[0]; }
    static float& X2() { return Atom[1].Param[0]; }
    static float& B2() { return Atom[1].Param[3]; }
    static float& Scale() { return Per_Pattern_Block[0].Phase[0].Profile_Value[0]; }
    static float& Population() { return Job.Magnetic_Domain_Set[0].Domain[0].Population[0]; }
    static float Stored(int c, int k) { return Parameter_Arrays.SOLUC(c - 1, k - 1); }
};

// Rows stay sorted by the ranks the searches give: an insertion moves the rows below it one
// down and drops the last; rank Nsolu replaces the last row alone. Row 1 loads back with the
// partners following the leading carrier.
TEST_F(SearchConfigurationStore, RanksAndLoadsBack) {
    Job.Nsolu = 3;
    for (int k = 1; k <= 3; ++k) Solution_Costs[std::size_t(k)] = Reset_Cost;
    struct Entry {
        int rank;
        float cost, x, scale, population;
    };
    const Entry stores[] = {{1, 5.0f, 0.10f, 1.0f, 0.2f},
                            {1, 3.0f, 0.20f, 1.5f, 0.3f},
                            {3, 9.0f, 0.30f, 2.0f, 0.4f},
                            {3, 8.0f, 0.35f, 2.2f, 0.45f},
                            {1, 1.0f, 0.40f, 2.5f, 0.5f}};
    for (const Entry& e : stores) {
        X1() = e.x, X2() = 0.5f - e.x, Scale() = e.scale, Population() = e.population, B2() = 7.0f;
        Store_Configuration(Process_Job, 1, e.rank, 1, 1, 0, 2, e.cost, 0);
    }
    const Entry rows[] = {{1, 1.0f, 0.40f, 2.5f, 0.5f}, {2, 3.0f, 0.20f, 1.5f, 0.3f}, {3, 5.0f, 0.10f, 1.0f, 0.2f}};
    for (const Entry& r : rows) {
        SCOPED_TRACE(r.rank);
        EXPECT_EQ(Solution_Costs[std::size_t(r.rank)], r.cost);
        EXPECT_EQ(Stored(2, r.rank), r.x);
        EXPECT_EQ(Stored(4, r.rank), r.scale);
        EXPECT_EQ(Stored(6, r.rank), r.population);
        EXPECT_EQ(Stored(8, r.rank), 0.0f);  // not a search parameter
    }
    EXPECT_EQ(Stored(2, 4), 0.0f);  // nothing beyond Nsolu

    X1() = 0.05f, X2() = 0.7f, Scale() = 9.0f, Population() = 0.9f, B2() = 4.0f;
    Set_Configuration_Parameters(Process_Job, 1, 1, 0, 2);
    EXPECT_FLOAT_EQ(X1(), 0.40f);
    EXPECT_FLOAT_EQ(X2(), 0.35f);  // multiplier -1: the opposite shift
    EXPECT_FLOAT_EQ(Scale(), 2.5f);
    EXPECT_FLOAT_EQ(Population(), 0.5f);
    EXPECT_FLOAT_EQ(B2(), 4.0f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.SHF[1], 0.35f);
}

// An Nsolu above the store's ten rows keeps the ten best, says so once per searched phase (when
// configuration 1 is stored), and a rank beyond the rows stores nothing.
TEST_F(SearchConfigurationStore, MoreSolutionsThanRowsKeepsTen) {
    Job.Nsolu = 12;
    EXPECT_EQ(Kept_Solution_Count(Process_Job), 10);
    Screen_Message_Capture screen;
    for (int t = 1; t <= 12; ++t) {
        X1() = 0.01f * float(t);
        Store_Configuration(Process_Job, 1, 1, t, 1, 0, 2, 100.0f - float(t), 0);
    }
    Store_Configuration(Process_Job, 1, 11, 13, 1, 0, 2, 0.0f, 0);
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_EQ(screen.Lines()[0], " => Nsolu = 12: the search keeps the 10 best configurations only");
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(Solution_Costs[std::size_t(k)], 100.0f - float(13 - k)) << k;
        EXPECT_FLOAT_EQ(Stored(2, k), 0.01f * float(13 - k)) << k;
    }
    Job.Nsolu = -1;
    EXPECT_EQ(Kept_Solution_Count(Process_Job), 0);
}

TEST_F(SearchConfigurationStore, ListsNumbersAndValuesEightToALine) {
    // Nine search parameters 2, 4, ..., 18 on the first nine kinds of atom 1.
    const float v[] = {0.12345f, -0.5f, 1.23456f, 0.33333f, 10.5f, -2.25f, 0.0f, 0.99999f, 123.45678f};
    std::vector<int> numbers;
    for (int k = 1; k <= 9; ++k) {
        Carry(Atom[0], k, 2 * k, 1.0f);
        Atom[0].Param[std::size_t(k - 1)] = v[k - 1];
        numbers.push_back(2 * k);
    }
    Carry(Atom[1], 1, 0, 0.0f);
    Search(numbers);
    Job.Nsolu = 3;
    const std::vector<std::string> expected = test_support::Read_Lines(
        std::filesystem::path(REFINORA_TEST_DATA) / "configuration_listing.txt");
    ASSERT_EQ(expected.size(), 4u);

    Screen_Message_Capture screen;
    Store_Configuration(Process_Job, 1, 2, 1, 1, 0, 2, 1.0f, 1);
    EXPECT_EQ(screen.Lines(), expected);  // configuration 1: no heading

    screen.Clear();
    Store_Configuration(Process_Job, 1, 2, 7, 1, 0, 2, 1.0f, 1);
    ASSERT_EQ(screen.Lines().size(), 5u);
    EXPECT_EQ(screen.Lines()[0], " => -> Parameters of configuration no.:       7");
    EXPECT_EQ(std::vector<std::string>(screen.Lines().begin() + 1, screen.Lines().end()), expected);

    screen.Clear();
    Store_Configuration(Process_Job, 1, 2, 7, 1, 0, 2, 1.0f, 0);
    EXPECT_TRUE(screen.Lines().empty());
}

// Random configurations: every leading carrier inside its box, in visiting order one draw
// each, partners following; populations and parameters that are not searched stay. The job's
// seeds give the same configuration again.
TEST_F(SearchConfigurationStore, RandomConfigurationsFromTheJobSeeds) {
    struct Drawn {
        float x1, x2, scale, population, b2;
    };
    const auto draw = [](int seed) {
        X1() = 0.2f, X2() = 0.3f, Scale() = 2.0f, Population() = 0.25f, B2() = 1.5f;
        Job.Random_Seeds.fill(seed);
        Refinement_Cycle::Init_Random_Seed(Job.Random_Seeds);
        Set_Random_Configuration(Process_Job, 1, 1, 0, 2);
        return Drawn{X1(), X2(), Scale(), Population(), B2()};
    };
    const Drawn a = draw(4711);
    EXPECT_GE(a.x1, 0.1f);
    EXPECT_LE(a.x1, 0.4f);
    EXPECT_FLOAT_EQ(a.x2, 0.3f - (a.x1 - 0.2f));
    EXPECT_GE(a.scale, 1.0f);
    EXPECT_LE(a.scale, 3.0f);
    EXPECT_EQ(a.population, 0.25f);
    EXPECT_EQ(a.b2, 1.5f);

    // The draws in visiting order: x of atom 1 first, then the scale factor.
    Job.Random_Seeds.fill(4711);
    Refinement_Cycle::Init_Random_Seed(Job.Random_Seeds);
    const float u1 = LTMD_Random_Generators::Uniform_Random_Draw();
    const float u2 = LTMD_Random_Generators::Uniform_Random_Draw();
    EXPECT_EQ(a.x1, 0.1f + (0.4f - 0.1f) * u1);
    EXPECT_EQ(a.scale, 1.0f + (3.0f - 1.0f) * u2);

    const Drawn again = draw(4711);
    EXPECT_EQ(again.x1, a.x1);
    EXPECT_EQ(again.scale, a.scale);
    const Drawn other = draw(815);
    EXPECT_NE(other.x1, a.x1);

    // Many draws stay inside the boxes.
    Refinement_Cycle::Init_Random_Seed(Job.Random_Seeds);
    for (int i = 0; i < 200; ++i) {
        Set_Random_Configuration(Process_Job, 1, 1, 0, 2);
        ASSERT_GE(X1(), 0.1f);
        ASSERT_LE(X1(), 0.4f);
        ASSERT_GE(Scale(), 1.0f);
        ASSERT_LE(Scale(), 3.0f);
    }
}

}  // namespace
