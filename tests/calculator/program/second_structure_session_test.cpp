// Sessions that read a second structure: what the exports and the content reports give is the
// structure read last, never a value left by the one read before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/program/quartz_ins_fixture.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

class SecondStructureSession : public Session_Test::Session {
  protected:
    void SetUp() override { Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false; }
};

// A CIF with two atoms at the places of quartz's two sites, with other displacements.
const char* const Two_Atom_Cif =
    "data_nacl2\n"
    "_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_length_c 5.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
    "Na1 Na 0.4697 0.0 0.6667 0.05\nCl1 Cl 0.4135 0.2669 0.7858 0.07\n";

const char* const One_Atom_Cif =
    "data_one\n"
    "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
    "C1 C 0.1 0.2 0.3 0.02\n";

using Session_Test::Quartz_Ins;

// The atom lines of a written SHELXL file, by their first word.
std::vector<std::string> Atom_Lines(const std::string& file, const std::vector<std::string>& labels) {
    std::vector<std::string> found;
    for (const std::string& line : Calculator_Test::Read_Lines(file))
        for (const std::string& label : labels)
            if (line.starts_with(label + " ")) found.push_back(line);
    return found;
}

// CREATE_INS after a CIF then a SHELX file writes the SHELX file's U (the values of its own
// atom lines), whatever the CIF read before held at the same places of the atom list. The file
// is named after the CIF, as CREATE_INS names it after a CIF read in the session.
TEST_F(SecondStructureSession, CreateInsWritesTheDisplacementsOfTheLastStructure) {
    for (const char* cif : {Two_Atom_Cif, One_Atom_Cif}) {
        Calculator_Test::Write_File("first.cif", cif);
        Calculator_Test::Write_File("q.ins", Quartz_Ins);
        ASSERT_EQ(Run_File("READ_CIF first.cif\nREAD_INS q.ins\nCREATE_INS\nEND\n"), 0) << screen_;
        const std::vector<std::string> atoms = Atom_Lines("first_CIF.INS", {"SI1", "O1"});
        ASSERT_EQ(atoms.size(), 2u) << Calculator_Test::Read_File("first_CIF.INS");
        EXPECT_EQ(atoms[0].substr(atoms[0].size() - 10), "   0.00660") << atoms[0];
        EXPECT_EQ(atoms[1].substr(atoms[1].size() - 10), "   0.01300") << atoms[1];
    }
}

const char* const Nacl_Cif =
    "data_nacl\n"
    "_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'F m -3 m'\n"
    "_chemical_formula_sum 'Na Cl'\n_cell_formula_units_Z 4\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
    "Na1 Na 0 0 0 0.01\nCl1 Cl 0.5 0.5 0.5 0.01\n";

// A CIF with neither formula nor Z read after one with both: the content, the formula and Z
// written everywhere are those of its own atoms (site multiplicity x occupancy, counted by hand:
// O on a general site of P -1 is 2 atoms in the cell, O2 = 2 x O; quartz's Si on 3a and O on 6c
// are Si3 O6 = 3 x Si O2), never the Na Cl and Z 4 of the file read before.
TEST_F(SecondStructureSession, ACifWithoutFormulaBringsTheContentOfItsAtoms) {
    struct Case {
        const char* name;
        std::string cif;
        const char* formula;  // as the screen, WRITE_CHEM and struct.cif give it
        const char* zerr;
        const char* sfac;
        const char* unit;
        const char* zunit;
        const char* z;
    };
    const std::string no_formula_head =
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n";
    const Case cases[] = {
        {"oxygen", "data_oxygen\n_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_gamma 90\n"
                   "_symmetry_space_group_name_H-M 'P -1'\n" + no_formula_head + "O1 O 0.1 0.2 0.3 0.02\n",
         "O1", "ZERR     2.00", "SFAC  O", "UNIT     2.0", "ZUNIT  2.0", "2"},
        {"quartz", "data_quartz\n_cell_length_a 4.9134\n_cell_length_b 4.9134\n_cell_length_c 5.4052\n"
                   "_cell_angle_gamma 120\n_symmetry_space_group_name_H-M 'P 32 2 1'\n" + no_formula_head +
                   "Si1 Si 0.4697 0.0 0.66667 0.0066\nO1 O 0.4135 0.2669 0.7858 0.013\n",
         "Si1 O2", "ZERR     3.00", "SFAC  Si     O", "UNIT     3.0    6.0", "ZUNIT  3.0", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator_Test::Write_File("nacl.cif", Nacl_Cif);
        Calculator_Test::Write_File(std::string(c.name) + ".cif", c.cif);
        ASSERT_EQ(Run_File("READ_CIF nacl.cif\nREAD_CIF " + std::string(c.name) +
                           ".cif\nWRITE_CHEM\nCREATE_INS\nCREATE_LMK\nSOLVE\nEND\n"),
                  0)
            << screen_;
        const std::size_t second = screen_.rfind("READ_CIF");
        ASSERT_NE(second, std::string::npos);
        const std::string after = screen_.substr(second);
        EXPECT_EQ(after.find("Na1"), std::string::npos) << after;
        EXPECT_NE(after.find("Molecular formula:  " + std::string(c.formula)), std::string::npos) << after;
        EXPECT_EQ(after.find("Molecular weight:     0.00"), std::string::npos) << after;
        const std::string ins = Calculator_Test::Read_File(std::string(c.name) + "_CIF.INS");
        for (const char* line : {c.zerr, c.sfac, c.unit}) EXPECT_NE(ins.find(line), std::string::npos) << line << "\n" << ins;
        const std::string lmk = Calculator_Test::Read_File(std::string(c.name) + "_CIF.LMK");
        EXPECT_NE(lmk.find(c.zunit), std::string::npos) << lmk;
        const std::string structure = Calculator_Test::Read_File("struct.cif");
        EXPECT_EQ(structure.find("Na"), std::string::npos) << structure;
        bool z_found = false;
        for (const std::string& line : Calculator_Test::Read_Lines("struct.cif"))
            if (line.starts_with("_cell_formula_units_Z")) {
                z_found = true;
                EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), c.z) << line;
            }
        EXPECT_TRUE(z_found) << structure;
    }
}

}  // namespace
