// extincto: reading the header of a chosen reflection file.
#include "tools/extincto/reflection_file_offer.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/extincto/cif_items.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace Extincto {

namespace {

// Header lines are cut to this width before the labels are searched, so a label beyond column 150
// is not seen.
inline constexpr std::size_t Header_Line_Width = 150;
inline constexpr std::size_t Symbol_Width = 40;

// The cast is needed because std::isdigit is undefined for negative char values, which characters
// beyond ASCII may have.
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Uses the file in two ways: the library reader takes it by path for cell and group, and the item
// readers search the open unit, rewinding it themselves. Powder is switched off whatever the file
// holds.
void Inspect_Cif(int unit, const std::string& path, Reflection_File_Offer& offer) {
    Extincto_Conditions& c = Conditions();
    c.powder = false;
    offer.format_item = 3;
    LTMD_Unit_Cell::Cell_Type cell{};
    LTMD_Space_Group_Operations::Symmetry_Group_Type group{};
    LTMD_Atom_Lists::Site_Atom_List_Type atoms{};
    LTMD_Structure_Files::Read_Crystal_Structure_File(path, cell, group, atoms, std::string_view("CIF"));
    // A file the structure reader refuses (a reflection CIF without atoms, say) still gives its
    // crystal-system and wavelength items below.
    if (!LTMD_Structure_Files::Structure_File_Error) {
        // Three fields of 15 characters and three of 8 make 69, which fits the 80 characters
        // declared for the cell text.
        offer.cell_text = std::string(LTMD_Text_Utilities::Trim_Right(runtime::Format(
            "(3F15.5,3F8.4)", cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1],
            cell.Angles[2])));
        offer.system_item = Crystal_System_Item_Of_Name(group.Crystal_System);
    }
    std::string value;
    // The fallback runs when the structure reader failed and also when its group name matched no
    // item.
    if (offer.system_item == 0) {
        Read_Cif_Item_Value(unit, path, "symmetry", value);
        offer.system_item = Crystal_System_Item_Of_Setting(value);
    }
    value.clear();
    Read_Cif_Item_Value(unit, path, "wave", value);
    if (!LTMD_Text_Utilities::Trim_Right(value).empty()) {
        // A value that is no number (one with its uncertainty in brackets, say) leaves the
        // wavelength as it was.
        float wavelength = 0.0f;
        std::vector<bool> nulls;
        if (runtime::Read_List_Nulls(value, nulls, wavelength).ok() && !nulls.empty() && !nulls[0] &&
            std::isfinite(wavelength))
            c.wavelength = wavelength;
    }
    // The field is shown even when the file gave no usable wavelength; it then displays the value
    // Conditions already had.
    offer.show_wavelength = true;
    offer.wavelength_format = "(F12.5)";
}

// The first line gives the kind of data, the wavelength and the cell, the second the space group.
// Each label is optional, and a missing one leaves its part of the offer at the default.
void Inspect_Header(int unit, Reflection_File_Offer& offer) {
    Extincto_Conditions& c = Conditions();
    std::string line;
    if (runtime::Read_Line(unit, line).ok()) {
        offer.header_read = true;
        line = Stored_Text(line, Header_Line_Width);
        c.powder = line.find("Pattern") != std::string::npos;
        offer.format_item = c.powder ? 4 : 1;
        const std::size_t lambda = line.find("Lambda:");
        if (lambda != std::string::npos) {
            // From here line holds only the text after "Lambda:" (7 characters), so "CELL:" is
            // found below only when it follows the wavelength. From "Lambda: 1.5406 CELL: 5.4 5.4
            // 5.4" the wavelength 1.5406 is taken and blanked, and the cell text is "5.4 5.4 5.4".
            line = line.substr(lambda + 7);
            const std::optional<float> wavelength = Take_First_Real(line);
            // A label without a readable number sets the wavelength to 0 and does not ask for the
            // field to be shown; without the label the old wavelength stays.
            c.wavelength = wavelength.value_or(0.0f);
            if (wavelength) {
                offer.show_wavelength = true;
                offer.wavelength_format = "(F12.4)";
            }
        }
        const std::size_t cell = line.find("CELL:");
        if (cell != std::string::npos) offer.cell_text = Left_Justified(std::string_view(line).substr(cell + 5));
    }
    if (!runtime::Read_Line(unit, line).ok()) return;
    line = Stored_Text(line, Header_Line_Width);
    std::string symbol;
    const std::size_t spgr = line.find("SPGr:");
    if (spgr != std::string::npos) {
        const std::string after = Left_Justified(std::string_view(line).substr(spgr + 5));
        const std::size_t arrow = after.find("<-");
        // The symbol is what stands between the label and the arrow: "SPGr: P 21/c <-" gives "P
        // 21/c". Without the arrow it stays empty and no system is offered.
        if (arrow != std::string::npos) symbol = Stored_Text(Left_Justified(after.substr(0, arrow)), Symbol_Width);
    }
    if (symbol.empty()) return;
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    LTMD_Space_Group_Operations::Symmetry_Group_Type group{};
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    // A symbol the library rejects leaves system_item at 0, so the dialog's selection is not
    // changed.
    if (!LTMD_Space_Group_Operations::Space_Group_Error) offer.system_item = Crystal_System_Item_Of_Name(group.Crystal_System);
}

}  // namespace

// Tries each position in turn until a number starts there. In "x = -1.54 A" the scan stops at the
// minus sign, reads 1.54, negates it and blanks the five characters of "-1.54"; the text keeps its
// length.
std::optional<float> Take_First_Real(std::string& text) {
    for (std::size_t p = 0; p < text.size(); ++p) {
        const char ch = text[p];
        const bool sign = ch == '+' || ch == '-';
        // The sign is stepped over and applied afterwards, because std::from_chars does not accept
        // a leading plus.
        std::size_t start = sign ? p + 1 : p;
        // Asking for a digit, or a point followed by one, keeps from_chars from taking words such
        // as "inf" or "nan" as numbers.
        const bool starts = start < text.size() &&
                            (Digit(text[start]) || (text[start] == '.' && start + 1 < text.size() && Digit(text[start + 1])));
        if (!starts) continue;
        float value = 0.0f;
        const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
        // A number single precision cannot hold (1e39, 1e-50) is no number here; scanning on would
        // take its exponent's digits for the value.
        if (error == std::errc::result_out_of_range) return std::nullopt;
        if (error != std::errc()) continue;
        if (ch == '-') value = -value;
        const std::size_t stop = std::size_t(end - text.data());
        std::fill(text.begin() + std::ptrdiff_t(p), text.begin() + std::ptrdiff_t(stop), ' ');
        return value;
    }
    return std::nullopt;
}

// Only trailing blanks are ignored, so a longer phrase that merely begins with one of these words
// gives 0.
int Crystal_System_Item_Of_Setting(std::string_view value) {
    const std::string_view word = LTMD_Text_Utilities::Trim_Right(value);
    if (word == "monoclinic") return 1;
    if (word == "orthorhombic") return 2;
    if (word == "tetragonal") return 3;
    if (word == "rhomboedric" || word == "trigonalh" || word == "trigonal" || word == "rhombohedral") return 4;
    if (word == "hexagonal") return 5;
    if (word == "cubic") return 6;
    return 0;
}

// Conditions().cif_file must be set for this path before the call, as it alone chooses the reader.
// If the file cannot be opened, the default offer is returned and Conditions is untouched.
Reflection_File_Offer Inspect_Reflection_File(const std::string& path) {
    Reflection_File_Offer offer;
    const std::optional<std::string> found = runtime::Resolve_File_Name(path);
    const int unit = runtime::Free_Unit();
    if (!found || unit < 0 || !runtime::Open(unit, *found).ok()) return offer;
    if (Conditions().cif_file) Inspect_Cif(unit, *found, offer);
    else Inspect_Header(unit, offer);
    // Both readers return here on every normal path, their early returns included, so the unit is
    // released in one place.
    runtime::Close(unit);
    return offer;
}

}  // namespace Extincto
