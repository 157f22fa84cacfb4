// Fixed text of the CIF structure report and of the powder-profile block file.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace LTMD_Structure_Files {

// Places in the fixed text where a writer inserts lines it computes.
enum class Cif_Report_Mark {
    None,                 // a fixed line: Text is written as it stands
    Data_Line,            // "data_" and the block code
    Section_6_Heading,    // Cif_Section_6_Heading_Crystal or _Powder by report kind
    Space_Group_Lines,    // the Hermann-Mauguin and Hall symbol lines
    Operator_Lines,       // one quoted operator per line
    Cell_Lines,           // six cell lines and the volume line
    Atom_Lines,           // one line per atom of the atom-site loop
    Aniso_Loop,           // Cif_Report_Aniso_Loop, when at least one atom is anisotropic
    Aniso_Atom_Lines,     // one line per anisotropic atom
    Character_Set_Lines,  // Cif_Character_Set_Lines
    Block_Id_Line,        // the "_pd_block_id" line of the profile block
};

// One line of the fixed text. A blank line is a single space; every other line is written
// exactly as it stands, leading and trailing blanks included.
struct Cif_Report_Line {
    Cif_Report_Mark Mark = Cif_Report_Mark::None;
    std::string_view Text;
};

// Report kinds: 0 single-crystal submission form, 1 powder submission form, 2 structural
// data only.
inline constexpr int Cif_Report_Kind_Count = 3;
inline constexpr int Cif_Report_Block_Count = 21;

// One block of the report: its number (1-21, file order), the kinds that write it
// (Kinds[k] for kind k) and its lines.
struct Cif_Report_Block {
    int Number = 0;
    std::array<bool, Cif_Report_Kind_Count> Kinds{};
    std::span<const Cif_Report_Line> Lines;
};

// The 21 blocks of the report in file order (entry i is block i + 1).
extern const std::array<Cif_Report_Block, Cif_Report_Block_Count> Cif_Report_Blocks;
// Header of the anisotropic loop (blank, "loop_", eight names), then Aniso_Atom_Lines.
extern const std::span<const Cif_Report_Line> Cif_Report_Aniso_Loop;
// The profile block file, lines 1 to 14 and then Character_Set_Lines.
extern const std::span<const Cif_Report_Line> Cif_Profile_Block_Lines;
// The character-set test lines that close both files: three of 78 characters, one of 35.
extern const std::array<std::string_view, 4> Cif_Character_Set_Lines;
// Heading of section 6: kinds 0 and 2, kind 1.
extern const std::string_view Cif_Section_6_Heading_Crystal;
extern const std::string_view Cif_Section_6_Heading_Powder;

}  // namespace LTMD_Structure_Files
