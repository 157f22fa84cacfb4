// Reference atoms moved to the front of a molecule, and the standard frame of three atoms.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "tests/molecules/molecule_conversions_support.hpp"

namespace {

using namespace LTMD_Molecules;
using namespace molecule_tests;

using Frames = Molecule_Conversion_Test;

// These two messages carry no "Error in Fix_Reference:" prefix, unlike the others expected below,
// and they are compared as whole strings.
const char* const same_origin = "The atom defining origin and X axis is the same";
const char* const same_plane = "The atom defining the Plane XY is equal to the origin or that define the X axis";

// Builds up to eight atoms, the number of names available. Labels are single letters in order, so
// a label reveals the atom's original index. Because y grows with the square of the index, no
// three atoms lie on one line: atom c is a carbon at (2.2, 1.2, -0.4).
Molecule_Record lettered(int n) {
    static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<Atom> atoms;
    for (int i = 0; i < n; ++i) atoms.push_back({names[i], i % 2 ? "O" : "C", {1.1 * i, 0.3 * i * i, -0.2 * i}});
    return make_molecule(atoms);
}

std::string order_of(const Molecule_Record& m) {
    std::string s;
    for (const auto& l : m.Atom_Label) s += l;
    return s;
}

// The labels each atom's references name, by the atom's label.
std::map<std::string, std::vector<std::string>> named_references(const Molecule_Record& m) {
    // References are 1-based and 0 means none, written here as "-". Naming atoms by label makes
    // the result independent of their order, so it can be compared before and after a move.
    std::map<std::string, std::vector<std::string>> r;
    for (std::size_t i = 0; i < m.Atom_Label.size(); ++i)
        for (const int e : m.Atom_Connectivity[i])
            r[m.Atom_Label[i]].push_back(e == 0 ? "-" : m.Atom_Label[std::size_t(e - 1)]);
    return r;
}

TEST_F(Frames, fix_reference_moves_the_three_atoms_to_the_front) {
    struct Case {
        int n;
        std::optional<int> origin, x_axis, xy_plane;
        // Expected labels after the move: origin, X-axis and plane atom first, then the rest in
        // their old order. With 5, 3, 1 of abcdef these are e, c, a, followed by b, d, f. An
        // omitted number stands for 1, 2 or 3 respectively, and a molecule of one or two atoms is
        // accepted although the later defaults do not exist in it.
        const char* order;
    } cases[] = {{6, {}, {}, {}, "abcdef"}, {1, {}, {}, {}, "a"},     {2, {}, {}, {}, "ab"},
                 {6, 5, 3, 1, "ecabdf"},    {5, 2, 1, {}, "bacde"},   {8, 8, 7, 6, "hgfabcde"},
                 {2, 2, 1, {}, "ba"},       {4, 1, 4, 3, "adcb"}};
    for (const auto& c : cases) {
        Molecule_Record m = lettered(c.n);
        const Molecule_Record input = m;
        Molecule_Record out = lettered(3);
        // An error left by an earlier call must not survive a successful one.
        Set_Molecule_Error("earlier");
        Fix_Reference(m, &out, c.origin, c.x_axis, c.xy_plane);
        EXPECT_FALSE(Molecule_Error) << c.order << ": " << Molecule_Error_Message;
        EXPECT_EQ(m, input);
        EXPECT_EQ(order_of(out), c.order);
        // Every per-atom array follows its atom.
        for (std::size_t k = 0; k < out.Atom_Label.size(); ++k) {
            // The letter gives the index in the input, for example 'e' gives 4.
            const std::size_t from = std::size_t(out.Atom_Label[k][0] - 'a');
            EXPECT_EQ(out.Atom_Coordinates[k], input.Atom_Coordinates[from]);
            EXPECT_EQ(out.Atom_Species[k], input.Atom_Species[from]);
            EXPECT_EQ(out.Atom_Biso[k], input.Atom_Biso[from]);
            EXPECT_EQ(out.Atom_Z[k], input.Atom_Z[from]);
        }
        // Without an output molecule the input itself is rearranged, with the same result as the
        // copy.
        Fix_Reference(m, nullptr, c.origin, c.x_axis, c.xy_plane);
        EXPECT_EQ(m, out);
    }
}

TEST_F(Frames, fix_reference_renumbers_every_row_that_names_a_moved_atom) {
    Molecule_Record m = lettered(3);
    // Atom b refers to a, and c refers to b and a. In the order c, a, b the old numbers 1, 2, 3
    // become 2, 3, 1, so the row of c changes from {2, 1, 0} to {3, 2, 0}. With Connectivity_Set
    // false the rows still travel with their atoms, but the numbers in them stay as they were.
    m.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    for (const bool set : {true, false}) {
        m.Connectivity_Set = set;
        Molecule_Record out;
        Fix_Reference(m, &out, 3, 1, 2);
        EXPECT_EQ(order_of(out), "cab");
        const std::vector<Vec3<int>> renumbered{{3, 2, 0}, {0, 0, 0}, {2, 0, 0}}, kept{{2, 1, 0}, {0, 0, 0}, {1, 0, 0}};
        EXPECT_EQ(out.Atom_Connectivity, set ? renumbered : kept);
        // Atom 1 now names atom 3: the rows no longer stand for a complete connectivity.
        EXPECT_FALSE(out.Connectivity_Set);
    }
    // Rows behind the moved atoms name the same atoms as before.
    Molecule_Record big = lettered(8);
    big.Connectivity_Set = true;
    big.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {5, 4, 3}, {6, 4, 5}, {7, 6, 4}};
    const auto before = named_references(big);
    // The new order is f, d, b, a, c, e, g, h. The row of h, {7, 6, 4}, must therefore become {7,
    // 1, 2} to go on naming g, f and d.
    Fix_Reference(big, nullptr, 6, 4, 2);
    EXPECT_EQ(order_of(big), "fdbacegh");
    EXPECT_EQ(named_references(big), before);
}

// A molecule whose connectivity is complete (from a Z-matrix) is put into the frame of other
// atoms and converted back to a Z-matrix: the references of the new order are derived again, and
// the Z-matrix gives back the molecule's geometry.
TEST_F(Frames, a_reordered_molecule_still_converts_to_a_zmatrix) {
    const std::vector<Atom> atoms = chain_atoms();
    Molecule_Record cartesian = make_molecule(atoms);
    // Going to a Z-matrix and back leaves Cartesian coordinates together with a complete
    // connectivity, which is the starting state the cases below need.
    Cartesian_to_Zmatrix(cartesian);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    Zmatrix_to_Cartesian(cartesian);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    ASSERT_TRUE(cartesian.Connectivity_Set);
    struct Case {
        std::optional<int> origin, x_axis, xy_plane;
        // Only the defaults keep the atoms in place and with them the completeness flag. The other
        // rows change the order, so an atom may come to refer to a later one.
        bool still_complete;
    } cases[] = {{{}, {}, {}, true}, {1, 2, 4, false}, {5, 2, 7, false}, {9, {}, 1, false}, {2, 1, {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.value_or(1) << " " << c.x_axis.value_or(2) << " "
                                        << c.xy_plane.value_or(3));
        Molecule_Record m = cartesian;
        Fix_Orient_Cartesian(m, nullptr, c.origin, c.x_axis, c.xy_plane);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(m.Connectivity_Set, c.still_complete);
        Clear_Molecule_Error();
        Molecule_Record z;
        Cartesian_to_Zmatrix(m, &z);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        // A Z-matrix places atoms one after the other, so a reference may name only an earlier
        // atom; the 0 of an unused reference passes too.
        for (int i = 1; i <= z.N_Atoms; ++i)
            for (const int e : z.Atom_Connectivity[std::size_t(i - 1)]) EXPECT_LT(e, i);
        Zmatrix_to_Cartesian(z);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        // Distances are compared rather than positions, because the reordered molecule lies in
        // another frame.
        expect_same_distances(z, atoms, 5e-5);
    }
}

TEST_F(Frames, fix_reference_refusals) {
    struct Case {
        int n;
        std::optional<int> origin, x_axis, xy_plane;
        std::string message;
    } cases[] = {{5, 2, {}, {}, same_origin},
                 {5, 3, {}, {}, same_plane},
                 {5, 1, 4, 4, same_plane},
                 {5, 7, {}, {}, "Error in Fix_Reference: the atom number 7 is outside the molecule's atoms 1 to 5"},
                 {5, 1, 0, {}, "Error in Fix_Reference: the atom number 0 is outside the molecule's atoms 1 to 5"},
                 {5, 1, 2, -3, "Error in Fix_Reference: the atom number -3 is outside the molecule's atoms 1 to 5"},
                 {2, 1, 2, 4, "Error in Fix_Reference: the atom number 4 is outside the molecule's atoms 1 to 2"},
                 {0, {}, {}, {}, "Error in Fix_Reference: The optional variable was not dimensioned!"}};
    for (const auto& c : cases) {
        Molecule_Record m = lettered(c.n);
        const Molecule_Record before = m;
        // A filled output shows that a refusal resets it to a blank record instead of leaving old
        // atoms in it.
        Molecule_Record out = lettered(4);
        Clear_Molecule_Error();
        Fix_Reference(m, &out, c.origin, c.x_axis, c.xy_plane);
        EXPECT_TRUE(Molecule_Error) << c.message;
        EXPECT_EQ(Molecule_Error_Message, c.message);
        EXPECT_EQ(out, Molecule_Record{});
        EXPECT_EQ(m, before);
    }
    // Without atoms and without an output molecule there is nothing to do.
    Molecule_Record none;
    Fix_Reference(none);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(none, Molecule_Record{});
}

TEST_F(Frames, fix_orient_cartesian_puts_the_molecule_in_the_frame_of_three_atoms) {
    const std::vector<Atom> atoms = chain_atoms();
    struct Case {
        // As in Fix_Reference, an omitted number takes its default: 9, none, 1 puts O5 at the
        // origin, C2 on the X axis and C1 in the XY plane.
        std::optional<int> origin, x_axis, xy_plane;
        const char* first_three[3];
    } cases[] = {{{}, {}, {}, {"C1", "C2", "C3"}}, {5, 2, 7, {"C5", "C2", "H2"}}, {9, {}, 1, {"O5", "C2", "C1"}}};
    for (const auto& c : cases) {
        Molecule_Record m = make_molecule(atoms);
        m.Coordinate_Type = "F";  // neither tested nor changed
        const Molecule_Record input = m;
        Molecule_Record out;
        Mat3<float> f{};
        Fix_Orient_Cartesian(m, &out, c.origin, c.x_axis, c.xy_plane, &f);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(m, input);
        EXPECT_EQ(out.Coordinate_Type, "F");
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(out.Atom_Label[k], c.first_three[k]);
        const auto& x = out.Atom_Coordinates;
        // Compared exactly, since the origin atom minus itself is zero and a rotation keeps it
        // zero. The other two atoms reach their zero coordinates only within rounding.
        EXPECT_EQ(x[0], (Vec3<float>{0, 0, 0}));
        // The sign matters: a positive x here and a positive y for the third atom rule out the
        // frames turned by half a turn that would also give the zeros.
        EXPECT_GT(x[1][0], 0.0f);
        EXPECT_NEAR(x[1][1], 0.0f, 1e-5);
        EXPECT_NEAR(x[1][2], 0.0f, 1e-5);
        EXPECT_GT(x[2][1], 0.0f);
        EXPECT_NEAR(x[2][2], 0.0f, 1e-5);
        expect_same_distances(out, atoms, 2e-5);
        // Right-handed and rigid: incoming position - incoming origin = frame . new position.
        const D3 origin = [&] {
            for (const auto& a : atoms)
                if (out.Atom_Label[0] == a.label) return a.x;
            return D3{};
        }();
        for (std::size_t i = 0; i < x.size(); ++i) {
            D3 back{};
            // Column k of the matrix is the new axis k expressed in incoming coordinates, so
            // multiplying by a new position leads back to the incoming one, relative to the origin
            // atom.
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t k = 0; k < 3; ++k) back[r] += double(f[r][k]) * x[i][k];
            for (const auto& a : atoms)
                if (out.Atom_Label[i] == a.label) {
                    for (std::size_t r = 0; r < 3; ++r) EXPECT_NEAR(back[r], a.x[r] - origin[r], 2e-5);
                }
        }
        // The triple product of the three columns is +1 for a rotation and -1 for a mirror image.
        // Distances alone could not tell the two apart.
        const D3 c1{f[0][0], f[1][0], f[2][0]}, c2{f[0][1], f[1][1], f[2][1]}, c3{f[0][2], f[1][2], f[2][2]};
        EXPECT_NEAR(dot(cross(c1, c2), c3), 1.0, 1e-5);
        // Once in its frame the molecule stays there.
        Molecule_Record again = out;
        // The atoms are already in front, so the defaults select the same three, and the matrix
        // returned must be the identity.
        Fix_Orient_Cartesian(again, nullptr, std::nullopt, std::nullopt, std::nullopt, &f);
        for (std::size_t i = 0; i < x.size(); ++i)
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(again.Atom_Coordinates[i][k], x[i][k], 1e-5);
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(f[r][k], r == k ? 1.0f : 0.0f, 1e-5);
    }
}

TEST_F(Frames, fix_orient_cartesian_refusals_leave_everything_unchanged) {
    // Moves one atom of the ring, by 0-based index, to make a geometry from which no frame can be
    // built.
    const auto with = [](std::size_t atom, Vec3<float> x) {
        Molecule_Record m = make_molecule(ring_atoms());
        m.Atom_Coordinates[atom] = x;
        return m;
    };
    Molecule_Record ring = make_molecule(ring_atoms());
    const auto& a = ring.Atom_Coordinates[0];
    // The case 3b - 2a equals a + 3(b - a), a point on the line from a through b at three times
    // their distance. Rounding to single precision can move it slightly off the line, so it must
    // be refused within a tolerance and not only when exactly collinear.
    const auto& b = ring.Atom_Coordinates[1];
    struct Case {
        Molecule_Record m;
        // The plane atom is always the default 3, so origin 3 clashes with it, and the geometric
        // cases can alter index 1 for the X axis or index 2 for the plane.
        std::optional<int> origin, x_axis;
        std::string message;
    } cases[] = {
        {ring, 4, 4, same_origin},
        {ring, 3, {}, same_plane},
        {ring, 13, {}, "Error in Fix_Reference: the atom number 13 is outside the molecule's atoms 1 to 12"},
        {Molecule_Record{}, {}, {}, "Error in Fix_Reference: The optional variable was not dimensioned!"},
        {with(1, a), {}, {}, "Error in Fix_Orient_Cartesian: the X-axis atom lies on the origin atom"},
        {with(2, {3 * b[0] - 2 * a[0], 3 * b[1] - 2 * a[1], 3 * b[2] - 2 * a[2]}), {}, {},
         "Error in Fix_Orient_Cartesian: the XY-plane atom lies on the line through the origin and X-axis atoms"},
        {with(2, a), {}, {},
         "Error in Fix_Orient_Cartesian: the XY-plane atom lies on the line through the origin and X-axis atoms"},
    };
    for (auto& c : cases) {
        const Molecule_Record before = c.m;
        Molecule_Record out = lettered(3);
        Mat3<float> f{};
        // A marker value, so that a refused call writing a matrix, even one of zeros, would be
        // noticed.
        f[0][0] = 7.0f;
        const Mat3<float> untouched = f;
        Fix_Orient_Cartesian(c.m, &out, c.origin, c.x_axis, std::nullopt, &f);
        EXPECT_EQ(Molecule_Error_Message, c.message);
        EXPECT_EQ(c.m, before) << c.message;
        // The output molecule is the exception to leaving things unchanged: it becomes a blank
        // record.
        EXPECT_EQ(out, Molecule_Record{});
        EXPECT_EQ(f, untouched);
        // Working in place, a refusal must come before the input is altered, including the
        // reordering that precedes the turn into the frame.
        Fix_Orient_Cartesian(c.m, nullptr, c.origin, c.x_axis);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(c.m, before) << c.message;
    }
}

}  // namespace
