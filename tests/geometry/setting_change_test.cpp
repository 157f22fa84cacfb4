// Atoms and points under a change of setting, against images and orbits computed in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_positions.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/setting_change.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Distance_Geometry;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
namespace fs = std::filesystem;

namespace {

using V3 = std::array<double, 3>;

Symmetry_Group_Type group_of(const char* symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_GT(g.Multiplicity, 0) << symbol;
    return g;
}

V3 wrap(V3 x) {
    for (double& c : x) {
        c -= std::floor(c);
        if (c > 1.0 - 1e-7) c = 0.0;
    }
    return x;
}
// Distance of two points modulo whole cell translations (sum over the components).
double periodic_difference(const V3& a, const V3& b) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += std::fabs(std::remainder(a[i] - b[i], 1.0));
    return s;
}
void add_unique(std::vector<V3>& set, const V3& x) {
    for (const V3& s : set)
        if (periodic_difference(s, x) < 2e-4) return;
    set.push_back(x);
}
bool contains(const std::vector<V3>& set, const V3& x) {
    return std::any_of(set.begin(), set.end(), [&](const V3& s) { return periodic_difference(s, x) < 2e-4; });
}

// The orbit of a point under every operator of the group's list, modulo whole translations.
std::vector<V3> orbit(const V3& x, const Symmetry_Group_Type& g) {
    std::vector<V3> o;
    for (int s = 0; s < g.Multiplicity; ++s) {
        const auto& op = g.SYMOP[std::size_t(s)];
        V3 y{};
        for (int i = 0; i < 3; ++i)
            y[i] = op.Rotation[i][0] * x[0] + op.Rotation[i][1] * x[1] + op.Rotation[i][2] * x[2] + op.Translation[i];
        add_unique(o, wrap(y));
    }
    return o;
}

// All the points of the new cell that the old positions and their old-lattice translates give:
// x' = M^-1 (x + L - t0), M with the new basis vectors as columns.
std::vector<V3> images_in_new_cell(const std::vector<V3>& old_positions, const Mat3<float>& M, const V3& t0) {
    // M^-1 by cofactors, in double.
    double m[3][3], inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = M[i][j];
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            inv[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    std::vector<V3> set;
    for (const V3& x : old_positions)
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
                for (int k = -3; k <= 3; ++k) {
                    const V3 d{x[0] + i - t0[0], x[1] + j - t0[1], x[2] + k - t0[2]};
                    V3 y{};
                    for (int r = 0; r < 3; ++r) y[r] = inv[r][0] * d[0] + inv[r][1] * d[1] + inv[r][2] * d[2];
                    add_unique(set, wrap(y));
                }
    return set;
}

Cell_Atoms_List_Type cell_atoms_of(const std::vector<std::pair<std::string, std::vector<V3>>>& sites) {
    Cell_Atoms_List_Type c;
    c.N_Atoms = int(sites.size());
    for (const auto& [label, positions] : sites) {
        LTMD_Atom_Lists::Equivalent_Positions_Type s;
        s.N_Positions = int(positions.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            s.Labels.push_back(label + "_" + std::to_string(k + 1));
            s.Xyz.push_back({float(positions[k][0]), float(positions[k][1]), float(positions[k][2])});
        }
        c.Sites.push_back(s);
    }
    return c;
}

// The conventional-cell positions of atoms of an old group, from the test's own orbits.
Cell_Atoms_List_Type cell_atoms_in(const Symmetry_Group_Type& g, const std::vector<std::pair<std::string, V3>>& atoms) {
    std::vector<std::pair<std::string, std::vector<V3>>> sites;
    for (const auto& [label, x] : atoms) sites.push_back({label, orbit(x, g)});
    return cell_atoms_of(sites);
}

V3 widen(const Vec3<float>& x) { return {x[0], x[1], x[2]}; }

// Atoms of the new setting compared with the images computed here: for each old atom, the
// orbits (under the new group) of its new atoms are disjoint and together make up every image of
// the old positions in the new cell; multiplicities and occupancies are those orbits' sizes.
void expect_images_covered(const Cell_Atoms_List_Type& cell_atoms, const LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                           const Symmetry_Group_Type& g, const Mat3<float>& M, const V3& t0) {
    std::size_t next = 0;
    for (const auto& site : cell_atoms.Sites) {
        std::vector<V3> old;
        for (const auto& x : site.Xyz) old.push_back(widen(x));
        const std::vector<V3> want = images_in_new_cell(old, M, t0);
        const std::string name = site.Labels[0].substr(0, site.Labels[0].find('_'));
        std::vector<V3> covered;
        ASSERT_LT(next, atoms.Atom.size());
        EXPECT_EQ(atoms.Atom[next].Label, name);
        while (next < atoms.Atom.size() && atoms.Atom[next].Label.compare(0, name.size(), name) == 0 &&
               covered.size() < want.size()) {
            const auto& atom = atoms.Atom[next++];
            const std::vector<V3> o = orbit(widen(atom.X), g);
            EXPECT_EQ(atom.Multiplicity, int(o.size())) << atom.Label;
            EXPECT_FLOAT_EQ(atom.Occ, float(o.size()) / float(g.Multiplicity)) << atom.Label;
            for (const V3& y : o) {
                EXPECT_TRUE(contains(want, y)) << atom.Label << " image " << y[0] << " " << y[1] << " " << y[2];
                EXPECT_FALSE(contains(covered, y)) << atom.Label << " repeats an orbit";
                add_unique(covered, y);
            }
        }
        EXPECT_EQ(covered.size(), want.size()) << name;
    }
    EXPECT_EQ(next, atoms.Atom.size());
}

class SettingChange : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Distance_Geometry_Error();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("refinora_setting_change_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        previous_ = fs::current_path();
        fs::current_path(dir_);  // the debug listing goes to the current directory
    }
    void TearDown() override {
        Clear_Distance_Geometry_Error();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    fs::path dir_, previous_;
};

const Mat3<float> Unit = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace

TEST_F(SettingChange, IdentityKeepsAtomsAndSplitsThemByTheOrbitsOfTheNewGroup) {
    struct Case { const char* old_group; const char* new_group; std::vector<std::pair<std::string, V3>> atoms; };
    const Case cases[] = {
        {"P 21/c", "P 21/c", {{"Fe1", {0.1, 0.2, 0.3}}, {"O2", {0, 0, 0}}, {"O3", {0.5, 0, 0.5}}}},
        // The six positions of (x,0,0) in the cubic group form two orbits of the tetragonal one.
        {"P m -3 m", "P 4/m m m", {{"Si1", {0.2, 0, 0}}, {"O1", {0.1, 0.2, 0.3}}, {"O2", {0.5, 0.5, 0}}}},
        {"F m -3 m", "F m m m", {{"Na", {0, 0, 0}}, {"Cl", {0.25, 0.25, 0.25}}, {"X", {0.1, 0.1, 0.3}}}},
        {"P 63/m m c", "P -3 m 1", {{"C1", {1.0 / 3, 2.0 / 3, 0.25}}, {"C2", {0, 0, 0.25}}, {"M", {0.4, 0.1, 0.2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old_group) + " -> " + c.new_group);
        const Cell_Atoms_List_Type cell_atoms = cell_atoms_in(group_of(c.old_group), c.atoms);
        const Symmetry_Group_Type g = group_of(c.new_group);
        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        Change_Setting_SG(g, cell_atoms, Unit, {0, 0, 0}, atoms);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        EXPECT_EQ(atoms.N_Atoms, int(atoms.Atom.size()));
        expect_images_covered(cell_atoms, atoms, g, Unit, {0, 0, 0});
        // The first atom of each old atom sits at its first position (reduced as x + 10 - trunc).
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(atoms.Atom[0].X[i], cell_atoms.Sites[0].Xyz[0][i], 1e-6f);
    }
    // The split of (0.2, 0, 0) by P 4/m m m: Si1 and Si1a, four and two positions.
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    Change_Setting_SG(group_of("P 4/m m m"), cell_atoms_in(group_of("P m -3 m"), {{"Si1", {0.2, 0, 0}}}), Unit, {0, 0, 0},
                      atoms);
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atom[0].Label, "Si1");
    EXPECT_EQ(atoms.Atom[1].Label, "Si1a");
    EXPECT_EQ(atoms.Atom[0].Multiplicity + atoms.Atom[1].Multiplicity, 6);
}

TEST_F(SettingChange, LargerAndRotatedCells) {
    struct Case { const char* old_group; const char* new_group; Mat3<float> M; V3 t0; };
    const Case cases[] = {
        // a doubled.
        {"P -1", "P -1", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        // a' = a - b, b' = a + b: a C-centred cell of twice the volume.
        {"P 4/m m m", "C m m m", {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
        // The same with the origin moved to (1/2, 1/2, 0), another point of full symmetry.
        {"P 4/m m m", "C m m m", {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {0.5, 0.5, 0}},
        // a tripled along c in a hexagonal cell.
        {"P 6/m m m", "P 6/m m m", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 3}}}, {0, 0, 0}},
        // 2 x 2 x 2 supercell.
        {"P m -3 m", "P m -3 m", {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, {0, 0, 0}},
        // a' = 3a + b, b' = -a + 2b: seven cells, one copy a step back along a (or two along b).
        {"P 1", "P 1", {{{3, -1, 0}, {1, 2, 0}, {0, 0, 1}}}, {0, 0, 0}},
    };
    const std::vector<std::pair<std::string, V3>> atoms_in = {
        {"A1", {0.1, 0.2, 0.3}}, {"B2", {0, 0, 0}}, {"C3", {0.5, 0.5, 0.5}}, {"D4", {0.25, 0.1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old_group) + " -> " + c.new_group);
        const Cell_Atoms_List_Type cell_atoms = cell_atoms_in(group_of(c.old_group), atoms_in);
        const Symmetry_Group_Type g = group_of(c.new_group);
        const Vec3<float> t0{float(c.t0[0]), float(c.t0[1]), float(c.t0[2])};
        // The columns of M are the new basis vectors: given so with "IT", as rows without a code.
        Mat3<float> rows;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rows[i][j] = c.M[j][i];
        LTMD_Atom_Lists::Site_Atom_List_Type by_columns, by_rows, mixed_case;
        Change_Setting_SG(g, cell_atoms, c.M, t0, by_columns, "IT");
        Change_Setting_SG(g, cell_atoms, rows, t0, by_rows);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        expect_images_covered(cell_atoms, by_columns, g, c.M, c.t0);
        EXPECT_EQ(by_columns.Atom, by_rows.Atom);
        // "it" is the lower-case code; "It" counts as no code, so the matrix is read as rows.
        LTMD_Atom_Lists::Site_Atom_List_Type lower;
        Change_Setting_SG(g, cell_atoms, c.M, t0, lower, "it");
        EXPECT_EQ(lower.Atom, by_columns.Atom);
        Change_Setting_SG(g, cell_atoms, rows, t0, mixed_case, "It");
        EXPECT_EQ(mixed_case.Atom, by_columns.Atom);
    }
}

TEST_F(SettingChange, DebugListingOfADoubledCell) {
    const Cell_Atoms_List_Type cell_atoms =
        cell_atoms_of({{"Fe1", {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}}}, {"O1", {{0, 0, 0}}}});
    const Mat3<float> doubled = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::ofstream(Setting_Debug_File) << "an earlier listing\n";
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    Change_Setting_SG(group_of("P -1"), cell_atoms, doubled, {0, 0, 0}, atoms, std::nullopt, false);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    EXPECT_EQ(test_support::Read_File(Setting_Debug_File),
              test_support::Read_File(REFINORA_TEST_DATA "/setting_debug_p-1_doubled.lis"));
    struct Want { const char* label; Vec3<float> x; int mult; float occ; };
    const Want want[] = {{"Fe1", {0.05f, 0.2f, 0.3f}, 2, 1.0f},
                         {"Fe1a", {0.45f, 0.8f, 0.7f}, 2, 1.0f},
                         {"O1", {0, 0, 0}, 1, 0.5f},
                         {"O1a", {0.5f, 0, 0}, 1, 0.5f}};
    ASSERT_EQ(atoms.N_Atoms, 4);
    for (int k = 0; k < 4; ++k) {
        const auto& a = atoms.Atom[std::size_t(k)];
        EXPECT_EQ(a.Label, want[k].label);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.X[i], want[k].x[i], 1e-6f) << k;
        EXPECT_EQ(a.Multiplicity, want[k].mult) << k;
        EXPECT_EQ(a.Occ, want[k].occ) << k;
        EXPECT_TRUE(a.Chem_Symbol.empty());
    }
    // Without the debug argument no listing is written; only the listing file is ever left.
    fs::remove(Setting_Debug_File);
    Change_Setting_SG(group_of("P -1"), cell_atoms, doubled, {0, 0, 0}, atoms);
    EXPECT_FALSE(fs::exists(Setting_Debug_File));
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SettingChange, NamesAndTheLettersOfSplitAtoms) {
    // 48 positions of the general position, each its own orbit in P 1: the name, then a ... z,
    // then aa, ab, ...
    const Cell_Atoms_List_Type cell_atoms = cell_atoms_in(group_of("P m -3 m"), {{"Mn12", {0.1, 0.2, 0.3}}});
    ASSERT_EQ(cell_atoms.Sites[0].N_Positions, 48);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    Change_Setting_SG(group_of("P 1"), cell_atoms, Unit, {0, 0, 0}, atoms);
    ASSERT_EQ(atoms.N_Atoms, 48);
    EXPECT_EQ(atoms.Atom[0].Label, "Mn12");
    EXPECT_EQ(atoms.Atom[1].Label, "Mn12a");
    EXPECT_EQ(atoms.Atom[26].Label, "Mn12z");
    EXPECT_EQ(atoms.Atom[27].Label, "Mn12aa");
    EXPECT_EQ(atoms.Atom[28].Label, "Mn12ab");
    EXPECT_EQ(atoms.Atom[47].Label, "Mn12au");
    for (const auto& a : atoms.Atom) {
        EXPECT_EQ(a.Multiplicity, 1);
        EXPECT_EQ(a.Occ, 1.0f);
    }
    // The name is the first label up to its first "_", at most 12 characters.
    struct Case { std::string label; std::string name; };
    const Case cases[] = {{"O1_3", "O1"}, {"ABCDEFGHIJKLM", "ABCDEFGHIJKL"}, {"Long_name_x", "Long"},
                          {"ABCDEFGHIJKLMNOP_1", "ABCDEFGHIJKL"}, {"_1", ""}};
    for (const Case& c : cases) {
        Cell_Atoms_List_Type one;
        one.N_Atoms = 1;
        one.Sites.resize(1);
        one.Sites[0].N_Positions = 1;
        one.Sites[0].Labels = {c.label};
        one.Sites[0].Xyz = {{0.1f, 0.2f, 0.3f}};
        Change_Setting_SG(group_of("P 1"), one, Unit, {0, 0, 0}, atoms);
        ASSERT_EQ(atoms.N_Atoms, 1);
        EXPECT_EQ(atoms.Atom[0].Label, c.name) << c.label;
    }
}

TEST_F(SettingChange, EveryAtomAndPointOfALargeSupercellHasANameOfItsOwn) {
    // One atom of P 1 in supercells of n1 x n2 x n3 cells: n1 n2 n3 atoms at (x + k) / n, each
    // its own orbit, so as many distinct labels; the points are numbered past 999 in full.
    struct Case { int n1, n2, n3; std::vector<std::pair<std::size_t, std::string>> labels; };
    const Case cases[] = {
        {4, 2, 4, {{0, "Fe1"}, {26, "Fe1z"}, {27, "Fe1aa"}, {31, "Fe1ae"}}},
        {10, 10, 10, {{26, "Fe1z"}, {52, "Fe1az"}, {53, "Fe1ba"}, {702, "Fe1zz"}, {703, "Fe1aaa"}, {999, "Fe1alk"}}},
    };
    const Symmetry_Group_Type p1 = group_of("P 1");
    const Cell_Atoms_List_Type cell_atoms = cell_atoms_in(p1, {{"Fe1", {0.1, 0.2, 0.3}}});
    for (const Case& c : cases) {
        const std::size_t n = std::size_t(c.n1 * c.n2 * c.n3);
        const Mat3<float> P = {{{float(c.n1), 0, 0}, {0, float(c.n2), 0}, {0, 0, float(c.n3)}}};
        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        Clear_Distance_Geometry_Error();
        Change_Setting_SG(p1, cell_atoms, P, {0, 0, 0}, atoms);
        EXPECT_FALSE(Distance_Geometry_Error);
        ASSERT_EQ(atoms.N_Atoms, int(n));
        std::vector<std::string> labels;
        std::vector<V3> want;
        for (int i = 0; i < c.n1; ++i)
            for (int j = 0; j < c.n2; ++j)
                for (int k = 0; k < c.n3; ++k)
                    want.push_back({(0.1 + i) / c.n1, (0.2 + j) / c.n2, (0.3 + k) / c.n3});
        for (const auto& a : atoms.Atom) {
            labels.push_back(a.Label);
            EXPECT_TRUE(contains(want, widen(a.X))) << a.Label;
        }
        for (const auto& [k, label] : c.labels) EXPECT_EQ(labels[k], label) << k;
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(std::unique(labels.begin(), labels.end()), labels.end()) << c.n1 << c.n2 << c.n3;

        Named_Point_List_Type in, out;
        int status = 0, ifail = -1;
        Allocate_Named_Point_List(1, in, status);
        in.Num_Points = 1;
        in.Point_Names = {"Fe1"};
        in.Point_Coordinates = {{0.1f, 0.2f, 0.3f}};
        Allocate_Named_Point_List(int(n), out, status);
        Points_Into_New_Cell(P, {0, 0, 0}, in, out, ifail);
        EXPECT_EQ(ifail, 0);
        ASSERT_EQ(out.Num_Points, int(n));
        for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(out.Point_Names[k], "Fe1_" + std::to_string(k + 1));
    }
}

TEST_F(SettingChange, ImagesCloserThanTwoThousandthsAreOnePoint) {
    // Doubling a: an orbit image and a lattice image 0.0015 apart in x are one point; at 0.0001
    // and 0.9999 they are two (the test is a plain difference, without reduction).
    struct Case { std::vector<V3> positions; int points; };
    const Case cases[] = {
        {{{0.2, 0.1, 0.1}, {1.2030, 0.1, 0.1}}, 2},   // 0.6015 against the lattice image 0.6 of the first
        {{{0.2, 0.1, 0.1}, {1.2050, 0.1, 0.1}}, 4},
        // 0.0001 and 0.4999 from the orbit, 0.9999 from the second position: 0.9998 from 0.0001.
        {{{0.0002, 0.1, 0.1}, {0.9998, 0.1, 0.1}}, 3},
    };
    for (const Case& c : cases) {
        const Cell_Atoms_List_Type cell_atoms = cell_atoms_of({{"X", c.positions}});
        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        Change_Setting_SG(group_of("P 1"), cell_atoms, {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, atoms);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        EXPECT_EQ(atoms.N_Atoms, c.points) << c.positions[1][0];
    }
}

TEST_F(SettingChange, Failures) {
    const Cell_Atoms_List_Type cell_atoms = cell_atoms_in(group_of("P -1"), {{"Fe1", {0.1, 0.2, 0.3}}});
    const Symmetry_Group_Type g = group_of("P -1");
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(3, atoms);

    // A singular matrix: no atoms, no listing even when asked for.
    Change_Setting_SG(g, cell_atoms, {{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, atoms, std::nullopt, true);
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, "Inversion Matrix Failed on: Change_Setting_SG");
    EXPECT_EQ(atoms.N_Atoms, 0);
    EXPECT_TRUE(atoms.Atom.empty());
    EXPECT_FALSE(fs::exists(Setting_Debug_File));

    // No atoms: working lists of no size.
    Clear_Distance_Geometry_Error();
    Change_Setting_SG(g, Cell_Atoms_List_Type{}, Unit, {0, 0, 0}, atoms);
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, " Error allocating PL for        0 values");
    EXPECT_EQ(atoms.N_Atoms, 0);

    // The flag is not cleared on entry: a good call leaves it set.
    Change_Setting_SG(g, cell_atoms, Unit, {0, 0, 0}, atoms);
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(atoms.N_Atoms, 1);

    // A primitive cell of an F lattice: n_max = int(2 m D) = 2 for the four positions of a site
    // at the origin, fewer than the points of its orbit. The bound is reported, nothing written past.
    Clear_Distance_Geometry_Error();
    const Cell_Atoms_List_Type f_atoms = cell_atoms_in(group_of("F m -3 m"), {{"Na", {0, 0, 0}}});
    ASSERT_EQ(f_atoms.Sites[0].N_Positions, 4);
    Change_Setting_SG(group_of("P 1"), f_atoms, {{{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}}}, {0, 0, 0}, atoms);
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_NE(Distance_Geometry_Error_Message.find("exceed the working lists of 2 entries"), std::string::npos)
        << Distance_Geometry_Error_Message;
    EXPECT_EQ(atoms.N_Atoms, 0);

    // A debug listing that cannot be written (its name taken by a directory) is reported; the
    // atoms are still carried over.
    Clear_Distance_Geometry_Error();
    fs::create_directory(Setting_Debug_File);
    Change_Setting_SG(g, cell_atoms, Unit, {0, 0, 0}, atoms, std::nullopt, true);
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_NE(Distance_Geometry_Error_Message.find("similar_debug.lis"), std::string::npos);
    EXPECT_EQ(atoms.N_Atoms, 1);
    EXPECT_TRUE(fs::is_directory(Setting_Debug_File));
    EXPECT_TRUE(runtime::Temporary_Files_Of(Setting_Debug_File).empty());
}

TEST_F(SettingChange, PointsIntoNewCell) {
    Named_Point_List_Type in, out;
    int status = 0, ifail = -1;
    Allocate_Named_Point_List(2, in, status);
    in.Num_Points = 2;
    in.Point_Names = {"O1", "O2"};
    in.Point_Coordinates = {{1.25f, -0.5f, 0.1f}, {0.3f, 0.4f, 0.5f}};
    Allocate_Named_Point_List(40, out, status);
    out.Point_Integers[0] = 77;

    // Singular: out untouched.
    out.Num_Points = 5;
    Points_Into_New_Cell({{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}}, {0, 0, 0}, in, out, ifail);
    EXPECT_EQ(ifail, 1);
    EXPECT_EQ(out.Num_Points, 5);
    EXPECT_TRUE(out.Point_Names[0].empty());

    // Identity: each point once, in the cell; the numbers run over the whole output list.
    Points_Into_New_Cell(Unit, {0, 0, 0}, in, out, ifail);
    EXPECT_EQ(ifail, 0);
    ASSERT_EQ(out.Num_Points, 2);
    EXPECT_EQ(out.Point_Names[0], "O1_1");
    EXPECT_EQ(out.Point_Names[1], "O2_2");
    EXPECT_NEAR(out.Point_Coordinates[0][0], 0.25f, 1e-6f);
    EXPECT_NEAR(out.Point_Coordinates[0][1], 0.5f, 1e-6f);
    EXPECT_EQ(out.Point_Integers[0], 77);  // classes are not touched

    // Larger cells (rows of P the new axes) against the images computed here.
    struct Case { Mat3<float> P; V3 t0; std::size_t per_point; };
    const Case cases[] = {
        {{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, 2},
        {{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0.1, 0.2, 0}, 2},
        {{{{2, 0, 0}, {0, 2, 0}, {0, 0, 3}}}, {0, 0, 0.5}, 12},
        {{{{1, 0, 1}, {0, 1, 0}, {-1, 0, 1}}}, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        Mat3<float> M;  // columns: the new axes
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) M[i][j] = c.P[j][i];
        const Vec3<float> t0{float(c.t0[0]), float(c.t0[1]), float(c.t0[2])};
        Points_Into_New_Cell(c.P, t0, in, out, ifail);
        EXPECT_EQ(ifail, 0);
        ASSERT_EQ(out.Num_Points, int(2 * c.per_point));
        std::size_t k = 0;
        for (int p = 0; p < 2; ++p) {
            const std::vector<V3> want = images_in_new_cell({widen(in.Point_Coordinates[std::size_t(p)])}, M, c.t0);
            ASSERT_EQ(want.size(), c.per_point);
            for (std::size_t n = 0; n < c.per_point; ++n, ++k) {
                EXPECT_TRUE(contains(want, widen(out.Point_Coordinates[k]))) << k;
                EXPECT_EQ(out.Point_Names[k], in.Point_Names[std::size_t(p)] + "_" + std::to_string(k + 1));
                for (float x : out.Point_Coordinates[k]) {
                    EXPECT_GE(x, 0.0f);
                    EXPECT_LT(x, 1.0f);
                }
            }
        }
    }

    // An output list too short: the points that fit, ifail 2 and the error pair.
    Named_Point_List_Type small;
    Allocate_Named_Point_List(3, small, status);
    Points_Into_New_Cell({{{2, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, {0, 0, 0}, in, small, ifail);
    EXPECT_EQ(ifail, 2);
    EXPECT_EQ(small.Num_Points, 3);
    EXPECT_TRUE(Distance_Geometry_Error);

    // Names beyond 12 characters are cut; the list may be its own input.
    Clear_Distance_Geometry_Error();
    Named_Point_List_Type self;
    Allocate_Named_Point_List(4, self, status);
    self.Num_Points = 1;
    self.Point_Names[0] = "ABCDEFGHIJK";
    self.Point_Coordinates[0] = {0.1f, 0.1f, 0.1f};
    Points_Into_New_Cell({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, self, self, ifail);
    EXPECT_EQ(ifail, 0);
    ASSERT_EQ(self.Num_Points, 2);
    EXPECT_EQ(self.Point_Names[0], "ABCDEFGHIJK_");
    EXPECT_NEAR(self.Point_Coordinates[0][0], 0.05f, 1e-6f);
    EXPECT_NEAR(self.Point_Coordinates[1][0], 0.55f, 1e-6f);
}

TEST_F(SettingChange, OrbitClassesOfPoints) {
    Named_Point_List_Type points;
    int status = 0;
    Allocate_Named_Point_List(8, points, status);
    // An empty list: only the classes of the extent are cleared.
    for (int& k : points.Point_Integers) k = 9;
    Set_Point_Orbit_Classes(group_of("P -1"), points);
    EXPECT_EQ(points.Point_Integers, std::vector<int>(8, 0));

    struct Case { const char* group; std::vector<Vec3<float>> x; std::vector<int> classes; };
    const Case cases[] = {
        {"P -1", {{0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.8f, 0.7f}, {1.1f, 0.2f, 0.3f}}, {1, 2, 1, 1, 0, 0, 0, 0}},
        {"I m m m", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0.5f}}, {1, 1, 2, 2, 0, 0, 0, 0}},
        {"P 1", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}}, {1, 2, 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        points.Num_Points = int(c.x.size());
        std::copy(c.x.begin(), c.x.end(), points.Point_Coordinates.begin());
        Set_Point_Orbit_Classes(group_of(c.group), points);
        EXPECT_EQ(points.Point_Integers, c.classes) << c.group;
    }
    // Against the test's own orbits: random points of a few groups, with points of one orbit
    // sharing a class and points of different orbits not.
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> pick(0, 47);
    for (const char* symbol : {"P 21/c", "F d -3 m", "R -3 c", "P 63/m m c"}) {
        const Symmetry_Group_Type g = group_of(symbol);
        const std::vector<V3> seeds = {{0.11, 0.23, 0.37}, {0.0, 0.0, 0.0}, {0.31, 0.07, 0.19}};
        Named_Point_List_Type list;
        Allocate_Named_Point_List(30, list, status);
        std::vector<int> seed_of;
        for (int n = 0; n < 30; ++n) {
            const int s = n % 3;
            const std::vector<V3> o = orbit(seeds[std::size_t(s)], g);
            const V3& y = o[std::size_t(pick(rng)) % o.size()];
            list.Point_Coordinates[std::size_t(n)] = {float(y[0]), float(y[1]), float(y[2])};
            seed_of.push_back(s);
        }
        list.Num_Points = 30;
        Set_Point_Orbit_Classes(g, list);
        for (int a = 0; a < 30; ++a)
            for (int b = 0; b < 30; ++b)
                EXPECT_EQ(list.Point_Integers[std::size_t(a)] == list.Point_Integers[std::size_t(b)],
                          seed_of[std::size_t(a)] == seed_of[std::size_t(b)])
                    << symbol << " " << a << " " << b;
    }
}
