// CIF writers: the structure report (submission forms or structural data only) and the
// powder-profile block file.
#pragma once

#include <string>
#include <string_view>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Structure_Files {

// A data block code from a name: one word of printable ASCII (blanks, tabs, other control
// characters and bytes beyond ASCII inside it written "_"), the fallback when the name is
// blank. CIF readers take no "data_" line without a code.
std::string Cif_Block_Code(std::string_view name, std::string_view fallback);

// Report kinds of Write_Cif_Structure_Report.
inline constexpr int Cif_Report_Single_Crystal = 0;  // submission form, single-crystal study
inline constexpr int Cif_Report_Powder = 1;          // submission form, powder study
inline constexpr int Cif_Report_Structure_Only = 2;  // the structure block alone

// Writes the structure as a CIF file named file_name (trailing blanks ignored), created or
// replaced whole: the fixed text of the report kind with "?" for every item a person completes,
// and the symmetry, cell and atom loops taken from the structure. code names the structure block
// ("data_" + Cif_Block_Code(code): "Si diamond" gives "data_Si_diamond"; "data_?" when blank).
// Occupancies are written per site, occupancy x general multiplicity / site multiplicity (the
// stored occupancy as it is when either multiplicity is not positive). Isotropic atoms get
// Uiso = Biso / 8 pi^2; anisotropic ones their U_ij (from beta, U or B by U_Type) and Ueq.
// The error pair is set, and an existing file is left as it was, when the kind is not 0, 1 or 2
// ("Unknown CIF report kind: <kind>"), when the file cannot be opened ("Error opening the file:
// <name>") or a write fails ("Error writing the file: <name>"); a successful call leaves the
// pair as it was. The inputs are not changed.
void Write_Cif_Structure_Report(std::string_view file_name, int kind, std::string_view code,
                                const LTMD_Unit_Cell::Cell_Type& cell,
                                const LTMD_Space_Group_Operations::Symmetry_Group_Type& space_group,
                                const LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

// Writes the powder-profile block file named file_name (trailing blanks ignored), created or
// replaced whole: "data_profile", the block identifier (block_number in 3 columns, "?" when 0,
// "***" when it does not fit), the header of the profile loop with one row of "?" and the
// character-set test lines; 18 lines. Open and write failures set the error pair as
// Write_Cif_Structure_Report does.
void Write_Cif_Profile_Block(std::string_view file_name, int block_number);

}  // namespace LTMD_Structure_Files
