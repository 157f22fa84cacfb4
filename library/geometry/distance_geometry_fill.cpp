// The coordination table filled without output, and brought up to date after one atom moves.
#include <algorithm>
#include <string>
#include <vector>

#include "library/geometry/distance_geometry_internal.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Distance_Geometry {

using LTMD_Text_Utilities::Trim_Right;

namespace {

using detail::Image_Grid;

// Working data of one call: the grid of every operator image and the accepted list.
struct Row_Search {
    Image_Grid grid;
    int n_atoms = 0;
    // The most positions accepted for one neighbour atom, counting the centre itself, which takes
    // the first place.
    int list_size = 0;
    float dmax = 0.0f;
    // Borrowed from the arguments of the public call, as is the atom list, so a Row_Search must
    // not outlive that call.
    const LTMD_Unit_Cell::Cell_Type* cell = nullptr;
    const LTMD_Atom_Lists::Site_Atom_List_Type* atoms = nullptr;
    std::vector<int> scratch;
    std::vector<Vec3<float>> accepted;
};

// Translation reach int(dmax / edge) + 1, kept within 0..100000.
int reach(float dmax, float edge) {
    const float q = dmax / edge;
    // A zero edge gives a non-finite quotient and ends here. The clamp comes before the conversion
    // because an int cannot hold every float. With dmax 12 and edge 5, q is 2.4, truncated to 2,
    // and the reach is 3; a q of -2.4 gives -1, raised to 0.
    if (!std::isfinite(q)) return 0;
    const float r = std::trunc(std::clamp(q, -100000.0f, 100000.0f)) + 1.0f;
    return std::clamp(int(r), 0, 100000);
}

// The table can take rows 1..n: allocated for at least n atoms with all its arrays in place.
bool table_holds(int n, const char* routine) {
    const Coordination_Table_Type& t = Coordination_Table;
    const std::size_t rows = std::size_t(std::max(n, 0));
    // Spare rows are accepted, but the column count must equal MAX_NEIGHB, since that is the limit
    // search_row tests before it writes a slot.
    const int cols = std::max(t.MAX_NEIGHB, 0);
    const bool ok = t.NAT_TABLE >= n && t.COORD_NUM.size() >= rows && std::size_t(t.N_COOATM.rows) >= rows &&
                    std::size_t(t.N_SYMOP.rows) >= rows && std::size_t(t.DIST.rows) >= rows &&
                    std::size_t(t.NEIGHB_TRANSL.rows) >= rows && t.N_COOATM.cols == cols && t.N_SYMOP.cols == cols &&
                    t.DIST.cols == cols && t.NEIGHB_TRANSL.cols == cols;
    if (!ok)
        Set_Distance_Geometry_Error(std::string(routine) + ": the coordination table is not allocated for " +
                                    std::to_string(n) + " atoms");
    return ok;
}

// Every check comes before the grid is built, so a false return leaves the table rows untouched.
// The images are taken from the coordinates held in atoms at this moment; after a further move the
// grid must be built again.
bool prepare(Row_Search& s, int list_size, float dmax, const LTMD_Unit_Cell::Cell_Type& cell,
             const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
             const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, const char* routine) {
    s.n_atoms = detail::Readable_Atoms(atoms);
    if (s.n_atoms < 0) {
        Set_Distance_Geometry_Error(std::string(routine) + ": the atom list holds fewer atoms than its count");
        return false;
    }
    if (!table_holds(s.n_atoms, routine)) return false;
    const int n_ops = detail::Held_Operators(group, group.Multiplicity);
    s.list_size = list_size;
    s.dmax = dmax;
    s.cell = &cell;
    s.atoms = &atoms;
    const std::array<int, 3> range = {reach(dmax, cell.Lengths[0]), reach(dmax, cell.Lengths[1]),
                                      reach(dmax, cell.Lengths[2])};
    // The empty centring list stands for the zero vector, so the T that search_row records is a
    // whole-cell translation. The images are laid out with n_ops per atom, the same number that
    // search_row uses to split an index.
    detail::Build_Image_Grid(detail::Operator_Images(group, n_ops, atoms, s.n_atoms), std::max(n_ops, 1),
                             detail::Plane_Spacings(cell), dmax, range, {}, s.grid);
    return true;
}

// Searches row i (0-based) again: every image within 0.001..dmax, by neighbour atom, operator and
// translation. False, with the error pair set and the row emptied, when a capacity is exceeded.
bool search_row(Row_Search& s, int i) {
    Coordination_Table_Type& t = Coordination_Table;
    const LTMD_Atom_Lists::Site_Atom_Type& centre = s.atoms->Atom[std::size_t(i)];
    const Vec3<float> x0 = centre.X;
    const int per = s.grid.per_partner;
    int nc = 0;
    int partner = -1;
    std::string failure;
    detail::For_Each_Candidate(s.grid, x0, s.scratch, [&](int index, const Vec3<float>& x, const Vec3<float>& T) {
        const int j = index / per;
        // Indexes arrive in ascending order, so the images of one atom are consecutive and the
        // list can restart at each change of atom. Starting it with x0 rejects the centre itself
        // and any image lying on top of it.
        if (j != partner) {
            partner = j;
            s.accepted.assign(1, x0);
            if (s.list_size < 1) {
                failure = "room for " + std::to_string(s.list_size) + " accepted positions";
                return false;
            }
        }
        // Several operators can bring an atom to the same position; the first one met is recorded
        // and the rest are passed over. This tolerance is in cell fractions, whereas the limits on
        // d below are Cartesian.
        for (const Vec3<float>& q : s.accepted)
            if (detail::Coordinate_Difference(x, q) <= 0.001f) return true;
        const float d = detail::Cartesian_Distance(s.cell->Cr_Orth_cel, x, x0);
        if (d > s.dmax || d < 0.001f) return true;
        // The centre counts too: a list_size of 5 leaves room for four positions of one neighbour.
        // Both capacity tests follow the duplicate and distance tests, so rejected images cannot
        // cause an overflow.
        if (int(s.accepted.size()) >= s.list_size) {
            failure = "more than " + std::to_string(s.list_size) + " accepted positions of one neighbour";
            return false;
        }
        if (nc >= t.MAX_NEIGHB) {
            failure = "more than " + std::to_string(t.MAX_NEIGHB) + " neighbours";
            return false;
        }
        s.accepted.push_back(x);
        t.DIST(i, nc) = d;
        t.N_COOATM(i, nc) = j + 1;
        // Atoms and operators are stored 1-based. With 4 operators, index 9 gives atom 9 / 4 + 1 =
        // 3 and operator 9 % 4 + 1 = 2.
        t.N_SYMOP(i, nc) = index % per + 1;
        t.NEIGHB_TRANSL(i, nc) = T;
        ++nc;
        return true;
    });
    // The text carries the failure out of the visitor. Slots already written stay in the arrays,
    // but a count of zero hides them from readers of the row.
    if (!failure.empty()) {
        t.COORD_NUM[std::size_t(i)] = 0;
        Set_Distance_Geometry_Error("Coordination table: " + failure + " around atom " +
                                    std::string(Trim_Right(centre.Label)));
        return false;
    }
    t.COORD_NUM[std::size_t(i)] = nc;
    return true;
}

}  // namespace

void Fill_Coordination_Table(int list_size, float dmax, const LTMD_Unit_Cell::Cell_Type& cell,
                             const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                             const LTMD_Atom_Lists::Site_Atom_List_Type& atoms) {
    Clear_Distance_Geometry_Error();
    Row_Search s;
    if (!prepare(s, list_size, dmax, cell, group, atoms, "Fill_Coordination_Table")) return;
    // The first failure ends the fill: earlier rows are complete, the failing row is empty and
    // later rows keep what they held before.
    for (int i = 0; i < s.n_atoms; ++i)
        if (!search_row(s, i)) return;
}

// Expects atoms to hold the new position while row n still lists the neighbours of the old one.
// Rows that are not searched stay as they are, so list_size, dmax, cell and group must match those
// the table was filled with.
void Update_Coordination_Table_For_Atom(int n, int list_size, float dmax, const LTMD_Unit_Cell::Cell_Type& cell,
                                        const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                                        const LTMD_Atom_Lists::Site_Atom_List_Type& atoms) {
    Clear_Distance_Geometry_Error();
    Row_Search s;
    if (!prepare(s, list_size, dmax, cell, group, atoms, "Update_Coordination_Table_For_Atom")) return;
    if (n < 1 || n > s.n_atoms) {
        Set_Distance_Geometry_Error("Update_Coordination_Table_For_Atom: atom " + std::to_string(n) +
                                    " is not in the list of " + std::to_string(s.n_atoms) + " atoms");
        return;
    }
    // A reference, not a copy: the second mark_row has to see the row as search_row has rewritten
    // it.
    const Coordination_Table_Type& t = Coordination_Table;
    const int row = n - 1;
    std::vector<char> old_flag(std::size_t(s.n_atoms), 0), new_flag(std::size_t(s.n_atoms), 0);
    // Neighbours recorded in a row: numbers outside the list (a table of another list) are skipped.
    auto mark_row = [&](std::vector<char>& flags) {
        const int count = std::min(t.COORD_NUM[std::size_t(row)], t.MAX_NEIGHB);
        for (int k = 0; k < count; ++k) {
            const int a = t.N_COOATM(row, k);
            if (a >= 1 && a <= s.n_atoms) flags[std::size_t(a - 1)] = 1;
        }
    };
    // The old neighbours must be collected before the search below overwrites the row.
    old_flag[std::size_t(row)] = 1;
    mark_row(old_flag);
    // A failed search leaves the row empty, so the new neighbours would be unknown; the other rows
    // are then left alone.
    if (!search_row(s, row)) return;
    old_flag[std::size_t(row)] = 0;
    mark_row(new_flag);
    // Both lost and gained neighbours need a new search, and kept ones have new distances. If atom
    // 2 had neighbours 1 and 4 and now has 4 and 5, rows 1, 4 and 5 are redone.
    for (int i = 0; i < s.n_atoms; ++i)
        if (old_flag[std::size_t(i)] || new_flag[std::size_t(i)])
            if (!search_row(s, i)) return;
}

}  // namespace LTMD_Distance_Geometry
