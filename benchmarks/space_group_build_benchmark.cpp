// Building every tabulated space-group setting: from its Hermann-Mauguin symbol (the table's
// choice of interpreter) and from its Hall symbol; and the 530 Hall settings of the
// reference list, the set space_group_build_compare.py also builds with cctbx.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

// Times one build of every table entry per iteration, into the same g each time. The table is
// filled before the loop, so its cost stays out of the measurement.
void build_all(benchmark::State& state, bool hall) {
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    Symmetry_Group_Type g;
    for (auto _ : state) {
        for (const auto& e : LTMD_Group_Symbols_Data::SPGR_INFO) {
            if (hall)
                Set_SpaceGroup(e.Hall_Symbol, g, std::nullopt, std::nullopt, "HAL");
            else
                Set_SpaceGroup(e.HM_Symbol, g);
            benchmark::DoNotOptimize(g.Multiplicity);
        }
    }
    // One iteration is a whole run through the table, so counting entries as items makes the
    // reported rate settings per second.
    state.SetItemsProcessed(state.iterations() * int64_t(LTMD_Group_Symbols_Data::SPGR_INFO.size()));
}

// The 612 in these two names is not enforced: the work and the item count follow the size of
// SPGR_INFO.
void BM_Build612SettingsFromHermannMauguin(benchmark::State& state) { build_all(state, false); }
void BM_Build612SettingsFromHall(benchmark::State& state) { build_all(state, true); }

// The Hall symbols (fourth column) of tests/symmetry/data/hall_settings_reference.tsv.
std::vector<std::string> reference_hall_symbols() {
    const std::filesystem::path file = std::filesystem::path(SYMMETRY_TEST_DATA) / "hall_settings_reference.tsv";
    // A file that cannot be opened gives an empty list, which the caller rejects by its count.
    std::ifstream in(file);
    std::vector<std::string> symbols;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string field;
        // Each read overwrites field, so after four of them it holds the fourth column and the
        // body has nothing left to do.
        for (int k = 0; k < 4 && std::getline(fields, field, '\t'); ++k) {
        }
        if (!field.empty()) symbols.push_back(field);
    }
    return symbols;
}

void BM_Build530HallSettings(benchmark::State& state) {
    const std::vector<std::string> symbols = reference_hall_symbols();
    // The exact count catches both an unreadable file and a list of another length. The return
    // comes before the timed loop, so no time is reported for a partial set.
    if (symbols.size() != 530) {
        state.SkipWithError("cannot read the 530 Hall symbols of hall_settings_reference.tsv");
        return;
    }
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    Symmetry_Group_Type g;
    for (auto _ : state) {
        for (const std::string& hall : symbols) {
            Set_SpaceGroup(hall, g, std::nullopt, std::nullopt, "HAL");
            benchmark::DoNotOptimize(g.Multiplicity);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(symbols.size()));
}

}  // namespace

BENCHMARK(BM_Build612SettingsFromHermannMauguin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build612SettingsFromHall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build530HallSettings)->Unit(benchmark::kMillisecond);
