// The identity and the atomic features of the calculator's element table ATOM (atomic_data.hpp):
// the two fills and the constant rows they copy. They stand beside the table so that every group
// that needs the symbols, weights or atomic numbers (the species identification of the geometry
// group, the readers and the CIF import through it, the element reports) fills the table itself.
#pragma once

#include <array>

namespace Calculator {

// Sets SYMB (capitals; empty where an entry has no symbol) and NAME of all 201 entries:
// symbols for entries 1 to 103 and 201 (D), French names for entries 1 to 110 and 201.
void DEFINITION_ATOMIC_LABEL();
// Sets WEIGHT, Z, ELEC_CONFIG, DENSITY and RADIUS of all 201 entries; 0 or empty where an
// entry has no value.
void DEF_ATOMIC_FEATURES();
// Runs each of the two fills whose flag of ATOMIC_DATA_FLAGS is false and sets its flag after
// it: symbols and names, then the features.
void Fill_Atomic_Labels_And_Features();

namespace Element_Table_Data {

// Entries 1 to 110 of the table, in order: symbol (ordinary case; empty from 104 on), French
// name, atomic weight (0: none), electron configuration, density (g/cm3, gases g/l; 0: none),
// atomic radius (angstrom; 0: none).
struct Element_Row {
    const char* symbol;
    const char* name;
    float weight;
    const char* configuration;
    float density;
    float radius;
};
inline constexpr int Element_Row_Count = 110;
extern const std::array<Element_Row, Element_Row_Count> Element_Rows;

// Deuterium, entry 201.
inline constexpr float Deuterium_Weight = 2.0158f;

}  // namespace Element_Table_Data

}  // namespace Calculator
