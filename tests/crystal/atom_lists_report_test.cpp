// Atom-list report against layouts written column by column (data/atoms_report.f90).
#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <optional>
#include <string>

namespace {

using namespace LTMD_Atom_Lists;
namespace fs = std::filesystem;

// The report file and the writer must be given the same unit number, or Output() would not see
// what the writer prints.
constexpr int Unit = 72;

class AtomListReport : public ::testing::Test {
protected:
    // Optional because the file name depends on the running test, known only in SetUp, and because
    // a test can then start a new report with emplace.
    std::optional<test_support::Report_File> report;
    void SetUp() override {
        report.emplace(Unit, "atoms_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A fatal failure in SetUp makes the framework skip the test body, so nothing is written
        // to a unit that did not open.
        ASSERT_TRUE(report->opened());
    }
    std::string Output() { return report->Output(); }
};

// The atoms of the fixture program, field for field.
Site_Atom_List_Type FixtureList() {
    Site_Atom_List_Type list;
    Allocate_Atom_List(5, list);
    // The third label has 17 characters, more than the 10 that fit the label column, so the stored
    // layouts also cover a shifted row.
    const char* labels[] = {"Fe1", "O1", "VeryLongLabel_123", "Neg1", "Iso"};
    const char* chem[] = {"Fe", "O", "Ca", "Mn", "Zn"};
    const char* utype[] = {"none", "u_ij", "beta", "b_ij", "u_ij"};
    // Atoms 2 to 4 are anisotropic, each with another tensor form. The last one carries a u_ij
    // tensor but is isotropic, so it must stay out of the tensor table.
    const char* ttype[] = {"isotr", "aniso", "aniso", "aniso", "isotr"};
    const char* info[] = {"None", "", "split site", "None", "None"};
    const Vec3<float> x[] = {{0.1f, 0.2f, 0.3f}, {0.25f, 0.25f, -0.125f}, {0.5f, 0.0f, 0.75f}, {-0.3333f, 1.5f, 12.0f}, {}};
    const float biso[] = {0.5f, 1.2f, 0.0f, 2.0f, 0.8f};
    const float occ[] = {1.0f, 0.5f, 0.25f, 1.0f, 1.0f};
    const float vav[] = {4.5f, 0.0f, 0.0f, -2.25f, 0.0f};
    const float chg[] = {3.0f, -2.0f, 2.0f, 0.0f, 2.0f};
    const int mult[] = {4, 8, 1, 24, 192};
    // Only the three diagonal terms are given; the rest become zero. The -0.5 makes the fourth
    // tensor non-positive.
    const std::array<float, 6> u[] = {{}, {0.010f, 0.012f, 0.014f}, {0.002f, 0.003f, 0.004f}, {1.0f, -0.5f, 0.8f},
                                      {0.02f, 0.02f, 0.02f}};
    for (int i = 0; i < 5; ++i) {
        Site_Atom_Type& a = list.Atom[i];
        a.Label = labels[i];
        a.Chem_Symbol = chem[i];
        a.U_Type = utype[i];
        a.Thermal_Type = ttype[i];
        a.Info = info[i];
        a.X = x[i];
        a.Biso = biso[i];
        a.Occ = occ[i];
        a.Vaviru = vav[i];
        a.Charge = chg[i];
        a.Multiplicity = mult[i];
        a.U = u[i];
    }
    list.Atom[2].Active = false;
    return list;
}

LTMD_Unit_Cell::Cell_Type CubicCell() {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, cell);
    return cell;
}

// The second argument selects the atom table: 0 is the short one, 1 the long one, and 2 prints
// none. The whole text is compared, so any change of spacing needs the data file changed too.
TEST_F(AtomListReport, ShortTableWithCellMatchesTheLayout) {
    Write_Atom_List_Report(FixtureList(), 0, Unit, CubicCell());
    EXPECT_EQ(Output(), test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "atoms_report_short_cell.txt"));
}

TEST_F(AtomListReport, LongTableWithoutCellMatchesTheLayout) {
    Write_Atom_List_Report(FixtureList(), 1, Unit);
    EXPECT_EQ(Output(), test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "atoms_report_long.txt"));
}

// All three eigenvalues are 0.01, so each line ends in the root 0.10000. Uequiv is 0.0100 and
// Bequiv is 8 pi^2 x 0.01 = 0.7896.
TEST_F(AtomListReport, IsotropicTensorInACubicCell) {
    // Degenerate eigenvalues leave the eigenvectors free, so only the values are fixed.
    Site_Atom_List_Type list;
    Allocate_Atom_List(1, list);
    list.Atom[0].Label = "O1";
    list.Atom[0].Thermal_Type = "aniso";
    list.Atom[0].U_Type = "u_ij";
    list.Atom[0].U = {0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f};
    Write_Atom_List_Report(list, 0, Unit, CubicCell());
    std::istringstream out(Output());
    std::string line;
    int eigen_lines = 0;
    bool uequiv = false, bequiv = false;
    while (std::getline(out, line)) {
        // Searching backwards from position 0 can match only at the start of the line. The numbers
        // between the parentheses are the free eigenvector, so just the 15 characters from the
        // closing one on are compared.
        if (line.rfind("                  0.01000          ---(", 0) == 0) {
            ++eigen_lines;
            EXPECT_EQ(line.substr(line.size() - 15), ")       0.10000");
        }
        uequiv |= line == "               Isotropic temperature factor Uequiv(A**2):   0.0100";
        bequiv |= line == "               Isotropic temperature factor Bequiv(A**2):   0.7896";
    }
    EXPECT_EQ(eigen_lines, 3);
    EXPECT_TRUE(uequiv);
    EXPECT_TRUE(bequiv);
}

// The 118 degree angle and the nonzero 13 term make this a real check: a plain third of the
// diagonal, 0.098 / 3 = 0.0327, is not Uequiv in an oblique cell.
TEST_F(AtomListReport, UequivOfTheEigenvaluesAgreesWithTheCellModuleInAMonoclinicCell) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.0f, 9.0f, 11.0f}, {90.0f, 118.0f, 90.0f}, cell);
    Site_Atom_List_Type list;
    Allocate_Atom_List(1, list);
    list.Atom[0].Label = "S1";
    list.Atom[0].Thermal_Type = "aniso";
    list.Atom[0].U_Type = "u_ij";
    list.Atom[0].U = {0.031f, 0.022f, 0.045f, 0.0f, 0.012f, 0.0f};
    Write_Atom_List_Report(list, 0, Unit, cell);
    const std::string out = Output();
    const std::string key = "Isotropic temperature factor Uequiv(A**2): ";
    const std::size_t at = out.find(key);
    // Must be fatal: adding the key length to npos wraps round, and the number would be read from
    // the wrong place.
    ASSERT_NE(at, std::string::npos);
    const float printed = std::stof(out.substr(at + key.size(), 8));
    // The report prints four decimals, so rounding alone can cost 0.00005; the tolerance leaves
    // room for that.
    EXPECT_NEAR(printed, LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, list.Atom[0].U), 1.0e-4f);
    EXPECT_EQ(out.find("non-positive"), std::string::npos);
}

// Labels up to 10 characters keep the columns; longer ones, up to the 20 a label holds, are
// written whole with one blank before the chemical symbol (or the tensor form).
TEST_F(AtomListReport, LongLabelsAreWrittenWhole) {
    struct Case {
        const char* label;
        const char* row;     // short table
        const char* tensor;  // anisotropic table
    };
    // The labels have 10, 11 and 20 characters: the last that fits, the first that shifts its row,
    // and the longest.
    const Case cases[] = {
        {"Fe_label_1", "    Fe_label_1 Fe       0.1000", "    Fe_label_1 u_ij    0.010000"},
        {"Fe_label_12", "    Fe_label_12 Fe       0.1000", "    Fe_label_12 u_ij    0.010000"},
        {"A_label_of_twenty_ch", "    A_label_of_twenty_ch Fe       0.1000", "    A_label_of_twenty_ch u_ij    0.010000"},
    };
    for (const Case& c : cases) {
        // A new report for each case; emplace destroys the old one before it opens the same unit
        // and name again.
        report.emplace(Unit, "atoms_report_long_label");
        ASSERT_TRUE(report->opened());
        Site_Atom_List_Type list;
        Allocate_Atom_List(1, list);
        Site_Atom_Type& a = list.Atom[0];
        a.Label = c.label;
        a.Chem_Symbol = "Fe";
        a.X = {0.1f, 0.2f, 0.3f};
        a.Thermal_Type = "aniso";
        a.U_Type = "u_ij";
        a.U = {0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f};
        Write_Atom_List_Report(list, 0, Unit);
        const std::string out = Output();
        // The leading newline ties the row to the start of a line, so a wrong indent fails as
        // well.
        EXPECT_NE(out.find(std::string("\n") + c.row + "    0.2000    0.3000"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("\n") + c.tensor + "    0.010000    0.010000"), std::string::npos) << out;
    }
}

TEST_F(AtomListReport, EmptyListPrintsOnlyItsNotice) {
    Site_Atom_List_Type list;
    Allocate_Atom_List(0, list);
    Write_Atom_List_Report(list, 0, Unit, CubicCell());
    EXPECT_EQ(Output(), "\n  => No atoms provided!\n\n");
}

TEST_F(AtomListReport, OtherSelectorsPrintNoTableButTheTensors) {
    Site_Atom_List_Type list = FixtureList();
    Write_Atom_List_Report(list, 2, Unit);
    const std::string out = Output();
    // The tensor heading has to follow the title directly, which shows that no atom table came
    // between them.
    EXPECT_EQ(out.rfind("\n        Atoms information:\n        ------------------\n\n\n\n    Atom       Type", 0), 0u) << out;
    EXPECT_EQ(out.find("Chem"), std::string::npos);
    EXPECT_NE(out.find("    Neg1       b_ij    1.000000"), std::string::npos);
}

TEST_F(AtomListReport, WithoutAnisotropicAtomsTheReportEndsAfterTheRows) {
    Site_Atom_List_Type list = FixtureList();
    // The array and the count are separate fields, so both have to be cut down to one atom.
    list.Atom.resize(1);
    list.N_Atoms = 1;
    list.Atom[0].U_Type = "u_ij";  // an isotropic atom is never listed, whatever its form
    Write_Atom_List_Report(list, 0, Unit, CubicCell());
    const std::string out = Output();
    const std::string last = "    Fe1        Fe       0.1000    0.2000    0.3000    0.5000    1.0000        4  None\n";
    // Must be fatal: on a shorter output the unsigned subtraction below would wrap and substr
    // would throw.
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_EQ(out.find("Type"), std::string::npos);
}

}  // namespace
