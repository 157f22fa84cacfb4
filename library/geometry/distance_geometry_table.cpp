// The coordination table: allocation and freeing.
#include <cmath>
#include <exception>
#include <string>

#include "library/geometry/distance_geometry_table.hpp"

namespace LTMD_Distance_Geometry {

namespace {

// Elements of one table array beyond which the table is refused rather than allocated.
constexpr long long Max_Table_Elements = 1LL << 27;

void release_arrays(Coordination_Table_Type& t) {
    t.COORD_NUM = {};
    t.N_COOATM = {};
    t.N_SYMOP = {};
    t.DIST = {};
    t.DIST_SIG = {};
    t.NEIGHB_TRANSL = {};
}

}  // namespace

void Allocate_Coordination_Table(int n_atoms, int multiplicity, float dmax, int& max_neighb) {
    Coordination_Table_Type& t = Coordination_Table;
    release_arrays(t);
    // Slots: one per image of every atom, or the atoms that fit in a sphere of radius dmax
    // at one per (0.4 A)^3, whichever is more.
    const float q = dmax / 0.4f;
    const float cube = (q * q) * q;
    long long sphere = 0;
    bool representable = true;
    if (std::isnan(cube)) sphere = 0;
    else if (cube >= 2147483648.0f) representable = false;
    else sphere = cube <= -2147483648.0f ? -2147483648LL : static_cast<long long>(std::trunc(cube));
    const long long images = static_cast<long long>(n_atoms) * static_cast<long long>(multiplicity);
    const long long slots = std::max(images, sphere);
    const long long rows = std::max(n_atoms, 0);
    if (!representable || slots > 2147483647LL || std::max(slots, 0LL) * rows > Max_Table_Elements) {
        t.NAT_TABLE = t.MAX_NEIGHB = max_neighb = 0;
        Set_Distance_Geometry_Error("Coordination table: " + std::to_string(n_atoms) + " atoms with " +
                                    (representable ? std::to_string(slots) : std::string("too many")) +
                                    " neighbour slots each are more than the table can hold");
        return;
    }
    const int cols = int(std::max(slots, 0LL));
    try {
        t.COORD_NUM.assign(std::size_t(rows), 0);
        t.N_COOATM = LTMD::Matrix<int>(int(rows), cols, 0);
        t.N_SYMOP = LTMD::Matrix<int>(int(rows), cols, 0);
        t.DIST = LTMD::Matrix<float>(int(rows), cols, 0.0f);
        t.DIST_SIG = LTMD::Matrix<float>(int(rows), cols, 0.0f);
        t.NEIGHB_TRANSL = LTMD::Matrix<Vec3<float>>(int(rows), cols, Vec3<float>{});
    } catch (const std::exception&) {
        release_arrays(t);
        t.NAT_TABLE = t.MAX_NEIGHB = max_neighb = 0;
        Set_Distance_Geometry_Error("Coordination table: no memory for " + std::to_string(n_atoms) + " atoms with " +
                                    std::to_string(slots) + " neighbour slots each");
        return;
    }
    t.NAT_TABLE = n_atoms;
    t.MAX_NEIGHB = int(slots);
    max_neighb = int(slots);
}

void Free_Coordination_Table() {
    release_arrays(Coordination_Table);
    Coordination_Table.NAT_TABLE = 0;
    Coordination_Table.MAX_NEIGHB = 0;
}

}  // namespace LTMD_Distance_Geometry
