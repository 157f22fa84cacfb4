// Reading a crystal structure, or a molecular crystal, from a file through one entry by mode.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/molecules/molecule_records.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

// Reads the cell, space group and atoms of a structure file. The mode counts by its first
// three letters in any case: "cif" (data block `phase` of a CIF), "rcf" (phase `phase` of a
// control file), "shx" (a SHELX instruction or result file); anything else, and no mode, reads
// phase `phase` of an LMK file (with its job block into `job` when given).
// The atom list and the space group are reset first, the job record too when given; the cell
// keeps its values until a reader sets it. The error pair is cleared, then set by a failing
// reader or by a missing, unreadable or empty file ("The file <name> contains nothing").
// Lines: when `lines` holds lines they are read instead of the file (the file is not touched
// and the list is left as it is); when it is empty it receives the lines read from the file.
// The readers see every line whole, its tabs turned to blanks (the list handed back keeps
// them); a line of more than 2048 characters (the longest a CIF line may be) is refused with
// "Line <n> of <file> is longer than 2048 characters: the file is not read", the outputs left
// reset and the list untouched. The Cartesian frame is handed to the
// reader: without it CIF, SHELX and LMK cells are built in frame "A", control-file cells in "C".
void Read_Crystal_Structure_File(std::string_view file_name, LTMD_Unit_Cell::Cell_Type& cell,
                                 LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                 LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                                 std::optional<std::string_view> mode = std::nullopt,
                                 std::optional<int> phase = std::nullopt, Lmk_Job_Record* job = nullptr,
                                 File_Lines_List* lines = nullptr,
                                 std::optional<std::string_view> frame = std::nullopt);

// The same for a molecular crystal, which is reset first: the atoms read become its free atoms
// (only when no error is left), and in LMK mode the molecule blocks of the phase are read too;
// with a cell of positive lengths every molecule is marked as placed in the crystal.
void Read_Molecular_Crystal_File(std::string_view file_name, LTMD_Molecules::Molecular_Crystal_Record& crystal,
                                 std::optional<std::string_view> mode = std::nullopt,
                                 std::optional<int> phase = std::nullopt, Lmk_Job_Record* job = nullptr,
                                 File_Lines_List* lines = nullptr,
                                 std::optional<std::string_view> frame = std::nullopt);

}  // namespace LTMD_Structure_Files
