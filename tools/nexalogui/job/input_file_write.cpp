// Writing the bond-valence input file: its lines in order, and the file written whole.
#include <algorithm>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/nexalogui/job/input_file.hpp"

namespace Nexalogui {

namespace {

using LTMD_Text_Utilities::Fixed_Length;
using LTMD_Text_Utilities::Trim_Right;

std::string Joined(std::string_view keyword, std::string_view field) {
    std::string line(keyword);
    line += Trim_Right(field);
    return line;
}

// Entries of a list up to its count (the count never names more entries than there are).
template <class F>
void For_Counted(const std::vector<std::string>& list, int count, F&& write) {
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) write(list[i]);
}

}  // namespace

std::vector<std::string> Input_File_Lines(const Nexalo_Input_Type& input) {
    std::vector<std::string> lines;
    lines.push_back(Joined("Title ", input.title));
    lines.emplace_back("!   Unit cell parameters:  a, b, c, Alpha, Beta, Gamma");
    lines.push_back(Joined("Cell  ", input.cell));
    lines.emplace_back("!     Space Group");
    lines.push_back(Joined("Spgr  ", input.space_group));
    if (input.number_of_atoms >= 1 && !input.atom_strings.empty())
        lines.emplace_back("!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
    For_Counted(input.atom_strings, input.number_of_atoms, [&](const std::string& atom) { lines.push_back(Joined("Atom ", atom)); });
    lines.emplace_back("!   Nexalo instructions ");

    const int kind = input.map_kind;
    if (kind == Map_None && input.distances_flag == 1) lines.emplace_back("DISTANCE ");
    if (kind == Map_None && input.restraints_flag == 1) lines.emplace_back("RESTRAINTS ");
    if (kind == Map_Bond_Valence) {
        // A bond-valence map is always computed with the soft parameters.
        lines.emplace_back("SOFTBVS");
        lines.emplace_back(
            "!   Nx, Ny, Nz, Species, Dmax, Delta(v.u.): Nominal+/-Delta values are output in the map and used for "
            "fractional volume estimation");
        lines.push_back(Joined("MAP ", input.map_parameters));
    }
    if (kind == Map_Energy_Landscape) {
        if (input.soft_flag == 1) lines.emplace_back("SOFTBVS");
        lines.emplace_back(
            "!   Nx, Ny, Nz, Species, Dmax, Delta(eV): Values within Emin+delta are counted for fractional volume "
            "estimation");
        lines.push_back(Joined("BVEL ", input.map_parameters));
    }
    if (input.map_output == Output_Xyz_Energy) lines.emplace_back("OUTMAP");
    if (input.map_output == Output_Densmap) lines.emplace_back("OUTMAP DENS");
    For_Counted(input.bond_valence_parameter_lines, input.number_of_bond_valence_parameters,
                [&](const std::string& parameters) { lines.push_back(Joined("BVPARM ", parameters)); });
    if (kind == Map_None) {
        // The two texts go out whole, with the blanks of their 130-character fields.
        lines.push_back("DMAX " + Fixed_Length(input.dmax_text, Long_Text_Length));
        lines.push_back("TOL  " + Fixed_Length(input.tolerance_text, Long_Text_Length));
    }
    For_Counted(input.viewer_command_lines, input.number_of_viewer_commands,
                [&](const std::string& command) { lines.push_back(Joined("SCN_CMD ", command)); });
    return lines;
}

std::string Write_Text_File(const std::string& path, const std::vector<std::string>& lines) {
    runtime::Whole_File file;
    if (file.Open(path)) {
        for (const std::string& line : lines)
            if (!file.Check(runtime::Write_Line(file.Unit(), line))) break;
        if (file.Commit()) return {};
    }
    return "The file " + path + " could not be written: " + file.Failure().message;
}

}  // namespace Nexalogui
