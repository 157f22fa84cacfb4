// The atoms dialog of nuclear and magnetic phases (|Jbt| 10) and the one of commensurate
// modulated structures (|Jbt| 15), which is the same dialog with a grid of displacement waves.
//
// Both show the atoms grid (label, type, Mag, Vek, X, Y, Z, Biso, Occ with their codes, the
// kind of thermal factor, and Spc or the number of waves), the magnetic parameters of the
// atoms whose kind has them, their betas (and, in the nuclear and magnetic dialog, the form
// factors), and in the modulated dialog one row per displacement wave. The rows of the lower
// grids stay with their atoms when the kinds or wave counts change, and a row that an atom
// gets anew shows the atom's values in the model. OK reads every grid into a copy of the
// phase's atoms and stores it whole; a cell that cannot be read or a value out of its range
// is refused with a message and the dialog stays open with nothing stored.
#pragma once

#include "refinement/model/refinement_job.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Editor {

struct Nuclear_Magnetic_Layout {
    int dialog = 0;
    int atoms = 0, magnetic = 0, betas = 0;
    int waves = 0;              // the displacement-wave grid; 0: none, column 16 holds Spc
    bool form_factors = true;   // the betas grid also holds F1..F14 of "Form Factor" atoms
    std::string help_page;
    std::vector<std::string> magnetic_titles;  // captions of value columns 1, 3, ..., 11
};

// A row of a grid below the atoms grid: the atom (1-based row of the atoms grid) and what of
// it the row shows (a kind of parameters, or a wave number).
using Atom_Row_Key = std::pair<int, int>;
// Lays a grid out for the rows wanted: rows that were there before move with their key and
// keep what they showed; the others (all of them when `all`) are filled by `fill` (row from
// 1). No row wanted disables the grid.
void Lay_Out_Atom_Rows(int dialog, int grid, int columns, std::vector<Atom_Row_Key>& now,
                       const std::vector<Atom_Row_Key>& wanted, bool all,
                       const std::function<void(int, const Atom_Row_Key&)>& fill);

// Registers the dialog's table (atoms, magnetic, betas and wave grids, buttons).
void Register_Nuclear_Magnetic_Table(const Nuclear_Magnetic_Layout& layout);
// Runs the dialog on the phase (1 to Nph) until OK or Cancel.
void Run_Nuclear_Magnetic_Atoms(Refinement_Model::Refinement_Job& job, int phase, const Nuclear_Magnetic_Layout& layout);

}  // namespace Editor
