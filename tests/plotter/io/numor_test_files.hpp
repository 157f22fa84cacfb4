// Numor files for the plotter's numor commands, written in the block layout the instrument
// library reads, and the scripted answers of the numor dialogs.
#pragma once

#include "tests/instrument/numor_blocks_fixture.hpp"
#include "tests/instrument/numor_read_fixture.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace Numor_Test {

// A P14 numor of `cells` cells 0.1 degrees apart from `start`; cell j counts base + j.
inline numor_fixture::Numor_Writer P14(int numor, float start, int cells = 40, int base = 100, float wavelength = 2.41f) {
    using numor_fixture::Reals;
    numor_fixture::Numor_Writer w;
    w.R(numor);
    w.A(numor_fixture::A1_Text("P14"));
    w.A("Title : Garnet Local SAMPLE             : YIG sphere Experimentalist");
    w.S(0);
    w.F(Reals(4, {{4, wavelength}}));
    w.F({1.0});
    w.F({1.0});
    w.F({1.0});
    w.F(Reals(52, {{51, 1.0e6}, {52, 600.0}}));
    w.F(Reals(5, {{2, 1.5}, {3, 1.6}, {4, 1.7}, {5, start}}));
    std::vector<int> counts(static_cast<std::size_t>(cells));
    for (int j = 0; j < cells; ++j) counts[static_cast<std::size_t>(j)] = base + j;
    w.J(counts);
    return w;
}

inline std::string Save(const numor_fixture::Numor_Writer& w, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    w.Write(path.string());
    return path.string();
}

}  // namespace Numor_Test
