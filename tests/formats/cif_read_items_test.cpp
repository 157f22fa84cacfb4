// CIF item readers: cell, names, formula, symbols, wavelength, operators, title and Z.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/formats/cif_read_items.hpp"
#include "library/maths/text_state.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;

std::vector<std::string> lines_of(const std::string& text) { return formats_test::Split_Lines(text); }

int last_of(const std::vector<std::string>& lines) { return static_cast<int>(lines.size()); }

TEST(Cif_Items, cell_values_with_uncertainties_and_defaults) {
    struct Row {
        std::string text;
        std::array<float, 6> cell;
        std::array<float, 6> su;
    };
    const std::vector<Row> rows = {
        {"_cell_length_a 5.4307(2)\n_cell_length_b ?\n_cell_length_c 1.2(13)\n_cell_angle_beta 90\n"
         "_cell_angle_alpha 90(1)\n",
         {5.4307f, 1.0f, 1.2f, 90.0f, 90.0f, 90.0f},
         {0.0002f, 0.0f, 1.3f, 1.0f, 0.0f, 0.0f}},
        // Two numbers leave the default; a number followed by a word that is none is taken.
        {"_cell_length_a 3.1 3.2\n_cell_length_b 4.5 ?\n_CELL_LENGTH_C 7\n",
         {1.0f, 4.5f, 7.0f, 90.0f, 90.0f, 90.0f},
         {}},
        // Comment lines hold no items, "#" ones (CIF's comments) as "!" ones.
        {"! _cell_length_a 9\n# _cell_length_b 8\n  #_cell_length_c 7\n", {1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto lines = lines_of(row.text);
        int first = 1;
        std::array<float, 6> cell{}, su{};
        Extract_Cif_Cell(lines, first, last_of(lines), cell, &su);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(cell[k], row.cell[k], 1e-5f) << k;
            EXPECT_NEAR(su[k], row.su[k], 1e-6f) << k;
        }
    }
    // The first line ends at "_cell_angle_gamma" when it was read, else stays.
    const auto lines = lines_of("data_x\n_cell_length_a 4\n_cell_angle_gamma 120\n_cell_length_b 4\n");
    int first = 1;
    std::array<float, 6> cell{};
    Extract_Cif_Cell(lines, first, 4, cell);
    EXPECT_EQ(first, 3);
    EXPECT_FLOAT_EQ(cell[1], 4.0f);
    EXPECT_FLOAT_EQ(cell[5], 120.0f);
    first = 1;
    Extract_Cif_Cell(lines, first, 2, cell);  // gamma beyond the last line searched
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(cell[5], 90.0f);
    EXPECT_FLOAT_EQ(cell[1], 1.0f);
}

TEST(Cif_Items, formula_sum) {
    struct Row {
        std::string text;
        std::vector<std::string> symbols;
        std::vector<float> counts;
    };
    const std::vector<Row> rows = {
        {"_chemical_formula_sum 'C6 H12 O6'", {"C", "H", "O"}, {6, 12, 6}},
        {"_chemical_formula_sum 'Fe2 O3'", {"Fe", "O"}, {2, 3}},
        {"_chemical_formula_sum 'Cl2 Na'", {"Cl", "Na"}, {2, 1}},
        {"_chemical_formula_sum 'H2.5 C'", {"H", "C"}, {2.5f, 1}},
        {"_chemical_formula_sum Si", {"Si"}, {1}},
        {"_chemical_formula_sum \"Fe2 O3\"", {"Fe", "O"}, {2, 3}},
        {"_chemical_formula_sum ?", {}, {}},
        {"_chemical_formula_sum\n'Ca Ti O3'", {"Ca", "Ti", "O"}, {1, 1, 3}},
        {"_chemical_formula_sum\n;\nCa Ti O3\n;", {"Ca", "Ti", "O"}, {1, 1, 3}},
        {"_chemical_formula_sum\n;\nCa Ti O3", {}, {}},  // the text field is not closed
        {"_chemical_formula_sum_extra 'X'\n_chemical_formula_sum 'Na Cl'", {"Na", "Cl"}, {1, 1}},
        {"_chemical_formula_sum 'C1e39 O2'", {}, {}},
        // Elements written together are told apart by their capitals (counts by hand).
        {"_chemical_formula_sum 'C6H12O6'", {"C", "H", "O"}, {6, 12, 6}},
        {"_chemical_formula_sum 'SiO2 NaCl'", {"Si", "O", "Na", "Cl"}, {1, 2, 1, 1}},
        {"_chemical_formula_sum 'Cu0.5Zn0.5 Fe2O4'", {"Cu", "Zn", "Fe", "O"}, {0.5f, 0.5f, 2, 4}},
        {"_chemical_formula_sum 'CL2 NA'", {"CL", "NA"}, {2, 1}},
        {"_chemical_formula_sum 'A1 B2 C3 D4 E5 F6 G7 H8 I9 J10 K11 L12 M13 N14 O15 P16 Q17'",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto lines = lines_of(row.text);
        int first = 1, n = -1;
        std::vector<std::string> symbols(15);
        std::vector<float> counts(15);
        Extract_Cif_Formula_Sum(lines, first, last_of(lines), n, symbols, counts);
        ASSERT_EQ(n, static_cast<int>(row.symbols.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(symbols[i], row.symbols[i]);
            EXPECT_FLOAT_EQ(counts[i], row.counts[i]);
        }
    }
    // A caller's table of fewer entries is filled as far as it reaches, and the loss is told.
    const auto lines = lines_of("_chemical_formula_sum 'C6 H12 O6'");
    int first = 1, n = 0;
    std::vector<std::string> two(2);
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    Extract_Cif_Formula_Sum(lines, first, 1, n, two);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(two[1], "H");
    EXPECT_TRUE(LTMD_Text_Utilities::Text_Utilities_Error);
    EXPECT_NE(LTMD_Text_Utilities::Text_Utilities_Error_Message.find("3 elements"), std::string::npos);
    // A formula of 17 elements (the audit's) is read whole by a caller with room for it.
    const auto seventeen = lines_of(
        "_chemical_formula_sum 'C6 H12 O6 N S P K Ca Mg Fe Zn Cu Mn Co Ni Se Mo'");
    std::vector<std::string> symbols(20);
    first = 1;
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    Extract_Cif_Formula_Sum(seventeen, first, 1, n, symbols);
    ASSERT_EQ(n, 17);
    EXPECT_EQ(symbols[15], "Se");
    EXPECT_EQ(symbols[16], "Mo");
    EXPECT_FALSE(LTMD_Text_Utilities::Text_Utilities_Error);
}

TEST(Cif_Items, space_group_symbols) {
    struct Row {
        std::string text;
        std::string hm;
        std::string hall;
    };
    const std::vector<Row> rows = {
        {"_symmetry_space_group_name_H-M 'P 21/c'", "P 21/c", ""},
        // A value without quotes is one word, as gemmi writes compact symbols.
        {"_symmetry_space_group_name_H-M P21/c", "P21/c", ""},
        {"_symmetry_space_group_name_H-M Pnma   # orthorhombic", "Pnma", ""},
        // Without quotes and with blanks, as hand-made files write it: the whole symbol, never
        // its first word alone (P would be P 1).
        {"_symmetry_space_group_name_H-M P 21/c", "P 21/c", ""},
        {"_symmetry_space_group_name_H-M P 21/c  # monoclinic", "P 21/c", ""},
        {"_symmetry_space_group_name_H-M\nP 21 21 21", "P 21 21 21", ""},
        {"_symmetry_space_group_name_Hall -P 2ybc", "", "-P 2ybc"},
        {"_space_group_name_H-M_alt Fm-3m\n_space_group_name_Hall -P1", "Fm-3m", "-P1"},
        {"_symmetry_space_group_name_H-M .", "", ""},
        // No value: the next line's item name, loop or text field is none.
        {"_symmetry_space_group_name_H-M\n_symmetry_Int_Tables_number 62", "", ""},
        {"_symmetry_space_group_name_H-M\nloop_", "", ""},
        {"_symmetry_space_group_name_H-M\n;", "", ""},
        {"_symmetry_space_group_name_H-M 'R -3 m R'", "R -3 m :R", ""},
        {"_symmetry_space_group_name_H-M 'R -3 m H'", "R -3 m H", ""},
        {"_symmetry_space_group_name_H-M 'P n n n S'", "P n n n", ""},
        {"_symmetry_space_group_name_H-M 'F d -3 m Z1'", "F d -3 m :1", ""},
        {"_symmetry_space_group_name_H-M 'F d -3 m Z'", "F d -3 m", ""},
        {"_symmetry_space_group_name_H-M 'R -3 m:R'", "R -3 m:R", ""},
        {"_symmetry_space_group_name_H-M 'F d -3 m:1'", "F d -3 m:1", ""},
        {"_symmetry_space_group_name_H-M 'R 3 HS'", "R 3", ""},
        {"_symmetry_space_group_name_H-M 'R 3 RS'", "R 3 :R", ""},
        {"_symmetry_space_group_name_H-M \"P m m m\"", "P m m m", ""},
        {"_symmetry_space_group_name_H-M ?", "", ""},
        {"_symmetry_space_group_name_H-M\n'I 41/a m d'", "I 41/a m d", ""},
        {"_space_group_name_H-M_alt 'P 1 21/c 1'\n_space_group_name_Hall '-P 2ybc'", "P 1 21/c 1", "-P 2ybc"},
        {"_space_group.name_H-M_alt 'P 1'", "", ""},
        {"_symmetry_space_group_name_Hall '-P 6c 2c'", "", "-P 6c 2c"},
        {"_symmetry_space_group_name_Hall #", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto lines = lines_of(row.text);
        int first = 1;
        std::string hm = "x", hall = "x";
        Extract_Cif_HM_Symbol(lines, first, last_of(lines), hm);
        first = 1;
        Extract_Cif_Hall_Symbol(lines, first, last_of(lines), hall);
        EXPECT_EQ(hm, row.hm);
        EXPECT_EQ(hall, row.hall);
    }
    // The first form found with a blank value and a blank line after it gives way to the second.
    const auto lines = lines_of("_symmetry_space_group_name_H-M\n\n_space_group_name_H-M_alt 'C 2/c'");
    int first = 1;
    std::string hm;
    Extract_Cif_HM_Symbol(lines, first, 3, hm);
    EXPECT_EQ(hm, "C 2/c");
    EXPECT_EQ(first, 3);
    // Cut to the caller's width.
    first = 1;
    Extract_Cif_HM_Symbol(lines, first, 3, hm, 3);
    EXPECT_EQ(hm, "C 2");
    // Lines outside first..last are not searched, even the first line past the last.
    const auto beyond = lines_of("_cell_length_a 1\n_cell_length_b 2\n_symmetry_space_group_name_H-M 'P 1'");
    first = 3;
    Extract_Cif_HM_Symbol(beyond, first, 2, hm);
    EXPECT_EQ(hm, "");
    EXPECT_EQ(first, 3);
}

TEST(Cif_Items, symmetry_operators) {
    struct Row {
        std::string text;
        std::vector<std::string> ops;
        int first_after;
    };
    const std::vector<Row> rows = {
        {"loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 'x, y, z'\n2 '-x, -y, -z'\n\n"
         "_cell_length_a 5",
         {"x, y, z", "-x, -y, -z"},
         7},
        // Unquoted operators, also with an identifier column the header does not name, and
        // with blanks after their commas (which a quote should have held together).
        {"loop_\n_symmetry_equiv_pos_as_xyz\n1 x,y,z\n2 -x,-y,-z\n\n", {"x,y,z", "-x,-y,-z"}, 6},
        {"loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 x,y,z\n2 -x+1/2,y+1/2,-z+1/2\n"
         "3 -x,-y,-z\n\n",
         {"x,y,z", "-x+1/2,y+1/2,-z+1/2", "-x,-y,-z"},
         8},
        {"loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 x, y, z\n2 -x ,-y ,-z\n"
         "loop_\n_atom_site_label",
         {"x, y, z", "-x ,-y ,-z"},
         6},
        // A row may run over two lines; "?" and identifiers are no operators.
        {"loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n_space_group_symop_sg_id\n1\n'x,y,z' 1\n"
         "2 ? 1\n3 '-x,-y,-z' 1\n",
         {"x,y,z", "-x,-y,-z"},
         3},
        // The list ends at the first item name after its rows, even one with a quoted value.
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n\"-x, -y, -z\"\n_symmetry_space_group_name_H-M 'P -1'",
         {"x, y, z", "-x, -y, -z"},
         5},
        // The operator item need not be the loop's last name; "loop_" and "data_" end it too.
        {"loop_\n_space_group_symop_operation_xyz\n_space_group_symop_id\n'x,y,z' 1\n# note\n? 7\n'-x,y+1/2,-z' 2\n"
         "loop_\n_atom_site_label\n'a,b,c'",
         {"x,y,z", "-x,y+1/2,-z"},
         8},
        {"_space_group_symop_operation_xyz 'x,y,z'\n'-x,-y,z'\ndata_next\n'y,x,z'", {"x,y,z", "-x,-y,z"}, 3},
        {"_cell_length_a 5", {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto lines = lines_of(row.text);
        int first = 1, n = -1;
        std::vector<std::string> ops(48);
        Extract_Cif_Symmetry_Operators(lines, first, last_of(lines), n, ops);
        ASSERT_EQ(n, static_cast<int>(row.ops.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(ops[i], row.ops[i]);
        EXPECT_EQ(first, row.first_after);
    }
    // Never more than the caller's table holds, each text cut to its width.
    std::string text = "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (int i = 0; i < 60; ++i) text += "'x+" + std::to_string(i) + "/2,y,z'\n";
    const auto lines = lines_of(text);
    int first = 1, n = 0;
    std::vector<std::string> ops(48);
    Extract_Cif_Symmetry_Operators(lines, first, last_of(lines), n, ops, 5);
    EXPECT_EQ(n, 48);
    EXPECT_EQ(ops[47], "x+47/");
}

TEST(Cif_Items, titles_and_names) {
    struct Row {
        std::string text;
        std::string title;
        std::string name;
    };
    const std::vector<Row> rows = {
        {"_publ_section_title\n;\nCrystal structure of a thing\n;", "Crystal structure of a thing", ""},
        {"_publ_section_title\n;Crystal structure of gemmi\n more\n;", "Crystal structure of gemmi", ""},
        {"_publ_section_title 'Quoted title'", "Quoted title", ""},
        {"_publ_section_title\n; ?", "", ""},
        // A short value on the item's own line is the title, not a line further on.
        {"_publ_section_title Si\n_chemical_formula_sum 'Si'\n_cell_formula_units_Z 8", "Si", ""},
        {"_publ_section_title\nSi\n_cell_formula_units_Z 8", "Si", ""},
        {"_chemical_name_common 'common salt'\n_chemical_name_systematic 'sodium chloride'", "", "common salt"},
        {"_chemical_name_common ?\n", "", "?"},
        {"_chemical_name_common\n_chemical_name_systematic 'sodium chloride'", "", "sodium chloride"},
        {"_chemical_name_systematic #", "", ""},
        {"_chemical_name_systematic rutile", "", "rutile"},
        {"data_x", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto lines = lines_of(row.text);
        int first = 1;
        std::string title = "x", name = "x";
        Extract_Cif_Title(lines, first, last_of(lines), title);
        first = 1;
        Extract_Cif_Chemical_Name(lines, first, last_of(lines), name);
        EXPECT_EQ(title, row.title);
        EXPECT_EQ(name, row.name);
    }
}

TEST(Cif_Items, wavelength_and_z) {
    struct Row {
        std::string text;
        float wavelength;
        int z;
    };
    const std::vector<Row> rows = {
        {"_cell_formula_units_Z 4\n_diffrn_radiation_wavelength 1.54056", 1.54056f, 4},
        // The item by its whole name: the _id line before it gives no wavelength.
        {"_diffrn_radiation_wavelength_id 1\n_diffrn_radiation_wavelength 1.5", 1.5f, 0},
        {"_diffrn_radiation_wavelength_id 1", 0.71073f, 0},
        {"_cell_formula_units_Z 4 8\n_diffrn_radiation_wavelength ?", 0.71073f, 0},
        {"_cell_formula_units_Z 2.0", 0.71073f, 2},
        {"", 0.71073f, 0},
        // A loop of wavelengths, as the suite's powder CIF writes it: the first row's
        // (gemmi reads 1.540560).
        {"loop_\n_diffrn_radiation_wavelength_id\n_diffrn_radiation_wavelength\n"
         "_diffrn_radiation_wavelength_wt\n1 1.540560 1.0\n2 1.544390 0.5",
         1.540560f, 0},
        {"loop_\n_diffrn_radiation_wavelength\n1.5406(1)\n", 1.5406f, 0},
        {"loop_\n_diffrn_radiation_wavelength_id\n_diffrn_radiation_wavelength\n1 ?", 0.71073f, 0},
        {"loop_\n_diffrn_radiation_wavelength_id\n_diffrn_radiation_wavelength\n", 0.71073f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto lines = lines_of(row.text);
        int first = 1, z = -1;
        float wavelength = 0.0f;
        Extract_Cif_Wavelength(lines, first, last_of(lines), wavelength);
        first = 1;
        Extract_Cif_Z(lines, first, last_of(lines), z);
        EXPECT_FLOAT_EQ(wavelength, row.wavelength);
        EXPECT_EQ(z, row.z);
    }
}

}  // namespace
