// VTK structured grids and PDB files against fixtures laid out from their record layouts, the
// binary block of the grids read back by a reader of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/export/visualiser_export.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/export/export_fixture.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

using namespace LTMD_Visualiser_Export;
namespace fs = std::filesystem;
using LTMD::Vec3;

namespace {

using export_test::f32;
using export_test::i32;
using export_test::u32;

// Goes through the library's setter instead of filling lengths and angles by hand, since the tests
// here check Cartesian coordinates computed with the cell.
LTMD_Unit_Cell::Cell_Type make_cell(float a, float b, float c, float al, float be, float ga) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {al, be, ga}, cell);
    return cell;
}

// The PDB file of one atom in the group of the symbol.
void Write_One_Atom(const char* group_symbol, const LTMD_Unit_Cell::Cell_Type& cell, const char* chem_symbol,
                    Vec3<float> x, const std::string& name) {
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(group_symbol, group);
    // A group without operators is reported here with its symbol, before the caller's record
    // counts go wrong. The check does not stop the function, so the file is still attempted.
    EXPECT_GT(group.Multiplicity, 0) << group_symbol;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(1, atoms);
    atoms.Atom[0].Chem_Symbol = chem_symbol;
    atoms.Atom[0].X = x;
    Write_PDB_File(cell, group, atoms, name);
}

// A VTK file taken apart: its header lines, the appended block and what follows it.
struct Vtk_File {
    std::vector<std::string> header;  // the 13 lines before the underscore
    // The lengths start at -1, so a file that broke off in its header cannot pass for one with
    // empty blocks, whose lengths are 0.
    std::int32_t points_length = -1;
    std::vector<float> points;
    std::int32_t values_length = -1;
    std::vector<float> values;
    std::string tail;                 // everything after the values
};

// Finds the binary part by counting lines, not by parsing XML: 13 header lines, the underscore,
// then two blocks, each a 4-byte length followed by that many bytes of floats. A header with fewer
// line feeds returns early with both lengths at -1; a truncated block throws from the checked
// reads.
Vtk_File read_vtk(const std::string& b) {
    Vtk_File f;
    std::size_t at = 0;
    for (int n = 0; n < 13; ++n) {
        const std::size_t end = b.find('\n', at);
        if (end == std::string::npos) return f;
        f.header.push_back(b.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(b.at(at), '_');
    const std::size_t base = at + 1;  // offsets count from here
    f.points_length = i32(b, base);
    // A negative length is taken as 0 before the cast to an unsigned type, which would otherwise
    // turn it into a huge loop count.
    for (std::size_t k = 0; k < std::size_t(std::max(f.points_length, 0)) / 4; ++k) f.points.push_back(f32(b, base + 4 + 4 * k));
    // The second block starts right after the first one's data: with 96 bytes of points its length
    // stands at base + 100.
    const std::size_t values_at = base + 4 + std::size_t(std::max(f.points_length, 0));
    f.values_length = i32(b, values_at);
    for (std::size_t k = 0; k < std::size_t(std::max(f.values_length, 0)) / 4; ++k) f.values.push_back(f32(b, values_at + 4 + 4 * k));
    f.tail = b.substr(values_at + 4 + std::size_t(std::max(f.values_length, 0)));
    return f;
}

// Line feeds are dropped and a last line counts with or without one, so the number of lines equals
// the number of records in a PDB file.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class Export : public export_test::Export_Fixture {};

}  // namespace

// Checks the header against a stored file, the values exactly, and the points through their dot
// products, which a skewed cell with three different angles makes sensitive to mistaken axes or
// angles.
TEST_F(Export, VtkTwoByTwoByTwoGridInATriclinicCell) {
    const auto cell = make_cell(5.13f, 6.27f, 7.44f, 77.3f, 84.9f, 101.6f);
    Grid_3D<float> g(2, 2, 2);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) g(i, j, k) = float(i + 2 * j + 4 * k) - 2.5f;
    Write_VTK_Structured_Grid(g, cell, 0, 1, 0, 1, 0, 1, base("rho"));
    ASSERT_FALSE(Visualiser_Export_Error) << Visualiser_Export_Error_Message;
    const std::string b = test_support::Read_File(base("rho.vts"));
    const Vtk_File f = read_vtk(b);
    EXPECT_EQ(f.header, lines_of(test_support::Read_File(REFINORA_TEST_DATA "/vtk_2x2x2_header.txt")));
    // 8 points of 3 floats make 96 bytes, and 8 values make 32.
    EXPECT_EQ(f.points_length, 96);
    EXPECT_EQ(f.values_length, 32);
    ASSERT_EQ(f.points.size(), 24u);
    ASSERT_EQ(f.values.size(), 8u);
    // Cartesian images of the fractional points 0 and 0.5, x fastest, from the cell parameters:
    // the length of each point vector and its angles to the others follow from the metric alone.
    std::size_t p = 0;
    const double d = 3.14159265358979 / 180;
    // Upper triangle of the metric tensor, with squared lengths on the diagonal and products such
    // as a b cos(gamma) beside it. The zeros below are placeholders that the lambda never reads.
    const double gm[3][3] = {{5.13 * 5.13, 5.13 * 6.27 * std::cos(101.6 * d), 5.13 * 7.44 * std::cos(84.9 * d)},
                             {0, 6.27 * 6.27, 6.27 * 7.44 * std::cos(77.3 * d)},
                             {0, 0, 7.44 * 7.44}};
    // Dot product of two fractional vectors through the metric. For i > j it takes the mirrored
    // element, since the tensor is symmetric.
    const auto metric = [&](const double u[3], const double v[3]) {
        double s = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += u[i] * (i <= j ? gm[i][j] : gm[j][i]) * v[j];
        return s;
    };
    std::vector<std::array<double, 3>> frac, cart;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i, p += 3) {
                // Two points across a box from 0 to 1 lie at 0 and 0.5, because the far face is
                // left out.
                frac.push_back({0.5 * i, 0.5 * j, 0.5 * k});
                cart.push_back({f.points[p], f.points[p + 1], f.points[p + 2]});
                EXPECT_EQ(f.values[p / 3], g(i, j, k));
            }
    // Dot products do not depend on how the Cartesian axes are laid in the cell, so the test does
    // not prescribe an orientation. For the point (0.5, 0, 0) with itself the value is 5.13 * 5.13
    // / 4, about 6.579.
    for (std::size_t m = 0; m < frac.size(); ++m)
        for (std::size_t n = 0; n < frac.size(); ++n) {
            const double dot = cart[m][0] * cart[n][0] + cart[m][1] * cart[n][1] + cart[m][2] * cart[n][2];
            EXPECT_NEAR(dot, metric(frac[m].data(), frac[n].data()), 1e-4) << m << " " << n;
        }
    // The dot products allow a small deviation, but the origin of the box must map to exact zeros.
    EXPECT_EQ(cart[0], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(f.tail, "\n</AppendedData>\n</VTKFile>\n");
}

// The step is (hi - lo) / n and not (hi - lo) / (n - 1): three points from 0.2 to 0.8 lie at 0.2,
// 0.4 and 0.6. The upper bound is left out, as it would repeat the first point when the box spans
// a whole period.
TEST_F(Export, VtkPointsCoverTheBoxAsAPeriodicGrid) {
    struct Case { std::array<int, 3> n; float lo, hi; std::vector<float> x; };
    const Case cases[] = {
        {{3, 1, 1}, 0.2f, 0.8f, {0.2f, 0.4f, 0.6f}},
        {{4, 1, 1}, 0.0f, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f}},
        {{2, 1, 1}, -0.5f, 0.5f, {-0.5f, 0.0f}},
    };
    const auto cubic = make_cell(4, 4, 4, 90, 90, 90);
    for (const Case& c : cases) {
        const Grid_3D<float> g(c.n[0], c.n[1], c.n[2], 1.0f);
        Write_VTK_Structured_Grid(g, cubic, c.lo, c.hi, 0, 1, 0, 1, base("row"));
        const Vtk_File f = read_vtk(test_support::Read_File(base("row.vts")));
        ASSERT_EQ(f.points.size(), 3 * c.x.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            // In a cubic cell with edge 4 the Cartesian x is four times the fractional one, so
            // 0.25 becomes 1.0.
            EXPECT_NEAR(f.points[3 * i], 4 * c.x[i], 2e-6f) << i;
            EXPECT_NEAR(f.points[3 * i + 1], 0.0f, 1e-6f);
        }
    }
}

TEST_F(Export, VtkWithAZeroExtent) {
    Grid_3D<float> g;
    g.Extents = {3, 0, 2};
    Write_VTK_Structured_Grid(g, make_cell(4, 4, 4, 90, 90, 90), 0, 1, 0, 1, 0, 1, base("flat") + "  ");
    ASSERT_TRUE(fs::exists(base("flat.vts")));
    const Vtk_File f = read_vtk(test_support::Read_File(base("flat.vts")));
    ASSERT_EQ(f.header.size(), 13u);
    // An extent of n points is written as 0 to n - 1, so the empty axis reads "0 -1" while the
    // other two keep their ranges.
    EXPECT_EQ(f.header[2], "<StructuredGrid WholeExtent=\"0 2 0 -1 0 1\">");
    EXPECT_EQ(f.header[3], "<Piece Extent=\"0 2 0 -1 0 1\">");
    // The values start at offset 4 because the empty points block still has its 4-byte length
    // word.
    EXPECT_NE(f.header[8].find("offset=\"4\""), std::string::npos);
    EXPECT_EQ(f.points_length, 0);
    EXPECT_EQ(f.values_length, 0);
    EXPECT_EQ(f.tail, "\n</AppendedData>\n</VTKFile>\n");
}

TEST_F(Export, VtkAndPdbRefusals) {
    const auto cell = make_cell(4, 4, 4, 90, 90, 90);
    Write_VTK_Structured_Grid(Grid_3D<float>(2, 2, 2), cell, 0, 1, 0, 1, 0, 1, base("nowhere/rho") + " ");
    EXPECT_TRUE(Visualiser_Export_Error);
    EXPECT_EQ(Visualiser_Export_Error_Message, "Error opening the file: " + base("nowhere/rho") + ".vts");

    Clear_Visualiser_Export_Error();
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", group);
    // The atom list is empty, yet the call must fail: the refusal comes from opening the file, not
    // from the content.
    Write_PDB_File(cell, group, LTMD_Atom_Lists::Site_Atom_List_Type{}, base("nowhere/s"));
    EXPECT_TRUE(Visualiser_Export_Error);
    EXPECT_EQ(Visualiser_Export_Error_Message, "Error opening the file: " + base("nowhere/s") + ".pdb");
    EXPECT_FALSE(fs::exists(base("nowhere")));

    // A grid beyond the 32-bit block lengths is refused before anything is written; the extents
    // alone say so, no values are needed.
    Clear_Visualiser_Export_Error();
    Grid_3D<float> huge;
    // 179,000,000 points of 12 bytes need 2,148,000,000 bytes, just over the signed 32-bit limit
    // of 2,147,483,647. With 178 layers the length would be 2,136,000,000 and still fit.
    huge.Extents = {1000, 1000, 179};
    Write_VTK_Structured_Grid(huge, cell, 0, 1, 0, 1, 0, 1, base("huge"));
    EXPECT_TRUE(Visualiser_Export_Error);
    EXPECT_FALSE(fs::exists(base("huge.vts")));
}

TEST_F(Export, PdbFileOfAMonoclinicGroupInAnOrthogonalMetric) {
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", group);
    ASSERT_EQ(group.Multiplicity, 4);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(3, atoms);
    // Besides an atom at the origin and one in a general position, the Cl atom has coordinates of
    // 1 and below 0, so the stored file also covers positions given outside the cell.
    const struct { const char* symbol; Vec3<float> x; } given[] = {
        {"Fe", {0, 0, 0}}, {"O", {0.1f, 0.2f, 0.3f}}, {"Cl", {1.0f, -0.25f, 0.5f}}};
    for (int k = 0; k < 3; ++k) {
        atoms.Atom[std::size_t(k)].Chem_Symbol = given[k].symbol;
        atoms.Atom[std::size_t(k)].X = given[k].x;
    }
    Write_PDB_File(make_cell(5, 6, 7, 90, 90, 90), group, atoms, base("s") + "  ");
    ASSERT_FALSE(Visualiser_Export_Error) << Visualiser_Export_Error_Message;
    // The sign of a zero is no fact of the layout.
    auto unsign = [](std::string s) {
        // The replacement is as long as what it replaces, so the columns stay put, and each pass
        // removes one minus sign, so the loop ends.
        for (std::size_t at; (at = s.find("-0.000")) != std::string::npos;) s.replace(at, 6, " 0.000");
        return s;
    };
    EXPECT_EQ(unsign(test_support::Read_File(base("s.pdb"))),
              test_support::Read_File(REFINORA_TEST_DATA "/pdb_p21c_orthorhombic.pdb"));

    // An empty list: the eight records before the atoms only.
    atoms.N_Atoms = 0;
    Write_PDB_File(make_cell(5, 6, 7, 90, 90, 90), group, atoms, base("s"));
    const std::vector<std::string> lines = lines_of(test_support::Read_File(base("s.pdb")));
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.back().substr(0, 6), "SCALE3");
}

// Reads the SCALE matrix from the file and applies it to the printed coordinates, so the two kinds
// of record are checked against each other without a second cell computation.
TEST_F(Export, PdbScaleRecordsUndoTheAtomCoordinates) {
    struct Case { const char* group; float cell[6]; std::size_t images; };
    // The atom lies in a general position of every group, so the number of records equals the full
    // multiplicity, centring included: 8 for C 2/c and 24 for P 63/m m c.
    const Case cases[] = {
        {"P -1", {5.13f, 6.27f, 7.44f, 77.3f, 84.9f, 101.6f}, 2},
        {"C 2/c", {9.7f, 8.9f, 5.3f, 90, 105.6f, 90}, 8},
        {"P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, 24},
    };
    for (const Case& c : cases) {
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.group, group);
        const auto cell = make_cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        LTMD_Atom_Lists::Allocate_Atom_List(1, atoms);
        atoms.Atom[0].Chem_Symbol = "Si";
        atoms.Atom[0].X = {0.1234f, 0.3456f, 0.0789f};
        Write_PDB_File(cell, group, atoms, base("m"));
        const std::vector<std::string> lines = lines_of(test_support::Read_File(base("m.pdb")));
        ASSERT_EQ(lines.size(), 8 + c.images) << c.group;
        double s[3][3];
        for (int n = 0; n < 3; ++n) {
            const std::string& r = lines[std::size_t(5 + n)];
            ASSERT_EQ(r.size(), 55u);
            EXPECT_EQ(r.substr(6, 4), "    ");
            EXPECT_EQ(r.substr(40, 15), "        0.00000");
            // After the record name and four blanks the three matrix elements take 10 columns
            // each, starting at 10, 20 and 30. Cutting by position also works where numbers touch
            // without a blank.
            for (int j = 0; j < 3; ++j) s[n][j] = std::stod(r.substr(std::size_t(10 + 10 * j), 10));
        }
        // CRYST1: symbol left-justified in columns 56-66, M in 67-70.
        const std::string& cryst = lines[1];
        ASSERT_EQ(cryst.size(), 70u);
        // Column 55 is a blank and the symbol fills the next 11, so "P 63/m m c" with its 10
        // characters is followed by one blank.
        EXPECT_EQ(cryst.substr(54, 12), " " + std::string(c.group) + std::string(11 - std::strlen(c.group), ' '));
        EXPECT_EQ(std::stoi(cryst.substr(66, 4)), group.Multiplicity);
        std::vector<Vec3<float>> seen;
        for (std::size_t k = 0; k < c.images; ++k) {
            const std::string& r = lines[8 + k];
            ASSERT_EQ(r.size(), 78u) << r;
            EXPECT_EQ(std::stoi(r.substr(6, 5)), int(k + 1));
            EXPECT_EQ(r.substr(11, 5), "   Si");
            EXPECT_EQ(r.substr(16, 14), std::string(14, ' '));
            EXPECT_EQ(r.substr(54, 12), "  1.00  0.00");
            EXPECT_EQ(r.substr(66, 12), std::string(10, ' ') + "Si");
            double xc[3], fr[3];
            for (int j = 0; j < 3; ++j) xc[j] = std::stod(r.substr(std::size_t(30 + 8 * j), 8));
            // The SCALE rows times the Cartesian coordinates give back fractions of the cell.
            for (int i = 0; i < 3; ++i) fr[i] = s[i][0] * xc[0] + s[i][1] * xc[1] + s[i][2] * xc[2];
            // Back in the cell, and distinct from every other image.
            for (int i = 0; i < 3; ++i) {
                // Coordinates are printed to 0.001, so a position at the edge of the cell may come
                // back slightly outside 0 to 1.
                EXPECT_GT(fr[i], -1e-3);
                EXPECT_LT(fr[i], 1.0 + 1e-3);
            }
            // The sum of the three differences must exceed the printing error, or two records
            // would describe the same position.
            for (const Vec3<float>& q : seen)
                EXPECT_GT(std::fabs(q[0] - fr[0]) + std::fabs(q[1] - fr[1]) + std::fabs(q[2] - fr[2]), 1e-3);
            seen.push_back({float(fr[0]), float(fr[1]), float(fr[2])});
        }
        // Image 1 is the atom's own position.
        EXPECT_NEAR(seen[0][0], 0.1234f, 2e-3f);
        EXPECT_NEAR(seen[0][1], 0.3456f, 2e-3f);
        EXPECT_NEAR(seen[0][2], 0.0789f, 2e-3f);
    }
}

// Atoms on special sites as files give them (1/3 written 0.33333 or 0.3333, a coordinate a hair off
// a centre, whose image wraps to 0.99999): one record per position of the site, as many as its
// multiplicity in International Tables A.
TEST_F(Export, PdbSpecialSitesGivenToFewDecimals) {
    // The record count is that of the site, not of the group: in P 63/m m c the 24 operators must
    // merge to 2 positions although 0.33333 is not quite 1/3. In the P -1 case the image of z =
    // 1e-6 wraps to just below 1, so the two match only if distances are taken across the cell
    // border.
    struct Case { const char* group; float cell[6]; Vec3<float> x; std::size_t records; };
    const Case cases[] = {
        {"P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, {0.33333f, 0.66667f, 0.25f}, 2},  // 2c
        {"P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, {0.3333f, 0.6667f, 0.75f}, 2},    // 2d
        {"P -3 m 1", {4.0f, 4.0f, 6.0f, 90, 90, 120}, {0.33333f, 0.66667f, 0.2f}, 2},     // 2d
        {"F d -3 m", {8.4f, 8.4f, 8.4f, 90, 90, 90}, {0.125f, 0.125f, 0.125f}, 8},       // 8a
        {"P -1", {5, 6, 7, 80, 85, 95}, {0.5f, 0.5f, 1.0e-6f}, 1},                        // 1e
    };
    for (const Case& c : cases) {
        Write_One_Atom(c.group, make_cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]), "Mg", c.x,
                       base("w"));
        const std::vector<std::string> lines = lines_of(test_support::Read_File(base("w.pdb")));
        // Compared with EXPECT, so a failing site does not keep the later ones from being tested.
        EXPECT_EQ(lines.size(), 8 + c.records) << c.group << " " << c.x[0] << " " << c.x[2];
    }
}

TEST_F(Export, PdbSerialNumbersRunAcrossAtomsAndSymbolsSitInTheirColumns) {
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P -1", group);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(2, atoms);
    atoms.Atom[0].Chem_Symbol = "O";
    atoms.Atom[0].X = {0, 0, 0};  // on the centre: one record
    atoms.Atom[1].Chem_Symbol = "Ni";
    atoms.Atom[1].X = {0.1f, 0.2f, 0.3f};  // two records, the second at (0.9, 0.8, 0.7)
    Write_PDB_File(make_cell(10, 10, 10, 90, 90, 90), group, atoms, base("p"));
    const std::vector<std::string> lines = lines_of(test_support::Read_File(base("p.pdb")));
    // Eight leading records, one for the O atom, whose inverted image falls on itself, and two for
    // Ni.
    ASSERT_EQ(lines.size(), 11u);
    // A blank, the symbol padded to 11 columns, then the multiplicity right-justified in 4.
    EXPECT_EQ(lines[1].substr(54, 16), " P -1          2");
    // The symbol appears twice with different alignment: right-justified to end in column 16, and
    // left-justified from column 77, which leaves a blank after the one-letter O.
    EXPECT_EQ(lines[8], "ATOM      1    O                 0.000   0.000   0.000  1.00  0.00          O ");
    EXPECT_EQ(lines[9], "ATOM      2   Ni                 1.000   2.000   3.000  1.00  0.00          Ni");
    // The serial number goes on from the previous atom instead of restarting, and the inverted
    // coordinates are wrapped into the cell: -0.1 becomes 0.9, printed as 9.000 with an edge of
    // 10.
    EXPECT_EQ(lines[10], "ATOM      3   Ni                 9.000   8.000   7.000  1.00  0.00          Ni");
}

// gemmi, a PDB reader of the field, takes the group back from the CRYST1 record: the symbol from
// columns 56-66, a setting of 12 characters ("I 41/a c d:1") in its form without blanks, the
// cell from its columns and one atom site per ATOM record.
TEST_F(Export, PdbGroupReadBackByGemmi) {
    struct Case { const char* group; float gamma; const char* gemmi_group; int records; };
    // A short symbol comes back from the reader in its full form, "P 21/c" as "P 1 21/c 1", and "R
    // -3 c" with gamma 120 as the hexagonal setting "R -3 c:H".
    const Case cases[] = {
        {"P 21/c", 90, "P 1 21/c 1", 4},
        {"P -1", 90, "P -1", 2},
        {"R -3 c", 120, "R -3 c:H", 36},
        {"I 41/a c d:1", 90, "I 41/a c d:1", 32},
        {"P 1 21/c 1", 90, "P 1 21/c 1", 4},
    };
    test_support::Scratch_Directory here("pdb_gemmi", true);
    // Prints one line per path: the symbol as read, the group found for it or None, the cell
    // edges, and the number of atom sites, 0 if the file has no model.
    std::string script =
        "import gemmi, sys\n"
        "for path in sys.argv[1:]:\n"
        "    st = gemmi.read_structure(path)\n"
        "    g = st.find_spacegroup()\n"
        "    print('%s|%s|%.3f %.3f %.3f|%d' % (st.spacegroup_hm, g.xhm() if g else None,\n"
        "          st.cell.a, st.cell.b, st.cell.c, sum(1 for _ in st[0].all()) if len(st) else 0))\n";
    test_support::Write_File(here.path() / "groups.py", script);
    // The script comes first and the PDB paths follow in the order of the cases, so its output
    // lines match the expected text built in the same loop.
    std::vector<std::string> args{(here.path() / "groups.py").string()};
    std::string expected;
    int k = 0;
    for (const Case& c : cases) {
        const std::string name = base("g" + std::to_string(++k));
        // The position is a general one, so the atom count equals the group's multiplicity. One
        // cell serves the cases because its equal a and b suit the tetragonal group and, with
        // gamma 120, the hexagonal axes as well.
        Write_One_Atom(c.group, make_cell(10, 10, 20, 90, 90, c.gamma), "C", {0.1234f, 0.2345f, 0.3456f}, name);
        ASSERT_FALSE(Visualiser_Export_Error) << Visualiser_Export_Error_Message;
        args.push_back(name + ".pdb");
        std::string symbol = c.group;
        // Symbols of up to 11 characters are expected with their blanks; "I 41/a c d:1" has 12 and
        // becomes "I41/acd:1".
        if (symbol.size() > 11) std::erase(symbol, ' ');
        expected += symbol + "|" + c.gemmi_group + "|10.000 10.000 20.000|" + std::to_string(c.records) + "\n";
    }
    const fs::path out = here.path() / "groups.txt";
    // Needs python3 at this path with the gemmi module installed: if the import fails, the exit
    // status is not 0 and the test fails here, before the outputs are compared.
    ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", args, "", out.string()), 0) << test_support::Read_File(out);
    EXPECT_EQ(test_support::Read_File(out), expected);
}
