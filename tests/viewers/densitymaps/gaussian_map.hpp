// A small density map for the viewer's drawing tests: Gaussian peaks at known positions in a
// cubic cell, written into the loaded map (density and display grid) with the view state of a
// freshly loaded map and a palette of plainly distinct colours.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap_Test {

struct Peak {
    std::array<float, 3> centre;  // fractional
    float height;                 // density at the centre
};

inline constexpr float Cell_Length = 10.0f;  // angstrom, cubic
inline constexpr float Peak_Width = 1.0f;    // angstrom, standard deviation of the Gaussian
inline constexpr int Grid_Count = 40;

// Level colours 1 to 3: yellow, magenta, cyan.
inline constexpr std::array<std::array<int, 3>, 3> Level_Rgb{{{255, 255, 0}, {255, 0, 255}, {0, 255, 255}}};

// Density of the peaks at a fractional point (nearest periodic image of each peak).
inline float Density_At(const std::vector<Peak>& peaks, float x, float y, float z) {
    float rho = 0.0f;
    for (const Peak& p : peaks) {
        float r2 = 0.0f;
        const std::array<float, 3> f{x, y, z};
        for (int a = 0; a < 3; ++a) {
            float d = f[std::size_t(a)] - p.centre[std::size_t(a)];
            d -= std::round(d);
            r2 += (d * Cell_Length) * (d * Cell_Length);
        }
        rho += p.height * std::exp(-r2 / (2.0f * Peak_Width * Peak_Width));
    }
    return rho;
}

inline void Load_Gaussian_Map(const std::vector<Peak>& peaks) {
    using namespace Densmap;
    Settings_Part().Map_View_State = {};
    Data_Part().Section_View = {};
    Drawing_Part().Drawing_Levels = {};
    Data_Part().Loaded_Density_Map = {};
    Data_Part().Atom_Fragment = {};
    Drawing_Part().atom_list = {};
    Drawing_Part().atom_list_built = false;
    auto& input = Settings_Part().Fourier_Input_Data;
    input = {};
    input.title = "Gaussian test map";
    input.grid = {Grid_Count, Grid_Count, Grid_Count};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({Cell_Length, Cell_Length, Cell_Length}, {90, 90, 90}, input.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", input.space_group);
    const int n = Grid_Count;
    auto& map = Data_Part().Loaded_Density_Map;
    map.density.assign(std::size_t(n) * n * n, 0.0f);
    map.display_grid.assign(std::size_t(n + 1) * (n + 1) * (n + 1), 0.0f);
    for (int k = 1; k <= n + 1; ++k)
        for (int j = 1; j <= n + 1; ++j)
            for (int i = 1; i <= n + 1; ++i) {
                const float rho = Density_At(peaks, float(i - 1) / n, float(j - 1) / n, float(k - 1) / n);
                map.display_grid[Loaded_Density_Map_Type::Index(i, j, k, n + 1, n + 1)] = rho;
                if (i <= n && j <= n && k <= n) map.density[Loaded_Density_Map_Type::Index(i, j, k, n, n)] = rho;
            }
    auto& view = Settings_Part().Map_View_State;
    view.map_limits = {0, 1, 0, 1, 0, 1};
    view.map_steps = {1.0f / n, 1.0f / n, 1.0f / n};
    Settings_Part().Palette.fill(0);
    Settings_Part().Palette[Background_Entry] = Pack_Colour(0, 0, 0);
    Settings_Part().Palette[Foreground_Entry] = Pack_Colour(255, 255, 255);
    for (int i = 0; i < Level_Count_Max; ++i) {
        const auto& c = Level_Rgb[std::size_t(i % 3)];
        Settings_Part().Palette[std::size_t(First_Level_Entry + i + 1)] = Pack_Colour(c[0], c[1], c[2]);
    }
    Settings_Part().Densmap_Settings.level_styles = Default_Level_Styles();
    for (auto& s : Settings_Part().Densmap_Settings.level_styles) s.line_type = 1;
    view.window_bitmap = Graphics::Make_Image(900, 700, {0, 0, 0, 255});
}

// The components of a pixel.
inline std::array<int, 3> Rgb(const Graphics::Image& image, int x, int y) {
    const Graphics::Colour c = Graphics::From_Argb(image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]);
    return {c.red, c.green, c.blue};
}

// True when the pixel is the colour given, or that colour blended with the black background
// (an antialiased edge) to at least the strength given.
inline bool Shows_Colour(const std::array<int, 3>& p, const std::array<int, 3>& c, double strength = 0.35) {
    const double cc = double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2];
    const double alpha = (double(p[0]) * c[0] + double(p[1]) * c[1] + double(p[2]) * c[2]) / cc;
    if (alpha < strength) return false;
    double residual = 0;
    for (int k = 0; k < 3; ++k) residual += std::pow(p[std::size_t(k)] - alpha * c[std::size_t(k)], 2);
    return std::sqrt(residual) < 40.0;
}

inline int Count_Colour(const Graphics::Image& image, const std::array<int, 3>& c, double strength = 0.35) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) count += Shows_Colour(Rgb(image, x, y), c, strength) ? 1 : 0;
    return count;
}

}  // namespace Densmap_Test
