// LMK files: one phase (cell, space group, atoms and the job block) of a keyword file.
#include <algorithm>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/structure_atoms.hpp"
#include "library/formats/lmk_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::string_view Bad_Group_Line = " Problems reading the Space Group symbol/number";
constexpr std::size_t Symbol_Length = 20;

std::string cut(std::string_view s, std::size_t length) {
    return std::string(Trim_Right(s.substr(0, std::min(s.size(), length))));
}

// The text after the keyword (spgr, then spaceg) in the range, cut to 20 characters.
std::string group_symbol(std::span<const std::string> lines, int first, int last) {
    std::string text;
    for (const std::string_view keyword : {"spgr", "spaceg"}) {
        int position = first;
        LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, position, last, keyword, text);
        text = cut(Trim_Blanks(text), Symbol_Length);
        if (!text.empty()) break;
    }
    return text;
}

// The operator texts of the lines that begin (left-adjusted, any case) with the keyword: the
// rest of the lower-cased line after `skip` characters, left-adjusted, cut to 40 characters.
// False, with the error pair set, when there are more than the table holds.
bool operator_lines(std::span<const std::string> lines, int first, int last, std::string_view keyword,
                    std::size_t skip, std::vector<std::string>& texts) {
    texts.clear();
    const long long to = std::min<long long>(last, static_cast<long long>(lines.size()));
    for (long long i = std::max(first, 1); i <= to; ++i) {
        const std::string line = Lower_Case_Copy(lmk_detail::Working_Line(lines[std::size_t(i - 1)]));
        if (!line.starts_with(keyword)) continue;
        if (texts.size() >= std::size_t(Max_LMK_Operators)) {
            Set_Structure_File_Error(" More than " + std::to_string(Max_LMK_Operators) + " " +
                                     LTMD_Text_Utilities::Upper_Case_Copy(keyword) + " lines in the phase");
            return false;
        }
        const std::string_view rest = line.size() > skip ? std::string_view(line).substr(skip) : std::string_view{};
        texts.push_back(cut(Trim_Left(rest), LMK_Operator_Length));
    }
    return true;
}

// Builds the group and reports a refusal of the group module through the module's pair, the
// group then back in its reset state.
bool build_group(std::string_view symbol, Symmetry_Group_Type& group, const std::vector<std::string>* operators,
                 std::string_view mode) {
    using namespace LTMD_Space_Group_Operations;
    Clear_Space_Group_Error();
    if (operators)
        Set_SpaceGroup(symbol, group, std::span<const std::string>(*operators), int(operators->size()), mode);
    else
        Set_SpaceGroup(symbol, group);
    if (!Space_Group_Error && group.Multiplicity > 0) return true;
    const std::string reason(Trim_Blanks(Space_Group_Error_Message));
    Set_Structure_File_Error(std::string(Bad_Group_Line) + " -> " + (reason.empty() ? "no operators" : reason));
    group = Symmetry_Group_Type{};
    return false;
}

// Multiplicity, default occupancy and beta form of every atom of the list.
void complete_atoms(const Cell_Type& cell, const Symmetry_Group_Type& group, Site_Atom_List_Type& atoms) {
    for (int k = 0; k < atoms.N_Atoms; ++k) {
        Site_Atom_Type& atom = atoms.Atom[std::size_t(k)];
        atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, group);
        // An occupancy not given is the fraction of the general position the site fills.
        if (atom.Occ < 1.0e-5f && group.Multiplicity > 0)
            atom.Occ = float(atom.Multiplicity) / float(group.Multiplicity);
        if (atom.Thermal_Type == "aniso") structure_detail::Anisotropic_To_Beta(atom, cell);
    }
}

}  // namespace

namespace lmk_detail {

bool Build_Phase_Table(std::span<const std::string> lines, Phase_Table& table) {
    const int n = int(lines.size());
    table.fill(n);
    table[0] = 1;
    std::size_t k = 0;
    for (int i = 1; i <= n; ++i) {
        if (!Lower_Case_Copy(Working_Line(lines[std::size_t(i - 1)])).starts_with("phase_")) continue;
        if (k >= table.size()) {
            Set_Structure_File_Error(" More than " + std::to_string(table.size()) + " phase_ lines (at most " +
                                     std::to_string(Max_LMK_Phases) + " phases)");
            return false;
        }
        table[k++] = i;
    }
    return true;
}

bool Phase_Range(const Phase_Table& table, int phase, int& first, int& last) {
    if (phase < 1 || phase > Max_LMK_Phases) {
        Set_Structure_File_Error(" Phase number " + std::to_string(phase) + " outside 1 to " +
                                 std::to_string(Max_LMK_Phases));
        return false;
    }
    first = table[std::size_t(phase - 1)];
    last = table[std::size_t(phase)];
    return true;
}

bool Phase_Lines(std::span<const std::string> lines, int n_lines, std::optional<int> phase,
                 std::span<const std::string>& text, int& first, int& last) {
    const auto n = std::size_t(std::clamp<long long>(n_lines, 0, static_cast<long long>(lines.size())));
    text = lines.first(n);
    Phase_Table table{};
    first = 1;
    last = 0;
    return Build_Phase_Table(text, table) && Phase_Range(table, phase.value_or(1), first, last);
}

}  // namespace lmk_detail

void Read_LMK_Phase(std::span<const std::string> lines, int n_lines, Cell_Type& cell, Symmetry_Group_Type& group,
                    Site_Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase,
                    Lmk_Job_Record* job) {
    if (job) Reset_Lmk_Job_Record(*job);
    atoms = Site_Atom_List_Type{};
    group = Symmetry_Group_Type{};
    std::span<const std::string> text;
    int first = 1, last = 0;
    if (!lmk_detail::Phase_Lines(lines, n_lines, phase, text, first, last)) return;

    // The job block describes the whole file: its title, patterns, commands and the PHASE_ lines
    // of every phase stand above and between the phases, so it is read over all the lines,
    // whichever phase is asked for. A job block that is refused (a 2theta range outside 0 to
    // 180) refuses the phase.
    if (job) {
        Clear_Structure_File_Error();
        Read_Lmk_Job_Block(text, 1, int(text.size()), *job);
        if (Structure_File_Error) return;
    }

    const std::vector<std::string> keyword_lines = lmk_detail::Keyword_Lines(text);
    text = keyword_lines;

    Read_LMK_Cell_With_Sigmas(text, first, last, cell, frame);
    if (Structure_File_Error) return;

    Clear_Structure_File_Error();
    const std::string symbol = group_symbol(text, first, last);
    if (!symbol.empty()) {
        if (!build_group(symbol, group, nullptr, {})) return;
    } else {
        std::vector<std::string> operators;
        if (!operator_lines(text, first, last, "gen", 4, operators)) return;
        std::string_view mode = "gen";
        if (operators.empty()) {
            if (!operator_lines(text, first, last, "symm", 5, operators)) return;
            mode = "fix";
        }
        if (operators.empty()) {
            Set_Structure_File_Error(Bad_Group_Line);
            return;
        }
        if (!build_group("", group, &operators, mode)) return;
    }

    int atom_lines = 0;
    const long long to = std::min<long long>(last, static_cast<long long>(text.size()));
    for (long long i = std::max(first, 1); i <= to; ++i)
        if (Lower_Case_Copy(lmk_detail::Working_Line(text[std::size_t(i - 1)])).starts_with("atom")) ++atom_lines;
    if (atom_lines == 0) return;

    std::vector<Site_Atom_Type> read;
    if (!lmk_detail::Read_Atom_Range(text, first, last, std::size_t(atom_lines), true, read)) return;
    if (read.empty()) return;
    LTMD_Atom_Lists::Allocate_Atom_List(int(read.size()), atoms);
    std::move(read.begin(), read.end(), atoms.Atom.begin());
    complete_atoms(cell, group, atoms);
}

}  // namespace LTMD_Structure_Files
