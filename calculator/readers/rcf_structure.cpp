#include "calculator/readers/rcf_structure.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calculator/readers/reader_lines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/space_group_report.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::string_view Wave_Marker = "! lambda1";
constexpr std::string_view Count_Marker = "!Nat";
constexpr std::string_view Atom_Marker = "!atom";
constexpr std::string_view Space_Group_Marker = "<--Space group symbol";
constexpr std::string_view Cell_Marker = "!     a          b         c        alpha      beta       gamma";

// The next line of the file, cut to the line length; false at the end of the file or on a
// read error.
bool Next_Line(std::string& line) {
    return Read_Cut_Line(RCF_INPUT_UNIT, line).ok();
}

// Reads on until a line holds the marker (in lower case when `lower`); false at the end.
bool Find_Marker(std::string_view marker, bool lower) {
    for (std::string line; Next_Line(line);) {
        if (lower) line = L_CASE(line);
        if (line.find(marker) != std::string::npos) return true;
    }
    return false;
}

// The text without trailing blanks, right-justified in `width` characters, or its first
// `width` characters when it is longer.
std::string Right_Justified(std::string_view text, std::size_t width) {
    text = Trim_Right(text);
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string Fixed_Text(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

// False when the file has no line at all.
bool Read_Title() {
    std::string line;
    if (!Next_Line(line)) return false;
    line = U_CASE(Trim_Left(line));
    // The word COMM, alone or before a blank, marks the title; a first word that only begins
    // with these letters ("COMMENSURATE PHASE") is no COMM line and is not cut.
    if (line.starts_with("COMM") && (line.size() == 4 || line[4] == ' ' || line[4] == '\t')) {
        Shared_State().KEYWORD_FLAGS.MAIN_TITLE = line.size() > 4 ? line.substr(4, 80) : std::string();
        WRITE_INFO("");
        WRITE_INFO("  . TITL: " + std::string(Trim_Right(Shared_State().KEYWORD_FLAGS.MAIN_TITLE)));
    } else {
        Shared_State().KEYWORD_FLAGS.MAIN_TITLE.clear();
    }
    return true;
}

void Read_Wavelength() {
    if (!Find_Marker(Wave_Marker, true)) return;
    std::string line;
    if (Next_Line(line)) (void)runtime::Read_List(line, Shared_State().CELL_AND_BEAM_DATA.wavelength);
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    WRITE_INFO("  > WAVE: " + runtime::Format("(F10.5)", Shared_State().CELL_AND_BEAM_DATA.wavelength));
}

// The atom count of the line after "!Nat"; false when the marker is not in the file.
bool Read_Atom_Count() {
    if (!Find_Marker(Count_Marker, false)) return false;
    std::string line;
    if (!Next_Line(line)) return true;
    int count = Shared_State().ATOM_LIST_DATA.atom_count;
    // A negative count is no count: the earlier one stays.
    if (runtime::Read_List(line, count).ok() && count >= 0) Shared_State().ATOM_LIST_DATA.atom_count = count;
    if (Shared_State().ATOM_LIST_DATA.atom_count > Max_Atoms) {
        WRITE_INFO("");
        WRITE_INFO("  >> Too many atoms in the control file: only the first " + std::to_string(Max_Atoms) +
                   " are kept.");
        WRITE_INFO("");
        Shared_State().ATOM_LIST_DATA.atom_count = Max_Atoms;
    }
    return true;
}

// Places the file at the first line after "!atom" that is not a comment; false at the end.
bool Find_First_Atom_Line() {
    if (!Find_Marker(Atom_Marker, true)) return false;
    for (std::string line; Next_Line(line);) {
        if (Trim_Left(line).starts_with('!')) continue;
        (void)runtime::Backspace(RCF_INPUT_UNIT);
        return true;
    }
    return false;
}

// One atom line and the lines of codes and anisotropic parameters that follow it; false at
// the end of the file.
bool Read_Atom(int i) {
    std::string line;
    if (!Next_Line(line)) return false;
    Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    std::string label = A.ATOM_LABEL[i], type = A.ATOM_TYP[i];
    int first = 0, last = 0, n_t = 0;
    (void)runtime::Read_List(line, label, type, A.ATOM_COORD[i], A.ATOM_BISO[i], A.ATOM_OCC[i], first, last, n_t);
    A.ATOM_LABEL[i] = Fixed_Text(label, 8);
    A.ATOM_TYP[i] = Fixed_Text(type, 4);
    // The file's Biso gives the atom's Uiso (the CIF lists it); no tensor of an earlier
    // structure stays with it.
    A.Set_Isotropic(static_cast<std::size_t>(i));
    // An anisotropic atom (N_t of 2, either sign) is followed by its codes, its six parameters
    // and their codes; any other atom by its codes line.
    const int following = std::abs(n_t) == 2 ? 3 : 1;
    for (int n = 0; n < following && Next_Line(line); ++n) {
    }
    std::string echo = "  > ATOM: " + Right_Justified(A.ATOM_LABEL[i], 6) + Right_Justified(A.ATOM_TYP[i], 6);
    for (float value : {A.ATOM_COORD[i][0], A.ATOM_COORD[i][1], A.ATOM_COORD[i][2], A.ATOM_BISO[i], A.ATOM_OCC[i]})
        echo += " " + runtime::Format("(F8.5)", value);
    WRITE_INFO(echo);
    return true;
}

void Read_Atoms() {
    if (!Read_Atom_Count()) return;
    if (Shared_State().ATOM_LIST_DATA.atom_count <= 0 || !Find_First_Atom_Line()) return;
    for (int i = 0; i < Shared_State().ATOM_LIST_DATA.atom_count; ++i) {
        if (!Read_Atom(i)) {
            // The file ends inside the atom list: only the atoms read are kept.
            Shared_State().ATOM_LIST_DATA.atom_count = i;
            return;
        }
    }
}

// The symbol in front of the space-group marker; false when no line holds the marker.
bool Read_Space_Group() {
    for (std::string line; Next_Line(line);) {
        const std::size_t at = line.find(Space_Group_Marker);
        if (at == std::string::npos) continue;
        Shared_State().SYMMETRY_DATA.SPG_symbol = std::string(Trim_Right(Fixed_Text(Trim_Left(line.substr(0, at)), 20)));
        WRITE_INFO("  > Space group : " + Shared_State().SYMMETRY_DATA.SPG_symbol);
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        SPACE_GROUP_INFO();
        return true;
    }
    return false;
}

// Site multiplicities, and site occupancies from the file's occupancies: occupancy times the
// general multiplicity over the site multiplicity. A group that could not be built gives no
// multiplicity, and the occupancies are then left as they were.
void Site_Occupancies() {
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    for (int i = 0; i < A.atom_count; ++i) {
        const LTMD::Vec3<float> point{A.ATOM_COORD[i][0], A.ATOM_COORD[i][1], A.ATOM_COORD[i][2]};
        A.ATOM_MULT[i] = group.Num_Lattice_Points > 0 ? LTMD_Space_Group_Operations::Site_Multiplicity(point, group) : 0;
        if (A.ATOM_MULT[i] > 0)
            A.ATOM_OCC_PERC[i] = A.ATOM_OCC[i] * static_cast<float>(group.Multiplicity) / static_cast<float>(A.ATOM_MULT[i]);
    }
}

void Read_Cell() {
    if (!Find_Marker(Cell_Marker, true)) return;
    std::string line;
    if (Next_Line(line)) {
        std::array<float, 6> cell = Shared_State().CELL_AND_BEAM_DATA.PARAM;
        (void)runtime::Read_List(line, cell);
        if (!Take_Cell_Without_Uncertainties(cell)) return;
    }
    std::string echo = "  > CELL PARAMETERS: ";
    for (float value : Shared_State().CELL_AND_BEAM_DATA.PARAM) echo += runtime::Format("(F10.4)", value);
    WRITE_INFO(echo);
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
}

}  // namespace

void READ_RCF_INPUT_FILE() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "read_RCF_input_file");
    if (!Read_Title()) return;  // an empty file changes nothing
    Read_Wavelength();
    Read_Atoms();
    (void)runtime::Rewind(RCF_INPUT_UNIT);
    const bool space_group_found = Read_Space_Group();
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_SG) Site_Occupancies();
    if (space_group_found) Read_Cell();
}

}  // namespace Calculator
