// Lines of texts and of fixture files for the structure-file tests.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "tests/support/files.hpp"

namespace formats_test {

using Lines = std::vector<std::string>;

// The text cut at every '\n'; a last line without one is kept, nothing follows a final '\n'.
inline Lines Split_Lines(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// A fixture of tests/formats/data/<dir>/.
inline std::filesystem::path Data_File(std::string_view dir, std::string_view name) {
    return std::filesystem::path(REFINORA_TEST_DATA) / dir / name;
}

// A fixture's lines as they stand in the file.
inline Lines Fixture_Lines(std::string_view dir, std::string_view name) {
    return Split_Lines(test_support::Read_File(Data_File(dir, name)));
}

// A file's lines as the structure entry hands them to a reader: read as lines, cut at 132.
inline Lines Working_Lines(const std::filesystem::path& path) {
    LTMD_Structure_Files::File_Lines_List list;
    LTMD_Structure_Files::Read_File_Lines(path.string(), list);
    for (std::string& l : list.Line)
        if (l.size() > LTMD_Structure_Files::Working_Line_Length) l.resize(LTMD_Structure_Files::Working_Line_Length);
    return list.Line;
}

// A structure as the readers return it and the writers take it.
struct Structure {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
};

// An atom in the library's stored form, as a reader leaves it: the file's occupancy times the
// site over the general multiplicity, the site multiplicity taken from the group; the chemical
// symbol is the scattering symbol before its charge.
inline LTMD_Atom_Lists::Site_Atom_Type Stored_Atom(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                                   const std::string& label, const std::string& symbol,
                                                   const LTMD::Vec3<float>& x, float file_occupancy, float biso) {
    LTMD_Atom_Lists::Site_Atom_Type a;
    a.Label = label;
    a.Chem_Symbol = symbol.substr(0, std::min<std::size_t>(2, symbol.find_first_of("0123456789+-")));
    a.Scatt_Symbol = symbol;
    a.X = x;
    a.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(x, group);
    a.Occ = file_occupancy * float(a.Multiplicity) / float(group.Multiplicity);
    a.Biso = biso;
    return a;
}

// Beta coefficients of six U values, computed here: 2 pi^2 U_ij a*_i a*_j (order 11, 22, 33,
// 12, 13, 23).
inline std::array<float, 6> Beta_Of(const std::array<float, 6>& u, const LTMD_Unit_Cell::Cell_Type& cell) {
    static constexpr std::array<std::array<int, 2>, 6> ij = {{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
    std::array<float, 6> b{};
    for (std::size_t k = 0; k < 6; ++k)
        b[k] = 19.7392088f * u[k] * cell.RLengths[std::size_t(ij[k][0])] * cell.RLengths[std::size_t(ij[k][1])];
    return b;
}

}  // namespace formats_test
