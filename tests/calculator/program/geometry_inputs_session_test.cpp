// Geometry sessions on inputs that are easy to get wrong: labels with long symmetry codes, CIF
// rows of atoms whose labels the connectivity listing shortens, a cell given with the
// supplements of its angles, matrices and sizes written with fractions, lines that are
// refused after a line of the same keyword was served. The expected values come from gemmi and
// scipy (noted at each case) or from the cell's metric computed here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Read_File;

class GeometryInputs : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    // The number after the text on the screen; NaN, reported, when the text is not there.
    double Value_After(const std::string& text) const {
        const std::size_t at = screen_.find(text);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no [" << text << "] on the screen\n" << screen_;
            return NAN;
        }
        return std::stod(screen_.substr(at + text.size(), 40));
    }
    // The CIF's bond and angle rows checked by gemmi against its atom rows, cell and operators.
    static std::string Geometry_Rows_Check(const std::string& cif) {
        const int status = test_support::Run_Program(
            "/usr/bin/python3", {REFINORA_SOURCE_DIR "/scripts/formats/check_cif_geometry_rows.py", cif}, "",
            "geometry_rows.txt");
        const std::string output = Read_File("geometry_rows.txt");
        return status == 0 ? std::string() : "status " + std::to_string(status) + "\n" + output;
    }
};

// The image of x under operator `number` of the current group.
std::array<double, 3> Image(const std::array<double, 3>& x, int number) {
    const auto& S = Shared_State().SYMMETRY_DATA;
    const std::size_t n = std::size_t(number - 1);
    std::array<double, 3> y{};
    for (std::size_t i = 0; i < 3; ++i)
        y[i] = S.SYMM_OP_ROT[n][i][0] * x[0] + S.SYMM_OP_ROT[n][i][1] * x[1] + S.SYMM_OP_ROT[n][i][2] * x[2] +
               S.SYMM_OP_TRANS[n][i];
    return y;
}

// The distance between two points of the cell 5 5 8 90 90 120.
double Hexagonal_Distance(const std::array<double, 3>& p, const std::array<double, 3>& q) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return std::sqrt(25 * (dx * dx + dy * dy - dx * dy) + 64 * dz * dz);
}

// A label with its code is looked up whole, however long: an 8-character label with a code, a
// 5-character label with a two-digit code, in DIST, DIST_X and ANG.
TEST_F(GeometryInputs, LabelsWithLongSymmetryCodesUseTheirOperator) {
    ASSERT_EQ(Run_File("CELL 5 5 8 90 90 120\nSPGR P 63/m m c\nATOM C1 C 0.1 0.2 0.3\n"
                       "ATOM C1011 C 0.1 0.2 0.3\nATOM Abcdefgh C 0.1 0.2 0.3\n"
                       "DIST C1 C1011_$12\nDIST C1 Abcdefgh_$2\nDIST_X C1 Abcdefgh_$2 0.5\n"
                       "ANG C1011_$12 C1 Abcdefgh_$2\nEND\n"),
              0);
    const std::array<double, 3> x = {0.1, 0.2, 0.3};
    const std::array<double, 3> y12 = Image(x, 12), y2 = Image(x, 2);
    // gemmi: the images of (0.1, 0.2, 0.3) in P 63/m m c lie 4.35890 and 4.09268 A away under
    // -x,-y,z+1/2 and x-y,x,z+1/2.
    const double d1 = Value_After(". d(C1     - C1011_$12) = "), d2 = Value_After(". d(C1     - ABCDEFGH_$2) = ");
    EXPECT_NEAR(d1, Hexagonal_Distance(x, y12), 2e-5);
    EXPECT_NEAR(d1, 4.35890, 2e-5);
    EXPECT_NEAR(d2, Hexagonal_Distance(x, y2), 2e-5);
    EXPECT_NEAR(d2, 4.09268, 2e-5);
    // DIST_X 0.5: the point halfway to the image under operator 2.
    const std::size_t at = screen_.find("> Coordinates of the new atom:");
    ASSERT_NE(at, std::string::npos) << screen_;
    const std::vector<std::string> f = Session_Test::Fields(screen_.substr(at + 30, 40));
    ASSERT_GE(f.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(f[i]), 0.5 * (x[i] + y2[i]), 2e-5) << i;
    // The angle at C1 between its two images, by the cosine rule from the three distances.
    const double d3 = Hexagonal_Distance(y12, y2);
    const double angle = std::acos((d1 * d1 + d2 * d2 - d3 * d3) / (2 * d1 * d2)) * 180.0 / M_PI;
    EXPECT_NEAR(Value_After("C1               - ABCDEFGH_$2      = "), angle, 0.006) << screen_;
    EXPECT_FALSE(Screen_Has("Symmetry operator not available"));
}

// CONN with the CIF output on: the bond and angle rows name the atoms by their whole labels,
// which the listing shows with 5 characters (O1abcd1 and O1abcd2 would both be "O1abc").
TEST_F(GeometryInputs, CifBondAndAngleRowsNameRealAtoms) {
    ASSERT_EQ(Run_File("CELL 10 10 10 90 90 90\nSPGR P 1\nATOM Ti1 Ti4+ 0 0 0\n"
                       "ATOM O1abcd1 O2- 0.19 0 0\nATOM O1abcd2 O2- 0 0.21 0\nACTA\nCONN Ti1 ANG 2.5\nEND\n"),
              0);
    const std::string cif = Read_File("vernadin.cif");
    EXPECT_NE(cif.find("Ti1   O1abcd1     1.90000       . ?\n"), std::string::npos) << cif;
    EXPECT_NE(cif.find("Ti1   O1abcd2     2.10000       . ?\n"), std::string::npos) << cif;
    EXPECT_NE(cif.find("O1abcd1  Ti1   O1abcd2  90.00001 "), std::string::npos) << cif;
    EXPECT_EQ(cif.find("O1abc "), std::string::npos) << cif;
    EXPECT_EQ(Geometry_Rows_Check("vernadin.cif"), "");

    // Rutile with labels of 6 and 8 characters: the rows' labels and site codes give back every
    // distance and angle.
    ASSERT_EQ(Run_File("CELL 4.5937 4.5937 2.9587 90 90 90\nSPGR P 42/m n m\nATOM Titan1 Ti4+ 0 0 0\n"
                       "ATOM Oxygen12 O2- 0.30478 0.30478 0\nACTA\nCONN Titan1 ANG 2.1\nEND\n"),
              0);
    const std::string rutile = Read_File("vernadin.cif");
    EXPECT_NE(rutile.find("Titan1  Oxygen12     1.94857   2_544 ?\n"), std::string::npos) << rutile;
    EXPECT_NE(rutile.find("Oxygen12  Titan1  Oxygen12  98.78727      2_544   2_545   ?\n"), std::string::npos) << rutile;
    EXPECT_EQ(Geometry_Rows_Check("vernadin.cif"), "");
}

// CELL 5 6 7 130 130 130 is taken as 50 50 50; the polyhedron of CONN ... VOL is worked out in
// that cell. gemmi UnitCell(5, 6, 7, 50, 50, 50) gives the Cartesian points and scipy's
// ConvexHull of the five ligands 0.94507 A3; the central atom lies outside the polyhedron.
TEST_F(GeometryInputs, PolyhedronInACellGivenWithSupplementaryAngles) {
    ASSERT_EQ(Run_File("CELL 5 6 7 130 130 130\nSPGR P 1\nATOM A O 0 0 0\nATOM B O 0.3 0.2 0.1\n"
                       "ATOM C O 0.1 0.3 0.1\nATOM D O 0.0 0.1 0.3\nATOM E O 0.2 0.0 0.2\nCONN A VOL 3.2\nEND\n"),
              0);
    const auto& record = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    EXPECT_FLOAT_EQ(record.Angles[0], 50.0f);
    EXPECT_TRUE(Screen_Has("(x,y,z)                 {cart. coord. =   -2.27870   1.12907   0.49348}")) << screen_;
    EXPECT_TRUE(Screen_Has("(x,y,z)                 {cart. coord. =    1.73553   1.08907   1.48044}")) << screen_;
    EXPECT_NEAR(Value_After(">> Polyedron volume = "), 0.94507, 2e-5);
}

// A refused line says why and shows nothing else: not the table or report of the keyword's
// line before it, whose values its flags still hold.
TEST_F(GeometryInputs, ARefusedLinePrintsItsRefusalOnly) {
    EXPECT_EQ(Run_File("WAVE 1.5406\nD_HKL 2.0\nD_HKL 1/2\nSIZE 0.3 0.2 0.1\nSIZE 0.1 0.2\n"
                       "CELL 5 5 5 90 90 90\nDIR_ANG 1 0 0 0 1 0\nDIR_ANG 1 0 0 0 1\nEND\n"),
              1);
    EXPECT_EQ(Count("d(A)     dstar(A-1)"), 1u) << screen_;
    EXPECT_EQ(Count("Crystal dimensions"), 1u) << screen_;
    EXPECT_EQ(Count("-> Angle between them:"), 1u) << screen_;
    EXPECT_TRUE(Screen_Has(">> Error reading file at line: D_HKL !"));
    EXPECT_TRUE(Screen_Has("Warning: 3 arguments are mandatory for SIZE keyword ..."));
    EXPECT_TRUE(Screen_Has("Warning: 6 arguments are mandatory for DIR_ANG keyword ..."));
    // The size the earlier line gave is kept for what needs it.
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    // The same at the prompt.
    ASSERT_EQ(Run_Prompt("SIZE 0.3 0.2 0.1\nSIZE 0.1 0.2\n"), 0);
    EXPECT_EQ(Count("Crystal dimensions"), 1u) << screen_;
}

// The fields of an input line are its own: "ATOM ../Ti Ti4+ ..." after an SPGR line keeps its
// label whole and its species, not "42/m" of the line before; CONN finds the atom by it.
TEST_F(GeometryInputs, AnAtomLineAfterASpaceGroupKeepsItsOwnLabelAndSpecies) {
    ASSERT_EQ(Run_File("CELL 4.5937 4.5937 2.9587 90 90 90\nSPGR P 42/m n m\nATOM ../Ti Ti4+ 0 0 0\n"
                       "ATOM O1 O2- 0.3048 0.3048 0\nCONN ../Ti 2.1\nEND\n"),
              0);
    const auto& atoms = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(atoms.atom_count, 2);
    EXPECT_EQ(atoms.ATOM_LABEL[0], "../Ti");
    EXPECT_EQ(atoms.ATOM_TYP[0], "Ti4+");
    EXPECT_FALSE(Screen_Has("atom not available")) << screen_;
    EXPECT_EQ(Count("(../Ti)-( O1  ): "), 6u) << screen_;  // the TiO6 octahedron of rutile
}

// MATMUL reads each element whole: "1/2" is 0.5 (not 1 and eight zeros); a line with an
// element that is no finite number is asked again.
TEST_F(GeometryInputs, MatmulReadsFractionsAndRefusesNonFiniteElements) {
    ASSERT_EQ(Run_Prompt("MATMUL\n1/2 0 0 0 1 0 0 0 1\n2 0 0 0 2 0 0 0 2\n"
                         "MATMUL\nnan 0 0 0 1 0 0 0 1\n1 0 0 0 1/0 0 0 0 1\n1 2 3 4 5 6 7 8 9\n1,0,0,0,1,0,0,0,1\n"),
              0);
    // diag(1/2, 1, 1) times 2 I.
    Expect_In_Order({"  . matrix 1:", "             0.5000   0.0000   0.0000", "  . matrix 1 * matrix 2:",
                     "             1.0000   0.0000   0.0000", "             0.0000   2.0000   0.0000",
                     "             0.0000   0.0000   2.0000"});
    EXPECT_EQ(Count("... bad input for matrix #1 !!!"), 2u) << screen_;
    Expect_In_Order({"  . matrix 1 * matrix 2:", "  . matrix 1 * matrix 2:", "             1.0000   2.0000   3.0000"});
}

// The formula-unit estimate is the nearest whole number: 0.90345 V / M = 9.02 for C6H12O in
// 1000 A3 gives Z = 9 in the CIF of CREATE_SOLVE (hand: M = 100.161).
TEST_F(GeometryInputs, TheEstimatedZIsTheNearestWholeNumber) {
    ASSERT_EQ(Run_Prompt("CELL 10 10 10 90 90 90\nSPGR P 21/c\nCHEM C6 H12 O1\nCREATE_SOLVE\n"), 0);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 9.0f);
    const std::string cif = Read_File("struct.cif");
    EXPECT_NE(cif.find("_cell_formula_units_Z                     9\n"), std::string::npos) << cif;
}

}  // namespace
