// Z-matrix reference atoms of a Cartesian molecule from its interatomic distances.
#include <string_view>
#include <vector>

#include "library/geometry/point_geometry.hpp"
#include "library/maths/text_trim.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/molecules/molecule_frames.hpp"

namespace LTMD_Molecules {

namespace {

// Bonds of one atom order: bonded[i][j] for the pairs inside the window, distance[i][j] their
// distance (0 for pairs that are not bonded). Indices 0-based.
struct Bond_Tables {
    std::vector<std::vector<bool>> bonded;
    std::vector<std::vector<float>> distance;
};

bool hydrogen(std::string_view species) {
    return LTMD_Text_Utilities::Trim_Blanks(species.substr(0, Atom_Species_Length)) == "H";
}

Bond_Tables find_bonds(const Molecule_Record& m, float dmin, float dmax) {
    const auto n = static_cast<std::size_t>(m.N_Atoms);
    Bond_Tables t{std::vector<std::vector<bool>>(n, std::vector<bool>(n, false)),
                  std::vector<std::vector<float>>(n, std::vector<float>(n, 0.0f))};
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const float d = LTMD_Distance_Geometry::Distance_Cartesian_Or_Spherical(m.Atom_Coordinates[i],
                                                                                    m.Atom_Coordinates[j]);
            // Both limits inclusive; a distance that is not a number passes the window.
            if (d < dmin || d > dmax) continue;
            if (hydrogen(m.Atom_Species[i]) && hydrogen(m.Atom_Species[j])) continue;
            t.bonded[i][j] = t.bonded[j][i] = true;
            t.distance[i][j] = t.distance[j][i] = d;
        }
    return t;
}

// Reference searches for atom k (all numbers 1-based here, as the references are stored).
class Reference_Search {
public:
    Reference_Search(const Bond_Tables& t, int k) : t_(t), k_(k) {}

    bool bonded(int a, int b) const { return t_.bonded[idx(a)][idx(b)]; }

    // Some atom j < limit, not excluded, bonded to x.
    bool has_bond_below(int x, int limit, int ex1, int ex2 = 0) const {
        for (int j = 1; j < limit; ++j)
            if (j != ex1 && j != ex2 && j != x && bonded(x, j)) return true;
        return false;
    }

    // Among the atoms before k that are not excluded, the one closest to x with a positive
    // distance entry; the smallest number on equal distances. Without one: atom 1, or the smallest
    // atom that is not excluded when atom 1 is.
    int nearest(int x, int ex1 = 0, int ex2 = 0) const {
        int best = 0;
        float best_d = 0.0f;
        for (int j = 1; j < k_; ++j) {
            if (j == ex1 || j == ex2) continue;
            const float d = t_.distance[idx(x)][idx(j)];
            if (d > 0.0f && (best == 0 || d < best_d)) {
                best = j;
                best_d = d;
            }
        }
        if (best != 0) return best;
        if (ex1 != 1 && ex2 != 1) return 1;
        return smallest_other(ex1, ex2);
    }

    int smallest_other(int ex1, int ex2 = 0) const {
        for (int j = 1; j < k_; ++j)
            if (j != ex1 && j != ex2) return j;
        return 0;
    }

private:
    static std::size_t idx(int a) { return static_cast<std::size_t>(a - 1); }
    const Bond_Tables& t_;
    int k_;
};

Vec3<int> references(const Bond_Tables& t, int k) {
    const Reference_Search s(t, k);
    const int n1 = s.nearest(k);
    if (k == 2) return {n1, 0, 0};
    int n2;
    if (s.has_bond_below(n1, n1, n1))
        n2 = s.nearest(n1, n1);
    else if (s.has_bond_below(k, k, n1))
        n2 = s.nearest(k, n1);
    else
        n2 = s.smallest_other(n1);
    if (k == 3) return {n1, n2, 0};
    int n3;
    if (s.has_bond_below(n2, n2, n1, n2))
        n3 = s.nearest(n2, n1, n2);
    else if (s.has_bond_below(n1, n1, n1, n2))
        n3 = s.nearest(n1, n1, n2);
    else if (s.has_bond_below(k, k, n1, n2))
        n3 = s.nearest(k, n1, n2);
    else
        n3 = s.smallest_other(n1, n2);
    return {n1, n2, n3};
}

}  // namespace

void Connectivity(Molecule_Record& molecule, std::optional<float> dmin, std::optional<float> dmax) {
    if (molecule.Coordinate_Type != "C") {
        Set_Molecule_Error("Error in Connectivity: the input molecule is not in Cartesian coordinates");
        return;
    }
    const int n = molecule.N_Atoms;
    if (n <= 0) return;
    if (!Frames::Arrays_Hold_Atoms(molecule)) {
        Set_Molecule_Error("Error in Connectivity: the per-atom arrays do not hold N_Atoms entries");
        return;
    }
    const float lo = dmin.value_or(0.6f), hi = dmax.value_or(3.0f);
    Bond_Tables t = find_bonds(molecule, lo, hi);
    const auto un = static_cast<std::size_t>(n);

    bool ordered = true;
    for (std::size_t k = 1; k < un && ordered; ++k) {
        bool bond_before = false;
        for (std::size_t j = 0; j < k; ++j) bond_before = bond_before || t.bonded[k][j];
        ordered = bond_before;
    }
    if (!ordered) {
        // Atom 1 first, then the bonded partners of atom 1, 2, ... in turn by index (rows by
        // index, not breadth first); atoms bonded to nothing follow in the order they had.
        std::vector<int> order{0};
        std::vector<bool> listed(un, false);
        listed[0] = true;
        for (std::size_t i = 0; i < un; ++i)
            for (std::size_t j = 0; j < un; ++j)
                if (t.bonded[i][j] && !listed[j]) {
                    order.push_back(static_cast<int>(j));
                    listed[j] = true;
                }
        for (std::size_t j = 0; j < un; ++j)
            if (!listed[j]) order.push_back(static_cast<int>(j));
        Frames::Permute_Atoms(molecule, order);
        t = find_bonds(molecule, lo, hi);
    }

    molecule.Atom_Connectivity[0] = {0, 0, 0};
    for (int k = 2; k <= n; ++k) molecule.Atom_Connectivity[static_cast<std::size_t>(k - 1)] = references(t, k);
}

}  // namespace LTMD_Molecules
