// Equivalent positions of an atom list in the conventional or a primitive cell.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/maths/numerics.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Atom_Lists {

namespace {

using LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using runtime::Fixed;

void line(int unit, std::string_view text = "") { runtime::Write_Line(unit, text); }

// The plain difference keeps any whole cell shift, because the tests it is passed to decide
// themselves whether it is a translation.
Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Full matrix product with the cell's orthogonalising matrix, so oblique cells are handled too. It
// serves only the printed Cartesian columns.
Vec3<float> cartesian(const Mat3<float>& m, const Vec3<float>& x) {
    Vec3<float> c{};
    for (int i = 0; i < 3; ++i) c[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
    return c;
}

}  // namespace

// Writes the distinct positions of all atoms one after another into the record and sets each
// atom's multiplicity in the list. Nothing is allocated here, so the arrays must have been sized
// beforehand, as Allocate_Atoms_In_Cell does; with empty arrays every position is counted and none
// is stored.
void Fill_Atoms_In_Cell(int unit, bool listing, bool conventional, const Symmetry_Group_Type& group,
                        Site_Atom_List_Type& list, Atoms_In_Cell_Type& cell_atoms) {
    const int n_op = detail::operators_used(group, conventional);
    // Only the four arrays written below limit the room. Free values and neighbour tables are
    // neither checked nor changed.
    const std::size_t room = std::min({cell_atoms.Labels.size(), cell_atoms.Xyz.size(), cell_atoms.Charges.size(),
                                       cell_atoms.Moments.size()});
    if (listing) {
        line(unit);
        if (conventional) {
            line(unit, "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ");
            line(unit, "     =============================================== ");
        } else {
            line(unit, "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL ");
            line(unit, "     =========================================== ");
        }
        line(unit);
    }
    // n runs on across the atoms and past the end of the arrays, so the error text can give the
    // full number of positions found.
    std::size_t n = 0;
    bool overrun = false;
    std::vector<Vec3<float>> positions;
    for (std::size_t i = 0; i < detail::atoms_held(list); ++i) {
        Site_Atom_Type& atom = list.Atom[i];
        if (listing) {
            line(unit);
            runtime::Write(unit, "(A,A5)", " => Equivalent positions of atom: ", Fixed(atom.Label, 5));
        }
        // Entry n holds position m of the atom; beyond the record's arrays it is counted only.
        const auto store = [&](const Vec3<float>& x, int m) {
            const std::string label = detail::numbered_label(atom.Label, m);
            if (n < room) {
                cell_atoms.Labels[n] = label;
                cell_atoms.Xyz[n] = x;
                cell_atoms.Charges[n] = atom.Charge;
                cell_atoms.Moments[n] = atom.Vaviru;
            } else {
                overrun = true;
            }
            ++n;
            if (listing)
                runtime::Write(unit, "(7X,A5,2X,3F10.5,A,F6.3,A,F6.3)", Fixed(label, 5), x, "   M = ", atom.Vaviru, " Q = ",
                               atom.Charge);
        };
        // The first position is kept exactly as given, even outside [0, 1), while the images are
        // wrapped. The comparison allows for whole cell shifts, so the mixture does no harm to it.
        positions.assign(1, atom.X);
        store(atom.X, 1);
        for (int k = 1; k < n_op; ++k) {
            const Vec3<float> q = detail::wrapped(APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(k)], atom.X));
            const bool known = std::any_of(positions.begin(), positions.end(), [&](const Vec3<float>& p) {
                const Vec3<float> d = difference(p, q);
                // In the conventional cell only whole cell shifts make two positions equal. For
                // the primitive cell the centring translations of the lattice type count as well,
                // so in a body-centred lattice a copy displaced by (1/2, 1/2, 1/2) is not listed
                // again.
                return conventional ? LTMD_Numerics::Is_Integer_Vector(d)
                                    : LTMD_Space_Group_Operations::Is_Lattice_Translation(d, group.Lattice_Type);
            });
            if (known) continue;
            positions.push_back(q);
            store(q, static_cast<int>(positions.size()));
        }
        // The multiplicity counts every distinct position, stored or not, and refers to the cell
        // chosen: centred copies are included for the conventional cell and left out for the
        // primitive one.
        atom.Multiplicity = static_cast<int>(positions.size());
    }
    if (listing) {
        line(unit);
        line(unit);
    }
    // Reported once after all atoms, with the final total. With 40 positions and room for 32, the
    // first 32 are stored and N_Atoms becomes 32.
    if (overrun)
        Set_Atom_Lists_Error("Fill_Atoms_In_Cell: " + std::to_string(n) + " positions found, room for " +
                             std::to_string(room) + "; the rest not stored");
    cell_atoms.N_Atoms = static_cast<int>(std::min(n, room));
}

// Collects, for each atom, up to Max_Equivalent_Positions distinct positions in the conventional
// cell, with a label for each. The input list stays unchanged, so multiplicities are not updated
// here, and inactive atoms are treated like the others.
void Build_Equivalent_Positions_List(const Symmetry_Group_Type& group, const LTMD_Unit_Cell::Cell_Type& cell,
                                     const Site_Atom_List_Type& list, Equivalent_Positions_List_Type& positions,
                                     std::optional<int> unit) {
    // Emptying the vector before it is resized gives every site a newly constructed record, so
    // nothing from an earlier call remains.
    positions.Sites.clear();
    positions.Sites.shrink_to_fit();
    const std::size_t n_atoms = detail::atoms_held(list);
    positions.N_Atoms = static_cast<int>(n_atoms);
    positions.Sites.resize(n_atoms);
    const int n_op = detail::operators_used(group, true);
    if (unit) {
        line(*unit);
        line(*unit, "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ");
        line(*unit, "     =============================================== ");
        line(*unit);
    }
    for (std::size_t i = 0; i < n_atoms; ++i) {
        const Site_Atom_Type& atom = list.Atom[i];
        Equivalent_Positions_Type& site = positions.Sites[i];
        site.Chem_Symbol = atom.Chem_Symbol;
        // The atom is wrapped before anything else, and all images below are generated from this
        // first entry, not from the original coordinates.
        site.Xyz.assign(1, detail::wrapped(atom.X));
        site.Labels.assign(1, detail::numbered_label(atom.Label, 1));
        if (unit) {
            line(*unit);
            runtime::Write(*unit, "(A,A20)", " => Equivalent positions of atom: ", Fixed(atom.Label, 20));
            line(*unit, "                                    x         y         z          Xc        Yc        Zc");
        }
        // Reads entry m of both Xyz and Labels, so it may be called only after both have been
        // extended.
        const auto list_position = [&](std::size_t m) {
            if (unit)
                runtime::Write(*unit, "(7X,A20,2X,3F10.5,2X,3F10.5)", Fixed(site.Labels[m], 20), site.Xyz[m],
                               cartesian(cell.Cr_Orth_cel, site.Xyz[m]));
        };
        list_position(0);
        bool full = false;
        for (int k = 1; k < n_op; ++k) {
            const Vec3<float> q = detail::wrapped(APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(k)], site.Xyz[0]));
            // Distance to the nearest lattice image of each earlier position: 0.9995 and 0.0005
            // are one site across a cell face.
            const bool known = std::any_of(site.Xyz.begin(), site.Xyz.end(), [&q](const Vec3<float>& p) {
                const Vec3<float> d = detail::nearest_image_difference(q, p);
                // The limit applies to the sum of the three fractional differences, not to a
                // distance in angstroms. For 0.9995 and 0.0005 along one axis the sum is 0.001, so
                // they are one site; a separation of 0.003 gives two.
                return std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 0.002f;
            });
            if (known) continue;
            // The limit is checked after the search for a known position, so repeated images never
            // trigger it. An atom with exactly Max_Equivalent_Positions distinct positions is
            // therefore complete and not reported.
            if (site.Xyz.size() >= std::size_t(Max_Equivalent_Positions)) {
                full = true;
                continue;
            }
            site.Xyz.push_back(q);
            // The size already includes the new position, so the labels continue from the "_1"
            // given to the first entry.
            site.Labels.push_back(detail::numbered_label(atom.Label, static_cast<int>(site.Xyz.size())));
            list_position(site.Xyz.size() - 1);
        }
        site.N_Positions = static_cast<int>(site.Xyz.size());
        // The error is raised once for an atom, however many positions were left out, and the
        // remaining atoms are still processed.
        if (full) {
            const std::string limit = std::to_string(Max_Equivalent_Positions);
            Set_Atom_Lists_Error("Build_Equivalent_Positions_List: atom " + detail::fixed_text(atom.Label, Label_Length) +
                                 " has more than " + limit + " positions; the first " + limit + " kept");
        }
    }
    if (unit) {
        line(*unit);
        line(*unit);
    }
}

}  // namespace LTMD_Atom_Lists
