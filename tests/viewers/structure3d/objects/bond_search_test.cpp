#include "viewers/structure3d/objects/bond_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/scene/vector_operations.hpp"

namespace {

using Scenexa::Atom_Record;
using Scenexa::Bond_Segment_Set;
using Scenexa::Colour4;
using Scenexa::Vec3f;

Atom_Record Atom(const std::string& label, const std::string& symbol, std::vector<Vec3f> positions,
                 Colour4 colour = {0.2f, 0.4f, 0.6f, 1.0f}) {
    Atom_Record atom;
    atom.label = label;
    atom.symbol = symbol;
    atom.colour = colour;
    atom.position = positions.front();
    atom.multiplicity = static_cast<int>(positions.size());
    atom.cell_positions = std::move(positions);
    return atom;
}

std::vector<Vec3f> Shifted(const std::vector<Vec3f>& positions, const Vec3f& shift) {
    std::vector<Vec3f> out;
    for (const Vec3f& p : positions) {
        Vec3f q{};
        for (int i = 0; i < 3; ++i) q[i] = std::fmod(p[i] + shift[i], 1.0f);
        out.push_back(q);
    }
    return out;
}

const std::vector<Vec3f> Fcc{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}};

// Segment ends rounded to thousandths, for comparing sets of segments.
using Key = std::array<int, 6>;
Key Key_Of(const Vec3f& start, const Vec3f& end) {
    Key key{};
    for (int i = 0; i < 3; ++i) {
        key[i] = static_cast<int>(std::lround(start[i] * 1000.0f));
        key[i + 3] = static_cast<int>(std::lround(end[i] * 1000.0f));
    }
    return key;
}

// Every segment between a cell position of a and a cell position of b moved by -1, 0 or 1 on
// each axis whose length (no cell: fractional = Cartesian) lies in [low, high], both ways apart.
std::multiset<Key> Direct_Search(const Atom_Record& a, const Atom_Record& b, float low, float high) {
    std::multiset<Key> keys;
    for (const Vec3f& p : a.cell_positions)
        for (const Vec3f& q : b.cell_positions)
            for (int t1 = -1; t1 <= 1; ++t1)
                for (int t2 = -1; t2 <= 1; ++t2)
                    for (int t3 = -1; t3 <= 1; ++t3) {
                        const Vec3f e{q[0] + t1, q[1] + t2, q[2] + t3};
                        const double d = std::hypot(p[0] - e[0], p[1] - e[1], p[2] - e[2]);
                        if (d >= low && d <= high && d > 0.01) keys.insert(Key_Of(p, e));
                    }
    return keys;
}

// A bond independent of its direction and of the lattice translation that places it.
Key Undirected(const Vec3f& start, const Vec3f& end) {
    const auto placed = [](const Vec3f& s, const Vec3f& e) {
        Vec3f s0{}, e0{};
        for (int i = 0; i < 3; ++i) {
            const float shift = std::floor(s[i] + 1e-4f);
            s0[i] = s[i] - shift;
            e0[i] = e[i] - shift;
        }
        return Key_Of(s0, e0);
    };
    return std::min(placed(start, end), placed(end, start));
}

class Structure3dBondSearch : public ::testing::Test {
protected:
    void SetUp() override { Scenexa::Scene_Part().Scene_Cell.reset(); }  // no cell: Cartesian = fractional
};

TEST_F(Structure3dBondSearch, RockSaltNearestNeighboursMatchDirectSearch) {
    const Atom_Record na = Atom("Na1", "Na", Fcc, {1.0f, 0.0f, 0.0f, 1.0f});
    const Atom_Record cl = Atom("Cl1", "Cl", Shifted(Fcc, {0.5f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f, 1.0f});
    std::vector<Bond_Segment_Set> sets(3);  // emptied first
    Scenexa::Find_Bond_Segments({na}, {cl}, 0.45f, 0.55f, sets, false);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].first_colour, na.colour);
    EXPECT_EQ(sets[0].second_colour, cl.colour);
    // Six chlorine neighbours around each of the four sodium positions.
    ASSERT_EQ(sets[0].segments.size(), 24u);
    std::multiset<Key> found;
    for (const auto& segment : sets[0].segments) {
        found.insert(Key_Of(segment.start, segment.end));
        EXPECT_NEAR(std::hypot(segment.end[0] - segment.start[0], segment.end[1] - segment.start[1],
                               segment.end[2] - segment.start[2]), 0.5, 1e-6);
        // The start is a cell position of the first atom; the end one of the second plus -1, 0 or 1.
        EXPECT_NE(std::find(na.cell_positions.begin(), na.cell_positions.end(), segment.start),
                  na.cell_positions.end());
    }
    EXPECT_EQ(found, Direct_Search(na, cl, 0.45f, 0.55f));
}

TEST_F(Structure3dBondSearch, OneSelectionFindsEachBondOnce) {
    // Face-centred sodium with itself: 12 neighbours at sqrt(1/2) per position, 24 bonds per cell.
    const Atom_Record na = Atom("Na1", "Na", Fcc);
    std::vector<Bond_Segment_Set> sets;
    Scenexa::Find_Bond_Segments({na}, {na}, 0.70f, 0.71f, sets, false);
    ASSERT_EQ(sets.size(), 1u);
    std::set<Key> found;
    for (const auto& segment : sets[0].segments) found.insert(Undirected(segment.start, segment.end));
    EXPECT_EQ(sets[0].segments.size(), 24u);
    EXPECT_EQ(found.size(), sets[0].segments.size()) << "a bond was found twice";
    std::set<Key> expected;
    for (const Key& key : Direct_Search(na, na, 0.70f, 0.71f)) {
        const Vec3f s{key[0] / 1000.0f, key[1] / 1000.0f, key[2] / 1000.0f};
        const Vec3f e{key[3] / 1000.0f, key[4] / 1000.0f, key[5] / 1000.0f};
        expected.insert(Undirected(s, e));
    }
    EXPECT_EQ(found, expected);
}

// A split or mixed site: C1 and N1 0.0005 apart in P -1 (positions x and -x), or two species of
// one mixed site, are two atoms, so every pair of their positions is searched, as the direct
// search does (searched as one atom, half of the bonds between them were lost).
TEST_F(Structure3dBondSearch, TwoAtomsOfASplitSiteAreSearchedAsTwo) {
    const Atom_Record c = Atom("C1", "C", {{0.2f, 0.3f, 0.4f}, {0.8f, 0.7f, 0.6f}});
    const Atom_Record n = Atom("N1", "N", {{0.2005f, 0.3f, 0.4f}, {0.7995f, 0.7f, 0.6f}});
    for (const auto& [low, high] : {std::pair{0.0f, 1.0f}, {0.7f, 0.8f}}) {
        std::vector<Bond_Segment_Set> sets;
        Scenexa::Find_Bond_Segments({c}, {n}, low, high, sets, false);
        ASSERT_EQ(sets.size(), 1u);
        std::multiset<Key> found;
        for (const auto& segment : sets[0].segments) found.insert(Key_Of(segment.start, segment.end));
        const std::multiset<Key> expected = Direct_Search(c, n, low, high);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(found, expected) << low << " " << high;
    }
}

TEST_F(Structure3dBondSearch, OneAtomAndItsTranslates) {
    // One atom at the origin of a P 1 cell: its partners are its own translates only.
    const Atom_Record atom = Atom("C1", "C", {{0.0f, 0.0f, 0.0f}});
    const struct {
        float low, high;
        std::size_t segments;
    } rows[] = {
        {1.0f, 1.0f, 6},     // both window ends count: the six cell edges
        {0.0f, 0.5f, 0},     // the atom itself never counts, even with a minimum of 0
        {1.4f, 1.45f, 12},   // face diagonals
        {1.7f, 1.75f, 8},    // body diagonals
        {0.0f, 100.0f, 26},  // nothing beyond the neighbouring cells, whatever the maximum
    };
    for (const auto& row : rows) {
        std::vector<Bond_Segment_Set> sets;
        Scenexa::Find_Bond_Segments({atom}, {atom}, row.low, row.high, sets, false);
        ASSERT_EQ(sets.size(), 1u);
        if (row.segments == 0) {
            // A pair without bonds keeps one all-zero segment.
            ASSERT_EQ(sets[0].segments.size(), 1u) << row.low << " " << row.high;
            EXPECT_EQ(sets[0].segments[0].start, (Vec3f{0.0f, 0.0f, 0.0f}));
            EXPECT_EQ(sets[0].segments[0].end, (Vec3f{0.0f, 0.0f, 0.0f}));
        } else {
            EXPECT_EQ(sets[0].segments.size(), row.segments) << row.low << " " << row.high;
            EXPECT_EQ(std::multiset<Key>(
                          [&] {
                              std::multiset<Key> keys;
                              for (const auto& s : sets[0].segments) keys.insert(Key_Of(s.start, s.end));
                              return keys;
                          }()),
                      Direct_Search(atom, atom, row.low, row.high));
        }
    }
}

TEST_F(Structure3dBondSearch, RecordsPerPairInOrderWithTheirColours) {
    const Colour4 red{1.0f, 0.0f, 0.0f, 1.0f}, green{0.0f, 1.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 1.0f};
    const std::vector<Atom_Record> first{Atom("Fe1", "Fe", {{0.1f, 0.1f, 0.1f}}, red),
                                         Atom("Fe1", "Fe", {{0.6f, 0.1f, 0.1f}}, green)};
    const std::vector<Atom_Record> second{Atom("O1", "O", {{0.1f, 0.3f, 0.1f}}, blue),
                                          Atom("O1", "O", {{0.1f, 0.6f, 0.1f}}, red),
                                          Atom("O1", "O", {{0.1f, 0.1f, 0.9f}}, green)};
    std::vector<Bond_Segment_Set> sets;
    // Two selections: 2 x 3 records, by i then j.
    Scenexa::Find_Bond_Segments(first, second, 0.0f, 0.25f, sets, false);
    ASSERT_EQ(sets.size(), 6u);
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(sets[i * 3 + j].first_colour, first[i].colour);
            EXPECT_EQ(sets[i * 3 + j].second_colour, second[j].colour);
        }
    // (Fe1 at x 0.1, O1 at y 0.3) is a bond of 0.2; (Fe1, O1 at z 0.9) one of 0.2 across the cell.
    EXPECT_EQ(sets[0].segments.size(), 1u);
    EXPECT_EQ(sets[0].segments[0].end, (Vec3f{0.1f, 0.3f, 0.1f}));
    ASSERT_EQ(sets[2].segments.size(), 1u);
    EXPECT_EQ(Key_Of(sets[2].segments[0].start, sets[2].segments[0].end), Key_Of({0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, -0.1f}));
    EXPECT_EQ(sets[1].segments[0].end, (Vec3f{0.0f, 0.0f, 0.0f}));  // no bond: the zero segment

    // One selection of three atoms (by symbol): j <= i, 6 records (1,1) (2,1) (2,2) (3,1) ...
    Scenexa::Find_Bond_Segments(second, second, 0.0f, 0.25f, sets, true);
    ASSERT_EQ(sets.size(), 6u);
    const std::pair<int, int> order[] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
    for (std::size_t r = 0; r < 6; ++r) {
        EXPECT_EQ(sets[r].first_colour, second[order[r].first].colour) << r;
        EXPECT_EQ(sets[r].second_colour, second[order[r].second].colour) << r;
    }

    // A colour given: both halves of every record.
    const Colour4 grey{0.5f, 0.5f, 0.5f, 0.5f};
    Scenexa::Find_Bond_Segments(first, second, 0.0f, 0.25f, sets, false, grey);
    for (const auto& set : sets) {
        EXPECT_EQ(set.first_colour, grey);
        EXPECT_EQ(set.second_colour, grey);
    }
}

TEST_F(Structure3dBondSearch, OneAtomMetInBothArraysIsSearchedAsOne) {
    // One atom in both arrays (the same label, the same site), with its P -1 image: a position
    // pair is searched only from the higher position (l <= k), as for the atom with itself.
    const Atom_Record a = Atom("A1", "Fe", {{0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}});
    const Atom_Record again = Atom("A1", "Fe", {{0.2505f, 0.25f, 0.25f}, {0.7495f, 0.75f, 0.75f}});
    std::vector<Bond_Segment_Set> sets;
    Scenexa::Find_Bond_Segments({a}, {again}, 0.85f, 0.88f, sets, false);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].segments.size(), 8u);
    for (const auto& segment : sets[0].segments) EXPECT_EQ(segment.start, a.cell_positions[1]);
}

TEST_F(Structure3dBondSearch, ObliqueCellAndWideBoxGiveTheSegmentsOfTheFullSearch) {
    // Positions spread over a box wider than the cell, in an oblique cell: the search passes
    // over translations whose ends all lie beyond the window, and must still give every segment
    // of the search over all 27 translations, in its order, to the bit.
    Scenexa::Scene_Cell_Type cell;
    const double a = 4.0, b = 5.0, c = 6.0, pi = 3.14159265358979323846;
    const double al = 70.0 * pi / 180.0, be = 100.0 * pi / 180.0, ga = 115.0 * pi / 180.0;
    const double cx = std::cos(be), cy = (std::cos(al) - std::cos(be) * std::cos(ga)) / std::sin(ga);
    cell.M = {{{float(a), float(b * std::cos(ga)), float(c * cx)},
               {0.0f, float(b * std::sin(ga)), float(c * cy)},
               {0.0f, 0.0f, float(c * std::sqrt(1.0 - cx * cx - cy * cy))}}};
    Scenexa::Scene_Part().Scene_Cell = cell;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-0.6f, 1.6f);
    const auto positions = [&](int n) {
        std::vector<Vec3f> p(static_cast<std::size_t>(n));
        for (Vec3f& x : p) x = {coordinate(random), coordinate(random), coordinate(random)};
        return p;
    };
    const Atom_Record first = Atom("A1", "Fe", positions(30));
    const Atom_Record second = Atom("B1", "O", positions(25));
    const auto length = [&](const Vec3f& v) {
        Vec3f r{};
        for (int i = 0; i < 3; ++i) r[i] = (cell.M[i][0] * v[0] + cell.M[i][1] * v[1]) + cell.M[i][2] * v[2];
        return Scenexa::Vector_Length_Real(r);
    };
    for (const auto& [low, high] : {std::pair{0.0f, 2.2f}, std::pair{2.5f, 4.0f}, std::pair{0.0f, 9.0f}}) {
        SCOPED_TRACE(high);
        std::vector<Bond_Segment_Set> sets;
        Scenexa::Find_Bond_Segments({first}, {second}, low, high, sets, false);
        ASSERT_EQ(sets.size(), 1u);
        std::vector<std::pair<Vec3f, Vec3f>> expected;
        for (const Vec3f& start : first.cell_positions)
            for (int t = 0; t < 27; ++t)
                for (const Vec3f& q : second.cell_positions) {
                    const Vec3f end{q[0] + float(t / 9 - 1), q[1] + float(t / 3 % 3 - 1), q[2] + float(t % 3 - 1)};
                    const float d = length({start[0] - end[0], start[1] - end[1], start[2] - end[2]});
                    if (d >= low && d <= high && d > 0.01f) expected.emplace_back(start, end);
                }
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(sets[0].segments.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(sets[0].segments[k].start, expected[k].first) << k;
            EXPECT_EQ(sets[0].segments[k].end, expected[k].second) << k;
        }
    }
}

}  // namespace
