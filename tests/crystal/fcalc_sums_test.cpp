// Kernels and sums of the work tables, the list calculation with its updates and modes, and
// the list report.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "data/fcalc_test_support.hpp"
#include "platform/runtime/units.hpp"

namespace {

using namespace fcalc_test;
namespace F = LTMD_Fcalc;
using Fcalc_Sums = Fcalc_Fixture;

const Cell_Type& test_cell() {
    static const Cell_Type c = cell({6.2f, 7.4f, 8.1f}, {90.0f, 97.0f, 90.0f});
    return c;
}

Site_Atom_List_Type mixed_atoms() {
    return atom_list({aniso_atom(atom("Fe1", "Fe", "Fe", {0.1234f, 0.3456f, 0.2109f}, 1.0f, 0.3f),
                                 {0.012f, 0.006f, 0.004f, 0.001f, -0.0008f, 0.0005f}),
                      atom("O1", "O", "O", {0.8123f, 0.7321f, 0.0456f}, 1.0f, 1.5f),
                      atom("O2", "O", "O", {0.3321f, 0.5511f, 0.8812f}, 0.5f, 1.9f)});
}

std::vector<LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type> entries(const Hkl_Set_Type& list) { return list.Ref; }

void expect_same_fcalc(const Hkl_Set_Type& a, const Hkl_Set_Type& b) {
    ASSERT_EQ(a.NRef, b.NRef);
    for (int i = 0; i < a.NRef; ++i) {
        EXPECT_NEAR(a.Ref[i].A, b.Ref[i].A, 1e-4f * (1.0f + b.Ref[i].F_Calc)) << i;
        EXPECT_NEAR(a.Ref[i].B, b.Ref[i].B, 1e-4f * (1.0f + b.Ref[i].F_Calc)) << i;
    }
}

// Updates of moved or re-weighted atoms give what a full calculation gives, anisotropic atoms
// included (their factor is applied by the update as by the full sums).
TEST_F(Fcalc_Sums, UpdatesAgreeWithTheFullCalculation) {
    for (const char* group : {"P 21/c", "P 21 21 21"}) {
        SCOPED_TRACE(group);
        const Symmetry_Group_Type g = space_group(group);
        Site_Atom_List_Type atoms = mixed_atoms();
        Hkl_Set_Type list = sphere_list(test_cell(), 0.4f, g);
        F::Allocate_Fcalc_Work_Tables(list, atoms, g, std::nullopt, 1.5406f);
        F::Fcalc_Reflection_List(atoms, g, list);

        atoms.Atom[0].X = {0.1301f, 0.3399f, 0.2222f};
        atoms.Atom[2].X = {0.3001f, 0.5611f, 0.8712f};
        const std::vector<int> moved = {1, 3};
        F::Update_Fcalc_For_Atoms(list, atoms, g, moved, 2);
        EXPECT_FALSE(F::Fcalc_Error);
        Hkl_Set_Type full = list;
        F::Fcalc_Reflection_List(atoms, g, full);
        expect_same_fcalc(list, full);

        atoms.Atom[1].Biso = 0.7f;
        atoms.Atom[1].Occ = 0.8f;
        const std::vector<int> reweighted = {2};
        F::Update_Fcalc_For_Atoms(list, atoms, g, reweighted, 1, " th");
        EXPECT_EQ(F::Update_Mode, "TH");
        full = list;
        F::Fcalc_Reflection_List(atoms, g, full);
        expect_same_fcalc(list, full);
    }
}

// Mode texts of the update: "co" and " CO" recompute positions, "XX" changes no table but the
// sums still run; radiation codes "XRA", "ELE", "NUC" sum, any other code is an error that
// leaves the entries alone; atom numbers outside the list are refused.
TEST_F(Fcalc_Sums, UpdateModesAndRadiationCodes) {
    const Symmetry_Group_Type g = space_group("P 21 21 21");
    Site_Atom_List_Type atoms = mixed_atoms();
    Hkl_Set_Type list = sphere_list(test_cell(), 0.3f, g);
    F::Allocate_Fcalc_Work_Tables(list, atoms, g);
    F::Fcalc_Reflection_List(atoms, g, list);
    const Hkl_Set_Type before = list;
    atoms.Atom[1].X[0] += 0.05f;
    const std::vector<int> one = {2};

    F::Update_Fcalc_For_Atoms(list, atoms, g, one, 1, "XX");
    EXPECT_EQ(F::Update_Mode, "XX");
    expect_same_fcalc(list, before);
    for (const char* mode : {"co", " CO"}) {
        list = before;
        F::Update_Fcalc_For_Atoms(list, atoms, g, one, 1, mode);
        EXPECT_EQ(F::Update_Mode, "CO");
        EXPECT_NE(list.Ref[0].A, before.Ref[0].A);
    }

    F::Update_Fcalc_For_Atoms(list, atoms, g, one, 1, std::nullopt, "NUC");
    EXPECT_FALSE(F::Fcalc_Error);  // sums over AFP, which the X-ray set-up left at 0
    EXPECT_EQ(list.Ref[0].F_Calc, 0.0f);
    for (const char* radiation : {"xra", "X", "Nuc"}) {
        list = before;
        F::Fcalc_Error = false;
        F::Update_Fcalc_For_Atoms(list, atoms, g, one, 1, std::nullopt, radiation);
        EXPECT_TRUE(F::Fcalc_Error) << radiation;
        EXPECT_EQ(list.Ref[0].A, before.Ref[0].A);
    }
    F::Fcalc_Error = false;
    F::Update_Fcalc_For_Atoms(list, atoms, g, std::vector<int>{1, 4}, 2);
    EXPECT_TRUE(F::Fcalc_Error);
    EXPECT_EQ(F::Fcalc_Error_Message, "Atom number 4 outside the atom list in Update_Fcalc_For_Atoms");
}

// The list mode is compared whole and case-sensitively; a mode that selects no sum is an error
// and leaves the entries unchanged (the tables are still built for its code).
TEST_F(Fcalc_Sums, ListModeSelectsTheSum) {
    const Symmetry_Group_Type g = space_group("P -1");
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe", {0.5f, 0.0f, 0.0f})});
    Hkl_Set_Type list = reflection_list(test_cell(), {{1, 0, 0}, {2, 0, 0}});
    for (const char* mode : {"nuc", "NUCLEAR", " NUC", "Xra"}) {
        Fcalc_Fixture::Reset();
        Hkl_Set_Type copy = list;
        F::Fcalc_Reflection_List(atoms, g, copy, mode);
        EXPECT_TRUE(F::Fcalc_Error) << mode;
        EXPECT_EQ(entries(copy)[0].F_Calc, 0.0f);
    }
    EXPECT_EQ(F::Fcalc_Table_Radiation, "XRA");

    // Neutrons, centre at the origin: phase 180 exactly for negative A, B = 0.
    Fcalc_Fixture::Reset();
    F::Fcalc_Reflection_List(atoms, g, list, "NUC ");
    EXPECT_FALSE(F::Fcalc_Error);
    EXPECT_EQ(F::Fcalc_Table_Radiation, "NUC");
    EXPECT_NEAR(list.Ref[0].A, -2.0f * 0.945f, 1e-5f);
    EXPECT_EQ(list.Ref[0].Phase, 180.0f);
    EXPECT_NEAR(list.Ref[0].F_Calc, 2.0f * 0.945f, 1e-5f);
    EXPECT_EQ(list.Ref[1].Phase, 0.0f);
    EXPECT_EQ(list.Ref[1].B, 0.0f);
}

// Sums over no atoms or no operators are zero with phase 0; a phase just below 0 comes out
// near 360.
TEST_F(Fcalc_Sums, ZeroSumsAndPhaseRange) {
    const Symmetry_Group_Type p1 = space_group("P 1");
    Hkl_Set_Type list = reflection_list(test_cell(), {{1, 0, 0}, {0, 1, 1}});
    const Site_Atom_List_Type empty = atom_list({});
    F::Fcalc_Reflection_List(empty, p1, list);
    for (const auto& r : list.Ref) {
        EXPECT_EQ(r.F_Calc, 0.0f);
        EXPECT_EQ(r.Phase, 0.0f);
        EXPECT_EQ(r.A, 0.0f);
        EXPECT_EQ(r.B, 0.0f);
    }

    const Site_Atom_List_Type atoms = atom_list({atom("O1", "O", "O", {-0.001f, 0.0f, 0.0f})});
    F::Allocate_Fcalc_Work_Tables(list, atoms, p1);
    F::Fcalc_Reflection_List(atoms, p1, list);
    EXPECT_NEAR(list.Ref[0].Phase, 359.64f, 1e-3f);

    Symmetry_Group_Type no_ops = p1;
    no_ops.Num_Ops = 0;
    F::Allocate_Fcalc_Work_Tables(list, atoms, no_ops);
    F::Fcalc_Reflection_List(atoms, no_ops, list);
    EXPECT_EQ(list.Ref[0].F_Calc, 0.0f);
    EXPECT_EQ(F::Aj.Values, std::vector<float>(2, 0.0f));
    const std::vector<int> first = {1};
    F::Update_Fcalc_For_Atoms(list, atoms, no_ops, first, 1);
    EXPECT_EQ(F::Aj.Values, std::vector<float>(2, 0.0f));
}

// A list that does not fit the ready tables gets its own tables; kernels called directly on
// tables smaller than their lists refuse without touching them.
TEST_F(Fcalc_Sums, ListsLargerThanTheTables) {
    const Symmetry_Group_Type g = space_group("P 21/c");
    const Site_Atom_List_Type atoms = mixed_atoms();
    Hkl_Set_Type small = reflection_list(test_cell(), {{1, 0, 0}, {0, 1, 1}});
    Hkl_Set_Type large = sphere_list(test_cell(), 0.3f, g);
    F::Allocate_Fcalc_Work_Tables(small, atoms, g);
    F::Fcalc_Reflection_List(atoms, g, large);
    EXPECT_FALSE(F::Fcalc_Error);
    EXPECT_EQ(F::AF0.Extent2, large.NRef);
    Hkl_Set_Type fresh = large;
    Fcalc_Fixture::Reset();
    F::Fcalc_Reflection_List(atoms, g, fresh);
    expect_same_fcalc(large, fresh);

    F::Allocate_Fcalc_Work_Tables(small, atoms, g);
    const auto aj = F::Aj.Values;
    F::Fill_AB_Tables(large.NRef, atoms, g);
    EXPECT_TRUE(F::Fcalc_Error);
    EXPECT_EQ(F::Aj.Values, aj);
    F::Fcalc_Error = false;
    const Hkl_Set_Type untouched = large;
    F::Sum_Fcalc_Xray(large, atoms, g.Centric_Code);
    EXPECT_TRUE(F::Fcalc_Error);
    EXPECT_EQ(large.Ref[5].A, untouched.Ref[5].A);
}

std::vector<std::string> report(const Hkl_Set_Type& list, std::optional<std::string_view> mode) {
    const std::string path = ::testing::TempDir() + "fcalc_list_report.txt";
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(42, path, options).ok());
    F::Write_Fcalc_List_Report(42, list, mode);
    runtime::Close(42);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Fcalc_Report, TitlesHeaderAndLines) {
    const std::string header =
        "   H   K   L   Mult    SinTh/Lda       dspc          |Fc|         Phase          F-Real        F-Imag       "
        "|Fc|^2      Num";
    struct Row {
        std::optional<std::string_view> mode;
        std::vector<std::string> title;
    };
    const std::string xray = "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)";
    const std::string xray_rule = "    " + std::string(49, '=');
    for (const Row& row : {Row{std::nullopt, {xray, xray_rule}},
                           Row{"nuclear", {"", "", "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)",
                                           "    " + std::string(51, '=')}},
                           Row{"ELE", {"", "", "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(ELECTRONS)",
                                       "    " + std::string(52, '=')}},
                           Row{"Nuc", {"", "", xray, xray_rule}},
                           Row{"nu", {"", "", xray, xray_rule}}}) {
        std::vector<std::string> expected = row.title;
        expected.insert(expected.end(), {"", header, ""});
        EXPECT_EQ(report(Hkl_Set_Type{}, row.mode), expected);
    }

    Hkl_Set_Type list;
    list.Ref.resize(2);
    list.NRef = 2;
    list.Ref[0].Hkl = {1, -2, 3};
    list.Ref[0].Mult = 4;
    list.Ref[0].Stl = 0.25f;
    list.Ref[0].F_Calc = 12.5f;
    list.Ref[0].Phase = 270.0f;
    list.Ref[0].A = 0.0f;
    list.Ref[0].B = -12.5f;
    list.Ref[1].F_Calc = 123456.0f;  // the 000 reflection: d is infinite; |Fc|^2 overflows its field
    const auto lines = report(list, std::nullopt);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5],
              "   1  -2   3    4       0.25000       2.00000      12.50000     270.00000       0.00000     -12.50000"
              "       156.250       1");
    EXPECT_EQ(lines[6],
              "   0   0   0    0       0.00000      Infinity  123456.00000       0.00000       0.00000       0.00000"
              "**************       2");
}

}  // namespace
