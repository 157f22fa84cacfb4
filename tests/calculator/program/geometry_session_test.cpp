// Geometry sessions run from end to end: the calculator's main program, in-process, reads a
// keyword file (named on the command line, each line at once; or chosen at menu choice 2, read
// whole and run in the fixed order) or keyword lines typed at the prompt, and the geometry
// routines print their listings. Three pieces belong to higher groups and have small stand-ins
// here: the reader of the input-data keywords (CELL, WAVE, SPGR, ATOM, HKL, ZUNIT, SFAC/UNIT,
// CONT, QVEC, SIZE), which stores what that reader stores; the reader of a whole keyword file;
// and the CIF output's block writer. Everything else (the command readers, the executors and
// the routines) is the program's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/services.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Session_Test::F;
using Session_Test::Fields;
using Session_Test::Number;
using Calculator::Shared_State;
using Calculator_Test::Read_File;
using Calculator_Test::Write_File;

const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "data";

// The rows of the CIF loop whose header ends with the item, from `from` on: the lines that
// follow the header up to the first blank line, comment, item or loop.
std::string Loop_Rows(const std::string& cif, const std::string& last_item, std::size_t& from) {
    const std::size_t header = cif.find("\n" + last_item + "\n", from);
    if (header == std::string::npos) {
        from = header;
        return {};
    }
    std::size_t end = header + last_item.size() + 2;
    const std::size_t start = end;
    while (end < cif.size()) {
        const std::size_t next = cif.find('\n', end);
        const std::string line = cif.substr(end, next - end);
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#' || line[0] == '_' ||
            line.starts_with("loop_"))
            break;
        end = next == std::string::npos ? cif.size() : next + 1;
    }
    from = end;
    return cif.substr(start, end - start);
}

constexpr double Pi = 3.14159265358979;
double Rad(double degrees) { return degrees * Pi / 180.0; }

// A cell with its metric tensor, for expected distances and angles.
struct Metric {
    double g[3][3];
    Metric(double a, double b, double c, double al, double be, double ga) {
        const double l[3] = {a, b, c};
        const double cosines[3][3] = {{1, std::cos(Rad(ga)), std::cos(Rad(be))},
                                      {std::cos(Rad(ga)), 1, std::cos(Rad(al))},
                                      {std::cos(Rad(be)), std::cos(Rad(al)), 1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) g[i][j] = l[i] * l[j] * cosines[i][j];
    }
    double Dot(const double* u, const double* v) const {
        double s = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += u[i] * g[i][j] * v[j];
        return s;
    }
    double Distance(const double* p, const double* q) const {
        const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        return std::sqrt(Dot(d, d));
    }
    // The angle between the vectors from a to b and from c to d, in degrees.
    double Angle(const double* a, const double* b, const double* c, const double* d) const {
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {d[0] - c[0], d[1] - c[1], d[2] - c[2]};
        return std::acos(Dot(u, v) / std::sqrt(Dot(u, u) * Dot(v, v))) * 180.0 / Pi;
    }
};

class GeometrySession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    void TearDown() override {
        Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = nullptr;
        Calculator::Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Calculator::Shared_State().ACTIONS.READ_LMK_INPUT_FILE = nullptr;
    }

    // Runs a fixture keyword file of the data folder, named on the command line.
    int Run_Fixture(const std::string& name) {
        fs::copy_file(Data / name, name);
        return Run({name});
    }
    // The number that follows the first occurrence of the text on the screen (after `from`).
    double Value_After(const std::string& text, std::size_t from = 0) const {
        const std::size_t at = screen_.find(text, from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no [" << text << "] on the screen\n" << screen_;
            return NAN;
        }
        return std::stod(screen_.substr(at + text.size(), 40));
    }
};

// ---- cell ----

TEST_F(GeometrySession, ACellIsAcceptedOrRejectedWithItsReport) {
    ASSERT_EQ(Run_File("CELL 5 6 7 90 100 90\n"
                       "ACTA\n"
                       "CELL 500 500 500 90 90 90\n"
                       "CELL 0 6 7 90 90 90\n"
                       "DIST C1 C2\n"
                       "END\n"),
              0);
    // Monoclinic: V = abc sin(beta), a* = 1/(a sin(beta)), c* = 1/(c sin(beta)), beta* = 180 - beta.
    const double s = std::sin(Rad(100.0));
    Expect_Line("                 . unit cell volume : " + F(5 * 6 * 7 * s, 15, 2) + " A3");
    Expect_Line("                 .     a* = " + F(1 / (5 * s), 10, 5) + " (A-1)");
    Expect_Line("                 .     b* = " + F(1.0 / 6, 10, 5) + " (A-1)");
    Expect_Line("                 .     c* = " + F(1 / (7 * s), 10, 5) + " (A-1)");
    Expect_Line("                 .  beta* = " + F(80, 10, 5) + " (deg-1)");
    Expect_Line("                 . reciprocal volume = " + F(1 / (5 * 6 * 7 * s), 10, 5) + " A-3");
    // A 500 A cell is a cell: its report follows, and with ACTA its CIF blocks.
    Expect_Line("                 .     a =  500.00000 (A)");
    Expect_Line("                 . unit cell volume :    125000000.00 A3");
    // The first cell came before ACTA: it is written as with ACTA first, and the 500 A cell that
    // follows has a block of its own, whose cell is the last one.
    const std::string cif = Read_File("vernadin.cif");
    std::size_t banners = 0;
    for (std::size_t at = cif.find("UNIT CELL INFORMATION"); at != std::string::npos;
         at = cif.find("UNIT CELL INFORMATION", at + 1))
        ++banners;
    EXPECT_EQ(banners, 2u) << cif;
    EXPECT_NE(cif.find("_cell_length_a                         5.00000\n"), std::string::npos) << cif;
    const std::size_t last = cif.find("\ndata_cell_2\n");
    ASSERT_NE(last, std::string::npos) << cif;
    EXPECT_NE(cif.find("_cell_length_a                       500.00000\n", last), std::string::npos) << cif;
    // A cell with a zero length is rejected: no report, and the cell is no longer known.
    Expect_Line(" => Bad cell parameters!");
    EXPECT_EQ(Count(". unit cell volume :"), 2u);
    Expect_Line("  CELL keyword is mandatory for interatomic distance calculations");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
}

// ---- d-spacings ----

TEST_F(GeometrySession, HklLinesGiveTheDSpacingListing) {
    ASSERT_EQ(Run_File("CELL 4 4 4 90 90 90\nWAVE 1.5406\nHKL 1 0 0\nEND\n"), 0);
    Expect_Line("    . d_hkl CALCULATIONS");
    Expect_Line("     Wave =    1.54060 A");
    Expect_Line("        h      k      l               d_hkl(A)   stl_hkl(A-1)     Q_hkl(A-1)   theta(deg.)    2theta(deg.)");
    Expect_Line("        1.00   0.00   0.00              4.0000         0.1250         1.5708        11.1031        22.2062");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_HKL, 1);

    // The 2theta shift of SHIFT_2TH reaches the listing: 2theta + 0.1, theta + 0.05.
    ASSERT_EQ(Run_File("CELL 4 4 4 90 90 90\nWAVE 1.5406\nSHIFT_2TH 0.1\nHKL 1 0 0\nEND\n"), 0);
    Expect_Line("        1.00   0.00   0.00              4.0000         0.1250         1.5708        11.1531        22.3062");

    // With a modulation vector each reflection is followed by its satellites hkl - q and hkl + q.
    ASSERT_EQ(Run_File("CELL 4 4 4 90 90 90\nQVEC 0.5 0 0\nHKL 1 0 0 2 0 0\nEND\n"), 0);
    const auto row = [](const std::string& mark, double h) {
        const double d = 4 / h;
        return "    " + mark + F(h, 7, 2) + F(0, 7, 2) + F(0, 7, 2) + "     " + F(d, 15, 4) + "     " +
               F(1 / (2 * d), 10, 4) + "     " + F(2 * Pi / d, 10, 4);
    };
    const std::string listing = row(" ", 1) + "\n  " + row("-", 0.5) + "\n  " + row("+", 1.5) + "\n   \n  " +
                                row(" ", 2) + "\n  " + row("-", 1.5) + "\n  " + row("+", 2.5);
    Expect_Line(listing);
}

TEST_F(GeometrySession, TheFixedOrderListsTheReflectionsOnceWithTheGroupsAbsences) {
    // P 21/c: 0 k 0 with k odd is absent; the listing runs once, after the whole file is read.
    // WAVE 0.71073 is taken as the molybdenum K-alpha-1 line.
    const double a = 5, b = 6, c = 7, beta = 100, lambda = 0.70932;
    ASSERT_EQ(Run_Menu_File("WAVE 0.71073\nHKL 0 1 0\nHKL 0 2 0\nHKL 1 0 2\nCELL 5 6 7 90 100 90\n"
                            "SPGR P 21/c\nEND\n"),
              0);
    EXPECT_EQ(Count(". d_hkl CALCULATIONS"), 1u);
    Expect_Line("        0.00   1.00   0.00      <<< not allowed !");
    // 1/d^2 of a monoclinic cell (b unique).
    const auto row = [&](int h, int k, int l) {
        const double sb = std::sin(Rad(beta)), cb = std::cos(Rad(beta));
        const double inv_d2 = (h * h / (a * a) + l * l / (c * c) - 2 * h * l * cb / (a * c)) / (sb * sb) + k * k / (b * b);
        const double d = 1 / std::sqrt(inv_d2), stl = 1 / (2 * d);
        const double two_theta = 2 * std::asin(lambda / (2 * d)) * 180 / Pi;
        return "     " + F(h, 7, 2) + F(k, 7, 2) + F(l, 7, 2) + "     " + F(d, 15, 4) + "     " + F(stl, 10, 4) +
               "     " + F(4 * Pi * stl, 10, 4) + "     " + F(two_theta / 2, 10, 4) + "     " + F(two_theta, 10, 4);
    };
    Expect_Line(row(0, 2, 0));
    Expect_Line(row(1, 0, 2));
}

// ---- space group from a crystal-system word ----

TEST_F(GeometrySession, ACrystalSystemWordBecomesTheCurrentGroup) {
    struct Case {
        std::string line, symbol;
        int number;
    };
    const std::vector<Case> cases = {{"RINT mono", "P 2", 3}, {"FRIEDEL cubic", "P 2 3", 195}, {"R_INT Hexa", "P 6", 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run_File("SPGR P n m a\n" + c.line + "\nEND\n"), 0);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, c.symbol);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, c.number);
    }
}

// ---- distances and angles ----

TEST_F(GeometrySession, DistancesAnglesAndNewPositionsWithSymmetryCodes) {
    // The fixture's DIST line without its second atom is a line the job could not read.
    ASSERT_EQ(Run_Fixture("geometry_distances.lmk"), 1);
    const Metric m(5, 6, 7, 80, 95, 100);
    const double c1[3] = {0.1, 0.2, 0.3}, o1[3] = {0.25, 0.1, 0.35}, n1[3] = {0.05, 0.4, 0.2};
    const double o1_2[3] = {-0.25, -0.1, -0.35};  // operator 2 of P -1: -x,-y,-z
    const double d = m.Distance(c1, o1);
    EXPECT_NEAR(Value_After(". d(C1     - O1    ) = "), d, 2e-5);
    EXPECT_NEAR(Value_After(". d(C1     - O1_$2 ) = "), m.Distance(c1, o1_2), 2e-5);
    // Angles: at the middle atom, and between two segments (B - A ^ C - D).
    EXPECT_NEAR(Value_After(". O1               - C1               - N1               = "),
                m.Angle(c1, o1, c1, n1), 0.006);
    EXPECT_NEAR(Value_After(". O1_$2            - C1               - N1               = "),
                m.Angle(c1, o1_2, c1, n1), 0.006);
    EXPECT_NEAR(Value_After(". C1               - O1               ^ C1               - N1               = "),
                m.Angle(c1, o1, c1, n1), 0.006);
    // DIST_X 0.5: the midpoint; DIST_PLUS 0.2: 0.2 A beyond O1; DIST_DHA 0.9: the hydrogen
    // 0.9 A from the donor C1, towards the acceptor O1.
    const auto point = [&](double ratio) {
        std::string text;
        for (int i = 0; i < 3; ++i) text += F(c1[i] + ratio * (o1[i] - c1[i]), 10, 5);
        return "                > Coordinates of the new atom:" + text;
    };
    Expect_Line(point(0.5));
    Expect_Line("                > Distance from O1    :    0.20000");
    Expect_Line(point((d + 0.2) / d));
    Expect_Line("                > Distance from C1    :    0.90000");
    Expect_Line(point(0.9 / d));
    // An operator the group does not have, and an unknown label, give their messages and no line.
    Expect_Line("  Warning: 2 arguments are mandatory for DIST keyword ...");
    Expect_Line("   ... Symmetry operator not available ...");
    Expect_Line("   ... XX atom not available ...");
    EXPECT_FALSE(Screen_Has(". d(C1     - O1_$3 )"));
    EXPECT_FALSE(Screen_Has(". d(C1     - XX    )"));
}

// ---- content, weight, densities ----

TEST_F(GeometrySession, ContentGivesWeightAndDensities) {
    ASSERT_EQ(Run_File("CELL 4.594 4.594 2.959 90 90 90\nZUNIT 2\nCONT Ti 2 O 4\nEND\n"), 0);
    const double v = 4.594 * 4.594 * 2.959;
    Expect_Line("          Atomic density ");
    Expect_Line("      Ti          " + F(2 / v * 100, 9, 2));
    Expect_Line("       O          " + F(4 / v * 100, 9, 2));
    Expect_Line("                => Atomic density = " + F(6 / v * 100, 9, 2) + " E22 atoms/cm3");
    // TiO2: weight and electrons of one formula unit; the density from Z, the weight and V.
    const double weight = Shared_State().CONTENT_DATA.MOLECULE.weight;
    EXPECT_NEAR(weight, 47.867 + 2 * 15.999, 0.02);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.total_electrons, 38);
    Expect_Line("   >> Molecular formula:  Ti1 O2");
    Expect_Line("    >> Density (g/cm3)    = " + F(2 * weight / (0.6022 * v), 9, 3));
}

TEST_F(GeometrySession, ContentWithoutZGivesNoWeight) {
    ASSERT_EQ(Run_Menu_File("CONT Ti 2 O 4\nCELL 4.594 4.594 2.959 90 90 90\nEND\n"), 0);
    Expect_Line("          Atomic density ");
    EXPECT_FALSE(Screen_Has("Density (g/cm3)"));
    EXPECT_FALSE(Screen_Has("Molecular features"));
}

// ZUNIT after a formula: the content per cell, the density, F000 and mu are those of the new Z
// (C6H12O, M = 100.16, in 1000 A3: 4 M / (0.6022 V) = 0.665 g/cm3, F000 = 4 x 56 electrons),
// at the prompt as in a job file.
TEST_F(GeometrySession, AZGivenAfterTheFormulaComputesAgainWhatDependsOnIt) {
    const std::string job = "CELL 10 10 10 90 90 90\nWAVE 0.71073\nCHEM C6 H12 O\nZUNIT 4\nWRITE_CHEM\n";
    for (const bool prompt : {false, true}) {
        ASSERT_EQ(prompt ? Run_Prompt(job) : Run_File(job + "END\n"), 0);
        const double weight = 6 * 12.011 + 12 * 1.008 + 15.999;
        EXPECT_NEAR(Shared_State().CONTENT_DATA.MOLECULE.density, 4 * weight / 602.2, 0.0005);
        Expect_Line("    . density                                     :     0.665");
        EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.MOLECULE.F000, 224.0f);
        Expect_Line("   >> F000 =    224.0");
        EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 48.0f);
        // mu counts the atoms of the cell: four times the value of Z = 1 shown before.
        std::vector<double> mu;
        for (std::size_t at = screen_.find("> mu:"); at != std::string::npos; at = screen_.find("> mu:", at + 1))
            mu.push_back(std::strtod(screen_.c_str() + at + 5, nullptr));
        ASSERT_EQ(mu.size(), 2u) << screen_;
        EXPECT_NEAR(mu[1], 4 * mu[0], 0.0001);
    }
}

TEST_F(GeometrySession, AZOfZeroOrBelowIsRefusedAndFailsTheJob) {
    for (const std::string z : {"0", "-4"}) {
        ASSERT_EQ(Run_File("CELL 10 10 10 90 90 90\nZUNIT 2\nCHEM C6 H12 O\nZUNIT " + z + "\nWRITE_CHEM\nEND\n"), 1) << z;
        Expect_Line("  ! Z, the number of formula units in the cell, is a positive number: " + z + " is not taken !");
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 2.0f) << z;
        EXPECT_GT(Shared_State().CONTENT_DATA.MOLECULE.density, 0.0f) << z;
    }
}

TEST_F(GeometrySession, AZOfOneTheUserGaveIsNotReplacedByTheEstimate) {
    // The estimate, 0.90345 V / M to the nearest whole number, would give Z = 11 here (TiO2 in
    // 1000 A3); the user's Z of 1 stays.
    ASSERT_EQ(Run({}, "CELL 10 10 10 90 90 90\nZUNIT 1\nCONT Ti 1 O 2\nSOLVE\nQUIT\n0\n"), 0);
    EXPECT_TRUE(Screen_Has(">> Input command: SOLVE\n"));
    EXPECT_EQ(std::lround(0.90345 * 1000 / Shared_State().CONTENT_DATA.MOLECULE.weight), 11);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 1.0f);
    Expect_Line("    >> Density (g/cm3)    = " + F(Shared_State().CONTENT_DATA.MOLECULE.weight / 602.2, 9, 3));
}

// ---- connectivity ----

TEST_F(GeometrySession, ConnForOneAtomAllAtomsAndOneSpecies) {
    ASSERT_EQ(Run_Fixture("geometry_rutile.lmk"), 0);
    // Ti-O in rutile: two apical bonds in the (110) mirror, four equatorial ones.
    const Metric m(4.594, 4.594, 2.959, 90, 90, 90);
    const double ti[3] = {0, 0, 0}, o_apical[3] = {0.3053, 0.3053, 0}, o_equatorial[3] = {0.1947, -0.1947, 0.5};
    const double apical = m.Distance(ti, o_apical), equatorial = m.Distance(ti, o_equatorial);
    const std::size_t one = screen_.find(">> Input command: CONN TI1\n");
    const std::size_t all = screen_.find(">> Input command: CONN ALL BVS\n");
    const std::size_t species = screen_.find(">> Input command: CONN ALL_O2-\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(all, std::string::npos);
    ASSERT_NE(species, std::string::npos);
    const std::string conn_one = screen_.substr(one, all - one);
    const std::string conn_all = screen_.substr(all, species - all);
    const std::string conn_species = screen_.substr(species);
    EXPECT_NE(conn_one.find("( Ti1 )-( O1  ): " + F(apical, 7, 5)), std::string::npos) << conn_one;
    EXPECT_NE(conn_one.find("( Ti1 )-( O1  ): " + F(equatorial, 7, 5)), std::string::npos);
    EXPECT_EQ(conn_one.find("to atom:  O1"), std::string::npos);
    EXPECT_NE(conn_one.find("   Bond type: TI - O       Num:    6"), std::string::npos);
    // The distribution summary over the six bonds of the octahedron, the lengths as listed (4
    // decimals): four equatorial, two apical.
    const double r1 = std::stod(F(equatorial, 0, 4)), r2 = std::stod(F(apical, 0, 4));
    const double r_eff = std::cbrt(6 / (4 / (r1 * r1 * r1) + 2 / (r2 * r2 * r2)));
    EXPECT_NE(conn_one.find("  >> n_eff =    6\n    >> r_eff =    " + F(r_eff, 12, 5) + "\n    >> <r>   =    " +
                            F((4 * r1 + 2 * r2) / 6, 12, 5) + "\n"),
              std::string::npos)
        << conn_one;
    // ALL: a block for every atom, then the bond valences with the parameters the listing names.
    EXPECT_NE(conn_all.find("to atom:  Ti1"), std::string::npos);
    EXPECT_NE(conn_all.find("to atom:  O1"), std::string::npos);
    const std::size_t parameters = conn_all.find("TI+4 with type  2: O-2  d0= ");
    ASSERT_NE(parameters, std::string::npos) << conn_all;
    const double r0 = std::stod(conn_all.substr(parameters + 28, 6));
    const double b0 = std::stod(conn_all.substr(conn_all.find("B0= ", parameters) + 4, 6));
    const double sum = 2 * std::exp((r0 - apical) / b0) + 4 * std::exp((r0 - equatorial) / b0);
    EXPECT_NE(conn_all.find("Sums:    " + F(sum, 5, 3)), std::string::npos) << conn_all;
    // ALL_O2-: only the atoms of that species text.
    EXPECT_NE(conn_species.find("to atom:  O1"), std::string::npos);
    EXPECT_EQ(conn_species.find("to atom:  Ti1"), std::string::npos);
    // The intermediate listing is not left behind.
    EXPECT_FALSE(fs::exists("nexalo.out"));
    // CIF output: one bond table in the one data block, holding each row of the three listings
    // once: the 8 rows of Ti1 (6 Ti-O, 2 Ti-Ti) and the 14 of O1 that the ALL listing adds (the
    // species listing adds none).
    const std::string cif = Read_File("vernadin.cif");
    std::size_t at = 0;
    const std::string rows = "\n" + Loop_Rows(cif, "_geom_bond_publ_flag", at);
    ASSERT_NE(at, std::string::npos) << cif;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 8 + 14) << rows;
    EXPECT_NE(rows.find("\nTi1   O1    " + F(apical, 10, 5) + "       . ?\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\nTi1   Ti1      2.95900   1_554 ?\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\nO1    O1       2.52989   3_665 ?\n"), std::string::npos) << rows;
    EXPECT_EQ(Loop_Rows(cif, "_geom_bond_publ_flag", at), "") << cif;
    EXPECT_EQ(cif.find("data_vernadin_2"), std::string::npos);
    Session_Test::Expect_Each_Item_Once_Per_Block(Calculator_Test::Read_Lines("vernadin.cif"));
}

TEST_F(GeometrySession, ConnWithVolumeAndShapeFile) {
    ASSERT_EQ(Run_File("ACTA\nCELL 4.594 4.594 2.959 90 90 90\nSPGR P 42/m n m\n"
                       "ATOM Ti1 Ti4+ 0 0 0\nATOM O1 O2- 0.3053 0.3053 0\n"
                       "CONN Ti1 2.5 VOL SHAPE\nEND\n"),
              0);
    // The TiO6 octahedron is centrosymmetric: V = 4/3 |det(v1, v2, v3)| of three of its vertices.
    const double a = 4.594, c = 2.959;
    const double v1[3] = {0.3053 * a, 0.3053 * a, 0}, v2[3] = {0.1947 * a, -0.1947 * a, -0.5 * c},
                 v3[3] = {0.1947 * a, -0.1947 * a, 0.5 * c};
    const double det = v1[0] * (v2[1] * v3[2] - v2[2] * v3[1]) - v1[1] * (v2[0] * v3[2] - v2[2] * v3[0]) +
                       v1[2] * (v2[0] * v3[1] - v2[1] * v3[0]);
    EXPECT_NEAR(Value_After(">> Polyedron volume = "), 4.0 / 3.0 * std::abs(det), 2e-4);
    EXPECT_EQ(Count(". d(TI1  - O1  ) = "), 6u);
    EXPECT_FALSE(Screen_Has("- Ti1 ) = "));  // Ti-Ti at 2.959 A lies beyond 2.5 A
    // The shape-analysis input is written whole.
    std::string shape;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().starts_with("shape_")) shape = entry.path().filename().string();
    ASSERT_FALSE(shape.empty());
    EXPECT_GT(fs::file_size(shape), 0u);
    // The bond rows reach the CIF output.
    EXPECT_EQ(Calculator::Shared_State().CIF_DIST.line_count, 6);
    std::size_t at = 0;
    const std::string rows = Loop_Rows(Read_File("vernadin.cif"), "_geom_bond_publ_flag", at);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6) << rows;

    // NO_Ti leaves the Ti neighbours out, matched against the labels as typed.
    ASSERT_EQ(Run_File("CELL 4.594 4.594 2.959 90 90 90\nSPGR P 42/m n m\nATOM Ti1 Ti4+ 0 0 0\n"
                       "ATOM O1 O2- 0.3053 0.3053 0\nCONN Ti1 VOL NO_Ti\nCONN Ti1 NO_Ti ANG\nEND\n"),
              0);
    EXPECT_EQ(Count(". d(TI1  - O1  ) = "), 6u);
    EXPECT_EQ(Count("- Ti1 ) = "), 0u) << screen_;
    EXPECT_EQ(Count("1   1   1  ( Ti1 )-( Ti1 ): "), 0u);  // no Ti-Ti distance line
    // With ANG the O-Ti-O angles follow: 90 degrees between apical and equatorial bonds, and
    // two angles between equatorial bonds.
    const Metric m(4.594, 4.594, 2.959, 90, 90, 90);
    const double ti[3] = {0, 0, 0}, e1[3] = {0.1947, -0.1947, -0.5}, e2[3] = {0.1947, -0.1947, 0.5},
                 e3[3] = {-0.1947, 0.1947, -0.5};
    std::vector<double> angles;
    const std::string marker = "( O1  )-( Ti1 )-( O1  ): ";
    for (std::size_t at = screen_.find(marker); at != std::string::npos; at = screen_.find(marker, at + 1))
        angles.push_back(std::stod(screen_.substr(at + marker.size(), 12)));
    ASSERT_FALSE(angles.empty()) << screen_;
    for (const double expected : {90.0, m.Angle(ti, e1, ti, e2), m.Angle(ti, e1, ti, e3), 180.0}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(std::any_of(angles.begin(), angles.end(), [&](double a) { return std::abs(a - expected) < 2e-4; }));
    }
}

// ---- displacement parameters, reciprocal-space values, vector angles ----

TEST_F(GeometrySession, ThermConvertsIsotropicAndAnisotropicParameters) {
    ASSERT_EQ(Run_File("THERM BISO 1.5\nTHERM U_IJ 0.01 0.01 0.01 0 0 0\nCELL 4.594 4.594 2.959 90 90 90\n"
                       "THERM BETA 0.01 0.01 0.02 0 0 0\nEND\n"),
              0);
    // Anisotropic values need the cell: the first U_ij line is refused.
    Expect_Line("  Cell parameters has to be known for anisotropic ADP calculations");
    EXPECT_EQ(Count("ANISOTROPIC THERMAL PARAMETERS CONVERSION"), 1u);
    Expect_Line("       1.5000       " + F(1.5 / (8 * Pi * Pi), 6, 4));
    // Beta_ij to B_ij = 4 beta_ij / (a_i* a_j*), U = B / (8 pi^2); on tetragonal axes a* = 1/a.
    const double b11 = 4 * 0.01 * 4.594 * 4.594, b33 = 4 * 0.02 * 2.959 * 2.959;
    Expect_Line("   >> B_ij (A2):   " + F(b11, 10, 5) + F(b11, 10, 5) + F(b33, 10, 5) + F(0, 10, 5) + F(0, 10, 5) +
                F(0, 10, 5));
    const double u11 = b11 / (8 * Pi * Pi), u33 = b33 / (8 * Pi * Pi);
    Expect_Line("   >> Ueq  (A2):   " + F((2 * u11 + u33) / 3, 10, 5));
}

TEST_F(GeometrySession, ReciprocalSpaceValuesWithAndWithoutWavelength) {
    ASSERT_EQ(Run_File("STL 0.25\nWAVE 1.5406\nD_HKL 2.0\nEND\n"), 0);
    Expect_Line("        0.25000        3.14159        2.00000        0.50000");
    const double theta = std::asin(1.5406 / 4.0) * 180 / Pi;
    const std::string head = "        2.00000        0.50000        0.25000        3.14159";
    const std::size_t row = screen_.find(head);
    ASSERT_NE(row, std::string::npos) << screen_;
    std::istringstream values(screen_.substr(row + head.size(), 40));
    double theta_read = 0, two_theta_read = 0;
    values >> theta_read >> two_theta_read;
    EXPECT_NEAR(theta_read, theta, 2e-5);
    EXPECT_NEAR(two_theta_read, 2 * theta, 2e-5);
}

// A spacing beyond the limiting sphere (lambda / 2d above 1) has no diffraction angle: its row
// says so instead of theta 180 and 2theta 360; the spacing within reach keeps its angles.
TEST_F(GeometrySession, ASpacingBeyondTheLimitingSphereHasNoAngle) {
    ASSERT_EQ(Run_File("WAVE 1.5406\nD_HKL 0.5 2.0\nEND\n"), 0);
    Expect_Line("        0.50000        2.00000        1.00000       12.56637             --             --");
    Expect_Line("   > 1 value lies beyond the limiting sphere (lambda x sin(theta)/lambda above 1): no reflection"
                " diffracts there at this wavelength (--).");
    EXPECT_FALSE(Screen_Has("360.00000"));
    EXPECT_TRUE(Screen_Has("        2.00000        0.50000        0.25000        3.14159" +
                           F(std::asin(1.5406 / 4.0) * 180 / Pi, 15, 5)));
}

// A fraction is its quotient in DIST_X, DIST_PLUS and the vector angles, never its numerator:
// DIST_X 1/2 is the midpoint, DIST_PLUS 1/2 0.5 A beyond the second atom, and DIR_ANG and
// REC_ANG read the components after a fraction too.
TEST_F(GeometrySession, FractionsOfDistancesAndVectorsAreTheirQuotients) {
    ASSERT_EQ(Run_File("CELL 5.64 5.64 5.64 90 90 90\nSPGR P 1\nATOM Na1 Na 0 0 0\nATOM O1 O 0.1 0.2 0.3\n"
                       "DIST_X Na1 O1 1/2\nDIST_X 1/3 Na1 O1\nDIST_PLUS Na1 O1 1/2\nEND\n"),
              0);
    const auto point = [](double t) { return F(0.1 * t, 10, 5) + F(0.2 * t, 10, 5) + F(0.3 * t, 10, 5); };
    const double d = 5.64 * std::sqrt(0.14);
    EXPECT_TRUE(Screen_Has("> Coordinates of the new atom:" + point(0.5))) << screen_;
    EXPECT_TRUE(Screen_Has("> Coordinates of the new atom:" + point(1.0 / 3.0)));
    EXPECT_TRUE(Screen_Has("> Distance from O1    :    0.50000"));
    EXPECT_TRUE(Screen_Has("> Coordinates of the new atom:" + point((d + 0.5) / d)));
    EXPECT_FALSE(Screen_Has("Warning"));

    // Hexagonal a = 3: [1 0 0] . [1/2 1 0] = 9 (1/2 + cos 120) = 0, so 90 degrees; in reciprocal
    // space gamma* = 60 and cos = (1/2 + 1/2) / sqrt(1/4 + 1 + 1/2).
    ASSERT_EQ(Run_File("CELL 3 3 5 90 90 120\nDIR_ANG 1 0 0 1/2 1 0\nREC_ANG 1/2 1 0 1 0 0\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("-> Vector 2:   0.5000  1.0000  0.0000")) << screen_;
    EXPECT_TRUE(Screen_Has("-> Vector 1:   0.5000  1.0000  0.0000"));
    EXPECT_TRUE(Screen_Has("-> Angle between them:" + F(90.0, 9, 4) + " degrees"));
    EXPECT_TRUE(Screen_Has("-> Angle between them:" + F(std::acos(1.0 / std::sqrt(1.75)) * 180 / Pi, 9, 4) + " degrees"));
    EXPECT_FALSE(Screen_Has("Warning"));
}

TEST_F(GeometrySession, AQuotedSlashFormAtThePromptComputesItsOwnValue) {
    // An earlier STL line must not stand in for the quoted form's result.
    ASSERT_EQ(Run_Prompt("CELL 5 5 5 90 90 90\nWAVE 1.5406\nSTL 0.1\n'SINTHETA/WAVE' 0.2\n"), 0);
    const std::size_t quoted = screen_.find("Input command: 'SINTHETA/WAVE' 0.2");
    ASSERT_NE(quoted, std::string::npos) << screen_;
    const std::string after = screen_.substr(quoted);
    EXPECT_EQ(after.find("Error reading"), std::string::npos) << after;
    // d = 1 / (2 sin(theta)/lambda), 2theta = 2 asin(lambda sin(theta)/lambda).
    const std::string head = "        0.20000        " + F(4 * Pi * 0.2, 7, 5) + "        " + F(1 / (2 * 0.2), 7, 5);
    const std::size_t row = after.find(head);
    ASSERT_NE(row, std::string::npos) << after;
    std::istringstream values(after.substr(row + head.size(), 60));
    double dstar = 0, theta = 0, two_theta = 0;
    values >> dstar >> theta >> two_theta;
    EXPECT_NEAR(two_theta, 2 * std::asin(1.5406 * 0.2) * 180 / Pi, 2e-5);
    EXPECT_NEAR(two_theta, 35.892, 1e-3);
    EXPECT_EQ(after.find("        0.10000 "), std::string::npos) << after;
}

TEST_F(GeometrySession, AnglesBetweenDirectAndReciprocalVectors) {
    ASSERT_EQ(Run_File("CELL 5 6 7 90 100 90\nDIR_ANG 1 0 0 0 0 1\nREC_ANG 1 0 0 0 0 1\nEND\n"), 0);
    Expect_Line(" -> Vector 1:   1.0000  0.0000  0.0000 Length:   5.0000 A");
    Expect_Line(" -> Vector 2:   0.0000  0.0000  1.0000 Length:   7.0000 A");
    Expect_Line(" -> Angle between them: 100.0000 degrees");
    const double s = std::sin(Rad(100));
    Expect_Line(" -> Vector 1:   1.0000  0.0000  0.0000 Length:   " + F(1 / (5 * s), 6, 4) + " A-1");
    Expect_Line(" -> Angle between them:  80.0000 degrees");
}

// ---- centroids, crystal size ----

TEST_F(GeometrySession, CentroidOfLabelsAsTyped) {
    ASSERT_EQ(Run_File("CELL 5 5 5 90 90 90\nATOM O1 O 0.1234 0.5678 -0.1\nATOM O2 O 0.1034 0.6078 0.5\n"
                       "ATOM Fe1 Fe 0.9 0.9 0.9\nBARY O1 O2\nBARY fe1 O1\nEND\n"),
              0);
    Expect_Line("     O1  :    0.12340   0.56780  -0.10000     v =   -0.01000   0.02000   0.30000");
    Expect_Line("     centroid coordinates:    0.11340   0.58780   0.20000");
    // Labels match with their letter case: fe1 is not Fe1.
    Expect_Line("   ... fe1 atom not available ...");
}

TEST_F(GeometrySession, CrystalSizeVolumeAndRadius) {
    ASSERT_EQ(Run_Menu_File("ACTA\nSIZE 0.3 0.1 0.2\nEND\n"), 0);
    Expect_Line("            > Crystal size (mm)   :   0.100  0.200  0.300");  // kept in ascending order
    const double v = 0.3 * 0.1 * 0.2;
    Expect_Line("      . Crystal volume (mm3)             : " + F(v, 8, 5));
    Expect_Line("      . Crystal equiv. radius <Req> (mm) : " + F(std::cbrt(3 * v / (4 * Pi)), 8, 5));
    // The CIF crystal block reads the sorted sizes, in file mode too.
    const std::string cif = Read_File("vernadin.cif");
    const std::size_t max = cif.find("_exptl_crystal_size_max ");
    ASSERT_NE(max, std::string::npos) << cif;
    EXPECT_EQ(Fields(cif.substr(max, cif.find('\n', max) - max)), (std::vector<std::string>{"_exptl_crystal_size_max", "0.300"}));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MIN, 0.1f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MID, 0.2f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MAX, 0.3f);
}

// ---- the fixed order of a keyword file read whole ----

TEST_F(GeometrySession, TheFixedOrderRunsEachGeometryStepOnce) {
    // The connectivity reader wants the cell, group and atoms before it.
    ASSERT_EQ(Run_Menu_File("CELL 5 6 7 80 95 100\nSPGR P -1\nATOM C1 C 0.1 0.2 0.3\nATOM O1 O 0.25 0.1 0.35\n"
                            "ATOM N1 N 0.05 0.4 0.2\n"
                            "BARY C1 O1 N1\nREC_ANG 1 0 0 0 1 0\nDIR_ANG 1 0 0 0 1 0\nTHETA 10\nSTL 0.3\n"
                            "CONN C1 2.0\nANG O1 C1 N1\nDIST C1 O1\nTHERM BISO 1\nHKL 1 0 0\nCONT C 2 O 2 N 2\n"
                            "ZUNIT 2\nSIZE 0.1 0.2 0.3\nWAVE 0.71073\nEND\n"),
              0);
    // The steps in the executor's order, whatever the order of the lines; each once.
    const std::vector<std::string> steps = {
        ". unit cell volume :",     "Crystal dimensions",     "Atomic density \n",
        "Molecular features",       ">> Density (g/cm3)",     ". d_hkl CALCULATIONS",
        "> HM symbol : P -1",       "ISOTROPIC THERMAL PARAMETERS CONVERSION",
        ". DISTANCES CALCULATIONS", ". ANGLES CALCULATIONS",   "==> Centroid #:   1",
        "Distances less than  2.0000  to atom:  C1",           "STL(A-1)         Q(A-1)",
        "Theta(deg)           d(A)", "vectors of the direct space",
        "vectors of the reciprocal space"};
    std::size_t at = screen_.find("Input VERNADIN file: job.lmk");
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Count(step), 1u);
        const std::size_t found = screen_.find(step);
        ASSERT_NE(found, std::string::npos);
        EXPECT_GT(found, at);
        at = found;
    }
    // The file's values reach the routines: d(C1-O1), theta 10 deg at 0.71073 A locked to the
    // molybdenum line (0.70932 A: the content was given without BEAM), 1/a* of P -1.
    const Metric m(5, 6, 7, 80, 95, 100);
    const double c1[3] = {0.1, 0.2, 0.3}, o1[3] = {0.25, 0.1, 0.35};
    EXPECT_NEAR(Value_After(". d(C1     - O1    ) = "), m.Distance(c1, o1), 2e-5);
    EXPECT_NEAR(Value_After("        10.00000"), 0.70932 / (2 * std::sin(Rad(10))), 2e-5);
}

// A keyword file read whole runs its distances and angles with the file's cell, whatever the
// order of its lines; one that gives no cell says so where they would run.
TEST_F(GeometrySession, AKeywordFileReadWholeMayGiveItsCellAfterTheDistances) {
    ASSERT_EQ(Run_Menu_File("DIST Fe1 O1\nANG O1 Fe1 O2\nCELL 6 7 8 90 100 90\nATOM Fe1 Fe 0.11 0.23 0.31\n"
                            "ATOM O1 O 0.41 0.13 0.07\nATOM O2 O 0.11 0.33 0.31\nEND\n"),
              0);
    EXPECT_FALSE(Screen_Has("CELL keyword is mandatory")) << screen_;
    const Metric m(6, 7, 8, 90, 100, 90);
    const double fe1[3] = {0.11, 0.23, 0.31}, o1[3] = {0.41, 0.13, 0.07}, o2[3] = {0.11, 0.33, 0.31};
    const double d = Value_After(". d(FE1    - O1    ) = ");
    EXPECT_NEAR(d, m.Distance(fe1, o1), 2e-5);
    EXPECT_NEAR(d, 2.935414, 2e-5);  // cctbx's unit_cell.distance
    EXPECT_NEAR(Value_After(". O1               - FE1              - O2               = "), m.Angle(fe1, o1, fe1, o2), 0.006);

    ASSERT_EQ(Run_Menu_File("DIST Fe1 O1\nANG O1 Fe1 O2\nATOM Fe1 Fe 0.11 0.23 0.31\nEND\n"), 0);
    Expect_In_Order({"  CELL keyword is mandatory for interatomic distance calculations",
                     "  CELL keyword is mandatory for interatomic angle calculation"});
    EXPECT_FALSE(Screen_Has(". d(FE1"));
}

// ---- keyboard mode ----

TEST_F(GeometrySession, AtThePromptEachDistanceLineReplacesThePair) {
    ASSERT_EQ(Run({}, "CELL 10 10 10 90 90 90\nATOM C1 C 0 0 0\nATOM C2 C 0.1 0 0\nATOM C3 C 0 0.2 0\n"
                      "DIST C1 C2\nDIST C1 C3\nQUIT\n0\n"),
              0);
    Expect_Line("              . d(C1     - C2    ) =    1.00000 A");
    Expect_Line("              . d(C1     - C3    ) =    2.00000 A");
    EXPECT_EQ(Count(". d(C1     - C2    ) ="), 1u);
}

TEST_F(GeometrySession, ShapeFilesAtThePromptForASpeciesAndALabelWithAPathCharacter) {
    ASSERT_EQ(Run({}, "CELL 4.594 4.594 2.959 90 90 90\nSPGR P 42/m n m\nATOM Ti1 Ti4+ 0 0 0\n"
                      "ATOM O\\1 O2- 0.3053 0.3053 0\nCONN ALL_Ti4+ 2.5 SHAPE\nCONN O\\1 2.5 SHAPE\nQUIT\n0\n"),
              0);
    // ALL_X: one file per atom of the species, named after the atom's label; a path character
    // of a label does not reach the file name.
    EXPECT_TRUE(fs::exists("shape_Ti1.dat")) << screen_;
    EXPECT_TRUE(fs::exists("shape_O_1.dat")) << screen_;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(".")) files += entry.path().filename().string().starts_with("shape_");
    EXPECT_EQ(files, 2u);
}

TEST_F(GeometrySession, MatmulAndDiagAtThePrompt) {
    ASSERT_EQ(Run({}, "MATMUL\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8 9\n1,0,0,0,1,0,0,0,1\n"
                      "DIAG 2 0 0 0 3 0 0 0 1\nDIAG 1/2 0 0 0 10/3 0 0 0 1/20\nQUIT\n0\n"),
              0);
    Expect_Line("  ... bad input for matrix #1 !!! ");
    Expect_Line("  . matrix 1 * matrix 2:");
    Expect_Line("             1.0000   2.0000   3.0000");
    Expect_Line("             7.0000   8.0000   9.0000");
    Expect_Line("      Eigen Value        ----      Eigen vector             ");
    Expect_Line("        2.00000          ----    1.00000    0.00000    0.00000");
    Expect_Line("        3.00000          ----    0.00000    1.00000    0.00000");
    Expect_Line("        1.00000          ----    0.00000    0.00000    1.00000");
    // Fractions are read in full: 10/3 and 1/20, not their prefixes.
    Expect_Line("        0.50000          ----    1.00000    0.00000    0.00000");
    Expect_Line("        3.33333          ----    0.00000    1.00000    0.00000");
    Expect_Line("        0.05000          ----    0.00000    0.00000    1.00000");
}

TEST_F(GeometrySession, TheEndOfInputEndsTheMatrixPrompt) {
    ASSERT_EQ(Run({}, "MATMUL\n1 2 3\n"), 0);
    EXPECT_EQ(Count("Enter matrix #1 components"), 2u);
    EXPECT_FALSE(Screen_Has(". matrix 1 * matrix 2:"));
}

}  // namespace
