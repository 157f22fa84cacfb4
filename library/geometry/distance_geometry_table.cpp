// The coordination table: allocation and freeing.
#include <cmath>
#include <exception>
#include <string>

#include "library/geometry/distance_geometry_table.hpp"

namespace LTMD_Distance_Geometry {

namespace {

// Elements of one table array beyond which the table is refused rather than allocated.
constexpr long long Max_Table_Elements = 1LL << 27;

// The matrix resized to rows x cols of zeros; storage it already holds is used again, so that
// searches run one after another do not ask the system for their table every time.
template <class T>
void zeroed(LTMD::Matrix<T>& m, int rows, int cols) {
    m.rows = rows;
    m.cols = cols;
    m.data.assign(std::size_t(rows) * std::size_t(cols), T{});
}

// Every array emptied, its storage kept for the next allocation.
void empty_arrays(Coordination_Table_Type& t) {
    t.COORD_NUM.clear();
    for (auto* m : {&t.N_COOATM, &t.N_SYMOP}) zeroed(*m, 0, 0);
    for (auto* m : {&t.DIST, &t.DIST_SIG}) zeroed(*m, 0, 0);
    zeroed(t.NEIGHB_TRANSL, 0, 0);
}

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
    empty_arrays(t);
    // A limit that is not a number would compare as within reach of every image.
    if (std::isnan(dmax)) {
        release_arrays(t);
        t.NAT_TABLE = t.MAX_NEIGHB = max_neighb = 0;
        Set_Distance_Geometry_Error("Coordination table: the distance limit is not a number");
        return;
    }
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
        release_arrays(t);
        t.NAT_TABLE = t.MAX_NEIGHB = max_neighb = 0;
        Set_Distance_Geometry_Error("Coordination table: " + std::to_string(n_atoms) + " atoms with " +
                                    (representable ? std::to_string(slots) : std::string("too many")) +
                                    " neighbour slots each are more than the table can hold");
        return;
    }
    const int cols = int(std::max(slots, 0LL));
    try {
        t.COORD_NUM.assign(std::size_t(rows), 0);
        zeroed(t.N_COOATM, int(rows), cols);
        zeroed(t.N_SYMOP, int(rows), cols);
        zeroed(t.DIST, int(rows), cols);
        zeroed(t.DIST_SIG, int(rows), cols);
        zeroed(t.NEIGHB_TRANSL, int(rows), cols);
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
