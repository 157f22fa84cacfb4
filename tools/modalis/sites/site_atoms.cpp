// modalis sites: the atoms of a site from its first one under the working group, and the
// operator that carries the first atom onto each atom of a site.
#include <array>
#include <cmath>
#include <string>

#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/sites/site_analysis.hpp"
#include "tools/modalis/sites/site_common.hpp"

namespace Modalis {

using LTMD_Space_Group_Operations::Is_Lattice_Translation;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9;
using namespace Site_Common;

namespace {

std::string Translation_Text(const Vec3<float>& v) {
    std::string text;
    Triplet_To_Fraction_Text_Upto9(v, text);
    return std::string(Trim_Right(text));
}

// "(" + the operator text of operator n (1-based) + ")".
std::string Bracketed_Op_Text(int n) { return "(" + std::string(Trim_Right(State().Op_Texts[std::size_t(n - 1)])) + ")"; }

std::string Atom_Label(std::string_view site_label, int atom) {
    return std::string(Trim_Right(site_label)) + "_" + std::to_string(atom);
}

// Records how atom (0-based) of site (0-based) is reached from atom 1: operator n followed
// by the lattice translation d, the single operator being (R_n, t_n + d).
void Set_Reached_By(std::size_t s, std::size_t atom, int n, const Vec3<float>& d) {
    // The caller has computed d, so t + d carries atom 1 right onto the image it matched. The pair
    // text keeps operator and translation apart, while the operator text merges them into one
    // triplet.
    Modalis_State& state = State();
    const std::size_t k = std::size_t(n - 1);
    state.Site_Op_Pair_Text[s][atom] = Cut(Bracketed_Op_Text(n) + " + " + Translation_Text(d), Op_Pair_Text_Length);
    const Vec3<float>& t = state.Group_Translations[k];
    state.Site_Op_Text[s][atom] = Operator_Text_Without_Blanks(state.Group_Rotations[k], {t[0] + d[0], t[1] + d[1], t[2] + d[2]});
}

}  // namespace

void Generate_Site_Atoms(bool keep_in_cell, std::string_view label, const Vec3<float>& position, int site) {
    Modalis_State& state = State();
    Check_Site_Number(site);
    // This check also bounds the atom tables. Operator 1 gives the first atom and each later
    // operator adds at most one, so a group within Max_Ops (48) cannot overrun the Max_Site_Atoms
    // (48) slots of the site.
    Check_Operator_Count();
    const std::size_t s = std::size_t(site - 1);
    // The label is cut to five characters before the atom number is joined on, so "Fe1abc" gives
    // "Fe1ab_1", "Fe1ab_2" and so on.
    const std::string name(Trim_Right(label.substr(0, std::min(label.size(), Site_Label_Length))));
    auto& positions = state.Site_Positions[s];

    // Atom 1 is stored exactly as given, even with keep_in_cell, and takes the texts of operator
    // 1. The loop below therefore starts at operator 2 and relies on operator 1 being the
    // identity.
    positions[0] = position;
    state.Site_Labels[s][0] = Atom_Label(name, 1);
    state.Site_Op_Pair_Text[s][0] = Bracketed_Op_Text(1);
    state.Site_Op_Text[s][0] = std::string(Trim_Right(state.Op_Texts[0]));

    const bool centred = state.Lattice_Letter != 'P' && Lattice_Point_Count() >= 2;
    int count = 1;
    for (int n = 2; n <= state.Num_Ops; ++n) {
        const Mat3<int>& r = state.Group_Rotations[std::size_t(n - 1)];
        const Vec3<float>& t = state.Group_Translations[std::size_t(n - 1)];
        Vec3<float> image = Apply_Operator(r, t, position);
        // shift collects every translation added to image from here on, so image - shift gives
        // back R x + t whenever the unreduced position is needed.
        Vec3<float> shift{};
        Reduce_Into_Cell(image, shift);
        if (centred) {
            for (int h = 2; h <= Lattice_Point_Count(); ++h) {
                const Vec3<float>& l = Lattice_Point(h);
                // Takes off the first centring vector that leaves no component negative, and only
                // that one. With l = (0.5, 0.5, 0), an image (0.75, 0.5, 0.25) becomes (0.25, 0,
                // 0.25) and shift drops by the same l.
                if (image[0] - l[0] >= 0.0f && image[1] - l[1] >= 0.0f && image[2] - l[2] >= 0.0f) {
                    for (std::size_t i = 0; i < 3; ++i) {
                        image[i] -= l[i];
                        shift[i] -= l[i];
                    }
                    break;
                }
            }
        }
        bool known = false;
        // Only the difference to the atoms already kept matters, so stored positions may lie
        // outside the cell. The lattice letter makes centring translations count as duplicates
        // too.
        for (int j = 0; j < count && !known; ++j) {
            const Vec3<float>& p = positions[std::size_t(j)];
            known = Is_Lattice_Translation({p[0] - image[0], p[1] - image[1], p[2] - image[2]}, Lattice_Text());
        }
        if (known) continue;

        // c is the 0-based slot and count becomes the 1-based atom number used in the label: with
        // one atom so far, c is 1 and the new atom is labelled "_2".
        const std::size_t c = std::size_t(count++);
        if (keep_in_cell) {
            positions[c] = image;
            state.Site_Op_Pair_Text[s][c] =
                Cut(Bracketed_Op_Text(n) + " + " + Translation_Text(shift), Op_Pair_Text_Length);
            state.Site_Op_Text[s][c] = Operator_Text_Without_Blanks(r, {t[0] + shift[0], t[1] + shift[1], t[2] + shift[2]});
        } else {
            // Undoes the reduction: a coordinate -0.25 was moved to 0.75 with shift 1, and 0.75 -
            // 1 returns -0.25, which agrees with the unshifted operator texts stored next.
            positions[c] = {image[0] - shift[0], image[1] - shift[1], image[2] - shift[2]};
            state.Site_Op_Pair_Text[s][c] = Bracketed_Op_Text(n);
            state.Site_Op_Text[s][c] = Operator_Text_Without_Blanks(r, t);
        }
        state.Site_Labels[s][c] = Atom_Label(name, count);
    }
    state.Site_Atom_Count[s] = count;
}

// Operators and lattice points are tried in ascending order and the first pair that lands on an
// atom is the one recorded. Only the image is reduced, so stored positions have to lie in [0, 1)
// already: an atom kept at -0.25 would not match an image at 0.75.
void Site_Orbit_Operators(int site) {
    Modalis_State& state = State();
    const int na = Checked_Site_Under_Group(site);
    const std::size_t s = std::size_t(site - 1);
    const auto& x = state.Site_Positions[s];
    std::array<bool, Max_Site_Atoms> found{};
    int reached = 0;
    for (int n = 1; n <= state.Num_Ops; ++n) {
        const Mat3<int>& r = state.Group_Rotations[std::size_t(n - 1)];
        const Vec3<float>& t = state.Group_Translations[std::size_t(n - 1)];
        for (int h = 1; h <= Lattice_Point_Count(); ++h) {
            const Vec3<float>& c = Lattice_Point(h);
            Vec3<float> y = Apply_Operator(r, t, x[0]);
            for (std::size_t i = 0; i < 3; ++i) y[i] += c[i];
            Vec3<float> m{};
            Reduce_Into_Cell(y, m);
            // d is the whole translation added to R x + t, centring and cell shift together. For R
            // x + t = 0.75 and c = 0.5, the sum 1.25 reduces to 0.25 with m = -1, so d = -0.5.
            const Vec3<float> d{c[0] + m[0], c[1] + m[1], c[2] + m[2]};
            for (int j = 0; j < na; ++j) {
                const Vec3<float>& p = x[std::size_t(j)];
                // The tolerance applies to the sum over the three axes: 0.0005 off on each gives
                // 0.0015 and matches, 0.001 on each gives 0.003 and does not.
                if (found[std::size_t(j)] ||
                    std::fabs(p[0] - y[0]) + std::fabs(p[1] - y[1]) + std::fabs(p[2] - y[2]) >= 0.002f)
                    continue;
                found[std::size_t(j)] = true;
                Set_Reached_By(s, std::size_t(j), n, d);
                if (++reached == na) return;
                break;
            }
        }
    }
}

void Check_Site_Sublattice(int site) {
    Modalis_State& state = State();
    const int na = Checked_Site_Under_Group(site);
    const std::size_t s = std::size_t(site - 1);
    const auto& x = state.Site_Positions[s];
    // The flags are shared by all sites, so one left set from an earlier site would make its atom
    // pass as reached without a test.
    state.Sublattice_Found.fill(false);
    int found = 0;
    for (int n = 1; n <= state.Num_Ops && found < na; ++n) {
        const std::size_t k = std::size_t(n - 1);
        const Vec3<float> y = Apply_Operator(state.Group_Rotations[k], state.Group_Translations[k], x[0]);
        for (int i = 0; i < na; ++i) {
            if (state.Sublattice_Found[std::size_t(i)]) continue;
            const Vec3<float>& p = x[std::size_t(i)];
            // d runs from the image to the stored atom, so the recorded operator ends on the
            // position as stored, inside the cell or not. Centring needs no loop of its own
            // because the lattice test accepts those translations.
            const Vec3<float> d{p[0] - y[0], p[1] - y[1], p[2] - y[2]};
            if (!Is_Lattice_Translation(d, Lattice_Text())) continue;
            state.Sublattice_Found[std::size_t(i)] = true;
            ++found;
            Set_Reached_By(s, std::size_t(i), n, d);
            break;
        }
    }
    if (found == na) return;

    runtime::Write(Result_Unit, "(/,/,a,a)", " Fatal error: analysis for site ", Site_Number_Text(site));
    for (int i = 0; i < na; ++i) {
        if (state.Sublattice_Found[std::size_t(i)]) continue;
        // The console gets the atoms too: they are the reason of the end.
        for (const int unit : {Result_Unit, runtime::Output_Unit})
            runtime::Write(unit, "(2(a,3f8.4),a)", " => The atom at (", x[std::size_t(i)],
                           ") does not belong to the same sublattice as that of (", x[0], ")");
    }
    // Stop_Fatal throws, so the list of unreached atoms has to be written before it.
    Stop_Fatal(" => The program has finished with errors!");
}

}  // namespace Modalis
