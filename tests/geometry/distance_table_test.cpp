// The coordination table: its sizing, and the searches that fill it, slot for slot against the
// full loop over partners, operators, every lattice translation and centring vector, run here
// without any bound.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/geometry/distance_geometry_images.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace {

using namespace LTMD_Distance_Geometry;
using LTMD::Vec3;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

class Table : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Distance_Geometry_Error();
        Free_Coordination_Table();
    }
};

TEST_F(Table, AllocationSizesAndZeroes) {
    struct Case {
        int atoms, multiplicity;
        float dmax;
        int slots;
    };
    const Case cases[] = {
        {5, 8, 3.0f, 421},   {4, 48, 2.0f, 192}, {1, 1, 3.5f, 669},  // 669.92 truncated, not rounded
        {0, 4, 3.2f, 512},   {2, 1, 1.0f, 15},   {1, 1, 4.0f, 1000}, {300, 4, 3.2f, 1200},
        {-3, 2, 1.0f, 15},   {3, 2, -1.0f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.atoms) + " atoms, dmax " + std::to_string(c.dmax));
        int slots = -1;
        Allocate_Coordination_Table(c.atoms, c.multiplicity, c.dmax, slots);
        EXPECT_FALSE(Distance_Geometry_Error);
        EXPECT_EQ(slots, c.slots);
        const Coordination_Table_Type& t = Coordination_Table;
        EXPECT_EQ(t.NAT_TABLE, c.atoms);
        EXPECT_EQ(t.MAX_NEIGHB, c.slots);
        const std::size_t rows = std::size_t(std::max(c.atoms, 0));
        EXPECT_EQ(t.COORD_NUM.size(), rows);
        EXPECT_EQ(std::size_t(t.DIST.rows), rows);
        EXPECT_EQ(t.DIST.data.size(), rows * std::size_t(std::max(c.slots, 0)));
        EXPECT_EQ(t.NEIGHB_TRANSL.data.size(), t.DIST.data.size());
    }
    // A second allocation discards what a search stored.
    Coordination_Table.DIST(2, 3) = 7.0f;
    Coordination_Table.COORD_NUM[1] = 9;
    int slots = 0;
    Allocate_Coordination_Table(3, 2, 1.0f, slots);
    EXPECT_EQ(Coordination_Table.DIST(2, 3), 0.0f);
    EXPECT_EQ(Coordination_Table.COORD_NUM[1], 0);
}

TEST_F(Table, FreeingAndClearing) {
    int slots = 0;
    Allocate_Coordination_Table(4, 2, 2.0f, slots);
    for (int k = 0; k < 2; ++k) {
        Free_Coordination_Table();
        EXPECT_EQ(Coordination_Table.NAT_TABLE, 0);
        EXPECT_EQ(Coordination_Table.MAX_NEIGHB, 0);
        EXPECT_TRUE(Coordination_Table.COORD_NUM.empty());
        EXPECT_TRUE(Coordination_Table.DIST_SIG.empty());
    }
    Set_Distance_Geometry_Error("x");
    Clear_Distance_Geometry_Error();
    EXPECT_FALSE(Distance_Geometry_Error);
    EXPECT_TRUE(Distance_Geometry_Error_Message.empty());
}

TEST_F(Table, SizesBeyondTheTableAreRefusedNotAllocated) {
    const struct {
        int atoms, multiplicity;
        float dmax;
    } cases[] = {{100000, 192, 3.0f}, {10, 1, 1.0e4f}, {1, 1, INFINITY}};
    for (const auto& c : cases) {
        int slots = -1;
        Clear_Distance_Geometry_Error();
        Allocate_Coordination_Table(c.atoms, c.multiplicity, c.dmax, slots);
        EXPECT_TRUE(Distance_Geometry_Error);
        EXPECT_EQ(Distance_Geometry_Error_Message.rfind("Coordination table: ", 0), 0u) << Distance_Geometry_Error_Message;
        EXPECT_EQ(slots, 0);
        EXPECT_EQ(Coordination_Table.NAT_TABLE, 0);
        EXPECT_TRUE(Coordination_Table.DIST.empty());
    }
}

struct Slot {
    int partner, op;
    Vec3<float> t;
    float d;
};

struct Model {
    LTMD_Unit_Cell::Cell_Type cell;
    Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
};

// The full loop of the searches: partner, operator, t1, t2, t3 over -6..6 (more than any image
// of the models below needs), centring vector; the plane test, the kept-position test of the
// partner and the distance limits.
std::vector<Slot> full_loop(const Model& m, int i, int n_ops, const std::vector<Vec3<float>>& centring, float dmax,
                            const std::function<float(const Vec3<float>&, const Vec3<float>&)>& distance) {
    const std::array<int, 3> range = {6, 6, 6};
    std::vector<Slot> slots;
    const Vec3<float> x0 = m.atoms.Atom[std::size_t(i)].X;
    const Vec3<float> s = {1.0f / m.cell.RLengths[0], 1.0f / m.cell.RLengths[1], 1.0f / m.cell.RLengths[2]};
    for (int k = 0; k < m.atoms.N_Atoms; ++k) {
        std::vector<Vec3<float>> kept = {x0};
        for (int j = 0; j < n_ops; ++j) {
            const Vec3<float> y = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(m.group.SYMOP[std::size_t(j)],
                                                                                       m.atoms.Atom[std::size_t(k)].X);
            for (int t1 = -range[0]; t1 <= range[0]; ++t1)
                for (int t2 = -range[1]; t2 <= range[1]; ++t2)
                    for (int t3 = -range[2]; t3 <= range[2]; ++t3)
                        for (const Vec3<float>& v : centring) {
                            const Vec3<float> T = {v[0] + float(t1), v[1] + float(t2), v[2] + float(t3)};
                            const Vec3<float> x = {y[0] + T[0], y[1] + T[1], y[2] + T[2]};
                            bool out = false;
                            for (int c = 0; c < 3; ++c) out = out || std::abs(x[c] - x0[c]) * s[c] > dmax;
                            if (out) continue;
                            bool seen = false;
                            for (const auto& p : kept)
                                seen = seen || std::abs(x[0] - p[0]) + std::abs(x[1] - p[1]) + std::abs(x[2] - p[2]) <= 0.001f;
                            if (seen) continue;
                            const float d = distance(x0, x);
                            if (d > dmax || d < 0.001f) continue;
                            kept.push_back(x);
                            slots.push_back({k + 1, j + 1, T, d});
                        }
        }
    }
    return slots;
}

float cartesian_distance(const Model& m, const Vec3<float>& x0, const Vec3<float>& x) {
    const auto& a = m.cell.Cr_Orth_cel;
    const Vec3<float> d = {x[0] - x0[0], x[1] - x0[1], x[2] - x0[2]};
    float s = 0.0f;
    for (int r = 0; r < 3; ++r) {
        const float v = a[r][0] * d[0] + a[r][1] * d[1] + a[r][2] * d[2];
        s += v * v;
    }
    return std::sqrt(s);
}

struct Group_Case {
    const char* symbol;
    Vec3<float> lengths, angles;
    float dmax;
};

// Random atoms, one on a special position and two outside the cell, so that unreduced images
// and coinciding images both occur.
Model random_model(const Group_Case& g, int n, unsigned seed) {
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(g.lengths, g.angles, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup(g.symbol, m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(n, m.atoms);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        auto& a = m.atoms.Atom[std::size_t(i)];
        a.Label = "A" + std::to_string(i + 1);
        a.X = {u(rng), u(rng), u(rng)};
    }
    m.atoms.Atom[0].X = {0, 0, 0};
    m.atoms.Atom[1].X[0] += 1.0f;
    m.atoms.Atom[2].X[2] -= 2.0f;
    return m;
}

const Group_Case Groups[] = {
    {"P 1", {5.1f, 5.9f, 6.3f}, {81, 97, 106}, 3.6f},
    {"P -1", {5.1f, 5.9f, 6.3f}, {81, 97, 106}, 3.6f},
    {"P 1 21/c 1", {6.2f, 7.1f, 8.3f}, {90, 104, 90}, 3.4f},
    {"C 1 2/c 1", {9.2f, 6.1f, 8.0f}, {90, 111, 90}, 3.2f},
    {"F d -3 m", {9.5f, 9.5f, 9.5f}, {90, 90, 90}, 3.0f},
    {"R -3 c", {6.1f, 6.1f, 13.9f}, {90, 90, 120}, 3.3f},
    {"P 63/m m c", {4.6f, 4.6f, 7.3f}, {90, 90, 120}, 3.5f},
    {"I a -3", {9.4f, 9.4f, 9.4f}, {90, 90, 90}, 3.0f},
};

void expect_row(const std::vector<Slot>& expected, int i, bool with_op, bool with_t, const char* group) {
    const Coordination_Table_Type& t = Coordination_Table;
    ASSERT_EQ(t.COORD_NUM[std::size_t(i)], int(expected.size())) << group << " atom " << i + 1;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(t.N_COOATM(i, int(n)), expected[n].partner) << group << " atom " << i + 1 << " slot " << n + 1;
        if (with_op) {
            EXPECT_EQ(t.N_SYMOP(i, int(n)), expected[n].op) << group << " atom " << i + 1 << " slot " << n + 1;
        }
        if (with_t) {
            EXPECT_EQ(t.NEIGHB_TRANSL(i, int(n)), expected[n].t) << group << " atom " << i + 1 << " slot " << n + 1;
        }
        EXPECT_FLOAT_EQ(t.DIST(i, int(n)), expected[n].d);
    }
}

TEST_F(Table, SearchesVisitTheSameNeighboursInTheSameOrderAsTheFullLoop) {
    long long neighbours = 0;
    for (const Group_Case& g : Groups) {
        const Model m = random_model(g, 6, 11);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << g.symbol;
        const int mult = m.group.Multiplicity;
        const float dmax = g.dmax;
        const std::vector<Vec3<float>> zero = {{0, 0, 0}};

        // The search with uncertainties: every operator.
        Write_Restraints_File(dmax, 0.0f, m.cell, m.group, m.atoms);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        LTMD_Unit_Cell::Cell_Matrix_Derivative_Set derivatives{};
        LTMD_Unit_Cell::Cell_Matrix_Derivatives(m.cell, derivatives, "C");
        const auto sigma_distance = [&](const Vec3<float>& a, const Vec3<float>& b) {
            float d = 0, sd = 0;
            Fractional_Points_Distance_Sigma(m.cell, derivatives, a, b, {0, 0, 0}, {0, 0, 0}, d, sd);
            return d;
        };
        for (int i = 0; i < 6; ++i) {
            const auto expected = full_loop(m, i, mult, zero, dmax, sigma_distance);
            neighbours += long(expected.size());
            expect_row(expected, i, true, true, g.symbol);
        }

        // The fill: every operator.
        int slots = 0;
        Allocate_Coordination_Table(6, mult, dmax, slots);
        Fill_Coordination_Table(1000, dmax, m.cell, m.group, m.atoms);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        const auto plain = [&](const Vec3<float>& a, const Vec3<float>& b) { return cartesian_distance(m, a, b); };
        for (int i = 0; i < 6; ++i) expect_row(full_loop(m, i, mult, zero, dmax, plain), i, true, true, g.symbol);

        // The plain search: reduced operators (with their inverted copies at a centre at the
        // origin), every centring vector.
        Search_Distances_And_Angles(dmax, 0.0f, m.cell, m.group, m.atoms);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        const int n_op = m.group.Centric_Code == 2 ? 2 * m.group.Num_Ops : m.group.Num_Ops;
        for (int i = 0; i < 6; ++i) {
            const auto expected = full_loop(m, i, n_op, m.group.Centring_Vectors, dmax, plain);
            expect_row(expected, i, false, true, g.symbol);
            for (int n = 0; n < Coordination_Table.COORD_NUM[std::size_t(i)]; ++n) EXPECT_EQ(Coordination_Table.N_SYMOP(i, n), 0);
        }
    }
    EXPECT_GT(neighbours, 500);
}

// A distance limit that is no number finds nothing and says so, as an infinite one does; the
// search with a finite limit after it finds the neighbours again.
TEST_F(Table, ALimitThatIsNoNumberIsRefused) {
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 5, 5}, {90, 90, 90}, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(1, m.atoms);
    m.atoms.Atom[0].Label = "Xe1";
    m.atoms.Atom[0].X = {0.0f, 0.0f, 0.0f};
    for (const float dmax : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(dmax);
        Search_Distances_And_Angles(dmax, 0.0f, m.cell, m.group, m.atoms);
        EXPECT_TRUE(Distance_Geometry_Error);
        EXPECT_TRUE(Coordination_Table.COORD_NUM.empty() || Coordination_Table.COORD_NUM[0] == 0);
    }
    EXPECT_NE(Distance_Geometry_Error_Message.find("Coordination table"), std::string::npos);
    Search_Distances_And_Angles(std::numeric_limits<float>::quiet_NaN(), 0.0f, m.cell, m.group, m.atoms);
    EXPECT_EQ(Distance_Geometry_Error_Message, "Coordination table: the distance limit is not a number");
    // Six lattice neighbours at 5 A.
    Search_Distances_And_Angles(5.5f, 0.0f, m.cell, m.group, m.atoms);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    EXPECT_EQ(Coordination_Table.COORD_NUM[0], 6);
}

// An atom at x = 0.98 and its inverted image -x, brought back by two cells along a, lie 2 A
// apart in a 50 A cell. A range of nint(dmax/a + 1) = 1 cell, or int(dmax/a) + 1, would miss it.
TEST_F(Table, ImagesMoreThanOneCellAwayAreFound) {
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({50, 8, 8}, {90, 90, 90}, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(1, m.atoms);
    m.atoms.Atom[0].Label = "Xe1";
    m.atoms.Atom[0].X = {0.98f, 0.5f, 0.5f};
    const auto check = [](const char* search, bool with_op) {
        const Coordination_Table_Type& t = Coordination_Table;
        ASSERT_EQ(t.COORD_NUM[0], 1) << search;
        EXPECT_NEAR(t.DIST(0, 0), 2.0f, 1e-4f) << search;
        EXPECT_EQ(t.NEIGHB_TRANSL(0, 0), (Vec3<float>{2, 1, 1})) << search;
        if (with_op) {
            EXPECT_EQ(t.N_SYMOP(0, 0), 2) << search;
        }
    };
    Search_Distances_And_Angles(3.0f, 0.0f, m.cell, m.group, m.atoms);
    check("plain search", false);
    int slots = 0;
    Allocate_Coordination_Table(1, 2, 3.0f, slots);
    Fill_Coordination_Table(10, 3.0f, m.cell, m.group, m.atoms);
    check("fill", true);
    Write_Restraints_File(3.0f, 0.0f, m.cell, m.group, m.atoms);
    check("search with uncertainties", true);
    // Coordinates given far outside the cell find the same neighbour.
    const Vec3<float> far[] = {{-3.02f, 4.5f, -6.5f}, {1000.98f, -999.5f, 2000.5f}};
    for (const Vec3<float>& x : far) {
        m.atoms.Atom[0].X = x;
        Write_Restraints_File(3.0f, 0.0f, m.cell, m.group, m.atoms);
        ASSERT_EQ(Coordination_Table.COORD_NUM[0], 1) << x[0];
        EXPECT_NEAR(Coordination_Table.DIST(0, 0), 2.0f, 0.01f) << x[0];
    }
}

Model cubic_one_atom(float a) {
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, a, a}, {90, 90, 90}, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(1, m.atoms);
    m.atoms.Atom[0].Label = "Fe1";
    return m;
}

TEST_F(Table, FillRecordsEdgesAndBoundsOfTheDistanceLimit) {
    const Model m = cubic_one_atom(5.0f);
    struct Case {
        float dmax;
        int neighbours;
    } cases[] = {{5.5f, 6}, {5.0f, 6}, {4.99f, 0}, {0.0005f, 0}, {7.1f, 18}};
    for (const Case& c : cases) {
        int slots = 0;
        Allocate_Coordination_Table(1, 1, c.dmax, slots);
        Fill_Coordination_Table(100, c.dmax, m.cell, m.group, m.atoms);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        ASSERT_EQ(Coordination_Table.COORD_NUM[0], c.neighbours) << c.dmax;
        for (int n = 0; n < c.neighbours && c.dmax < 6; ++n) {
            EXPECT_EQ(Coordination_Table.N_COOATM(0, n), 1);
            EXPECT_EQ(Coordination_Table.N_SYMOP(0, n), 1);
            EXPECT_FLOAT_EQ(Coordination_Table.DIST(0, n), 5.0f);
        }
    }
}

TEST_F(Table, UpdateRewritesOnlyTheRowsOfOldAndNewNeighbours) {
    // A chain of four atoms along a, 2 A apart, and one atom far away along c.
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({20, 20, 20}, {90, 90, 90}, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(5, m.atoms);
    const float xs[] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int i = 0; i < 4; ++i) m.atoms.Atom[std::size_t(i)].X = {xs[i], 0.5f, 0.5f};
    m.atoms.Atom[4].X = {0.7f, 0.5f, 0.9f};
    int slots = 0;
    Allocate_Coordination_Table(5, 1, 2.5f, slots);
    Fill_Coordination_Table(10, 2.5f, m.cell, m.group, m.atoms);
    ASSERT_EQ(Coordination_Table.COORD_NUM[0], 1);
    ASSERT_EQ(Coordination_Table.COORD_NUM[1], 2);
    // Marks: a translation of a row the update rewrites, and a distance of a row it must not.
    Coordination_Table.NEIGHB_TRANSL(1, 0) = {9, 9, 9};
    Coordination_Table.DIST(2, 0) = 42.0f;
    // Atom 1 moves next to atom 5: atom 2 loses it, atom 5 gains it; atoms 3 and 4 are far from
    // both places and keep their rows.
    m.atoms.Atom[0].X = {0.7f, 0.5f, 0.8f};
    Update_Coordination_Table_For_Atom(1, 10, 2.5f, m.cell, m.group, m.atoms);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    const Coordination_Table_Type& t = Coordination_Table;
    EXPECT_EQ(t.COORD_NUM[0], 1);
    EXPECT_EQ(t.N_COOATM(0, 0), 5);
    EXPECT_NEAR(t.DIST(0, 0), 2.0f, 1e-5f);
    EXPECT_EQ(t.COORD_NUM[1], 1);
    EXPECT_EQ(t.N_COOATM(1, 0), 3);
    EXPECT_EQ(t.COORD_NUM[4], 1);
    EXPECT_EQ(t.N_COOATM(4, 0), 1);
    EXPECT_EQ(t.DIST(2, 0), 42.0f);
    EXPECT_EQ(t.NEIGHB_TRANSL(1, 0), (Vec3<float>{0, 0, 0}));
}

TEST_F(Table, UpdatedRowsCarryTheTranslationsOfTheirNewImages) {
    // P 21/c: O1 moves by a whole cell along a plus a shift, so that its images near Fe1 and O2
    // lie in other cells than before. Every row is rewritten (each atom is a neighbour of O1) and
    // must equal the full loop at the new positions, lattice translations included.
    Model m;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.3f, 7.1f, 8.9f}, {90, 101.3f, 90}, m.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(3, m.atoms);
    const Vec3<float> xs[] = {{0.12f, 0.23f, 0.34f}, {0.31f, 0.08f, 0.41f}, {0.0f, 0.5f, 0.5f}};
    const char* labels[] = {"Fe1", "O1", "O2"};
    for (int i = 0; i < 3; ++i) {
        m.atoms.Atom[std::size_t(i)].X = xs[i];
        m.atoms.Atom[std::size_t(i)].Label = labels[i];
    }
    const int mult = m.group.Multiplicity;
    const float dmax = 2.6f;
    int slots = 0;
    Allocate_Coordination_Table(3, mult, dmax, slots);
    Fill_Coordination_Table(192, dmax, m.cell, m.group, m.atoms);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    m.atoms.Atom[1].X = {1.25f, 0.35f, 0.45f};
    Update_Coordination_Table_For_Atom(2, 192, dmax, m.cell, m.group, m.atoms);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    const std::vector<Vec3<float>> zero = {{0, 0, 0}};
    const auto plain = [&](const Vec3<float>& a, const Vec3<float>& b) { return cartesian_distance(m, a, b); };
    for (int i = 0; i < 3; ++i) expect_row(full_loop(m, i, mult, zero, dmax, plain), i, true, true, "P 1 21/c 1");
    // The translations that were stale: Fe1 to O1, O1 to O2, O2 to both images of O1.
    const Coordination_Table_Type& t = Coordination_Table;
    EXPECT_EQ(t.NEIGHB_TRANSL(0, 0), (Vec3<float>{-1, 0, 0}));
    EXPECT_EQ(t.NEIGHB_TRANSL(1, 1), (Vec3<float>{1, 0, 0}));
    EXPECT_EQ(t.NEIGHB_TRANSL(2, 2), (Vec3<float>{-1, 0, 0}));
    EXPECT_EQ(t.NEIGHB_TRANSL(2, 3), (Vec3<float>{1, 1, 1}));
}

TEST_F(Table, CapacitiesOfTheFillAreReported) {
    const Model m = cubic_one_atom(1.0f);
    struct Case {
        const char* name;
        int table_atoms;
        float table_dmax;
        int list_size;
        const char* message;
    } cases[] = {
        {"slots", 1, 1.6f, 100, "Coordination table: more than 64 neighbours around atom Fe1"},
        {"accepted list", 1, 3.0f, 10, "Coordination table: more than 10 accepted positions of one neighbour around atom Fe1"},
        {"no accepted list", 1, 3.0f, 0, "Coordination table: room for 0 accepted positions around atom Fe1"},
        {"table of another list", 0, 3.0f, 100, "Fill_Coordination_Table: the coordination table is not allocated for 1 atoms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int slots = 0;
        Allocate_Coordination_Table(c.table_atoms, 1, c.table_dmax, slots);
        Fill_Coordination_Table(c.list_size, 2.5f, m.cell, m.group, m.atoms);
        EXPECT_TRUE(Distance_Geometry_Error);
        EXPECT_EQ(Distance_Geometry_Error_Message, c.message);
        if (c.table_atoms > 0) {
            EXPECT_EQ(Coordination_Table.COORD_NUM[0], 0);
        }
    }
    int slots = 0;
    Allocate_Coordination_Table(1, 1, 3.0f, slots);
    Update_Coordination_Table_For_Atom(2, 100, 2.5f, m.cell, m.group, m.atoms);
    EXPECT_EQ(Distance_Geometry_Error_Message, "Update_Coordination_Table_For_Atom: atom 2 is not in the list of 1 atoms");
}

TEST_F(Table, BadAtomListsAreReportedBySearches) {
    Model m = cubic_one_atom(4.0f);
    m.atoms.Atom[0].X = {0.0f, NAN, 0.0f};
    Write_Restraints_File(3.0f, 3.0f, m.cell, m.group, m.atoms);
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Non-finite coordinates of atom: Fe1");
    Search_Distances_And_Angles(3.0f, 3.0f, m.cell, m.group, m.atoms);
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Non-finite coordinates of atom: Fe1");
    m.atoms.Atom[0].X = {0, 0, 0};
    m.atoms.N_Atoms = 3;  // more than the list holds
    Write_Restraints_File(3.0f, 3.0f, m.cell, m.group, m.atoms);
    EXPECT_EQ(Distance_Geometry_Error_Message, " => The atom list holds fewer atoms than its count");
}

}  // namespace

namespace {

// Candidates the searches visit around each atom of a P1 structure of n atoms at one atom per
// 20 A^3: what passes the grid and the translation boxes, before the plane test.
double visits_per_atom(int n) {
    const float edge = std::cbrt(20.0f * float(n));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Vec3<float>> x(static_cast<std::size_t>(n));
    for (auto& p : x) p = {u(rng), u(rng), u(rng)};
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({edge, edge, edge}, {90, 90, 90}, cell);
    const Vec3<float> s = {1.0f / cell.RLengths[0], 1.0f / cell.RLengths[1], 1.0f / cell.RLengths[2]};
    LTMD_Distance_Geometry::detail::Image_Grid grid;
    LTMD_Distance_Geometry::detail::Build_Image_Grid(x, 1, s, 3.2f, {2, 2, 2}, {}, grid);
    std::vector<int> scratch;
    long long visits = 0;
    for (const auto& x0 : x)
        LTMD_Distance_Geometry::detail::For_Each_Candidate(grid, x0, scratch, [&](int, const Vec3<float>&, const Vec3<float>&) {
            ++visits;
            return true;
        });
    return double(visits) / n;
}

}  // namespace

// At a fixed density the work around one atom stays that of its neighbourhood: eight times the
// atoms (and twice the cell edge) leave the candidates per atom about the same, where the full
// loop would visit eight times as many partners.
TEST(Pruning, CandidatesPerAtomDoNotGrowWithTheStructure) {
    const double small = visits_per_atom(250), large = visits_per_atom(2000);
    EXPECT_GT(small, 5.0);
    EXPECT_LT(large, 1.5 * small) << small << " " << large;
}
