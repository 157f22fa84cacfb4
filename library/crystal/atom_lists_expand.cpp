// Expansion of an asymmetric unit into the unit cell, and the merge of atoms with peaks.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Atom_Lists {

using LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

namespace detail {

// By the formula given with the declaration, -0.25 becomes 9.75 and then 0.75. The shift by 10
// brings only coordinates from -10 upwards into [0, 1).
Vec3<float> wrapped(const Vec3<float>& x) {
    const std::vector<float> w = LTMD_Numerics::Wrap_To_Unit_Interval(x);
    return {w[0], w[1], w[2]};
}

// For q = 0.999 and p = 0.001 the difference 0.998 rounds to 1 and the result is -0.002. Each
// component ends between -0.5 and 0.5.
Vec3<float> nearest_image_difference(const Vec3<float>& q, const Vec3<float>& p) {
    Vec3<float> d{};
    for (std::size_t r = 0; r < 3; ++r) {
        const float v = q[r] - p[r];
        d[r] = v - std::round(v);
    }
    return d;
}

// "Fe1" with number 2 gives "Fe1_2". The final cut applies to the whole text, so a label that
// already fills 20 characters loses the suffix.
std::string numbered_label(std::string_view label, int number) {
    return fixed_text(std::string(fixed_text(label, Label_Length)) + "_" + std::to_string(number), Label_Length);
}

// A negative count is raised to 0 before the cast to an unsigned size, and a count beyond the
// vector is cut to it, so callers can index Atom directly.
std::size_t atoms_held(const Site_Atom_List_Type& list) {
    return std::min(std::size_t(std::max(list.N_Atoms, 0)), list.Atom.size());
}

int operators_used(const Symmetry_Group_Type& group, bool full_set) {
    // The primitive part holds the inverted copies of the reduced set for every centrosymmetric
    // group, the centre at the origin (code 2) or away from it (code 0).
    const int n = full_set ? group.Multiplicity : group.Num_Ops * (group.Centric_Code != 1 ? 2 : 1);
    // Callers index SYMOP with every number below this result, so it must not exceed the operators
    // stored. Four reduced operators give 8 with centric code 2 or 0, and 4 with code 1, provided
    // the group holds that many.
    return std::clamp(n, 0, static_cast<int>(group.SYMOP.size()));
}

}  // namespace detail

void Expand_Atoms_To_Unit_Cell(const Symmetry_Group_Type& group, const Site_Atom_List_Type& a, Site_Atom_List_Type& c,
                               bool full_set) {
    // The output is reset before the input is read, so a and c must be different lists.
    Free_Atom_List(c);
    c.N_Atoms = 0;
    const int n_op = detail::operators_used(group, full_set);
    std::vector<Site_Atom_Type> work;
    try {
        std::vector<Vec3<float>> images;
        for (std::size_t i = 0; i < detail::atoms_held(a); ++i) {
            const Site_Atom_Type& atom = a.Atom[i];
            if (!atom.Active) continue;
            const Vec3<float> p1 = detail::wrapped(atom.X);
            // images and work grow together, so image number j of this atom is the record first +
            // j. The occupancy sum below relies on that.
            const std::size_t first = work.size();
            work.push_back(atom);
            work.back().X = p1;
            images.assign(1, p1);
            // Operator 0 is taken as the identity, which the atom itself already represents.
            for (int k = 1; k < n_op; ++k) {
                const Vec3<float> q = detail::wrapped(APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(k)], p1));
                // Equal modulo a lattice translation: images on either side of a cell face
                // (0.999995 and 0.000005) are one position, as two inside the cell are.
                const auto same = std::find_if(images.begin(), images.end(), [&q](const Vec3<float>& p) {
                    return LTMD_Numerics::Real_Vectors_Equal(detail::nearest_image_difference(q, p), Vec3<float>{}, 3);
                });
                if (same != images.end()) {
                    // An atom of occupancy 0.5 on an inversion centre, with two operators, is
                    // mapped onto itself once and ends as one record of occupancy 1.0.
                    work[first + std::size_t(same - images.begin())].Occ += atom.Occ;
                    continue;
                }
                images.push_back(q);
                Site_Atom_Type image = atom;
                // images already includes q, so the first new image is numbered 2. The record is
                // copied from the input atom, not from the summed one, so each image starts with
                // the original occupancy.
                image.Label = detail::numbered_label(atom.Label, static_cast<int>(images.size()));
                image.X = q;
                image.Active = true;
                image.Multiplicity = 1;
                work.push_back(std::move(image));
            }
        }
    } catch (const std::exception&) {
        Set_Atom_Lists_Error("Expand_Atoms_To_Unit_Cell: no memory for the atoms of the cell");
        return;
    }
    // The count is taken before the move, after which the size of work is no longer specified.
    c.N_Atoms = static_cast<int>(work.size());
    c.Atom = std::move(work);
}

void Combine_Atoms_With_Peaks(const LTMD_Unit_Cell::Cell_Type& cell, const Site_Atom_List_Type& a, int n_peaks,
                              const LTMD::Matrix<float>& peaks, const Symmetry_Group_Type& group,
                              Site_Atom_List_Type& b) {
    // As in the expansion, the output is reset before a is read, so a and b must be different
    // lists.
    Free_Atom_List(b);
    b.N_Atoms = 0;
    int n_p = std::max(n_peaks, 0);
    // Row 3 is read for the occupancy, so an array with fewer than four rows counts as holding no
    // peaks.
    const int held_peaks = peaks.rows >= 4 ? peaks.cols : 0;
    if (n_p > held_peaks) {
        Set_Atom_Lists_Error("Combine_Atoms_With_Peaks: " + std::to_string(n_peaks) + " peaks asked, the array holds " +
                             std::to_string(held_peaks));
        n_p = held_peaks;
    }
    const auto peak = [&peaks](int j) { return Vec3<float>{peaks(0, j), peaks(1, j), peaks(2, j)}; };
    const std::size_t n_a = detail::atoms_held(a);
    const int n_op = detail::operators_used(group, true);
    const Mat3<float>& m = cell.Cr_Orth_cel;

    // Number (1-based) of the last peak within 0.25 angstrom of each atom, 0 for none. The
    // distance is taken to the nearest lattice image (components rounded), so a peak at 0.999
    // matches an atom at 0.001 across the cell face; rounding finds every image that close
    // while the cell's plane spacings exceed 0.5 angstrom.
    std::vector<int> peak_of(n_a, 0);
    for (std::size_t i = 0; i < n_a; ++i) {
        const Vec3<float> x = detail::wrapped(a.Atom[i].X);
        for (int j = 0; j < n_p; ++j) {
            for (int k = 0; k < n_op; ++k) {
                const Vec3<float> q = detail::wrapped(APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(k)], peak(j)));
                const Vec3<float> v = detail::nearest_image_difference(q, x);
                float d2 = 0.0f;
                for (int r = 0; r < 3; ++r) {
                    // The fractional difference is turned into angstroms before it is compared. In
                    // an orthogonal cell with 10 angstrom edges, 0.002 along one axis is 0.02
                    // angstrom and counts as a match.
                    const float dr = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
                    d2 += dr * dr;
                }
                if (std::sqrt(d2) <= 0.25f) {
                    peak_of[i] = j + 1;
                    // Only the operator loop ends here; later peaks are still tested and may
                    // replace this one.
                    break;
                }
            }
        }
    }
    // Index 0 collects the atoms without a peak, hence the extra element. If peaks 2 and 5 both
    // match one atom, only 5 is marked for it, and peak 2 becomes a pseudo-atom unless another
    // atom holds it.
    std::vector<bool> held(std::size_t(n_p) + 1, false);
    for (int p : peak_of) held[std::size_t(p)] = true;

    std::vector<Site_Atom_Type> merged;
    try {
        for (std::size_t i = 0; i < n_a; ++i) {
            if (peak_of[i] == 0) continue;
            merged.push_back(a.Atom[i]);
            merged.back().Chem_Symbol = runtime::Format("(I2)", peak_of[i]);
        }
        // A second pass over the atoms puts the unmatched ones after all the matched ones, with
        // the input order kept inside both groups.
        for (std::size_t i = 0; i < n_a; ++i)
            if (peak_of[i] == 0) merged.push_back(a.Atom[i]);
        for (int j = 0; j < n_p; ++j) {
            if (held[std::size_t(j) + 1]) continue;
            Site_Atom_Type pseudo;
            // The number is the place the record is about to take: after five atoms the first
            // pseudo-atom is "Pk_6". The fixed-width format pads with blanks on the left, which
            // are trimmed.
            const std::string number = runtime::Format("(I4)", static_cast<int>(merged.size()) + 1);
            pseudo.Label = "Pk_" + std::string(LTMD_Text_Utilities::Trim_Left(number));
            pseudo.Chem_Symbol = "**";
            // The coordinates are stored as given; wrapping was applied only for the distance
            // test.
            pseudo.X = peak(j);
            pseudo.Occ = peaks(3, j);
            pseudo.Active = true;
            pseudo.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(pseudo.X, group);
            merged.push_back(std::move(pseudo));
        }
    } catch (const std::exception&) {
        Set_Atom_Lists_Error("Combine_Atoms_With_Peaks: no memory for the merged list");
        return;
    }
    b.N_Atoms = static_cast<int>(merged.size());
    b.Atom = std::move(merged);
}

}  // namespace LTMD_Atom_Lists
