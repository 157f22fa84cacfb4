// densmap's section pictures of a 96 x 96 x 96 map of eight Gaussian peaks: the display grid
// built from the densities, and one section drawn as 20 contour levels, as filled contours and
// as a 3D contour surface into the 900 x 700 window picture (the kit started off the screen).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"
#include "platform/gui/kit_application.hpp"
#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "viewers/densitymaps/data/data_state.hpp"

namespace {

// 96 points over a 12 angstrom edge are 0.125 angstrom apart.
constexpr int N = 96;
constexpr float Cell_Length = 12.0f;

void Load_Map() {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    // The initialiser of this static runs once per process, so the kit starts with the first
    // benchmark and later calls only reload the map. The platform variable must be set before the
    // start; the last argument 0 keeps a value the user has already set. argc and argv are static
    // because Qt refers to them for as long as the application lives.
    static bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "densmap_benchmark";
        static char* argv[] = {name, nullptr};
        return Gui::Start_Application(argc, argv, "densmap");
    }();
    (void)started;
    using namespace Densmap;
    // The view and the map are reset so that a benchmark does not inherit the settings of the one
    // before it.
    settings.Map_View_State = {};
    Data_Part().Loaded_Density_Map = {};
    auto& input = settings.Fourier_Input_Data;
    input = {};
    input.title = "eight peaks";
    input.grid = {N, N, N};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({Cell_Length, Cell_Length, Cell_Length}, {90, 90, 90}, input.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", input.space_group);
    auto& map = Data_Part().Loaded_Density_Map;
    map.density.assign(std::size_t(N) * N * N, 0.0f);
    // One more point per axis than the density has, 97 against 96, since the limits 0 to 1 in
    // steps of 1/96 include both ends.
    map.display_grid.assign(std::size_t(N + 1) * (N + 1) * (N + 1), 0.0f);
    for (int k = 1; k <= N; ++k)
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i) {
                float rho = 0.0f;
                for (int p = 0; p < 8; ++p) {
                    // The three low bits of p choose 0.25 or 0.75 along x, y and z: p = 5 puts a
                    // peak of height 7 at (0.75, 0.25, 0.75).
                    const float c[3] = {0.25f + 0.5f * float(p & 1), 0.25f + 0.5f * float((p >> 1) & 1),
                                        0.25f + 0.5f * float((p >> 2) & 1)};
                    const float x[3] = {float(i - 1) / N, float(j - 1) / N, float(k - 1) / N};
                    float r2 = 0.0f;
                    // Only the peak inside the cell is summed, without its lattice images. A peak
                    // centre lies 3 angstrom from the nearest faces, where it has fallen to
                    // exp(-4.5), about 0.011 of its height.
                    for (int a = 0; a < 3; ++a) r2 += std::pow((x[a] - c[a]) * Cell_Length, 2.0f);
                    rho += float(p + 2) * std::exp(-0.5f * r2);
                }
                map.density[Loaded_Density_Map_Type::Index(i, j, k, N, N)] = rho;
            }
    auto& view = settings.Map_View_State;
    view.map_limits = {0, 1, 0, 1, 0, 1};
    view.map_steps = {1.0f / N, 1.0f / N, 1.0f / N};
    // Layer 25 in the 1-based count of the loops above lies at z = 24/96 = 0.25, through the
    // centres of four peaks.
    view.layer_along_z = N / 4 + 1;
    view.level_count = 20;
    // The fill comes first, as it would otherwise overwrite the background entry.
    settings.Palette.fill(Pack_Colour(255, 255, 255));
    settings.Palette[Background_Entry] = Pack_Colour(0, 0, 0);
    settings.Densmap_Settings.level_styles = Default_Level_Styles();
    view.window_bitmap = Graphics::Make_Image(900, 700, {0, 0, 0, 255});
}

void BM_Display_Grid(benchmark::State& state) {
    Load_Map();
    for (auto _ : state) {
        Densmap::Fill_Display_Grid();
        benchmark::DoNotOptimize(Densmap::Data_Part().Loaded_Density_Map.display_grid.data());
    }
}

void BM_Section(benchmark::State& state) {
    Load_Map();
    Densmap::Fill_Display_Grid();
    // The density is a sum of positive terms, so a zero here means the grid still holds the zeros
    // from Load_Map. The error also keeps the timed loop from running.
    if (Densmap::Data_Part().Loaded_Density_Map.display_grid[1] <= 0.0f) state.SkipWithError("the display grid is empty");
    // Set after Load_Map, which resets the whole view state.
    Densmap::Settings_Part().Map_View_State.display_mode = int(state.range(0));
    for (auto _ : state) {
        Densmap::Draw_Map_View();
        benchmark::DoNotOptimize(Densmap::Settings_Part().Map_View_State.window_bitmap.pixels.data());
    }
}

BENCHMARK(BM_Display_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Section)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
