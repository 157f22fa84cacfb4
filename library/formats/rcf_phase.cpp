// The structure of one phase of an RCF refinement control file, found by its marker lines.
#include "library/formats/rcf_phase.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "library/crystal/atom_lists_records.hpp"
#include "library/formats/rcf_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Structure_Files {

namespace rcf_detail {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr std::size_t Max_Line_Numbers = 30;

struct Line_Numbers {
    std::array<float, Max_Line_Numbers> v{};
    std::array<int, Max_Line_Numbers> iv{};
    int n = 0;
};

Line_Numbers read_numbers(std::string_view text) {
    Line_Numbers r;
    LTMD_Text_Utilities::GETNUM(text, r.v, r.iv, r.n);
    return r;
}

bool holds(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// Markers that end in a blank also match at the end of a line held without trailing blanks.
bool holds_padded(std::string_view line, std::string_view text) {
    return holds(std::string(line) + ' ', text);
}

bool begins(std::string_view line, std::string_view text) { return Trim_Left(line).starts_with(text); }

}  // namespace

using LTMD_Text_Utilities::Trim_Left;

bool Is_Data_Line(std::string_view line) {
    const std::string_view s = Trim_Left(line);
    return !Trim_Right(s).empty() && s.front() != '!';
}

int Announced_Phases(std::span<const std::string> lines) {
    const int n = int(lines.size());
    bool multi = false;
    for (const auto& line : lines)
        if (Is_Data_Line(line) && holds_padded(line, "NPATT ")) {
            multi = true;
            break;
        }
    if (multi) {
        for (int i = 1; i < n; ++i) {
            if (!begins(lines[std::size_t(i - 1)], "!Nph")) continue;
            const Line_Numbers r = read_numbers(lines[std::size_t(i)]);
            if (r.n >= 2) return r.iv[0];
        }
        return 0;
    }
    for (int i = 2; i <= n; ++i) {
        const std::string& line = lines[std::size_t(i - 1)];
        if (!Is_Data_Line(line)) continue;
        const Line_Numbers r = read_numbers(line);
        if (r.n >= 4) return r.iv[2];
    }
    return 0;
}

int Locate_Phase_Starts(std::span<const std::string> lines, int count, std::span<int> starts) {
    int k = 0;
    bool marker = false;
    for (std::size_t i = 0; i < lines.size() && k < count && std::size_t(k) < starts.size(); ++i) {
        if (!marker) {
            marker = holds(lines[i], "Data for PHASE");
        } else if (!Trim_Left(lines[i]).starts_with('!')) {
            starts[std::size_t(k++)] = int(i) + 1;
            marker = false;
        }
    }
    return k;
}

}  // namespace rcf_detail

namespace {

using namespace rcf_detail;
using LTMD_Text_Utilities::Trim_Right;

// The line left-adjusted and cut at its first "#" unless that is its first character.
std::string without_comment(std::string_view line) {
    std::string_view s = Trim_Left(line);
    const auto hash = s.find('#');
    if (hash != std::string_view::npos && hash > 0) s = s.substr(0, hash);
    return std::string(Trim_Right(s));
}

// First line of first..last (1-based) for which the test holds, or 0.
template <class Test>
int find_line(std::span<const std::string> lines, int first, int last, Test test) {
    for (int i = first; i <= last; ++i)
        if (test(lines[std::size_t(i - 1)])) return i;
    return 0;
}

bool all_finite(const float* v, int n) {
    return std::all_of(v, v + n, [](float x) { return std::isfinite(x); });
}

using Lines = std::span<const std::string>;

// The cell from the first data line below the "alpha ... gamma" header; false (error raised)
// when it does not hold six numbers of a cell. No header leaves the cell alone.
bool read_cell(Lines lines, int first, int last, LTMD_Unit_Cell::Cell_Type& cell, std::optional<std::string_view> frame) {
    const int header = find_line(lines, first, last, [](std::string_view l) {
        return l.find("alpha") != l.npos && l.find("gamma") != l.npos;
    });
    if (!header) return true;
    const int at = find_line(lines, header + 1, last, Is_Data_Line);
    if (!at) return true;
    std::array<float, 30> v{};
    std::array<int, 30> iv{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(without_comment(lines[std::size_t(at - 1)]), v, iv, count);
    if (count == 6) LTMD_Unit_Cell::SET_CRYSTAL_CELL({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell, frame);
    if (count != 6 || LTMD_Unit_Cell::Cell_Error_Flag) {
        Set_Structure_File_Error(" => Problems reading Cell Parameters on RCF file ");
        return false;
    }
    return true;
}

// The group from the symbol before "<--Space"; false (error raised) when it cannot be set.
// No such line leaves the group alone.
bool read_space_group(Lines lines, int first, int last, LTMD_Space_Group_Operations::Symmetry_Group_Type& group) {
    const int at = find_line(lines, first, last, [](std::string_view l) {
        return Is_Data_Line(l) && l.find("<--Space") != l.npos;
    });
    if (!at) return true;
    const std::string_view line = lines[std::size_t(at - 1)];
    std::string_view symbol = Trim_Left(line.substr(0, line.find("<--Space")));
    symbol = Trim_Right(symbol.substr(0, std::min<std::size_t>(symbol.size(), 20)));
    if (symbol.empty()) {
        Set_Structure_File_Error(" => Problems reading Space group on RCF file ");
        return false;
    }
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    if (LTMD_Space_Group_Operations::Space_Group_Error) {
        Set_Structure_File_Error(" => Problems reading Space group on RCF file: " +
                                 LTMD_Space_Group_Operations::Space_Group_Error_Message);
        return false;
    }
    return true;
}

// The number of atoms: the first number of the data line below "!Nat", or 0.
int read_atom_count(Lines lines, int first, int last) {
    const int nat = find_line(lines, first, last, [](std::string_view l) { return Trim_Left(l).starts_with("!Nat"); });
    if (!nat) return 0;
    const int at = find_line(lines, nat + 1, last, Is_Data_Line);
    if (!at) return 0;
    const std::string_view s = Trim_Left(lines[std::size_t(at - 1)]);
    std::array<float, 5> v{};
    std::array<int, 5> iv{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(s.substr(0, std::min<std::size_t>(s.size(), 5)), v, iv, count);
    return count >= 1 ? iv[0] : 0;
}

// A word that reads whole as a number: the label of an atom never does.
bool numeric_word(std::string_view word) {
    float value = 0.0f;
    return !word.empty() && runtime::Read_List_Value(word, value);
}

// The atom of line i (label, type, then x y z Biso Occ ...); false when the line holds fewer
// than five finite numbers, or when its first word is a number: a line of numbers is no atom
// line, whether it is the betas line of an anisotropic atom or one of the profile lines that
// follow the atom block when "!Nat" counts more atoms than are given. An anisotropic atom takes its betas from the data line after its
// codes line.
bool read_atom_line(Lines lines, int i, const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                    LTMD_Atom_Lists::Site_Atom_Type& atom) {
    std::string rest = without_comment(lines[std::size_t(i - 1)]);
    std::string word;
    LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
    if (numeric_word(word)) return false;
    std::string label = word.substr(0, std::min(word.size(), LTMD_Atom_Lists::Label_Length));
    LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
    // An ion type ("O-2", "FE+3") is its element for the tables.
    const std::string symbol = LTMD_Atom_Lists::Chemical_Symbol_Of(word);
    std::array<float, 30> v{};
    std::array<int, 30> iv{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(rest, v, iv, count);
    if (count < 5 || !all_finite(v.data(), count)) return false;
    atom.Label = std::move(label);
    atom.Chem_Symbol = symbol;
    atom.X = {v[0], v[1], v[2]};
    atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, group);
    atom.Biso = v[3];
    atom.Occ = v[4];
    atom.U_Type = "beta";
    atom.Thermal_Type = "isotr";
    if (count >= 8 && iv[7] == 2) {
        atom.Thermal_Type = "aniso";
        // The betas stand on the data line after the atom's codes line: two lines below the atom
        // line, or further down when comment lines come between (the "!    beta11 ..." heading).
        const int codes = find_line(lines, i + 1, int(lines.size()), Is_Data_Line);
        const int betas = codes ? find_line(lines, codes + 1, int(lines.size()), Is_Data_Line) : 0;
        if (betas) {
            std::array<float, 30> u{};
            std::array<int, 30> iu{};
            int nu = 0;
            LTMD_Text_Utilities::GETNUM(lines[std::size_t(betas - 1)], u, iu, nu);
            for (int k = 0; k < 6; ++k) atom.U[std::size_t(k)] = std::isfinite(u[std::size_t(k)]) ? u[std::size_t(k)] : 0.0f;
        }
    }
    return true;
}

// Atom lines below the "!Atom ... Typ" header, each followed by its codes line. Returns the
// number of atoms read.
int read_atoms(Lines lines, int first, int last, const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
               LTMD_Atom_Lists::Site_Atom_List_Type& atoms, int n_atoms) {
    int c = 0;
    const int header = find_line(lines, first, last, [](std::string_view l) {
        return l.find("!Atom") != l.npos && l.find("Typ") != l.npos;
    });
    if (header <= 0 || header >= last) return 0;
    bool codes_line = false;
    for (int i = header + 1; i <= last && c < n_atoms; ++i) {
        if (!Is_Data_Line(lines[std::size_t(i - 1)])) continue;
        if (codes_line) {
            codes_line = false;
            continue;
        }
        codes_line = true;
        if (read_atom_line(lines, i, group, atoms.Atom[std::size_t(c)])) ++c;
    }
    return c;
}

}  // namespace

void Read_Rcf_Phase_Structure(std::span<const std::string> lines, int n_lines, LTMD_Unit_Cell::Cell_Type& cell,
                              LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                              LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::optional<std::string_view> frame,
                              std::optional<int> phase) {
    atoms = LTMD_Atom_Lists::Site_Atom_List_Type{};
    group = LTMD_Space_Group_Operations::Symmetry_Group_Type{};
    lines = lines.first(std::size_t(std::clamp<int>(n_lines, 0, int(lines.size()))));
    const int n = int(lines.size());

    const int n_phases = Announced_Phases(lines);
    if (n_phases <= 0) {
        Set_Structure_File_Error(No_Phase_Message);
        return;
    }
    // Phase starts, with the end mark n after the last phase.
    std::array<int, Rcf_Max_Phases + 1> start;
    start.fill(n);
    const int p = phase.value_or(1);
    if (n_phases > Rcf_Max_Phases || p < 1 || p > n_phases ||
        Locate_Phase_Starts(lines, n_phases, std::span<int>(start.data(), std::size_t(n_phases))) != n_phases) {
        Set_Structure_File_Error(Locating_Failed_Message);
        return;
    }
    const int first = start[std::size_t(p - 1)];
    const int last = start[std::size_t(p)];

    if (!read_cell(lines, first, last, cell, frame)) return;
    if (!read_space_group(lines, first, last, group)) return;
    const int n_atoms = read_atom_count(lines, first, last);
    if (n_atoms <= 0) return;
    // Atoms need a group: without one every multiplicity would be 0 and the structure wrong.
    if (group.Multiplicity < 1) {
        Set_Structure_File_Error(" => Problems reading Space group on RCF file: no space-group line in the phase");
        return;
    }
    LTMD_Atom_Lists::Allocate_Atom_List(n_atoms, atoms);
    const int c = read_atoms(lines, first, last, group, atoms, n_atoms);
    if (c < n_atoms)
        Set_Structure_File_Error(" => Only " + std::to_string(c) + " of the " + std::to_string(n_atoms) +
                                 " atoms of the phase were found on the RCF file");
}

}  // namespace LTMD_Structure_Files
