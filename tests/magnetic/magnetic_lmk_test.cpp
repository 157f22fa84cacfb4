// Reader of the magnetic block of keyword files: main paths, completion, bounds and bad input.
#include "library/magnetic/magnetic_lmk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/magnetic/magnetic_report.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
using LTMD_Atom_Lists::Magnetic_Site_List_Type;
using LTMD_Structure_Files::File_Lines_List;

File_Lines_List Lines(const std::vector<std::string>& text) {
    File_Lines_List list;
    list.Line = text;
    list.N_Lines = int(text.size());
    return list;
}

// Holds everything one call of the reader fills. first and last work in both directions: they go
// in as the range of lines to search and come back as the start and end lines of the block. Left
// at 0 and 0 they ask for a search of the whole list.
struct Read_Result {
    int first = 0, last = 0;
    Magnetic_Structure_Record s;
    Magnetic_Site_List_Type atoms;
    Magnetic_Domain_Set domains;
};

// Runs the reader over a whole text on a fresh result, so nothing carries over from an earlier
// read except the global error state, which callers check after the call. The domain set is handed
// over only on request, and the cell matters only for spherical coefficients.
Read_Result Read(const std::vector<std::string>& text, bool with_domains = false,
                 const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt) {
    Read_Result r;
    const File_Lines_List lines = Lines(text);
    // The nullptr stands in the place of the Shubnikov group. A block read with a group there must
    // contain a shubnikov line, so the tests that need one call the reader directly.
    Read_Lmk_Magnetic_Block(lines, r.first, r.last, r.s, r.atoms, nullptr, with_domains ? &r.domains : nullptr, cell);
    return r;
}

// Both error states are globals shared by all tests in the program, so they are cleared before
// each test. The magnetic one is cleared again afterwards, because several tests end with an
// expected error still set.
class LmkReader : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Magnetic_Error();
        LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    }
    void TearDown() override { Clear_Magnetic_Error(); }
};

// A block with two operators, two magnetic operators each, two propagation vectors and two
// atoms, written in mixed case with comments between its lines.
const std::vector<std::string> Block = {
    "Title  some crystal",
    "MAG_STRUCTURE",
    "  MAGMOD  Helix model",
    "  LATTICE  -C",
    "  KVECT 0.5 0.0 0.25",
    "! a comment",
    "  kvect 0.0 0.0 0.5",
    "  SYMM x,y,z",
    "  MSYM u,v,w, 0.0",
    "  msym -u,-v,-w, 0.5",
    "  SYMM -x,y+1/2,-z",
    "# another comment",
    "  MSYM -u,v,-w, 0.25",
    "  MSYM u,-v,w, 0.0",
    "  MATOM Fe1  MFe3  0.1 0.2 0.3  0.5  1.0",
    "  SKP 1 1  1.0 2.0 3.0  0.1 0.2 0.3  0.125",
    "  SKP 2 2  4.0 5.0 6.0  0.0 0.0 0.0  0.0",
    "  matom Mn2 MMN2 0.5 0.5 0.5 0.3 0.5",
    "  chi 1.0 1.0 1.0 0 0 0",
    "END_MAG",
    "kvect 9 9 9",
};

// Follows the sample block from its text to the finished record: values as read first, then the
// operators the reader adds by itself, then the atoms. File numbers count from 1 and array indices
// from 0, so operator 2 is Operators[1].
TEST_F(LmkReader, ReadsTheBlockAndCompletesTheRecord) {
    const Read_Result r = Read(Block);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.last, 20);
    const Magnetic_Structure_Record& s = r.s;
    EXPECT_EQ(s.Model_Name, "Helix model");  // as written: case and every word
    // The minus sign of -C is split off the letter: it sets Crystal_Centric to 2, while a letter
    // without a sign gives 1. Magnetic_Centric is separate and stays 1 here because the block has
    // no magcent line.
    EXPECT_EQ(s.Lattice_Letter, "C");
    EXPECT_EQ(s.Crystal_Centric, 2);
    EXPECT_EQ(s.Magnetic_Centric, 1);
    ASSERT_EQ(s.Num_Kvectors, 2);
    EXPECT_FLOAT_EQ(s.Kvectors[0][2], 0.25f);
    EXPECT_FLOAT_EQ(s.Kvectors[1][2], 0.5f);
    EXPECT_EQ(s.Num_Reduced_Ops, 2);
    EXPECT_EQ(s.Num_Magnetic_Ops, 2);
    // C centring gives two points, the origin and (1/2, 1/2, 0); the origin is at index 0, so the
    // centring point is looked up at index 1.
    EXPECT_EQ(s.Num_Lattice_Points, 2);
    EXPECT_FLOAT_EQ(s.Lattice_Points[1][0], 0.5f);
    EXPECT_FLOAT_EQ(s.Lattice_Points[1][2], 0.0f);
    // The factors are 2 operators read, 2 for the inversion centre and 2 lattice points, which
    // gives 8.
    EXPECT_EQ(s.Multiplicity, 2 * 2 * 2);
    // Only the inversion is expanded into the operator list: 2 operators read and their 2 inverted
    // copies make 4. Lattice centring enters the multiplicity but adds no operators. The copy of
    // operator n is n + 2, so indices 2 and 3 are the copies.
    ASSERT_EQ(s.Operators.size(), 4u);

    // Operator 2 read from its text; its inverted copy is operator 4, translation in [0,1).
    const auto& op2 = s.Operators[1];
    EXPECT_EQ(op2.Rotation, (LTMD::Mat3<int>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
    EXPECT_FLOAT_EQ(op2.Translation[1], 0.5f);
    const auto& op4 = s.Operators[3];
    EXPECT_EQ(op4.Rotation, (LTMD::Mat3<int>{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
    // Inverting the translation 1/2 gives -1/2, and bringing it back into [0,1) gives 1/2 again,
    // so the value matches operator 2 although it was computed.
    EXPECT_FLOAT_EQ(op4.Translation[1], 0.5f);
    EXPECT_EQ(s.Operator_Texts[3], "x,-y+1/2,z");

    // Magnetic operators: moment matrix and phase; the copies of an acentric magnetic
    // structure are negated in both.
    const auto& m21 = s.Magnetic_Operators[1][0];
    EXPECT_EQ(m21.Moment_Matrix, (LTMD::Mat3<int>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
    EXPECT_FLOAT_EQ(m21.Inversion_Or_Phase, 0.25f);
    EXPECT_FLOAT_EQ(s.Magnetic_Operators[0][1].Inversion_Or_Phase, 0.5f);
    const auto& m41 = s.Magnetic_Operators[3][0];
    EXPECT_EQ(m41.Moment_Matrix, (LTMD::Mat3<int>{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
    // Unlike the translation above, the phase is only negated and not brought into [0,1): 0.25 of
    // operator 2 becomes -0.25 here, not 0.75.
    EXPECT_FLOAT_EQ(m41.Inversion_Or_Phase, -0.25f);

    // Atoms: label and symbol keep their case; sets stored under their vector numbers.
    ASSERT_EQ(r.atoms.N_Atoms, 2);
    // A matom line gives label, form factor symbol, three coordinates, Biso and occupation. An skp
    // line gives two numbers, three real parts, three imaginary parts and a phase, so the first
    // set ends in 0.125, which is Mphask[0].
    const auto& a = r.atoms.Atom[0];
    EXPECT_EQ(a.Label, "Fe1");
    EXPECT_EQ(a.Scatt_Symbol, "MFe3");
    EXPECT_FLOAT_EQ(a.X[2], 0.3f);
    EXPECT_FLOAT_EQ(a.Biso, 0.5f);
    EXPECT_EQ(a.N_Coef, 2);
    // The second set starts with 2 2: it is stored at index 1, and the value kept there is 2 as
    // well.
    EXPECT_EQ(a.Imat[1], 2);
    EXPECT_FLOAT_EQ(a.Rk[0][1], 2.0f);
    EXPECT_FLOAT_EQ(a.Ik[0][2], 0.3f);
    EXPECT_FLOAT_EQ(a.Mphask[0], 0.125f);
    EXPECT_FLOAT_EQ(a.Rk[1][2], 6.0f);
    EXPECT_GT(a.Ind[0], 0);  // MFE3 is in the <j0> table
    const auto& b = r.atoms.Atom[1];
    EXPECT_EQ(b.Chi_Type, "isotr");
    EXPECT_GT(b.Ind[0], 0);
    // Fe3 and Mn2 must find different table entries; without this check a lookup that returned one
    // fixed positive index would pass the two tests above.
    EXPECT_NE(a.Ind[0], b.Ind[0]);
}

// Labels longer than ten characters stay apart (the record holds 20); the model name keeps its
// case and words, and a quoted one loses its quotes.
TEST_F(LmkReader, LongLabelsAndModelNamesAsWritten) {
    struct Case {
        std::string magmod;
        std::string name;
    };
    // The third name has 40 letters and comes back with 31, the longest the record keeps. The
    // overlong label in the block below has 22 characters and is cut to its first 20.
    for (const Case& c : std::vector<Case>{{"magmod  MyModel second", "MyModel second"},
                                           {"MAGMOD 'Quoted Name'", "Quoted Name"},
                                           {"magmod " + std::string(40, 'N'), std::string(31, 'N')}}) {
        const Read_Result r = Read({"mag_structure", c.magmod, "symm x,y,z", "msym u,v,w,0.0",
                                    "matom Fe_site_long_2 MFE3 0.1 0.2 0.3 0.5 1.0",
                                    "matom Fe_site_long_1 MFE3 0.5 0.5 0.5 0.3 0.5",
                                    "matom A234567890123456789012 MFE3 0 0 0 0.3 0.5", "end_mag"});
        ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
        EXPECT_EQ(r.s.Model_Name, c.name);
        ASSERT_EQ(r.atoms.N_Atoms, 3);
        // The first two labels differ only in their fourteenth character, so any shortening to
        // fewer characters would make the two atoms indistinguishable.
        EXPECT_EQ(r.atoms.Atom[0].Label, "Fe_site_long_2");
        EXPECT_EQ(r.atoms.Atom[1].Label, "Fe_site_long_1");
        EXPECT_EQ(r.atoms.Atom[2].Label, "A2345678901234567890");
        EXPECT_EQ(r.atoms.Atom[2].Scatt_Symbol, "MFE3");
    }
}

// Covers how the start and end lines are searched for. On failure each of first and last reports
// on its own whether its line was found: the line number if so, otherwise 0. A caller can
// therefore tell a block without an end from a text without a block.
TEST_F(LmkReader, SearchRangeAndMissingBlock) {
    struct Case {
        std::vector<std::string> text;
        int first, last;
        int first_out, last_out;
    };
    const std::vector<Case> cases = {
        {{"title", "matom Fe Fe 0 0 0 0 1"}, 0, 0, 0, 0},            // no block at all
        {{"mag_structure", "magmod x", "matom a"}, 0, 0, 1, 0},      // no end line
        {{"mag_structure", "end_mag"}, 2, 1, 0, 0},                   // last below first
        {{"mag_structure", "x", "end_mag"}, 2, 3, 0, 3},              // start outside the range
        {{"! mag_structure", "end_mag"}, 0, 0, 0, 2},                 // commented start
        {{}, 0, 0, 0, 0},                                            // empty file
    };
    for (const Case& c : cases) {
        Read_Result r;
        const File_Lines_List lines = Lines(c.text);
        r.first = c.first;
        r.last = c.last;
        Read_Lmk_Magnetic_Block(lines, r.first, r.last, r.s, r.atoms);
        EXPECT_TRUE(Magnetic_Error);
        EXPECT_EQ(Magnetic_Error_Message, " No magnetic phase found in file!");
        EXPECT_EQ(r.first, c.first_out);
        EXPECT_EQ(r.last, c.last_out);
    }
    // A range past the end of the list is cut to the lines held.
    Read_Result r;
    const File_Lines_List lines = Lines({"mag_structure", "end_mag"});
    r.first = 1;
    r.last = 50;
    Read_Lmk_Magnetic_Block(lines, r.first, r.last, r.s, r.atoms);
    // The error state is not cleared between the failing cases above and this call, so this also
    // checks that a good read resets the flag by itself.
    EXPECT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_EQ(r.last, 2);
}

// Bad input: each block fails with its message, without a crash.
TEST_F(LmkReader, BadInputTable) {
    // Takes the lines by value, so the shared bodies built below are not changed when the start
    // and end lines are wrapped around them.
    auto block = [](std::vector<std::string> body) {
        body.insert(body.begin(), "mag_structure");
        body.push_back("end_mag");
        return body;
    };
    // Each of these bodies goes exactly one past a fixed limit: 13 where 12 are allowed, 25
    // domains where 24 are, 49 operators with basis functions where 48 are. One fewer would be
    // accepted, so a limit moved in either the reader or its arrays shows up here.
    std::vector<std::string> thirteen_kvect, thirteen_skp, thirteen_bfcoef, too_many_domains, many_ops;
    for (int i = 0; i < 13; ++i) thirteen_kvect.push_back("kvect 0 0 0." + std::to_string(i));
    thirteen_skp.push_back("matom Fe Fe 0 0 0 0 1");
    for (int i = 0; i < 13; ++i) thirteen_skp.push_back("skp 1 1 0 0 1 0 0 0 0");
    thirteen_bfcoef = {"irreps 1 1", "matom Fe Fe 0 0 0 0 1"};
    for (int i = 0; i < 13; ++i) thirteen_bfcoef.push_back("bfcoef 1 1 1.0 0.0");
    // The 25 populations of 0.04 add up to 1, which leaves the number of domains as the only thing
    // out of range.
    for (int i = 0; i < 25; ++i) too_many_domains.push_back("magdom u,v,w,0 : 0.04");
    many_ops.push_back("irreps 1 1");
    for (int i = 0; i < 49; ++i) {
        many_ops.push_back("symm x,y,z");
        many_ops.push_back("basr 1 0 0");
    }
    struct Case {
        const char* what;
        std::vector<std::string> body;
        std::string message;
    };
    // Each body has one fault, and the lines before it only provide the context the faulty line
    // needs. For example, irreps 1 2 announces two functions of three components, so basr needs
    // six numbers and five are an error. Likewise a domain ending in 1 needs two populations, so a
    // single 0.5 is too few. Numbers in the messages count from 1.
    const std::vector<Case> cases = {
        {"model name missing", {"magmod"}, " Error reading magnetic model name in magnetic phase"},
        {"field junk", {"mag_field strong"}, " Error reading magnetic field in magnetic phase"},
        {"field truncated", {"mag_field 1.0 0 0"}, " Error reading magnetic field in magnetic phase"},
        {"lattice missing", {"lattice"}, " Error reading lattice type in magnetic phase"},
        {"kvect truncated", {"kvect 0.5 0"}, " Error reading propagation vectors"},
        {"kvect junk", {"kvect 0.5 a 0"}, " Error reading propagation vectors"},
        {"13 kvectors", thirteen_kvect, " Too many propagation vectors, the maximum allowed is 12!"},
        {"domain populations missing", {"magdom u,v,w,0 :"}, " Error reading magnetic S-domains"},
        {"domain without colon", {"magdom u,v,w,0 0.5"}, " Error reading magnetic S-domains"},
        {"chiral populations truncated", {"magdom u,v,w,1 : 0.5"}, " Error reading magnetic S-domains"},
        {"domain operator junk", {"magdom u,q,w,0 : 0.5"}, " Error reading magnetic S-domains"},
        {"25 domains", too_many_domains, " Too many magnetic S-domains, the maximum allowed is 24!"},
        {"irreps junk", {"irreps x"}, " Error reading number of irreducible representations"},
        {"irreps truncated", {"irreps 2 3"}, " Error reading number of basis functions of irreducible representations"},
        {"five irreps", {"irreps 5 1 1 1 1 1"},
         " Number of irreducible representations out of range, the maximum allowed is 4!"},
        {"13 basis functions", {"irreps 1 13"}, " Number of basis functions out of range, the maximum allowed is 12!"},
        {"icomp truncated", {"irreps 1 3", "icomp 0 1"},
         " Error reading real/imaginary indicators of BF coeff. of irreducible representations"},
        {"icomp beyond irreps", {"irreps 1 1", "icomp 0", "icomp 1"},
         " Too many ICOMP lines for the number of irreducible representations"},
        {"atom truncated", {"matom Fe1 MFE3 0.1 0.2"}, " Error reading magnetic atom #   1"},
        {"skp truncated", {"matom Fe Fe 0 0 0 0 1", "skp 1 1 0 0 1"}, " Error reading Fourier Coefficient #  1"},
        {"13 skp", thirteen_skp, " Too many Fourier Coefficients, the maximum allowed is 12!"},
        {"skp vector 13", {"matom Fe Fe 0 0 0 0 1", "skp 13 1 0 0 1 0 0 0 0"},
         " Propagation vector number out of range (1 to 12) in Fourier Coefficient #  1"},
        {"skp vector 0", {"matom Fe Fe 0 0 0 0 1", "skp 0 1 0 0 1 0 0 0 0"},
         " Propagation vector number out of range (1 to 12) in Fourier Coefficient #  1"},
        {"chi before atom", {"chi 1 1 1 0 0 0"}, " Local Susceptibility given before any magnetic atom"},
        {"chi truncated", {"matom Fe Fe 0 0 0 0 1", "chi 1 1"},
         " Error reading Local Susceptibility Coefficient for atom #  1"},
        {"bfcoef truncated", {"irreps 1 2", "matom Fe Fe 0 0 0 0 1", "bfcoef 1 1 0.5"},
         " Error reading Coefficient of Basis Functions #  1"},
        {"13 bfcoef", thirteen_bfcoef, " Too many sets of Coefficients, the maximum allowed is 12!"},
        {"bfcoef vector 40", {"irreps 1 1", "matom Fe Fe 0 0 0 0 1", "bfcoef 40 1 1.0 0.0"},
         " Propagation vector number out of range (1 to 12) in Coefficient of Basis Functions #  1"},
        {"bfcoef irrep 3 of 1", {"irreps 1 1", "matom Fe Fe 0 0 0 0 1", "bfcoef 1 3 1.0 0.0"},
         " Irreducible representation number out of range in Coefficient of Basis Functions #  1"},
        {"basr truncated", {"irreps 1 2", "symm x,y,z", "basr 1 0 0 0 1"},
         " Error reading basis fuctions (BASR) of irrep   1 for symmetry operator #   1"},
        {"basi missing", {"irreps 1 -1", "symm x,y,z", "basr 1 0 0", "matom Fe Fe 0 0 0 0 1"},
         " Lacking BASI keyword of irrep   1 for symmetry operator #   1"},
        {"basi truncated", {"irreps 1 -1", "symm x,y,z", "basr 1 0 0", "basi 0 1"},
         " Error reading basis fuctions (BASI) of irrep   1 for symmetry operator #   1"},
        {"basr beyond irreps", {"irreps 1 1", "symm x,y,z", "basr 1 0 0", "basr 0 1 0"},
         " Too many BASR lines: no irreducible representation  2 for symmetry operator #   1"},
        {"49 operators with basis functions", many_ops,
         " Too many symmetry operators with basis functions, the maximum allowed is 48!"},
        {"more msym lines than room", {"symm x,y,z", "msym u,v,w,0", "symm -x,-y,-z", "msym u,v,w,0", "msym -u,v,w,0"},
         " Too many magnetic operators (MSYM) for symmetry operator #  2"},
        {"unknown operator", {"symm x,y,q"}, " Error reading symmetry: "},
        {"unknown operator before a good one", {"symm x,y,q", "symm x,y,z"}, " Error reading symmetry: "},
        {"bad moment operator", {"symm x,y,z", "msym u,v"}, " Error reading symmetry: "},
        // A number beyond single precision, or NaN, is no value of the block.
        {"atom beyond single precision", {"matom Fe1 MFE3 0.1 1e39 0.3 0.5 1.0"}, " Error reading magnetic atom #   1"},
        {"kvect nan", {"kvect 0.5 nan 0"}, " Error reading propagation vectors"},
        {"skp beyond single precision", {"matom Fe Fe 0 0 0 0 1", "skp 1 1 1e39 0 1 0 0 0 0"},
         " Error reading Fourier Coefficient #  1"},
        {"field beyond single precision", {"mag_field 1e39 0 0 1"}, " Error reading magnetic field in magnetic phase"},
        {"basr nan", {"irreps 1 1", "symm x,y,z", "basr 1 nan 0"},
         " Error reading basis fuctions (BASR) of irrep   1 for symmetry operator #   1"},
        {"domain population nan", {"magdom u,v,w,0 : nan"}, " Error reading magnetic S-domains"},
        // A list read ends at a slash: a fraction would give its numerator, and a slash before
        // the last value would leave the rest unread.
        {"kvect fraction", {"kvect 1/2 0 0"}, " Error reading propagation vectors"},
        {"kvect last value a fraction", {"kvect 0 0 1/3"}, " Error reading propagation vectors"},
        {"kvect slash before the last value", {"kvect 0.5 0 / 0.5"}, " Error reading propagation vectors"},
        {"atom coordinates fractions", {"matom Fe1 MFE3 1/3 2/3 0 0.5 1.0"}, " Error reading magnetic atom #   1"},
        {"skp fraction", {"matom Fe Fe 0 0 0 0 1", "skp 1 1 0 0 1 0 0 0 1/2"}, " Error reading Fourier Coefficient #  1"},
        {"field direction fraction", {"mag_field 1.0 0 1/2 1"}, " Error reading magnetic field in magnetic phase"},
        {"chi fraction", {"matom Fe Fe 0 0 0 0 1", "chi 1 1 1 1/2 0 0"},
         " Error reading Local Susceptibility Coefficient for atom #  1"},
        {"domain population fraction", {"magdom u,v,w,0 : 1/2"}, " Error reading magnetic S-domains"},
    };
    for (const Case& c : cases) {
        // Clears the global state so that the error found after the read belongs to this case and
        // not to the one before.
        Clear_Magnetic_Error();
        // The domain set is passed for every case so that the magdom rows have somewhere to be
        // read into.
        const Read_Result r = Read(block(c.body), true);
        EXPECT_TRUE(Magnetic_Error) << c.what;
        const std::string want(LTMD_Text_Utilities::Trim_Right(c.message));
        // Only the beginning is compared, because the reader may add detail after it, such as the
        // cause of a symmetry error. The expected text is trimmed first, so the blank after
        // "symmetry:" in the table plays no part. If the actual message is shorter, substr returns
        // all of it and the comparison simply fails.
        EXPECT_EQ(Magnetic_Error_Message.substr(0, want.size()), want)
            << c.what << ": " << Magnetic_Error_Message;
    }
}

// A slash after the values, or in a comment after them, is outside the values read; repeat
// counts still stand for their values.
TEST_F(LmkReader, SlashAfterTheValuesLeavesThemAsWritten) {
    const Read_Result r = Read({"mag_structure", "kvect 0.5 0 0 ! k = 1/2 0 0", "kvect 3*0.25 /",
                                "matom Fe1 MFE3 0.25 0.5 0 0.5 1.0 / after", "end_mag"});
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    // Vectors are compared exactly, which works because 0.5 and 0.25 have exact binary forms. A
    // value such as 0.1 would need a tolerance or a float literal rounded in the same way.
    EXPECT_EQ(r.s.Kvectors[0], (LTMD::Vec3<float>{0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(r.s.Kvectors[1], (LTMD::Vec3<float>{0.25f, 0.25f, 0.25f}));
    ASSERT_EQ(r.atoms.N_Atoms, 1);
    EXPECT_EQ(r.atoms.Atom[0].X, (LTMD::Vec3<float>{0.25f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(r.atoms.Atom[0].Occ, 1.0f);
}

// Checks the letter, the sign and the number of points apart from each other. The letter is stored
// in upper case whatever the input, and an unknown letter such as Q is accepted and treated as
// having one point.
TEST_F(LmkReader, LatticeLettersGiveTheirPoints) {
    struct Case {
        const char* line;
        char letter;
        int centric, points;
    };
    const Case cases[] = {{"lattice -P", 'P', 2, 1}, {"lattice I", 'I', 1, 2}, {"lattice r", 'R', 1, 3},
                          {"lattice -F", 'F', 2, 4}, {"lattice A", 'A', 1, 2}, {"lattice Q", 'Q', 1, 1}};
    for (const Case& c : cases) {
        const Read_Result r = Read({"mag_structure", c.line, "symm x,y,z", "msym u,v,w,0", "end_mag"});
        ASSERT_FALSE(Magnetic_Error) << c.line << Magnetic_Error_Message;
        EXPECT_EQ(r.s.Lattice_Letter, std::string(1, c.letter)) << c.line;
        EXPECT_EQ(r.s.Crystal_Centric, c.centric) << c.line;
        EXPECT_EQ(r.s.Num_Lattice_Points, c.points) << c.line;
        // With a single operator the multiplicity reduces to centre times points: -F gives 2 * 4 =
        // 8 and r gives 1 * 3 = 3.
        EXPECT_EQ(r.s.Multiplicity, c.centric * c.points) << c.line;
    }
    const Read_Result r = Read({"mag_structure", "lattice I", "end_mag"});
    EXPECT_EQ(r.s.Lattice_Points[1], (LTMD::Vec3<float>{0.5f, 0.5f, 0.5f}));
}

// A domain operator ending in 1 stands for two chirality domains and takes two populations after
// the colon. Populations are indexed by domain first and chirality second, so 0.4, the second
// value of the second line, is at [1][1].
TEST_F(LmkReader, DomainsChiralityAndLabels) {
    const Read_Result r = Read({"mag_structure", "magdom  u,v,w,1 : 0.3 0.2", "magdom -u,-v,-w,1 : 0.1 0.4  twin",
                                "matom Fe Fe 0 0 0 0 1", "end_mag"},
                               true);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    const Magnetic_Domain_Set& d = r.domains;
    EXPECT_EQ(d.Num_Domains, 2);
    EXPECT_TRUE(d.Chirality_Domains);
    EXPECT_TRUE(d.Twin_Domains);
    EXPECT_FALSE(d.Translation_Domains);
    EXPECT_FLOAT_EQ(d.Populations[1][1], 0.4f);
    EXPECT_EQ(d.Domain_Matrices[1], (LTMD::Mat3<int>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}));
    // Labels are numbered through all populations, two for each domain: index [1][1] is 2 * 1 + 1
    // + 1 = 4, hence magdom04.
    EXPECT_EQ(d.Population_Labels[0][0], "magdom01");
    EXPECT_EQ(d.Population_Labels[1][1], "magdom04");

    // Domains given as operators in x,y,z form keep their translation.
    const Read_Result t = Read({"mag_structure", "magdomt -x,y+1/2,-z : 0.6", "end_mag"}, true);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_TRUE(t.domains.Translation_Domains);
    // An operator in x,y,z form has no chirality item, so one population is enough, and the 1/2 on
    // y goes to the translation instead of the matrix.
    EXPECT_FALSE(t.domains.Chirality_Domains);
    EXPECT_FLOAT_EQ(t.domains.Populations[0][0], 0.6f);
    EXPECT_FLOAT_EQ(t.domains.Domain_Translations[0][1], 0.5f);
    EXPECT_EQ(t.domains.Domain_Matrices[0], (LTMD::Mat3<int>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));

    // Without the domain argument the lines are ignored; the default domain of a fresh set.
    const Read_Result n = Read({"mag_structure", "end_mag"}, true);
    EXPECT_EQ(n.domains.Num_Domains, 1);
    EXPECT_FLOAT_EQ(n.domains.Populations[0][0], 1.0f);
    EXPECT_EQ(n.domains.Domain_Matrices[0][2][2], 1);
}

TEST_F(LmkReader, RunsAreReadOnce) {
    // A second run of kvect lines is ignored; a second skp run of the same atom too.
    const Read_Result r = Read({"mag_structure", "kvect 0 0 0.5", "magcent", "kvect 0.5 0 0", "matom Fe Fe 0 0 0 0 1",
                                "skp 1 1 1 0 0 0 0 0 0", "chi 1 2 3 0 0 0", "skp 2 1 0 1 0 0 0 0 0", "end_mag"});
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    // A comment between two kvect lines does not end a run, as the sample block shows, but another
    // keyword such as magcent does. The second vector here comes after magcent and is dropped
    // without an error.
    EXPECT_EQ(r.s.Num_Kvectors, 1);
    EXPECT_EQ(r.s.Magnetic_Centric, 2);
    // The chi line ends the skp run in the same way, so the set for vector 2 is not stored.
    EXPECT_EQ(r.atoms.Atom[0].N_Coef, 1);
    EXPECT_EQ(r.atoms.Atom[0].Chi_Type, "aniso");
}

TEST_F(LmkReader, SphericalCoefficientsNeedTheCell) {
    LTMD_Unit_Cell::Cell_Type cell;
    // An orthogonal cell with three different edges: the result must not depend on their lengths,
    // since moments are given along unit axes.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f}, cell);
    const std::vector<std::string> text = {"mag_structure", "spherical", "matom Fe Fe 0 0 0 0 1",
                                           "skp 1 1 2.0 0.0 90.0 3.0 90.0 90.0 0", "end_mag"};
    const Read_Result r = Read(text, false, cell);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    const auto& a = r.atoms.Atom[0];
    EXPECT_EQ(r.s.Coefficient_Frame, "Spherical_Frame");
    // Modulus, azimuth, polar angle: (2, 0, 90) lies along x and (3, 90, 90) along y; the
    // crystal components of an orthogonal cell are the Cartesian ones.
    EXPECT_NEAR(a.Rk[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(a.Rk[0][2], 0.0f, 1e-5f);
    EXPECT_NEAR(a.Ik[0][1], 3.0f, 1e-5f);
    // The values as read are kept beside the converted ones, so a report can show what the file
    // had.
    EXPECT_FLOAT_EQ(a.Rk_Spher[0][0], 2.0f);

    const Read_Result n = Read(text);
    EXPECT_TRUE(Magnetic_Error);
    EXPECT_EQ(Magnetic_Error_Message,
              " Cell argument is needed when Spherical components are used for Fourier Coefficients!");
    // Without a cell the read fails at the conversion, after the spherical values were stored:
    // those are there, and the crystal components still hold zeros.
    EXPECT_EQ(n.atoms.Atom[0].Rk[0], (LTMD::Vec3<float>{}));
    EXPECT_FLOAT_EQ(n.atoms.Atom[0].Rk_Spher[0][0], 2.0f);
}

// A mag_field line gives the strength and then a direction. Above a small threshold the reader
// takes the operators from the spgr line, which may stand before the block, and builds one
// magnetic operator for each; at 0.00005 the field counts as absent.
TEST_F(LmkReader, FieldInducedStructureTakesTheSpaceGroup) {
    const Read_Result weak = Read({"mag_structure", "mag_field 0.00005 0 0 1", "end_mag"});
    EXPECT_FALSE(weak.atoms.Option_Set);

    const Read_Result r = Read({"spgr  P 21/c", "mag_structure", "mag_field 2.0 0 1 0", "matom Fe Fe 0.1 0.2 0.3 0 1",
                                "chi 1 1 1 0 0 0", "end_mag"});
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_TRUE(r.atoms.Option_Set);
    // The strength is a global and not part of the record, so it holds the value of the latest
    // read and must be checked before another one.
    EXPECT_FLOAT_EQ(Lmk_Field_Strength, 2.0f);
    EXPECT_EQ(r.atoms.Direction, (LTMD::Vec3<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(r.s.Crystal_Centric, 2);
    EXPECT_EQ(r.s.Num_Reduced_Ops, 2);
    // P 21/c gives 2 operators, an inversion centre and one lattice point: 2 * 2 * 1 = 4. One
    // propagation vector is set although the block has no kvect line.
    EXPECT_EQ(r.s.Multiplicity, 4);
    EXPECT_EQ(r.s.Num_Magnetic_Ops, 1);
    EXPECT_EQ(r.s.Num_Kvectors, 1);
    // The second operator is the twofold screw axis along b, so the moment text starts with -u.
    // The moment matrix is the rotation part unchanged, and the phase at the end of the text is
    // zero.
    EXPECT_EQ(r.s.Magnetic_Operator_Texts[1][0].substr(0, 3), "-u,");
    EXPECT_EQ(r.s.Magnetic_Operator_Texts[1][0].substr(r.s.Magnetic_Operator_Texts[1][0].size() - 5), ", 0.0");
    EXPECT_EQ(r.s.Magnetic_Operators[1][0].Moment_Matrix, r.s.Operators[1].Rotation);

    const Read_Result bad = Read({"spgr  Q 99 z", "mag_structure", "mag_field 2.0 0 1 0", "end_mag"});
    EXPECT_TRUE(Magnetic_Error);
    // Compares only the first 30 characters, the fixed beginning of the message.
    EXPECT_EQ(Magnetic_Error_Message.substr(0, 30), " Error in the space group of t");
}

TEST_F(LmkReader, ShubnikovLineResetsTheRecordAndIgnoresOperators) {
    Read_Result r;
    Shubnikov_Group_Record group;
    const File_Lines_List lines = Lines({"mag_structure", "magmod special", "lattice I", "symm x,y,z", "msym u,v,w,0",
                                         "shubnikov P 2'/m", "symm -x,-y,-z", "end_mag"});
    Read_Lmk_Magnetic_Block(lines, r.first, r.last, r.s, r.atoms, &group);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_EQ(r.s.Model_Name, "Unnamed Model");
    EXPECT_EQ(r.s.Lattice_Letter, "P");
    EXPECT_EQ(r.s.Num_Reduced_Ops, 1);
    EXPECT_EQ(group.Symbol, "P 2'/m");
    EXPECT_EQ(group.Space_Group.Multiplicity, 4);
    // Only the first 4 entries are counted, as many as the group has operators. The identity and m
    // keep +1; 2' and its product with m, the inversion, carry -1.
    EXPECT_EQ(std::count(group.Time_Inversion.begin(), group.Time_Inversion.begin() + 4, -1), 2);  // 2' and -1 = 2' m

    // A symbol whose primes give no magnetic group, or that names no space group, refuses the
    // block with the symbol's message; it was read as the group with every sign +1.
    for (const char* bad : {"P 2 2 2'", "P 4/m m' m", "Q 9 9'"}) {
        SCOPED_TRACE(bad);
        // The range from the previous read is passed in again. After the first block it is 1 to 8,
        // which the reader cuts to the three lines of this shorter text.
        Read_Lmk_Magnetic_Block(Lines({"mag_structure", std::string("shubnikov ") + bad, "end_mag"}), r.first, r.last,
                                r.s, r.atoms, &group);
        EXPECT_TRUE(Magnetic_Error);
        if (std::string(bad)[0] == 'P')
            EXPECT_EQ(Magnetic_Error_Message, " The primes of the Shubnikov symbol " + std::string(bad) +
                                                  " give no magnetic group");
    }

    // A group argument without a shubnikov line.
    Read_Lmk_Magnetic_Block(Lines({"mag_structure", "end_mag"}), r.first, r.last, r.s, r.atoms, &group);
    EXPECT_TRUE(Magnetic_Error);
    EXPECT_EQ(Magnetic_Error_Message, " Shubnikov Group has not been provided");
}

// Two representations: 2 real functions in the first, and -1 for one complex function in the
// second, where the sign asks for a basi line beside each basr. Under every symm line the basr
// lines are taken in the order of the representations.
TEST_F(LmkReader, BasisFunctionsAndCoefficients) {
    testing::internal::CaptureStdout();
    const Read_Result r = Read({"mag_structure", "irreps 2 2 -1", "icomp 0 1", "icomp 1", "symm x,y,z",
                                "basr 1 0 0  0 1 0", "basr 0 0 1", "basi 0 0 -1", "symm -x,y,-z", "basr 1 0 0 0 -1 0",
                                "basr 0 0 2", "basi 1 0 0", "matom Fe Fe 0 0 0 0 1", "bfcoef 1 1 0.5 1.5 0.25",
                                "! skipped", "bfcoef 2 2 3.0 0.0", "end_mag"});
    // The capture is ended before the first assertion, since a failing ASSERT leaves the test at
    // once and would keep standard output redirected for the tests after it.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    const auto& s = r.s;
    EXPECT_EQ(s.Num_Irreps, 2);
    EXPECT_EQ(s.Num_Basis_Functions[1], -1);
    EXPECT_EQ(s.Imaginary_Flags[0][1], 1);
    EXPECT_EQ(s.Imaginary_Flags[1][0], 1);
    // Indices are representation, operator, function, component. Here the second function of the
    // first basr line is 0 1 0, so its y component is 1.
    EXPECT_EQ(s.Basis_Functions[0][0][1][1], std::complex<float>(1.0f, 0.0f));
    // Real and imaginary parts come from two lines: basr 0 0 1 and basi 0 0 -1 give 1 - i on z.
    // For operator 2, basr 0 0 2 and basi 1 0 0 put i on x and 2 on z.
    EXPECT_EQ(s.Basis_Functions[1][0][0][2], std::complex<float>(1.0f, -1.0f));
    EXPECT_EQ(s.Basis_Functions[1][1][0][0], std::complex<float>(0.0f, 1.0f));
    EXPECT_EQ(s.Basis_Functions[1][1][0][2], std::complex<float>(2.0f, 0.0f));
    EXPECT_EQ(s.Num_Magnetic_Ops, 0);
    const auto& a = r.atoms.Atom[0];
    EXPECT_EQ(a.N_Coef, 2);
    EXPECT_EQ(a.Imat[1], 2);
    EXPECT_FLOAT_EQ(a.Coef_BasF[0][1], 1.5f);
    // The number of coefficients follows from the representation: two functions, so 0.5 and 1.5
    // are coefficients and the third number, 0.25, is the phase. The second bfcoef line has one
    // function, so 3.0 is its coefficient and 0.0 its phase.
    EXPECT_FLOAT_EQ(a.Mphask[0], 0.25f);
    EXPECT_FLOAT_EQ(a.Coef_BasF[1][0], 3.0f);
    // The continuation line is echoed with its number (the comment line is skipped).
    EXPECT_EQ(out, "    16  -> bfcoef 2 2 3.0 0.0\n");
}


// Blocks of keyword lines with random values, counts and indices: the reader either fails
// with a message or fills records that the report can print; nothing reads or writes past
// an array (the sanitizer build runs this too).
TEST_F(LmkReader, RandomBlocksNeverOverrun) {
    const char* keys[] = {"magmod", "mag_field", "lattice", "spherical", "magcent", "kvect", "magdom", "magdomt",
                          "irreps", "icomp", "symm", "msym", "matom", "skp", "chi", "bfcoef", "basr", "basi", "!"};
    // The counts 12, 13 and 48 lie at or past the limits of the arrays, and 0 and -1 below the
    // lowest index. 1e30 still fits single precision, so it is accepted as a value and tests the
    // arithmetic and printing that follow.
    const char* values[] = {"0", "1", "-1", "2", "5", "12", "13", "48", "0.5", "-0.25", "x,y,z", "-x,y+1/2,-z",
                            "u,v,w,0", "-u,-v,w,1", ":", "0.3 0.7", "Fe", "MFE3", "-I", "R", "junk", "1e30"};
    // A fixed seed makes a failing trial repeatable. The generator's sequence is set by the C++
    // standard and is reduced with % instead of a library distribution, so the same blocks are
    // made on every platform.
    std::mt19937 random(20261219);
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 120.0f}, cell);
    int failures = 0;
    testing::internal::CaptureStdout();
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<std::string> text = {"mag_structure"};
        const int n = 1 + int(random() % 60);
        for (int l = 0; l < n; ++l) {
            std::string line = keys[random() % std::size(keys)];
            const int m = int(random() % 14);
            for (int v = 0; v < m; ++v) line += std::string(" ") + values[random() % std::size(values)];
            text.push_back(line);
        }
        text.push_back("end_mag");
        Clear_Magnetic_Error();
        // Odd trials pass the cell and even ones do not, so blocks with spherical coefficients are
        // read both with and without one.
        Read_Result r = Read(text, true, trial % 2 ? std::optional(cell) : std::nullopt);
        failures += Magnetic_Error;
        // The report also runs after a failed read, so counts in a partly filled record must stay
        // within its arrays even when the reader stops early.
        Report_Magnetic_Structure(6, r.s, r.atoms, &r.domains, cell);
    }
    const std::string listing = testing::internal::GetCapturedStdout();
    // Guards the test itself: if no block failed, the random lines would no longer reach the error
    // paths.
    EXPECT_GT(failures, 0);
    EXPECT_FALSE(listing.empty());
}

}  // namespace
