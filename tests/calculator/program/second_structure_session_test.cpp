// Sessions that read a second structure: what the exports and the content reports give is the
// structure read last, never a value left by the one read before it.
#include <gtest/gtest.h>

#include <filesystem>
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

// A .P4P file whose CHEM record names the crystal read after another structure: its formula is
// the cell content (weight 28.086 + 2 x 15.999 = 60.08, F000 14 + 2 x 8 for the Z = 1 assumed),
// its unknown Z is said and written "?", and the earlier structure's Z and group (F m -3 m of
// NaCl) go neither to the screen's content nor to the new cell's block and the import CIF. A
// ZUNIT then gives the content of the cell (3 x 60.08 / (0.6022 x 113.052) = 2.648 g/cm3). The
// same formula as the one in force keeps the group typed for it.
TEST_F(SecondStructureSession, AP4pFormulaIsTheContentOfItsCrystal) {
    const std::string p4p = "FILEID SAINT  V6.45   quartz    05/05/20 10:00:00  : quartz\nCHEM   Si O2\n"
                            "CELL   4.9140  4.9140  5.4060  90.0000  90.0000 120.0000  113.05\n"
                            "CELLSD  0.0004  0.0004  0.0005   0.0000   0.0000   0.0000   0.02\n"
                            "SOURCE MO    0.71073  0.70930  0.71359  0.50000  50.00  30.00\nBRAVAIS Hexagonal P\n";
    const struct {
        const char* name;
        const char* before;
        bool group_kept;
    } cases[] = {{"after NaCl", "READ_CIF nacl.cif\n", false},
                 {"after its own formula", "CHEM Si O2\nSPGR P 32 2 1\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator_Test::Write_File("nacl.cif", Nacl_Cif);
        Calculator_Test::Write_File("quartz.p4p", p4p);
        std::filesystem::remove("vernadin.cif");
        ASSERT_EQ(Run_File(std::string("ACTA\n") + c.before + "P4P quartz.p4p\nWRITE_CHEM\nMU\nEND\n"), 0) << screen_;
        const std::string after = screen_.substr(screen_.rfind("P4P QUARTZ.P4P"));
        EXPECT_NE(after.find("quartz.p4p: the formula of its CHEM record, Si O2, is the cell content."), std::string::npos)
            << after;
        EXPECT_NE(after.find("The file gives no Z: Z = 1 is assumed (give ZUNIT)"), std::string::npos) << after;
        EXPECT_NE(after.find(". content                                     :  Si   1.00 O   2.00"), std::string::npos) << after;
        EXPECT_NE(after.find(". weight                                      :    60.08"), std::string::npos) << after;
        EXPECT_NE(after.find(">> F000 =     30.0"), std::string::npos) << after;
        EXPECT_EQ(after.find("Na "), std::string::npos) << after;
        EXPECT_EQ(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_SG, c.group_kept);
        const std::string cif = Calculator_Test::Read_File("vernadin.cif");
        const std::size_t block = cif.rfind("\ndata_");
        ASSERT_NE(block, std::string::npos) << cif;
        const std::string last = cif.substr(block);
        EXPECT_NE(last.find("_chemical_formula_sum                  'Si1 O2'"), std::string::npos) << last;
        EXPECT_EQ(last.find("Cubic"), std::string::npos) << last;
        EXPECT_EQ(last.find("F m -3 m"), std::string::npos) << last;
        EXPECT_EQ(last.find("_exptl_crystal_F_000                             112.0"), std::string::npos) << last;
        EXPECT_NE(last.find("_cell_formula_units_Z                 ?"), std::string::npos) << last;
        const std::string import = Calculator_Test::Read_File("P4P.cif");
        EXPECT_NE(import.find("_cell_formula_units_Z                 ?"), std::string::npos) << import;
    }
    ASSERT_EQ(Run_File("READ_CIF nacl.cif\nP4P quartz.p4p\nZUNIT 3\nWRITE_CHEM\nEND\n"), 0) << screen_;
    EXPECT_NE(screen_.find(". content                                     :  Si   3.00 O   6.00"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find(". density                                     :     2.648"), std::string::npos) << screen_;
}

// A .P4P CHEM record the formula reader refuses (2Si O2) changes nothing of the content in
// force: the Z, the content and the density typed before stay (3 x 60.08 / (0.6022 x 113.05) =
// 2.648 g/cm3, not the 0.883 of Z = 1 with the old counts), and the job ends with status 1.
TEST_F(SecondStructureSession, AP4pFormulaRefusedKeepsTheContentInForce) {
    Calculator_Test::Write_File(
        "quartz.p4p", "FILEID SAINT  V6.45   quartz    05/05/20 10:00:00  : quartz\nCHEM   2Si O2\n"
                      "CELL   4.9140  4.9140  5.4060  90.0000  90.0000 120.0000  113.05\n"
                      "SOURCE MO    0.71073  0.70930  0.71359  0.50000  50.00  30.00\nBRAVAIS Hexagonal P\n");
    EXPECT_EQ(Run_File("CELL 4.9134 4.9134 5.4052 90 90 120\nZUNIT 3\nCHEM Si O2\nP4P quartz.p4p\nWRITE_CHEM\nEND\n"), 1)
        << screen_;
    const std::string after = screen_.substr(screen_.rfind("P4P QUARTZ.P4P"));
    EXPECT_NE(after.find("WRONG CHEMICAL FORMULA"), std::string::npos) << after;
    EXPECT_EQ(after.find("is the cell content."), std::string::npos) << after;
    EXPECT_NE(after.find(". number of formula units                     :   3"), std::string::npos) << after;
    EXPECT_NE(after.find(". content                                     :  Si   3.00 O   6.00"), std::string::npos) << after;
    EXPECT_NE(after.find(". density                                     :     2.648"), std::string::npos) << after;
}

}  // namespace
