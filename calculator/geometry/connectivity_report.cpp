#include "calculator/geometry/connectivity_report.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "calculator/geometry/cif_geometry_loops.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Line_Length = 256;

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Left;

bool Begins(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Columns first..last (1-based, inclusive) of a line, blank-filled past its end.
std::string Columns(std::string_view line, std::size_t first, std::size_t last) {
    std::string text(last - first + 1, ' ');
    for (std::size_t c = first; c <= last && c <= line.size(); ++c) text[c - first] = line[c - 1];
    return text;
}

// An 8-character label, letter case ignored.
std::string Label_Key(std::string_view label) {
    label = Trim_Left(label);
    return U_CASE(Trim_Right(label.substr(0, std::min<std::size_t>(label.size(), 8))));
}

bool Same_Label(std::string_view a, std::string_view b) { return Label_Key(a) == Label_Key(b); }

// The first word after the first ":" of a line.
std::string Word_After_Colon(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    const std::string_view rest = Trim_Left(line.substr(colon + 1));
    return std::string(rest.substr(0, rest.find(' ')));
}

// A number of the listing, an esd in parentheses after it left aside ("1.98000(1)").
bool Read_Real(std::string_view text, float& value) {
    text = text.substr(0, text.find('('));
    if (Trim_Left(text).empty()) return false;
    std::vector<bool> nulls;
    const auto result = runtime::Read_List_Nulls(text, nulls, value);
    return result.ok() && !nulls.empty() && !nulls[0] && std::isfinite(value);
}

void Print(std::string_view line) { WRITE_INFO(Trim_Right(line)); }

void Cif_Heading(std::string_view key) {
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) WRITE_CIF_FILE(key);
}

void Cif_Distance(std::string_view line) {
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) WRITE_DIST_CIF(line);
}

// The line under a group's angle lines that gives the positions of its two outer atoms,
// "( A ) :  x y z  ( B ) :  x y z", looked for from the angle line i to the group's end.
std::string_view Positions_Line(const std::vector<std::string>& lines, std::size_t i) {
    for (std::size_t k = i + 1; k < lines.size(); ++k) {
        const std::string_view adjusted = Trim_Left(lines[k]);
        if (adjusted.empty() || Begins(adjusted, "Atm") || Begins(adjusted, "----------")) break;
        if (Begins(adjusted, "(") && Holds(adjusted, ") :")) return lines[k];
    }
    return {};
}

// The lines of the distance block of the atom whose angle block opens at line heading: the
// nearest distance block above it, when its heading names the same atom; none otherwise. The
// outer atoms of the angles are neighbours listed there, with their operators and translations.
std::span<const std::string> Distance_Lines_Of(const std::vector<std::string>& lines, std::size_t heading,
                                               std::string_view label) {
    for (std::size_t k = heading; k-- > 0;) {
        const std::string& line = lines[k];
        if (Holds(line, "Angles around atom")) return {};
        if (!Holds(line, "Distances less than") || !Holds(line, "to atom:")) continue;
        if (!Same_Label(Word_After_Colon(line), label)) return {};
        std::size_t first = k + 1;
        if (first < heading && Begins(Trim_Left(lines[first]), "----------")) ++first;  // the dashes under it
        std::size_t last = first;
        while (last < heading && !Begins(Trim_Left(lines[last]), "----------")) ++last;
        return std::span<const std::string>(lines).subspan(first, last - first);
    }
    return {};
}

void Cif_Angle(const std::vector<std::string>& lines, std::size_t i, std::span<const std::string> distances) {
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) WRITE_ANG_CIF(lines[i], Positions_Line(lines, i), distances);
}

// The exclusion test of the NO_ option on a field of a line.
bool Excluded(std::string_view field) {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    if (!flags.CONN_EXCLUDE) return false;
    std::string LIGAND(Trim_Left(field));
    LIGAND.resize(8, ' ');
    const std::string_view excluded = Trim_Right(flags.CONN_EXCLUDED_SPECIES);
    return LIGAND.compare(0, excluded.size(), excluded) == 0;
}

std::vector<std::string> Read_Listing() {
    std::vector<std::string> lines;
    std::ifstream in{std::string(Connectivity_Listing_File)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > Line_Length) line.resize(Line_Length);
        lines.push_back(line);
    }
    return lines;
}

void Condensed_All(const std::vector<std::string>& lines, std::size_t start) {
    bool heading = false;
    std::size_t i = start;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string_view adjusted = Trim_Left(line);
        if (Begins(adjusted, "{--- BONDS DISTRIBUTIONS")) break;
        if (Begins(adjusted, "Distances less than")) {
            if (!heading) {
                heading = true;
                WRITE_INFO("");
                WRITE_INFO("    ..... Interatomic distances .....");
                WRITE_INFO("");
                Cif_Heading("DIST");
            }
        } else if (Columns(line, 30, 31) == "):") {
            if (Excluded(Columns(line, 25, 29))) continue;
            Print("    " + Columns(line, 16, 43));
            Cif_Distance(line);
        }
    }
    if (i >= lines.size()) return;

    heading = false;
    int group = 0;
    std::span<const std::string> distances;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::string_view adjusted = Trim_Left(line);
        if (Begins(adjusted, "-  Angles around atom:")) {
            distances = Distance_Lines_Of(lines, k, Word_After_Colon(line));
            if (!heading) {
                heading = true;
                WRITE_INFO("");
                WRITE_INFO("    ..... Interatomic angles .....");
                WRITE_INFO("");
                Cif_Heading("ANG");
            }
        } else if (Begins(adjusted, "Atm-1")) {
            group = 0;
        } else if (line.size() >= 21 && line[4] == '(' && line[12] == '(' && line[20] == '(') {
            if (++group == 1) {
                Print(line);
                Cif_Angle(lines, k, distances);
            }
        }
    }
}

// The distance block of a listed atom, from the line after its heading. The bond loop's heading
// is written once per report (cif_heading), before the first distance line handed to the CIF
// writer: the blocks of several atoms (ALL_X) share one loop, and no loop is left without rows.
std::size_t Distance_Block(const std::vector<std::string>& lines, std::size_t i, bool& cif_heading) {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    const float dmin = Shared_State().SETTINGS_DATA.CONN_dmin;
    Print(lines[i]);
    if (++i < lines.size()) Print(lines[i++]);
    const auto to_cif = [&](const std::string& line) {
        if (!flags.KEYWORD_CREATE_CIF || !Holds(line, "(")) return;
        if (!cif_heading) Cif_Heading("DIST");
        cif_heading = true;
        Cif_Distance(line);
    };
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (Begins(Trim_Left(line), "----------")) return i + 1;
        const bool distance_line = Holds(line, "(");
        if (distance_line) {
            float DIST_AB = 0.0f;
            if (!Read_Real(Columns(line, 32, 43), DIST_AB) || DIST_AB < dmin) continue;
            if (Excluded(Columns(line, 25, 29))) continue;
            if (flags.CONN_SHORT) {
                Print(Columns(line, 16, 43));
                to_cif(line);
                continue;
            }
        } else if (flags.CONN_SHORT) {
            continue;
        }
        if (!flags.CONN_SELF || Columns(line, 17, 21) == Columns(line, 25, 29)) Print(line);
        to_cif(line);
    }
    return i;
}

// The angle block of the central atom, from the line after its heading. As for the bonds, the
// angle loop's heading is written once per report, before its first row.
std::size_t Angle_Block(const std::vector<std::string>& lines, std::size_t i, std::string_view label,
                        bool& cif_heading) {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    const float dmin = Shared_State().SETTINGS_DATA.CONN_dmin;
    const std::span<const std::string> distances = Distance_Lines_Of(lines, i, label);
    Print(lines[i]);
    if (++i < lines.size()) Print(lines[i++]);
    const auto to_cif = [&](std::size_t k) {
        if (!flags.KEYWORD_CREATE_CIF) return;
        if (!cif_heading) Cif_Heading("ANG");
        cif_heading = true;
        Cif_Angle(lines, k, distances);
    };
    if (flags.CONN_SHORT) WRITE_INFO("");
    int group = 0;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string_view adjusted = Trim_Left(line);
        if (flags.CONN_SHORT) {
            if (adjusted.empty()) continue;
            if (Begins(adjusted, "Atm")) {
                group = 0;
                continue;
            }
            if (Begins(adjusted, "(")) {
                if (++group == 1) {
                    Print(line);
                    to_cif(i);
                }
                continue;
            }
        }
        if (Begins(adjusted, "----------")) return i + 1;
        if (Holds(line, "d12 =")) {
            group = 0;
            float DIST_AB = 0.0f;
            if (!Read_Real(Columns(line, 44, 50), DIST_AB) || DIST_AB < dmin) continue;
        }
        // Only the first angle line of a group is the angle at the block's atom; the other two
        // are the angles at the two neighbour images, whose labels may be the central one.
        const bool first_angle = Begins(adjusted, "(") && ++group == 1;
        Print(line);
        if (first_angle && Same_Label(Columns(line, 14, 18), label)) to_cif(i);
    }
    return i;
}

// The n-th distance block and the n-th angle block belong to the n-th atom of the list: the
// central atom's blocks (and, with ALL_X, the distance blocks of the atoms marked) are listed.
void Per_Atom(const std::vector<std::string>& lines, std::size_t start) {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    const int central = flags.CONN_CENTRAL_POSITION;
    int N_OUT = 0, N_ANGLES = 0;
    bool cif_heading = false, cif_angle_heading = false;
    std::size_t i = start;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (Holds(line, "Distances less than") && Holds(line, "to atom:")) {
            ++N_OUT;
            const bool marked = flags.CONN_ALL_SPECIES && N_OUT >= 1 &&
                                N_OUT <= static_cast<int>(flags.CONN_OUT.size()) &&
                                flags.CONN_OUT[static_cast<std::size_t>(N_OUT - 1)];
            if (N_OUT == central || marked) {
                i = Distance_Block(lines, i, cif_heading);
                continue;
            }
        }
        if (flags.CONN_ANG && Holds(line, "Angles around atom") && ++N_ANGLES == central) {
            i = Angle_Block(lines, i, Word_After_Colon(line), cif_angle_heading);
            continue;
        }
        ++i;
    }
}

void Bond_Distributions(const std::vector<std::string>& lines) {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    const float dmin = Shared_State().SETTINGS_DATA.CONN_dmin, dmax = Shared_State().SETTINGS_DATA.CONN_dmax;
    std::size_t i = 0;
    while (i < lines.size() && !Holds(lines[i], "{--- BONDS DISTRIBUTIONS")) ++i;
    if (i >= lines.size()) return;
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "bond distributions");
    if (flags.CONN_SHORT) WRITE_INFO("");
    Print(lines[i]);
    WRITE_INFO("");
    i += 3;

    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (!Holds(line, "Bond type:")) continue;
        if (Excluded(Columns(line, 18, 20))) continue;
        if (!Same_Label(Word_After_Colon(line), flags.CONN_CENTRAL_SPECIES)) continue;
        if (flags.CONN_SELF && Columns(line, 13, 14) != Columns(line, 18, 19)) continue;
        Print(line);
        if (i < lines.size()) Print(lines[i++]);
        // The summary sums run in the order the rows are read. Each row is one distance with
        // its number of bonds: the count, the mean and r_eff are over the bonds (rutile's TiO6
        // gives 6 and the mean of its 4 + 2 bonds, not 2 and the mean of the two lengths).
        int N_EFF = 0;
        float inverse_cubes = 0.0f, sum = 0.0f;
        while (i < lines.size()) {
            const std::string& row = lines[i++];
            if (Trim_Left(row).empty()) {
                WRITE_INFO("");
                break;
            }
            float count = 0.0f, DIST_AB = 0.0f;
            std::vector<bool> nulls;
            const auto result = runtime::Read_List_Nulls(row, nulls, count, DIST_AB);
            if (!result.ok() || nulls.size() < 2 || nulls[0] || nulls[1] || !std::isfinite(DIST_AB)) continue;
            if (DIST_AB > dmin) {
                const int bonds = std::isfinite(count) && count > 0.0f && count < 1.0e6f ? static_cast<int>(std::lround(count)) : 0;
                N_EFF += bonds;
                inverse_cubes += static_cast<float>(bonds) / (DIST_AB * DIST_AB * DIST_AB);
                sum += static_cast<float>(bonds) * DIST_AB;
                Print(row);
            }
        }
        if (N_EFF > 0) {
            const float R_EFF = std::cbrt(static_cast<float>(N_EFF) / inverse_cubes);
            const float mean = sum / static_cast<float>(N_EFF);
            WRITE_INFO(runtime::Format("(a,i4)", std::string("  >> n_eff = "), N_EFF));
            WRITE_INFO(runtime::Format("(a,f15.5)", std::string("  >> r_eff = "), R_EFF));
            WRITE_INFO(runtime::Format("(a,f15.5)", std::string("  >> <r>   = "), mean));
        } else {
            WRITE_INFO(runtime::Format("(a,f6.2,a,f6.2,a)", std::string("  >> No atomic distance between "), dmin,
                                       std::string(" and "), dmax, std::string(" A !")));
        }
        WRITE_INFO("");
    }
}

void Bond_Valence(const std::vector<std::string>& lines) {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    std::size_t i = 0;
    while (i < lines.size() && !Holds(lines[i], "{--- BOND-VALENCE")) ++i;
    if (i >= lines.size()) return;
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "bond valence");
    Print(lines[i]);
    WRITE_INFO("");
    i += 3;
    // One block per atom in list order: the central atom's is the block of its number.
    constexpr std::string_view marker = "=> Bond-valence and coordination of atom:";
    int block = 0;
    for (; i < lines.size(); ++i) {
        if (!Holds(lines[i], marker) || ++block != flags.CONN_CENTRAL_POSITION) continue;
        // The block ends with its closing line; the block of an atom without neighbours (a
        // warning, no closing line) ends before the next atom's block or the closing notes,
        // without the blank lines and the rule that open those.
        std::size_t end = i + 1;
        bool closed = false;
        for (; end < lines.size() && !closed; ++end) {
            if (Holds(lines[end], marker) || Begins(Trim_Left(lines[end]), "=> Lines concerning")) break;
            closed = Holds(lines[end], "{r2=<sij-<sij>>rms}");
        }
        if (!closed)
            while (end > i + 2 && (Trim_Left(lines[end - 1]).empty() || Begins(Trim_Left(lines[end - 1]), "----------")))
                --end;
        for (std::size_t k = i; k < end; ++k) Print(lines[k]);
        return;
    }
}

// The listing writes labels by their first five characters, the bond-valence block by four: a
// longer central label is said, so that its blocks are known for its own.
void Note_Cut_Label() {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    const auto& atoms = Shared_State().ATOM_LIST_DATA;
    const int central = flags.CONN_CENTRAL_POSITION;
    if (central < 1 || central > std::min(atoms.atom_count, static_cast<int>(atoms.ATOM_LABEL.size()))) return;
    const std::string label(Trim_Right(Trim_Left(atoms.ATOM_LABEL[static_cast<std::size_t>(central - 1)])));
    const std::size_t shown = flags.CONN_BVS ? 4 : 5;
    if (label.size() <= shown) return;
    std::string text = "    > The blocks above are those of " + label + ", shown as " + label.substr(0, 5);
    if (flags.CONN_BVS) text += " (" + label.substr(0, 4) + " in the bond-valence block)";
    WRITE_INFO("");
    WRITE_INFO(text + ": the listing writes the first characters of the labels.");
}

}  // namespace

void LIST_CONNECTIVITY() {
    const auto& flags = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO("   >> Atomic connectivity calculation (LTMD library: Nexalo routine) : ");
    WRITE_INFO("");
    if (flags.CONN_EXCLUDE) {
        WRITE_INFO("    !! " + std::string(Trim_Right(flags.CONN_EXCLUDED_SPECIES)) + " atoms are excluded from listing !!");
        WRITE_INFO("");
    }
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "Atom connectivity");

    const std::vector<std::string> lines = Read_Listing();
    std::size_t start = 0;
    while (start < lines.size() && !Begins(Trim_Left(lines[start]), "----------")) ++start;
    if (start >= lines.size()) return;
    ++start;

    if (flags.CONN_ALL) {
        if (flags.CONN_SHORT) Condensed_All(lines, start);
        else
            for (std::size_t i = start; i < lines.size(); ++i) Print(lines[i]);
        return;
    }
    Per_Atom(lines, start);
    Bond_Distributions(lines);
    Bond_Valence(lines);
    Note_Cut_Label();
}

}  // namespace Calculator
