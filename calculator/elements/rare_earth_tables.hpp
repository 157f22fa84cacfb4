// Energy-dependent neutron scattering lengths b(E) of 14 rare-earth nuclides (five natural
// elements, nine isotopes): one row per energy, columns E (eV), Re b, Im b and |b| as
// tabulated (fm; one tenth of it is the length in 1e-12 cm).
#pragma once

#include <array>

#include "calculator/shared/state_parts.hpp"

namespace Calculator {

inline constexpr int Rare_Earth_Table_Count = 14;

// Sets every row of the 14 tables; touches nothing else.
void DEFINITION_DATA_NEUTRONS_RARE_EARTH();

// Table k (1 to 14, in the order above): its first row and its row count; no rows for any
// other k.
struct Rare_Earth_Table_View {
    const Rare_Earth_Row* rows = nullptr;
    int n = 0;
};
Rare_Earth_Table_View Rare_Earth_Table(int k);

namespace Rare_Earth_Table_Data {
extern const std::array<Rare_Earth_Row, 50> SM_NAT_Rows;
extern const std::array<Rare_Earth_Row, 50> SM_149_Rows;
extern const std::array<Rare_Earth_Row, 60> EU_NAT_Rows;
extern const std::array<Rare_Earth_Row, 60> EU_151_Rows;
extern const std::array<Rare_Earth_Row, 66> GD_NAT_Rows;
extern const std::array<Rare_Earth_Row, 90> GD_155_Rows;
extern const std::array<Rare_Earth_Row, 100> GD_157_Rows;
extern const std::array<Rare_Earth_Row, 11> DY_164_Rows;
extern const std::array<Rare_Earth_Row, 60> ER_NAT_Rows;
extern const std::array<Rare_Earth_Row, 60> ER_167_Rows;
extern const std::array<Rare_Earth_Row, 40> YB_NAT_Rows;
extern const std::array<Rare_Earth_Row, 40> YB_168_Rows;
extern const std::array<Rare_Earth_Row, 11> YB_174_Rows;
extern const std::array<Rare_Earth_Row, 50> LU_176_Rows;
}  // namespace Rare_Earth_Table_Data

}  // namespace Calculator
