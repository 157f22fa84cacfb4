// Magnetic CIF files built from pymatgen's magnetic space-group database (see
// scripts/magnetic/make_mcif_fixtures.py): the group read agrees operator for operator with the
// database, and the moment matrices turn each moment into the moments of its orbit as the
// database does; the header values, atom sites and moments agree with what gemmi reads from
// the same files.
#include <gtest/gtest.h>

#include <algorithm>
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

// Calls read(key, rest) for each line of a facts file: its first word and a stream on the rest.
template <class Read>
void For_Each_Fact(const std::filesystem::path& path, Read read) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        read(key, s);
    }
}

Expected Load(const std::filesystem::path& path) {
    Expected e;
    For_Each_Fact(path, [&](const std::string& key, std::istringstream& s) {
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
    });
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

// The records read from the fixture <name>.mcif.
struct Fixture_Reading {
    LTMD_Unit_Cell::Cell_Type cell;
    Magnetic_Space_Group_Type group;
    LTMD_Atom_Lists::Magnetic_Site_List_Type atoms;
    explicit Fixture_Reading(const std::string& name) {
        Clear_Magnetic_Error();
        Read_Magnetic_CIF_File((std::filesystem::path(REFINORA_TEST_DATA) / "mcif" / (name + ".mcif")).string(), cell,
                               group, atoms);
    }
};

void Check_Against_Database(const std::string& name) {
    const std::filesystem::path data = std::filesystem::path(REFINORA_TEST_DATA) / "mcif";
    const Expected e = Load(data / (name + ".expect"));
    ASSERT_GT(e.multiplicity, 0);
    ASSERT_EQ(int(e.ops.size()), e.multiplicity);

    const Fixture_Reading reading(name);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    const auto& g = reading.group;
    const auto& atoms = reading.atoms;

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
    // moment of the image position. The atoms come in the order of the file, each with its
    // own orbit (labels may agree in the first 10 characters the atom record keeps).
    std::vector<std::string> labels;
    for (const auto& p : e.orbit)
        if (std::find(labels.begin(), labels.end(), p.label) == labels.end()) labels.push_back(p.label);
    ASSERT_EQ(atoms.N_Atoms, int(labels.size()));
    for (std::size_t j = 0; j < atoms.Atom.size(); ++j) {
        const auto& a = atoms.Atom[j];
        EXPECT_EQ(a.Label, labels[j].substr(0, 10));
        std::vector<Orbit_Point> orbit;
        for (const auto& p : e.orbit)
            if (p.label == labels[j]) orbit.push_back(p);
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

// What gemmi reads from a fixture: header values, atom sites in order, moments by label.
struct Gemmi_Contents {
    std::vector<std::pair<std::string, std::string>> values;
    struct Site {
        std::string label, type;
        Vec3<float> x{};
        float occupancy = 0.0f;
    };
    std::vector<Site> sites;
    std::vector<std::pair<std::string, Vec3<float>>> moments;
};

Gemmi_Contents Load_Gemmi(const std::filesystem::path& path) {
    Gemmi_Contents g;
    For_Each_Fact(path, [&](const std::string& key, std::istringstream& s) {
        if (key == "value") {
            std::string name, value;
            s >> name;
            std::getline(s >> std::ws, value);
            g.values.emplace_back(name, value);
        } else if (key == "atom") {
            Gemmi_Contents::Site site;
            s >> site.label >> site.type >> site.x[0] >> site.x[1] >> site.x[2] >> site.occupancy;
            g.sites.push_back(site);
        } else if (key == "moment") {
            std::string label;
            Vec3<float> m{};
            s >> label >> m[0] >> m[1] >> m[2];
            g.moments.emplace_back(label, m);
        }
    });
    return g;
}

void Check_Against_Gemmi(const std::string& name) {
    const std::filesystem::path data = std::filesystem::path(REFINORA_TEST_DATA) / "mcif";
    const Gemmi_Contents e = Load_Gemmi(data / (name + ".gemmi"));
    ASSERT_FALSE(e.sites.empty());
    const Fixture_Reading reading(name);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    const auto& g = reading.group;
    const auto& atoms = reading.atoms;

    const std::vector<std::pair<std::string, const std::string*>> fields = {
        {"_parent_space_group.name_H-M", &g.Parent_Symbol},
        {"_space_group.magn_number_BNS", &g.BNS_Number},
        {"_space_group.magn_name_BNS", &g.BNS_Symbol},
        {"_space_group.magn_number_OG", &g.OG_Number},
        {"_space_group.magn_name_OG", &g.OG_Symbol},
        {"_magnetic_space_group.transform_from_parent_Pp_abc", &g.Transform_From_Parent},
        {"_magnetic_space_group.transform_to_standard_Pp_abc", &g.Transform_To_Standard},
    };
    for (const auto& [item, value] : e.values) {
        if (item == "_magnetic_space_group_standard_setting") {
            EXPECT_EQ(g.Standard_Setting, value == "yes") << item;
            continue;
        }
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == item; });
        ASSERT_NE(field, fields.end()) << item;
        EXPECT_EQ(*field->second, value) << item;
    }

    // Every site in order; the occupancy read is stored as site multiplicity x occupancy over
    // the group's multiplicity.
    ASSERT_EQ(atoms.N_Atoms, int(e.sites.size()));
    for (std::size_t j = 0; j < e.sites.size(); ++j) {
        const auto& a = atoms.Atom[j];
        const auto& site = e.sites[j];
        EXPECT_EQ(a.Label, site.label.substr(0, 10));
        EXPECT_EQ(a.Scatt_Symbol, site.type);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.X[i], site.x[i], 1e-6f) << site.label;
        ASSERT_GT(a.Multiplicity, 0);
        EXPECT_NEAR(a.Occ * float(g.Multiplicity) / float(a.Multiplicity), site.occupancy, 1e-5f) << site.label;
        // each site its own moment, found by its whole label, or none
        const auto moment = std::find_if(e.moments.begin(), e.moments.end(),
                                         [&](const auto& m) { return m.first == site.label; });
        const Vec3<float> expected = moment == e.moments.end() ? Vec3<float>{} : moment->second;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.Rk[0][i], expected[i], 1e-6f) << site.label;
        EXPECT_EQ(a.Vaviru >= 0.01f, moment != e.moments.end()) << site.label;
    }
}

class Mcif_Fixtures : public ::testing::TestWithParam<std::string> {};

TEST_P(Mcif_Fixtures, GroupAndMomentsAgreeWithTheDatabase) { Check_Against_Database(GetParam()); }

TEST_P(Mcif_Fixtures, ValuesSitesAndMomentsAgreeWithGemmi) { Check_Against_Gemmi(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Database, Mcif_Fixtures,
                         ::testing::Values("afm_primed_centring", "older_form_anticentring", "supercell_2a",
                                           "primed_centre_monoclinic", "primed_centre_rhombohedral",
                                           "current_names_symmform", "unquoted_long_labels"));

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
