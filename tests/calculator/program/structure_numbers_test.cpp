// The built calculator on small structures whose numbers a user reads: distances of a cell
// given with esds (as refined files give it), bond-valence sums of a half-occupied site, atom
// labels with primes, and a neutron wavelength that stays a neutron wavelength.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

using Calculator_Test::Read_File;
using Calculator_Test::Write_File;

class StructureNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    std::string Run(const std::string& job) {
        Write_File("job.lmk", job);
        EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, ""), 0);
        return Read_File("stdout.txt");
    }
    Calculator_Test::Scratch_Folder folder_;
};

// The numbers after "text" on the lines that hold it.
std::vector<double> Numbers_After(const std::string& screen, const std::string& text) {
    std::vector<double> found;
    for (std::size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
        found.push_back(std::strtod(screen.c_str() + at + text.size(), nullptr));
    return found;
}

// Rutile with the esds of a refinement: CONN lists the bonds of Ti1 (2 at d1, 4 at d2, computed
// here from the cell), with no esd of the cell alone attached.
TEST_F(StructureNumbers, DistancesOfACellWithEsdsAreListed) {
    const std::string screen = Run("CELL 4.5937(5) 4.5937(5) 2.9587(3) 90 90 90\n"
                                   "SPGR P 42/m n m\n"
                                   "ATOM Ti1 TI4+ 0 0 0 0.3\n"
                                   "ATOM O1 O2- 0.3048(2) 0.3048(2) 0 0.4\n"
                                   "CONN Ti1 2.5\n"
                                   "END\n");
    const std::vector<double> d = Numbers_After(screen, "( Ti1 )-( O1  ):");
    ASSERT_EQ(d.size(), 6u) << screen;
    const double a = 4.5937, c = 2.9587, x = 0.3048;
    const double d1 = x * a * std::sqrt(2.0);
    const double d2 = std::sqrt(2.0 * std::pow((0.5 - x) * a, 2) + std::pow(0.5 * c, 2));
    int short_bonds = 0, long_bonds = 0;
    for (double v : d) {
        if (std::fabs(v - d2) < 1e-4) ++short_bonds;
        if (std::fabs(v - d1) < 1e-4) ++long_bonds;
    }
    EXPECT_EQ(short_bonds, 4) << screen;
    EXPECT_EQ(long_bonds, 2) << screen;
    EXPECT_EQ(screen.find("( Ti1 )-( O1  ): 1.98012("), std::string::npos);
}

// Corundum with Al at half occupancy: each Al-O bond counts half, so O's sum is half that of the
// full structure (O has Al neighbours only).
TEST_F(StructureNumbers, BondValencesAreWeightedByTheNeighboursOccupancy) {
    const auto sum = [this](const char* occupancy) {
        const std::string screen = Run(std::string("CELL 4.7602 4.7602 12.9933 90 90 120\nSPGR R -3 c\n") +
                                       "ATOM Al1 AL3+ 0 0 0.35216 0.3 " + occupancy +
                                       "\nATOM O1 O2- 0.30624 0 0.25 0.3 1.0\nCONN O1 2.5 BVS\nEND\n");
        const std::vector<double> s = Numbers_After(screen, "Sums:");
        EXPECT_EQ(s.size(), 1u) << screen;
        return s.empty() ? 0.0 : s[0];
    };
    const double full = sum("1.0"), half = sum("0.5");
    EXPECT_GT(full, 1.5);
    EXPECT_NEAR(half, full / 2, 0.002);
}

// The bond-valence block under CONN is the central atom's own, whatever its label shares with
// another's first four or five characters (the listing's widths): Na1a's one bond of 2.80 A gives
// s = exp((2.15 - 2.80) / 0.37) = 0.173, not Na1ab's 2.50 A bond (0.388). An atom without
// neighbours (K1) gets its own warning and nothing of the next atom's block; a label of six
// characters keeps both its blocks and is said to be shown cut.
TEST_F(StructureNumbers, ConnListsTheCentralAtomsOwnBondValenceBlock) {
    const std::string cell = "CELL 10 10 10 90 90 90\nSPGR P 1\n";
    const double s_280 = std::exp((2.15 - 2.80) / 0.37), s_250 = std::exp((2.15 - 2.50) / 0.37);
    std::string screen = Run(cell + "ATOM Na1ab Na+ 0 0 0\nATOM Cl1 Cl- 0.25 0 0\n"
                                    "ATOM Na1a Na+ 0.5 0.5 0.5\nATOM Cl2 Cl- 0.5 0.5 0.78\nCONN Na1a BVS\nEND\n");
    std::vector<double> bonds = Numbers_After(screen, "(Na1a)-(Cl2 ) :  2.8000(   0)");
    ASSERT_EQ(bonds.size(), 1u) << screen;
    EXPECT_NEAR(bonds[0], s_280, 0.0005);
    EXPECT_EQ(screen.find("(Na1a)-(Cl1 )"), std::string::npos) << screen;
    EXPECT_EQ(Numbers_After(screen, "Sums:"), std::vector<double>{0.173});

    screen = Run(cell + "ATOM K1 K+ 0.5 0.5 0.5\nATOM Na2 Na+ 0.5 0 0.5\nATOM Cl2 Cl- 0.5 0 0.78\nCONN K1 BVS\nEND\n");
    EXPECT_NE(screen.find("=> Warning!! atom: K1                   is non-coordinated"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("coordination of atom: Na2"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Sums:"), std::string::npos) << screen;

    screen = Run(cell + "ATOM Na1abc Na+ 0 0 0\nATOM Cl1 Cl- 0.25 0 0\nATOM Na2 Na+ 0.5 0 0.5\n"
                        "ATOM Cl2 Cl- 0.5 0 0.78\nCONN Na1abc BVS\nEND\n");
    EXPECT_NE(screen.find("(Na1ab)-( Cl1 ): 2.50000"), std::string::npos) << screen;
    bonds = Numbers_After(screen, "(Na1a)-(Cl1 ) :  2.5000(   0)");
    ASSERT_EQ(bonds.size(), 1u) << screen;
    EXPECT_NEAR(bonds[0], s_250, 0.0005);
    EXPECT_EQ(screen.find("(Na2 )-(Cl2 )"), std::string::npos) << screen;
    EXPECT_NE(screen.find("> The blocks above are those of Na1abc, shown as Na1ab (Na1a in the bond-valence block)"),
              std::string::npos);
}

// Labels with primes, as many published CIFs have them, are read whole in keyword lines.
TEST_F(StructureNumbers, PrimedLabelsNameTheirOwnAtoms) {
    const std::string screen = Run("CELL 10 11 12 90 90 90\nSPGR P 1\n"
                                   "ATOM C13 C 0.1 0.1 0.1\nATOM C14 C 0.2 0.1 0.1\n"
                                   "ATOM C13' C 0.5 0.5 0.5\nATOM C14'' C 0.5 0.6 0.5\n"
                                   "DIST C13' C14''\nCONN C13' 1.5\nEND\n");
    EXPECT_NE(screen.find(". d(C13'   - C14'' ) =    1.10000 A"), std::string::npos) << screen;
    EXPECT_EQ(screen.find(". d(C13    - C14   )"), std::string::npos);
    EXPECT_NE(screen.find("to atom: C13'"), std::string::npos);
}

// Under a neutron beam a wavelength near an anode line is kept: no lock, no X-ray beam.
TEST_F(StructureNumbers, ANeutronWavelengthIsNotLockedToAnAnodeLine) {
    const std::string screen = Run("BEAM NEUTRONS\nWAVE 1.54\nEND\n");
    EXPECT_EQ(screen.find("locked to the K-alpha1"), std::string::npos) << screen;
}

// NIGGLI after a centred group reduces the lattice, not the centred cell taken as primitive.
// The reduced cells are cctbx's: crystal.symmetry(cell, group).niggli_cell().unit_cell(); the
// last row, a primitive group, is the given cell in order.
TEST_F(StructureNumbers, TheNiggliCellOfACentredGroupIsThatOfItsLattice) {
    struct Case {
        const char* cell;
        const char* group;
        std::array<double, 6> niggli;
    };
    const Case cases[] = {
        {"9.8 5.6 7.3 90 117.3 90", "C 1 2/m 1", {5.6, 5.64358, 7.23382, 67.77138, 67.22766, 60.25512}},
        {"4 4 4 90 90 90", "F m -3 m", {2.82843, 2.82843, 2.82843, 60, 60, 60}},
        {"5 5 13 90 90 120", "R -3", {5, 5, 5.20683, 61.30557, 61.30557, 60}},
        {"5.5 6.5 9.1 90 90 90", "I m m m", {5.5, 6.23117, 6.23117, 62.87541, 63.81126, 63.81126}},
        {"7 8 9 90 90 90", "A m m 2", {6.02080, 6.02080, 7, 90, 90, 96.73292}},
        {"9.1 6.5 5.5 90 90 90", "P m m m", {5.5, 6.5, 9.1, 90, 90, 90}},
    };
    const char* labels[] = {".     a =", ".     b =", ".     c =", ".  alfa =", ".  beta =", ". gamma ="};
    for (const Case& c : cases) {
        const std::string screen = Run(std::string("CELL ") + c.cell + "\nSPGR " + c.group + "\nNIGGLI\nEND\n");
        const std::string reduced = screen.substr(std::min(screen.find("Niggli cell parameters"), screen.size()));
        for (int i = 0; i < 6; ++i) {
            const std::vector<double> v = Numbers_After(reduced, labels[i]);
            ASSERT_FALSE(v.empty()) << c.group << "\n" << screen;
            EXPECT_NEAR(v[0], c.niggli[i], 2e-4) << c.group << " " << labels[i];
        }
        EXPECT_EQ(reduced.find("is centred") != std::string::npos, std::string(c.group) != "P m m m") << reduced;
    }
}

// A formula with a symbol of no element gives no weight, density or mu: the job says so and ends
// with status 1, where a formula of known elements ends with 0.
TEST_F(StructureNumbers, AFormulaWithAnUnknownSymbolFailsTheJob) {
    const struct {
        const char* formula;
        int status;
    } cases[] = {{"Xx2 O", 1}, {"Si O2", 0}, {"O2 Qq", 1}};
    for (const auto& c : cases) {
        Write_File("job.lmk", std::string("CELL 4.9134 4.9134 5.4052 90 90 120\nZUNIT 3\nCHEM ") + c.formula + "\nEND\n");
        EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, ""), c.status) << c.formula;
        const std::string screen = Read_File("stdout.txt");
        EXPECT_EQ(screen.find("of the job could not be made") != std::string::npos, c.status == 1)
            << c.formula << "\n" << screen;
    }
}

// Corundum in rhombohedral axes with the group named without its setting: the group is read in
// those axes (not in hexagonal ones, where 2 1 0 would be absent and every site 36-fold).
// Moduli and multiplicities from cctbx: the hexagonal structure (Al 0 0 0.35216, O 0.30624 0
// 1/4, B 0.3) changed to R -3 c :R by "-y+z,x+z,-x+y+z", "it1992" factors with the f' and f''
// of Cu K-alpha1 the calculator takes (Al 0.205 0.246, O 0.047 0.032), direct summation.
TEST_F(StructureNumbers, ARhombohedralCellReadsTheGroupInRhombohedralAxes) {
    const std::string screen = Run("CELL 5.12948 5.12948 5.12948 55.2915 55.2915 55.2915\nSPGR R -3 c\nWAVE 1.5406\n"
                                   "ATOM Al1 Al 0.35216 0.35216 0.35216 0.3\nATOM O1 O 0.25 0.55624 -0.05624 0.3\n"
                                   "SF_HKL 2 1 0 1 0 -1 1 1 0\nLIST_ATOMS\nEND\n");
    EXPECT_NE(screen.find("is read in them, as 'R -3 c:R'"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("is absent in the current space group"), std::string::npos) << screen;
    const struct {
        const char* row;
        int multiplicity;
        double modulus;
    } rows[] = {{"  2   1   0", 12, 24.9062}, {"  1   0  -1", 6, 20.6277}, {"  1   1   0", 6, 15.7517}};
    for (const auto& r : rows) {
        const std::vector<double> v = Numbers_After(screen, r.row);
        ASSERT_FALSE(v.empty()) << r.row << "\n" << screen;
        const std::size_t at = screen.find(r.row);
        std::vector<double> f;
        std::istringstream in(screen.substr(at + std::string(r.row).size(), screen.find('\n', at) - at));
        for (double x; in >> x;) f.push_back(x);
        ASSERT_GE(f.size(), 5u) << r.row;
        EXPECT_EQ(f[0], r.multiplicity) << r.row;
        EXPECT_NEAR(f[4], r.modulus, 2e-3) << r.row;
    }
    // Site multiplicities in rhombohedral axes: Al on 4c, O on 6e.
    EXPECT_TRUE(std::regex_search(screen, std::regex("Al1 +Al +0\\.35216 .* 4\\s*\\n"))) << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex("O1 +O +0\\.25000 .* 6\\s*\\n"))) << screen;
}

// A CONN limit that is not taken (a decimal comma, beyond 15 A, MAX= beyond 25 A) is said, with
// the distance used instead; a limit in range is used and nothing is said.
TEST_F(StructureNumbers, AConnLimitNotTakenIsSaid) {
    const struct {
        const char* limit;
        const char* used;
        bool said;
    } cases[] = {{"2,5", "3.0000", true}, {"20", "3.0000", true}, {"MAX=30", "3.0000", true},
                 {"2.5", "2.5000", false}, {"MAX=4", "4.0000", false}};
    for (const auto& c : cases) {
        const std::string screen = Run(std::string("CELL 4.5937 4.5937 2.9587 90 90 90\nSPGR P 42/m n m\n"
                                                   "ATOM Ti1 TI 0 0 0 0.3\nATOM O1 O 0.3048 0.3048 0 0.4\nCONN Ti1 ") +
                                       c.limit + "\nEND\n");
        EXPECT_NE(screen.find(std::string("Distances less than  ") + c.used), std::string::npos) << c.limit << "\n" << screen;
        EXPECT_EQ(screen.find(std::string("CONN: the limit '") + c.limit + "' is not taken") != std::string::npos, c.said)
            << c.limit << "\n" << screen;
    }
}

// The 2theta shift of SHIFT_2TH reaches the plain GEN_HKL list (no atoms) as it reaches HKL and
// the list with structure factors: 2theta(111) of Fm-3m a = 5.4 A at 1.5406 A, plus 0.1.
TEST_F(StructureNumbers, TheTwoThetaShiftReachesEveryGeneratedList) {
    const double shifted = 2.0 * std::asin(1.5406 * std::sqrt(3.0) / (2.0 * 5.4)) * 180.0 / M_PI + 0.1;
    char plain[16], with_atoms[16];
    std::snprintf(plain, sizeof plain, "%.3f", shifted);
    std::snprintf(with_atoms, sizeof with_atoms, "%.5f", shifted);
    const std::string screen = Run("CELL 5.4 5.4 5.4 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nSHIFT_2TH 0.1\n"
                                   "GEN_HKL 2TH=20 MAX=50 OUT\nATOM Si1 Si 0 0 0\nGEN_HKL 2TH=20 MAX=50 OUT\nEND\n");
    const std::size_t atoms = screen.find("Input command: ATOM");
    ASSERT_NE(atoms, std::string::npos) << screen;
    const std::size_t row = screen.find("       1    1   1   1     8       0.16038     2.01533     3.11769");
    ASSERT_LT(row, atoms) << screen;
    EXPECT_EQ(screen.substr(row, screen.find('\n', row) - row),
              "       1    1   1   1     8       0.16038     2.01533     3.11769         " + std::string(plain));
    EXPECT_NE(screen.find(with_atoms, atoms), std::string::npos) << with_atoms;
}

// |Fc|^2 of a heavy structure fills its F14.3 column (about 1.1e9 for 2 0 0 of 2 x 192 U in
// F m -3 m): SF_HKL and GEN_HKL write it apart from the column before, so each row still reads
// as its numbers, the last one |Fc|^2 (and I/Imax after it for GEN_HKL).
TEST_F(StructureNumbers, LargeStructureFactorsStayColumnsOfTheirOwn) {
    const std::string screen = Run("CELL 30 30 30 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\n"
                                   "ATOM U1 U 0.01 0.02 0.03 0.1\nATOM U2 U 0.02 0.03 0.04 0.1\n"
                                   "SF_HKL 2 0 0\nGEN_HKL 2THETA_MIN=5 2THETA_MAX=6.5 OUT\nEND\n");
    const struct {
        const char* row;       // the start of the row, after its number
        std::size_t fields;    // numbers after h k l
        std::size_t f2;        // index of |Fc|^2 among them
    } rows[] = {{"      1      2   0   0    6", 8, 7}, {"      2      2   0   0      6", 10, 8}};
    for (const auto& r : rows) {
        const std::size_t at = screen.find(r.row);
        ASSERT_NE(at, std::string::npos) << r.row << "\n" << screen;
        std::istringstream in(screen.substr(at + std::string(r.row).size(), screen.find('\n', at) - at - std::string(r.row).size()));
        std::vector<double> f;
        for (std::string word; in >> word;) f.push_back(std::strtod(word.c_str(), nullptr));
        ASSERT_EQ(f.size(), r.fields) << screen.substr(at, 200);
        const double modulus = f[3];
        EXPECT_GT(modulus, 30000.0);
        EXPECT_NEAR(f[r.f2], modulus * modulus, 1e-5 * modulus * modulus) << screen.substr(at, 200);
    }
}

// THERM with a kind it does not know ("U", or none before the values of THERM_SHELX) converts
// nothing: the line is refused and the job ends with status 1; a known kind converts (Biso =
// 8 pi^2 Uiso).
TEST_F(StructureNumbers, AThermKindNotKnownIsRefused) {
    const struct {
        const char* line;
        int status;
    } cases[] = {{"THERM U 0.0125", 1}, {"THERM_SHELX 0.01 0.02 0.03 0 0.004 0 0", 1}, {"THERM UISO 0.0125", 0}};
    for (const auto& c : cases) {
        Write_File("job.lmk", std::string("CELL 5 6 7 90 100 90\n") + c.line + "\nEND\n");
        EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, ""), c.status) << c.line;
        const std::string screen = Read_File("stdout.txt");
        EXPECT_EQ(screen.find("Unknown argument for THERM") != std::string::npos, c.status == 1) << c.line << "\n" << screen;
        if (c.status == 0) {
            const std::vector<double> b = Numbers_After(screen, "0.0125");
            ASSERT_FALSE(b.empty()) << screen;
            EXPECT_NEAR(b.back(), 8 * M_PI * M_PI * 0.0125, 1e-4) << screen;
        }
    }
}

// CaTiO3 written by gemmi (scripts/formats/cif_fixtures.py) with its symbol in the spellings
// other programs write, without an operator loop: each reads as P n m a and CONN gives the six
// Ti-O bonds that gemmi's cell and group give (1.95231, 1.96215, 1.98853 A, two each). A symbol of
// no group, or none, gives no group to work in: the job ends with status 1.
TEST_F(StructureNumbers, ACifNamedByACompactSymbolGivesItsBonds) {
    std::ifstream in(std::string(REFINORA_SOURCE_DIR) + "/tests/formats/data/cif/gemmi_compact_pnma.cif");
    ASSERT_TRUE(in);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string gemmi_file = whole.str();
    const std::string line = "_symmetry_space_group_name_H-M Pnma\n";
    ASSERT_NE(gemmi_file.find(line), std::string::npos);
    const struct {
        const char* line;
        int status;
    } cases[] = {
        {"_symmetry_space_group_name_H-M Pnma\n", 0},
        {"_symmetry_space_group_name_H-M 'Pnma'\n", 0},
        {"_symmetry_space_group_name_H-M 'P 21/n 21/m 21/a'\n", 0},
        {"_space_group_name_H-M_alt Pnma\n", 0},
        {"_symmetry_space_group_name_H-M 'Q 9'\n", 1},
        {"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = gemmi_file;
        text.replace(text.find(line), line.size(), c.line);
        Write_File("catio3.cif", text);
        Write_File("job.lmk", "READ_CIF catio3.cif\nCONN Ti1\nEND\n");
        EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, ""), c.status);
        const std::string screen = Read_File("stdout.txt");
        std::vector<double> d = Numbers_After(screen, "( Ti1 )-( O1  ):");
        for (double v : Numbers_After(screen, "( Ti1 )-( O2  ):")) d.push_back(v);
        std::sort(d.begin(), d.end());
        if (c.status == 0) {
            EXPECT_NE(screen.find(". SPACE GROUP: P n m a"), std::string::npos) << screen;
            const double gemmi[] = {1.95231, 1.95231, 1.96215, 1.96215, 1.98853, 1.98853};
            ASSERT_EQ(d.size(), 6u) << screen;
            for (std::size_t i = 0; i < d.size(); ++i) EXPECT_NEAR(d[i], gemmi[i], 1e-5);
        } else {
            EXPECT_TRUE(d.empty()) << screen;
            EXPECT_NE(screen.find("catio3.cif: No space group or symmetry operator could be read"), std::string::npos)
                << screen;
            EXPECT_NE(screen.find("the job ends with status 1"), std::string::npos) << screen;
        }
    }
}

}  // namespace
