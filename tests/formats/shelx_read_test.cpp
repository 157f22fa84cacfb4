// SHELX instruction readers, atom lines and the structure reader.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// Element k of the returned list is line k + 1 to the readers: the running index, the start and
// end arguments, the notes and the error messages count lines from 1.
std::vector<std::string> split(const std::string& text) { return formats_test::Split_Lines(text); }

std::vector<std::string> fixture(const std::string& name) { return formats_test::Fixture_Lines("shelx", name); }

class Shelx : public ::testing::Test {
protected:
    // The error flag and its message are shared by the readers and outlive a test, so an error
    // left by one test would make a later check for no error fail. Tests that loop over several
    // texts clear them again for each text where they check the flag per case.
    void SetUp() override { Clear_Structure_File_Error(); }
};

// The first match wins if a label occurs twice. The pointer leads into the list's own storage, so
// it holds only as long as the list is neither changed nor destroyed. A null result is itself used
// as a check, to show that a Q peak was not taken as an atom.
const LTMD_Atom_Lists::Site_Atom_Type* find(const Site_Atom_List_Type& atoms, const std::string& label) {
    for (const auto& a : atoms.Atom)
        if (a.Label == label) return &a;
    return nullptr;
}

// ---------------------------------------------------------------- instruction readers

TEST_F(Shelx, cell_and_zerr_need_exactly_seven_numbers) {
    // An empty cell in a case means six zeros, which is what the reader must leave when it does
    // not accept the CELL line. The uncertainties are checked through the first one only, sigma_a.
    struct Case {
        std::string text;
        std::array<float, 6> cell;
        float wave;
        int z;
        float sigma_a;
    };
    const std::vector<Case> cases = {
        {"CELL 0.71073 5.64 5.64 5.64 90 90 90\nZERR 4 0.001 0.001 0.001 0 0 0", {5.64f, 5.64f, 5.64f, 90, 90, 90}, 0.71073f, 4, 0.001f},
        // Without the wavelength the cell is not taken; without ZERR Z and uncertainties are 0.
        {"CELL 5.64 5.64 5.64 90 90 90", {}, 0.0f, 0, 0.0f},
        // A title holding "cell" names no instruction: the CELL line is read.
        {"TITL a Cell test\nCELL 0.5 3 4 5 90 90 90", {3, 4, 5, 90, 90, 90}, 0.5f, 0, 0.0f},
        // A comment line is never read.
        {"! CELL 0.71073 5.64 5.64 5.64 90 90 90\ncell 1.5 3 4 5 90 91 92", {3, 4, 5, 90, 91, 92}, 1.5f, 0, 0.0f},
        // More numbers than the work list holds is refused.
        {"CELL 1 2 3 4 5 6 7 8 9 10 11", {}, 0.0f, 0, 0.0f},
        {"CELL 0.7 1E999 5 5 90 90 90", {}, 0.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto lines = split(c.text);
        // None of these start values is an expected result, so a zero found after the call was
        // written by the reader and is not left over from here.
        std::array<float, 6> cell{1, 1, 1, 1, 1, 1}, sigmas{1, 1, 1, 1, 1, 1};
        float wave = -1;
        int z = -1, n_ini = 1;
        Extract_Shelx_Cell(lines, n_ini, 99, cell, &sigmas, &wave, &z);
        for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(cell[k], c.cell[k]);
        EXPECT_FLOAT_EQ(wave, c.wave);
        EXPECT_EQ(z, c.z);
        EXPECT_FLOAT_EQ(sigmas[0], c.sigma_a);
    }
    // The loop does not clear the error, so the flag and the message of the fifth text are still
    // there after the sixth. That one, with 1E999 too large for a float, leaves a zero cell and
    // must not replace the message.
    EXPECT_TRUE(Structure_File_Error);  // the 11-number line
    EXPECT_EQ(Structure_File_Error_Message, "The CELL line holds more than 10 numbers");
}

// The index goes in as the line where a search starts and comes out as the line where the next one
// can start, so the readers have to be called in the order of the file. Here it runs 1 after TITL,
// 3 after CELL, 4 after LATT, 6 after SYMM and 12 after FVAR. An instruction that stands before
// the index is not found.
TEST_F(Shelx, running_index_moves_to_each_instruction_found) {
    const auto lines = fixture("p21c.res");
    int n = 1;
    std::string title;
    Extract_Shelx_Title(lines, n, 999, title);
    EXPECT_EQ(title, "p21c in P2(1)/c");
    EXPECT_EQ(n, 1);
    std::array<float, 6> cell{};
    Extract_Shelx_Cell(lines, n, 999, cell);
    EXPECT_EQ(n, 3);  // the ZERR line
    int latt = 0;
    Extract_Shelx_Latt(lines, n, 999, latt);
    EXPECT_EQ(latt, 1);
    EXPECT_EQ(n, 4);
    std::vector<std::string> symm(48);
    int n_symm = 0;
    Extract_Shelx_Symm(lines, n, 999, n_symm, symm, 40);
    ASSERT_EQ(n_symm, 1);
    EXPECT_EQ(symm[0], "-X, 0.5+Y, 0.5-Z");
    EXPECT_EQ(n, 6);  // the line after the SYMM line
    std::vector<std::string> species(15);
    // The start value -1 shows which entries the reader writes. With three species, entry 3 comes
    // back as 0, so the entries behind the last species are cleared and do not keep old contents.
    // The free variables below are checked in the same way.
    std::vector<float> unit(15, -1.0f);
    int n_species = 0;
    Extract_Shelx_Sfac_Unit(lines, n, 999, n_species, species, std::span<float>(unit), 2);
    ASSERT_EQ(n_species, 3);
    EXPECT_EQ(species[0], "C");
    EXPECT_EQ(species[2], "O");
    EXPECT_FLOAT_EQ(unit[0], 24.0f);
    EXPECT_FLOAT_EQ(unit[2], 8.0f);
    EXPECT_FLOAT_EQ(unit[3], 0.0f);
    std::vector<float> fvar(10, -1.0f);
    int n_fvar = 0;
    Extract_Shelx_Fvar(lines, n, 999, n_fvar, fvar);
    EXPECT_EQ(n_fvar, 2);
    EXPECT_FLOAT_EQ(fvar[0], 0.85f);
    EXPECT_FLOAT_EQ(fvar[1], 0.65f);
    EXPECT_FLOAT_EQ(fvar[2], 0.0f);
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(Structure_File_Error);
}

TEST_F(Shelx, latt_fvar_symm_edge_cases) {
    struct Latt_Case {
        std::string text;
        int latt;
    };
    // The sign is kept, since it tells whether the group has an inversion centre, and of two
    // numbers the first is taken. A text without LATT and the unreadable "5(" both give 1, the
    // default. As latt starts at 0, that 1 must come from the reader.
    for (const auto& c : std::vector<Latt_Case>{{"LATT -7", -7}, {"LATT 1 2", 1}, {"REM none", 1}, {"LATT 5(", 1}}) {
        const auto lines = split(c.text);
        int n = 1, latt = 0;
        Extract_Shelx_Latt(lines, n, 9, latt);
        EXPECT_EQ(latt, c.latt) << c.text;
    }
    {
        // Two numbers were accepted above, three are one too many. The value 1 is both the first
        // number on the line and the default, so only the message shows that the line was refused.
        const auto lines = split("LATT 1 2 3");
        int n = 1, latt = 0;
        Extract_Shelx_Latt(lines, n, 9, latt);
        EXPECT_EQ(latt, 1);
        EXPECT_EQ(Structure_File_Error_Message, "The LATT line holds more than 2 numbers");
        Clear_Structure_File_Error();
    }
    {
        // Without FVAR: count 1, all 1.0. More values than the caller's list: clamped, reported.
        const auto none = split("SFAC C");
        std::vector<float> fvar(10, -1.0f);
        int n = 1, n_fvar = 0;
        Extract_Shelx_Fvar(none, n, 9, n_fvar, fvar);
        EXPECT_EQ(n_fvar, 1);
        EXPECT_FLOAT_EQ(fvar[9], 1.0f);
        // Twelve values meet a list of ten: 1 and .1 to .9 fill it, so the last entry is 0.9, and
        // .95 and .99 are dropped. The count has to be clamped to ten as well, because callers use
        // it as the range of valid entries.
        const auto many = split("FVAR 1 .1 .2 .3 .4 .5 .6 .7 .8 .9 .95 .99");
        n = 1;
        Extract_Shelx_Fvar(many, n, 9, n_fvar, fvar);
        EXPECT_EQ(n_fvar, 10);
        EXPECT_FLOAT_EQ(fvar[9], 0.9f);
        EXPECT_TRUE(Structure_File_Error);
        Clear_Structure_File_Error();
    }
    {
        // Three SYMM lines, one without an operator (passed over, no endless search), and a
        // list of two: the third operator does not fit and is reported.
        const auto lines = split("SYMM -x,y,z\nSYMM\nsymm x,-y,z\nSYMM x,y,-z\nSFAC C");
        std::vector<std::string> symm(2);
        int n = 1, n_symm = 0;
        Extract_Shelx_Symm(lines, n, 9, n_symm, symm);
        EXPECT_EQ(n_symm, 2);
        EXPECT_EQ(symm[1], "x,-y,z");
        EXPECT_TRUE(Structure_File_Error);
        Clear_Structure_File_Error();
        std::vector<std::string> room(48);
        // The reader searches from n onwards and the call before may have moved it, so n goes back
        // to 1 before the same lines are read again. With enough room the index ends at 5, the
        // SFAC line behind the four SYMM lines, the empty one included.
        n = 1;
        Extract_Shelx_Symm(lines, n, 9, n_symm, room);
        EXPECT_EQ(n_symm, 3);
        EXPECT_EQ(n, 5);
        EXPECT_FALSE(Structure_File_Error);
        const auto without = split("CELL 1 2 3 4 90 90 90");
        n = 1;
        Extract_Shelx_Symm(without, n, 9, n_symm, room);
        EXPECT_EQ(n_symm, 0);
        // When there is no SYMM line the index stays where it was, so the next reader loses
        // nothing by the failed search.
        EXPECT_EQ(n, 1);
    }
    {
        // SFAC with more symbols than the list: the list is filled, the count clamped.
        const auto lines = split("SFAC A B C D E F\nUNIT 1 2 3 4 5 6");
        std::vector<std::string> species(4);
        std::vector<float> unit(4);
        int n = 1, n_species = 0;
        Extract_Shelx_Sfac_Unit(lines, n, 9, n_species, species);
        EXPECT_EQ(n_species, 4);
        EXPECT_EQ(species[3], "D");
        // One overflow leaves two messages: the text utilities keep their own, apart from the
        // structure file error, which names the SFAC lines. Clearing the structure file error
        // below is what lets the next call be judged by itself.
        EXPECT_EQ(LTMD_Text_Utilities::Text_Utilities_Error_Message, "Dimension of DIRE exceeded");
        EXPECT_EQ(Structure_File_Error_Message, "The SFAC lines hold more than 4 species");
        // UNIT with more numbers than the contents asked for keeps the first ones, as SFAC does,
        // and says so.
        Clear_Structure_File_Error();
        n = 1;
        Extract_Shelx_Sfac_Unit(lines, n, 9, n_species, species, std::span<float>(unit));
        EXPECT_EQ(unit, (std::vector<float>{1, 2, 3, 4}));
        EXPECT_TRUE(Structure_File_Error);
    }
    {
        // Sixteen species and sixteen numbers, one more than an instruction holds: the first
        // fifteen of each.
        const auto lines = split("SFAC C H N O F NA MG AL SI P S CL K CA TI FE\n"
                                 "UNIT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
        std::vector<std::string> species(15);
        std::vector<float> unit(15);
        int n = 1, n_species = 0;
        Clear_Structure_File_Error();
        Extract_Shelx_Sfac_Unit(lines, n, 9, n_species, species, std::span<float>(unit));
        EXPECT_EQ(n_species, 15);
        EXPECT_EQ(species[14], "TI");
        // Each number equals its position, so a shift by one or a lost value would show at the
        // entry where it starts.
        for (int i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(unit[std::size_t(i)], float(i + 1)) << i;
        EXPECT_TRUE(Structure_File_Error);
    }
}

// An instruction is the first word of its line: the words of a TITL or REM text ("unit cell",
// "symmetric", "latt") are no instructions, whatever stands after them.
TEST_F(Shelx, instructions_are_the_first_word_of_their_line) {
    // The REM line carries seven numbers after the word "cell", just as many as a CELL line needs,
    // so a search for the word anywhere in a line would return a wavelength of 9. The tab before
    // LATT checks the other side of the rule: blank space in front does not stop a word from being
    // the first.
    const auto lines = split(
        "TITL symmetric dimer, unit cell 1 2 3 from latt 2\n"
        "REM symm x,y,z and cell 9 9 9 9 9 9 9\n"
        "CELL 0.71073 5 6 7 90 95 90\n"
        "ZERR 2 0.001 0.002 0.003 0 0.01 0\n"
        "\tLATT -1\n"
        "SYMM -x,y+1/2,-z\n"
        "SFAC C\n"
        "UNIT 4\n");
    std::array<float, 6> cell{}, sigmas{};
    float wave = 0.0f;
    int z = 0, n = 1;
    Extract_Shelx_Cell(lines, n, 99, cell, &sigmas, &wave, &z);
    EXPECT_FLOAT_EQ(wave, 0.71073f);
    EXPECT_FLOAT_EQ(cell[4], 95.0f);
    EXPECT_EQ(z, 2);
    EXPECT_EQ(n, 4);
    int latt = 0;
    n = 1;
    Extract_Shelx_Latt(lines, n, 99, latt);
    EXPECT_EQ(latt, -1);
    std::vector<std::string> symm(4);
    int n_symm = 0;
    n = 1;
    Extract_Shelx_Symm(lines, n, 99, n_symm, symm);
    ASSERT_EQ(n_symm, 1);
    EXPECT_EQ(symm[0], "-x,y+1/2,-z");
    std::vector<std::string> species(4);
    std::vector<float> unit(4);
    int n_species = 0;
    n = 1;
    Extract_Shelx_Sfac_Unit(lines, n, 99, n_species, species, std::span<float>(unit));
    EXPECT_FLOAT_EQ(unit[0], 4.0f);
    std::string title;
    n = 2;
    Extract_Shelx_Title(lines, n, 99, title, 80);
    EXPECT_EQ(title, "");  // only line 1 is a TITL line
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
}

// ---------------------------------------------------------------- atom lines

TEST_F(Shelx, atom_lines_decode_fixed_values_free_variables_and_shapes) {
    Cell_Type cell;
    // With three right angles the equivalent U is a third of the sum of U11, U22 and U33, which
    // lets the expected values below be worked out by hand.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, "A");
    const std::vector<float> fvar = {1.0f, 0.6f};
    const std::vector<std::string> species = {"C", "CL", "H"};
    // Traced with a second free variable of 0.6: 21.0 gives 1 x 0.6, -21.0 gives 1 - 0.6 = 0.4 and
    // 20.5 gives 0.5 x 0.6 = 0.3. The 0.5 of A5 carries no multiple of ten and is taken as it
    // stands. The coordinates 10.5 and -10.5 are the fixed values 0.5 and -0.5.
    const auto lines = split(
        "A1 1 0.1 0.2 0.3 11.0 0.025\n"      // fixed occupancy
        "A2 2 10.5 -10.5 0.3 21.0 0.02\n"    // fixed coordinates 0.5 and -0.5; free variable 2
        "A3 1 0.1 0.2 0.3 -21.0 0.02\n"
        "A4 1 0.1 0.2 0.3 20.5 0.02\n"
        "A5 1 0.1 0.2 0.3 0.5 0.02\n"
        "A6 1 0.1 0.2 0.3\n"                 // 5 words: occupancy 0, Uiso 0
        "DFIX 1.54 0.02 C1 C2\n"             // words 3 to 5 are no numbers
        "UNIT 1 2 3 4 5\n"
        "fvar 1.0 0.5 0.5 0.5 0.5 0.5\n"      // FVAR and UNIT lines are never atoms
        "A7 1 0.1 0.2 0.3 11 0.01 0.02 0.03 0.004 0.005 0.006\n"  // all six U on one line
        "A8 2 0.1 0.2 0.3 11 0.01 0.02 =\n"
        "  0.03 0.04 0.05\n"                 // three numbers: A8 is noted, not read
        "A9 3 0.1 0.2 0.3 11 0.01 0.02 =\n"
        "  0.03 0.004 0.005 0.006\n");
    Site_Atom_List_Type atoms;
    Extract_Shelx_Atoms(lines, 1, 99, 2, fvar, species, cell, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(Shelx_Atom_Notes().size(), 1u);
    // An atom has 3 to 6 numbers after its species, or 10 when it is anisotropic. A8 has six on
    // its own line and three on the next, nine together, which fits neither shape. The note gives
    // the line where the atom starts and the joined text without the equals sign. DFIX, UNIT and
    // fvar leave no note.
    EXPECT_EQ(Shelx_Note_Text(Shelx_Atom_Notes()[0]),
              "line 11: not read as an atom, 9 numbers after the species (x y z [sof [Uiso [peak]]] or x y z sof "
              "U11 U22 U33 U23 U13 U12 expected): A8 2 0.1 0.2 0.3 11 0.01 0.02 0.03 0.04 0.05");
    ASSERT_EQ(atoms.N_Atoms, 8);
    struct Row {
        const char* label;
        float occ;
        const char* symbol;
    };
    const std::vector<Row> rows = {{"A1", 1.0f, "C"}, {"A2", 0.6f, "Cl"}, {"A3", 0.4f, "C"}, {"A4", 0.3f, "C"},
                                   {"A5", 0.5f, "C"}, {"A6", 0.0f, "C"},  {"A7", 1.0f, "C"}, {"A9", 1.0f, "H"}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(atoms.Atom[k].Label, rows[k].label);
        EXPECT_NEAR(atoms.Atom[k].Occ, rows[k].occ, 1e-6) << rows[k].label;
        EXPECT_EQ(atoms.Atom[k].Chem_Symbol, rows[k].symbol);
        // Extract_Shelx_Atoms leaves the tensor as U values and marks even isotropic atoms so. The
        // change to beta values happens in Read_Shelx_Structure, so code that takes atoms straight
        // from this reader must not treat U as beta.
        EXPECT_EQ(atoms.Atom[k].U_Type, "u_ij");
    }
    EXPECT_FLOAT_EQ(atoms.Atom[0].Uequiv, 0.025f);
    EXPECT_EQ(atoms.Atom[0].Thermal_Type, "isotr");
    EXPECT_FLOAT_EQ(atoms.Atom[1].X[0], 0.5f);
    EXPECT_FLOAT_EQ(atoms.Atom[1].X[1], -0.5f);
    EXPECT_FLOAT_EQ(atoms.Atom[5].Uequiv, 0.0f);
    // U11 U22 from the line, then U33 U23 U13 U12 from the continuation (or all six on one
    // line), stored 11 22 33 12 13 23.
    const std::array<float, 6> u = {0.01f, 0.02f, 0.03f, 0.006f, 0.005f, 0.004f};
    for (const std::size_t k : {std::size_t(6), std::size_t(7)}) {
        const auto& a = atoms.Atom[k];
        EXPECT_EQ(a.Thermal_Type, "aniso");
        for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(a.U[j], u[j]) << a.Label;
        EXPECT_NEAR(a.Uequiv, 0.02f, 1e-7);  // orthogonal cell: a third of the trace
        // The factor 78.95683 is 8 pi squared, which turns a mean square displacement U into B.
        // Here 0.02 becomes about 1.579.
        EXPECT_NEAR(a.Biso, 0.02f * 78.95683f, 1e-5);
    }
}

TEST_F(Shelx, riders_take_the_nearest_earlier_heavy_atom) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, "A");
    const std::vector<float> fvar = {1.0f};
    const std::vector<std::string> species = {"C", "H"};
    // C1 has U values 0.03, 0.06 and 0.09, a third of whose sum is 0.06, so H1 gets 1.2 x 0.06 =
    // 0.072. H2 gets 1.5 x 0.06 = 0.09; had it taken H1 as its parent it would get 0.108. H3
    // follows C2 instead of C1, 1.2 x 0.04 = 0.048, so a new heavy atom replaces the old parent.
    const auto lines = split(
        "H0 2 0.1 0.2 0.3 11 -1.2\n"                        // no parent: stays -1.2
        "C1 1 0.1 0.2 0.3 11 0.03 0.06 =\n 0.09 0 0 0\n"     // Ueq 0.06
        "H1 2 0.1 0.2 0.3 11 -1.2\n"
        "H2 2 0.1 0.2 0.3 11 -1.5\n"                        // skips H1
        "C2 1 0.1 0.2 0.3 11 0.04\n"                        // isotropic parent
        "H3 2 0.1 0.2 0.3 11 -1.2\n"
        "H4 2 0.1 0.2 0.3 11 -6.0\n");                      // no rider: the code -(10 - 4), fixed at 4
    Site_Atom_List_Type atoms;
    Extract_Shelx_Atoms(lines, 1, 99, 1, fvar, species, cell, atoms);
    ASSERT_EQ(atoms.N_Atoms, 7);
    EXPECT_FLOAT_EQ(find(atoms, "H0")->Uequiv, -1.2f);
    EXPECT_NEAR(find(atoms, "H1")->Uequiv, 1.2f * 0.06f, 1e-6);
    EXPECT_NEAR(find(atoms, "H2")->Uequiv, 1.5f * 0.06f, 1e-6);
    EXPECT_NEAR(find(atoms, "H3")->Uequiv, 1.2f * 0.04f, 1e-6);
    EXPECT_NEAR(find(atoms, "H3")->Biso, 1.2f * 0.04f * 78.95683f, 1e-5);
    // Not every negative value makes a rider. The code -6.0 is -(10 + p) with p = -4, and a fixed
    // negative code yields -p, which is 4. The nearest heavy atom, C2, has no part in it.
    EXPECT_FLOAT_EQ(find(atoms, "H4")->Uequiv, 4.0f);
}

TEST_F(Shelx, atom_lines_leave_out_undefined_free_variables_and_species_out_of_range) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, "A");
    const std::vector<std::string> species = {"C", "H"};
    struct Case {
        std::string text;
        int n_fvar;
        std::vector<std::string> labels;  // the atoms read
        std::string note;
        std::string symbol;  // of the last atom read
    };
    const std::vector<Case> cases = {
        {"C1 1 0.1 0.2 0.3 21.0 0.02\nC2 1 0.1 0.2 0.3 11 0.02", 1, {"C2"},
         "line 1: not read as an atom, a parameter refers to free variable 2, which the FVAR lines do not define: "
         "C1 1 0.1 0.2 0.3 21.0 0.02",
         "C"},
        {"C1 1 0.1 0.2 0.3 11 0.02\nC2 1 0.1 0.2 0.3 11 -31.0", 2, {"C1"},
         "line 2: not read as an atom, a parameter refers to free variable 3, which the FVAR lines do not define: "
         "C2 1 0.1 0.2 0.3 11 -31.0",
         "C"},
        // A species number that names no SFAC entry gives no element: the atom is left out.
        {"C1 3 0.1 0.2 0.3 11 0.02\nH1 2 0.1 0.2 0.3 11 0.02", 1, {"H1"},
         "line 1: not read as an atom, species number 3 is outside the SFAC list (2 species): "
         "C1 3 0.1 0.2 0.3 11 0.02",
         "H"},
        {"REM x\nC1 -1 0.1 0.2 0.3 11 0.02\nC2 1 0.1 0.2 0.3 11 0.02", 1, {"C2"},
         "line 2: not read as an atom, species number -1 is outside the SFAC list (2 species): "
         "C1 -1 0.1 0.2 0.3 11 0.02",
         "C"},
        {"C1 0 0.1 0.2 0.3 11 0.02\nC2 1 0.1 0.2 0.3 11 0.02", 1, {"C2"},
         "line 1: not read as an atom, species number 0 is outside the SFAC list (2 species): "
         "C1 0 0.1 0.2 0.3 11 0.02",
         "C"},
    };
    // The list holds three values in all cases, but the count handed over is 1 or 2. The count
    // decides which variables are defined: -31.0 in the second case must be turned down although
    // an entry for variable 3 exists in memory.
    const std::vector<float> fvar = {1.0f, 0.5f, 0.5f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Clear_Structure_File_Error();
        const auto lines = split(c.text);
        Site_Atom_List_Type atoms;
        Extract_Shelx_Atoms(lines, 1, 99, c.n_fvar, fvar, species, cell, atoms);
        // At this level an atom left out is only noted and the rest of the lines are still read.
        // Read_Shelx_Structure is stricter: for an undefined free variable or a species outside
        // the list it sets the error.
        EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        ASSERT_EQ(atoms.N_Atoms, int(c.labels.size()));
        for (std::size_t k = 0; k < c.labels.size(); ++k) EXPECT_EQ(atoms.Atom[k].Label, c.labels[k]);
        EXPECT_EQ(atoms.Atom.back().Chem_Symbol, c.symbol);
        ASSERT_EQ(Shelx_Atom_Notes().size(), 1u);
        EXPECT_EQ(Shelx_Note_Text(Shelx_Atom_Notes()[0]), c.note);
    }
}

// SHELXL's code 10m + p on every parameter: m = 1 fixed at p, m > 1 p fv(m), -(10m + p) giving
// -p (fv(m) - 1). The expected values are the decoded codes, worked out by hand; the cell is
// orthogonal, so an anisotropic atom's U_eq is a third of its trace.
TEST_F(Shelx, codes_decode_on_coordinates_occupancies_and_displacements) {
    // The multiple of ten is the nearest one, not the leading digits: 9.75 is 10 - 0.25 and so
    // fixed at -0.25, not a plain coordinate. The 10.0 and -10.0 of C5 are values fixed at zero.
    // The riders use the decoded U of their parent, so C7 gets 1.2 x 0.3 = 0.36 from C6, whose own
    // U is free variable 4.
    const auto lines = split(
        "CELL 0.71073 10 10 10 90 90 90\n"
        "SFAC C H\n"
        "FVAR 1.0 0.6 0.25 0.3 0.04\n"
        "C1 1 0.1 0.2 0.3 11 10.05\n"                     // Uiso fixed at 0.05
        "H1 2 0.1 0.2 0.3 11 -1.2\n"                      // rider on the decoded 0.05
        "C2 1 0.1 0.2 0.3 11 51.0\n"                      // Uiso 1 x fv(5) = 0.04
        "C3 1 0.1 31.0 -31.0 11 0.02\n"                   // y = fv(3), z = 1 - fv(3)
        "C4 1 0.1 9.75 -10.5 11 0.02\n"                   // fixed at -0.25 and -0.5
        "C5 1 10.0 0.2 0.3 -21 10.03 10.02 =\n"           // sof 1 - fv(2)
        "   10.01 0 -10.0 20.05\n"                        // U12 0.05 fv(2)
        "H5 2 0.1 0.2 0.3 11 -1.5\n"                      // 1.5 x U_eq(C5) = 1.5 x 0.02
        "C6 1 0.1 0.2 0.3 -20.5 41.0\n"                   // sof 0.5 (1 - fv(2)); Uiso fv(4)
        "C7 1 0.1 0.2 0.3 20.5 -1.2\n"                    // sof 0.5 fv(2); rider on C6
        "HKLF 4\n");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_TRUE(Shelx_Atom_Notes().empty());
    struct Row {
        const char* label;
        std::array<float, 3> x;
        float occ, uiso;
    };
    const std::vector<Row> rows = {
        {"C1", {0.1f, 0.2f, 0.3f}, 1.0f, 0.05f},    {"H1", {0.1f, 0.2f, 0.3f}, 1.0f, 0.06f},
        {"C2", {0.1f, 0.2f, 0.3f}, 1.0f, 0.04f},    {"C3", {0.1f, 0.25f, 0.75f}, 1.0f, 0.02f},
        {"C4", {0.1f, -0.25f, -0.5f}, 1.0f, 0.02f}, {"C5", {0.0f, 0.2f, 0.3f}, 0.4f, 0.02f},
        {"H5", {0.1f, 0.2f, 0.3f}, 1.0f, 0.03f},    {"C6", {0.1f, 0.2f, 0.3f}, 0.2f, 0.3f},
        {"C7", {0.1f, 0.2f, 0.3f}, 0.3f, 0.36f},
    };
    ASSERT_EQ(atoms.N_Atoms, int(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& a = atoms.Atom[k];
        SCOPED_TRACE(rows[k].label);
        EXPECT_EQ(a.Label, rows[k].label);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.X[j], rows[k].x[j], 1e-6f);
        EXPECT_NEAR(a.Occ, rows[k].occ, 1e-6f);
        EXPECT_NEAR(a.Uequiv, rows[k].uiso, 1e-6f);
        EXPECT_NEAR(a.Biso, rows[k].uiso * 78.95683f, 1e-4f);
    }
    // C5's tensor before the beta conversion: U11 0.03, U22 0.02, U33 0.01, U12 0.03, U13 0, U23 0.
    Site_Atom_List_Type raw;
    const std::vector<float> fvar = {1.0f, 0.6f, 0.25f, 0.3f, 0.04f};
    const std::vector<std::string> species = {"C", "H"};
    Extract_Shelx_Atoms(lines, 9, 10, 5, fvar, species, cell, raw);
    ASSERT_EQ(raw.N_Atoms, 1);
    const std::array<float, 6> u = {0.03f, 0.02f, 0.01f, 0.03f, 0.0f, 0.0f};
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(raw.Atom[0].U[j], u[j], 1e-6f) << j;
}

// Thirteen values on two FVAR lines: free variables 2 to 13 are read and every atom that uses
// one is kept.
TEST_F(Shelx, free_variables_beyond_ten_keep_every_atom) {
    // The numbering runs on from the first FVAR line to the second: the first holds variables 1 to
    // 7, the second 8 to 13. So 111 is 1 x variable 11 = 0.20, -131 is 1 - variable 13 = 0.78, and
    // the Uiso 121.0 is variable 12 = 0.21. Two-digit variable numbers must be split off whole.
    const auto lines = split(
        "CELL 0.71073 10 10 10 90 90 90\n"
        "SFAC C\n"
        "FVAR 1.0 0.11 0.12 0.13 0.14 0.15 0.16\n"
        "FVAR 0.17 0.18 0.19 0.20 0.21 0.22\n"
        "C1 1 0.1 0.2 0.3 21 0.02\n"
        "C11 1 0.1 0.2 0.3 111 0.02\n"
        "C13 1 0.1 0.2 0.3 -131 0.02\n"
        "C0 1 0.1 0.2 0.3 11 121.0\n");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(atoms.N_Atoms, 4);
    EXPECT_NEAR(atoms.Atom[0].Occ, 0.11f, 1e-6f);
    EXPECT_NEAR(atoms.Atom[1].Occ, 0.20f, 1e-6f);
    EXPECT_NEAR(atoms.Atom[2].Occ, 1.0f - 0.22f, 1e-6f);
    EXPECT_EQ(atoms.Atom[3].Label, "C0");
    EXPECT_NEAR(atoms.Atom[3].Uequiv, 0.21f, 1e-6f);
    EXPECT_TRUE(Shelx_Atom_Notes().empty());
}

// An atom tied to a free variable that no FVAR value defines (occupancy 21 with the scale factor
// alone, Uiso 141 with thirteen values) cannot be placed: the structure is refused and the
// message names the atom and its line, as cctbx refuses such a file, instead of a read that
// succeeds without the atom.
TEST_F(Shelx, an_atom_on_an_undefined_free_variable_refuses_the_structure) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"TITL t3\nCELL 0.71073 5 6 7 90 90 90\nLATT -1\nSFAC C H\nFVAR 1.0\n"
         "C1 1 0.1 0.2 0.3 11.0 0.02\nH1A 2 0.15 0.25 0.35 11.0 -1.5\nC2 1 0.5 0.5 0.5 21.0 0.03\n"
         "C3 1 0.6 0.5 0.5 11.0 0.03 0.03 0.03 0 0 0\nHKLF 4\nEND\n",
         "The atom C2 (line 8) refers to free variable 2, which the FVAR lines do not define"},
        {"CELL 0.71073 10 10 10 90 90 90\nSFAC C\nFVAR 1.0 0.11 0.12 0.13 0.14 0.15 0.16\n"
         "FVAR 0.17 0.18 0.19 0.20 0.21 0.22\nC1 1 0.1 0.2 0.3 21 0.02\nC14 1 0.1 0.2 0.3 11 141\n",
         "The atom C14 (line 6) refers to free variable 14, which the FVAR lines do not define"},
    };
    for (const auto& c : cases) {
        Clear_Structure_File_Error();
        const auto lines = split(c.text);
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, c.message);
    }
}

// Every SFAC line, short or long form, in order: species 1 to 5 are C, H, N, O and D, and a rider
// after a hydrogen looks back past it to the carbon.
TEST_F(Shelx, every_sfac_line_in_either_form) {
    // The N entry is in the long form: a symbol, then numbers that run on to the next line. Only
    // the symbol may count as a species. If a number were taken as one, O and D would move away
    // from species 4 and 5 and the atoms below would get wrong elements.
    const auto lines = split(
        "TITL sfac in the title\n"
        "CELL 0.71073 10 10 10 90 90 90\n"
        "SFAC C\n"
        "SFAC H\n"
        "SFAC N 12.2126 0.0057 3.1322 9.8933 2.0125 28.9975 1.1663 0.5826 =\n"
        "   -11.529 0 0 0 0 14.007\n"
        "sfac O D\n"
        "UNIT 8 8 1 1 1\n"
        "FVAR 1.0\n"
        "C15 1 0.1 0.2 0.3 11 0.03\n"
        "H15E 2 0.1 0.2 0.3 11 0.5\n"
        "H15D 2 0.1 0.2 0.3 11 -1.2\n"
        "N1 3 0.1 0.2 0.3 11 0.02\n"
        "O1 4 0.1 0.2 0.3 11 0.02\n"
        "D1 5 0.1 0.2 0.3 11 -1.5\n");
    int n_ini = 1, n_species = 0;
    std::vector<std::string> species(15);
    std::vector<float> unit(15, -1.0f);
    Extract_Shelx_Sfac_Unit(lines, n_ini, int(lines.size()), n_species, species, std::span<float>(unit), 2);
    EXPECT_EQ(n_ini, 8);  // the UNIT line
    ASSERT_EQ(n_species, 5);
    const std::vector<std::string> want = {"C", "H", "N", "O", "D"};
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(species[k], want[k]);
    EXPECT_FLOAT_EQ(unit[0], 8.0f);
    EXPECT_FLOAT_EQ(unit[4], 1.0f);

    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(atoms.N_Atoms, 6);
    const std::vector<std::string> symbols = {"C", "H", "H", "N", "O", "D"};
    for (std::size_t k = 0; k < symbols.size(); ++k) EXPECT_EQ(atoms.Atom[k].Chem_Symbol, symbols[k]);
    // H15E stands between the rider and its carbon with a U of its own, 0.5. Taking it as the
    // parent would give 0.6; the right answer from C15 is 1.2 x 0.03 = 0.036. D1 takes the oxygen
    // just before it, 1.5 x 0.02 = 0.03.
    EXPECT_NEAR(find(atoms, "H15D")->Uequiv, 1.2f * 0.03f, 1e-6f);
    EXPECT_NEAR(find(atoms, "D1")->Uequiv, 1.5f * 0.02f, 1e-6f);
}

TEST_F(Shelx, atom_lines_bad_input_is_passed_over_without_crash) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, "A");
    const std::vector<float> fvar = {1.0f};
    const std::vector<std::string> species = {"C"};
    std::string junk;
    // The step 37 is odd, so the first 256 characters run through every byte value once, zero,
    // line breaks and quotes included. The junk is the same in each run, which keeps a failure
    // repeatable.
    for (int k = 0; k < 300; ++k) junk += char((k * 37 + 11) % 256);
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        int atoms;
        int notes;  // -1: not counted
    };
    const std::string atom = "C1 1 0.1 0.2 0.3 11 0.02";
    // A long blank stretch is harmless when a comment follows, but the word "tail" without the
    // exclamation mark makes the line no atom. When an equals sign is followed by a blank line,
    // the next atom must be read by itself and not be swallowed as the continuation. A line passed
    // over need not leave a note: the three NaN and Inf lines leave two.
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0},
        {"blank lines", {"", "   "}, 0, 0},
        {"10000 characters", {atom + std::string(10000, ' ') + "! tail", std::string(10000, '7')}, 1, 0},
        {"10000 characters of words", {atom + std::string(10000, ' ') + "tail"}, 0, 1},
        {"binary junk", split(junk + "\n" + junk), 0, -1},
        {"5( and 1.2.3", {"C1 1 0.1 5( 0.3 11 0.02", "C2 1 0.1 0.2 0.3 1.2.3 0.02"}, 0, 2},  // no numbers
        {"NaN and Inf", {"C1 1 NaN 0.2 0.3 11 0.02", "C2 1 0.1 Inf 0.3 11 0.02", "C3 1 0.1 0.2 1E999 11 0.02"}, 0, 2},
        {"unbalanced quote", {"\"C1 1 0.1 0.2 0.3 11 0.02"}, 0, 0},
        {"truncated anisotropic atom", {"C1 1 0.1 0.2 0.3 11 0.02 0.03 ="}, 0, 1},
        {"continuation with Inf", {"C1 1 0.1 0.2 0.3 11 0.02 0.03 =", " 0.1 Inf 0 0"}, 0, 1},
        {"continuation never comes", {"C1 1 0.1 0.2 0.3 11 0.02 0.03 =", "", "C2 1 0.1 0.2 0.3 11 0.02"}, 1, 1},
        {"too few numbers", {"C1 1 0.1 0.2", "C2 1 0.1 0.2 0.3 11 0.01 0.02 0.03"}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Structure_File_Error();
        Site_Atom_List_Type atoms;
        Extract_Shelx_Atoms(c.lines, 1, int(c.lines.size()), 1, fvar, species, cell, atoms);
        EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(atoms.N_Atoms, c.atoms);
        // The count and the length of the list are checked apart, because callers loop over either
        // one. No spare entries may be left behind the last atom read.
        EXPECT_EQ(atoms.Atom.size(), std::size_t(c.atoms));
        if (c.notes >= 0) {
            EXPECT_EQ(int(Shelx_Atom_Notes().size()), c.notes);
        }
    }
}

// ---------------------------------------------------------------- result files read by cctbx

// What cctbx's reader takes from a fixture (scripts/formats/shelx_fixtures.py wrote both).
struct Cctbx_Reading {
    struct Site {
        std::string label;
        std::array<double, 3> x{};
        double sof = 0, u = 0;
    };
    std::vector<Site> atoms, peaks;
    std::map<std::string, std::array<double, 6>> aniso;  // U11 U22 U33 U12 U13 U23
};

// Each line starts with a kind and a label, and the kind decides how many numbers follow. A line
// of another kind is skipped. Atoms keep the order of the file because the test compares them by
// position, while the tensors are found by label, so a label that came twice would keep only its
// last tensor.
Cctbx_Reading cctbx_reading(const std::string& name) {
    Cctbx_Reading r;
    for (const std::string& line : fixture(name)) {
        std::istringstream in(line);
        std::string kind, label;
        in >> kind >> label;
        if (kind == "atom") {
            Cctbx_Reading::Site s{label};
            in >> s.x[0] >> s.x[1] >> s.x[2] >> s.sof >> s.u;
            r.atoms.push_back(s);
        } else if (kind == "peak") {
            // A peak line gives only a position here, so its occupancy and U stay 0 and must not
            // be compared.
            Cctbx_Reading::Site s{label};
            in >> s.x[0] >> s.x[1] >> s.x[2];
            r.peaks.push_back(s);
        } else if (kind == "aniso") {
            auto& u = r.aniso[label];
            for (double& v : u) in >> v;
        }
    }
    return r;
}

// SHELXL's layout (the line breaks after U22) and another writer's (after U33, continued
// continuations, all six U on one line), with riders, PART 1/2 disorder on free variables 2
// and 3, a PART line's own sof, a mixed site on free variable 4 and Q peaks after END.
TEST_F(Shelx, result_files_in_both_break_layouts_read_as_cctbx_reads_them) {
    for (const std::string name : {"breaks_u22", "breaks_u33"}) {
        SCOPED_TRACE(name);
        Clear_Structure_File_Error();
        const auto lines = fixture(name + ".res");
        const Cctbx_Reading want = cctbx_reading(name + ".expected");
        // This fixed number guards the comparison itself: with an expected file that is empty or
        // cut short, the loop below would have little or nothing to check. The check for peaks
        // further down serves the same end.
        ASSERT_EQ(want.atoms.size(), 29u);
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        for (const auto& n : Shelx_Atom_Notes()) ADD_FAILURE() << Shelx_Note_Text(n);
        EXPECT_EQ(group.Multiplicity, 4);
        // The Q peaks after END are difference peaks, not atoms (cctbx lists them apart).
        ASSERT_FALSE(want.peaks.empty());
        ASSERT_EQ(atoms.N_Atoms, int(want.atoms.size()));
        for (std::size_t k = 0; k < want.atoms.size(); ++k) {
            const auto& a = atoms.Atom[k];
            const auto& w = want.atoms[k];
            EXPECT_EQ(a.Label, w.label);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.X[i], w.x[i], 1e-6) << w.label;
            EXPECT_NEAR(a.Occ, w.sof, 2e-6) << w.label;
            EXPECT_NEAR(a.Uequiv, w.u, 2e-6) << w.label;  // riders: s times the parent's U
            // The expected file has a tensor only for anisotropic atoms, so a missing entry is
            // what marks an atom as isotropic, and there is no tensor to compare for it.
            const auto aniso = want.aniso.find(w.label);
            EXPECT_EQ(a.Thermal_Type, aniso == want.aniso.end() ? "isotr" : "aniso") << w.label;
            if (aniso == want.aniso.end()) continue;
            // The structure reader has left beta values in the atom, while the expected ones are U
            // values. They are turned back with the same cell, and both sides then use the order
            // 11 22 33 12 13 23.
            const auto u = LTMD_Unit_Cell::U_From_Beta(a.U, cell);
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(u[i], aniso->second[i], 1e-6) << w.label << " U " << i;
        }
        for (const auto& peak : want.peaks) EXPECT_EQ(find(atoms, peak.label), nullptr) << peak.label;

        // From line 1 on, the instructions of the atoms' shape (ZERR, UNIT, SHEL, OMIT, ...)
        // stay instructions: the same atoms, nothing noted.
        std::vector<std::string> species = {"C", "H", "N", "O", "S", "FE", "CO"};
        std::vector<float> fvar = {0.4123f, 0.631f, 0.274f, 0.855f};
        Site_Atom_List_Type all;
        // The structure reader works out the range, the species and the free variables by itself;
        // here they are handed over, so the end must be cut before END or the Q peaks would fall
        // into the range.
        Extract_Shelx_Atoms(lines, 1, Shelx_Lines_Before_End(lines, int(lines.size())), 4, fvar, species, cell, all);
        EXPECT_EQ(all.N_Atoms, atoms.N_Atoms);
        EXPECT_TRUE(Shelx_Atom_Notes().empty());
    }
}

// Files edited by hand: a continuation written flush left, comments, tabs, lower-case
// instructions and instruction lines of an atom's shape.
TEST_F(Shelx, hand_edited_atom_lines_join_and_instructions_stay_instructions) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, "A");
    const std::vector<float> fvar = {1.0f, 0.6f};
    const std::vector<std::string> species = {"C", "H", "O"};
    // The species list has three entries, so the zerr line, read as an atom, would leave a note
    // about species 4; the empty note list shows that it was known by its name. The continuation
    // in the first column would pass for a new line by its indent alone; it is joined because of
    // the equals sign and because it holds only numbers.
    const auto lines = split(
        "zerr 4 0.001 0.002 0.003 0 0 0\n"
        "UNIT 4 8 2\n"
        "wght 0.1 0.2 0.3 0.4 0.5 0.6\n"
        "SHEL 999 0.8\n"
        "C1 1 0.1 0.2 0.3 11 0.01 0.02 =   ! a comment\n"
        "0.03 0.006 0.005 0.004\n"          // flush left: numbers only, a continuation
        "C2\t1\t0.4 0.5 0.6 11 0.025 ! tabs and a comment\n"
        "PART 1 21\n"
        "O1 3 0.1 0.1 0.1 11 0.03\n"          // the PART line's sof
        "part 0\n"
        "O2 3 0.2 0.2 0.2 11 0.03\n"
        "HKLF 4 1 0 0 0 1 0 0 0 1\n"
        "Q1 1 0.3 0.3 0.3 11 0.05 1.23\n");
    Site_Atom_List_Type atoms;
    // The range ends at 99 and the text has no END line, so Q1 is read as an atom although it
    // stands behind HKLF. Leaving out peaks is the task of whoever chooses the range, not of this
    // reader.
    Extract_Shelx_Atoms(lines, 1, 99, 2, fvar, species, cell, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    for (const auto& n : Shelx_Atom_Notes()) ADD_FAILURE() << Shelx_Note_Text(n);
    ASSERT_EQ(atoms.N_Atoms, 5);
    const std::vector<std::string> labels = {"C1", "C2", "O1", "O2", "Q1"};
    // O1 has 11 on its own line, which would be 1.0, but the 21 of the PART line comes first and
    // gives 1 x 0.6. After part 0 the atom's own value counts again, so O2 is back at 1.0.
    const std::vector<float> occ = {1.0f, 1.0f, 0.6f, 1.0f, 1.0f};
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(atoms.Atom[k].Label, labels[k]);
        EXPECT_NEAR(atoms.Atom[k].Occ, occ[k], 1e-6) << labels[k];
    }
    EXPECT_EQ(atoms.Atom[0].Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(atoms.Atom[0].U[3], 0.004f);  // U12, the last of the continuation
    EXPECT_FLOAT_EQ(atoms.Atom[1].Uequiv, 0.025f);
    EXPECT_FLOAT_EQ(atoms.Atom[4].Uequiv, 0.05f);
}

// Several FVAR lines, one of them continued: the free variables run on from line to line.
TEST_F(Shelx, free_variables_run_over_several_fvar_lines) {
    const auto lines = split("FVAR 0.5 0.6 =\n   0.7\nREM fvar 9 9\nFVAR 0.8\nC1 1 0.1 0.2 0.3 41 0.02\n");
    std::vector<float> fvar(10, -1.0f);
    int n_fvar = 0, n = 1;
    Extract_Shelx_Fvar(lines, n, 99, n_fvar, fvar);
    // The index rests on the first FVAR line, not behind the last one. The atom reader that starts
    // from it therefore has to pass the continuation, the REM line and the second FVAR line before
    // it comes to C1, whose 41 is free variable 4, 0.8.
    EXPECT_EQ(n, 1);
    ASSERT_EQ(n_fvar, 4);
    const std::vector<float> want = {0.5f, 0.6f, 0.7f, 0.8f, 0.0f};
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(fvar[k], want[k]);
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell, "A");
    Site_Atom_List_Type atoms;
    const std::vector<std::string> species = {"C"};
    Extract_Shelx_Atoms(lines, n, 99, n_fvar, fvar, species, cell, atoms);
    ASSERT_EQ(atoms.N_Atoms, 1);
    EXPECT_NEAR(atoms.Atom[0].Occ, 0.8f, 1e-6);
}

// ---------------------------------------------------------------- structure reader

// Independent monoclinic formulas (unique axis b): reciprocal lengths and U_eq
// (Fischer & Tillmanns 1988) computed in double precision.
struct Monoclinic {
    // The angle beta is in radians, unlike the cell, which holds degrees. The other two angles are
    // right angles, so b is at right angles to a and c, and the reciprocal length along it is
    // simply 1 / b.
    double a, b, c, beta;
    double as() const { return 1.0 / (a * std::sin(beta)); }
    double bs() const { return 1.0 / b; }
    double cs() const { return 1.0 / (c * std::sin(beta)); }
    // The tensor order is 11 22 33 12 13 23, so u[4] is U13. The terms with U12 and U23 drop out
    // because a and c are at right angles to b, and the 2 counts U13 and U31. When beta is a right
    // angle the cosine is zero and the result is a third of the trace.
    double ueq(const std::array<double, 6>& u) const {
        const double A = a * as(), B = b * bs(), C = c * cs();
        return (u[0] * A * A + u[1] * B * B + u[2] * C * C + 2.0 * u[4] * a * c * as() * cs() * std::cos(beta)) / 3.0;
    }
};

TEST_F(Shelx, p21c_result_file_reads_to_cell_group_and_atoms) {
    const auto lines = fixture("p21c.res");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(cell.Lengths[1], 10.2f);
    EXPECT_FLOAT_EQ(cell.Angles[1], 105.5f);
    EXPECT_FLOAT_EQ(cell.Lengths_Std[2], 0.003f);
    EXPECT_FLOAT_EQ(cell.Angles_Std[1], 0.01f);
    EXPECT_EQ(cell.Cart_Frame, 'A');
    EXPECT_EQ(group.Multiplicity, 4);
    EXPECT_EQ(group.Centric_Code, 2);
    EXPECT_EQ(group.Lattice_Type, "P");
    ASSERT_EQ(atoms.N_Atoms, 7);  // the Q peak after END is no atom

    // The cell is repeated here by hand and must agree with the CELL line of the fixture. The
    // expected U and beta values then do not depend on the conversion code under test.
    const Monoclinic m{7.5, 10.2, 12.3, 105.5 * M_PI / 180.0};
    const auto* o1 = find(atoms, "O1");
    ASSERT_NE(o1, nullptr);
    EXPECT_EQ(o1->Chem_Symbol, "O");
    EXPECT_EQ(o1->Multiplicity, 4);
    EXPECT_FLOAT_EQ(o1->Occ, 1.0f);
    EXPECT_EQ(o1->Thermal_Type, "aniso");
    EXPECT_EQ(o1->U_Type, "beta");
    const std::array<double, 6> u1 = {0.03, 0.025, 0.028, 0.003, 0.002, 0.001};
    const double ueq1 = m.ueq(u1);
    EXPECT_NEAR(o1->Uequiv, ueq1, 2e-6);
    EXPECT_NEAR(o1->Biso, 78.95683 * ueq1, 2e-4);
    // A beta value is 2 pi squared times U times the two reciprocal lengths that go with its
    // indices. Entry 0 uses a* twice, and entry 4, which is U13, uses a* and c*.
    const double tpp = 2.0 * M_PI * M_PI;
    EXPECT_NEAR(o1->U[0], tpp * u1[0] * m.as() * m.as(), 1e-7);
    EXPECT_NEAR(o1->U[1], tpp * u1[1] * m.bs() * m.bs(), 1e-7);
    EXPECT_NEAR(o1->U[4], tpp * u1[4] * m.as() * m.cs(), 1e-7);

    const auto* c1 = find(atoms, "C1");
    EXPECT_FLOAT_EQ(c1->Biso, 0.025f * 78.95683f);
    EXPECT_EQ(c1->Thermal_Type, "isotr");
    EXPECT_NEAR(find(atoms, "H1A")->Uequiv, 1.2 * 0.025, 1e-7);
    EXPECT_NEAR(find(atoms, "H1B")->Uequiv, 1.5 * 0.025, 1e-7);
    EXPECT_EQ(find(atoms, "H1A")->Chem_Symbol, "H");

    const auto* c2 = find(atoms, "C2");  // on an inversion centre
    EXPECT_EQ(c2->Multiplicity, 2);
    // The group has 4 operators and the site only 2 positions, and the occupancy is 2 / 4 = 0.5
    // for a full site. So Occ holds the site's share of the general position, as the file writes
    // it, and must not be read as a chemical occupancy of one half.
    EXPECT_FLOAT_EQ(c2->Occ, 0.5f);
    const double ueq2 = m.ueq({0.032, 0.030, 0.035, 0.001, 0.005, -0.002});
    EXPECT_NEAR(find(atoms, "H2")->Uequiv, 1.2 * ueq2, 2e-6);
    EXPECT_NEAR(find(atoms, "H2")->Occ, 0.65, 1e-6);
    // H2 and O2 share one free variable, 0.65: one takes it as it is, the other takes 1 - 0.65 =
    // 0.35.
    EXPECT_NEAR(find(atoms, "O2")->Occ, 0.35, 1e-6);
    EXPECT_EQ(find(atoms, "Q1"), nullptr);
}

// A result file whose atoms name species the SFAC list does not hold is refused, naming the
// atom; the Q peaks after END are not read (the audit's file, cut down).
TEST_F(Shelx, result_file_with_a_species_outside_the_sfac_list_is_refused) {
    const std::string head =
        "TITL t\nCELL 0.71073 7.1 8.2 9.3 90 101.2 90\nLATT 1\nSYMM -X, 1/2+Y, 1/2-Z\nSFAC C H O\n"
        "UNIT 24 40 8\nFVAR 0.5\nC1 1 0.1 0.2 0.3 11.0 0.02\n";
    // Q1 has a valid species number and six numbers, the shape of an atom with a peak height, so
    // only its place after END keeps it out of the list.
    const std::string tail = "HKLF 4\nEND\nQ1    1   0.2500  0.3100  0.4200  11.00000  0.05    0.35\n";
    struct Case {
        std::string atom;
        std::string message;  // empty: read
    };
    const std::vector<Case> cases = {
        {"O1 3 0.2 0.3 0.4 11.0 0.02\n", ""},
        {"O1 7 0.2 0.3 0.4 11.0 0.02\n",
         "The atom O1 (line 9) has species number 7, which names no element of the SFAC list (3 species)"},
        {"O2 0 0.2 0.3 0.45 11.0 0.02\n",
         "The atom O2 (line 9) has species number 0, which names no element of the SFAC list (3 species)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atom);
        Clear_Structure_File_Error();
        const auto lines = split(head + c.atom + tail);
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms);
        EXPECT_EQ(Structure_File_Error, !c.message.empty());
        EXPECT_EQ(Structure_File_Error_Message, c.message);
        if (!c.message.empty()) continue;
        ASSERT_EQ(atoms.N_Atoms, 2);
        EXPECT_EQ(atoms.Atom[1].Chem_Symbol, "O");
        EXPECT_EQ(find(atoms, "Q1"), nullptr);
    }
}

TEST_F(Shelx, latt_gives_centring_and_inversion) {
    struct Case {
        std::string text;
        int multiplicity;
        int centric;
        std::string lattice;
    };
    const std::string cell = "CELL 1.5 6 6 9 90 90 90\n";
    const std::string i4 = "SYMM -X,-Y,Z\nSYMM -Y,X,Z\nSYMM Y,-X,Z\n";
    // The multiplicity is the number of SYMM lines plus one for the identity, which the file does
    // not list, times the lattice points, times 2 for a positive LATT. For LATT 2 with three
    // operators that is 4 x 2 x 2 = 16, and for LATT -2 it is 8. LATT -4 gives 1 x 4, and LATT 5
    // gives 1 x 2 x 2.
    const std::vector<Case> cases = {
        {cell + "LATT 2\n" + i4, 16, 2, "I"},   // I4/m
        {cell + "LATT -2\n" + i4, 8, 1, "I"},   // I4
        {cell + i4, 8, 2, "P"},                 // no LATT: centrosymmetric, primitive (P4/m)
        {cell + "LATT 1\n", 2, 2, "P"},         // P-1
        {cell + "LATT -1\n", 1, 1, "P"},        // P1, no generator at all
        {cell + "LATT -4\n", 4, 1, "F"},
        {cell + "LATT 5\n", 4, 2, "A"},
        {"CELL 1.5 6 6 9 90 90 120\nLATT -3\n", 3, 1, "R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Clear_Structure_File_Error();
        const auto lines = split(c.text);
        Cell_Type cl;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Read_Shelx_Structure(lines, int(lines.size()), cl, group, atoms);
        EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(group.Multiplicity, c.multiplicity);
        EXPECT_EQ(group.Centric_Code, c.centric);
        EXPECT_EQ(group.Lattice_Type, c.lattice);
    }
}

TEST_F(Shelx, i4m_file_gives_site_multiplicities) {
    const auto lines = fixture("i4m.ins");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    // The last argument chooses the Cartesian frame stored in the cell. The other calls leave it
    // out, and the p21c test shows that the frame is then 'A'.
    Read_Shelx_Structure(lines, int(lines.size()), cell, group, atoms, "C");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(cell.Cart_Frame, 'C');
    EXPECT_EQ(group.IT_Number, 87);
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atom[0].Chem_Symbol, "Na");
    EXPECT_EQ(atoms.Atom[0].Multiplicity, 2);
    // A full site with 2 positions in a group of 16 operators has the occupancy 2 / 16 = 0.125.
    EXPECT_NEAR(atoms.Atom[0].Occ, 0.125f, 1e-6);
    EXPECT_EQ(atoms.Atom[1].Chem_Symbol, "Cl");
    EXPECT_EQ(atoms.Atom[1].Multiplicity, 4);
    EXPECT_FLOAT_EQ(atoms.Atom[1].Biso, 0.02f * 78.95683f);
}

TEST_F(Shelx, bad_input_is_reported_without_crash) {
    const std::string good = "CELL 0.71 5 6 7 90 90 90\nLATT -1\nSFAC C\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11 0.02\n";
    std::string junk;
    for (int k = 0; k < 600; ++k) junk += char((k * 37 + 11) % 256);
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        bool error;
        std::string message_start;
        int atoms;
    };
    std::vector<std::string> giant = split(good);
    // The first giant line goes between FVAR and C1, where the atoms are looked for, and must
    // neither be taken as an atom nor stop the search. The second is a complete atom with just
    // three coordinates, so it counts, which makes two atoms with C1.
    giant.insert(giant.begin() + 4, std::string(10000, '9'));
    giant.push_back(std::string(10000, 'x') + " 1 0.1 0.2 0.3");
    // A damaged atom line, cut short or with an overflowing number, costs only that atom and the
    // file is still read. A cell or symmetry that cannot be used stops the whole read, because the
    // atoms have no meaning without it.
    const std::vector<Case> cases = {
        {"good", split(good), false, "", 1},
        {"empty", {}, true, "No valid CELL line in the SHELX file", 0},
        {"truncated after CELL", split("CELL 0.71 5 6 7 90 90"), true, "No valid CELL line", 0},
        {"truncated anisotropic atom", split(good + "C2 1 0.1 0.2 0.3 11 0.02 0.03 ="), false, "", 1},
        {"10000-character lines", giant, false, "", 2},  // the long label is cut to 20
        {"binary junk", split(junk + "\n" + junk), true, "No valid CELL line", 0},
        {"5( in the cell", split("CELL 0.71 5( 6 7 90 90 90\nC1 1 0.1 0.2 0.3 11 0.02"), true, "No valid CELL line", 0},
        {"NaN and Inf", split("CELL 0.71 NaN 6 7 90 90 Inf\n"), true, "No valid CELL line", 0},
        {"overflowing exponent in an atom", split(good + "C2 1 1E999 0.2 0.3 11 0.02"), false, "", 1},
        {"bad generators", split("CELL 0.71 5 6 7 90 90 90\nSYMM X,Y\nSYMM junk,,\n"), true,
         "The SYMM/LATT operators give no space group", 0},
        {"too many generators", [] {
             std::vector<std::string> l = {"CELL 0.71 5 6 7 90 90 90", "LATT 4"};
             // The 190 lines stay under 192 by themselves, so what LATT 4 adds must be counted
             // too. All of them are the identity, so repeated operators count towards the limit
             // before any are merged.
             for (int k = 0; k < 190; ++k) l.push_back("SYMM X,Y,Z");
             return l;
         }(), true, "More than 192 symmetry operators", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Structure_File_Error();
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Read_Shelx_Structure(c.lines, int(c.lines.size()), cell, group, atoms);
        EXPECT_EQ(Structure_File_Error, c.error) << Structure_File_Error_Message;
        // A search that may match only at position 0 is a test for the start of the message. An
        // empty start matches any text, so for the files that are read it is the flag above that
        // decides.
        EXPECT_EQ(Structure_File_Error_Message.rfind(c.message_start, 0), 0u) << Structure_File_Error_Message;
        if (!c.error) {
            EXPECT_EQ(atoms.N_Atoms, c.atoms);
        }
        // This is checked after a refusal as well: whatever the reader leaves behind, the count
        // must match the list, so that a caller's loop cannot run past its end.
        EXPECT_EQ(atoms.N_Atoms, int(atoms.Atom.size()));
    }
}

}  // namespace
