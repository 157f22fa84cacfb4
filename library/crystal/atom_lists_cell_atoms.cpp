// Atoms of a cell: allocation with neighbour tables, freeing, and conversions with atom lists.
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "library/crystal/atom_lists.hpp"

namespace LTMD_Atom_Lists {

namespace {

// Negative counts become 0 here, because a direct cast to the unsigned type would wrap them to a
// huge size.
std::size_t extent(long long n) { return n > 0 ? std::size_t(n) : 0; }

// A vector not yet allocated gets size n; every element is then cleared.
template <class T>
void allocate_cleared(std::vector<T>& v, std::size_t n) {
    // A vector that already has elements keeps its length whatever n is: one of 8 entries asked
    // for 12 stays at 8. The arrays of one record may therefore differ in length, and readers must
    // go by their sizes.
    if (v.empty()) v.resize(n);
    std::fill(v.begin(), v.end(), T{});
}

template <class T>
void allocate_cleared(LTMD::Matrix<T>& m, std::size_t rows, std::size_t cols) {
    if (m.empty()) m = LTMD::Matrix<T>(int(rows), int(cols));
    std::fill(m.data.begin(), m.data.end(), T{});
}

template <class T>
void release(std::vector<T>& v) {
    // clear() alone keeps the capacity, so the storage is given back by a separate request. An
    // emptied array also counts as unallocated for allocate_cleared.
    v.clear();
    v.shrink_to_fit();
}

template <class T>
void release(LTMD::Matrix<T>& m) {
    m = LTMD::Matrix<T>();
}

}  // namespace

int Neighbour_Capacity(float d_max) {
    const float q = d_max / 1.1f;
    // For d_max = 3.3, q is about 3 and spheres about 0.74048 * 27 = 19.99, which rounds to 20 and
    // gives 60 neighbours.
    const float spheres = ((0.74048f * q) * q) * q;  // single precision, as the search computes it
    // A NaN would fail the comparison below and reach lround, whose result is then unspecified.
    // Returning 0 lets the caller fall back on its atom count.
    if (std::isnan(spheres)) return 0;
    // A result of INT_MAX makes Allocate_Atoms_In_Cell refuse as soon as there are two atoms.
    // INT_MIN, from a large negative d_max, loses the max there to any count of 0 or more.
    if (std::abs(spheres) > float(INT_MAX / 3)) return spheres > 0.0f ? INT_MAX : INT_MIN;
    return 3 * static_cast<int>(std::lround(spheres));
}

void Allocate_Atoms_In_Cell(int n_asym, int n_ops, float d_max, Atoms_In_Cell_Type& cell_atoms) {
    // Both factors are widened before the product: 100000 x 100000 = 10^10 fits in 64 bits but not
    // in an int.
    const long long n = static_cast<long long>(n_asym) * static_cast<long long>(n_ops);
    const long long m = std::max<long long>(Neighbour_Capacity(d_max), n);
    // The test on n comes first, so the product of m and n is formed only when both are within int
    // range and cannot overflow 64 bits. With n = 0 the factor 1 still bounds m itself. For 96
    // atoms and d_max = 10, m is 1668 and each table has 160128 entries. A refusal leaves the
    // record untouched.
    if (n > INT_MAX || m * std::max(n, 1LL) > INT_MAX) {
        Set_Atom_Lists_Error("Allocate_Atoms_In_Cell: " + std::to_string(n) + " atoms with " + std::to_string(m) +
                             " neighbours each exceed the tables");
        return;
    }
    const std::size_t na = extent(n), nm = extent(m);
    try {
        allocate_cleared(cell_atoms.Labels, na);
        allocate_cleared(cell_atoms.Xyz, na);
        allocate_cleared(cell_atoms.Charges, na);
        allocate_cleared(cell_atoms.Moments, na);
        allocate_cleared(cell_atoms.Free_Vars, na);
        allocate_cleared(cell_atoms.Neighbour_Count, na);
        allocate_cleared(cell_atoms.Neighbour_Index, na, nm);
        allocate_cleared(cell_atoms.Neighbour_Distance, na, nm);
        allocate_cleared(cell_atoms.Neighbour_Translation, na, nm);
        allocate_cleared(cell_atoms.Distance_List, na * nm);
        allocate_cleared(cell_atoms.Distance_Species, na * nm);
    } catch (const std::exception&) {
        // Some arrays may already be sized when a later one fails. Freeing all of them leaves no
        // half-allocated record, but it also drops arrays allocated before this call.
        Free_Atoms_In_Cell(cell_atoms);
        Set_Atom_Lists_Error("Allocate_Atoms_In_Cell: no memory for " + std::to_string(n) + " atoms");
        return;
    }
    cell_atoms.N_Atoms = int(n);
}

// Since allocation keeps the extents of existing arrays, a record has to pass through here before
// it can be given different ones.
void Free_Atoms_In_Cell(Atoms_In_Cell_Type& cell_atoms) {
    release(cell_atoms.Labels);
    release(cell_atoms.Xyz);
    release(cell_atoms.Charges);
    release(cell_atoms.Moments);
    release(cell_atoms.Free_Vars);
    release(cell_atoms.Neighbour_Count);
    release(cell_atoms.Neighbour_Index);
    release(cell_atoms.Neighbour_Distance);
    release(cell_atoms.Neighbour_Translation);
    release(cell_atoms.Distance_List);
    release(cell_atoms.Distance_Species);
}

namespace {

// Entries that both the record and the list hold, for count entries asked; a shortfall is
// reported as an overrun of the smaller side.
std::size_t entries_held(const char* routine, int count, std::size_t list_size, const Atoms_In_Cell_Type& c,
                         bool with_charges) {
    // Sizes are compared rather than N_Atoms, which may exceed them. With 12 asked, a list of 10
    // and a record of 16, the result is 10 and the shortfall is reported.
    std::size_t held = std::min({list_size, c.Labels.size(), c.Xyz.size(), c.Free_Vars.size()});
    if (with_charges) held = std::min({held, c.Charges.size(), c.Moments.size()});
    const std::size_t asked = extent(count);
    if (asked > held)
        Set_Atom_Lists_Error(std::string(routine) + ": " + std::to_string(asked) + " atoms asked, room for " +
                             std::to_string(held));
    return std::min(asked, held);
}

}  // namespace

void Atoms_In_Cell_To_Atom_List(const Atoms_In_Cell_Type& cell_atoms, Site_Atom_List_Type& list) {
    // The count is copied whole even if fewer atoms are written below, so the list may count more
    // atoms than it holds; detail::atoms_held bounds such a list.
    list.N_Atoms = cell_atoms.N_Atoms;
    const std::size_t n = entries_held("Atoms_In_Cell_To_Atom_List", cell_atoms.N_Atoms, list.Atom.size(), cell_atoms, true);
    for (std::size_t i = 0; i < n; ++i) {
        Site_Atom_Type& a = list.Atom[i];
        a.Label = detail::fixed_text(cell_atoms.Labels[i], Label_Length);
        // The symbol is cut from the label just stored, so the label has to be set first.
        a.Chem_Symbol = detail::fixed_text(a.Label, Chem_Symbol_Length);
        a.X = cell_atoms.Xyz[i];
        a.Occ = 1.0f;
        a.Biso = 0.0f;
        a.Multiplicity = 1;
        a.Spare_Int = 0;
        std::copy_n(cell_atoms.Free_Vars[i].begin(), Cell_Atom_Free_Values, a.Free_Var.begin());
        a.Charge = cell_atoms.Charges[i];
        a.Vaviru = cell_atoms.Moments[i];
    }
}

void Atom_List_To_Atoms_In_Cell(const Site_Atom_List_Type& list, Atoms_In_Cell_Type& cell_atoms) {
    cell_atoms.N_Atoms = list.N_Atoms;
    // Charges and moments are not written in this direction, so their sizes do not limit the copy
    // and their values stay as they were.
    const std::size_t n = entries_held("Atom_List_To_Atoms_In_Cell", list.N_Atoms, list.Atom.size(), cell_atoms, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Site_Atom_Type& a = list.Atom[i];
        cell_atoms.Labels[i] = a.Label;
        cell_atoms.Xyz[i] = a.X;
        std::copy_n(a.Free_Var.begin(), Cell_Atom_Free_Values, cell_atoms.Free_Vars[i].begin());
    }
}

}  // namespace LTMD_Atom_Lists
