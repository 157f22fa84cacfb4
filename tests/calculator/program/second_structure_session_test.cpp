// Sessions that read a second structure: what the exports and the content reports give is the
// structure read last, never a value left by the one read before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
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

// Quartz in P 32 2 1 as SHELXL reads it: U 0.0066 for Si, 0.0130 for O.
const char* const Quartz_Ins =
    "TITL q\n"
    "CELL 0.71073 4.9134 4.9134 5.4052 90 90 120\n"
    "ZERR 3 0.0003 0.0003 0.0004 0 0 0\n"
    "LATT -1\n"
    "SYMM -Y, X-Y, 1/3+Z\nSYMM -X+Y, -X, 2/3+Z\nSYMM Y, X, -Z\nSYMM X-Y, -Y, 2/3-Z\nSYMM -X, -X+Y, 1/3-Z\n"
    "SFAC SI O\nUNIT 3 6\n"
    "SI1 1 0.46970 0.00000 0.66667 10.50000 0.00660\n"
    "O1 2 0.41350 0.26690 0.78580 11.00000 0.01300\n"
    "HKLF 4\nEND\n";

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

}  // namespace
