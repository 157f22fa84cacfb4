// Item look-ups on a CIF open on a unit: whole-name matching, values in their own case, the
// first occurrence, the atom-site loop sizes and positions, and the row layout texts.
#include "calculator/cif/cif_items.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

constexpr int Unit = 55;

class Cif_Items : public ::testing::Test {
  protected:
    void SetUp() override { Shared_State().KEYWORD_FLAGS = Keyword_Flags{}; }
    void Open(const std::string& text) {
        Calculator_Test::Write_File("t.cif", text);
        ASSERT_TRUE(runtime::Open(Unit, "t.cif").ok());
    }
    Calculator_Test::Scratch_Folder folder;
};

const char* const Small_Cif =
    "data_sample\n"
    "_diffrn_radiation_wavelength_id 1\n"
    "_diffrn_radiation_wavelength 0.71073\n"
    "_cell_length_a 10.234(2)\n"
    "_cell_length_a 99.9\n"
    "  _symmetry_space_group_name_H-M 'P 21/c'\n"
    "_publ_section_title\n"
    "'Title In Its Case'\n"
    "_exptl_crystal_colour ?\n"
    "_exptl_crystal_description .\n"
    "_exptl_crystal.size_max 0.30\n"
    "_chemical_name_systematic\n"
    ";\n"
    "copper(II) nitrate\n"
    "  dihydrate\n"
    ";\n"
    "_chemical_name_common\n"
    ";\n"
    "Alice's salt\n"
    ";\n"
    "_exptl_crystal_recrystallization_method\n"
    ";\n"
    ";\n"
    "_chemical_formula_sum\n"
    "\n";

TEST_F(Cif_Items, Values_Match_The_Whole_Name_And_Keep_Their_Case) {
    Open(Small_Cif);
    struct Case {
        const char* item;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"_cell_length_a", true, "10.234(2)"},               // first occurrence wins
        {"_CELL_LENGTH_A", true, "10.234(2)"},               // the name in any case
        {"_diffrn_radiation_wavelength", true, "0.71073"},   // not the longer _id name
        {"_symmetry_space_group_name_H-M", true, "'P 21/c'"},  // quotes and case kept
        {"_publ_section_title", true, "'Title In Its Case'"},  // alone: the next line
        {"_exptl_crystal_colour", false, "?"},
        {"_exptl_crystal_description", true, "."},
        {"_chemical_formula_sum", false, ""},                // blank next line
        {"_exptl_crystal_size_max", true, "0.30"},           // the dotted spelling of the name
        // A text field gives its lines as one quoted value, not its ";".
        {"_chemical_name_systematic", true, "'copper(II) nitrate dihydrate'"},
        {"_chemical_name_common", true, "\"Alice's salt\""},
        {"_exptl_crystal_recrystallization_method", false, "?"},  // an empty field
        {"_cell_length", false, "untouched"},                // a prefix is no match
        {"_refine_ls_R_factor_gt", false, "untouched"},
    };
    // The look-up on the unit and the look-up in the lines read once answer alike.
    const Cif_Item_Lines lines = Read_Cif_Item_Lines(Unit);
    for (const Case& c : cases) {
        std::string value = "untouched";
        bool found = !c.found;
        GET_CHAMP_VALUE(Unit, c.item, value, found);
        EXPECT_EQ(found, c.found) << c.item;
        EXPECT_EQ(value, c.value) << c.item;
        value = "untouched";
        found = !c.found;
        GET_CHAMP_VALUE(lines, c.item, value, found);
        EXPECT_EQ(found, c.found) << c.item << " in the lines read";
        EXPECT_EQ(value, c.value) << c.item << " in the lines read";
    }
}

// The look-up in the lines read goes only to the lines whose first word can be the item; it must
// find what a scan of every line finds: an item written first inside a line and then as its first
// word, in another case, behind blanks, followed by a tab, behind a tab, on the last line, and
// names of several words, which no first word holds.
TEST_F(Cif_Items, Lines_Read_Once_Answer_As_A_Scan_Of_Every_Line) {
    Open("data_x\n"
         "# _cell_length_b 1.0 named in a comment first\n"
         "_cell_length_b_esd 0.1\n"
         "_CELL_Length_B 7.5(1)\n"
         "   _cell_angle_beta\t101.2\n"
         "\t_exptl_absorpt_coefficient_mu 1.2\n"
         "_refine_ls_wR_factor_ref 0.1 two words\n"
         "_publ_section_title\n"
         "\n"
         "_diffrn_ambient_temperature 293\n");
    struct Case {
        const char* item;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"_cell_length_b", true, "7.5(1)"},
        {"_cell_length_b_esd", true, "0.1"},
        {"_cell_angle_beta", true, "\t101.2"},     // the tab stays with the value
        {"  _Cell_Angle_Beta  ", true, "\t101.2"},
        {"_diffrn_ambient_temperature", true, "293"},
        {"_publ_section_title", false, ""},                    // the next line is blank
        {"_refine_ls_wR_factor_ref 0.1", true, "two words"},   // several words: the whole text leads
        {"# _cell_length_b", true, "1.0 named in a comment first"},
        {"_cell_length", false, "untouched"},
        {"_exptl_absorpt_coefficient_mu", false, "untouched"},  // a tab is no left blank
        {"data_x", true, "# _cell_length_b 1.0 named in a comment first"},
    };
    const Cif_Item_Lines lines = Read_Cif_Item_Lines(Unit);
    for (const Case& c : cases) {
        std::string scanned = "untouched", looked_up = "untouched";
        bool found_scanning = !c.found, found_looking_up = !c.found;
        GET_CHAMP_VALUE(Unit, c.item, scanned, found_scanning);
        GET_CHAMP_VALUE(lines, c.item, looked_up, found_looking_up);
        EXPECT_EQ(found_scanning, c.found) << c.item;
        EXPECT_EQ(scanned, c.value) << c.item;
        EXPECT_EQ(found_looking_up, found_scanning) << c.item << " in the lines read";
        EXPECT_EQ(looked_up, scanned) << c.item << " in the lines read";
    }
}

TEST_F(Cif_Items, Item_Alone_On_The_Last_Line_Is_Not_Found) {
    Open("_cell_length_b\n");
    std::string value = "held";
    bool found = true;
    GET_CHAMP_VALUE(Unit, "_cell_length_b", value, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(value, "held");
    found = true;
    GET_CHAMP_VALUE(Read_Cif_Item_Lines(Unit), "_cell_length_b", value, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(value, "held");
}

const char* const Atom_Cif =
    "data_x\n"                                  // 1
    "_cell_length_a 5\n"                        // 2
    "loop_\n"                                   // 3
    "_atom_site_label\n"                        // 4
    "_atom_site_type_symbol\n"                  // 5
    "_atom_site_fract_x\n"                      // 6
    "_atom_site_fract_y\n"                      // 7
    "_atom_site_fract_z\n"                      // 8
    "_atom_site_U_iso_or_equiv\n"               // 9
    "_atom_site_adp_type\n"                     // 10
    "_atom_site_calc_flag\n"                    // 11
    "C1 C 0.1 0.2 0.3 0.01 Uani 1 d\n"          // 12
    "H1 H 0.1 0.2 0.3 0.01 Uiso 1 calc\n"
    "\n"
    "LOOP_\n"
    "_atom_site_aniso_label\n"
    "_atom_site_aniso_U_11\n"
    "C1 0.01\n";

TEST_F(Cif_Items, Aniso_Loop_Counts_Its_Own_Header) {
    Open("data_x\nloop_\n_atom_site_label\nC1\n\n# comment\nloop_\n_atom_site_aniso_label\n"
         "_atom_site_aniso_U_11\n_atom_site_aniso_U_22\nC1 0.01 0.02\n");
    int count = -1, line = -1;
    GET_CIF_CHAMP_NB(Unit, "_atom_site_aniso_label", count, line);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(line, 7);
}

TEST_F(Cif_Items, Atom_Site_Loop_Sizes_And_Positions) {
    Open(Atom_Cif);
    int count = -1, line = -1;
    GET_CIF_CHAMP_NB(Unit, "_atom_site_label", count, line);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(line, 3);
    // The upper-case LOOP_ above the first aniso name is no loop start: the walk goes on up to
    // the atom-site loop.
    GET_CIF_CHAMP_NB(Unit, "_atom_site_aniso_label", count, line);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(line, 3);
    GET_CIF_CHAMP_NB(Unit, "_atom_site_occupancy", count, line);
    EXPECT_EQ(count, 0);

    GET_CIF_NUMORS(Unit);
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    EXPECT_EQ(K.CIF_NUMOR_TYPE_SYMBOL, 2);
    EXPECT_EQ(K.CIF_NUMOR_FRACT_X, 3);
    EXPECT_EQ(K.CIF_NUMOR_FRACT_Z, 5);
    EXPECT_EQ(K.CIF_NUMOR_U_ISO_OR_EQUIV, 6);
    EXPECT_EQ(K.CIF_NUMOR_CALC_FLAG, 8);
    EXPECT_EQ(K.CIF_NUMOR_OCCUPANCY, 0);
    EXPECT_EQ(K.CIF_NUMOR_DISORDER_GROUP, 0);
    int numor = -1;
    GET_CIF_CHAMP_NUMOR(Unit, "_atom_site_label", numor);
    EXPECT_EQ(numor, 1);
}

// SHELXL names the item _atom_site_refinement_flags, as the core dictionary does; whole-name
// matching must still find it, and the singular form too.
TEST_F(Cif_Items, Refinement_Flags_By_Either_Name) {
    for (const char* name : {"_atom_site_refinement_flags", "_atom_site_refinement_flag"}) {
        (void)runtime::Close(Unit);
        SetUp();
        Open(std::string("data_x\nloop_\n_atom_site_label\n_atom_site_occupancy\n") + name + "\nC1 1 .\n");
        GET_CIF_NUMORS(Unit);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CIF_NUMOR_REFINEMENT_FLAG, 3) << name;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CIF_NUMOR_OCCUPANCY, 2) << name;
    }
}

// The positions are found on one reading of the file; the unit is left where the look-up of
// the last item leaves it: after that item's line, or at the end of a file without it.
TEST_F(Cif_Items, Positions_Leave_The_Unit_After_The_Last_Item) {
    const std::string header = "data_x\nloop_\n_atom_site_label\n_atom_site_fract_x\n";
    struct Case { std::string tail; int group; bool line_follows; std::string next; };
    const std::vector<Case> cases = {
        {"_atom_site_disorder_group\nC1 0.1 2\nO1 0.2 .\n", 3, true, "C1 0.1 2"},
        {"C1 0.1\n_cell_length_a 5\n", 0, false, ""},
        // Past the rows: counted from the loop line above all the same, the unit after its line.
        {"C1 0.1\n\n_atom_site_disorder_group 1\nlast\n", 5, true, "last"},
    };
    for (const Case& c : cases) {
        (void)runtime::Close(Unit);
        SetUp();
        Open(header + c.tail);
        GET_CIF_NUMORS(Unit);
        const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
        EXPECT_EQ(K.CIF_NUMOR_FRACT_X, 2) << c.tail;
        EXPECT_EQ(K.CIF_NUMOR_DISORDER_GROUP, c.group) << c.tail;
        std::string next;
        EXPECT_EQ(runtime::Read_Line(Unit, next).ok(), c.line_follows) << c.tail;
        if (c.line_follows) {
            EXPECT_EQ(next, c.next) << c.tail;
        }
    }
}

TEST_F(Cif_Items, Item_Without_Loop_Above_Is_Absent) {
    Open("_atom_site_label\n_atom_site_fract_x\nC1 0.1\n");
    int count = -1, line = -1, numor = -1;
    GET_CIF_CHAMP_NB(Unit, "_atom_site_label", count, line);
    EXPECT_EQ(count, 0);
    GET_CIF_CHAMP_NUMOR(Unit, "_atom_site_fract_x", numor);
    EXPECT_EQ(numor, 0);
}

TEST_F(Cif_Items, Unreadable_Or_Empty_Units_End_Quietly) {
    // Empty file, a unit with no file, and oversized lines: no value, count 0.
    Open(std::string(5000, 'x') + "\n_cell_length_a " + std::string(400, '9') + "\n");
    std::string value;
    bool found = false;
    GET_CHAMP_VALUE(Unit, "_cell_length_a", value, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(value.size(), 256u - 15u);
    (void)runtime::Close(Unit);
    for (int unit : {Unit, 77}) {
        if (unit == Unit) Open("");
        value = "held";
        found = true;
        GET_CHAMP_VALUE(unit, "_cell_length_a", value, found);
        EXPECT_FALSE(found);
        EXPECT_EQ(value, "held");
        int count = -1, line = -1;
        GET_CIF_CHAMP_NB(unit, "_atom_site_label", count, line);
        EXPECT_EQ(count, 0);
    }
}

TEST(Cif_Get_Fmt, Pieces_Line_Up_The_Values) {
    struct Case {
        std::vector<std::string> values;
        int option;
        const char* expected;
    };
    const Case cases[] = {
        {{"0.1234(5)", "-0.0567(3)", "0.25", "0.0321(4)"}, 0, "1x,a12,a13,1x,a12,1x,a12"},
        {{"-0.5(1)", "0.2"}, 0, "a13,1x,a12"},
        {{"109.47(12)"}, 100, "a13"},
        {{"99.99(5)"}, 100, "1x,a12"},
        {{"90.0(2)", "120.5(3)"}, 100, "1x,a12,a13"},
        {{"-179.5(3)", "-79.5(3)", "-9.5(3)", "9.5(3)", "79.5(3)", "179.5(3)"}, -100,
         ",a13,1x,a12,2x,a11,3x,a10,2x,a11,1x,a12"},
        {{"9.99", "99.99"}, -100, ",2x,a11,1x,a12"},
        {{"0.1"}, 7, ""},
    };
    for (const Case& c : cases) {
        std::string fmt = "old";
        GET_FMT(static_cast<int>(c.values.size()), c.values, fmt, c.option);
        EXPECT_EQ(fmt, c.expected) << c.option;
    }
}

}  // namespace
