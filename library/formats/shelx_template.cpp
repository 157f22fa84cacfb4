// SHELX instruction template (.ins) of a structure: cell, lattice code, operators and atoms.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "library/formats/shelx_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_case.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Structure_Files {

namespace {

// SHELX lattice numbers by lattice letter (SHELX-97 manual, LATT); 1 for any other letter.
int lattice_number(std::string_view letter) {
    static constexpr std::string_view Letters = "PIRFABC";
    if (letter.empty()) return 1;
    const auto k = Letters.find(letter.front());
    return k == std::string_view::npos ? 1 : int(k) + 1;
}

// A number in a fixed field of the template ("F<w>.<d>" or "I<w>"). A value that fills its field
// is written with a blank in front and one too wide is written in full, so that the free-format
// reader of the file never sees two numbers run together or a field of asterisks.
std::string field(std::string_view edit, float value) {
    std::string text = runtime::Format("(" + std::string(edit) + ")", value);
    if (text.find('*') != std::string::npos) {
        // Twenty more places hold any single-precision value in fixed point.
        const auto dot = edit.find('.');
        const int w = std::stoi(std::string(edit.substr(1, dot - 1))) + 40;
        text = runtime::Format("(F" + std::to_string(w) + std::string(edit.substr(dot)) + ")", value);
        text = std::string(LTMD_Text_Utilities::Trim_Left(text));
    }
    if (text.empty() || text.front() != ' ') text.insert(0, 1, ' ');
    return text;
}

std::string field(std::string_view edit, int value) {
    std::string text = runtime::Format("(" + std::string(edit) + ")", value);
    if (text.find('*') != std::string::npos) text = std::to_string(value);
    if (text.empty() || text.front() != ' ') text.insert(0, 1, ' ');
    return text;
}

template <std::size_t N>
std::string fields(std::string_view edit, const std::array<float, N>& values) {
    std::string text;
    for (const float v : values) text += field(edit, v);
    return text;
}

// SHELX takes labels of at most 4 characters. The atoms' labels cut to 4, made distinct: a
// label that fits is kept as it is; a cut label that another atom already has, or that another
// atom's own short label is, keeps its first characters and ends in the lowest number that is
// free (C1011 beside C101 is written C102). Labels are compared in capitals, as SHELX reads
// them.
std::vector<std::string> shelx_labels(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::size_t n) {
    using LTMD_Text_Utilities::Upper_Case_Copy;
    constexpr std::size_t Width = 4;
    std::vector<std::string> labels(n);
    std::vector<std::string> taken;  // in capitals
    const auto is_taken = [&](const std::string& label) {
        return std::find(taken.begin(), taken.end(), Upper_Case_Copy(label)) != taken.end();
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::string own(LTMD_Text_Utilities::Trim_Blanks(atoms.Atom[i].Label));
        if (own.size() <= Width) taken.push_back(Upper_Case_Copy(own));
    }
    std::vector<std::string> written;  // in capitals, the labels given so far
    for (std::size_t i = 0; i < n; ++i) {
        const std::string own(LTMD_Text_Utilities::Trim_Blanks(atoms.Atom[i].Label));
        std::string label = own.substr(0, std::min(own.size(), Width));
        const bool clash = std::find(written.begin(), written.end(), Upper_Case_Copy(label)) != written.end() ||
                           (own.size() > Width && is_taken(label));
        if (clash) {
            bool found = false;
            for (std::size_t digits = 1; digits < Width && !found; ++digits) {
                const std::string stem = label.substr(0, std::min(label.size(), Width - digits));
                int limit = 1;
                for (std::size_t d = 0; d < digits; ++d) limit *= 10;
                for (int k = 1; k < limit && !found; ++k) {
                    const std::string candidate = stem + std::to_string(k);
                    if (candidate.size() > Width || is_taken(candidate)) continue;
                    label = candidate;
                    found = true;
                }
            }
        }
        taken.push_back(Upper_Case_Copy(label));
        written.push_back(Upper_Case_Copy(label));
        labels[i] = label;
    }
    return labels;
}

}  // namespace

void Write_Shelx_Template(std::string_view file_name, int job_kind, std::string_view title, float wavelength, int z,
                          const LTMD_Unit_Cell::Cell_Type& cell,
                          const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                          const LTMD_Atom_Lists::Site_Atom_List_Type& atoms) {
    using LTMD_Text_Utilities::Trim_Right;
    const std::string file(Trim_Right(file_name));
    runtime::Whole_File out;
    if (!out.Open(file, runtime::Form::Formatted)) {
        Set_Structure_File_Error("Error opening the file: " + file);
        return;
    }
    const int unit = out.Unit();
    const auto line = [&](std::string_view text) { out.Check(runtime::Write_Line(unit, text)); };
    const auto commit = [&] {
        if (!out.Commit()) Set_Structure_File_Error("Error writing the file: " + file);
    };

    line("TITL " + std::string(Trim_Right(title)));
    // The fields of the file's layout: CELL F8.5, 3F9.4, 3F7.3; ZERR I3, 5X, 3F8.4, 3F7.3.
    line("CELL " + field("F8.5", wavelength) + fields("F9.4", cell.Lengths) + fields("F7.3", cell.Angles));
    line("ZERR " + field("I3", z) + "     " + fields("F8.4", cell.Lengths_Std) + fields("F7.3", cell.Angles_Std));

    // LATT: + for an inversion centre at the origin, - without one; an inversion centre
    // elsewhere has no LATT code.
    if (group.Centric_Code == 0) {
        line(" ERROR: Origin not at -1 ");
        commit();
        if (!Structure_File_Error)
            Set_Structure_File_Error("The inversion centre of the space group is not at the origin: no LATT code for " +
                                     file);
        return;
    }
    const int latt = (group.Centric_Code == 2 ? 1 : -1) * lattice_number(group.Lattice_Type);
    out.Check(runtime::Write(unit, "(A,I2)", "LATT ", latt));
    // The reduced operators without the identity: SHELX adds the inversion and the centring.
    const int n_ops = std::min<int>(group.Num_Ops, int(group.SYMOPSYMB.size()));
    for (int k = 2; k <= n_ops; ++k) {
        const std::string text = LTMD_Text_Utilities::Upper_Case_Copy(group.SYMOPSYMB[std::size_t(k - 1)]);
        out.Check(runtime::Write(unit, "(2A)", "SYMM ",
                                 runtime::Fixed(text, int(LTMD_Space_Group_Operations::Operator_Text_Length))));
    }
    line("SFAC ");
    line("UNIT ");
    switch (job_kind) {
        case Shelx_Patterson: line("PATT "); break;
        case Shelx_Direct_Methods: line("TREF "); break;
        case Shelx_Refinement: {
            line("L.S. 10");
            line("FVAR 1.0");
            line("WGHT 0.2");
            line("FMAP 2");
            const std::size_t n = std::min(std::size_t(std::max(atoms.N_Atoms, 0)), atoms.Atom.size());
            const std::vector<std::string> labels = shelx_labels(atoms, n);
            // A label written otherwise than the atom's own is said in a REM line, which SHELX
            // passes over, so that the user can tell the atoms apart.
            for (std::size_t i = 0; i < n; ++i) {
                const std::string own(LTMD_Text_Utilities::Trim_Blanks(atoms.Atom[i].Label));
                if (labels[i] != own) line("REM " + own + " is written " + labels[i]);
            }
            for (std::size_t i = 0; i < n; ++i) {
                const auto& atom = atoms.Atom[i];
                // Every atom on species 0 (the SFAC line is left empty), occupancy fixed (+10).
                line(runtime::Format("(A,I3)", runtime::Fixed(labels[i], 4), 0) + fields("F11.5", atom.X) +
                     field("F11.5", atom.Occ + 10.0f));
            }
            break;
        }
        default: break;
    }
    line("HKLF 4");
    line("END ");
    commit();
}

}  // namespace LTMD_Structure_Files
