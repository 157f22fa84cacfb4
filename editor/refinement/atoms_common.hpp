// What the atoms dialogs of every phase kind share.
//
// Each atoms dialog works on a copy of its phase's atoms (the entries off+1 .. off+Nat of the
// shared atom list) and stores them only on a successful OK through Store_Phase_Atoms, which
// moves the atoms of the later phases when the count changes and refuses a total above the
// list's 830 entries. Value/code cells of an atom are addressed by parameter kind (1-based
// slot of Atom_Record::Param and Code): a table of Atom_Cell gives the value column of each
// kind, its check box being the column to its right.
//
// Values round-trip: a cell is shown in the dialog's format, and a cell whose text is still
// the text shown gives back the model's value unrounded; only a cell the user edited is read
// from its text.
#pragma once

#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Editor {

inline const std::string Atoms_Value_Format = "(f10.5)";

// Refinement_Part().Atoms_Dialog_Filled (refinement_dialogs_state.hpp) is called with the
// dialog's number when an atoms dialog is filled and about to wait for the user.

// "Atoms Information: Phase NN".
std::string Atoms_Dialog_Title(int phase);

// The phase's atoms as they are in the job.
std::vector<Refinement_Model::Atom_Record> Phase_Atom_Copy(const Refinement_Model::Refinement_Job& job, int phase);
// A total of atoms over all phases if the phase had `count` atoms.
int Atom_Total_With(const Refinement_Model::Refinement_Job& job, int phase, int count);
// Puts `atoms` in place of the phase's atoms and sets its Nat; the atoms of the later phases
// move with it and keep their values. When the total would exceed the atom list, nothing is
// changed and the message (in *message) says so.
bool Store_Phase_Atoms(Refinement_Model::Refinement_Job& job, int phase, const std::vector<Refinement_Model::Atom_Record>& atoms,
                       std::string* message = nullptr);
// Store_Phase_Atoms as a dialog's OK does it: a refusal is shown in an error box.
bool Store_Phase_Atoms_Or_Say(Refinement_Model::Refinement_Job& job, int phase, const std::vector<Refinement_Model::Atom_Record>& atoms);
// The message shown when the 830 entries would be exceeded.
std::string Too_Many_Atoms_Message(int total);

struct Atom_Cell {
    int column = 0;  // value column; the code's check box is column + 1
    int kind = 0;    // parameter kind, 1 to 64
};

// The cells of a dialog start afresh (forgets the texts shown before).
void Begin_Atom_Cells(int dialog);
// Forgets what was shown in a row of a grid (the row was cleared or refilled otherwise).
void Forget_Atom_Row(int dialog, int grid, int row);

// Lays the rows of a grid out anew: new row i (from 1) takes what old row source[i-1] showed
// (its texts, check boxes and kept values), or stays empty for 0.
void Rearrange_Grid_Rows(int dialog, int grid, int columns, const std::vector<int>& source);

// Puts one value with its code: coloured by the code's status, check box ticked when refined.
void Put_Atom_Value(int dialog, int grid, int row, int column, float value, float code,
                    const std::string& format = Atoms_Value_Format);
// Reads a value cell and the code of its check box; the code starts from `code` (a ticked box
// keeps a code with a parameter number). False for an empty or unreadable cell.
bool Get_Atom_Value(int dialog, int grid, int row, int column, float& value, float& code);

// The table of cells of one atom in one grid row.
void Put_Atom_Cells(int dialog, int grid, int row, const Refinement_Model::Atom_Record& atom,
                    const std::vector<Atom_Cell>& cells, const std::string& format = Atoms_Value_Format);
bool Get_Atom_Cells(int dialog, int grid, int row, Refinement_Model::Atom_Record& atom,
                    const std::vector<Atom_Cell>& cells);

// The propagation-vector number (Prog. Vec.) of atom `atom` of the dialog: 0 to the number of
// vectors the control-file reader holds; another number is refused in an error box (false).
bool Vector_Number_Accepted(int atom, int vek);

// Text cells: the trimmed text cut to `length` characters; false when the cell cannot be read.
bool Get_Atom_Text(int dialog, int grid, int row, int column, std::size_t length, std::string& text);
// The same for a text the control file holds as one word (an atom's label or type): false for
// an empty cell or a blank inside.
bool Get_Atom_Word(int dialog, int grid, int row, int column, std::size_t length, std::string& text);
bool Get_Atom_Integer(int dialog, int grid, int row, int column, int& value);

// The refine and fix buttons: every value cell of the columns in rows 1..rows that holds a
// number is shown again with the status ("refin" or "fixed"), its check box following.
void Set_Cells_Status(int dialog, int grid, int rows, const std::vector<int>& columns, const std::string& status,
                      const std::string& format = Atoms_Value_Format);

// Rows first..last labelled prefix + number ("(i3)" when right_aligned, else left-aligned).
void Label_Grid_Rows(int dialog, int grid, int first, int last, const std::string& prefix, bool right_aligned = true);
// One column of rows 1..rows read-only or editable.
void Set_Column_Read_Only(int dialog, int grid, int rows, int column, bool read_only);
// A grid enabled with `rows` rows, or disabled when rows is 0.
void Set_Grid_In_Use(int dialog, int grid, int rows);

// The atoms grid and the second grid of the nuclear atoms dialogs (nuclear phases and symmetry
// modes). Atoms grid: label (1), type (2), X Y Z B Occ as value/code pairs (3..12), the
// thermal-factor menu (13) and the bond-valence species (14). Second grid: six betas or
// fourteen form-factor parameters as value/code pairs.
constexpr int Nuclear_Option_Column = 13, Nuclear_Species_Column = 14;
// N_t stored by each option of the thermal-factor menu (1 isotropic, 2 anisotropic, 3 special
// form factor, 4 Biso to Baniso).
inline constexpr int Thermal_Option_N_t[5] = {0, 0, 2, 4, -2};
// The menu option of an N_t; 0 for other kinds (5: form factors and betas), which are kept as
// they are.
int Thermal_Option_Of(int n_t);
inline const std::vector<Atom_Cell> Nuclear_Position_Cells = {{3, 1}, {5, 2}, {7, 3}, {9, 4}, {11, 5}};
// The cells of the second grid: the six betas, or the fourteen form-factor parameters.
std::vector<Atom_Cell> Thermal_Second_Cells(bool form_factors);
Gui::Control Nuclear_Atoms_Grid(int number);
// A spin of a count of rows (atoms, blocks, vectors) from 0 to `maximum`.
Gui::Control Count_Spin(int number, const std::string& label, int row, int maximum = 500);
Gui::Control Thermal_Second_Grid(int number);
// Label, type, positions, menu option and (with bond valence) species of one atom row.
void Put_Nuclear_Atom_Row(int dialog, int grid, int row, const Refinement_Model::Atom_Record& atom, bool bond_valence);
// Reads label, type, positions and (with bond valence) species; false when a cell is undefined.
bool Get_Nuclear_Atom_Row(int dialog, int grid, int row, Refinement_Model::Atom_Record& atom, bool bond_valence);
// The B cell of an anisotropic atom (option 2) shows 0 and takes no input; an atom made
// isotropic again shows `source`'s Biso.
void Set_Nuclear_B_Cell(int dialog, int grid, int row, int option, const Refinement_Model::Atom_Record& source);

}  // namespace Editor
