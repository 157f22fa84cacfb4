// Magnetic CIF files built from pymatgen's magnetic space-group database (see
// scripts/magnetic/make_mcif_fixtures.py): the group read agrees operator for operator with the
// database, and the moment matrices turn each moment into the moments of its orbit as the
// database does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/magnetic/mcif_read.hpp"
#include "library/maths/numerics_state.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
using LTMD::Mat3;
using LTMD::Vec3;

struct Expected_Op {
    Mat3<int> r{};
    Vec3<float> t{};
    int theta = 0;
};

struct Orbit_Point {
    std::string label;
    Vec3<float> x{}, m{};
};

struct Expected {
    int multiplicity = 0;
    std::vector<Expected_Op> ops;
    std::vector<Orbit_Point> orbit;
};

Expected Load(const std::filesystem::path& path) {
    Expected e;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "multiplicity") {
            s >> e.multiplicity;
        } else if (key == "op") {
            Expected_Op op;
            for (auto& row : op.r)
                for (int& v : row) s >> v;
            for (float& v : op.t) s >> v;
            s >> op.theta;
            e.ops.push_back(op);
        } else if (key == "orbit") {
            Orbit_Point p;
            s >> p.label;
            for (float& v : p.x) s >> v;
            for (float& v : p.m) s >> v;
            e.orbit.push_back(p);
        }
    }
    return e;
}

bool Integer_Apart(const Vec3<float>& a, const Vec3<float>& b) {
    for (std::size_t i = 0; i < 3; ++i) {
        const float d = a[i] - b[i];
        if (std::fabs(d - std::round(d)) > 1e-4f) return false;
    }
    return true;
}

Vec3<float> Apply(const Mat3<int>& r, const Vec3<float>& t, const Vec3<float>& x) {
    Vec3<float> y{};
    for (std::size_t i = 0; i < 3; ++i) y[i] = float(r[i][0]) * x[0] + float(r[i][1]) * x[1] + float(r[i][2]) * x[2] + t[i];
    return y;
}

void Check_Against_Database(const std::string& name) {
    const std::filesystem::path data = std::filesystem::path(REFINORA_TEST_DATA) / "mcif";
    const Expected e = Load(data / (name + ".expect"));
    ASSERT_GT(e.multiplicity, 0);
    ASSERT_EQ(int(e.ops.size()), e.multiplicity);

    Clear_Magnetic_Error();
    LTMD_Unit_Cell::Cell_Type cell;
    Magnetic_Space_Group_Type g;
    LTMD_Atom_Lists::Magnetic_Site_List_Type atoms;
    Read_Magnetic_CIF_File((data / (name + ".mcif")).string(), cell, g, atoms);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;

    // Operator for operator: every database operator is read exactly once.
    ASSERT_EQ(g.Multiplicity, e.multiplicity);
    std::vector<int> hits(std::size_t(g.Multiplicity), 0);
    for (const auto& op : e.ops) {
        int found = 0;
        for (int k = 0; k < g.Multiplicity; ++k) {
            const auto& o = g.Operators[std::size_t(k)];
            if (o.Rotation == op.r && Integer_Apart(o.Translation, op.t)) {
                EXPECT_EQ(int(std::lround(g.Magnetic_Operators[std::size_t(k)].Inversion_Or_Phase)), op.theta);
                ++hits[std::size_t(k)];
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
    }
    for (int h : hits) EXPECT_EQ(h, 1);

    // Centring and anti-centring translations are the database's pure translations.
    int centring = 0, anticentring = 0;
    for (const auto& op : e.ops) {
        if (op.r != Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) continue;
        if (op.theta == 1) ++centring;
        else ++anticentring;
    }
    EXPECT_EQ(std::max(g.Num_Centring, 1), centring);
    EXPECT_EQ(g.Num_Anticentring, anticentring);

    // Each atom's moments: as written, and turned by every operator into the database's
    // moment of the image position.
    ASSERT_GT(atoms.N_Atoms, 0);
    for (const auto& a : atoms.Atom) {
        std::vector<Orbit_Point> orbit;
        for (const auto& p : e.orbit)
            if (p.label == a.Label) orbit.push_back(p);
        ASSERT_FALSE(orbit.empty()) << a.Label;
        EXPECT_EQ(a.Multiplicity, int(orbit.size())) << a.Label;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.Rk[0][i], orbit[0].m[i], 1e-5f) << a.Label;
        EXPECT_EQ(a.Vaviru >= 0.01f, orbit[0].m != Vec3<float>{}) << a.Label;
        for (int k = 0; k < g.Multiplicity; ++k) {
            const auto& o = g.Operators[std::size_t(k)];
            const Vec3<float> y = Apply(o.Rotation, o.Translation, a.X);
            const Vec3<float> m = Apply(g.Magnetic_Operators[std::size_t(k)].Moment_Matrix, Vec3<float>{}, a.Rk[0]);
            int matched = 0;
            for (const auto& p : orbit) {
                if (!Integer_Apart(p.x, y)) continue;
                ++matched;
                for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(m[i], p.m[i], 1e-4f) << a.Label << " operator " << k + 1;
            }
            EXPECT_EQ(matched, 1) << a.Label << " operator " << k + 1;
        }
    }
}

class Mcif_Fixtures : public ::testing::TestWithParam<std::string> {};

TEST_P(Mcif_Fixtures, GroupAndMomentsAgreeWithTheDatabase) { Check_Against_Database(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Database, Mcif_Fixtures,
                         ::testing::Values("afm_primed_centring", "older_form_anticentring", "supercell_2a",
                                           "primed_centre_monoclinic", "primed_centre_rhombohedral"));

// The facts of each fixture that a reader of the file sees directly.
TEST(Mcif_Fixture_Items, HeaderItemsAndCells) {
    const std::filesystem::path data = std::filesystem::path(REFINORA_TEST_DATA) / "mcif";
    Clear_Magnetic_Error();
    LTMD_Unit_Cell::Cell_Type cell;
    Magnetic_Space_Group_Type g;
    LTMD_Atom_Lists::Magnetic_Site_List_Type atoms;
    Read_Magnetic_CIF_File((data / "supercell_2a.mcif").string(), cell, g, atoms);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_EQ(g.BNS_Number, "14.80");
    EXPECT_EQ(g.BNS_Symbol, "P_a2_1/c");
    EXPECT_EQ(g.OG_Number, "14.6.91");
    EXPECT_EQ(g.Parent_Symbol, "P 1 21/c 1");
    EXPECT_EQ(g.Transform_From_Parent, "2a,b,c;0,0,0");
    ASSERT_EQ(g.Num_Kvectors, 1);
    EXPECT_EQ(g.Kvectors[0], (Vec3<float>{0.5f, 0.0f, 0.0f}));
    EXPECT_NEAR(cell.Lengths[0], 10.44f, 1e-5f);
    EXPECT_NEAR(cell.Lengths_Std[0], 0.001f, 1e-7f);
    EXPECT_NEAR(cell.Angles[1], 94.25f, 1e-4f);
    EXPECT_NEAR(cell.Angles_Std[1], 0.01f, 1e-6f);
    // General positions of a group of 8: the occupancy stays 1.
    EXPECT_FLOAT_EQ(atoms.Atom[0].Occ, 1.0f);
    EXPECT_EQ(atoms.Atom[1].Scatt_Symbol, "Ho3+");
}

}  // namespace
