// Magnetic operators on complex coefficients, induced moments and structure records from groups.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/magnetic/magnetic_fields.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
using C = std::complex<float>;

// Checks the magnetic routines in three groups: operators applied to complex coefficients, moments
// induced by a field, and conversions between group and structure records. The small builders
// below supply cells, space groups, a one-atom list and a marked eight-operator group, and the
// tests pass these to the library and compare the results with hand-worked or independently
// computed values. The library reports through the shared Magnetic_Error flag and message and
// leaves the last field in the shared Applied_Magnetic_Field. The fixture therefore clears the
// error around each test, and the field is read straight after the call that sets it.
class Magnetic_Fields : public ::testing::Test {
protected:
    void SetUp() override { Clear_Magnetic_Error(); }
    // ZeroFieldDirection ends with the error raised, so clearing here too keeps it from reaching
    // tests of other fixtures in the same program.
    void TearDown() override { Clear_Magnetic_Error(); }
};

// exp(2 pi i p) R c against a double-precision computation.
TEST_F(Magnetic_Fields, ApplyOperatorComplex) {
    // The three components differ in their real and imaginary parts, so a swapped axis or a lost
    // imaginary part changes the result.
    const Vec3<C> c{C(1.0f, 2.0f), C(-0.5f, 0.0f), C(0.0f, 3.0f)};
    struct Row {
        Mat3<int> r;
        float phase;
    } rows[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.0f},  {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1.0f},
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.5f},  {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, 0.25f},
        {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, 1.0f / 3.0f}, {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, -0.125f},
    };
    // The phase is a fraction of a full turn. Phase 1.0 must therefore give the same as 0.0, and
    // 0.5 changes the sign. In the fourth row R c = (-1-2i, 0.5, 3i), and the quarter turn
    // multiplies it by i, giving (2-i, 0.5i, -3).
    for (const Row& row : rows) {
        Magnetic_Operator_Type op;
        op.Moment_Matrix = row.r;
        op.Inversion_Or_Phase = row.phase;
        const Vec3<C> got = Apply_Magnetic_Operator_Complex(op, c);
        const std::complex<double> f = std::polar(1.0, 2.0 * std::numbers::pi * row.phase);
        for (int i = 0; i < 3; ++i) {
            std::complex<double> want = 0.0;
            // Rows of the matrix act on the column c. The transpose would pass for the diagonal
            // and symmetric matrices of the table, but not for the threefold one with phase 1/3.
            for (int j = 0; j < 3; ++j) want += double(row.r[i][j]) * std::complex<double>(c[j]);
            want *= f;
            EXPECT_NEAR(got[i].real(), want.real(), 1e-5) << row.phase << " " << i;
            EXPECT_NEAR(got[i].imag(), want.imag(), 1e-5) << row.phase << " " << i;
        }
    }
    Magnetic_Operator_Type identity;
    identity.Moment_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    identity.Inversion_Or_Phase = 0.5f;
    const Vec3<C> minus = Apply_Magnetic_Operator_Complex(identity, c);
    // Half a turn is a factor of -1, so each image must cancel its own coefficient. This needs no
    // reference computation and allows a tighter tolerance than the table.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::abs(minus[i] + c[i]), 0.0f, 1e-6f);
}

// Alpha and beta are fixed at 90 degrees, so gamma alone separates the tetragonal cells (90) from
// the hexagonal one (120).
LTMD_Unit_Cell::Cell_Type Cell(float a, float b, float c, float gamma) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {90.0f, 90.0f, gamma}, cell);
    return cell;
}

LTMD_Space_Group_Operations::Symmetry_Group_Type Group(const char* symbol) {
    LTMD_Space_Group_Operations::Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    return g;
}

// The default position is a general one, and Ik starts at ones so that a test can see the
// induced-moment routine set it to zero.
LTMD_Atom_Lists::Magnetic_Site_List_Type One_Atom(const std::array<float, 6>& chi, const Vec3<float>& x = {0.1f, 0.2f, 0.3f}) {
    LTMD_Atom_Lists::Magnetic_Site_List_Type list;
    LTMD_Atom_Lists::Create_Magnetic_Site_List(1, list);
    list.Atom[0].X = x;
    list.Atom[0].Chi = chi;
    list.Atom[0].Ik[0] = {1.0f, 1.0f, 1.0f};
    return list;
}

// The field keeps its direction with the Cartesian length of the strength; M = Chi H.
TEST_F(Magnetic_Fields, InducedMoments) {
    // P 1 holds the identity alone, so symmetry puts no constraint on the tensor and the moments
    // follow from the chi values exactly as the rows give them.
    const auto p1 = Group("P 1");
    struct Row {
        LTMD_Unit_Cell::Cell_Type cell;
        float h;
        Vec3<float> d;
        std::array<float, 6> chi;
        Vec3<float> field;
        Vec3<float> moment;
    } rows[] = {
        {Cell(5, 5, 10, 90), 2.0f, {0, 0, 1}, {1, 1, 1, 0, 0, 0}, {0, 0, 0.2f}, {0, 0, 0.2f}},
        {Cell(5, 5, 10, 90), 2.0f, {1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0.4f, 0, 0}, {0, 0, 0.4f}},
        {Cell(5, 5, 10, 90), 2.0f, {0, 0, 1}, {0, 0, 0, 0, 1, 0}, {0, 0, 0.2f}, {0.2f, 0, 0}},
        // |a + b| = 4 in a hexagonal cell of a = 4.
        {Cell(4, 4, 6, 120), 1.0f, {1, 1, 0}, {2, 3, 1, 0.5f, 0, 0}, {0.25f, 0.25f, 0}, {0.625f, 0.875f, 0}},
    };
    // The field is h d / |d|, with |d| measured in the cell: strength 2 along c = 10 gives 0.2,
    // along a = 5 it gives 0.4. Chi lists the three diagonal terms first, then index 3 couples x
    // with y and index 4 couples x with z. In the last row the field is (0.25, 0.25, 0), so Mx =
    // 2*0.25 + 0.5*0.25 = 0.625 and My = 0.5*0.25 + 3*0.25 = 0.875.
    for (const Row& row : rows) {
        auto atoms = One_Atom(row.chi);
        Induced_Moments_From_Susceptibility(row.cell, p1, row.h, row.d, atoms);
        EXPECT_FALSE(Magnetic_Error);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Applied_Magnetic_Field[i], row.field[i], 1e-6f);
            EXPECT_NEAR(atoms.Atom[0].Rk[0][i], row.moment[i], 1e-6f);
            EXPECT_EQ(atoms.Atom[0].Ik[0][i], 0.0f);
        }
    }
}

// On a fourfold axis the tensor is constrained before the moment is formed, and the listing
// shows the field, the tensor, the constraints and the moment.
TEST_F(Magnetic_Fields, InducedMomentsSiteSymmetryAndListing) {
    const auto g = Group("P 4/m m m");
    // The tensor starts with unequal first two terms and non-zero off-diagonal ones, which the
    // origin of P 4/m m m does not allow, so the checks below hold only if the constraints were
    // applied.
    auto atoms = One_Atom({1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f});
    // The unit has to be open before the call below, which is given the same number, 77, to write
    // its listing on.
    test_support::Report_File report(77, "magnetic_fields_listing");
    ASSERT_TRUE(report.opened());
    Induced_Moments_From_Susceptibility(Cell(5, 5, 10, 90), g, 2.0f, {1, 0, 0}, atoms, 77);
    const auto& chi = atoms.Atom[0].Chi;
    EXPECT_NEAR(chi[0], chi[1], 1e-6f);
    EXPECT_NEAR(chi[3], 0.0f, 1e-6f);
    EXPECT_NEAR(chi[4], 0.0f, 1e-6f);
    EXPECT_NEAR(chi[5], 0.0f, 1e-6f);
    // Only the equality of chi[0] and chi[1] is required, not their value, so the expected moment
    // is formed from the constrained tensor and the field 2/5 = 0.4 along a.
    EXPECT_NEAR(atoms.Atom[0].Rk[0][0], chi[0] * 0.4f, 1e-6f);
    EXPECT_NEAR(atoms.Atom[0].Rk[0][1], 0.0f, 1e-6f);
    EXPECT_NEAR(atoms.Atom[0].Rk[0][2], 0.0f, 1e-6f);
    const std::string out = report.Output();
    EXPECT_NE(out.find(" => Applied Magnetic Field:   0.4000  0.0000  0.0000\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Atom #   1 Chi      values: "), std::string::npos) << out;
    EXPECT_NE(out.find("            Chi constraints: "), std::string::npos) << out;
    EXPECT_NE(out.find("            Induced  Vaviru: "), std::string::npos) << out;
}

// A zero direction has no field: reported, the atoms left alone.
TEST_F(Magnetic_Fields, ZeroFieldDirection) {
    auto atoms = One_Atom({1, 1, 1, 0, 0, 0});
    // Recognisable values, compared exactly afterwards: any moment written before the direction is
    // refused would replace them.
    atoms.Atom[0].Rk[0] = {1.0f, 2.0f, 3.0f};
    Induced_Moments_From_Susceptibility(Cell(5, 5, 10, 90), Group("P 1"), 2.0f, {0, 0, 0}, atoms);
    EXPECT_TRUE(Magnetic_Error);
    EXPECT_EQ(atoms.Atom[0].Rk[0], (Vec3<float>{1.0f, 2.0f, 3.0f}));
}

// Builds a group whose matrices are marks, not the operations its texts describe: the index i goes
// into one element of each matrix and the sign alternates, so a lost or reordered copy shows up.
// Magnetic_Cell_Given and Transform_From_Parent are left for the tests to set, since the
// conversion modes depend on them.
Magnetic_Space_Group_Type Eight_Operator_Group() {
    Magnetic_Space_Group_Type g;
    g.Multiplicity = 8;
    const char* xyz[] = {"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,-y,-z", "x,y,-z", "y,-x,-z", "-y,x,-z"};
    const char* m[] = {"mx,my,mz", "-mx,-my,mz", "-my,mx,mz", "my,-mx,mz", "mx,my,mz", "-mx,-my,mz", "-my,mx,mz", "my,-mx,mz"};
    for (int i = 0; i < 8; ++i) {
        g.Operator_Texts.push_back(xyz[i]);
        g.Moment_Operator_Texts.push_back(m[i]);
        Symmetry_Operator_Type op;
        op.Rotation[0][0] = i;  // a mark to follow the copy
        g.Operators.push_back(op);
        Magnetic_Operator_Type mop;
        mop.Inversion_Or_Phase = i % 2 ? -1.0f : 1.0f;
        mop.Moment_Matrix[2][2] = i;
        g.Magnetic_Operators.push_back(mop);
    }
    g.BNS_Number = "83.45";
    g.BNS_Symbol = "P4/m'";
    g.Parent_Symbol = "P 4/m";
    g.Parent_Number = 83;
    return g;
}

// Mode MC needs Magnetic_Cell_Given. The structure gets a single zero propagation vector and one
// magnetic operator per symmetry operator, which is why the second index below is 0.
TEST_F(Magnetic_Fields, StructureFromGroupInMagneticCell) {
    Magnetic_Space_Group_Type g = Eight_Operator_Group();
    g.Magnetic_Cell_Given = true;
    Magnetic_Structure_Record s;
    Magnetic_Structure_From_Group(g, "MC", s);
    EXPECT_FALSE(Magnetic_Error);
    EXPECT_EQ(s.Model_Name, "Using the magnetic cell");
    EXPECT_EQ(s.Lattice_Letter, "P");
    EXPECT_EQ(s.BNS_Number, "83.45");
    EXPECT_EQ(s.BNS_Symbol, "P4/m'");
    EXPECT_EQ(s.Parent_Number, 83);
    EXPECT_EQ(s.Num_Reduced_Ops, 8);
    EXPECT_EQ(s.Multiplicity, 8);
    EXPECT_EQ(s.Num_Magnetic_Ops, 1);
    EXPECT_EQ(s.Num_Kvectors, 1);
    EXPECT_EQ(s.Kvectors[0], (Vec3<float>{}));
    EXPECT_EQ(s.Num_Lattice_Points, 1);
    ASSERT_EQ(s.Operators.size(), 8u);
    ASSERT_EQ(s.Magnetic_Operator_Texts.size(), 8u);
    ASSERT_EQ(s.Magnetic_Operators.size(), 8u);
    ASSERT_EQ(s.Operator_Texts.size(), 8u);
    // The conversion turns mx, my, mz into u, v, w and appends a zero phase: "-mx,-my,mz" becomes
    // "-u,-v,w, 0.0".
    const char* uvw[] = {"u,v,w, 0.0", "-u,-v,w, 0.0", "-v,u,w, 0.0", "v,-u,w, 0.0",
                         "u,v,w, 0.0", "-u,-v,w, 0.0", "-v,u,w, 0.0", "v,-u,w, 0.0"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.Magnetic_Operator_Texts[i][0], uvw[i]);
        EXPECT_EQ(s.Operators[i], g.Operators[i]);
        EXPECT_EQ(s.Magnetic_Operators[i][0], g.Magnetic_Operators[i]);
        EXPECT_EQ(s.Operator_Texts[i], g.Operator_Texts[i]);
    }
    // Moment texts already in u,v,w notation are copied as they are.
    g.Mxmymz_Notation = false;
    // The text has no blank before its phase and the phase is not zero, so a converted text could
    // not be mistaken for a plain copy.
    g.Moment_Operator_Texts[1] = "-u,-v,w,0.5";
    Magnetic_Structure_From_Group(g, "mc", s);
    EXPECT_EQ(s.Magnetic_Operator_Texts[1][0], "-u,-v,w,0.5");
    // A group without its operator matrices leaves them absent.
    g.Operators.clear();
    // The record still holds eight operators from the earlier calls, so the empty list below shows
    // that old contents are dropped, not merely that nothing was added.
    Magnetic_Structure_From_Group(g, "mc", s);
    EXPECT_TRUE(s.Operators.empty());
    EXPECT_EQ(s.Magnetic_Operators.size(), 8u);
}

TEST_F(Magnetic_Fields, StructureFromGroupInCrystalCell) {
    Magnetic_Space_Group_Type g = Eight_Operator_Group();
    // Mode CC needs the parent group, already set by the builder, and a usable transformation from
    // it; the refusal rows of the next test take these away in turn.
    g.Transform_From_Parent = "a,b,2c;0,0,0";
    Magnetic_Structure_Record s;
    Magnetic_Structure_From_Group(g, "cc", s);
    EXPECT_FALSE(Magnetic_Error);
    EXPECT_EQ(s.Model_Name, "Using the crystal cell and k-ve");
    EXPECT_EQ(s.Lattice_Letter, "P");
    EXPECT_EQ(s.Multiplicity, 8);
}

// Refusals leave the record at its defaults, whatever it held.
TEST_F(Magnetic_Fields, StructureFromGroupRefusals) {
    // The reference is a newly made record passed through the initialiser. Since the initialiser
    // leaves operator arrays alone, starting from a used record would carry old operators into the
    // comparison.
    const Magnetic_Structure_Record defaults = [] {
        Magnetic_Structure_Record d;
        Init_Magnetic_Structure_Record(d);
        return d;
    }();
    struct Row {
        const char* mode;
        bool cell_given;
        int parent_number;
        const char* parent_symbol;
        const char* transform;
        const char* message;
    } rows[] = {
        {"mc", false, 83, "P 4/m", "a,b,c;0,0,0",
         " The magnetic cell in the Magnetic_Space_Group_Type is not provided! Use mode CC!"},
        {"cc", true, 0, "", "a,b,c;0,0,0",
         " This option is available only if the parent group and the transformation has ben provided! Use mode MC!"},
        {"CC", true, 83, "P 4/m", "",
         " This option is available only if the parent group and the transformation has ben provided! Use mode MC!"},
        {"cc", true, 83, "P 4/m", "a,b;0,0,0",
         " This option is available only if the parent group and the transformation has ben provided! Use mode MC!"},
        {"xx", true, 83, "P 4/m", "a,b,c;0,0,0", ""},
        {"", true, 83, "P 4/m", "a,b,c;0,0,0", ""},
    };
    // Each row spoils one requirement of its mode or gives an unknown mode. The transformation
    // "a,b;0,0,0", for example, names two axes where three are needed.
    for (const Row& row : rows) {
        Magnetic_Space_Group_Type g = Eight_Operator_Group();
        g.Magnetic_Cell_Given = row.cell_given;
        g.Parent_Number = row.parent_number;
        g.Parent_Symbol = row.parent_symbol;
        g.Transform_From_Parent = row.transform;
        Magnetic_Structure_Record s;
        Magnetic_Space_Group_Type filled = Eight_Operator_Group();
        filled.Magnetic_Cell_Given = true;
        Magnetic_Structure_From_Group(filled, "mc", s);  // something to empty
        ASSERT_EQ(s.Multiplicity, 8);
        // The error is cleared after the filling call, so what is checked next comes from the
        // refused call alone.
        Clear_Magnetic_Error();
        Magnetic_Structure_From_Group(g, row.mode, s);
        // A row with an empty message expects the flag to stay down, yet the record must still
        // return to its defaults. A caller cannot rely on the flag alone to notice such a refusal.
        EXPECT_EQ(Magnetic_Error, std::string(row.message).size() > 0) << row.mode;
        EXPECT_EQ(Magnetic_Error_Message, row.message) << row.mode;
        EXPECT_TRUE(s == defaults) << row.mode;
    }
}

TEST_F(Magnetic_Fields, GroupFromStructureEmptiesTheGroup) {
    Magnetic_Space_Group_Type g = Eight_Operator_Group();
    // Reset_Magnetic_Space_Group does not touch the irrep data or the operator lists, so matching
    // a fresh record requires the conversion to clear more than that reset does.
    g.Num_Irreps = 2;
    g.Irrep_Id = {"mG1", "mG2"};
    Magnetic_Structure_Record s;
    Magnetic_Group_From_Structure(s, "", g);
    Magnetic_Space_Group_Type fresh;
    Reset_Magnetic_Space_Group(fresh);
    EXPECT_TRUE(g == fresh);
}

}  // namespace
