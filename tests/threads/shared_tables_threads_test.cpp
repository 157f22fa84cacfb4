// The library's tables filled once from constants, filled and read by several threads at the
// same moment: every thread must see the table a single-threaded fill gives, and no thread may
// write what another reads (the ThreadSanitizer build, `make tsan`, runs these tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <latch>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "library/crystal/reflections_conditions.hpp"
#include "library/maps/isosurface.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "library/symmetry/group_generators.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/symmetry/setting_transformations.hpp"
#include "library/symmetry/wyckoff_table.hpp"
#include "library/tables/bond_valence_data.hpp"
#include "library/tables/element_scattering_data.hpp"

namespace {

namespace ES = LTMD_Element_Scattering_Data;
namespace BV = LTMD_Bond_Valence_Data;
namespace GS = LTMD_Group_Symbols_Data;
namespace PF = LTMD_Profile_Functions;
namespace RU = LTMD_REFLECTIONS_UTILITIES;
namespace DM = LTMD_Density_Map;

constexpr int Filling_Threads = 4;  // each fills the table (explicitly or on first use) and reads it
constexpr int Refill_Rounds = 25;   // fills of the complete table while the other threads read it

// One table: how it is brought back to "not filled" (none for the condition texts, which are
// not filled only at program start), its fill routine, the first-use path of the library's
// readers (the fill itself where it has none), a change of every entry by hand, and a read of
// its whole contents compared with the contents a single-threaded fill gave.
struct Table_Case {
    const char* name;
    std::function<void()> release;
    std::function<void()> fill;
    std::function<void()> first_use;
    std::function<void()> change_every_entry;
    std::function<void()> keep_reference;  // copies the table after a single-threaded fill
    std::function<bool()> matches_reference;
    std::function<bool()> released;  // the storage is freed (tables that hold it in a vector)
    bool released_around_calls = false;  // library routines fill, read and release it in one call
};

void PrintTo(const Table_Case& table, std::ostream* out) { *out << table.name; }

template <class Table>
std::function<bool()> Storage_Freed(const Table& table) {
    return [&table] { return table.capacity() == 0; };
}

template <class Table>
Table_Case Make_Case(const char* name, Table& table, std::function<void()> release, std::function<void()> fill,
                     std::function<void()> first_use) {
    auto reference = std::make_shared<Table>();
    return Table_Case{name,
                      std::move(release),
                      std::move(fill),
                      std::move(first_use),
                      [&table] {
                          for (auto& entry : table) entry = {};
                      },
                      [&table, reference] { *reference = table; },
                      [&table, reference] { return table == *reference; },
                      nullptr};
}

// A table in a vector that library routines fill, read and release around one call.
template <class Record>
Table_Case Make_Per_Call_Case(const char* name, std::vector<Record>& table, std::function<void()> release,
                              std::function<void()> fill, std::function<void()> first_use) {
    Table_Case c = Make_Case(name, table, std::move(release), std::move(fill), std::move(first_use));
    c.released = Storage_Freed(table);
    c.released_around_calls = true;
    return c;
}

// A fill routine as a first-use path that tests the table's ready flag first, as its readers do.
template <class Flag>
std::function<void()> When_Not(Flag& ready, void (*fill)()) {
    return [&ready, fill] {
        if (!ready) fill();
    };
}

std::vector<Table_Case> All_Tables() {
    std::vector<Table_Case> cases;
    cases.push_back(Make_Per_Call_Case("CHEM_INFO", ES::CHEM_INFO, ES::Free_Element_Table, ES::Fill_Element_Table, [] {
        float weight = 0.0f;
        ES::Element_Weight_From_Symbol("FE", weight);  // fills the table on first use
    }));
    cases.push_back(Make_Per_Call_Case("ANOMALOUS_SCFAC", ES::ANOMALOUS_SCFAC, ES::Free_Anomalous_Dispersion_Table,
                              ES::Fill_Anomalous_Dispersion_Table, ES::Fill_Anomalous_Dispersion_Table));
    cases.push_back(Make_Per_Call_Case("XRAY_FORM", ES::XRAY_FORM, ES::Free_Xray_Scattering_Table, ES::Fill_Xray_Scattering_Table,
                              ES::Fill_Xray_Scattering_Table));
    for (auto* table : {&ES::FORMFAC_J0, &ES::FORMFAC_J2, &ES::FORMFAC_J4, &ES::FORMFAC_J6})
        cases.push_back(Make_Per_Call_Case("FORMFAC_Jn", *table, ES::Free_Magnetic_Scattering_Tables,
                                  ES::Fill_Magnetic_Scattering_Tables, ES::Fill_Magnetic_Scattering_Tables));
    cases.push_back(Make_Per_Call_Case("Ion_Data_Table", BV::Ion_Data_Table, BV::Free_Ion_Data_Table, BV::Fill_Ion_Data_Table,
                              [] { (void)BV::Ion_Data_Row("LI+1"); }));
    cases.push_back(Make_Per_Call_Case("Bvel_Cation_Table", BV::Bvel_Cation_Table, BV::Free_Bvel_Cation_Table,
                              BV::Fill_Bvel_Cation_Table, [] { (void)BV::Bvel_Cation_Row("LI+1"); }));
    cases.push_back(Make_Per_Call_Case("Bond_Valence_Table", BV::Bond_Valence_Table, BV::Free_Bond_Valence_Table,
                              BV::Fill_Bond_Valence_Table, [] { (void)BV::Bond_Valence_Row("AG+1"); }));
    cases.push_back(Make_Per_Call_Case("Bond_Valence_Cutoff_Table", BV::Bond_Valence_Cutoff_Table,
                              BV::Free_Bond_Valence_Cutoff_Table, BV::Fill_Bond_Valence_Cutoff_Table,
                              [] { (void)BV::Bond_Valence_Cutoff_Row("AG+1"); }));
    cases.push_back(Make_Case("SPGR_INFO", GS::SPGR_INFO, GS::Free_Group_Settings_Table, GS::Fill_Group_Settings_Table,
                              GS::Fill_Group_Settings_Table_When_Needed));
    cases.push_back(Make_Case("Setting_Transformations_Table", GS::Setting_Transformations_Table,
                              GS::Free_Setting_Transformations_Table, GS::Fill_Setting_Transformations_Table,
                              GS::Fill_Setting_Transformations_Table_When_Needed));
    cases.push_back(Make_Case("Wyckoff_Orbits_Table", GS::Wyckoff_Orbits_Table, GS::Free_Wyckoff_Orbits_Table,
                              GS::Fill_Wyckoff_Orbits_Table, GS::Fill_Wyckoff_Orbits_Table_When_Needed));
    cases.push_back(Make_Case(
        "Space_Group_Generator_Table", GS::Space_Group_Generator_Table,
        [] {
            GS::Generator_Table_Loaded = false;
            for (auto& entry : GS::Space_Group_Generator_Table) entry.clear();
        },
        GS::Fill_Space_Group_Generator_Table, When_Not(GS::Generator_Table_Loaded, GS::Fill_Space_Group_Generator_Table)));
    cases.push_back(Make_Case("Reflection_Condition_Texts", RU::Reflection_Condition_Texts, nullptr,
                              RU::Load_Reflection_Condition_Texts, RU::Load_Reflection_Condition_Texts_When_Needed));
    // The quadrature tables: nodes and weights in both precisions.
    const auto empty_quadrature = [] {
        PF::Profile_Tables_Ready = false;
        PF::Legendre_Nodes.fill(0.0f);
        PF::Legendre_Weights.fill(0.0f);
        PF::Legendre_Nodes_Double.fill(0.0);
        PF::Legendre_Weights_Double.fill(0.0);
    };
    const auto quadrature_first_use = When_Not(PF::Profile_Tables_Ready, PF::Init_Profile_Constant_Tables);
    cases.push_back(Make_Case("Legendre_Nodes", PF::Legendre_Nodes, empty_quadrature, PF::Init_Profile_Constant_Tables,
                              quadrature_first_use));
    cases.push_back(Make_Case("Legendre_Weights", PF::Legendre_Weights, empty_quadrature,
                              PF::Init_Profile_Constant_Tables, quadrature_first_use));
    cases.push_back(Make_Case("Legendre_Nodes_Double", PF::Legendre_Nodes_Double, empty_quadrature,
                              PF::Init_Profile_Constant_Tables, quadrature_first_use));
    cases.push_back(Make_Case("Legendre_Weights_Double", PF::Legendre_Weights_Double, empty_quadrature,
                              PF::Init_Profile_Constant_Tables, quadrature_first_use));
    cases.push_back(Make_Case(
        "Mesh_Case_Table", DM::Mesh_Case_Table, [] { DM::Mesh_Case_Table.fill({}); }, DM::Fill_Mesh_Case_Table,
        DM::Fill_Mesh_Case_Table));
    return cases;
}

// Runs `work(thread number)` on `count` threads released at the same moment.
void Run_Together(int count, const std::function<void(int)>& work) {
    std::latch start(count);
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            work(t);
        });
    for (auto& thread : threads) thread.join();
}

class SharedTables : public ::testing::TestWithParam<Table_Case> {};

// From "not filled": half the threads fill through the readers' first-use path, half call the
// fill routine, all at once; then each reads the whole table. A table without a release is
// "not filled" at the start of the test's own process (CTest runs each test in one); its
// reference is then taken after the threads, from a single-threaded fill, which writes only
// what differs and so restores anything the threads left wrong.
TEST_P(SharedTables, FirstFillFromSeveralThreadsGivesTheSingleThreadedTable) {
    const Table_Case& table = GetParam();
    if (table.release) {
        table.release();
        table.fill();
        table.keep_reference();
        table.release();
    }
    std::atomic<int> mismatches = 0;
    Run_Together(Filling_Threads, [&](int t) {
        if (t % 2 == 0) table.first_use(); else table.fill();
        if (table.release && !table.matches_reference()) ++mismatches;
    });
    if (!table.release) {
        table.keep_reference();
        table.fill();
    }
    EXPECT_EQ(mismatches.load(), 0) << table.name;
    EXPECT_TRUE(table.matches_reference()) << table.name;
}

// A filled table: some threads fill it again and again while the others read it; a fill of a
// complete table must write nothing the readers see change.
TEST_P(SharedTables, RefillsWhileOtherThreadsReadLeaveTheTableAsItIs) {
    const Table_Case& table = GetParam();
    table.fill();
    table.keep_reference();
    std::atomic<int> mismatches = 0;
    Run_Together(Filling_Threads, [&](int t) {
        for (int round = 0; round < Refill_Rounds; ++round) {
            if (t % 2 == 0) table.fill(); else table.first_use();
            if (!table.matches_reference()) ++mismatches;
        }
    });
    EXPECT_EQ(mismatches.load(), 0) << table.name;
}

// The library's own routines fill a scattering or bond-valence table, read it and release it
// around one call: on several threads at once, no release may free the table while another
// thread still reads it, and once all have released it the storage is freed.
class PerCallTables : public ::testing::TestWithParam<Table_Case> {};

TEST_P(PerCallTables, FillReadReleaseOnSeveralThreadsFreesOnlyAfterTheLastRelease) {
    const Table_Case& table = GetParam();
    table.release();
    table.fill();
    table.keep_reference();
    table.release();
    std::atomic<int> mismatches = 0;
    Run_Together(Filling_Threads, [&](int) {
        for (int round = 0; round < Refill_Rounds; ++round) {
            table.fill();
            if (!table.matches_reference()) ++mismatches;
            table.release();
        }
    });
    EXPECT_EQ(mismatches.load(), 0) << table.name;
    EXPECT_TRUE(table.released()) << table.name;
}

// A fill that writes only what differs still restores every entry a caller changed.
TEST_P(SharedTables, FillAfterEveryEntryChangedRestoresTheConstants) {
    const Table_Case& table = GetParam();
    table.fill();
    table.keep_reference();
    table.change_every_entry();
    ASSERT_FALSE(table.matches_reference()) << table.name;
    table.fill();
    EXPECT_TRUE(table.matches_reference()) << table.name;
}

std::string Case_Name(const ::testing::TestParamInfo<Table_Case>& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name + "_" + std::to_string(info.index);
}

std::vector<Table_Case> Per_Call_Tables() {
    std::vector<Table_Case> cases = All_Tables();
    std::erase_if(cases, [](const Table_Case& c) { return !c.released_around_calls; });
    return cases;
}

// The bond-valence tables as the constant data gives them, built on first use by whichever
// thread comes first while the others wait for it: each thread, first use included, reads the
// rows a single-threaded fill gives.
TEST(ConstantBondValenceTables, FirstUseFromSeveralThreadsGivesTheFilledRows) {
    std::atomic<int> mismatches = 0;
    Run_Together(Filling_Threads, [&](int t) {
        switch (t % 4) {
            case 0: if (BV::Constant_Bond_Valence_Table().size() != std::size_t(BV::Bond_Valence_Table_Size)) ++mismatches; break;
            case 1: if (BV::Constant_Bond_Valence_Cutoff_Table().size() != std::size_t(BV::Bond_Valence_Cutoff_Table_Size)) ++mismatches; break;
            case 2: if (BV::Constant_Ion_Data_Table().size() != std::size_t(BV::Ion_Data_Table_Size)) ++mismatches; break;
            default: if (BV::Constant_Bvel_Cation_Table().size() != std::size_t(BV::Bvel_Cation_Table_Size)) ++mismatches; break;
        }
        if (BV::Bond_Valence_Row_In(BV::Constant_Bond_Valence_Table(), "FE+3") == 0) ++mismatches;
    });
    EXPECT_EQ(mismatches.load(), 0);
    BV::Fill_Ion_Data_Table();
    BV::Fill_Bvel_Cation_Table();
    BV::Fill_Bond_Valence_Table();
    BV::Fill_Bond_Valence_Cutoff_Table();
    EXPECT_TRUE(BV::Constant_Ion_Data_Table() == BV::Ion_Data_Table);
    EXPECT_TRUE(BV::Constant_Bvel_Cation_Table() == BV::Bvel_Cation_Table);
    EXPECT_TRUE(BV::Constant_Bond_Valence_Table() == BV::Bond_Valence_Table);
    EXPECT_TRUE(BV::Constant_Bond_Valence_Cutoff_Table() == BV::Bond_Valence_Cutoff_Table);
}

INSTANTIATE_TEST_SUITE_P(LibraryTables, SharedTables, ::testing::ValuesIn(All_Tables()), Case_Name);
INSTANTIATE_TEST_SUITE_P(LibraryTables, PerCallTables, ::testing::ValuesIn(Per_Call_Tables()), Case_Name);

}  // namespace
