// extincto: what a chosen reflection file offers for the other fields of the check.
//
// The Browse command of the dialog reads the file's kind from its header (a CIF file, a powder
// file of integrated intensities whose first line holds "Pattern", or a single-crystal list)
// and takes from it the wavelength, the cell and the crystal system it gives. This part reads
// the file and sets the conditions it owns (powder, wavelength); the dialog shows the offer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Extincto {

struct Reflection_File_Offer {
    int format_item = 0;             // format list item to show: 1 single crystal, 3 CIF, 4 powder; 0 none
    bool show_wavelength = false;    // the wavelength field shows Conditions.wavelength ...
    std::string wavelength_format;   // ... with this display format
    std::optional<std::string> cell_text;  // text for the cell field
    int system_item = 0;             // crystal-system item to select; 0 leaves it
    bool header_read = false;        // a non-CIF file whose first line could be read
};

// Reads the file at path (Conditions.cif_file says whether it is a CIF file) and updates
// Conditions.powder and Conditions.wavelength. A CIF file goes through the library's CIF
// structure reader for its cell and group (nothing is taken when it refuses the file); its crystal
// system falls back on _symmetry_cell_setting, its wavelength on _diffrn_radiation_wavelength.
// Another file gives what its first two lines hold ("Pattern", "Lambda:", "CELL:", "SPGr:" and
// "<-", as the refinement program writes them). A file that cannot be read offers nothing.
Reflection_File_Offer Inspect_Reflection_File(const std::string& path);

// Takes the first number out of the text: returns it and blanks its characters; nothing when
// the text holds no number.
std::optional<float> Take_First_Real(std::string& text);

// The crystal-system item of a _symmetry_cell_setting value (the whole value, case-sensitive):
// monoclinic 1, orthorhombic 2, tetragonal 3, rhomboedric, trigonalh, trigonal or rhombohedral
// 4, hexagonal 5, cubic 6; 0 otherwise.
int Crystal_System_Item_Of_Setting(std::string_view value);

}  // namespace Extincto
