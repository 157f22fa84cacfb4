// CONREC case table (Bourke 1987), indexed by the height signs + 1 of a triangle's first
// vertex, centre and third vertex. Written by scripts/maps/contour_case_table.py.
#include "library/maps/contour.hpp"

namespace LTMD_Density_Map {

const std::array<std::array<std::array<int, 3>, 3>, 3> Contour_Case_Table = {{
    {{{0, 0, 8}, {0, 2, 5}, {7, 6, 9}}},
    {{{0, 3, 4}, {1, 3, 1}, {4, 3, 0}}},
    {{{9, 6, 7}, {5, 2, 0}, {8, 0, 0}}},
}};

}  // namespace LTMD_Density_Map
