// CIF atom-site tables: rows, symbols, values with uncertainties and the anisotropic table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/structure_files_state.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;

std::vector<std::string> lines_of(const std::string& text) { return formats_test::Split_Lines(text); }

struct Read {
    Site_Atom_List_Type atoms;
    int n = -1;
    int first = 1;
};

Read read(const std::string& text) {
    const auto lines = lines_of(text);
    Clear_Structure_File_Error();
    Read r;
    Extract_Cif_Atoms(lines, r.first, static_cast<int>(lines.size()), r.n, r.atoms);
    return r;
}

class Cif_Atoms : public ::testing::Test {
protected:
    void TearDown() override { Clear_Structure_File_Error(); }
};

TEST_F(Cif_Atoms, row_with_type_symbol_and_uncertainties) {
    const Read r = read(
        "loop_\n"
        "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n"
        "Fe1 Fe3+ 0.1234(5) 0.25 0.5 0.0123(4) Uani 1\n"
        "O1 O2- -0.0625 0.3 0.7 0.02 Uiso 0.5(1)\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 2);
    ASSERT_EQ(r.atoms.N_Atoms, 2);
    const auto& fe = r.atoms.Atom[0];
    EXPECT_EQ(fe.Label, "Fe1");
    EXPECT_EQ(fe.Chem_Symbol, "Fe");
    EXPECT_EQ(fe.Scatt_Symbol, "Fe3+");
    EXPECT_FLOAT_EQ(fe.X[0], 0.1234f);
    EXPECT_NEAR(fe.X_Std[0], 0.0005f, 1e-8f);
    EXPECT_FLOAT_EQ(fe.X[1], 0.25f);
    EXPECT_FLOAT_EQ(fe.X[2], 0.5f);
    EXPECT_FLOAT_EQ(fe.X_Std[2], 0.0f);
    EXPECT_FLOAT_EQ(fe.Uequiv, 0.0123f);
    EXPECT_FLOAT_EQ(fe.Biso, 0.0123f * 78.95683f);
    EXPECT_NEAR(fe.Biso_Std, 0.0004f * 78.95683f, 1e-6f);
    EXPECT_FLOAT_EQ(fe.Occ, 1.0f);
    EXPECT_EQ(fe.U_Type, "u_ij");
    EXPECT_EQ(fe.Thermal_Type, "isotr");
    const auto& o = r.atoms.Atom[1];
    EXPECT_EQ(o.Chem_Symbol, "O");
    EXPECT_EQ(o.Scatt_Symbol, "O2-");
    EXPECT_FLOAT_EQ(o.X[0], -0.0625f);
    EXPECT_FLOAT_EQ(o.Occ, 0.5f);
    EXPECT_NEAR(o.Occ_Std, 0.1f, 1e-7f);
    EXPECT_EQ(r.first, 12);  // ran to the end
}

TEST_F(Cif_Atoms, symbols_from_labels_and_missing_columns) {
    // No type symbol, occupancy or U column (a further column of another item is passed over):
    // the isotropic B column gives U = B / 8 pi^2.
    const Read r = read(
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_B_iso_or_equiv\n_atom_site_calc_flag\n"
        "O12 0.1 0.2 0.3 1.5 0.02\nNa1 0 0 0 1.0 0.01\nCL3 .5 .5 .5 ? ?\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 3);
    const std::vector<std::string> chem = {"O", "Na", "Cl"};
    const std::vector<float> biso = {1.5f, 1.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const auto& a = r.atoms.Atom[i];
        EXPECT_EQ(a.Chem_Symbol, chem[i]);
        EXPECT_EQ(a.Scatt_Symbol, chem[i]);
        EXPECT_FLOAT_EQ(a.Occ, 1.0f);
        EXPECT_FLOAT_EQ(a.Occ_Std, 0.0f);
        EXPECT_FLOAT_EQ(a.Uequiv, biso[i] / 78.95683f);
        EXPECT_FLOAT_EQ(a.Biso, biso[i]);
    }
    // Beside a U column the B column is not read.
    const Read both = read(
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_B_iso_or_equiv\n_atom_site_U_iso_or_equiv\nO1 0.1 0.2 0.3 1.5 0.02\n");
    ASSERT_EQ(both.n, 1);
    EXPECT_FLOAT_EQ(both.atoms.Atom[0].Uequiv, 0.02f);
    EXPECT_FLOAT_EQ(r.atoms.Atom[2].X[1], 0.5f);
}

TEST_F(Cif_Atoms, rows_over_lines_comments_and_table_ends) {
    const std::string header =
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\n";
    struct Row {
        std::string body;
        std::vector<std::string> labels;
        int first_after;
    };
    const std::vector<Row> rows = {
        // A row split over two lines, a comment line inside the table.
        {"C1 C 0.1\n 0.2 0.3\n# a comment\nC2 C 0.4 0.5 0.6\n", {"C1", "C2"}, 11},
        // The table ends at "loop_" and at an item name; a blank line is white space.
        {"C1 C 0.1 0.2 0.3\nloop_\nC2 C 0.4 0.5 0.6\n", {"C1"}, 8},
        {"C1 C 0.1 0.2 0.3\n\nC2 C 0.4 0.5 0.6\n", {"C1", "C2"}, 10},
        // Two rows on one line, a row that starts on the line of the one before, a comment after
        // a value, a text field as a value.
        {"C1 C 0.1 0.2 0.3 C2 C 0.4 0.5 0.6\n", {"C1", "C2"}, 8},
        {"C1 C 0.1 0.2 0.3 C2\nC 0.4 0.5 0.6 # the second row\n", {"C1", "C2"}, 9},
        {";\nC 9\n;\nC 0.1 0.2 0.3\n", {"C 9"}, 11},
        {"C1 C 0.1 0.2 0.3\nsave_\nC2 C 0.4 0.5 0.6\n", {"C1"}, 8},
        {"C1 C 0.1 0.2 0.3\n_geom_bond_atom_site_label_1\nC2 C 0.4 0.5 0.6\n", {"C1"}, 8},
        {"C1 C 0.1 0.2 0.3\ndata_next\nC2 C 0.4 0.5 0.6\n", {"C1"}, 8},
        // Headers without rows.
        {"", {}, 7},
        // Quoted words are one word without their quotes; a quote inside a word stays; tabs separate.
        {"\"C 1\" C 0.1 0.2 0.3\n'C 2' C 0.1 0.2 0.3\nO1' O\t0.1\t0.2 0.3\n'C''3' C 0.1 0.2 0.3\n",
         {"C 1", "C 2", "O1'", "C''3"}, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const Read r = read(header + row.body);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        ASSERT_EQ(r.n, static_cast<int>(row.labels.size()));
        for (std::size_t i = 0; i < row.labels.size(); ++i) EXPECT_EQ(r.atoms.Atom[i].Label, row.labels[i]);
        EXPECT_EQ(r.first, row.first_after);
    }
}

// Rows of a table of 19 columns broken after their tenth value, as some database files write
// them: the values are one stream, so each row takes the next 19 values whatever the line.
TEST_F(Cif_Atoms, rows_wrapped_over_lines_in_a_wide_table) {
    std::string text = "data_wide\nloop_\n";
    for (int i = 0; i < 13; ++i) text += "_atom_site_extra_" + std::to_string(i) + "\n";
    text += "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
            "_atom_site_U_iso_or_equiv\n";
    for (int row = 1; row <= 3; ++row) {
        std::vector<std::string> values(13, "?");
        for (const char* v : {"C", "C", "0.1", "0.2", "0.3", "0.02"}) values.emplace_back(v);
        values[13] += std::to_string(row);
        values[15] = "0." + std::to_string(row);
        for (std::size_t k = 0; k < values.size(); ++k) text += values[k] + (k == 9 || k + 1 == values.size() ? "\n" : " ");
    }
    const Read r = read(text + "loop_\n_geom_bond_atom_site_label_1\nC1\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 3);
    for (int k = 0; k < 3; ++k) {
        const auto& a = r.atoms.Atom[std::size_t(k)];
        EXPECT_EQ(a.Label, "C" + std::to_string(k + 1));
        EXPECT_EQ(a.Chem_Symbol, "C");
        EXPECT_FLOAT_EQ(a.X[0], 0.1f * float(k + 1));
        EXPECT_FLOAT_EQ(a.X[2], 0.3f);
        EXPECT_FLOAT_EQ(a.Uequiv, 0.02f);
    }
}

TEST_F(Cif_Atoms, quoted_words_before_the_coordinates_keep_the_columns) {
    const Read r = read(
        "loop_\n_atom_site_label\n_atom_site_refinement_flags\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n"
        "K1 'fixed site' K 0 0 0.5\nO1 \"x y z\" O 0.1488(2) 0.0835(2) 0.1257(2)\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.atoms.Atom[0].Chem_Symbol, "K");
    EXPECT_FLOAT_EQ(r.atoms.Atom[0].X[2], 0.5f);
    EXPECT_EQ(r.atoms.Atom[1].Scatt_Symbol, "O");
    EXPECT_FLOAT_EQ(r.atoms.Atom[1].X[0], 0.1488f);
}

TEST_F(Cif_Atoms, anisotropic_rows_match_whole_labels) {
    const std::string sites =
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\n"
        "C1 0.1 0.2 0.3 0.02\nC10 0.4 0.5 0.6 0.03\nC101 0.7 0.8 0.9 0.04\n";
    const std::string aniso_header =
        "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n_atom_site_aniso_U_12\n_atom_site_aniso_type_symbol\n";
    const Read r = read(sites + "\n" + aniso_header +
                        "C10 0.011(1) 0.022(2) 0.033(3) 0.0023 0.0013 0.0012 C\n"
                        "C1011 0.5 0.5 0.5 0 0 0 C\n"
                        "C1 0.1 0.2 0.3 0.04 0.05 0.06 C\n\n"
                        "_refine_ls_R_factor_all 0.05\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 3);
    const auto& c10 = r.atoms.Atom[1];
    EXPECT_EQ(c10.Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(c10.Biso, 0.0f);
    EXPECT_FLOAT_EQ(c10.Uequiv, 0.03f);  // the table's U stays
    const std::array<float, 6> u10 = {0.011f, 0.022f, 0.033f, 0.0012f, 0.0013f, 0.0023f};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(c10.U[k], u10[k]) << k;
    EXPECT_NEAR(c10.U_Std[1], 0.002f, 1e-8f);
    const auto& c1 = r.atoms.Atom[0];
    EXPECT_EQ(c1.Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(c1.U[3], 0.06f);  // U_12 from its own column
    // C1011 names no atom: C101 keeps its isotropic U.
    EXPECT_EQ(r.atoms.Atom[2].Thermal_Type, "isotr");
    EXPECT_FLOAT_EQ(r.atoms.Atom[2].Biso, 0.04f * 78.95683f);
    EXPECT_EQ(r.first, 22);  // the last anisotropic row

    // CIF loops stand in any order: the anisotropic table before the atom sites gives the same atoms.
    const Read reversed = read(aniso_header +
                               "C10 0.011(1) 0.022(2) 0.033(3) 0.0023 0.0013 0.0012 C\n"
                               "C1011 0.5 0.5 0.5 0 0 0 C\n"
                               "C1 0.1 0.2 0.3 0.04 0.05 0.06 C\n\n" +
                               sites + "\n_refine_ls_R_factor_all 0.05\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(reversed.atoms.Atom, r.atoms.Atom);

    // A table of B_ij gives U_ij = B_ij / 8 pi^2.
    std::string b_header = aniso_header;
    for (std::size_t at; (at = b_header.find("_aniso_U_")) != std::string::npos;) b_header.replace(at, 9, "_aniso_B_");
    const Read b = read(sites + b_header + "C1 0.789568 1.579137 2.368705 0.07896 0 -0.07896 C\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(b.atoms.Atom[0].Thermal_Type, "aniso");
    const std::array<float, 6> ub = {0.01f, 0.02f, 0.03f, -0.001f, 0.0f, 0.001f};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(b.atoms.Atom[0].U[k], ub[k], 1e-7f) << k;

    // Without U_23 the anisotropic table is not read.
    std::string no_u23 = aniso_header;
    no_u23.replace(no_u23.find("_atom_site_aniso_U_23"), 21, "_atom_site_aniso_B_23");
    const Read partial = read(sites + no_u23 + "C1 0.1 0.2 0.3 0.04 0.05 0.06 C\n");
    ASSERT_FALSE(Structure_File_Error);
    EXPECT_EQ(partial.atoms.Atom[0].Thermal_Type, "isotr");
    EXPECT_FLOAT_EQ(partial.atoms.Atom[0].U[0], 0.0f);
}

// Labels (and every value) are kept whole: cut to 20 characters, the two labels below were one,
// the second atom's U_ij went to the first and the second stayed isotropic with U 0. A value
// of many digits is read whole too.
TEST_F(Cif_Atoms, long_labels_stay_whole) {
    const Read r = read(
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
        "Cl_a_very_long_label_name_1 Cl 0.1 0.2 0.3 0.011\n"
        "Cl_a_very_long_label_name_2 Cl 0.4 0.5 0.60000000000000000000123 0.022\n"
        "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
        "Cl_a_very_long_label_name_2 0.021 0.022 0.023 0.001 0.002 0.003\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 2);
    const auto& first = r.atoms.Atom[0];
    const auto& second = r.atoms.Atom[1];
    EXPECT_EQ(first.Label, "Cl_a_very_long_label_name_1");
    EXPECT_EQ(second.Label, "Cl_a_very_long_label_name_2");
    EXPECT_EQ(first.Thermal_Type, "isotr");
    EXPECT_FLOAT_EQ(first.Biso, 0.011f * 78.95683f);
    EXPECT_EQ(second.Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(second.U[0], 0.021f);
    EXPECT_FLOAT_EQ(second.U[5], 0.003f);
    EXPECT_FLOAT_EQ(second.X[2], 0.6f);
}

// An uncertainty of a number with an exponent applies to its mantissa's last digit:
// U 1.23E-2(4) is 0.0123 +- 0.0004, a Biso su of 0.0316 (it was 0.0032).
TEST_F(Cif_Atoms, uncertainties_of_numbers_with_an_exponent) {
    const Read r = read(
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\nO1 2.5E-1(3) 0.5 0.75 1.23E-2(4)\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 1);
    EXPECT_FLOAT_EQ(r.atoms.Atom[0].X[0], 0.25f);
    EXPECT_FLOAT_EQ(r.atoms.Atom[0].X_Std[0], 0.03f);
    EXPECT_FLOAT_EQ(r.atoms.Atom[0].Biso_Std, 0.0004f * 78.95683f);
}

TEST_F(Cif_Atoms, tables_that_give_no_atoms) {
    struct Row {
        std::string name;
        std::string text;
        std::string message;
    };
    const std::string xyz = "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    const std::vector<Row> rows = {
        {"no atom-site line", "data_x\n_cell_length_a 5\n", " Error reading atoms"},
        {"no z column", "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\nC1 0 0\n",
         " Error reading atoms"},
        {"only an anisotropic table",
         "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\nC1 0.1\n\n_atom_sites_solution_primary direct\n",
         " Error reading atoms"},
        {"bad coordinate", "loop_\n_atom_site_label\n" + xyz + "C1 0.1 5( 0.3\n",
         " Error reading atoms: the value 5( of atom C1 is not a number"},
        {"two points", "loop_\n_atom_site_label\n" + xyz + "C1 0.1 1.2.3 0.3\n",
         " Error reading atoms: the value 1.2.3 of atom C1 is not a number"},
        {"not finite", "loop_\n_atom_site_label\n" + xyz + "C1 0.1 0.2 1E99\n",
         " Error reading atoms: the value 1E99 of atom C1 is not a number"},
        {"NaN", "loop_\n_atom_site_label\n" + xyz + "C1 NaN 0.2 0.3\n",
         " Error reading atoms: the value NaN of atom C1 is not a number"},
        // CIF's unknown and inapplicable values put no atom anywhere: read as 0 they had placed
        // S1 on the x = 0 plane without a word.
        {"unknown coordinate", "loop_\n_atom_site_label\n" + xyz + "Pb1 0.1876(1) 0.25 0.1670(2)\nS1 ? 0.25 0.68\n",
         " Error reading atoms: the x coordinate of atom S1 is unknown (?)"},
        {"inapplicable coordinate", "loop_\n_atom_site_label\n" + xyz + "S1 0.06 0.25 .\n",
         " Error reading atoms: the z coordinate of atom S1 is inapplicable (.)"},
        {"bad U_ij",
         "loop_\n_atom_site_label\n" + xyz +
             "C1 0.1 0.2 0.3\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
             "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
             "C1 0.1 0.1 inf 0 0 0\n",
         " Error reading atoms: the value inf of atom C1 is not a number"},
        {"table cut short inside a row", "loop_\n_atom_site_label\n" + xyz + "C1 0.1 0.2 0.3\nC2 0.1\n",
         " Error reading atoms: the atom-site table ends inside a row (2 of its 4 values given)"},
        {"text field not closed", "loop_\n_atom_site_label\n" + xyz + ";\nC1 0.1 0.2 0.3\n",
         " Error reading atoms: the atom-site table ends inside a row (0 of its 4 values given)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read r = read(row.text);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, row.message);
        EXPECT_EQ(r.n, 0);
        EXPECT_EQ(r.atoms.N_Atoms, 0);
        EXPECT_TRUE(r.atoms.Atom.empty());
    }
}

}  // namespace

namespace {

const char* const Two_Blocks =
    "data_phase1\n_cell_length_a 5.0\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
    "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nFe1 Fe 0.1 0.2 0.3 0.011\n"
    "O1 O 0.4 0.5 0.6 0.012\n\ndata_phase2\n_cell_length_a 7.0\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
    "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
    "Fe1 Fe 0.15 0.25 0.35 0.021\nO1 O 0.45 0.55 0.65 0.022\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
    "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
    "_atom_site_aniso_U_23\nFe1 0.09 0.09 0.09 0 0 0\nO1 0.08 0.08 0.08 0 0 0\n";

}  // namespace

// Each data block keeps its own tables: the anisotropic table of the second block was applied to
// the atoms of the first, which share its labels (Fe1 came back anisotropic with U11 0.09).
TEST_F(Cif_Atoms, the_anisotropic_table_of_another_block_is_not_taken) {
    const Read first = read(Two_Blocks);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(first.n, 2);
    for (const auto& [atom, u] : {std::pair{0, 0.011f}, std::pair{1, 0.012f}}) {
        const auto& a = first.atoms.Atom[static_cast<std::size_t>(atom)];
        SCOPED_TRACE(a.Label);
        EXPECT_NE(a.Thermal_Type, "aniso");
        EXPECT_FLOAT_EQ(a.Uequiv, u);
        EXPECT_FLOAT_EQ(a.X[0], atom == 0 ? 0.1f : 0.4f);
    }

    // Read from the second block on, its atoms take its own anisotropic rows.
    const auto lines = lines_of(Two_Blocks);
    Read second;
    second.first = 13;  // data_phase2
    ASSERT_EQ(lines[12], "data_phase2");
    Extract_Cif_Atoms(lines, second.first, static_cast<int>(lines.size()), second.n, second.atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(second.n, 2);
    EXPECT_FLOAT_EQ(second.atoms.Atom[0].X[0], 0.15f);
    EXPECT_EQ(second.atoms.Atom[0].Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(second.atoms.Atom[0].U[0], 0.09f);
    EXPECT_FLOAT_EQ(second.atoms.Atom[1].U[0], 0.08f);
}

// CIF data names are case-insensitive: a file written in lower case keeps its U and B values
// (they were dropped without a word).
TEST_F(Cif_Atoms, data_names_in_any_case) {
    const Read r = read(
        "loop_\n_ATOM_SITE_LABEL\n_Atom_Site_Fract_X\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_u_iso_or_equiv\nFe1 0.1 0.2 0.3 0.011\nO1 0.4 0.5 0.6 0.012\n"
        "loop_\n_ATOM_SITE_ANISO_LABEL\n_ATOM_SITE_ANISO_B_11\n_ATOM_SITE_ANISO_B_22\n_ATOM_SITE_ANISO_B_33\n"
        "_ATOM_SITE_ANISO_B_12\n_ATOM_SITE_ANISO_B_13\n_ATOM_SITE_ANISO_B_23\nO1 0.7895683 0.7895683 0.7895683 0 0 0\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(r.n, 2);
    EXPECT_FLOAT_EQ(r.atoms.Atom[0].Uequiv, 0.011f);
    EXPECT_EQ(r.atoms.Atom[1].Thermal_Type, "aniso");
    EXPECT_NEAR(r.atoms.Atom[1].U[0], 0.01f, 1e-7f);
}
