// CIFs written by cctbx and gemmi (scripts/formats/cif_fixtures.py): the structure the library
// reads from each (values past the 132nd character of a line included) against what the packages read from the same file (the group operator by
// operator, also when only an operator loop or a Hall symbol with a change of basis gives it;
// Ueq from the U_ij when the file gives none), and the structure factors of an ionic structure
// against cctbx's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/cif_read_symmetry.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

const std::string Data = std::string(REFINORA_TEST_DATA) + "/cif/";

struct Expected_Atom {
    std::string label, type;
    std::array<float, 3> x{};
    float occ = 0.0f, u_iso = 0.0f;
    int multiplicity = 0;
    bool aniso = false;
    std::array<float, 6> u{};
};

struct Expected {
    std::array<float, 6> cell{};
    int it_number = 0, order = 0;
    std::vector<std::string> operators;
    std::vector<Expected_Atom> atoms;
    std::vector<std::pair<std::array<int, 3>, float>> fcalc;
};

Expected read_expected(const std::string& name) {
    std::ifstream in(Data + name + ".expected");
    EXPECT_TRUE(in.good()) << name;
    Expected e;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "cell") {
            for (float& v : e.cell) words >> v;
        } else if (kind == "group") {
            words >> e.it_number >> e.order;
        } else if (kind == "op") {
            std::string op;
            words >> op;
            e.operators.push_back(op);
        } else if (kind == "atom") {
            Expected_Atom a;
            words >> a.label >> a.type >> a.x[0] >> a.x[1] >> a.x[2] >> a.occ >> a.u_iso >> a.multiplicity;
            e.atoms.push_back(a);
        } else if (kind == "aniso") {
            std::string label;
            words >> label;
            for (auto& a : e.atoms)
                if (a.label == label) {
                    a.aniso = true;
                    for (float& v : a.u) words >> v;
                }
        } else if (kind == "fcalc") {
            std::array<int, 3> h{};
            float f = 0.0f;
            words >> h[0] >> h[1] >> h[2] >> f;
            e.fcalc.push_back({h, f});
        }
    }
    return e;
}

struct Structure {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
};

// The file read through the structure entry, as the programs read it.
Structure read_fixture(const std::string& name) {
    Structure s;
    Read_Crystal_Structure_File(Data + name + ".cif", s.cell, s.group, s.atoms, "CIF");
    return s;
}

class Cif_Fixtures : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { Clear_Structure_File_Error(); }
};

TEST_P(Cif_Fixtures, reads_what_the_packages_read) {
    const Expected e = read_expected(GetParam());
    const Structure s = read_fixture(GetParam());
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.cell.Lengths[k], e.cell[k], 1e-4f) << k;
        EXPECT_NEAR(s.cell.Angles[k], e.cell[k + 3], 1e-3f) << k;
    }
    EXPECT_EQ(s.group.IT_Number, e.it_number);
    EXPECT_EQ(s.group.Multiplicity, e.order);
    // The same operators as cctbx's, setting and origin included.
    for (const std::string& text : e.operators) {
        namespace SG = LTMD_Space_Group_Operations;
        SG::Symmetry_Operator_Type want;
        SG::Read_Operator_Text(text, 1, want.Rotation, &want.Translation);
        const bool found = std::any_of(s.group.SYMOP.begin(), s.group.SYMOP.end(), [&](const auto& got) {
            return SG::Operators_Equal_Modulo_Lattice(got, want, "P");
        });
        EXPECT_TRUE(found) << text;
    }
    ASSERT_EQ(s.atoms.N_Atoms, static_cast<int>(e.atoms.size()));
    for (std::size_t i = 0; i < e.atoms.size(); ++i) {
        const auto& want = e.atoms[i];
        const auto& got = s.atoms.Atom[i];
        SCOPED_TRACE(want.label);
        EXPECT_EQ(got.Label, want.label);
        EXPECT_EQ(got.Scatt_Symbol, want.type);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.X[k], want.x[k], 2e-5f) << k;
        EXPECT_EQ(got.Multiplicity, want.multiplicity);
        // The library holds the occupancy over the general position: occ m / M.
        EXPECT_NEAR(got.Occ * float(e.order) / float(want.multiplicity), want.occ, 1e-5f);
        EXPECT_NEAR(got.Uequiv, want.u_iso, 1e-5f);
        if (want.aniso) {
            EXPECT_EQ(got.Thermal_Type, "aniso");
            EXPECT_EQ(got.U_Type, "beta");
            const auto u = LTMD_Unit_Cell::U_From_Beta(got.U, s.cell);
            for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(u[k], want.u[k], 2e-6f) << k;
        } else {
            EXPECT_EQ(got.Thermal_Type, "isotr");
            EXPECT_NEAR(got.Biso, 78.95683f * want.u_iso, 1e-5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Written_By_Others, Cif_Fixtures,
                         ::testing::Values("cctbx_p21c_aniso", "gemmi_ions_partial", "gemmi_hexagonal_hall",
                                           "gemmi_quoted_text", "gemmi_symop_ids", "gemmi_equiv_pos",
                                           "gemmi_hall_basis", "gemmi_compact_pnma", "gemmi_compact_alt",
                                           "gemmi_commented", "gemmi_long_lines"));

// Comment lines that name items with other values stand before the items of gemmi_commented.cif:
// the item readers take the items (Z 4, no operator list), not the comments (Z 1, x,y,z).
TEST(Cif_Fixtures_Comments, item_readers_pass_over_comment_lines) {
    File_Lines_List list;
    Read_File_Lines(Data + "gemmi_commented.cif", list);
    int first = 1, z = 0, n_operators = -1;
    Extract_Cif_Z(list.Line, first, list.N_Lines, z);
    EXPECT_EQ(z, 4);
    std::array<std::string, 8> operators;
    first = 1;
    Extract_Cif_Symmetry_Operators(list.Line, first, list.N_Lines, n_operators, operators, 40);
    EXPECT_EQ(n_operators, 0);
    std::array<float, 6> cell{};
    first = 1;
    Extract_Cif_Cell(list.Line, first, list.N_Lines, cell);
    EXPECT_FLOAT_EQ(cell[0], 5.0712f);
    std::string hm;
    first = 1;
    Extract_Cif_HM_Symbol(list.Line, first, list.N_Lines, hm, 20);
    EXPECT_EQ(hm, "P 1 21/c 1");
}

// An ionic structure read from a CIF gets its structure factors: Fe3+, Cr3+ and O2- find their
// form-factor rows, and |F| agrees with cctbx's direct sum.
TEST(Cif_Fixtures_Fcalc, ionic_structure_factors_agree_with_cctbx) {
    const Expected e = read_expected("gemmi_ions_partial");
    ASSERT_FALSE(e.fcalc.empty());
    const Structure s = read_fixture("gemmi_ions_partial");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(s.atoms.Atom[0].Scatt_Symbol, "Fe3+");

    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
    for (const auto& [h, f] : e.fcalc) {
        LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type r;
        r.Hkl = {h[0], h[1], h[2]};
        r.Mult = 1;
        r.Stl = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(r.Hkl, s.cell);
        list.Ref.push_back(r);
    }
    list.NRef = static_cast<int>(list.Ref.size());
    LTMD_Fcalc::Fcalc_Tables_Ready = false;
    LTMD_Fcalc::Fcalc_Reflection_List(s.atoms, s.group, list, "XRA");
    ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
    for (std::size_t j = 0; j < e.fcalc.size(); ++j) {
        const auto& [h, f] = e.fcalc[j];
        EXPECT_NEAR(list.Ref[j].F_Calc, f, 2e-4f * f + 1e-3f) << h[0] << " " << h[1] << " " << h[2];
    }
}

}  // namespace

namespace {

// Ions read from a CIF ("Fe3+", "O2-") take the f' and f'' of their element: the terms of each
// atom at Cu K-alpha are those the same atom gets with its element as its type.
TEST(Cif_Fixtures_Fcalc, ions_keep_the_dispersion_of_their_element) {
    Structure s = read_fixture("gemmi_ions_partial");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
    LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type r;
    r.Hkl = {1, 0, 4};
    r.Mult = 1;
    r.Stl = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(r.Hkl, s.cell);
    list.Ref.push_back(r);
    list.NRef = 1;
    auto terms = [&](const Site_Atom_List_Type& atoms) {
        LTMD_Fcalc::Fcalc_Tables_Ready = false;
        LTMD_Fcalc::Allocate_Fcalc_Work_Tables(list, atoms, s.group, "XRA", 1.5406f);
        EXPECT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
        std::vector<std::pair<float, float>> t;
        for (int i = 0; i < atoms.N_Atoms; ++i) t.push_back({LTMD_Fcalc::AFP[i], LTMD_Fcalc::AFPP[i]});
        return t;
    };
    const auto ions = terms(s.atoms);
    Site_Atom_List_Type elements = s.atoms;
    for (auto& atom : elements.Atom) atom.Scatt_Symbol = atom.Chem_Symbol;
    EXPECT_EQ(elements.Atom[2].Scatt_Symbol, "O");
    const auto neutral = terms(elements);
    ASSERT_EQ(ions.size(), 3u);
    for (std::size_t i = 0; i < ions.size(); ++i) {
        EXPECT_NE(ions[i].second, 0.0f) << i;
        EXPECT_EQ(ions[i], neutral[i]) << s.atoms.Atom[i].Scatt_Symbol;
    }
}

// Hall symbols with a change of basis: the operators built are cctbx's, one for one.
TEST(Cif_Fixtures_Hall, change_of_basis_gives_the_operators_of_cctbx) {
    namespace SG = LTMD_Space_Group_Operations;
    std::ifstream in(Data + "hall_change_of_basis.txt");
    ASSERT_TRUE(in.good());
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t bar = line.find(" | ");
        const std::string symbol = line.substr(0, bar);
        SCOPED_TRACE(symbol);
        ++rows;
        std::vector<SG::Symmetry_Operator_Type> want;
        std::istringstream ops(line.substr(bar + 3));
        for (std::string text; ops >> text;) {
            std::erase(text, '*');  // cctbx writes "x-2*y"
            SG::Symmetry_Operator_Type op;
            SG::Read_Operator_Text(text, 1, op.Rotation, &op.Translation);
            ASSERT_FALSE(SG::Space_Group_Error) << text;
            want.push_back(op);
        }
        SG::Symmetry_Group_Type group;
        ASSERT_TRUE(Hall_Group_With_Change_Of_Basis(symbol, group)) << SG::Space_Group_Error_Message;
        EXPECT_EQ(group.Multiplicity, static_cast<int>(want.size()));
        for (const auto& op : want) {
            const bool found = std::any_of(group.SYMOP.begin(), group.SYMOP.end(),
                                           [&](const auto& got) { return SG::Operators_Equal_Modulo_Lattice(got, op, "P"); });
            EXPECT_TRUE(found) << op.Rotation[0][0] << " " << op.Translation[0];
        }
    }
    EXPECT_EQ(rows, 13);
    // Without a change of basis, or with a new cell whose edges are not translations of the
    // group (it would add translations), nothing is built.
    SG::Symmetry_Group_Type group;
    EXPECT_FALSE(Hall_Group_With_Change_Of_Basis("-P 2ybc", group));
    EXPECT_FALSE(Hall_Group_With_Change_Of_Basis("P 61 2 (0 0 -1)", group));
    for (const char* symbol : {"P 4 (x+y,-x+y,z)", "-I 4 2 (x-y,x+y,z)"}) {
        EXPECT_FALSE(Hall_Group_With_Change_Of_Basis(symbol, group)) << symbol;
        EXPECT_TRUE(SG::Space_Group_Error) << symbol;
    }
}

}  // namespace

namespace {

// The space group of malformed symmetry items: no group is ever made up, and the failure says
// why; a refused item gives way to the next one. A symbol beside an operator loop: the symbol's
// group is built and kept, and the reading says when the loop makes another group (as a reader
// that builds the group from the operators would); the operators are compared as a set, in any
// order and with translations in any range.
TEST(Cif_Space_Group, malformed_and_contradicting_symmetry_items) {
    namespace SG = LTMD_Space_Group_Operations;
    struct Row {
        const char* what;
        std::string text;
        Cif_Group_Source source;
        int order;  // of the group built
        const char* failure;
        const char* disagreement = "";  // the start of the text, empty when symbol and loop agree
    };
    const std::string p21c = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y+1/2,-z+1/2'\n'-x,-y,-z'\n'x,-y-1/2,z+3/2'\n";
    const std::string p21n = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x+1/2,y+1/2,-z+1/2\n-x,-y,-z\nx+1/2,-y+1/2,z+1/2\n";
    const std::string p21c_symbol = "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n";
    // Origin choice 1 of P n n n and the rhombohedral axes of R -3 m, as cctbx lists them.
    const std::string pnnn_1 = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z' \n'x,-y,-z'\n'-x,y,-z'\n'-x,-y,z'\n"
                               "'-x+1/2,-y+1/2,-z+1/2'\n'-x+1/2,y+1/2,z+1/2'\n'x+1/2,-y+1/2,z+1/2'\n'x+1/2,y+1/2,-z+1/2'\n";
    const std::string r3m_r = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'z,x,y'\n'y,z,x'\n'-y,-x,-z'\n'-z,-y,-x'\n"
                              "'-x,-z,-y'\n'-x,-y,-z'\n'-z,-x,-y'\n'-y,-z,-x'\n'y,x,z'\n'z,y,x'\n'x,z,y'\n";
    std::string many = "loop_\n_space_group_symop_operation_xyz\n";
    for (int i = 0; i < 500; ++i) many += i % 2 ? "-x,-y,-z\n" : "x,y,z\n";
    const std::vector<Row> rows = {
        {"empty", "", Cif_Group_Source::None, 0, " => No Space Group/No Symmetry information in this file "},
        {"loop header only", "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n", Cif_Group_Source::None,
         0, " => No Space Group/No Symmetry information in this file "},
        {"junk rows", "loop_\n_symmetry_equiv_pos_as_xyz\n'a,b,c'\nx,y\n\x01\xff\n", Cif_Group_Source::None, 0,
         " => No Space Group/No Symmetry information in this file "},
        {"truncated operator", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,'\n", Cif_Group_Source::None, 0,
         " => Space group not built: "},
        {"500 rows", many, Cif_Group_Source::Operators, 2, ""},
        {"unreadable Hall, operators after it",
         "_space_group_name_Hall '-P 2yn (x,y'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n",
         Cif_Group_Source::Operators, 2, ""},
        {"Hall change of basis that changes the volume", "_space_group_name_Hall 'P 4 (x+y,-x+y,z)'\n",
         Cif_Group_Source::None, 0, " => Space group not built: "},
        // A Hall symbol of more than 16 characters is read whole: it builds cctbx's operators,
        // those of its own loop; an origin shift left open builds nothing.
        {"Hall symbol of 17 characters and its loop",
         "_symmetry_space_group_name_Hall '-P 2ac 2n (1 2 3)'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
         "-x+2/3,-y+1/3,z+1/2\nx+1/2,-y+5/6,-z\n-x+1/6,y+1/2,-z+1/2\n-x+1/6,-y+1/3,-z+1/2\nx-1/2,y,-z\n"
         "-x-1/3,y-1/2,z+1/2\nx,-y-1/6,z\n",
         Cif_Group_Source::Hall, 8, ""},
        // A loop whose screw is no multiple of 1/12 was closed in twelfths into six other
        // operators (z+1/6 with the translations z+1/3 and z+2/3).
        {"operators with a translation of 1/5", "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,z+1/5\n",
         Cif_Group_Source::None, 0, " => Space group not built: "},
        {"Hall symbol with an open origin shift", "_symmetry_space_group_name_Hall 'P 2 (1 2'\n", Cif_Group_Source::None,
         0, " => Space group not built: "},
        {"symbol of no group, Hall symbol", "_symmetry_space_group_name_H-M 'X 99'\n_space_group_name_Hall '-P 2ybc'\n",
         Cif_Group_Source::Hall, 4, ""},
        {"symbol and the same group, other order and range", p21c_symbol + p21c, Cif_Group_Source::Hermann_Mauguin, 4, ""},
        {"symbol alone", p21c_symbol, Cif_Group_Source::Hermann_Mauguin, 4, ""},
        {"symbol and another setting", p21c_symbol + p21n, Cif_Group_Source::Hermann_Mauguin, 4, "",
         "the Hermann-Mauguin symbol 'P 1 21/c 1' (4 operators) and the 4 symmetry operators of the file ('P 1 21/n 1', "
         "4 operators) are not the same group: the symbol is used"},
        {"symbol and a subgroup", p21c_symbol + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n",
         Cif_Group_Source::Hermann_Mauguin, 4, "", "the Hermann-Mauguin symbol 'P 1 21/c 1' (4 operators) and the 2 symmetry operators of the file"},
        {"Hall symbol against the loop", "_space_group_name_Hall '-P 2ybc'\n" + p21n, Cif_Group_Source::Hall, 4, "",
         "the Hall symbol '-P 2ybc' (4 operators) and the 4 symmetry operators"},
        // A symbol without its setting takes the setting that the Hall symbol or the loop gives.
        {"symbol without origin choice, loop of choice 1", "_symmetry_space_group_name_H-M 'P n n n S'\n" + pnnn_1,
         Cif_Group_Source::Operators, 8, "", "the Hermann-Mauguin symbol 'P n n n' names no setting; the symmetry"},
        {"symbol without origin choice, Hall symbol of choice 1",
         "_symmetry_space_group_name_H-M 'F d -3 m'\n_symmetry_space_group_name_Hall 'F 4d 2 3 -1d'\n",
         Cif_Group_Source::Hall, 192, "", "the Hermann-Mauguin symbol 'F d -3 m' names no setting; the Hall symbol"},
        {"symbol without axes, loop on rhombohedral axes", "_symmetry_space_group_name_H-M 'R -3 m'\n" + r3m_r,
         Cif_Group_Source::Operators, 12, "", "the Hermann-Mauguin symbol 'R -3 m' names no setting"},
        {"symbol with its origin choice, loop of the other", "_symmetry_space_group_name_H-M 'P n n n :2'\n" + pnnn_1,
         Cif_Group_Source::Hermann_Mauguin, 8, "", "the Hermann-Mauguin symbol 'P n n n:2' (8 operators) and the 8"},
        {"symbol and operators of no group", p21c_symbol + "loop_\n_symmetry_equiv_pos_as_xyz\n'-x,-y,'\n",
         Cif_Group_Source::Hermann_Mauguin, 4, "", "the 1 symmetry operators of the file build no group:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto lines = formats_test::Split_Lines(row.text);
        SG::Symmetry_Group_Type group;
        const Cif_Group_Reading r = Read_Cif_Space_Group(lines, 1, static_cast<int>(lines.size()), group);
        EXPECT_EQ(r.source, row.source);
        EXPECT_EQ(group.Multiplicity, row.order);
        EXPECT_EQ(r.failure.substr(0, std::string(row.failure).size()), row.failure);
        if (row.source == Cif_Group_Source::None) {
            EXPECT_EQ(group.IT_Number, 0);
        }
        const std::string disagreement(row.disagreement);
        EXPECT_EQ(r.disagreement.substr(0, disagreement.size()), disagreement) << r.disagreement;
        EXPECT_EQ(r.disagreement.empty(), disagreement.empty()) << r.disagreement;
        if (!r.disagreement.empty()) {
            EXPECT_TRUE(r.disagreement.ends_with("is used")) << r.disagreement;
        }
        // The group of a setting taken from the Hall symbol or the loop is that item's group.
        if (row.source == Cif_Group_Source::Hall || row.source == Cif_Group_Source::Operators) {
            SG::Symmetry_Group_Type expected;
            if (row.source == Cif_Group_Source::Hall) {
                SG::Set_SpaceGroup(r.symbol, expected);
            } else {
                SG::Set_SpaceGroup("", expected, std::span<const std::string>(r.operators),
                                   static_cast<int>(r.operators.size()), std::string_view("GEN"));
            }
            EXPECT_EQ(group.SYMOP, expected.SYMOP);
        }
    }
}

}  // namespace
