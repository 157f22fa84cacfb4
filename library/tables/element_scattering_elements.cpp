// Element table: fill, release and the lookups by symbol and by atom label.
#include <string>
#include <string_view>

#include "library/maths/text_utilities.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "library/tables/element_scattering_fill.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Element_Scattering_Data {

namespace {
// Fill and release of each table are serialised by its guard.
detail::Table_Guard Element_Guard;
}  // namespace

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Upper_Case_Copy;

// Tests the ASCII range A to Z only, so digits, signs, blanks, lower-case letters and accented
// bytes all answer false whatever the locale.
bool Is_Capital(char c) { return c >= 'A' && c <= 'Z'; }

// The first two characters, blank-padded when the text is shorter.
std::string First_Two(std::string_view text) {
    // An empty text is allowed: substr from position 0 gives an empty key, and the resize then
    // makes it two blanks. "O" becomes "O ", "Fe3+" becomes "Fe".
    std::string key(text.substr(0, 2));
    key.resize(2, ' ');
    return key;
}

std::string Plain_Key(std::string_view symbol) { return Upper_Case_Copy(First_Two(symbol)); }

// The test on the second character comes after the upper-casing, so "fe" keeps its E, while "O2-"
// goes through "O2" to "O ". Index 1 exists for any input because First_Two returns exactly two
// characters.
std::string Letter_Key(std::string_view symbol) {
    std::string key = Plain_Key(symbol);
    if (!Is_Capital(key[1])) key[1] = ' ';
    return key;
}

// First entry whose symbol, as a two-character text, equals the key; loads the table
// when it is not loaded. Null when no entry matches (or the table could not be had).
const Element_Data_Type* Find_Element(const std::string& key) {
    detail::Fill_When_Needed(CHEM_INFO, Element_Guard, Fill_Element_Table);
    for (const Element_Data_Type& entry : CHEM_INFO) {
        // Stored symbols have no trailing blanks, so "H" is padded to "H " before it is compared.
        // The length test comes first because First_Two would cut a longer symbol and let it match
        // by its first two letters. The pointer returned goes into the storage of CHEM_INFO and
        // holds only until that table is resized or released.
        if (entry.Symbol.size() <= 2 && First_Two(entry.Symbol) == key) return &entry;
    }
    return nullptr;
}

template <class Field>
void Look_Up(const std::string& key, float default_value, Field field, float& result) {
    // The default stands only when no entry matches. An entry that holds 0 for the field
    // overwrites it, so a listed element without a covalent radius gives 0, not 1.4.
    result = default_value;
    if (const Element_Data_Type* entry = Find_Element(key)) result = entry->*field;
}

using LTMD_Text_Utilities::Trim_Right;

}  // namespace

void Fill_Element_Table() {
    // The record is built by position, so the order here must follow the member order of
    // Element_Data_Type. Two swapped float members would still compile.
    detail::Fill_Table(CHEM_INFO, Element_Guard, detail::Element_Rows, [](const detail::Element_Row& row) {
        return Element_Data_Type{row.symbol,
                                 row.name,
                                 row.atomic_number,
                                 row.atomic_weight,
                                 row.covalent_radius,
                                 row.waals_radius,
                                 row.atomic_volume,
                                 row.oxid,
                                 row.rion,
                                 row.coherent_length,
                                 row.incoherent_cross_section,
                                 row.absorption_cross_section};
    });
}

void Free_Element_Table() { detail::Release_Table(CHEM_INFO, Element_Guard); }

// The flag alone is not enough: CHEM_INFO is a public vector that can be cleared without
// Release_Table, which leaves the flag set.
bool Element_Table_Ready() { return detail::Is_Filled(Element_Guard) && !CHEM_INFO.empty(); }

// With the plain key "C1" stays as it is and does not reach carbon's "C ", so the weight is 0;
// Element_Covalent_Radius with its letter key does find carbon.
void Element_Weight_From_Symbol(std::string_view symbol, float& weight) {
    Look_Up(Plain_Key(symbol), 0.0f, &Element_Data_Type::Atomic_Weight, weight);
}

void Element_Atomic_Volume(std::string_view symbol, float& volume) {
    Look_Up(Plain_Key(symbol), 0.0f, &Element_Data_Type::Atomic_Volume, volume);
}

void Element_Covalent_Radius(std::string_view symbol, float& radius) {
    Look_Up(Letter_Key(symbol), 1.4f, &Element_Data_Type::Covalent_Radius, radius);
}

void Element_Coherent_Length(std::string_view symbol, float& b) {
    Look_Up(Letter_Key(symbol), 0.0f, &Element_Data_Type::Coherent_Length, b);
}

void Element_Incoherent_Cross_Section(std::string_view symbol, float& cross_section) {
    Look_Up(Letter_Key(symbol), 0.0f, &Element_Data_Type::Incoherent_Cross_Section, cross_section);
}

void Element_Absorption_Cross_Section(std::string_view symbol, float& cross_section) {
    Look_Up(Letter_Key(symbol), 0.0f, &Element_Data_Type::Absorption_Cross_Section, cross_section);
}

void Element_Ionic_Radius(std::string_view symbol, int oxidation_state, float& radius) {
    radius = 0.0f;
    const Element_Data_Type* entry = Find_Element(Letter_Key(symbol));
    if (!entry) return;
    // Unused slots hold 0, so a request for state 0 stops at the first slot with 0, used or not,
    // and returns the radius stored there.
    for (std::size_t slot = 0; slot < entry->OXID.size(); ++slot) {
        if (entry->OXID[slot] == oxidation_state) {
            radius = entry->RION[slot];
            return;
        }
    }
}

void Element_Z_From_Label(std::string_view label, std::string& symbol, int* z, std::size_t symbol_length) {
    std::string normal = First_Two(label);
    // Only these characters are blanked. Another one, such as the underscore of "O_", stays in the
    // symbol, unlike in Letter_Key.
    if (std::string_view("1234567890+-.").find(normal[1]) != std::string_view::npos) normal[1] = ' ';
    normal = Upper_Case_Copy(normal);
    if (Is_Capital(normal[1])) normal[1] = Lower_Case_Copy(normal.substr(1, 1))[0];

    // Assignment to a text of the caller's declared length: cut, or blank-padded.
    std::string declared = normal.substr(0, symbol_length);
    symbol = std::string(Trim_Right(declared));
    if (!z) return;

    // The search uses the text after the cut: with symbol_length 1 the label "Fe" becomes "F", is
    // padded to "F " and gives the number of fluorine.
    const Element_Data_Type* entry = Find_Element(Plain_Key(declared));
    if (entry) *z = entry->Atomic_Number;
}

}  // namespace LTMD_Element_Scattering_Data
