// A stand-in for the outside synthesis program in densmap's tests: mapsynth <input file>.
// It writes <name>.bin, a 4 x 4 x 4 map of a cubic P 1 cell in the binary map layout, and the
// listing <name>.fout, where <name> is the input up to its last "."; it appends each argument,
// one per line, to <name>.args so that a test sees the argument vector as it arrived. A line
// "#fake exit N" in the input makes it end with status N without writing anything, a line
// "#fake no-map" end with status 0 without a map, a line "#fake grid N" write N x N x N as the
// map's grid (a damaged header) over the same 4 x 4 x 4 values.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/symmetry/space_group.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/units.hpp"

namespace {

std::string Base(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string input = argv[1];
    const std::string base = Base(input);
    {
        std::ofstream args(base + ".args", std::ios::app);
        for (int i = 1; i < argc; ++i) args << argv[i] << '\n';
    }
    std::ifstream in(input);
    if (!in) return 4;
    std::string line;
    constexpr int n = 4;
    int header_grid = n;
    while (std::getline(in, line)) {
        if (line.rfind("#fake exit ", 0) == 0) return std::atoi(line.c_str() + 11);
        if (line.rfind("#fake no-map", 0) == 0) return 0;
        if (line.rfind("#fake grid ", 0) == 0) header_grid = std::atoi(line.c_str() + 11);
    }

    using runtime::Fixed;
    const int unit = 10;
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    options.form = runtime::Form::Stream;
    if (!runtime::Open(unit, base + ".bin", options).ok()) return 5;

    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f}, cell);
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", group);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;

    float values[n * n * n];
    float sum = 0.0f, sum2 = 0.0f, lowest = 1e30f, highest = -1e30f;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float v = static_cast<float>(i + 10 * j + 100 * k);
                values[i + n * (j + n * k)] = v;
                sum += v;
                sum2 += v * v;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
    const float count = n * n * n, average = sum / count;
    const float sigma = std::sqrt(std::max(0.0f, sum2 / count - average * average));

    runtime::Write_Unformatted(unit, Fixed("Fake synthesis of " + input, 80), Fixed("04.06", 5));
    LTMD_Unit_Cell::Save_Cell_Record(cell, unit);
    LTMD_Space_Group_Operations::Save_Space_Group_Record(group, unit);
    LTMD_Atom_Lists::Save_Atom_List_Record(atoms, unit);
    runtime::Write_Unformatted(unit, Fixed(input, 150), Fixed(base + ".bin", 150), Fixed(base + ".fou", 150),
                               Fixed(base + ".atm", 150));
    for (int c = 1; c <= 9; ++c) runtime::Write_Unformatted(unit, c);
    runtime::Write_Unformatted(unit, 0, 0.0f, 0.0f, 0.0f);                      // list option, limits
    runtime::Write_Unformatted(unit, 0.0f, 1.0f, 1, 0.0f, 0.5f, 0.0f, 0);       // F000 ... peaks
    runtime::Write_Unformatted(unit, header_grid, header_grid, header_grid, lowest, highest);
    runtime::Write_Unformatted(unit, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, 0.25f, 0.25f);
    runtime::Write_Unformatted(unit, average, sigma);
    for (float v : values) runtime::Write_Unformatted(unit, v);
    runtime::Close(unit);

    std::ofstream listing(base + ".fout");
    listing << "Fake synthesis listing of " << input << '\n';
    return 0;
}
