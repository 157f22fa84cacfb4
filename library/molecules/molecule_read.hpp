// Readers of molecule blocks and free-atom blocks of keyword files.
#pragma once

#include <span>
#include <string>

#include "library/crystal/atom_lists_records.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// A header count up to this many atoms sizes the record at once. A larger one sizes it as the
// atom lines come in (N_Atoms following the arrays), so that a damaged count never claims more
// memory than the lines read; a complete block ends with the header's count either way.
inline constexpr int Max_Presized_Atoms = 100000;

// One molecule block: a header "MOLE n name type" (or "MOLEX ..." with a position line
// "x y z a1 a2 a3 angle-type thermal-type", its code line and the T, L, S tensor lines and
// code lines the thermal type names), then one line per atom "label species [x y z [N1 [N2
// [N3 [Biso [occ]]]]]] [VARY]", each VARY atom followed by a line of 3 or 5 codes. "!" starts
// a comment; lines that begin with one are skipped where a continuation line is expected. A
// line that begins with MOLE where an atom line is expected ends the block short of its count.
// Tabs separate words as blanks do; lines are read whole, whatever their length. The numbers of
// an atom line may carry an su, "0.1234(5)" (read as 0.1234, the record keeps no su); a word
// among them that is no number ("1/2", "0,5") fails with "Error reading the atoms in the
// molecule: " name ", a value that is no number in: " and the atom line.
// A Z-matrix torsion above 180 degrees is stored less 360 (190 as -170), one below -180 plus
// 360; a reference atom that is not an earlier atom of the block fails for a Z-matrix and
// leaves Connectivity_Set false otherwise. The molecule is emptied and the error pair
// cleared on entry; a failure sets the pair and leaves what was read (to be discarded).

// From lines[current_line - 1] .. lines[last_line - 1] (1-based line numbers; the search for
// the header begins at current_line itself, and last_line beyond the lines held counts as the
// last line held). On return current_line is the last line looked at: the last line of the
// block on success; the failing line, or last_line + 1 when the lines ran out, after a failure.
void Read_Molecule(std::span<const std::string> lines, int& current_line, int last_line, Molecule_Record& molecule);

// From the next lines of a unit open for formatted reading; the end of the file or a failed
// read means that the lines ran out. The unit is left after the last line read.
void Read_Molecule_From_Unit(int unit, Molecule_Record& molecule);

// A free-atom block from the next lines of a unit: a header whose first word begins with
// "ATOM" and holds exactly one number n, then n atom lines "label species [x y z [Biso [occ]]]"
// (label cut to 6 characters, chemical symbol the first two of the species; fewer than three
// numbers leave the coordinates 0; further words beyond five numbers are not read; the numbers
// end at a "!"), a line with VARY after the species followed by a line of 3 or 5 codes (X_Mul,
// then Biso_Mul and Occ_Mul), "!" lines skipped before it; tabs separate words as blanks do;
// lines are read whole, whatever their length. A number may carry an su, "0.1234(5)", kept in
// X_Std, Biso_Std or Occ_Std (0 for a plain number); a word among the numbers that is no number
// ("1/2", "0,5") fails with "Error reading the free atom: " label ", a value that is no number
// in: " and the atom line. Only those fields of atoms[0 .. n-1] are written. n_free_atoms
// is 0 on entry and n once the header is read; a count larger than atoms holds, or negative,
// is refused with n_free_atoms 0 and nothing read beyond the header. Clears the error pair on
// entry; a failure sets it (the atoms read before it are kept, to be discarded).
void Read_Free_Atom_Block(int unit, std::span<LTMD_Atom_Lists::Site_Atom_Type> atoms, int& n_free_atoms);

}  // namespace LTMD_Molecules
