// Structure files read in whole calculator sessions: a job whose structure file cannot be read
// ends with status 1 and names the file and the cause; typed at the prompt it keeps the prompt's
// rule. With ACTA the structure read goes to the CIF output with its anisotropic tensors and the
// Uiso of keyword atoms, and reads back with the same cell, group, atoms and U.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/formats/cif_read_atoms.hpp"
#include "library/formats/structure_files_state.hpp"
#include "tests/calculator/program/session_test_support.hpp"
#include "tests/support/cif_read_back.hpp"

namespace {

class StructureFilesSession : public Session_Test::Session {
  protected:
    // A job named on the command line starts outside the prompt, as a new program does; an
    // earlier session of this process may have left the prompt's mode.
    void SetUp() override { Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false; }
};

const char* const Good_Cif =
    "data_good\n"
    "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
    "C1 C 0.1 0.2 0.3 0.02\nO1 O 0.4 0.5 0.6 0.03\n";

// An orthorhombic SHELXL file: an anisotropic oxygen whose U are fixed codes (10 + U), a carbon
// whose Uiso is free variable 2 (21.0 = 1 x fv(2)) and a hydrogen riding on it.
const char* const Aniso_Ins =
    "TITL aniso\n"
    "CELL 0.71073 5.0 6.0 7.0 90 90 90\n"
    "ZERR 2 0.001 0.001 0.001 0 0 0\n"
    "LATT -1\n"
    "SFAC C H O\n"
    "UNIT 2 2 2\n"
    "FVAR 1.0 0.025\n"
    "O1 3 0.10000 0.20000 0.30000 11.0 10.03 10.02 =\n"
    "   10.01 10.004 10.002 10.001\n"
    "C1 1 0.40000 0.50000 0.60000 11.0 21.0\n"
    "H1 2 0.45000 0.55000 0.65000 11.0 -1.2\n"
    "HKLF 4\nEND\n";

TEST_F(StructureFilesSession, AJobWhoseStructureFileCannotBeReadEndsWithStatusOne) {
    Calculator_Test::Write_File("good.cif", Good_Cif);
    Calculator_Test::Write_File("notcif.cif", "This is a note, not a CIF.\nIt has two lines.\n");
    std::string cut(Good_Cif);
    cut.resize(cut.size() - 10);  // inside the last row
    Calculator_Test::Write_File("cut.cif", cut);
    std::string no_atoms(Good_Cif);
    no_atoms.resize(no_atoms.find("loop_"));
    Calculator_Test::Write_File("noatoms.cif", no_atoms);
    Calculator_Test::Write_File("cell.ins", "TITL cut\nCELL 0.71073 5.0 6.0 7.0 90 90 90\n");
    Calculator_Test::Write_File("nocell.ins", "TITL no cell\nCELL 5.0 6.0 7.0 90 90 90\nSFAC C\nEND\n");
    struct Case {
        std::string job;
        std::string message;  // empty: the job ends normally
    };
    const std::vector<Case> cases = {
        {"READ_CIF good.cif\n", ""},
        {"READ_INS cell.ins\n", "   >>> cell.ins: no SFAC line and no atom line: the file ends before its atoms"},
        {"READ_CIF gone.cif\n", "   >>> gone.cif does not exist !"},
        {"READ_INS gone.ins\n", "   >>> gone.ins does not exist !"},
        {"FILE gone.hkl\n", "   >>> gone.hkl does not exist !"},
        {"READ_CIF notcif.cif\n", "   >>> notcif.cif: Bad cell parameter in this file: _cell_length_a missing"},
        {"READ_CIF noatoms.cif\n", "   >>> noatoms.cif: Error reading atoms"},
        {"READ_CIF cut.cif\n",
         "   >>> cut.cif: Error reading atoms: the atom-site table ends inside a row (4 of its 6 values given)"},
        {"READ_INS nocell.ins\n", "   >>> nocell.ins: no CELL line with the wavelength and the six cell values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const int status = Run_File(c.job + "END\n");
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << screen_;
            EXPECT_FALSE(Screen_Has(" input file of the job could not be read")) << screen_;
            continue;
        }
        EXPECT_EQ(status, 1) << screen_;
        EXPECT_TRUE(Screen_Has(c.message + "\n")) << screen_;
        EXPECT_TRUE(Screen_Has(" >>> 1 input file of the job could not be read (see above): the job ends with "
                               "status 1."))
            << screen_;
    }
    // A file of two structures: the first is read and the second is told.
    Calculator_Test::Write_File("two.cif", std::string(Good_Cif) + "\n" + Good_Cif);
    EXPECT_EQ(Run_File("READ_CIF two.cif\nEND\n"), 0) << screen_;
    EXPECT_TRUE(Screen_Has("  > two.cif holds 2 structures: the first (data_good) is read, the others are not.\n"))
        << screen_;

    // Typed at the prompt, the same line is told and the session ends normally.
    EXPECT_EQ(Run_Prompt("READ_CIF gone.cif\n"), 0);
    EXPECT_TRUE(Screen_Has("   >>> gone.cif does not exist !\n")) << screen_;
}

// A SHELX structure with its tensors (READ_INS alone, or listed again by LIST_ATOMS) and a
// structure of keyword atoms (LIST_ATOMS writes them, or the end of the job when no keyword did),
// each written with ACTA and read back: the library's reader gives the tensors and Uiso, gemmi the
// cell, group, positions and Ueq.
TEST_F(StructureFilesSession, AnisotropicAndKeywordAtomsWrittenToCifReadBackEqual) {
    Calculator_Test::Write_File("aniso.ins", Aniso_Ins);
    struct Want {
        const char* label;
        std::array<float, 3> x;
        float u;  // Uiso, or Ueq (a third of the trace in these orthogonal cells)
        bool aniso;
    };
    struct Case {
        std::string job;
        std::array<double, 6> cell;
        std::vector<Want> atoms;
    };
    const std::vector<Want> shelx = {{"O1", {0.1f, 0.2f, 0.3f}, 0.02f, true},
                                     {"C1", {0.4f, 0.5f, 0.6f}, 0.025f, false},
                                     {"H1", {0.45f, 0.55f, 0.65f}, 0.03f, false}};
    const std::vector<Want> keyword = {{"Al1", {0.1f, 0.2f, 0.3f}, 0.42f / 78.95683f, false},
                                       {"O1", {0.4f, 0.5f, 0.6f}, 0.60f / 78.95683f, false}};
    const std::string atoms = "ACTA\nCELL 4.0 4.5 5.0 90 90 90\nSPGR P 1\nATOM Al1 Al 0.1 0.2 0.3 0.42\nATOM O1 O 0.4 0.5 0.6 0.60\n";
    // READ_INS alone, then listed once more; keyword atoms listed, and never listed.
    const std::vector<Case> cases = {
        {"ACTA\nREAD_INS aniso.ins\nEND\n", {5.0, 6.0, 7.0, 90.0, 90.0, 90.0}, shelx},
        {"ACTA\nREAD_INS aniso.ins\nLIST_ATOMS\nEND\n", {5.0, 6.0, 7.0, 90.0, 90.0, 90.0}, shelx},
        {atoms + "LIST_ATOMS\nEND\n", {4.0, 4.5, 5.0, 90.0, 90.0, 90.0}, keyword},
        {atoms + "END\n", {4.0, 4.5, 5.0, 90.0, 90.0, 90.0}, keyword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        std::filesystem::remove("vernadin.cif");
        ASSERT_EQ(Run_File(c.job), 0) << screen_;
        const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
        ASSERT_FALSE(cif.empty());
        Session_Test::Expect_Each_Item_Once_Per_Block(cif);

        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        int first = 1, n = 0;
        LTMD_Structure_Files::Clear_Structure_File_Error();
        LTMD_Structure_Files::Extract_Cif_Atoms(cif, first, static_cast<int>(cif.size()), n, atoms);
        ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
        ASSERT_EQ(n, static_cast<int>(c.atoms.size()));
        test_support::Cif_Read_Back expected;
        expected.cell = c.cell;
        expected.operators = {"x,y,z"};
        for (std::size_t k = 0; k < c.atoms.size(); ++k) {
            const Want& w = c.atoms[k];
            const auto& a = atoms.Atom[k];
            SCOPED_TRACE(w.label);
            EXPECT_EQ(a.Label, w.label);
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.X[j], w.x[j], 1e-5f);
            EXPECT_NEAR(a.Uequiv, w.u, 1e-5f);
            EXPECT_EQ(a.Thermal_Type, w.aniso ? "aniso" : "isotr");
            expected.atoms.push_back({w.label, w.x[0], w.x[1], w.x[2], w.u});
        }
        if (c.atoms.front().aniso) {
            // O1's tensor as the codes give it: U11 0.03 U22 0.02 U33 0.01 U23 0.004 U13 0.002
            // U12 0.001, stored 11 22 33 12 13 23.
            const std::array<float, 6> u = {0.03f, 0.02f, 0.01f, 0.001f, 0.002f, 0.004f};
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(atoms.Atom[0].U[j], u[j], 1e-5f) << j;
        }
        const auto read_back = test_support::Check_Cif_Read_Back(std::filesystem::absolute("vernadin.cif"), expected);
        EXPECT_EQ(read_back.status, 0) << read_back.output;
    }
}

}  // namespace

namespace {

// A C 2/c structure read from a CIF, then a P 21/n SHELX file, each with a PyMOL file: the
// second PyMOL file holds the SHELX file's own cell and is named after it, whatever the CIF left.
TEST_F(StructureFilesSession, APymolFileAfterACifHoldsTheCellOfItsOwnStructure) {
    std::string cif = Good_Cif;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"data_good", "data_mystruct"},
                                   {"_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n",
                                    "_cell_length_a 7.1\n_cell_length_b 8.2\n_cell_length_c 9.3\n"},
                                   {"_cell_angle_beta 90", "_cell_angle_beta 104.5"},
                                   {"'P 1'", "'C 1 2/c 1'"}})
        cif.replace(cif.find(from), from.size(), to);
    Calculator_Test::Write_File("my.struct.cif", cif);
    Calculator_Test::Write_File("thpp.ins",
                                "TITL thpp\n"
                                "CELL 0.71073 6.9196 14.5749 9.7248 90 90.637 90\n"
                                "ZERR 4 0.0007 0.0013 0.0009 0 0.004 0\n"
                                "LATT 1\nSYMM 0.5-X, 0.5+Y, 0.5-Z\nSFAC C O\nUNIT 4 4\n"
                                "C1 1 0.10000 0.20000 0.30000 11.0 0.02\n"
                                "O1 2 0.40000 0.10000 0.20000 11.0 0.03\n"
                                "HKLF 4\nEND\n");
    ASSERT_EQ(Run_File("READ_CIF my.struct.cif PYMOL\nREAD_INS thpp.ins PYMOL\nEND\n"), 0) << screen_;
    ASSERT_TRUE(std::filesystem::exists("my.struct_cif_pml.CIF")) << screen_;
    ASSERT_TRUE(std::filesystem::exists("thpp_ins_pml.CIF")) << screen_;
    test_support::Cif_Read_Back cif_read;
    cif_read.block = "mystruct";
    cif_read.cell = {7.1, 8.2, 9.3, 90.0, 104.5, 90.0};
    cif_read.operators = {"x,y,z", "-x,y,-z+1/2", "-x,-y,-z", "x,-y,z+1/2",
                          "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y+1/2,-z", "x+1/2,-y+1/2,z+1/2"};
    cif_read.atoms = {{"C1", 0.1, 0.2, 0.3, std::nullopt}, {"O1", 0.4, 0.5, 0.6, std::nullopt}};
    const auto first = test_support::Check_Cif_Read_Back(std::filesystem::absolute("my.struct_cif_pml.CIF"), cif_read);
    EXPECT_EQ(first.status, 0) << first.output;
    test_support::Cif_Read_Back ins_read;
    ins_read.block = "thpp";
    ins_read.cell = {6.9196, 14.5749, 9.7248, 90.0, 90.637, 90.0};
    ins_read.operators = {"x,y,z", "-x+1/2,y+1/2,-z+1/2", "-x,-y,-z", "x+1/2,-y+1/2,z+1/2"};
    ins_read.atoms = {{"C1", 0.1, 0.2, 0.3, std::nullopt}, {"O1", 0.4, 0.1, 0.2, std::nullopt}};
    const auto second = test_support::Check_Cif_Read_Back(std::filesystem::absolute("thpp_ins_pml.CIF"), ins_read);
    EXPECT_EQ(second.status, 0) << second.output;
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("thpp_ins_pml.CIF");
    for (const std::string& line : lines) EXPECT_EQ(line.find("7.1"), std::string::npos) << line;
}

// With ACTA, a CELL given after a CIF was read is the cell of its own data block, with the
// uncertainties it gives: neither the CIF's cell texts nor a block without its cell items.
TEST_F(StructureFilesSession, ACellAfterACifGoesToTheCifOutputWithItsUncertainties) {
    Calculator_Test::Write_File("good.cif", Good_Cif);
    ASSERT_EQ(Run_File("ACTA\nREAD_CIF good.cif\nCELL 5.5(1) 6.5(2) 7.5(3) 90 95.5(1) 90\nEND\n"), 0) << screen_;
    const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
    Session_Test::Expect_Each_Item_Once_Per_Block(cif);
    std::string block;
    for (const std::string& line : cif)
        if (line.starts_with("data_cell_")) block = line.substr(5);
    ASSERT_FALSE(block.empty()) << Calculator_Test::Read_File("vernadin.cif");
    const std::string text = Calculator_Test::Read_File("vernadin.cif");
    const std::size_t at = text.find("data_" + block);
    for (const std::string& item : {"_cell_length_a                         5.50000(", "_cell_angle_beta                       95.5000("})
        EXPECT_NE(text.find(item, at), std::string::npos) << item << "\n" << text.substr(at);
    test_support::Cif_Read_Back expected;
    expected.block = block;
    expected.cell = {5.5, 6.5, 7.5, 90.0, 95.5, 90.0};
    expected.operators = {"x,y,z"};
    expected.atoms = {{"C1", 0.1, 0.2, 0.3, 0.02}, {"O1", 0.4, 0.5, 0.6, 0.03}};
    const auto read_back = test_support::Check_Cif_Read_Back(std::filesystem::absolute("vernadin.cif"), expected);
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

}  // namespace
