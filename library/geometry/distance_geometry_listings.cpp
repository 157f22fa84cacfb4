// The plain distance and angle search with its listing, the distance listing with translations,
// and the search of a structure expanded to P1.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_cell_atoms.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/geometry/distance_geometry_internal.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_numbers.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Distance_Geometry {

using detail::Field;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

namespace {

const std::string Dashes_67 = "    -------------------------------------------------------------------";
const std::string Dashes_55 = "   -------------------------------------------------------";

void line(int unit, std::string_view text = {}) { runtime::Write_Line(unit, text); }

// The conversion delivers its text through the reference argument. The listings that print it pass
// the result through Fixed with 40 so that it fits their column layout.
std::string translation_text(const Vec3<float>& t) {
    std::string text;
    LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9(t, text);
    return text;
}

// Operators searched: the reduced set, with its inverted copies for every centrosymmetric group.
// The group's list holds those copies right after the reduced set whether the centre lies at the
// origin (code 2) or away from it (code 0, the origin-choice-1 settings): without them half of
// the images of such a group would never be searched.
int searched_operators(const Symmetry_Group_Type& group) {
    // With Num_Ops = 4, codes 0 and 2 ask for 8 operators and any other code asks for 4.
    const bool centric = group.Centric_Code == 0 || group.Centric_Code == 2;
    return detail::Held_Operators(group, centric ? 2 * group.Num_Ops : group.Num_Ops);
}

std::vector<Vec3<float>> centring_vectors(const Symmetry_Group_Type& group) {
    // A negative count becomes 0 and a count beyond the stored vectors is cut to their number, so
    // the iterator range below stays inside the array.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(group.Num_Lattice_Points, 0)),
                                                group.Centring_Vectors.size());
    return {group.Centring_Vectors.begin(), group.Centring_Vectors.begin() + std::ptrdiff_t(n)};
}

// The operators combined with the inversion, two per line in a block of at most 12 lines of 80
// characters: odd-numbered ones in columns 1-34, even-numbered ones in 36-70.
void inverted_operators(int unit, const Symmetry_Group_Type& group) {
    // The rows start as 80 blanks because the replacements below overwrite fixed columns. A half
    // that gets no operator stays blank.
    std::vector<std::string> block(12, std::string(80, ' '));
    int current = 1;
    // Also limited by the number of stored symbol texts, since the loop reads entry k - 1.
    const int last = std::min<int>(2 * group.Num_Ops, int(group.SYMOPSYMB.size()));
    for (int k = group.Num_Ops + 1; k <= last && current <= 12; ++k) {
        const std::string text = " => SYMM(" + runtime::Format("(I2)", k) + "): " + std::string(Trim_Right(group.SYMOPSYMB[std::size_t(k - 1)]));
        std::string& row = block[std::size_t(current - 1)];
        // The parity of the operator number chooses the half, not its place in the block. With
        // Num_Ops = 4, numbers 5 and 6 share the first row and 7 and 8 the second. With Num_Ops =
        // 1 the single number 2 stands in the right half beside an empty left one.
        if (k % 2 == 1) row.replace(0, 34, Field(text, 34));
        else {
            row.replace(35, 35, Field(text, 35));
            // The row is finished only after its right half. Once twelve rows are full, current is
            // 13, which ends the loop.
            ++current;
        }
    }
    // After an even-numbered last operator, current already points at the next row, so the block
    // closes with a blank line unless all twelve rows are used.
    for (int l = 0; l < std::min(current, 12); ++l) line(unit, block[std::size_t(l)]);
}

void distance_header(int unit, float dmax, const std::string& label, const Vec3<float>& x, std::string_view columns) {
    line(unit);
    line(unit);
    line(unit, Dashes_67);
    runtime::Write(unit, "(A,F8.4,A,A,3F8.4)", "    Distances less than", dmax, "  to atom: ", label, x);
    line(unit, Dashes_67);
    line(unit);
    line(unit);
    line(unit);
    line(unit);
    line(unit, columns);
    line(unit);
    line(unit);
}

// Working data of the searches with operators: the images of every atom and the grid over them.
struct Operator_Search {
    detail::Image_Grid grid;
    int n_atoms = 0;
    // The operator count that prepare settles on. It also fixes how an image index splits into
    // partner and operator.
    int n_ops = 0;
    std::vector<int> scratch;
    // The central position followed by the positions already accepted for the current partner. It
    // is restarted whenever the partner changes.
    std::vector<Vec3<float>> kept;
};

// Must run before accepted_neighbours, which reads the grid filled here. The grid depends on dmax,
// cell, group and atoms but not on the central atom, so one call serves the whole loop over atoms.
void prepare(Operator_Search& s, float dmax, const Cell_Type& cell, const Symmetry_Group_Type& group,
             const Site_Atom_List_Type& atoms, int n_atoms) {
    s.n_atoms = n_atoms;
    s.n_ops = searched_operators(group);
    const std::vector<Vec3<float>> centring = centring_vectors(group);
    // The reach along each axis grows with dmax over the axis length. With dmax = 3 and an axis of
    // 6, the value handed over is 0.5 + 1 = 1.5.
    const std::array<int, 3> range = {detail::Translation_Range(dmax / cell.Lengths[0] + 1.0f),
                                      detail::Translation_Range(dmax / cell.Lengths[1] + 1.0f),
                                      detail::Translation_Range(dmax / cell.Lengths[2] + 1.0f)};
    std::vector<Vec3<float>> images;
    // Without centring vectors no operator images are generated, and the grid is built from an
    // empty set.
    if (!centring.empty()) images = detail::Operator_Images(group, s.n_ops, atoms, n_atoms);
    // The count of images per partner is kept at 1 or more, because the candidate index is later
    // divided by the grid's own count per partner.
    detail::Build_Image_Grid(std::move(images), std::max(s.n_ops, 1), detail::Plane_Spacings(cell), dmax, range,
                             centring, s.grid);
}

// Runs visit(partner, operator, x, T, d) (0-based partner and operator) for every accepted
// neighbour of atom i: not on a kept position of the same partner (the central atom included),
// within 0.001..dmax. visit returns false to stop.
template <class Visit>
bool accepted_neighbours(Operator_Search& s, const Cell_Type& cell, float dmax, const Vec3<float>& x0, Visit&& visit) {
    // No 0-based partner equals -1, so the first candidate always starts the list of kept
    // positions.
    int partner = -1;
    return detail::For_Each_Candidate(s.grid, x0, s.scratch, [&](int index, const Vec3<float>& x, const Vec3<float>& T) {
        // Images are numbered partner by partner. With 8 images per partner, index 19 is partner 2
        // and operator 3, both 0-based.
        const int k = index / s.grid.per_partner;
        // This relies on all candidates of one partner arriving in a row. If partners were
        // interleaved, the list would be restarted too early and the same position could be
        // accepted twice.
        if (k != partner) {
            partner = k;
            s.kept.assign(1, x0);
        }
        // An atom on a symmetry element is carried to one place by several operators, and this
        // test lets that place count once. Returning true here means skip this candidate and go
        // on, not accept it.
        for (const Vec3<float>& p : s.kept)
            if (detail::Coordinate_Difference(x, p) <= 0.001f) return true;
        const float d = detail::Cartesian_Distance(cell.Cr_Orth_cel, x, x0);
        // Rejected candidates are not added to the kept positions, so only accepted neighbours and
        // the central atom can suppress later ones.
        if (d > dmax || d < 0.001f) return true;
        s.kept.push_back(x);
        // The visitor's answer is passed straight on, so a false from it ends the whole search
        // around this atom.
        return visit(k, index % s.grid.per_partner, x, T, d);
    });
}

// The angle block of one central atom: every pair of neighbours within dangl.
void angle_block(int unit, const Cell_Type& cell, float dangl, const std::string& label_c, const Vec3<float>& x0,
                 const std::vector<Vec3<float>>& positions, const std::vector<float>& dist,
                 const std::vector<std::string>& labels) {
    line(unit);
    line(unit);
    line(unit, Dashes_55);
    runtime::Write(unit, "(A,A,3F8.4)", "   -  Angles around atom: ", label_c, x0);
    line(unit, Dashes_55);
    line(unit);
    // The vectors positions, dist and labels are parallel: entry j of each describes the same
    // neighbour.
    const std::size_t n = positions.size();
    for (std::size_t j = 0; j < n; ++j) {
        // The limit dangl applies to the two distances from the central atom. The third side,
        // between the neighbours, may be longer.
        if (dist[j] < 0.001f || dist[j] > dangl) continue;
        // Starting at j + 1 takes each pair once, so 4 neighbours within dangl give at most 6
        // triangles.
        for (std::size_t k = j + 1; k < n; ++k) {
            if (dist[k] < 0.001f || dist[k] > dangl) continue;
            const float djc = dist[j], dck = dist[k];
            const float djk = detail::Cartesian_Distance(cell.Cr_Orth_cel, positions[k], positions[j]);
            if (djk < 1.0e-4f) continue;  // two neighbours on one place span no triangle
            // The law of cosines, written with ratios of the sides. For djc = 3, dck = 4 and djk =
            // 5 the bracket is 0.75 + 1.3333 - 2.0833 = 0, so the angle at the centre is 90
            // degrees.
            const float ac = LTMD_Numerics::Arccos_Deg_Single((djc / dck + dck / djc - djk * djk / (djc * dck)) / 2.0f);
            // The same formula at neighbour k, opposite djc. In the 3, 4, 5 example it gives (1.25
            // + 0.8 - 0.45) / 2 = 0.8, or 36.87 degrees.
            const float ak = LTMD_Numerics::Arccos_Deg_Single((djk / dck + dck / djk - djc * djc / (djk * dck)) / 2.0f);
            // Taken as the remainder, so the three angles add up to 180 degrees apart from
            // rounding: 53.13 degrees in the example.
            const float aj = 180.0f - ac - ak;
            const std::string& J = labels[j];
            const std::string& K = labels[k];
            line(unit);
            runtime::Write(unit, "(A,F8.4,A,F8.4,A,F8.4)", "     Atm-1   Atm-2   Atm-3            d12 =", djc, "  d23 =",
                           dck, "   d13 =", djk);
            const char* angle = "(A,A,A,A,A,A,A,F8.3)";
            // The middle label of each line is the vertex of the angle printed after it.
            runtime::Write(unit, angle, "    (", J, ")-(", label_c, ")-(", K, "):", ac);
            runtime::Write(unit, angle, "    (", label_c, ")-(", K, ")-(", J, "):", ak);
            runtime::Write(unit, angle, "    (", label_c, ")-(", J, ")-(", K, "):", aj);
            runtime::Write(unit, "(A,A,A,3F8.4,A,A,A,3F8.4)", "         (", J, ") :", positions[j], "  (", K, ") :",
                           positions[k]);
        }
    }
}

}  // namespace

void Search_Distances_And_Angles(float dmax, float dangl, const Cell_Type& cell, const Symmetry_Group_Type& group,
                                 const Site_Atom_List_Type& atoms, std::optional<int> unit) {
    // A missing, zero or negative unit turns the listing off. The coordination table is filled
    // either way.
    const int out = unit && *unit > 0 ? *unit : 0;
    int max_neighb = 0;
    // Clears the earlier error, allocates the coordination table and sets max_neighb, so it has to
    // come before any write to the table. On failure it returns -1 with the error already set.
    const int n = detail::Start_Search(atoms, group, dmax, max_neighb);
    if (n < 0) return;
    Operator_Search s;
    prepare(s, dmax, cell, group, atoms, n);
    if (group.Centric_Code == 2 && out) {
        line(out);
        line(out, " => Symmetry operators combined with inversion centre:");
        inverted_operators(out, group);
    }
    // The table is shared by the whole module, so each call replaces the result of the previous
    // one.
    Coordination_Table_Type& table = Coordination_Table;
    std::vector<Vec3<float>> positions;
    std::vector<float> dist;
    std::vector<std::string> labels;
    for (int i = 0; i < n; ++i) {
        const auto& centre = atoms.Atom[std::size_t(i)];
        const Vec3<float> x0 = centre.X;
        const std::string label_i = Field(centre.Label, 5);
        if (out)
            distance_header(out, dmax, label_i, x0,
                            " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
        // Zeroed before the search, so that an atom whose neighbours overflow is left with a count
        // of 0 even though some of its slots have been written.
        table.COORD_NUM[std::size_t(i)] = 0;
        int count = 0;
        bool overflow = false;
        positions.clear();
        dist.clear();
        labels.clear();
        accepted_neighbours(s, cell, dmax, x0, [&](int k, int j, const Vec3<float>& x, const Vec3<float>& T, float d) {
            // Tested before the slot is written. Exactly max_neighb neighbours are still accepted,
            // and only one more raises the overflow.
            if (count >= max_neighb) {
                overflow = true;
                return false;
            }
            table.DIST(i, count) = d;
            // Atom numbers are stored 1-based, while the row and slot indices of the table are
            // 0-based.
            table.N_COOATM(i, count) = k + 1;
            table.NEIGHB_TRANSL(i, count) = T;
            ++count;
            const std::string label_k = Field(atoms.Atom[std::size_t(k)].Label, 5);
            // These lists feed only the angle block, which is written only with a listing, so a
            // silent search leaves them empty.
            if (out) {
                positions.push_back(x);
                dist.push_back(d);
                labels.push_back(label_k);
                // An operator without a stored symbol text is listed with an empty one.
                const std::string op_text = std::size_t(j) < group.SYMOPSYMB.size() ? std::string(Trim_Right(group.SYMOPSYMB[std::size_t(j)])) : "";
                runtime::Write(out, "(1X,3I4,A,A,A,A,A,F9.4,3X,3F8.4,2X,A,T85,A)", i + 1, k + 1, j + 1, "  (", label_i,
                               ")-(", label_k, "):", d, x, Fixed(translation_text(T), 40), op_text);
            }
            return true;
        });
        // The first overflow ends the call. Rows of earlier atoms stay complete, and later atoms
        // are not searched.
        if (overflow) {
            Set_Distance_Geometry_Error(" => Too many distances around atom: " + label_i);
            return;
        }
        table.COORD_NUM[std::size_t(i)] = count;
        // The angles have no effect but the listing.
        if (dangl > 0.001f && out) angle_block(out, cell, dangl, label_i, x0, positions, dist, labels);
    }
}

void List_Distances_With_Symmetry(int unit, float dmax, const Cell_Type& cell, const Symmetry_Group_Type& group,
                                  const Site_Atom_List_Type& atoms) {
    // Unlike the search above, this listing does not go through Start_Search. It leaves the
    // coordination table alone and sets no limit on the neighbours per atom.
    const int n = detail::Readable_Atoms(atoms);
    if (n < 0) return;
    Operator_Search s;
    prepare(s, dmax, cell, group, atoms, n);
    if (group.Centric_Code == 2) {
        line(unit, " => Symmetry operators combined with inversion centre:");
        inverted_operators(unit, group);
    }
    for (int i = 0; i < n; ++i) {
        const auto& centre = atoms.Atom[std::size_t(i)];
        const std::string label_i = Field(centre.Label, 5);
        distance_header(unit, dmax, label_i, centre.X,
                        " Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext");
        accepted_neighbours(s, cell, dmax, centre.X, [&](int k, int j, const Vec3<float>& x, const Vec3<float>& T, float d) {
            runtime::Write(unit, "(1X,3I4,A,A,A,A,A,F10.4,2X,A,T66,3F8.4)", i + 1, k + 1, j + 1, "   (", label_i, ")-(",
                           Field(atoms.Atom[std::size_t(k)].Label, 5), "):", d, Fixed(translation_text(T), 40), x);
            // Always true, so the listing runs through every accepted neighbour.
            return true;
        });
    }
}

namespace {

// What makes the atom list unusable for P1_dist, or an empty text.
std::string p1_list_fault(const LTMD_Atom_Lists::Atoms_In_Cell_Type& p1, int n) {
    // The caller has already raised a negative count to 0, so this conversion cannot wrap to a
    // huge number.
    const std::size_t rows = std::size_t(n);
    // Only rows are compared here. The number of neighbour columns is checked during the search,
    // when a neighbour needs a slot.
    if (p1.Labels.size() < rows || p1.Xyz.size() < rows || p1.Neighbour_Count.size() < rows ||
        std::size_t(p1.Neighbour_Index.rows) < rows || std::size_t(p1.Neighbour_Distance.rows) < rows ||
        std::size_t(p1.Neighbour_Translation.rows) < rows)
        return "P1_dist: the atom list's arrays hold fewer than its " + std::to_string(n) + " atoms";
    // Has to follow the size test, because it indexes the coordinates and labels up to n.
    for (int i = 0; i < n; ++i)
        if (!detail::Finite_Point(p1.Xyz[std::size_t(i)]))
            return "P1_dist: non-finite coordinates of atom " + std::string(Trim_Right(p1.Labels[std::size_t(i)]));
    return {};
}

// The search of P1_dist: the limits of the tables, the image grid, the atoms' labels and the
// neighbouring matrix (listing only), with the scratch kept between atoms and the count of
// distinct bonds found so far.
struct P1_Search {
    // P1_dist fills this structure by position in a braced list, so the order of the members must
    // match that list.
    float dmax;
    const Cell_Type& cell;
    int out;
    // Two separate limits on neighbours per atom: max_conn is derived from dmax, and slots is the
    // smallest column count of the three neighbour tables.
    int max_conn, slots;
    std::size_t bond_room;
    std::size_t rows;
    detail::Image_Grid grid;
    std::vector<std::string> label6;
    // Row-major, rows by rows, and left empty when there is no listing.
    std::vector<int> matrix;
    std::vector<int> scratch;
    std::vector<Vec3<float>> kept;
    // Carried over from atom to atom, so a bond already recorded from one end is not entered again
    // from the other.
    int nb = 0;
};

void p1_atom_header(int out, float dmax, const std::string& label, const Vec3<float>& x0) {
    line(out);
    line(out);
    line(out, Dashes_67);
    runtime::Write(out, "(A,F8.4,A,A,3F8.4)", "    Distances less than", dmax, "  to atom: ", label, x0);
    line(out, Dashes_67);
    line(out);
    line(out);
    line(out);
    line(out);
    line(out, " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    line(out);
    line(out);
}

// The neighbours of atom i within dmax into the list's tables, each distinct bond into its
// bond list. Returns the failure, or an empty text.
std::string p1_neighbours(P1_Search& s, LTMD_Atom_Lists::Atoms_In_Cell_Type& p1, int i) {
    const Vec3<float> x0 = p1.Xyz[std::size_t(i)];
    const int out = s.out;
    const auto& label6 = s.label6;
    if (out) p1_atom_header(out, s.dmax, label6[std::size_t(i)], x0);
    int count = 0;
    int partner = -1;
    std::string failure;
    // The grid holds one image per partner here, so the index k is the atom itself and needs no
    // splitting into partner and operator.
    detail::For_Each_Candidate(s.grid, x0, s.scratch, [&](int k, const Vec3<float>& x, const Vec3<float>& T) {
        if (k != partner) {
            partner = k;
            s.kept.assign(1, x0);
        }
        for (const Vec3<float>& p : s.kept)
            if (detail::Coordinate_Difference(x, p) <= 0.001f) return true;
        const float d = detail::Cartesian_Distance(s.cell.Cr_Orth_cel, x, x0);
        if (d > s.dmax || d < 0.001f) return true;
        s.kept.push_back(x);
        if (out)
            runtime::Write(out, "(1X,2I4,A,A,A,A,A,F10.4,2X,A,T62,3F8.4)", i + 1, k + 1, "   (", label6[std::size_t(i)],
                           ")-(", label6[std::size_t(k)], "):", d, Fixed(translation_text(T), 40), x);
        ++count;
        if (out) ++s.matrix[std::size_t(i) * s.rows + std::size_t(k)];
        // Both limits are tested before the tables are written, so count - 1 is a valid column
        // below.
        if (count > s.max_conn) {
            failure = "Too many connected atoms! in sub. P1_dist";
            return false;
        }
        if (count > s.slots) {
            failure = "P1_dist: the neighbour tables of the atom list hold " + std::to_string(s.slots) +
                      " neighbours per atom, atom " + std::string(Trim_Right(p1.Labels[std::size_t(i)])) + " has more";
            return false;
        }
        p1.Neighbour_Index(i, count - 1) = k + 1;
        p1.Neighbour_Distance(i, count - 1) = d;
        p1.Neighbour_Translation(i, count - 1) = T;
        // A bond is a repeat when its species pair matches a recorded one and the lengths agree
        // within 0.001. After 2.1000, a length of 2.1006 for the same pair adds nothing and the
        // first value stays. The neighbour itself has already been stored above.
        for (int b = 0; b < s.nb; ++b)
            if (std::abs(d - p1.Distance_List[std::size_t(b)]) <= 0.001f &&
                LTMD_Atom_Lists::Labels_Match_Species_Pair(label6[std::size_t(i)], label6[std::size_t(k)],
                                                           p1.Distance_Species[std::size_t(b)]))
                return true;
        // Reached only by a bond that is new, so a full list does no harm while further bonds
        // repeat recorded ones.
        if (std::size_t(s.nb) >= s.bond_room) {
            failure = "P1_dist: the distinct-bond list of the atom list holds " + std::to_string(s.bond_room) +
                      " entries, more bonds were found";
            return false;
        }
        p1.Distance_List[std::size_t(s.nb)] = d;
        p1.Distance_Species[std::size_t(s.nb)] =
            LTMD_Atom_Lists::Species_Pair_Code(label6[std::size_t(i)], label6[std::size_t(k)]);
        ++s.nb;
        return true;
    });
    // On failure the atom's count keeps the value it had on entry, although some of its neighbour
    // slots may have been overwritten.
    if (failure.empty()) p1.Neighbour_Count[std::size_t(i)] = count;
    return failure;
}

// The neighbouring matrix, (i, k): neighbours of i that are images of k.
void write_neighbouring_matrix(int out, int n, const std::vector<int>& matrix) {
    const std::size_t rows = std::size_t(n);
    line(out);
    line(out);
    line(out, " -------------------");
    line(out, " Neighbouring matrix");
    line(out, " -------------------");
    line(out);
    // Five blanks match the three-column atom number and two blanks that open each row, which
    // keeps the columns aligned.
    std::string heading = "     ";
    for (int k = 1; k <= n; ++k) heading += runtime::Format("(I3)", k);
    line(out, heading);
    for (int i = 0; i < n; ++i) {
        std::string row = runtime::Format("(I3)", i + 1) + "  ";
        for (int k = 0; k < n; ++k) row += runtime::Format("(I3)", matrix[std::size_t(i) * rows + std::size_t(k)]);
        line(out, row);
    }
    line(out);
}

}  // namespace

void P1_dist(float dmax, const Cell_Type& cell, const Symmetry_Group_Type& group,
             LTMD_Atom_Lists::Atoms_In_Cell_Type& p1, std::optional<int> unit) {
    const int out = unit && *unit > 0 ? *unit : 0;
    // This search does not use Start_Search, so it clears the earlier error itself.
    Clear_Distance_Geometry_Error();
    const int n = std::max(p1.N_Atoms, 0);
    const std::size_t rows = std::size_t(n);
    // Must precede everything below, which indexes the list's arrays up to n without further size
    // tests.
    if (const std::string fault = p1_list_fault(p1, n); !fault.empty()) {
        Set_Distance_Geometry_Error(fault);
        return;
    }
    P1_Search s{dmax,
                cell,
                out,
                LTMD_Atom_Lists::Neighbour_Capacity(dmax),
                std::min({p1.Neighbour_Index.cols, p1.Neighbour_Distance.cols, p1.Neighbour_Translation.cols}),
                std::min(p1.Distance_List.size(), p1.Distance_Species.size()),
                rows,
                {},
                {},
                {},
                {},
                {}};
    const std::array<int, 3> range = {detail::Translation_Range(dmax / cell.Lengths[0] + 3.0f),
                                      detail::Translation_Range(dmax / cell.Lengths[1] + 3.0f),
                                      detail::Translation_Range(dmax / cell.Lengths[2] + 3.0f)};
    const std::vector<Vec3<float>> centring = centring_vectors(group);
    std::vector<Vec3<float>> images;
    // The listed atoms serve directly as the images, with no operators applied. The centring
    // vectors go to the grid separately.
    if (!centring.empty()) images.assign(p1.Xyz.begin(), p1.Xyz.begin() + std::ptrdiff_t(n));
    detail::Build_Image_Grid(std::move(images), 1, detail::Plane_Spacings(cell), dmax, range, centring, s.grid);

    // The neighbouring matrix; only the listing shows it.
    if (out) {
        // The matrix grows with the square of the atom count: 20000 atoms need 400 million
        // entries. A failed allocation is turned into an error message instead of leaving the
        // function as an exception.
        try {
            s.matrix.assign(rows * rows, 0);
        } catch (const std::exception&) {
            Set_Distance_Geometry_Error("P1_dist: no memory for the neighbouring matrix of " + std::to_string(n) + " atoms");
            return;
        }
    }
    // Prepared once, because the neighbour search reads the labels of both atoms for each bond
    // comparison.
    s.label6.resize(rows);
    for (std::size_t i = 0; i < rows; ++i) s.label6[i] = Field(p1.Labels[i], 6);
    for (int i = 0; i < n; ++i) {
        // The first failure ends the call. Tables of earlier atoms stay filled, but Num_Distances
        // is not updated and no matrix is written.
        if (const std::string failure = p1_neighbours(s, p1, i); !failure.empty()) {
            Set_Distance_Geometry_Error(failure);
            return;
        }
    }
    p1.Num_Distances = s.nb;
    if (out) write_neighbouring_matrix(out, n, s.matrix);
}

}  // namespace LTMD_Distance_Geometry
