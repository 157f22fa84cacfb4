#include "calculator/readers/tidy_faces.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "calculator/readers/coordinate_texts.hpp"
#include "calculator/readers/reader_lines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Max_Faces = 100;

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

// The next line, cut to the line length; false at the end of the file or on a read error.
bool Next_Line(int unit, std::string& line) {
    return Read_Cut_Line(unit, line).ok();
}

// "(14) P 1 21/C 1 - ...": the symbol between the first ")" and the dash that ends it. A dash
// followed by a digit is the bar of a symbol ("P -1", "R -3 C"), not the separator.
void Tidy_Space_Group(const std::string& line) {
    const std::size_t p = line.find(')');
    std::size_t q = p == std::string::npos ? p : line.find('-', p + 1);
    while (q != std::string::npos && q + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[q + 1])))
        q = line.find('-', q + 1);
    if (p == std::string::npos || q == std::string::npos || q <= p + 1) return;
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;
    S.SPG_symbol = std::string(Trim_Right(Trim_Left(Cut(line.substr(p + 1, q - p - 1), 20))));
    LTMD_Space_Group_Operations::Set_SpaceGroup(S.SPG_symbol, S.SPG);
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = " TIDY output in " + S.SPG_symbol;
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = static_cast<float>(S.SPG.Multiplicity);
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
    Shared_State().KEYWORD_FLAGS.Z_ASSUMED = false;
}

// The cell of a CELL line, with as many numbers as the crystal system of the current group
// leaves free; a number the line does not give keeps its earlier value.
void Tidy_Cell(const std::string& line) {
    auto& P = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    P[3] = P[4] = P[5] = 90.0f;
    const std::string text = line.substr(4);
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    const std::string& system = group.Crystal_System;
    // Trigonal groups on rhombohedral axes take a and alpha, on hexagonal axes a and c.
    const bool rhombohedral = system.starts_with("Rhombohedral") ||
                              (system.starts_with("Trigonal") && !group.Hexagonal_Axes);
    if (system.starts_with("Triclinic")) {
        (void)runtime::Read_List(text, P[0], P[1], P[2], P[3], P[4], P[5]);
    } else if (system.starts_with("Monoclinic")) {
        (void)runtime::Read_List(text, P[0], P[1], P[2], P[4]);
    } else if (system.starts_with("Orthorhombic")) {
        (void)runtime::Read_List(text, P[0], P[1], P[2]);
    } else if (system.starts_with("Tetragonal")) {
        (void)runtime::Read_List(text, P[0], P[2]);
        P[1] = P[0];
    } else if (rhombohedral) {
        (void)runtime::Read_List(text, P[0], P[3]);
        P[1] = P[2] = P[0];
        P[4] = P[5] = P[3];
    } else if (system.starts_with("Hexagonal") || system.starts_with("Trigonal")) {
        (void)runtime::Read_List(text, P[0], P[2]);
        P[1] = P[0];
        P[5] = 120.0f;
    } else if (system.starts_with("Cubic")) {
        (void)runtime::Read_List(text, P[0]);
        P[1] = P[2] = P[0];
    }
    // The standardised cell carries no uncertainties; those of an earlier cell do not fit it.
    if (!Take_Cell_Without_Uncertainties(std::array<float, 6>(P))) return;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
}

// The species of an atom label: its leading letters, at most two ("CU1" gives "CU").
std::string Label_Species(std::string_view label) {
    std::string species;
    for (char c : label) {
        if (!std::isalpha(static_cast<unsigned char>(c)) || species.size() == 2) break;
        species.push_back(c);
    }
    return species;
}

// "ATOM CU1    4(E) 0.1 0.2 0.3 xxxx": label, multiplicity before the Wyckoff letter, then
// the coordinates without the line's last four characters.
void Tidy_Atom(const std::string& line) {
    Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    if (A.atom_count >= Max_Atoms) {
        WRITE_INFO("  >> Too many atoms in the TIDY output: only the first " + std::to_string(Max_Atoms) +
                   " are kept.");
        return;
    }
    const int i = A.atom_count++;
    std::string new_line(Trim_Left(std::string_view(line).substr(4)));
    std::string label;
    (void)runtime::Read_List(new_line, label);
    A.ATOM_LABEL[i] = Cut(label, 8);
    A.ATOM_TYP[i] = Label_Species(A.ATOM_LABEL[i]);
    // The atom of an earlier structure leaves nothing behind.
    A.ATOM_COORD[i] = {0.0f, 0.0f, 0.0f};
    A.ATOM_BISO[i] = 0.0f;
    A.Set_Isotropic(static_cast<std::size_t>(i));
    A.ATOM_OCC_PERC[i] = 1.0f;
    A.ATOM_MULT[i] = 0;
    A.ATOM_OCC[i] = 0.0f;
    const std::size_t p = new_line.find('('), q = new_line.find(')');
    if (p == std::string::npos || q == std::string::npos || p == q) return;
    const std::size_t from = p >= 3 ? p - 3 : 0;
    (void)runtime::Read_List(new_line.substr(from, p - from), A.ATOM_MULT[i]);
    const std::size_t length = Trim_Right(new_line).size();
    new_line = length >= 4 && length - 4 > q + 1 ? new_line.substr(q + 1, length - 4 - (q + 1)) : std::string();
    (void)GET_ATOM_COORD(new_line);
    const int general = Shared_State().SYMMETRY_DATA.SPG.Multiplicity;
    if (general > 0) A.ATOM_OCC[i] = static_cast<float>(A.ATOM_MULT[i]) / static_cast<float>(general);
}

}  // namespace

void READ_TIDY_OUT_INPUT_FILE(std::string_view) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "read_TIDY_out_input_file");
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    for (std::string read; Next_Line(TIDY_INPUT_UNIT, read);) {
        const std::string line = U_CASE(Trim_Left(read));
        const std::string_view text = Trim_Right(line);
        if (text == "TRANS" || text == "OTHER" || text == "END OF STIDY") return;
        if (line.starts_with('(')) Tidy_Space_Group(line);
        else if (line.starts_with("CELL")) Tidy_Cell(line);
        else if (line.starts_with("ATOM")) Tidy_Atom(line);
    }
}

void READ_FACES_FILE(std::string_view file_name) {
    if (!runtime::Is_Connected(FACES_INPUT_UNIT) && !runtime::Open(FACES_INPUT_UNIT, Trim_Right(file_name)).ok())
        return;
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.NB_FACES = 0;
    for (std::string read; Next_Line(FACES_INPUT_UNIT, read);) {
        const std::string line(Trim_Left(read));
        if (line.starts_with('#')) continue;
        if (line.starts_with("CELL")) {
            std::array<float, 6> cell{};
            std::vector<bool> nulls;
            if (runtime::Read_List_Nulls(line.substr(4), nulls, cell).ok() &&
                std::none_of(nulls.begin(), nulls.end(), [](bool n) { return n; })) {
                if (const std::string refusal = Cell_Refusal(cell); !refusal.empty()) {
                    WRITE_INFO_FRAMED("  ! The CELL line of " + std::string(Trim_Right(file_name)) + " makes no cell (" +
                                      refusal + "): it is not taken !");
                    continue;
                }
                Shared_State().CELL_AND_BEAM_DATA.PARAM = cell;
                F.KEYWORD_CELL = true;
            }
        } else if (line.starts_with("FACE")) {
            if (F.NB_FACES == 0) WRITE_INFO("");
            WRITE_INFO("     " + std::string(Trim_Right(line)));
            std::array<int, 3> hkl{};
            float distance = 0.0f;
            std::vector<bool> nulls;
            if (!runtime::Read_List_Nulls(line.substr(4), nulls, hkl, distance).ok() ||
                std::any_of(nulls.begin(), nulls.end(), [](bool n) { return n; }))
                continue;
            if (F.NB_FACES >= Max_Faces) {
                WRITE_INFO("  >> Too many faces: only the first " + std::to_string(Max_Faces) + " are kept.");
                continue;
            }
            F.FACE_INDEX[F.NB_FACES] = hkl;
            F.FACE_DIM[F.NB_FACES] = distance;
            ++F.NB_FACES;
        }
    }
}

}  // namespace Calculator
