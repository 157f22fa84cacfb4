// Listings of the basis functions in the result file and the block for the control file:
// layouts to the column (against lines written by gfortran), the block's lattice letter,
// the BASR/BASI line bound, the count warnings and the edge cases of empty irreps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tools/modalis/basis/basis_fixture.hpp"
#include "tools/modalis/basis/basis_functions.hpp"

namespace {

using namespace basis_test;

const Mat3<int> I3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Mat3<int> Minus_I3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

Group_Case P1bar() {
    Group_Case g;
    g.ops = {{I3, {0, 0, 0}}, {Minus_I3, {0, 0, 0}}};
    g.irreps = {{1, {Scalar(1.0), Scalar(1.0)}}, {1, {Scalar(1.0), Scalar(-1.0)}}};
    return g;
}

std::string Fixture_Text(const std::string& name) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ModalisBasisListings : public Basis_Test {
protected:
    // P-1, k = 0, the two atoms x and -x+1 with the texts of the gfortran listing.
    void Install_P1bar() {
        Install(P1bar(), {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}});
        auto& s = Modalis::State().Site_Labels[0];
        s[0] = "Fe_1";
        s[1] = "Fe_2";
        Modalis::State().Site_Op_Text[0][0] = "x,y,z";
        Modalis::State().Site_Op_Text[0][1] = "-x+1,-y+1,-z+1";
        Modalis::State().Site_Op_Pair_Text[0][0] = "(x,y,z)";
        Modalis::State().Site_Op_Pair_Text[0][1] = "(-x,-y,-z) + (1,1,1)";
    }
};

// The whole result and block files of P-1 against the files gfortran writes with the
// same layouts (data/p1bar_listing.f90).
TEST_F(ModalisBasisListings, P1barFilesToTheColumn) {
    Install_P1bar();
    ASSERT_EQ(Modalis::State().Nu_Gamma[0], 3);
    ASSERT_EQ(Modalis::State().Nu_Gamma[1], 3);
    Run_Site();
    EXPECT_EQ(Read_File("job.mdl"), Fixture_Text("p1bar_site.mdl"));
    EXPECT_EQ(Read_File("job.rfb"), Fixture_Text("p1bar_site.rfb"));
    EXPECT_EQ(console, "");
}

// The space-group line of the block takes the lattice letter of the group, whatever the
// symbol text holds (a group built from generators has none).
TEST_F(ModalisBasisListings, BlockLatticeLetterComesFromTheGroup) {
    for (const char* symbol : {"", "P -1", "x"}) {
        SetUp();
        Install_P1bar();
        Modalis::State().Space_Group_Symbol = symbol;
        Modalis::State().Lattice_Letter = 'I';
        Run_Site();
        const auto lines = Lines("job.rfb");
        int found = 0;
        for (const auto& line : lines)
            if (line.find("<--Space group symbol for hkl generation") != std::string::npos) {
                EXPECT_EQ(line, "I -1                           <--Space group symbol for hkl generation");
                ++found;
            }
        EXPECT_EQ(found, 2) << symbol;
        TearDown();
    }
}

// An irrep with Nu_Gamma = 0 writes nothing; one whose projections all vanish is listed
// with no function: the warnings, an empty indicator line and BASR/BASI alone.
TEST_F(ModalisBasisListings, IrrepWithoutFunctions) {
    Install(P1bar(), {{0.0, 0.0, 0.0}});  // on the centre: polar vectors are odd
    ASSERT_EQ(Modalis::State().Nu_Gamma[0], 0);
    ASSERT_EQ(Modalis::State().Nu_Gamma[1], 3);
    Modalis::State().Nu_Gamma[0] = 1;  // asked all the same: every projection is null
    Run_Site();
    const std::string mdl = Read_File("job.mdl"), rfb = Read_File("job.rfb");
    EXPECT_NE(rfb.find("    Number of basis functions:  0\n"
                       " => Warning! less basis functions than allowed! \n"),
              std::string::npos)
        << rfb;
    EXPECT_NE(rfb.find("     1     1     1    -1     0\n"
                       "! Real(0)-Imaginary(1) indicator for Ci\n"
                       "\n"
                       "SYMM op1"),
              std::string::npos);
    EXPECT_NE(rfb.find("\nBASR\nBASI\n ----- End-of-block of lines for RCF \n"), std::string::npos) << rfb;
    EXPECT_NE(mdl.find("\n\n => Warning! less basis functions than expected ... continue ...\n"
                       "              SYMM  op1   \n"
                       "              Atoms:      At_1            \n"
                       " \n"),
              std::string::npos)
        << mdl;
    EXPECT_NE(mdl.find("   Atom: At_1      0.0000  0.0000  0.0000\n       Sk(1):\n"), std::string::npos) << mdl;
    EXPECT_EQ(console, " => Warning! less basis functions than expected ... continue ...\n");

    // Skipping irrep 1 altogether: the atom list of the block comes before irrep 2's block.
    SetUp();
    Install(P1bar(), {{0.0, 0.0, 0.0}});
    Run_Site();
    const auto lines = Lines("job.rfb");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "                 X       Y       Z           for site:  1");
    EXPECT_EQ(lines[1].substr(0, 38), " -> At_1    :   0.0000  0.0000  0.0000");
    EXPECT_EQ(lines[3], " => Basis functions of Representation IRrep( 2) of dimension  1 contained 3 times in GAMMA");
    EXPECT_EQ(Read_File("job.mdl").find("IRrep( 1)"), std::string::npos);
}

// More functions than Nu x dim warn in all three places, unless the irreps are full-group ones.
TEST_F(ModalisBasisListings, CountWarnings) {
    for (bool full : {false, true}) {
        SetUp();
        Install(P1bar(), {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}});
        Modalis::State().Nu_Gamma = {};
        Modalis::State().Nu_Gamma[0] = 2;  // 3 functions are found
        Modalis::State().Full_Group_Irreps = full;
        Run_Site();
        const std::string text = " => Warning! more basis functions than allowed! Look for linear dependencies ...";
        EXPECT_EQ(console, full ? "" : text + "\n");
        EXPECT_EQ(Read_File("job.mdl").find("\n\n" + text + "\n") != std::string::npos, !full);
        EXPECT_EQ(Read_File("job.rfb").find("    Number of basis functions:  3\n" + text + "\n") != std::string::npos, !full);
        TearDown();
    }
}

// A site of six atoms is tabulated in groups of four and two; real parts that are not all
// integral are written as F5.2, imaginary lines only for complex functions.
TEST_F(ModalisBasisListings, TableInGroupsOfFourAtoms) {
    Group_Case g;
    g.ops = {{I3, {0, 0, 0}}};
    for (int n = 1; n < 6; ++n) g.ops.push_back({I3, {n / 6.0, 0, 0}});  // a made-up orbit of six
    g.irreps = {{1, {}}};
    for (int n = 0; n < 6; ++n) g.irreps[0].d.push_back(Scalar(n == 1 ? cd(0.5, 0.25) : cd(n == 2 ? 0.8660254 : 1.0)));
    std::vector<Vec3<double>> x;
    for (int n = 0; n < 6; ++n) x.push_back({n / 6.0, 0.0, 0.0});
    Install(g, x);
    Modalis::State().Nu_Gamma[0] = 3;
    Modalis::State().Full_Group_Irreps = true;
    Run_Site();
    const auto lines = Lines("job.mdl");
    std::vector<std::string> table;
    bool in = false;
    for (const auto& line : lines) {
        if (line.rfind("              SYMM  ", 0) == 0) in = true;
        if (line.rfind(" ----- The Fourier", 0) == 0) break;
        if (in) table.push_back(line);
    }
    // conj(D) is projected: 0.5 - 0.25 i on atom 2, 0.8660 on atom 3.
    const std::vector<std::string> expected = {
        "              SYMM  op1   op2   op3   op4   ",
        "              Atoms:      At_1              At_2              At_3              At_4            ",
        " BsV( 1, 1: 4):Re ( 1.00 0.00 0.00) ( 0.50 0.00 0.00) ( 0.87 0.00 0.00) ( 1.00 0.00 0.00) ",
        "               Im ( 0.00 0.00 0.00) (-0.25 0.00 0.00) ( 0.00 0.00 0.00) ( 0.00 0.00 0.00) ",
        " BsV( 2, 1: 4):Re ( 0.00 1.00 0.00) ( 0.00 0.50 0.00) ( 0.00 0.87 0.00) ( 0.00 1.00 0.00) ",
        "               Im ( 0.00 0.00 0.00) ( 0.00-0.25 0.00) ( 0.00 0.00 0.00) ( 0.00 0.00 0.00) ",
        " BsV( 3, 1: 4):Re ( 0.00 0.00 1.00) ( 0.00 0.00 0.50) ( 0.00 0.00 0.87) ( 0.00 0.00 1.00) ",
        "               Im ( 0.00 0.00 0.00) ( 0.00 0.00-0.25) ( 0.00 0.00 0.00) ( 0.00 0.00 0.00) ",
        " ",
        "              SYMM  op5   op6   ",
        "              Atoms:      At_5              At_6            ",
        " BsV( 1, 5: 6):Re ( 1.00 0.00 0.00) ( 1.00 0.00 0.00) ",
        "               Im ( 0.00 0.00 0.00) ( 0.00 0.00 0.00) ",
        " BsV( 2, 5: 6):Re ( 0.00 1.00 0.00) ( 0.00 1.00 0.00) ",
        "               Im ( 0.00 0.00 0.00) ( 0.00 0.00 0.00) ",
        " BsV( 3, 5: 6):Re ( 0.00 0.00 1.00) ( 0.00 0.00 1.00) ",
        "               Im ( 0.00 0.00 0.00) ( 0.00 0.00 0.00) ",
        " ",
        "",
    };
    EXPECT_EQ(table, expected);
    // Block lines of atom 2: real triplets as 3F8.4 in 24 columns and a blank between.
    const auto block = Lines("job.rfb");
    std::vector<std::string> atom2;
    for (std::size_t i = 0; i + 2 < block.size(); ++i)
        if (block[i].rfind("SYMM op2", 0) == 0) atom2 = {block[i + 1], block[i + 2]};
    ASSERT_EQ(atom2.size(), 2u);
    EXPECT_EQ(atom2[0], "BASR   0.5000  0.0000  0.0000   0.0000  0.5000  0.0000   0.0000  0.0000  0.5000");
    EXPECT_EQ(atom2[1], "BASI  -0.2500  0.0000  0.0000   0.0000 -0.2500  0.0000   0.0000  0.0000 -0.2500");
}

// A BASR or BASI line holds what the control-file reader takes, 512 characters: 20 real
// triplets, or every integral one; a function that would not fit ends the run with a message.
TEST_F(ModalisBasisListings, BasisLinesLongerThan512AreFatal) {
    struct Case {
        int real_pairs, integer_pairs;
        bool fatal;
    } cases[] = {{12, 0, false}, {20, 0, false}, {20, 1, true}, {0, 36, false}, {3, 15, false}, {19, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.real_pairs << " real, " << c.integer_pairs << " integral");
        SetUp();
        // Operator p + 1 carries atom 1 onto atom p + 1; pair p of the irrep's elements projects
        // to that atom, and a real pair also puts 0.37 on atom 1 itself.
        const int pairs = c.real_pairs + c.integer_pairs, na = pairs + 1;
        using namespace Modalis;
        State().Num_Ops = na;
        State().Site_Atom_Count[0] = na;
        State().Num_Sites = 1;
        State().Num_Irreps = 1;
        State().Irrep_Dims[0] = 6;
        State().Nu_Gamma[0] = 1;
        State().Full_Group_Irreps = true;
        for (int n = 0; n < na; ++n) {
            State().Image_Atom[std::size_t(n)][0] = n + 1;
            State().Vector_Rep_Matrices[std::size_t(n)] = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
            State().Site_Op_Text[0][std::size_t(n)] = "x,y,z";
            State().Site_Labels[0][std::size_t(n)] = "A";
        }
        for (int p = 0; p < pairs; ++p) {
            auto& slot = State().Irrep_Modulus;
            const auto a = std::size_t(p / 6), b = std::size_t(p % 6);
            slot[std::size_t(p + 1)][0][a][b] = 1.0f;
            if (p < c.real_pairs) slot[0][0][a][b] = 0.37f;
        }
        if (c.fatal) {
            EXPECT_THROW(Run_Site(), Fatal_End);
            EXPECT_NE(console.find(" => The BASR line of atom 1 of site 1 for irrep 1 has no room for function " +
                                   std::to_string(pairs) + " of " + std::to_string(pairs) +
                                   ": a line holds 512 characters"),
                      std::string::npos)
                << console;
        } else {
            Run_Site();
            ASSERT_EQ(State().Basis_Count, pairs);
            for (const auto& line : Lines("job.rfb")) {
                if (line.rfind("BASR", 0) == 0 || line.rfind("BASI", 0) == 0) {
                    EXPECT_LE(line.size(), 512u) << line;
                }
            }
            const auto lines = Lines("job.rfb");
            std::string basr;
            for (const auto& line : lines)
                if (line.rfind("BASR", 0) == 0) {
                    basr = line;
                    break;
                }
            EXPECT_EQ(int(basr.size()), 4 + 25 * c.real_pairs + 10 * c.integer_pairs) << basr;
            // The indicators of all the functions stand on one line, as the control-file
            // reader takes them.
            for (std::size_t k = 0; k + 2 < lines.size(); ++k)
                if (lines[k] == "! Real(0)-Imaginary(1) indicator for Ci") {
                    std::string zeros;
                    for (int m = 0; m < pairs; ++m) zeros += "  0";
                    EXPECT_EQ(lines[k + 1], zeros);
                    EXPECT_EQ(lines[k + 2].substr(0, 5), "SYMM ");
                }
        }
        TearDown();
    }
}

}  // namespace
