// Building every tabulated space-group setting: from its Hermann-Mauguin symbol (the table's
// choice of interpreter) and from its Hall symbol.
#include <benchmark/benchmark.h>

#include <string>

#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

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
    state.SetItemsProcessed(state.iterations() * int64_t(LTMD_Group_Symbols_Data::SPGR_INFO.size()));
}

void BM_Build612SettingsFromHermannMauguin(benchmark::State& state) { build_all(state, false); }
void BM_Build612SettingsFromHall(benchmark::State& state) { build_all(state, true); }

}  // namespace

BENCHMARK(BM_Build612SettingsFromHermannMauguin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build612SettingsFromHall)->Unit(benchmark::kMillisecond);
