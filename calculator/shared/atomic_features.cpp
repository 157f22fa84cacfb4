#include "calculator/shared/atomic_features.hpp"

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/text_utilities.hpp"

namespace Calculator {

namespace {
// Entries 1 to 103 carry a symbol and an atomic number.
constexpr int Symbol_Entry_Count = 103;
constexpr int Deuterium_Entry = 201;
}  // namespace

Atomic_Features_Type& Atom_Entry(int i) { return Shared_State().ATOM[std::size_t(i - 1)]; }

void DEFINITION_ATOMIC_LABEL() {
    using Element_Table_Data::Element_Rows;
    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.SYMB.clear();
    for (int i = 1; i <= Symbol_Entry_Count; ++i) Atom_Entry(i).SYMB = Element_Rows[std::size_t(i - 1)].symbol;
    Atom_Entry(Deuterium_Entry).SYMB = "D";
    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.SYMB = U_CASE(entry.SYMB);

    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.NAME.clear();
    for (int i = 1; i <= Element_Table_Data::Element_Row_Count; ++i)
        Atom_Entry(i).NAME = Element_Rows[std::size_t(i - 1)].name;
    Atom_Entry(Deuterium_Entry).NAME = "Deuterium";
}

void DEF_ATOMIC_FEATURES() {
    using Element_Table_Data::Element_Row_Count;
    using Element_Table_Data::Element_Rows;
    // Each field is cleared in every entry before the entries with a value are set, so a
    // second run gives the same table. The rows hold 0 where a column has no value (weights
    // past 103, densities past 96 and for At and Fr, radii past 95 and for At).
    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.WEIGHT = 0.0f;
    for (int i = 1; i <= Element_Row_Count; ++i) Atom_Entry(i).WEIGHT = Element_Rows[std::size_t(i - 1)].weight;
    Atom_Entry(Deuterium_Entry).WEIGHT = Element_Table_Data::Deuterium_Weight;

    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.Z = 0;
    for (int i = 1; i <= Symbol_Entry_Count; ++i) Atom_Entry(i).Z = i;
    Atom_Entry(Deuterium_Entry).Z = 1;

    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.ELEC_CONFIG.clear();
    for (int i = 1; i <= Element_Row_Count; ++i)
        Atom_Entry(i).ELEC_CONFIG = Element_Rows[std::size_t(i - 1)].configuration;
    Atom_Entry(Deuterium_Entry).ELEC_CONFIG = "1s1";

    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.DENSITY = 0.0f;
    for (int i = 1; i <= Element_Row_Count; ++i) Atom_Entry(i).DENSITY = Element_Rows[std::size_t(i - 1)].density;

    for (Atomic_Features_Type& entry : Shared_State().ATOM) entry.RADIUS = 0.0f;
    for (int i = 1; i <= Element_Row_Count; ++i) Atom_Entry(i).RADIUS = Element_Rows[std::size_t(i - 1)].radius;
}

void Fill_Atomic_Labels_And_Features() {
    Atomic_Data_Flags& flags = Shared_State().ATOMIC_DATA_FLAGS;
    if (!flags.ATOMIC_LABEL_DEFINED) {
        DEFINITION_ATOMIC_LABEL();
        flags.ATOMIC_LABEL_DEFINED = true;
    }
    if (!flags.ATOMIC_FEATURES_DEFINED) {
        DEF_ATOMIC_FEATURES();
        flags.ATOMIC_FEATURES_DEFINED = true;
    }
}

}  // namespace Calculator
