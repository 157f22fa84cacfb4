// CIF structure reader: data blocks, cell, space group, completed atoms and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

std::vector<std::string> lines_of(const std::string& text) { return formats_test::Split_Lines(text); }

// Collects the three outputs of Read_Cif_Structure. They start default-constructed, so a test of a
// failing read can see what the reader left alone: no atoms and a group of multiplicity 0.
struct Structure {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
};

// Returns the structure even when the read fails, so callers check Structure_File_Error before
// they trust it. The phase comes before the frame here, the reverse of the reader's own order.
Structure read(const std::vector<std::string>& lines, std::optional<int> phase = std::nullopt,
               std::optional<std::string_view> frame = std::nullopt) {
    // The error flag and message are global, and an error still standing from an earlier read
    // would stop this one at the cell.
    Clear_Structure_File_Error();
    Structure s;
    Read_Cif_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms, frame, phase);
    return s;
}
// Takes no frame; a test that wants one splits the text itself and calls the other overload.
Structure read(const std::string& text, std::optional<int> phase = std::nullopt) { return read(lines_of(text), phase); }

// Builds one data block with a fixed monoclinic cell and a seven-column atom table. The symmetry
// text must end in a line feed because "loop_" is joined straight to it. The atoms need none at
// their end; one given there leaves a blank line after the table. Tests below search this text for
// pieces such as "5.0(1)" and "7.0", so changing a number here changes what they replace.
std::string block(const std::string& name, const std::string& symmetry, const std::string& atoms) {
    return "data_" + name +
           "\n_cell_length_a 5.0(1)\n_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 100.0(2)\n_cell_angle_gamma 90\n" +
           symmetry +
           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n" +
           atoms + "\n";
}

// Ends in a line feed as block() requires. The bad-input test also uses the whole string as the
// piece to cut out or replace.
const std::string P21c = "_symmetry_space_group_name_H-M 'P 21/c'\n";

class Cif_Structure : public ::testing::Test {
protected:
    // Keeps an error raised on purpose by one test from reaching the next one in the same process.
    void TearDown() override { Clear_Structure_File_Error(); }
};

// Four atoms cover a general position, an inversion centre, an occupancy of 0 and an anisotropic
// atom with partial occupancy, so that multiplicity, stored occupancy and displacement can be
// checked by hand.
TEST_F(Cif_Structure, completes_atoms_in_p21c) {
    const std::string aniso =
        "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
        "C2 0.010(1) 0.020(2) 0.030(3) 0.001 0.002 0.003\n";
    const Structure s = read(block("one", P21c,
                                   "C1 C 0.1 0.2 0.3 0.0127 1.0\n"
                                   "Fe1 Fe3+ 0 0 0 0.01 1.0\n"
                                   "Fe2 Fe3+ 0.5 0 0 0.01 0\n"
                                   "C2 C 0.3 0.1 0.2 0.02 0.5(1)\n") +
                             aniso);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(s.group.IT_Number, 14);
    EXPECT_EQ(s.group.Multiplicity, 4);
    // No frame was asked for, and 'A' is what the reader takes then; the second read below asks
    // for "C".
    EXPECT_EQ(s.cell.Cart_Frame, 'A');
    EXPECT_FLOAT_EQ(s.cell.Lengths[0], 5.0f);
    // The digit in brackets counts in the last decimal place given: 5.0(1) is 5.0 with uncertainty
    // 0.1, and the angle 100.0(2) has 0.2.
    EXPECT_NEAR(s.cell.Lengths_Std[0], 0.1f, 1e-7f);
    EXPECT_NEAR(s.cell.Angles_Std[1], 0.2f, 1e-7f);
    ASSERT_EQ(s.atoms.N_Atoms, 4);
    const auto& a = s.atoms.Atom;
    EXPECT_EQ(a[0].Multiplicity, 4);
    EXPECT_FLOAT_EQ(a[0].Occ, 1.0f);
    // Biso = 8 pi^2 Uiso = 78.957 * 0.0127 = 1.0028.
    EXPECT_NEAR(a[0].Biso, 1.0028f, 1e-4f);
    EXPECT_EQ(a[0].Thermal_Type, "isotr");
    EXPECT_EQ(a[1].Multiplicity, 2);  // an inversion centre
    // Occupancies are stored per general position: file value times site multiplicity over group
    // multiplicity, here 1.0 * 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(a[1].Occ, 0.5f);
    EXPECT_FLOAT_EQ(a[2].Occ, 0.5f);  // occupancy 0 counts as full
    EXPECT_FLOAT_EQ(a[3].Occ, 0.5f);
    // The site is general, so the factor is 4 / 4 and the uncertainty of 0.5(1) stays 0.1.
    EXPECT_NEAR(a[3].Occ_Std, 0.1f, 1e-7f);
    // The anisotropic atom: beta values and uncertainties, Biso 0.
    EXPECT_EQ(a[3].Thermal_Type, "aniso");
    EXPECT_EQ(a[3].U_Type, "beta");
    // The atom row gives Uiso 0.02, but the anisotropic row for the same label takes its place.
    EXPECT_FLOAT_EQ(a[3].Biso, 0.0f);
    const auto beta = LTMD_Unit_Cell::Beta_From_U({0.010f, 0.020f, 0.030f, 0.001f, 0.002f, 0.003f}, s.cell);
    // Beta is linear in U, so an uncertainty is converted with the same factors as its value. The
    // three off-diagonal terms were given without brackets and have uncertainty 0.
    const auto beta_std = LTMD_Unit_Cell::Beta_From_U({0.001f, 0.002f, 0.003f, 0, 0, 0}, s.cell);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(a[3].U[k], beta[k]) << k;
        EXPECT_FLOAT_EQ(a[3].U_Std[k], beta_std[k]) << k;
    }
    // beta_11 = 2 pi^2 U_11 a*^2 (Trueblood et al. 1996).
    const float a_star = 1.0f / (5.0f * std::sin(100.0f * 3.14159265f / 180.0f));
    // Checks beta_11 without the library's conversion: a* = 1 / (5 sin 100) = 0.2031, so beta_11 =
    // 19.739 * 0.010 * 0.04124 = 0.00814.
    EXPECT_NEAR(a[3].U[0], 2.0f * 9.8696044f * 0.010f * a_star * a_star, 1e-6f);

    const Structure c = read(lines_of(block("one", P21c, "C1 C 0.1 0.2 0.3 0.0127 1.0")), std::nullopt, "C");
    EXPECT_EQ(c.cell.Cart_Frame, 'C');
}

TEST_F(Cif_Structure, data_blocks) {
    // This block has a cell length but no symmetry and no atoms. It must not count as phase 1, and
    // its 99 must not end up in the cell of the first structure.
    const std::string global = "data_global\n_publ_section_title 'Two phases'\n_cell_length_a 99\n";
    const std::string two = global + block("first", P21c, "C1 C 0.1 0.2 0.3 0.01 1") +
                            block("second", "_symmetry_space_group_name_H-M 'P -1'\n", "O1 O 0.1 0.2 0.3 0.01 1\n"
                                                                                       "O2 O 0.2 0.2 0.3 0.01 1");
    // Phases are counted from the first block that holds a structure, so 1 means data_first
    // although data_global stands before it.
    const Structure first = read(two, 1);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(first.group.IT_Number, 14);
    EXPECT_FLOAT_EQ(first.cell.Lengths[0], 5.0f);
    ASSERT_EQ(first.atoms.N_Atoms, 1);
    const Structure second = read(two, 2);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(second.group.IT_Number, 2);
    ASSERT_EQ(second.atoms.N_Atoms, 2);
    EXPECT_EQ(second.atoms.Atom[1].Label, "O2");
    // The structures the file holds, as the programs name them when they read the first alone.
    EXPECT_EQ(Cif_Structure_Block_Names(lines_of(two)), (std::vector<std::string>{"first", "second"}));

    // No "data_" line: one block of every line.
    std::string bare = block("x", P21c, "C1 C 0.1 0.2 0.3 0.01 1");
    // Erases the data_ line together with its line feed, which leaves the cell items as the first
    // lines.
    bare.erase(0, bare.find('\n') + 1);
    EXPECT_EQ(read(bare).atoms.N_Atoms, 1);
    EXPECT_FALSE(Structure_File_Error);
    // A file without a data_ line still counts as one structure, with an empty name.
    EXPECT_EQ(Cif_Structure_Block_Names(lines_of(bare)), std::vector<std::string>{""});

    // A phase beyond the blocks is the last line alone, which holds no atoms.
    read(two, 7);
    EXPECT_EQ(Structure_File_Error_Message, " Error reading atoms");

    // 21 blocks from the first structure block on, whatever the phase.
    std::string many = global;
    // Blocks b0 to b20 are one more than the 20 phases a file may hold.
    for (int k = 0; k < 21; ++k) many += block("b" + std::to_string(k), P21c, "C1 C 0.1 0.2 0.3 0.01 1");
    // Both numbers are valid phases whose blocks exist, so the failure comes from the number of
    // blocks alone.
    for (int phase : {1, 20}) {
        const Structure s = read(many, phase);
        EXPECT_EQ(Structure_File_Error_Message, " => Too many phases in this file");
        EXPECT_EQ(s.atoms.N_Atoms, 0);
        // The reader gives up before it fills the atoms or the group.
        EXPECT_EQ(s.group.Multiplicity, 0);
    }
}

// A data_ line and a cell item inside a ";" text field are the field's value: the phases and
// the structure names are the file's two blocks.
TEST_F(Cif_Structure, a_text_field_opens_no_block) {
    std::string first = block("first", P21c, "C1 C 0.1 0.2 0.3 0.01 1");
    // The field goes in directly after the data_first line. Were its data_fcf line taken as a
    // block heading, the cell, symmetry and atoms that follow would belong to "fcf" and the list
    // of names below would show it.
    first.insert(first.find('\n') + 1, "_iucr_refine_fcf_details\n;\ndata_fcf\n_cell_length_a 1\n;\n");
    const std::string two = first + block("second", "_symmetry_space_group_name_H-M 'P -1'\n",
                                          "O1 O 0.1 0.2 0.3 0.01 1\nO2 O 0.2 0.2 0.3 0.01 1");
    const Structure one = read(two, 1);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The group and the atom stand after the field, so finding them shows that the reader picks up
    // again behind the closing ";".
    EXPECT_EQ(one.group.IT_Number, 14);
    EXPECT_EQ(one.atoms.N_Atoms, 1);
    const Structure second = read(two, 2);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(second.group.IT_Number, 2);
    EXPECT_EQ(second.atoms.N_Atoms, 2);
    EXPECT_EQ(Cif_Structure_Block_Names(lines_of(two)), (std::vector<std::string>{"first", "second"}));
}

TEST_F(Cif_Structure, space_group_sources) {
    struct Row {
        std::string name;
        std::string symmetry;
        int it_number;
        int multiplicity;
    };
    // The multiplicity tells the sources apart. In the first row the two listed operators alone
    // would give a group of 2, so 4 shows that the symbol won. R -3 m has 12 operators on
    // rhombohedral axes and 12 * 3 = 36 on hexagonal axes, because of the three centring
    // translations.
    const std::vector<Row> rows = {
        {"operator table ignored beside a symbol",
         P21c + "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n\n", 14, 4},
        {"quoted operators as generators",
         "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 'x, y, z'\n2 '-x, y+1/2, -z+1/2'\n"
         "3 '-x, -y, -z'\n4 'x, -y+1/2, z+1/2'\n",
         14, 4},
        {"Hall symbol only", "_space_group_name_Hall '-P 2ybc'\n", 14, 4},
        {"rhombohedral axes", "_symmetry_space_group_name_H-M 'R -3 m R'\n", 166, 12},
        {"rhombohedral axes with colon", "_symmetry_space_group_name_H-M 'R -3 m:R'\n", 166, 12},
        {"hexagonal axes", "_symmetry_space_group_name_H-M 'R -3 m H'\n", 166, 36},
        {"an unknown symbol gives way to the Hall symbol",
         "_symmetry_space_group_name_H-M 'Q 99'\n_symmetry_space_group_name_Hall '-P 2ybc'\n", 14, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The coordinates avoid the special positions of the groups above, which lets the atom's
        // multiplicity be compared with the group's. The monoclinic cell of block() stays even for
        // the trigonal groups, and the reader reports no error for it.
        const Structure s = read(block("x", row.symmetry, "C1 C 0.13 0.27 0.31 0.01 1"));
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(s.group.Multiplicity, row.multiplicity);
        if (row.it_number > 0) {
            EXPECT_EQ(s.group.IT_Number, row.it_number);
        }
        EXPECT_EQ(s.atoms.Atom[0].Multiplicity, row.multiplicity);
    }
}

// Names with a full stop between category and attribute, as cctbx writes cell and symmetry.
TEST_F(Cif_Structure, names_with_a_full_stop) {
    // The symmetry comes only from the operator loop, which stands before the cell, and the table
    // has no columns for element, U or occupancy. The indented lines must be read like the others.
    const Structure s = read(
        "data_global\nloop_\n  _space_group_symop.id\n  _space_group_symop.operation_xyz\n  1 'x,y,z'\n"
        "  2 '-x,-y,-z'\n\n_cell.length_a 5.1\n_cell.length_b 6.2\n_cell.length_c 7.3\n_cell.angle_alpha 91\n"
        "_cell.angle_beta 92\n_cell.angle_gamma 93\nloop_\n  _atom_site.label\n  _atom_site.fract_x\n"
        "  _atom_site.fract_y\n  _atom_site.fract_z\n  O1 0.1 0.2 0.3\n");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(s.cell.Lengths[2], 7.3f);
    EXPECT_FLOAT_EQ(s.cell.Angles[2], 93.0f);
    // The identity and the inversion together make P -1, number 2.
    EXPECT_EQ(s.group.IT_Number, 2);
    ASSERT_EQ(s.atoms.N_Atoms, 1);
    // Without an occupancy column the site counts as full: 1.0 * 2 / 2 = 1.
    EXPECT_FLOAT_EQ(s.atoms.Atom[0].Occ, 1.0f);
}

// Calls the reader directly, since read() would clear the error this test sets beforehand.
TEST_F(Cif_Structure, an_error_set_before_the_call_stops_at_the_cell) {
    const auto lines = lines_of(block("x", P21c, "C1 C 0.1 0.2 0.3 0.01 1"));
    Clear_Structure_File_Error();
    Set_Structure_File_Error("earlier");
    Structure s;
    // A marker value: it survives only if the reader leaves the cell untouched.
    s.cell.Volume = 123.0f;
    Read_Cif_Structure(lines, static_cast<int>(lines.size()), s.cell, s.group, s.atoms);
    EXPECT_EQ(Structure_File_Error_Message, "earlier");
    EXPECT_FLOAT_EQ(s.cell.Volume, 123.0f);
    EXPECT_EQ(s.atoms.N_Atoms, 0);
}

// Bad input, one row a case: the message, and what is left in the outputs.
TEST_F(Cif_Structure, bad_input) {
    const std::string good = block("x", P21c, "C1 C 0.1 0.2 0.3 0.01 1\nO1 O 0.2 0.3 0.4 0.02 1");
    const std::vector<std::string> good_lines = lines_of(good);
    // The message is compared as a prefix, so a row may give just its beginning. The atom count
    // applies to failed reads too: a fault in the cell or symmetry leaves both atoms in place, a
    // fault in the atom table leaves none.
    struct Row {
        std::string name;
        std::vector<std::string> lines;
        std::string message;  // empty: no error
        int n_atoms;
    };
    std::vector<Row> rows;
    rows.push_back({"empty", {}, " Error reading atoms", 0});
    rows.push_back({"blank lines", {"", "   ", ""}, " Error reading atoms", 0});
    {
        // Cut in the middle of the atom rows: the rows read so far.
        std::vector<std::string> cut(good_lines.begin(), good_lines.end() - 1);
        // The words O1, O and 0.2 are the 3 values out of 7 in the message. The complete C1 row
        // before them is not kept either, hence 0 atoms.
        cut.push_back("O1 O 0.2");
        rows.push_back({"truncated in a row", cut,
                        " Error reading atoms: the atom-site table ends inside a row (3 of its 7 values given)", 0});
        // The first nine lines are the data_ line, six cell items, the symmetry item and "loop_",
        // so the cut comes before the first column name.
        std::vector<std::string> header_only(good_lines.begin(), good_lines.begin() + 9);
        rows.push_back({"truncated in the header", header_only, " Error reading atoms", 0});
    }
    {
        std::vector<std::string> lines = good_lines;
        lines.insert(lines.begin() + 1, std::string(10000, 'x'));
        // An unknown item with a very long value between two cell lengths must not disturb the
        // known ones around it.
        lines.insert(lines.begin() + 3, "_cell_length_q " + std::string(10000, '9'));
        rows.push_back({"lines of 10000 characters", lines, "", 2});
        // A value too many in the last row is the start of a row the file does not finish.
        lines.back() += " " + std::string(10000, '7');
        // The eighth word of the O1 row opens a new row of seven, which gives "1 of its" in the
        // message.
        rows.push_back({"a long value too many", lines,
                        " Error reading atoms: the atom-site table ends inside a row (1 of its", 0});
    }
    {
        std::vector<std::string> lines = good_lines;
        std::string junk;
        // Holds each of the 256 byte values once, among them the null, the line feed and both
        // quotes. It stays one element of the vector, so its line feed does not split it.
        for (int c = 0; c < 256; ++c) junk += static_cast<char>(c);
        lines.insert(lines.begin() + 2, junk);
        rows.push_back({"binary junk", lines, "", 2});
        // After a blank line, which is white space inside a table, junk is read as rows.
        lines.push_back("");
        lines.push_back(junk + junk);
        rows.push_back({"binary junk after the table", lines, " Error reading atoms", 0});
        // Junk inside the atom table is read as rows, and its words are no numbers.
        std::vector<std::string> inside = good_lines;
        // The row has eight words for seven columns. The third, \x7f\xff, falls into the x column
        // and is the one the message names.
        inside.insert(inside.end() - 1, "X1 \x01\x02 \x7f\xff 0.1 0.2 0.3 0.01 1");
        rows.push_back({"binary junk in a row", inside, " Error reading atoms: the value \x7f\xff of atom X1", 0});
    }
    // Changes the first match in a fresh copy of the good text. The piece must occur there, since
    // replace() throws when find() returns npos.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return lines_of(text);
    };
    rows.push_back({"two decimal points in a cell length", replaced("5.0(1)", "1.2.3"),
                    " => Bad cell parameter in this file: _cell_length_a 1.2.3", 2});
    rows.push_back({"open uncertainty", replaced("5.0(1)", "5("),
                    " => Bad cell parameter in this file: _cell_length_a 5(", 2});
    rows.push_back({"NaN cell length", replaced("6.0", "NaN"),
                    " => Bad cell parameter in this file: _cell_length_b NaN", 2});
    rows.push_back({"Inf cell angle", replaced("_cell_angle_beta 100.0(2)", "_cell_angle_beta Inf"),
                    " => Bad cell parameter in this file: _cell_angle_beta Inf", 2});
    // 1E99 is a well-formed number but exceeds the largest float, about 3.4e38.
    rows.push_back({"overflowing cell length", replaced("7.0", "1E99"),
                    " => Bad cell parameter in this file: _cell_length_c 1E99", 2});
    // Leaves an empty line where the item stood, and the message then says "missing" in place of a
    // value.
    rows.push_back({"missing cell length", replaced("_cell_length_c 7.0", ""),
                    " => Bad cell parameter in this file: _cell_length_c missing", 2});
    // 0 can be read as a number, so it passes the text check and fails the later one for positive
    // lengths, which has a message of its own.
    rows.push_back({"zero cell length", replaced("7.0", "0"), " => Bad cell parameters (c = 0 is not a positive length)", 2});
    rows.push_back({"bad coordinate", replaced("0.2 0.3 0.4", "0.2 5( 0.4"),
                    " Error reading atoms: the value 5( of atom O1 is not a number", 0});
    rows.push_back({"NaN occupancy", replaced("0.02 1", "0.02 NaN"),
                    " Error reading atoms: the value NaN of atom O1 is not a number", 0});
    rows.push_back({"no symmetry", replaced(P21c, ""), " => No Space Group/No Symmetry information in this file", 2});
    rows.push_back({"unreadable symbol", replaced("P 21/c", "Q 9/z"), " => Space group not built: ", 2});
    {
        // More operator rows than the 192 kept.
        std::string text = good;
        std::string ops = "loop_\n_symmetry_equiv_pos_as_xyz\n";
        // The 400 rows alternate between two operators. Those kept still hold both, so the group
        // can be built and no error is expected.
        for (int i = 0; i < 400; ++i) ops += i % 2 ? "'-x,-y,-z'\n" : "'x,y,z'\n";
        text.replace(text.find(P21c), P21c.size(), ops + "\n");
        rows.push_back({"operator loop of 400 rows", lines_of(text), "", 2});
    }
    // Operators written without quotes build the group as quoted ones do.
    rows.push_back({"unquoted operators only",
                    replaced(P21c, "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n\n"), "", 2});
    // Column names without a row under them count as no symmetry at all.
    rows.push_back({"operator loop without a row",
                    replaced(P21c, "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n\n"),
                    " => No Space Group/No Symmetry information in this file", 2});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Structure s = read(row.lines);
        if (row.message.empty()) {
            EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        } else {
            EXPECT_TRUE(Structure_File_Error);
            EXPECT_EQ(Structure_File_Error_Message.substr(0, row.message.size()), row.message);
        }
        EXPECT_EQ(s.atoms.N_Atoms, row.n_atoms);
        // The count and the length of the array have to agree, also after a failure.
        EXPECT_EQ(static_cast<int>(s.atoms.Atom.size()), row.n_atoms);
        if (Structure_File_Error) {
            // A failed read leaves no usable group, even in the rows above where both atoms
            // remain.
            EXPECT_EQ(s.group.Multiplicity, 0);
        } else {
            for (const auto& atom : s.atoms.Atom) {
                EXPECT_TRUE(std::isfinite(atom.Occ));
                EXPECT_GE(atom.Multiplicity, 1);
            }
        }
    }

    // A count beyond the lines given reads only the lines there are; phases outside 1..20 fail.
    Structure s;
    Clear_Structure_File_Error();
    // Calls the reader directly because read() passes the true number of lines.
    Read_Cif_Structure(good_lines, 100000, s.cell, s.group, s.atoms);
    EXPECT_FALSE(Structure_File_Error);
    EXPECT_EQ(s.atoms.N_Atoms, 2);
    // The numbers just outside 1 to 20 are refused by their value, before the question of how many
    // blocks the file has.
    for (int phase : {0, -1, 21}) {
        read(good_lines, phase);
        EXPECT_EQ(Structure_File_Error_Message, " => Phase number " + std::to_string(phase) + " is outside 1 to 20");
    }
}

}  // namespace
