// The frame every coordinate conversion runs in: output emptied, input checked, private
// working copy converted, result handed back.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "library/molecules/molecule_frames.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules::detail {

// First character of a one-character code, or a blank when the text is empty.
inline char code_letter(std::string_view code) { return code.empty() ? ' ' : code.front(); }

// True when every per-atom array holds N_Atoms entries, as Reset_Molecule_Arrays sizes them.
inline bool per_atom_arrays_sized(const Molecule_Record& m) {
    const auto n = static_cast<std::size_t>(m.N_Atoms);
    return m.Atom_Label.size() == n && m.Atom_Species.size() == n && m.Atom_Z.size() == n &&
           m.Atom_Coordinates.size() == n && m.Atom_Coordinate_Codes.size() == n &&
           m.Atom_Coordinate_Code_Numbers.size() == n && m.Atom_Biso.size() == n && m.Atom_Biso_Code.size() == n &&
           m.Atom_Biso_Code_Number.size() == n && m.Atom_Occupancy.size() == n && m.Atom_Occupancy_Code.size() == n &&
           m.Atom_Occupancy_Code_Number.size() == n && m.Atom_Connectivity.size() == n;
}

struct Conversion_Messages {
    std::string_view routine;     // "Zmatrix_to_Cartesian"
    std::string_view not_source;  // text after "Error in <routine>: " when the code is wrong
    std::string_view no_atoms;    // the same when there are no atoms
};

inline void set_routine_error(std::string_view routine, std::string_view text) {
    std::string message = "Error in ";
    message.append(routine).append(": ").append(text);
    Set_Molecule_Error(message);
}

// Runs one conversion. `check` makes the conversion's further checks on the input (true when
// it passes, its error set otherwise); `convert` converts the working copy in place and
// returns false, its error set, when it failed. Only a successful conversion is handed back.
template <class Check, class Convert>
void Run_Conversion(Molecule_Record& molecule, Molecule_Record* output, char source, char target,
                    const Conversion_Messages& text, Check&& check, Convert&& convert) {
    if (output == &molecule) output = nullptr;  // the same record: convert it in place
    if (output) *output = Molecule_Record{};
    if (code_letter(molecule.Coordinate_Type) != source) return set_routine_error(text.routine, text.not_source);
    if (molecule.N_Atoms <= 0) return set_routine_error(text.routine, text.no_atoms);
    if (!per_atom_arrays_sized(molecule))
        return set_routine_error(text.routine, "the per-atom arrays do not match the number of atoms");
    if (!check(molecule)) return;

    Molecule_Record work = molecule;
    if (!convert(work)) return;
    if (!Frames::Coordinates_Finite(work))
        return set_routine_error(text.routine, "a coordinate is beyond the range of single precision");
    work.Coordinate_Type = std::string(1, target);
    if (output)
        *output = std::move(work);
    else
        molecule = std::move(work);
}

template <class Convert>
void Run_Conversion(Molecule_Record& molecule, Molecule_Record* output, char source, char target,
                    const Conversion_Messages& text, Convert&& convert) {
    Run_Conversion(
        molecule, output, source, target, text, [](const Molecule_Record&) { return true; },
        std::forward<Convert>(convert));
}

}  // namespace LTMD_Molecules::detail
