// CIF structure reader: one data block to a cell, a space group and a completed atom list.
#include "library/formats/structure_atoms.hpp"
#include "library/formats/cif_read_structure.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/formats/cif_read_support.hpp"
#include "library/formats/cif_read_symmetry.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Unit_Cell::Cell_Type;
using namespace cif_detail;

constexpr float Eight_Pi_Squared = 78.95683f;

bool opens_block(std::string_view line) { return starts_with_word(Trim_Left(line), "data_"); }

// Start lines of blocks 1..20 (entry k - 1 for block k) and one more entry; every entry not set
// by a "data_" line is the last line. False when the file holds more than 20 blocks.
bool block_table(std::span<const std::string> lines, int n, std::array<int, Max_Cif_Blocks + 1>& entry) {
    entry.fill(n);
    entry[0] = 1;
    int start = 1;
    bool in_field = false;
    for (int i = 1; i <= n; ++i) {
        if (in_text_field(lines[static_cast<std::size_t>(i - 1)], in_field)) continue;
        const std::string_view line = Trim_Left(lines[static_cast<std::size_t>(i - 1)]);
        if (opens_block(line) && !starts_with_word(line, "data_global")) {
            start = i;
            break;
        }
    }
    int k = 0;
    in_field = false;  // the start line opens a block, outside any text field
    for (int i = start; i <= n; ++i) {
        if (in_text_field(lines[static_cast<std::size_t>(i - 1)], in_field)) continue;
        if (!opens_block(lines[static_cast<std::size_t>(i - 1)])) continue;
        if (++k > Max_Cif_Blocks) return false;
        entry[static_cast<std::size_t>(k - 1)] = i;
    }
    return true;
}

// The space group of the block; false (error set) when none builds.
bool read_group(std::span<const std::string> lines, int first, int last, Symmetry_Group_Type& group) {
    const Cif_Group_Reading reading = Read_Cif_Space_Group(lines, first, last, group, Max_Cif_Operators);
    if (reading.source != Cif_Group_Source::None) return true;
    Set_Structure_File_Error(reading.failure);
    return false;
}

// Multiplicity, occupancy over the general position, and displacement parameters in the stored
// forms: Biso for isotropic atoms, beta (values and uncertainties) for anisotropic ones.
void complete_atoms(const Cell_Type& cell, const Symmetry_Group_Type& group, Site_Atom_List_Type& atoms) {
    const float general = static_cast<float>(group.Multiplicity);
    for (auto& atom : atoms.Atom) {
        atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, group);
        const float site = static_cast<float>(atom.Multiplicity) / general;
        atom.Occ *= site;
        atom.Occ_Std *= site;
        if (atom.Occ < 1.0e-5f) atom.Occ = site;  // a zero occupancy counts as full
        if (atom.Thermal_Type == "aniso") {
            // The equivalent isotropic U of the tensor, whatever the file wrote beside it.
            if (atom.U_Type == "u_ij") atom.Uequiv = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, atom.U);
            structure_detail::Anisotropic_To_Beta(atom, cell);
        } else {
            atom.Biso = Eight_Pi_Squared * atom.Uequiv;
            atom.Thermal_Type = "isotr";
        }
    }
}

}  // namespace

void Cif_Underscore_Name(std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] != '_') return;
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    const std::size_t dot = line.find('.', start);
    if (dot < end) line[dot] = '_';
}

std::vector<std::string> Cif_Underscore_Names(std::span<const std::string> lines) {
    std::vector<std::string> out(lines.begin(), lines.end());
    for (std::string& line : out) Cif_Underscore_Name(line);
    return out;
}

std::vector<std::string> Cif_Structure_Block_Names(std::span<const std::string> lines) {
    std::vector<std::string> names;
    std::string block;
    bool counted = false;
    bool in_field = false;
    for (const std::string& line : lines) {
        if (in_text_field(line, in_field)) continue;  // a text field's lines are its value
        const std::string_view text = Trim_Left(line);
        if (opens_block(text)) {
            const std::string_view rest = text.substr(5);
            block = std::string(rest.substr(0, rest.find_first_of(" \t")));
            // data_global holds what the blocks after it share, no structure of its own.
            counted = starts_with_word(text, "data_global");
        } else if (!counted && text.starts_with("_cell_length_a") &&
                   (text.size() == 14 || text[14] == ' ' || text[14] == '\t')) {
            names.push_back(block);
            counted = true;
        }
    }
    return names;
}

std::string Read_Cif_Cell_Values(std::span<const std::string> lines, int first, int last, std::array<float, 6>& values,
                                 std::array<float, 6>& sigmas) {
    values = {1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f};
    sigmas = {};
    std::string bad;
    for (std::size_t k = 0; k < Cif_Cell_Items.size(); ++k) {
        int position = first;
        switch (cell_value(lines, position, last, Cif_Cell_Items[k], values[k], sigmas[k])) {
        case Cell_Value::Read:
            break;
        case Cell_Value::Absent:
            if (k < 3 && bad.empty()) bad = std::string(Cif_Cell_Items[k]) + " missing";
            break;
        case Cell_Value::Unreadable: {
            if (!bad.empty()) break;
            std::string text;
            position = first;
            LTMD_Text_Utilities::Find_Keyword_Text(lines, position, last, Cif_Cell_Items[k], text, Comment_Mark);
            bad = std::string(Cif_Cell_Items[k]) + " " + cut_text(text, 40);
            break;
        }
        }
    }
    return bad;
}

void Read_Cif_Structure(std::span<const std::string> lines, int n_lines, Cell_Type& cell, Symmetry_Group_Type& group,
                        Site_Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase) {
    atoms = Site_Atom_List_Type{};
    group = Symmetry_Group_Type{};
    const int n = std::clamp(n_lines, 0, static_cast<int>(lines.size()));
    const std::vector<std::string> named = Cif_Underscore_Names(lines.first(static_cast<std::size_t>(n)));
    lines = named;

    std::array<int, Max_Cif_Blocks + 1> entry{};
    if (!block_table(lines, n, entry)) {
        Set_Structure_File_Error(" => Too many phases in this file ");
        return;
    }
    const int p = phase.value_or(1);
    if (p < 1 || p > Max_Cif_Blocks) {
        Set_Structure_File_Error(" => Phase number " + std::to_string(p) + " is outside 1 to 20 ");
        return;
    }
    const int first = entry[static_cast<std::size_t>(p - 1)];
    const int last = entry[static_cast<std::size_t>(p)];

    // The cell; a cell item that could not be read is reported once the atom table has been
    // found, so that a block without atoms is told as such.
    std::array<float, 6> values{}, sigmas{};
    const std::string bad_cell = Read_Cif_Cell_Values(lines, first, last, values, sigmas);
    if (Structure_File_Error) return;  // set before the call: its message stands
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({values[0], values[1], values[2]}, {values[3], values[4], values[5]}, cell,
                                     frame.value_or("A"), LTMD::Vec3<float>{sigmas[0], sigmas[1], sigmas[2]},
                                     LTMD::Vec3<float>{sigmas[3], sigmas[4], sigmas[5]});
    const bool cell_refused = LTMD_Unit_Cell::Cell_Error_Flag;
    const std::string cell_message = LTMD_Unit_Cell::Cell_Error_Message;

    int position = first;
    int n_atoms = 0;
    Extract_Cif_Atoms(lines, position, last, n_atoms, atoms);
    if (Structure_File_Error) return;
    if (!bad_cell.empty()) {
        Set_Structure_File_Error(" => Bad cell parameter in this file: " + bad_cell);
        return;
    }
    if (cell_refused) {
        Set_Structure_File_Error(" =>" + cell_message);
        return;
    }

    if (!read_group(lines, first, last, group)) return;
    complete_atoms(cell, group, atoms);
}

}  // namespace LTMD_Structure_Files
