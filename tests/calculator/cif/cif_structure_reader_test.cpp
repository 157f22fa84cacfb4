// The CIF structure reader on files other programs wrote (cctbx and gemmi, values from cctbx),
// on small hand-made files for the space-group sources and the quiet modes, and on malformed
// files.
#include "calculator/cif/cif_structure_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;

// B = 8π²U turns a mean-square displacement into the B value the atom list holds: U = 0.025 gives
// B = 1.9739.
constexpr float Eight_Pi_Squared = 78.95684f;

// The reader returns nothing: its results land in Shared_State(), which outlives a test, and its
// messages go to standard output. Tests therefore clear the state, read one file, then compare the
// shared fields and the captured text.
class Cif_Structure_Reader : public ::testing::Test {
  protected:
    // GoogleTest calls this once per test, so tests that loop over several files call it again by
    // hand before each one. Without that, the atoms, group or flags of the previous file could
    // satisfy the checks on the next.
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        // These two switches decide whether a read in mode "?" prints. Only they are put back
        // among the settings; the other structures above and below are replaced whole.
        Shared_State().SETTINGS_DATA.create_PAT_PRF = false;
        Shared_State().SETTINGS_DATA.create_PAT_PRF_out = false;
        Shared_State().DEBUG = Debug_State{};
    }
    // Returns what the reader printed. If the reader throws, the capture stays open, and
    // GoogleTest allows only one at a time, so a test that expects a possible Calculator_Stop must
    // capture for itself.
    std::string Read(const std::string& file, const char* mode = "?") {
        testing::internal::CaptureStdout();
        READ_CIF_INPUT_FILE(file, mode);
        return testing::internal::GetCapturedStdout();
    }
    // One folder serves the whole test: a SetUp() called by hand does not renew it, and a case
    // that writes the same file name replaces the file of the case before.
    Calculator_Test::Scratch_Folder folder;
};

// One "atom" row of an expected file. occ is the occupancy of the site itself, 1 when full, and
// mult the number of equivalent positions; the occupancy scaled by site is worked out from both in
// the test.
struct Expected_Atom {
    std::string label, type;
    float x[3];
    float occ;
    int mult;
    float ueq;
    bool aniso;
};
// order is the number of operators of the group, the divisor for site multiplicities. elements
// keeps the order of the formula, because the test compares it position by position.
struct Expected_Structure {
    float cell[6];
    int order;
    std::vector<std::string> elements;
    std::vector<Expected_Atom> atoms;
};

// The first word of a line selects how the rest is parsed; a blank line or an unknown word is
// passed over. Nothing here reports a file without atoms, so the caller has to check for that.
Expected_Structure Load_Expected(const std::string& name) {
    Expected_Structure e;
    for (const std::string& line :
         Calculator_Test::Read_Lines(fs::path(REFINORA_TEST_DATA) / (name + "_expected.txt"))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "cell") {
            for (float& v : e.cell) in >> v;
        } else if (word == "order") {
            in >> e.order;
        } else if (word == "formula") {
            // Only trailing digits are removed, so "O12" becomes "O". Counts must be whole
            // numbers: "O1.5" would stop at the point and leave "O1.".
            for (std::string element; in >> element;) {
                while (!element.empty() && std::isdigit(static_cast<unsigned char>(element.back()))) element.pop_back();
                e.elements.push_back(element);
            }
        } else if (word == "atom") {
            Expected_Atom a;
            std::string kind;
            in >> a.label >> a.type >> a.x[0] >> a.x[1] >> a.x[2] >> a.occ >> a.mult >> a.ueq >> kind;
            a.aniso = kind == "aniso";
            e.atoms.push_back(a);
        }
    }
    return e;
}

TEST_F(Cif_Structure_Reader, Reads_Cifs_Written_By_Cctbx_And_Gemmi) {
    // Both writers' files of a structure are held against one set of expected values, so a
    // difference between the two CIF styles must not show in the result.
    for (const char* structure : {"molecule", "rutile", "corundum"}) {
        const Expected_Structure e = Load_Expected(structure);
        ASSERT_FALSE(e.atoms.empty()) << structure;
        for (const char* writer : {"cctbx", "gemmi"}) {
            // Clears what the other writer's file left, since its values would pass these same
            // checks.
            SetUp();
            const std::string file = (fs::path(REFINORA_TEST_DATA) / (std::string(writer) + "_" + structure + ".cif")).string();
            SCOPED_TRACE(file);
            const std::string screen = Read(file);
            // cctbx writes the cell with three decimals.
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[i], e.cell[i], 6e-4f) << i;
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
            EXPECT_GT(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 1.0f);
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO);
            // Number 0 stands for no group found, as the cases without usable symmetry below
            // expect.
            EXPECT_NE(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0);
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, e.order);
            // The symbol held beside the group record must be the record's own, so the two cannot
            // name different groups.
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, Shared_State().SYMMETRY_DATA.SPG.HM_Symbol);
            // An assertion that ends the test, because the loop below indexes the atom arrays by
            // the expected count.
            ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, static_cast<int>(e.atoms.size()));
            for (std::size_t i = 0; i < e.atoms.size(); ++i) {
                const Expected_Atom& a = e.atoms[i];
                SCOPED_TRACE(a.label);
                EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[i], a.label);
                EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[i], a.type);
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_COORD[i][k], a.x[k], 1e-5f);
                EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[i], a.mult);
                EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[i], a.occ, 1e-4f);
                // The held occupancy is scaled by the share of general positions the site fills: a
                // full site of multiplicity 2 in a group of order 16 gives 1 * 2 / 16 = 0.125.
                EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC[i], a.occ * a.mult / e.order, 1e-4f);
                // The tolerance is wider than the one on Ueq because B is about 79 times larger:
                // 2e-3 in B is about 2.5e-5 in U.
                EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_ADP_EQUIV[i], Eight_Pi_Squared * a.ueq, 2e-3f);
                // Compared without a tolerance: both fields must hold the very same number, not
                // two separate conversions.
                EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_BISO[i], Shared_State().ATOM_LIST_DATA.ATOM_ADP_EQUIV[i]);
                EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_UEQ[i], a.ueq, 3e-5f);
            }
            // The types must come in the order of the formula, without their counts.
            ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, static_cast<int>(e.elements.size()));
            for (std::size_t k = 0; k < e.elements.size(); ++k) EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[k], e.elements[k]);
            EXPECT_NE(screen.find("  . ATOM LIST:"), std::string::npos);
        }
    }
}

// A journal-style CIF: the group only as an unquoted operator loop with an identifier column,
// anisotropic atoms whose U_iso_or_equiv is "?" (scripts/formats/cif_fixtures.py): the group is
// P 1 21/n 1 and each Ueq is cctbx's u_iso_or_equiv.
TEST_F(Cif_Structure_Reader, Operator_Loop_Only_And_Ueq_From_The_Tensor) {
    // Two parent_path() calls drop the last two components of the data path before the fixture
    // folder is added.
    const fs::path fixtures = fs::path(REFINORA_RCF_DATA).parent_path().parent_path() / "formats/data/cif";
    Read((fixtures / "gemmi_symop_ids.cif").string());
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, 4);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    std::vector<std::pair<std::string, float>> ueq;
    for (const std::string& line : Calculator_Test::Read_Lines(fixtures / "gemmi_symop_ids.expected")) {
        std::istringstream in(line);
        std::string kind, label, type;
        float x, y, z, occ, u;
        // A line counts only if all eight fields parse and the first is "atom"; headings and rows
        // of another shape fail the extraction and are skipped.
        if (in >> kind >> label >> type >> x >> y >> z >> occ >> u && kind == "atom") ueq.push_back({label, u});
    }
    // If no expected row had parsed, this would fail as soon as the reader holds an atom, so the
    // comparison cannot pass by looping over nothing.
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, static_cast<int>(ueq.size()));
    for (std::size_t i = 0; i < ueq.size(); ++i) {
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[i], ueq[i].first);
        EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_UEQ[i], ueq[i].second, 2e-6f) << ueq[i].first;
        // The bound follows from the one on U: 2e-6 * 78.96 is about 1.6e-4, just under 2e-4.
        EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_BISO[i], Eight_Pi_Squared * ueq[i].second, 2e-4f) << ueq[i].first;
    }
}

// A single full Pb site with U = 0.025, appended after the cell and symmetry lines of each test
// file. Its y = 0.25 puts it on the mirror of P 21/m, which the occupancy test needs. The
// truncated case below cuts this text by character count, so changing the tags moves that cut.
const char* const Atom_Rows =
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n"
    "Pb1 Pb 0 0.25 0.1 0.025 1\n";

// Each case offers the group in a different form: a Hermann-Mauguin symbol, a Hall symbol, an
// operator list, or nothing. The screen text tells which source was used, since several forms lead
// to the same group number.
TEST_F(Cif_Structure_Reader, Space_Group_Sources_In_Turn) {
    struct Case {
        const char* lines;
        int it_number;
        // Null where the group comes from operators alone; the screen must then hold no "extracted
        // from" line.
        const char* message;
    };
    // The numbers follow from the operators where no symbol is given. The pair x,y,z and
    // -x,y+1/2,-z is a twofold screw axis along b, P 21, number 4. The four numbered operators add
    // an inversion and an n glide, P 21/n, which is a setting of number 14. The pair x,y,z and
    // -x,-y,-z is P -1, number 2. A symbol under _space_group_name_H-M_alt is still announced with
    // the _symmetry_ name.
    const Case cases[] = {
        {"_symmetry_space_group_name_H-M 'P21/c'\n", 14, "extracted from _symmetry_space_group_name_H-M"},
        // Compact symbols as gemmi writes them, without quotes; "P-1" is no Hall symbol of a group.
        {"_symmetry_space_group_name_H-M P21/c\n", 14, "extracted from _symmetry_space_group_name_H-M"},
        {"_space_group_name_H-M_alt 'P-1'\n", 2, "extracted from _symmetry_space_group_name_H-M"},
        // The screw subscript in parentheses, as older refinement programs write the symbol.
        {"_symmetry_space_group_name_H-M   'P2(1)/c'\n", 14, "extracted from _symmetry_space_group_name_H-M"},
        {"_symmetry_space_group_name_H-M 'R -3 m::R'\n", 166, "extracted from _symmetry_space_group_name_H-M"},
        {"_symmetry_space_group_name_Hall '-P 2ybc'\n", 14, "extracted from _symmetry_space_group_name_Hall"},
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y+1/2,-z'\n\n", 4, nullptr},
        // Operators with an identifier column and without quotes, as many programs write them.
        {"loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 x,y,z\n2 -x+1/2,y+1/2,-z+1/2\n"
         "3 -x,-y,-z\n4 x-1/2,-y-1/2,z-1/2\n\n",
         14, nullptr},
        // A Hall symbol with a change of basis; a symbol that is not understood gives way to
        // the operators, and says so.
        {"_symmetry_space_group_name_Hall '-P 2yn (x,y,-x+z)'\n", 14, "extracted from _symmetry_space_group_name_Hall"},
        {"_symmetry_space_group_name_H-M 'Q 9'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n\n", 2,
         "Not understood in the CIF file: Hermann-Mauguin symbol 'Q 9'"},
        // No symmetry at all: no group is made up, and that is told.
        {"_cell_measurement_temperature 293\n", 0, "No space group read from the CIF file: => No Space Group/No Symmetry"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.lines);
        // The cell is the same monoclinic one in every case, even for R -3 m, so the group can
        // only come from the case's own lines. A case that ends in a loop closes it with a blank
        // line before the atom loop starts.
        Calculator_Test::Write_File("g.cif", std::string("data_g\n_cell_length_a 5.1\n_cell_length_b 6.2\n"
                                                          "_cell_length_c 7.3\n_cell_angle_beta 101\n") +
                                                 c.lines + Atom_Rows);
        const std::string screen = Read("g.cif");
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, c.it_number);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_SG, c.it_number != 0);
        // With a message expected, the screen must also not show a bare "P 1" at the end of a
        // line, which would mean that a triclinic group was put in place of the unknown one. The
        // line end in the search keeps "P 1 21/c 1" from matching.
        if (c.message) {
            EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
            EXPECT_EQ(screen.find("P 1\n"), std::string::npos) << screen;
        } else {
            EXPECT_EQ(screen.find("extracted from"), std::string::npos) << screen;
        }
        // The atom is read even where no group was found.
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
        // Only the case with two operators gives number 4, so this picks it out.
        if (c.it_number == 4) {
            // The operator list is kept as the calculator's operator list.
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 2);
            // The first index is the operator and the second the coordinate, both from 0: [1][1]
            // is the y part of -x,y+1/2,-z. One half is exact in a float, so the translation is
            // compared without a tolerance.
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[1][1], "y+1/2");
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[1][1], 0.5f);
        }
    }
}

TEST_F(Cif_Structure_Reader, Operators_Of_No_Tabulated_Group) {
    // x,y,z and a quarter translation along c generate no group of the tables.
    Calculator_Test::Write_File("u.cif", std::string("_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                                      "loop_\n_symmetry_equiv_pos_as_xyz\n"
                                                      "'x,y,z'\n'x,y,z+1/4'\n\n") +
                                             Atom_Rows);
    const std::string screen = Read("u.cif");
    // Operators that lead to no group leave the number at 0 and both group flags unset, with a
    // message of their own, while the atoms are still read.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO);
    EXPECT_NE(screen.find("     >> Unknown space group !!"), std::string::npos) << screen;
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
}

// The cell gives lengths only; the reader accepts it without angles.
TEST_F(Cif_Structure_Reader, Occupancy_Scales_By_Site_And_Iso_U_Gives_B) {
    // Pb1 on a mirror of P 21/m (y = 1/4): site multiplicity 2 of 4.
    Calculator_Test::Write_File("p.cif", std::string("_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                                      "_symmetry_space_group_name_H-M 'P 21/m'\n") +
                                             Atom_Rows);
    Read("p.cif");
    // P 21/m has four operators, and the mirror at y = 1/4 maps the atom onto itself, so two
    // distinct positions remain. The occupancy stays 1 as a share of the site and becomes 1 * 2 /
    // 4 = 0.5 as the scaled value.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], 2);
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[0], 1.0f);
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC[0], 0.5f);
    EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_BISO[0], 1.9739f, 1e-4f);
    // Without uncertainties in the file the cell claims none.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
}

// An occupancy "." (or "?") is no empty site: gemmi reads 1 from the same file, and so must the
// atom list, or the site drops out of the content, density and structure factors.
TEST_F(Cif_Structure_Reader, Unknown_Occupancy_Is_A_Full_Site_As_Gemmi_Reads_It) {
    const fs::path data = fs::path(REFINORA_TEST_DATA);
    // copy_file throws if the target exists, so this relies on a folder that is new for this test.
    fs::copy_file(data / "gemmi_quartz_unknowns.cif", "q.cif");
    Read("q.cif");
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    const std::vector<std::string> expected = Calculator_Test::Read_Lines(data / "quartz_unknowns_expected.txt");
    // Every line of the expected file counts as an atom; it may hold no heading or blank line.
    ASSERT_EQ(A.atom_count, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::istringstream in(expected[i]);
        std::string label;
        float x = 0, y = 0, z = 0, occ = 0;
        in >> label >> x >> y >> z >> occ;
        EXPECT_EQ(A.ATOM_LABEL[i], label);
        EXPECT_NEAR(A.ATOM_COORD[i][0], x, 1e-4f) << label;
        EXPECT_NEAR(A.ATOM_COORD[i][1], y, 1e-4f) << label;
        EXPECT_NEAR(A.ATOM_COORD[i][2], z, 1e-4f) << label;
        EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[i], occ) << label;
    }
    // Both sites are general positions of these operators (6 of 6, as cctbx counts them).
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 154);
    // A general position has the full multiplicity, so the scaled occupancy is 1 * 6 / 6 = 1. An
    // unknown occupancy taken as 0 would give 0 here.
    EXPECT_FLOAT_EQ(A.ATOM_OCC[0], 1.0f);
    EXPECT_FLOAT_EQ(A.ATOM_OCC[1], 1.0f);
}

TEST_F(Cif_Structure_Reader, Quiet_Modes_Keep_The_Screen_Switch) {
    const std::string file = (fs::path(REFINORA_TEST_DATA) / "gemmi_rutile.cif").string();
    // Marker values that the file would overwrite: it holds two atoms and the group P 42/m n m. If
    // they survive, the reader left the atom list and the group alone.
    Shared_State().ATOM_LIST_DATA.atom_count = 7;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
    // "NO_OUT" takes the title, the cell and its uncertainties, prints nothing, and leaves the
    // atoms, the group symbol and KEYWORD_CELL as they were.
    const std::string screen = Read(file, "NO_OUT");
    EXPECT_EQ(screen, "");
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 4.5937f, 1e-4f);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "rutile written by gemmi");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    // An uncertainty of 3 in the fourth decimal, the last one of 4.5937, is 0.0003.
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD[0], 3e-4f, 1e-6f);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 7);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 1");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    // A silent read must leave the screen switch on, or everything printed afterwards would be
    // lost.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ON_SCREEN);

    // This switch silences mode "?" too, but the file is read in full: the atom count goes from
    // the marker 7 to 2. Setting create_PAT_PRF_out as well brings the output back.
    Shared_State().SETTINGS_DATA.create_PAT_PRF = true;
    EXPECT_EQ(Read(file), "");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 2);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ON_SCREEN);
    Shared_State().SETTINGS_DATA.create_PAT_PRF_out = true;
    EXPECT_NE(Read(file).find("  . SPACE GROUP: P 42/m n m"), std::string::npos);
}

// The formula names 16 elements, so exactly one is too many. They are kept in the order written:
// index 14 is the fifteenth, Fe, and Cu is dropped.
TEST_F(Cif_Structure_Reader, A_Formula_Of_More_Than_15_Elements_Keeps_15_With_A_Message) {
    Calculator_Test::Write_File("many.cif", "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                            "_chemical_formula_sum 'C1 H2 N1 O1 F1 P1 S1 Cl1 Br1 I1 Na1 K1 Ca1 Mg1 Fe1 Cu1'\n" +
                                                std::string(Atom_Rows));
    testing::internal::CaptureStdout();
    READ_CIF_INPUT_FILE("many.cif", "?");
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find(">> More than 15 elements in the CIF formula: the first 15 are kept."), std::string::npos)
        << screen;
    EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 15);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[14], "Fe");
}

// In these cases the reader names the file and the cause and returns to its caller without
// throwing; the state it leaves must still be within bounds.
TEST_F(Cif_Structure_Reader, Malformed_Files) {
    struct Case {
        const char* name;
        std::string text;
        bool stops;
        int atoms;
        std::string told;  // the refusal that names the file and the cause
    };
    const std::string cell = "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n";
    // The first 60 characters of the atom loop end inside the third tag, "_atom_site_fra", so no
    // atom row is left. In the last case the atom rows are sound, yet no atom is expected: a bad
    // cell ends the reading before the atoms, and only the first bad value, 5.1.2, is looked for.
    // The oversized title is no error, so its atom is read and no refusal is expected.
    const Case cases[] = {
        {"missing", "", false, 0, "   >>> missing: No lines could be read"},
        {"empty.cif", "", false, 0, "   >>> empty.cif: No lines could be read"},
        {"junk.cif", std::string("\x01\x02 garbage ;;; \xff\n") + "loop_\n_atom_site_label\n", false, 0,
         "   >>> junk.cif: Bad cell parameter in this file: _cell_length_a missing"},
        {"truncated.cif", cell + std::string(Atom_Rows).substr(0, 60), false, 0,
         "   >>> truncated.cif: Error reading atoms"},
        {"oversized.cif", cell + "_publ_section_title '" + std::string(5000, 'T') + "'\n" + std::string(Atom_Rows),
         false, 1, ""},
        {"bad_numbers.cif", "_cell_length_a 5.1.2\n_cell_angle_beta abc\n" + std::string(Atom_Rows), false, 0,
         "   >>> bad_numbers.cif: Bad cell parameter in this file: _cell_length_a 5.1.2"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        // The file "missing" is never created, so a path that does not exist is tried as well as
        // an empty file; both give the same kind of message.
        if (std::string(c.name) != "missing") Calculator_Test::Write_File(c.name, c.text);
        // Captured here and not through Read(), so that the text can still be fetched, and the
        // capture closed, after a Calculator_Stop.
        testing::internal::CaptureStdout();
        bool stopped = false;
        try {
            READ_CIF_INPUT_FILE(c.name, "?");
        } catch (const Calculator_Stop&) {
            stopped = true;
        }
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_EQ(stopped, c.stops);
        if (c.stops) {
            EXPECT_NE(screen.find(std::string(" > No lines could be read from ") + c.name + ". Program will be stopped"),
                      std::string::npos);
            // After a stop only the message is checked; the shared state is not looked at.
            continue;
        }
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, c.atoms);
        if (!c.told.empty()) EXPECT_NE(screen.find(c.told), std::string::npos) << screen;
        // The title is held to 80 characters whatever the file gives; the oversized case offers
        // 5000.
        EXPECT_LE(Shared_State().KEYWORD_FLAGS.MAIN_TITLE.size(), 80u);
        // Holds also for the rejected "5.1.2": a cell value that cannot be read must not leave an
        // infinity or a NaN behind.
        EXPECT_TRUE(std::isfinite(Shared_State().CELL_AND_BEAM_DATA.PARAM[0]));
    }
}

}  // namespace
