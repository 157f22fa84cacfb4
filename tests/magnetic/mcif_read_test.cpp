// Magnetic CIF reader: header items, both operator forms, centrings, atoms, moments,
// constraints, form factors, and the messages on bad input.
#include "library/magnetic/mcif_read.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
using LTMD::Mat3;
using LTMD::Vec3;

// These tests write short magnetic CIF texts to a scratch file, have the reader fill the cell,
// group and atom records, and check the values or the error message. Read carries each text
// through that path. The records are members that the next reading overwrites, so a test comparing
// two readings must copy the first. The error flag and message lie outside the fixture and are
// cleared before each test, and again in loops over cases. Inputs are either whole files held as
// constants or pieces joined from an operator loop, an atom loop and the lines under test.
class Mcif_Read : public ::testing::Test {
protected:
    void SetUp() override { Clear_Magnetic_Error(); }

    // Writes the text as a file of the scratch directory and reads it.
    void Read(const std::string& text, const std::string& name = "test.mcif") {
        // The path is kept in a member because some error messages quote it and the expected text
        // has to be completed with it after the reading.
        path = (dir.path() / name).string();
        // The stream is a temporary, so it is closed and its text written out at the end of this
        // statement, before the reader opens the file.
        std::ofstream(path) << text;
        Read_Magnetic_CIF_File(path, cell, group, atoms);
    }

    test_support::Scratch_Directory dir{"mcif_read"};
    std::string path;
    // These three records are not reset between readings within a test. The reader itself has to
    // refill them, which SecondReadingStartsAfresh checks.
    LTMD_Unit_Cell::Cell_Type cell;
    Magnetic_Space_Group_Type group;
    LTMD_Atom_Lists::Magnetic_Site_List_Type atoms;
};

// Four operators of 222 and a centring loop with the identity and an anti-translation c/2.
const std::string Newer_Form = R"(# magnetic structure    
_parent_space_group.name_H-M  "P 2 2 2"
_parent_space_group.IT_number  16
_magnetic_space_group_standard_setting  'yes'
_space_group.magn_number_BNS  16.6 # a trailing comment is no part of the value
_space_group.magn_name_BNS  "P_c222"
_magnetic_space_group.transform_from_parent_Pp_abc  'a,b,2c;0,0,0'
_cell_length_a 4.012(3)
_cell_length_b 5.0
_cell_length_c 6.0
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90

loop_
_irrep_id
_irrep_dimension
_small_irrep_dimension
_irrep_direction_type
_irrep_action
mZ1 2 1 (a,0) primary

loop_
_magnetic_propagation_vector_seq_id
_magnetic_propagation_vector_kxkykz
k1 '0,0,1/2'

loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
_space_group_symop.magn_operation_mxmymz
1 x,y,z,+1 mx,my,mz
2 -x,-y,z,+1 -mx,-my,mz
3 x,-y,-z,+1 mx,-my,-mz
4 -x,y,-z,+1 -mx,my,-mz

loop_
_space_group_symop.magn_centering_id
_space_group_symop.magn_centering_xyz
_space_group_symop.magn_centering_mxmymz
1 x,y,z,+1 mx,my,mz
2 x,y,z+1/2,-1 -mx,-my,-mz

loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
_atom_site_occupancy
Fe1 Fe3+ 0.1 0.2 0.3 0.01(1) 1
Fe2 Fe3+ 0 0 0.3 0 1

loop_
_magnetic_atom_site_moment_symmetry_constraints_label
_atom_site_magnetic_moment_symmetry_constraints_mxmymz
Fe2 0 0 mz

loop_
_atom_site_moment_label
_atom_site_moment_crystalaxis_x
_atom_site_moment_crystalaxis_y
_atom_site_moment_crystalaxis_z
Fe1 1.5(1) -2.0 3.25
Fe2 1.0 1.0 4.0(2)
)";

// Follows one complete file through every record. The operator loop gives 4 operators and the
// centring loop doubles them with a translation that also reverses time, so both signs of each
// moment matrix occur.
TEST_F(Mcif_Read, NewerFormWithAntiCentringLoop) {
    Read(Newer_Form);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_EQ(group.Parent_Symbol, "P 2 2 2");
    EXPECT_EQ(group.Parent_Number, 16);
    EXPECT_TRUE(group.Standard_Setting);
    EXPECT_EQ(group.BNS_Number, "16.6");
    EXPECT_EQ(group.BNS_Symbol, "P_c222");
    EXPECT_EQ(group.Transform_From_Parent, "a,b,2c;0,0,0");
    EXPECT_TRUE(group.Magnetic_Cell_Given);
    EXPECT_NEAR(cell.Lengths[0], 4.012f, 1e-5f);
    // The digits in brackets count in the last decimal place of the value: 4.012(3) is 4.012 with
    // a deviation of 0.003.
    EXPECT_NEAR(cell.Lengths_Std[0], 0.003f, 1e-6f);
    EXPECT_NEAR(cell.Lengths[2], 6.0f, 1e-6f);

    // Eight operators: the four listed, then the same with z+1/2 and time inversion -1.
    ASSERT_EQ(group.Multiplicity, 8);
    // The four rotations of 222 contain no inversion centre, so none of them is left out of the
    // reduced set.
    EXPECT_EQ(group.Num_Reduced_Ops, 4);
    EXPECT_EQ(group.Num_Anticentring, 1);
    // Operator k + 4 is operator k combined with the anti-translation: the same rotation, z
    // shifted by one half, and the moment matrix with its sign reversed.
    for (int k = 0; k < 4; ++k) {
        const auto& a = group.Magnetic_Operators[std::size_t(k)];
        const auto& b = group.Magnetic_Operators[std::size_t(k + 4)];
        EXPECT_EQ(a.Inversion_Or_Phase, 1.0f);
        EXPECT_EQ(b.Inversion_Or_Phase, -1.0f);
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(b.Moment_Matrix[i][j], -a.Moment_Matrix[i][j]);
        EXPECT_NEAR(group.Operators[std::size_t(k + 4)].Translation[2],
                    group.Operators[std::size_t(k)].Translation[2] + 0.5f, 1e-6f);
    }
    // Index 5 is the second listed operator after the centring. Its spatial text gains 1/2 in z,
    // and its moment text changes from -mx,-my,mz to mx,my,-mz.
    EXPECT_EQ(group.Operator_Texts[5], "-x,-y,z+1/2");
    EXPECT_EQ(group.Moment_Operator_Texts[5], "mx,my,-mz");

    ASSERT_EQ(group.Num_Irreps, 1);
    EXPECT_EQ(group.Irrep_Id[0], "mZ1");
    EXPECT_EQ(group.Irrep_Dimension[0], 2);
    EXPECT_EQ(group.Small_Irrep_Dimension[0], 1);
    EXPECT_EQ(group.Irrep_Direction_Type[0], "(a,0)");
    EXPECT_EQ(group.Irrep_Action[0], "primary");

    ASSERT_EQ(group.Num_Kvectors, 1);
    EXPECT_EQ(group.Kvector_Label[0], "k1");
    // The quoted triple is one CIF word that holds three components, and the fraction 1/2 is
    // turned into 0.5.
    EXPECT_EQ(group.Kvectors[0], (Vec3<float>{0.0f, 0.0f, 0.5f}));

    ASSERT_EQ(atoms.N_Atoms, 2);
    const auto& fe1 = atoms.Atom[0];
    EXPECT_EQ(fe1.Label, "Fe1");
    EXPECT_EQ(fe1.Chem_Symbol, "Fe");
    EXPECT_EQ(fe1.Scatt_Symbol, "Fe3+");
    // Fe1 is in a general position, so all 8 operators give different images and the stored
    // occupancy is 8 x 1 / 8 = 1.
    EXPECT_EQ(fe1.Multiplicity, 8);
    EXPECT_FLOAT_EQ(fe1.Occ, 1.0f);
    EXPECT_NEAR(fe1.Uequiv, 0.01f, 1e-7f);
    // B is 8 pi squared times U: 78.95683 x 0.01 = 0.7895683. The deviation of 0.01(1) is also
    // 0.01, so it converts to the same number.
    EXPECT_NEAR(fe1.Biso, 0.7895683f, 1e-6f);
    EXPECT_NEAR(fe1.Biso_Std, 0.7895683f, 1e-6f);
    EXPECT_EQ(fe1.U_Type, "u_ij");
    EXPECT_EQ(fe1.Rk[0], (Vec3<float>{1.5f, -2.0f, 3.25f}));
    EXPECT_NEAR(fe1.Rk_Std[0][0], 0.1f, 1e-6f);
    // An atom with a moment carries 99 here, while a non-magnetic atom in the tests below has 0.
    EXPECT_EQ(fe1.Vaviru, 99.0f);
    // The tables must be filled before FORMFAC_J0 is looked into. Ind[0] counts from 1 and is 0 or
    // less without an entry, so it is asserted positive before 1 is subtracted to form the index.
    LTMD_Element_Scattering_Data::Fill_Magnetic_Scattering_Tables();
    ASSERT_GT(fe1.Ind[0], 0);
    EXPECT_EQ(LTMD_Element_Scattering_Data::FORMFAC_J0[std::size_t(fe1.Ind[0] - 1)].Symbol, "MFE3");

    // Orbit of 4 in a group of 8: occupancy 1 becomes 0.5. The constraint 0,0,mz keeps the
    // z component only and is kept with its label.
    const auto& fe2 = atoms.Atom[1];
    // Fe2 at (0, 0, 0.3) lies on the two-fold axis along z. The operators leave z = 0.3 and 0.7,
    // and the half translation adds 0.8 and 0.2, which makes 4 positions.
    EXPECT_EQ(fe2.Multiplicity, 4);
    EXPECT_FLOAT_EQ(fe2.Occ, 0.5f);
    // The moment loop gives 1.0 1.0 4.0 for this atom, so the zeros in x and y show that the
    // constraint was applied to the values read.
    EXPECT_EQ(fe2.Rk[0], (Vec3<float>{0.0f, 0.0f, 4.0f}));
    EXPECT_EQ(fe2.Info, "Fe2 0 0 mz");
    EXPECT_TRUE(group.Moment_Constraints_Given);
}

// The dictionary's current names (the older ones are their aliases) give the same group and
// moments, with the moment column of the operators and without it (then derived from the
// operator: det(R) R times the time inversion).
TEST_F(Mcif_Read, CurrentDictionaryNamesReadAsTheirAliases) {
    Read(Newer_Form);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    // A copy, because the readings in the loop below overwrite group. The moments are copied for
    // the same reason.
    const Magnetic_Space_Group_Type reference = group;
    const auto reference_moments = atoms.Atom[0].Rk[0];
    // Works on its own copy of the text. The search goes on behind the inserted name, so a
    // replacement can never be matched again.
    const auto replaced = [](std::string text, const std::vector<std::pair<std::string, std::string>>& names) {
        for (const auto& [from, to] : names)
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        return text;
    };
    // The last pair replaces only the common beginning of the three component names, so one entry
    // serves x, y and z.
    const std::vector<std::pair<std::string, std::string>> current = {
        {"_space_group_symop.magn_id", "_space_group_symop_magn_operation.id"},
        {"_space_group_symop.magn_operation_xyz", "_space_group_symop_magn_operation.xyz"},
        {"_space_group_symop.magn_operation_mxmymz", "_space_group_symop_magn_operation.mxmymz"},
        {"_space_group_symop.magn_centering_id", "_space_group_symop_magn_centering.id"},
        {"_space_group_symop.magn_centering_xyz", "_space_group_symop_magn_centering.xyz"},
        {"_space_group_symop.magn_centering_mxmymz", "_space_group_symop_magn_centering.mxmymz"},
        {"_atom_site_moment_label", "_atom_site_moment.label"},
        {"_atom_site_moment_crystalaxis_", "_atom_site_moment.crystalaxis_"},
    };
    const std::string with_column = replaced(Newer_Form, current);
    std::string without_column = with_column;
    // Removes the item names from the two loop headers. The data words must go too, as the loop
    // below does, or each line would hold more words than its loop has items. Both names have to
    // be present, since erase throws when find returns npos.
    for (const std::string item : {"_space_group_symop_magn_operation.mxmymz\n", "_space_group_symop_magn_centering.mxmymz\n"})
        without_column.erase(without_column.find(item), item.size());
    // The leading blank keeps mx,my,mz from matching the tail of -mx,my,mz, and the newline limits
    // the match to the end of a line. The newline put back keeps the data lines apart.
    for (const std::string moment : {" mx,my,mz\n", " -mx,-my,mz\n", " mx,-my,-mz\n", " -mx,my,-mz\n", " -mx,-my,-mz\n"})
        for (std::size_t at = without_column.find(moment); at != std::string::npos; at = without_column.find(moment))
            without_column.replace(at, moment.size(), "\n");
    // Both variants are held against the same reference. In the second the moment matrix must come
    // from the operator: -x,-y,z has determinant +1, so with +1 for time it gives -mx,-my,mz.
    for (const std::string& text : {with_column, without_column}) {
        // Prints the whole input on a failure, which tells the two variants apart.
        SCOPED_TRACE(text);
        Read(text);
        ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
        // Has to hold before the loop, which uses the same index in both groups.
        ASSERT_EQ(group.Multiplicity, reference.Multiplicity);
        EXPECT_EQ(group.Num_Anticentring, 1);
        for (int k = 0; k < group.Multiplicity; ++k) {
            const std::size_t i = std::size_t(k);
            EXPECT_EQ(group.Operators[i].Rotation, reference.Operators[i].Rotation) << k;
            EXPECT_EQ(group.Magnetic_Operators[i].Moment_Matrix, reference.Magnetic_Operators[i].Moment_Matrix) << k;
            EXPECT_EQ(group.Magnetic_Operators[i].Inversion_Or_Phase, reference.Magnetic_Operators[i].Inversion_Or_Phase);
            EXPECT_EQ(group.Moment_Operator_Texts[i], reference.Moment_Operator_Texts[i]);
        }
        ASSERT_EQ(atoms.N_Atoms, 2);
        EXPECT_EQ(atoms.Atom[0].Rk[0], reference_moments);
    }
}

// A superspace (modulated) file is named and refused, not read as a plain one.
TEST_F(Mcif_Read, SuperspaceFileIsNotRead) {
    // The file gets a name other than the default, so that the check below shows the message
    // naming the file that was read.
    Read(R"(_cell_length_a 5.0
_cell_modulation_dimension 1
loop_
_cell_wave_vector_seq_id
_cell_wave_vector_x
_cell_wave_vector_y
_cell_wave_vector_z
1 0 0 0.3

loop_
_space_group_symop_magn_ssg_operation.id
_space_group_symop_magn_ssg_operation.algebraic
1 x1,x2,x3,x4,+1
)", "modulated.mcif");
    ASSERT_TRUE(Magnetic_Error);
    // The message is searched for its parts instead of being compared whole, so the directory in
    // front of the file name does not matter.
    EXPECT_NE(std::string(Magnetic_Error_Message).find("modulated.mcif"), std::string::npos) << Magnetic_Error_Message;
    EXPECT_NE(std::string(Magnetic_Error_Message).find("superspace files are not read"), std::string::npos)
        << Magnetic_Error_Message;
}

// Without a type column the symbols come from the label; an atom without moment is not magnetic.
TEST_F(Mcif_Read, SymbolsFromTheLabel) {
    Read(R"(
loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
_space_group_symop.magn_operation_mxmymz
1 x,y,z,+1 mx,my,mz
2 -x,-y,-z,+1 mx,my,mz

loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
O1 0.5 0.5 0.5
Cr12 0.1 0.2 0.3
)");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atom[0].Chem_Symbol, "O");
    // With no type column and no charge in the label, the scattering symbol is the bare element.
    // The digits of a label are dropped for both symbols, as Cr12 giving Cr shows.
    EXPECT_EQ(atoms.Atom[0].Scatt_Symbol, "O");
    EXPECT_EQ(atoms.Atom[0].Vaviru, 0.0f);
    EXPECT_EQ(atoms.Atom[0].Multiplicity, 1);  // on the centre
    // No occupancy column is given, which counts as 1. The inversion takes (1/2,1/2,1/2) to itself
    // apart from whole cells, so the stored value is 1 x 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(atoms.Atom[0].Occ, 0.5f);
    EXPECT_EQ(atoms.Atom[1].Chem_Symbol, "Cr");
    EXPECT_EQ(atoms.Atom[1].Multiplicity, 2);
}

// Older operator form: a centrosymmetric group listed in the usual order, the time inversion
// in its own column, the moment loop under its older name, atom types.
const std::string Older_Form = R"(
_magnetic_space_group_standard_setting  yes
_magnetic_space_group_BNS_number  14.77
_magnetic_space_group_BNS_name  "P2_1'/c"
_magnetic_cell_length_b 5.0

loop_
_magnetic_space_group_symop_id
_magnetic_space_group_symop_operation_xyz
_magnetic_space_group_symop_operation_mxmymz
_magnetic_space_group_symop_operation_timereversal
1 x,y,z mx,my,mz 1
2 -x,y+1/2,-z+1/2 -mx,my,-mz 1
3 -x,-y,-z mx,my,mz 1
4 x,-y+1/2,z+1/2 -mx,my,-mz 1

loop_
_irrep_id
_irrep_dimension
? ?

loop_
_magnetic_propagation_vector_seq_id
_magnetic_propagation_vector_kx
_magnetic_propagation_vector_ky
_magnetic_propagation_vector_kz
k1 1/2 0 0

loop_
_magnetic_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_symmetry_multiplicity
_atom_site_Wyckoff_label
Ho1 Ho3+ 0 0 0 2 a
Mn1 Mn 0.1 0.2 0.3 4 e

loop_
_atom_type_symbol
_atom_type_symbol_a
_atom_type_symbol_b
_atom_type_symbol_c
Mn Mn2+
)";

// Beside the older item names this covers incomplete data: a cell with only its b length, an irrep
// line of unknown values, and no moment loop at all.
TEST_F(Mcif_Read, OlderFormCentrosymmetric) {
    Read(Older_Form);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_TRUE(group.Standard_Setting);  // yes without quotes is the same CIF value as 'yes'
    EXPECT_EQ(group.BNS_Number, "14.77");
    EXPECT_EQ(group.BNS_Symbol, "P2_1'/c");
    EXPECT_FALSE(group.Magnetic_Cell_Given);  // no a-length: the cell stays as it was
    // The file does give b as 5.0, so the zero shows that a length is not stored by itself when a
    // is absent.
    EXPECT_EQ(cell.Lengths[1], 0.0f);
    EXPECT_EQ(group.Multiplicity, 4);
    // The third operator is the inversion, so the four operators reduce to the two that are not
    // related by it.
    EXPECT_EQ(group.Num_Reduced_Ops, 2);
    EXPECT_EQ(group.Operator_Texts[2], "-x,-y,-z");
    // The irrep loop has one data line of question marks, the CIF sign for an unknown value, and
    // such a line is not counted.
    EXPECT_EQ(group.Num_Irreps, 0);
    ASSERT_EQ(group.Num_Kvectors, 1);
    // Here the components come in three columns, and the fraction in the first is read just as in
    // the single-word form.
    EXPECT_EQ(group.Kvectors[0], (Vec3<float>{0.5f, 0.0f, 0.0f}));

    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atom[0].Multiplicity, 2);
    EXPECT_EQ(atoms.Atom[0].Wyckoff_Letter, "a");
    // Ho1 at the origin has the images (0,0,0) and (0,1/2,1/2), so the stored occupancy is 2 x 1 /
    // 4 = 0.5.
    EXPECT_FLOAT_EQ(atoms.Atom[0].Occ, 0.5f);
    LTMD_Element_Scattering_Data::Fill_Magnetic_Scattering_Tables();
    const auto& j0 = LTMD_Element_Scattering_Data::FORMFAC_J0;
    ASSERT_GT(atoms.Atom[0].Ind[0], 0);
    EXPECT_EQ(j0[std::size_t(atoms.Atom[0].Ind[0] - 1)].Symbol, "JHO3");
    // The atom type gives Mn its ion and makes it magnetic.
    EXPECT_EQ(atoms.Atom[1].Scatt_Symbol, "Mn2+");
    EXPECT_EQ(atoms.Atom[1].Vaviru, 99.0f);
    EXPECT_EQ(atoms.Atom[0].Vaviru, 0.0f);
    // The index is checked for Mn as well, since the code is looked up from the ion that the
    // atom-type loop supplied and not from the bare Mn of the atom line.
    ASSERT_GT(atoms.Atom[1].Ind[0], 0);
    EXPECT_EQ(j0[std::size_t(atoms.Atom[1].Ind[0] - 1)].Symbol, "MMN2");
}

// A primed centring and operators listed out of the fixed order: after the completion every
// text still describes the operator at its position.
TEST_F(Mcif_Read, TextsFollowTheRebuiltOrder) {
    // The primed centring is listed second, between the two plain operators. The completed group
    // instead has both plain operators first and then the same two combined with the centring, so
    // positions 2 and 3 change places.
    Read(R"(
loop_
_magnetic_space_group_symop_id
_magnetic_space_group_symop_operation_xyz
_magnetic_space_group_symop_operation_mxmymz
_magnetic_space_group_symop_operation_timereversal
1 x,y,z mx,my,mz 1
2 x+1/2,y+1/2,z+1/2 -mx,-my,-mz -1
3 -x,-y,z -mx,-my,mz 1
4 -x+1/2,-y+1/2,z+1/2 mx,my,-mz -1
)");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    ASSERT_EQ(group.Multiplicity, 4);
    EXPECT_EQ(group.Num_Anticentring, 1);
    // The three arrays run in parallel with the rebuilt operators. The last entry is -x,-y,z
    // shifted by a half along each axis, with its moment text reversed from -mx,-my,mz to
    // mx,my,-mz.
    const std::array<std::string, 4> spatial = {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z+1/2", "-x+1/2,-y+1/2,z+1/2"};
    const std::array<std::string, 4> moment = {"mx,my,mz", "-mx,-my,mz", "-mx,-my,-mz", "mx,my,-mz"};
    const std::array<float, 4> theta = {1.0f, 1.0f, -1.0f, -1.0f};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(group.Operator_Texts[k], spatial[k]) << k;
        EXPECT_EQ(group.Moment_Operator_Texts[k], moment[k]) << k;
        EXPECT_EQ(group.Magnetic_Operators[k].Inversion_Or_Phase, theta[k]) << k;
    }
}

// Each symbol is tested twice, once through a complete file and the index stored with the atom,
// and once by asking for the key directly. The two ways must agree.
TEST_F(Mcif_Read, FormFactorCodes) {
    // Codes built from scattering symbols, checked through an atom-type table of one line each.
    // A symbol that already is a code, as the refinement program's own magnetic CIF types its
    // atoms (MnF22.mcif: Mn1_1 MMN2), is that code, where "M" + MMN2 + "2" found no entry.
    struct Case {
        const char* symbol;
        const char* code;
    };
    // The table covers symbols with a charge, elements without one that must still find a code (Mn
    // gives MMN2, Gd gives JGD3), ready-made codes, and a code in small letters that comes back in
    // capitals.
    const Case cases[] = {{"Fe3+", "MFE3"}, {"Mn", "MMN2"}, {"Ho3+", "JHO3"}, {"Co2+", "MCO2"}, {"Gd", "JGD3"},
                          {"MMN2", "MMN2"}, {"JHO3", "JHO3"}, {"mfe3", "MFE3"}};
    LTMD_Element_Scattering_Data::Fill_Magnetic_Scattering_Tables();
    for (const Case& c : cases) {
        // The flag is global, so an error from one case would otherwise be taken for an error of
        // the next.
        Clear_Magnetic_Error();
        // The raw string ends directly after the label and its blank, so the symbol lands in the
        // type column and the three zeros in the coordinates.
        Read(std::string(R"(
loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
_space_group_symop.magn_operation_mxmymz
1 x,y,z,+1 mx,my,mz

loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
A1 )") + c.symbol + " 0 0 0\n");
        ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
        ASSERT_EQ(atoms.N_Atoms, 1);
        ASSERT_GT(atoms.Atom[0].Ind[0], 0) << c.symbol;
        EXPECT_EQ(LTMD_Element_Scattering_Data::FORMFAC_J0[std::size_t(atoms.Atom[0].Ind[0] - 1)].Symbol, c.code);
        EXPECT_EQ(Magnetic_Form_Factor_Key(c.symbol), c.code);
    }
}

// Holds the loop header without data lines. Each user adds its own operator lines, good or bad,
// directly behind it.
const std::string Operator_Head = R"(
loop_
_space_group_symop.magn_id
_space_group_symop.magn_operation_xyz
_space_group_symop.magn_operation_mxmymz
)";

// Ends inside the moment loop after one good line. A line added behind it is therefore moment
// number 2, the number the expected messages quote.
const std::string Atom_Loop = R"(
loop_
_atom_site_label
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Fe1 0 0 0

loop_
_atom_site_moment_label
_atom_site_moment_crystalaxis_x
_atom_site_moment_crystalaxis_y
_atom_site_moment_crystalaxis_z
Fe1 1 0 0
)";

// All n lines hold the identity under different ids. The reader does not merge them, so n lines
// give a multiplicity of n, which the capacity tests use. No blank line closes the loop, so text
// added behind it has to begin with a newline or a new loop.
std::string Many_Operators(int n) {
    std::string s = Operator_Head;
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + " x,y,z,+1 mx,my,mz\n";
    return s;
}

// Each case is a complete input of its own and must set the error flag with a message precise
// enough to find the line or loop at fault.
TEST_F(Mcif_Read, BadInputTable) {
    struct Case {
        // Shown with a failed check, because the message alone does not tell which input was read.
        const char* what;
        std::string text;
        std::string message;  // exact, or the beginning when prefix is set
        bool prefix = false;
    };
    // Several cases sit just beyond a limit. The operator loop has one line more than the store
    // holds. The values 1e39 and -2e40 exceed the largest single-precision number, about 3.4e38. A
    // moment line with 4 words fails where the symmform column makes 5 items, and two atoms on one
    // line give 8 words for 4 items.
    const Case cases[] = {
        {"empty file", "", " The MCIF file {file} cannot be read: empty"},
        {"junk", "\x01\x02 garbage ;;;\nmore junk here\n", " No symmetry operators have been provided in the MCIF file "},
        {"truncated operator loop", "loop_\n_space_group_symop.magn_id\n_space_group_symop.magn_operation_xyz\n",
         " Error reading the _space_group_symop.magn_operation loop"},
        {"loop_ at the end", "loop_\n", " No symmetry operators have been provided in the MCIF file "},
        {"truncated older loop",
         "loop_\n_magnetic_space_group_symop_id\n_magnetic_space_group_symop_operation_xyz\n1 x,y,z mx,my,mz 1\n",
         " Error reading the _magnetic_space_group_symop_operation loop"},
        {"truncated centring loop",
         Many_Operators(1) + "\nloop_\n_space_group_symop.magn_centering_id\n1 x,y,z,+1 mx,my,mz\n",
         " Error reading the _space_group_symop.magn_centering loop"},
        {"unknown operator", Operator_Head + "1 x,y,z,+1 mx,my,mz\n2 x,q,z,+1 mx,my,mz\n",
         " Error reading the symmetry operator in line: 2 x,q,z,+1 mx,my,mz"},
        {"unknown moment operator", Operator_Head + "1 x,y,z,+1 mx,my,mz\n2 -x,y,z,+1 mx,mq,mz\n",
         " Error reading the moment part of the symmetry operator in line: 2 -x,y,z,+1 mx,mq,mz"},
        {"missing moment part", Operator_Head + "1 x,y,z,+1\n",
         " Error reading the moment part of the symmetry operator in line: 1 x,y,z,+1"},
        {"bad time inversion", Operator_Head + "1 x,y,z,a mx,my,mz\n",
         " Error reading the time inversion in line: 1 x,y,z,a mx,my,mz"},
        {"no time inversion", Operator_Head + "1 x,y,z mx,my,mz\n",
         " Error reading the time inversion in line: 1 x,y,z mx,my,mz"},
        {"older form without time inversion",
         "loop_\n_magnetic_space_group_symop_id\n_magnetic_space_group_symop_operation_xyz\n"
         "_magnetic_space_group_symop_operation_mxmymz\n_magnetic_space_group_symop_operation_timereversal\n"
         "1 x,y,z mx,my,mz\n",
         " Error reading the time inversion in line: 1 x,y,z mx,my,mz"},
        {"bad centring time inversion",
         Many_Operators(1) + "\nloop_\n_space_group_symop.magn_centering_id\n_space_group_symop.magn_centering_xyz\n"
                             "_space_group_symop.magn_centering_mxmymz\n1 x,y,z,+1 mx,my,mz\n2 x+1/2,y,z mx,my,mz\n",
         " Error reading the time inversion in line: 2 x+1/2,y,z mx,my,mz"},
        {"too many operators", Many_Operators(Max_Mcif_Loop_Lines + 1),
         " Too many lines in the symmetry operator loop of the MCIF file (at most 384)"},
        {"missing moment component", Many_Operators(1) + Atom_Loop + "Fe1 1 0\n",
         " Error reading magnetic moment #   2 -> 4 items expected in this line: 'Label mx my mz', read: Fe1 1 0"},
        {"moment line short of the loop's items",
         Many_Operators(1) + "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Fe1 0 0 0\n\nloop_\n_atom_site_moment.label\n_atom_site_moment.crystalaxis_x\n"
                             "_atom_site_moment.crystalaxis_y\n_atom_site_moment.crystalaxis_z\n"
                             "_atom_site_moment.symmform\nFe1 1 0 0\n",
         " Error reading magnetic moment #   1 -> 5 items expected in this line: 'Label mx my mz' and 1 more, read: "
         "Fe1 1 0 0"},
        {"moment loop without its items",
         Many_Operators(1) + "\nloop_\n_atom_site_moment_label\n_atom_site_moment_crystalaxis_x\nFe1 1 0 0\n",
         " Error reading the magnetic_atom_site_moment loop"},
        {"atom sites without z",
         Many_Operators(1) + "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\nFe1 0 0\n",
         " Error reading the asymmetric unit of magnetic atoms"},
        {"propagation-vector loop",
         "loop_\n_magnetic_propagation_vector_seq_id\n_atom_site_label\n",
         " Error reading the propagation vector loop"},
        {"atom-type loop", "loop_\n_atom_type_symbol\n_atom_type_symbol_a\n_atom_type_radius\n",
         " Error reading the _atom_type_symbol in loop"},
        {"constraint loop", "loop_\n_magnetic_atom_site_moment_symmetry_constraints_label\n_atom_site_label\n",
         " Error reading the magnetic_atom_site_moment_symmetry_constraints loop"},
        {"bad cell value", "_cell_length_a  4.0x\n", " Error reading the magnetic unit cell parameter 'a' -> ", true},
        {"blank angle", "_cell_angle_beta\n", " Error reading the magnetic unit cell parameter 'beta' -> ", true},
        {"bad parent number", "_parent_space_group.IT_number  abc\n",
         " Error reading the number of the parent space group"},
        // A coordinate or a moment beyond single precision is no value of the file.
        {"coordinate beyond single precision",
         Many_Operators(1) + "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Fe1 0 1e39 0\n",
         " Error reading atom site #   1 -> a value single precision cannot hold: Fe1 0 1e39 0"},
        // Each atom on a line of its own: a second atom on the line of the first (here past
        // column 256) is refused, not dropped.
        {"two atoms on one line",
         Many_Operators(1) + "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Fe1 0 0 0" + std::string(260, ' ') + "Fe2 0.5 0.5 0.5\n",
         " Error reading atom site #   1 -> 4 items expected in this line, read 8: Fe1 0 0 0", true},
        {"moment beyond single precision", Many_Operators(1) + Atom_Loop + "Fe1 1 0 -2e40\n",
         " Error reading magnetic moment #   2 -> a value single precision cannot hold: Fe1 1 0 -2e40"},
    };
    for (const Case& c : cases) {
        Clear_Magnetic_Error();
        Read(c.text);
        EXPECT_TRUE(Magnetic_Error) << c.what;
        std::string expected = c.message;
        // The path is not known when the table is written, so it is added after the reading.
        // Messages that end with the file name get it appended, and the one that holds it in the
        // middle has the 6 characters of its placeholder replaced.
        if (expected.rfind(" No symmetry operators", 0) == 0) expected += path;
        if (const std::size_t at = expected.find("{file}"); at != std::string::npos) expected.replace(at, 6, path);
        // Prefix cases compare only the beginning, where the message goes on with text the table
        // does not spell out. The others compare in full, with the expected text cut to
        // Magnetic_Error_Length, because a long scratch path could exceed what the message holds.
        if (c.prefix)
            EXPECT_EQ(Magnetic_Error_Message.substr(0, expected.size()), expected) << c.what;
        else
            EXPECT_EQ(Magnetic_Error_Message, expected.substr(0, Magnetic_Error_Length)) << c.what;
    }
}

// Loops are read by their item names: columns in any order, items the reader does not know
// among them, CIF quotes around a word; an atom is found by its whole label, in the moment and
// in the constraint lines alike.
TEST_F(Mcif_Read, LoopsReadByTheirItemNames) {
    // The components stand in the order z, y, x and the moment lines in the reverse order of the
    // atoms. Reading by position, or matching lines to atoms by order, would give wrong values
    // here.
    Read(Many_Operators(1) + R"(
loop_
_irrep_id
_irrep_presence_note
_irrep_dimension
_irrep_action
mGM1 'seen at 4 K' 2 primary

loop_
_atom_site_type_symbol
_atom_site_fract_symmform
_atom_site_label
_atom_site_fract_z
_atom_site_fract_y
_atom_site_fract_x
_atom_site_occupancy
Fe3+ Dx,Dy,Dz Fe_site_0001 0.3 0.2 0.1 1
Fe3+ Dx,Dy,Dz Fe_site_0002 0.6 0.5 0.4 0.5
O "Dx,Dy,Dz" 'O 1' 0.9 0.8 0.7 1

loop_
_atom_site_moment.symmform
_atom_site_moment.crystalaxis_z
_atom_site_moment.label
_atom_site_moment.crystalaxis_y
_atom_site_moment.crystalaxis_x
mx,my,mz 3.0 Fe_site_0002 2.0 1.0
mx,my,mz 6.0 Fe_site_0001 5.0 4.0

loop_
_magnetic_atom_site_moment_symmetry_constraints_label
_atom_site_magnetic_moment_symmetry_constraints_mxmymz
Fe_site_0002 mx,0,mz
)");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    ASSERT_EQ(group.Num_Irreps, 1);
    // The note 'seen at 4 K' counts as one word because of its quotes. Split at its blanks, it
    // would move the dimension and the action to other columns.
    EXPECT_EQ(group.Irrep_Dimension[0], 2);
    EXPECT_EQ(group.Irrep_Action[0], "primary");
    ASSERT_EQ(atoms.N_Atoms, 3);
    const auto& fe1 = atoms.Atom[0];
    const auto& fe2 = atoms.Atom[1];
    EXPECT_EQ(fe1.Label, "Fe_site_00");  // the record keeps 10 characters
    EXPECT_EQ(fe1.Scatt_Symbol, "Fe3+");
    // The line gives 0.3 0.2 0.1 under z, y, x, so the stored vector is (0.1, 0.2, 0.3).
    EXPECT_EQ(fe1.X, (Vec3<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(fe2.X, (Vec3<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_FLOAT_EQ(fe2.Occ, 0.5f);
    // The quotes are taken off and the blank inside the label is kept.
    EXPECT_EQ(atoms.Atom[2].Label, "O 1");
    EXPECT_EQ(atoms.Atom[2].X, (Vec3<float>{0.7f, 0.8f, 0.9f}));
    // Both iron labels are equal in the 10 characters the record keeps. The right moment can only
    // be found with the whole label from the file.
    EXPECT_EQ(fe1.Rk[0], (Vec3<float>{4.0f, 5.0f, 6.0f}));
    // The line gives 1.0 2.0 3.0 in x, y, z order, and the constraint mx,0,mz sets y to zero.
    EXPECT_EQ(fe2.Rk[0], (Vec3<float>{1.0f, 0.0f, 3.0f}));  // its constraint, not its neighbour's
    EXPECT_EQ(fe1.Info, "");
    EXPECT_EQ(fe2.Info, "Fe_site_0002 mx,0,mz");
    EXPECT_EQ(atoms.Atom[2].Vaviru, 0.0f);

    // Atoms that repeat a label, as a file written from 10-character labels does, take the
    // moment lines of that label in order.
    Read(Many_Operators(1) +
         "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "Fe_site_00 0.1 0.2 0.3\nFe_site_00 0.4 0.5 0.6\n\nloop_\n_atom_site_moment_label\n"
         "_atom_site_moment_crystalaxis_x\n_atom_site_moment_crystalaxis_y\n_atom_site_moment_crystalaxis_z\n"
         "Fe_site_00 1 2 3\nFe_site_00 4 5 6\n");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    ASSERT_EQ(atoms.N_Atoms, 2);
    // With equal labels the first atom takes the first matching line and the second atom the next
    // one. Taking the first match for both would give (1, 2, 3) twice.
    EXPECT_EQ(atoms.Atom[0].Rk[0], (Vec3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(atoms.Atom[1].Rk[0], (Vec3<float>{4.0f, 5.0f, 6.0f}));
}

TEST_F(Mcif_Read, MissingFileAndFullStores) {
    const std::string missing = (dir.path() / "none.mcif").string();
    // Calls the reader directly, because the fixture's Read would create the file first.
    Read_Magnetic_CIF_File(missing, cell, group, atoms);
    EXPECT_TRUE(Magnetic_Error);
    EXPECT_EQ(Magnetic_Error_Message, " The MCIF file " + missing + " cannot be read: not found");
    // a folder is not taken for a file without operators either
    std::filesystem::create_directory(dir.path() / "folder.mcif");
    // The flag is not cleared after the missing file, so the comparison below also shows that a
    // new message replaces the old one.
    Read_Magnetic_CIF_File((dir.path() / "folder.mcif").string(), cell, group, atoms);
    EXPECT_EQ(Magnetic_Error_Message, " The MCIF file " + (dir.path() / "folder.mcif").string() + " cannot be read: is a directory");

    // Exactly 384 lines fit.
    Read(Many_Operators(Max_Mcif_Loop_Lines));
    // The companion of the too-many-operators case in the table above: the limit itself is still
    // accepted.
    EXPECT_EQ(group.Multiplicity, Max_Mcif_Loop_Lines);

    // The small stores hold 48 lines.
    std::string k = Many_Operators(1) + "\nloop_\n_magnetic_propagation_vector_seq_id\n_magnetic_propagation_vector_kxkykz\n";
    // The loop runs from 0 up to and including the limit, so it writes 49 lines, one more than
    // fits.
    for (int i = 0; i <= Max_Mcif_Small_Loop_Lines; ++i) k += "k" + std::to_string(i) + " '0,0,0'\n";
    Read(k);
    EXPECT_TRUE(Magnetic_Error);
    EXPECT_EQ(Magnetic_Error_Message, " Too many lines in the propagation vector loop of the MCIF file (at most 48)");
}

// A loop that runs into the next one without a blank line ends at the next loop's keyword; a
// comment line among the data lines is passed over.
TEST_F(Mcif_Read, LoopEndsAtTheNextLoop) {
    Read(Many_Operators(2) + "# the atoms\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Fe1 0 0 0\n  # end\n");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    // The comment line and the next loop_ follow the second operator with no blank line between
    // them, and neither is counted as an operator.
    EXPECT_EQ(group.Multiplicity, 2);
    // The indented comment after Fe1 is not taken for a second atom.
    EXPECT_EQ(atoms.N_Atoms, 1);
}

// A reading refills every record: nothing of a previous file survives.
TEST_F(Mcif_Read, SecondReadingStartsAfresh) {
    Read(Newer_Form);
    ASSERT_EQ(atoms.N_Atoms, 2);
    // This text has one operator and no atoms, irreps, propagation vectors or header items, while
    // the first file filled all of these. A value left over from it would show in the checks
    // below.
    Read(Many_Operators(1));
    ASSERT_FALSE(Magnetic_Error);
    EXPECT_EQ(atoms.N_Atoms, 0);
    // The vector itself must be emptied along with its count, since code may loop over either of
    // them.
    EXPECT_TRUE(atoms.Atom.empty());
    EXPECT_EQ(group.Multiplicity, 1);
    EXPECT_EQ(group.Num_Kvectors, 0);
    EXPECT_EQ(group.Num_Irreps, 0);
    EXPECT_EQ(group.Num_Anticentring, 0);
    EXPECT_EQ(group.BNS_Symbol, "");
    EXPECT_TRUE(group.Mxmymz_Notation);
}

}  // namespace

namespace {

// A "#" that begins a word starts a comment to the end of the line: the value before it is read,
// on header lines and on loop data lines alike; a "#" inside a quoted value or inside a word is no
// comment.
TEST_F(Mcif_Read, TrailingCommentsLeaveTheValues) {
    // The comments hold several words. If they were read as data, the atom line would have 7 words
    // where its loop has 4 items, and the reading would fail.
    Read("_cell_length_a 5.4321(12) # at 4 K\n_cell_length_b 6.0 #\n_cell_length_c 7.0\n"
         "_cell_angle_alpha 90 # fixed\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
         "_space_group.magn_name_BNS \"P 1 #1\" # the symbol holds a hash\n" +
         Many_Operators(2) +
         "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "Fe1 0.25 0 0 # the iron\n\n"
         "loop_\n_atom_site_moment_label\n_atom_site_moment_crystalaxis_x\n_atom_site_moment_crystalaxis_y\n"
         "_atom_site_moment_crystalaxis_z\nFe1 1.5 -2.0 3.25 # along no axis\n");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    ASSERT_TRUE(group.Magnetic_Cell_Given);
    EXPECT_NEAR(cell.Lengths[0], 5.4321f, 1e-5f);
    // Two digits in brackets cover the last two decimals: 5.4321(12) has a deviation of 0.0012.
    EXPECT_NEAR(cell.Lengths_Std[0], 0.0012f, 1e-6f);
    EXPECT_NEAR(cell.Lengths[1], 6.0f, 1e-6f);
    EXPECT_NEAR(cell.Angles[2], 120.0f, 1e-5f);
    // The hash begins a word but lies inside quotes, so it stays in the symbol. The comment after
    // the closing quote is dropped.
    EXPECT_EQ(group.BNS_Symbol, "P 1 #1");
    ASSERT_EQ(atoms.N_Atoms, 1);
    EXPECT_NEAR(atoms.Atom[0].X[0], 0.25f, 1e-6f);
    EXPECT_NEAR(atoms.Atom[0].Rk[0][2], 3.25f, 1e-6f);
}

// Values past the 132nd character of a line are read, not dropped.
TEST_F(Mcif_Read, LongLinesKeepTheirLastValues) {
    // With 140 blanks, whatever follows the padding starts beyond column 132.
    const std::string pad(140, ' ');
    // The padding stands at a different place in each kind of line: before the only value of a
    // header item, between x and y of an atom, and before the first moment component.
    Read("_cell_length_a" + pad + "4.5\n" + Many_Operators(2) +
         "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "_atom_site_occupancy\nFe1 0.1" + pad + "0.2 0.3 0.5\n\n"
         "loop_\n_atom_site_moment_label\n_atom_site_moment_crystalaxis_x\n_atom_site_moment_crystalaxis_y\n"
         "_atom_site_moment_crystalaxis_z\nFe1" + pad + "1.5 -2.0 3.25\n");
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    EXPECT_NEAR(cell.Lengths[0], 4.5f, 1e-6f);
    ASSERT_EQ(atoms.N_Atoms, 1);
    EXPECT_NEAR(atoms.Atom[0].X[1], 0.2f, 1e-6f);
    // Both values behind the padding are checked, and the occupancy after them, so a line cut at
    // any point there would be noticed.
    EXPECT_NEAR(atoms.Atom[0].X[2], 0.3f, 1e-6f);
    EXPECT_NEAR(atoms.Atom[0].Occ, 0.25f, 1e-6f);  // orbit 1, multiplicity 2: 1 x 0.5 / 2
    EXPECT_NEAR(atoms.Atom[0].Rk[0][2], 3.25f, 1e-6f);
}

}  // namespace
