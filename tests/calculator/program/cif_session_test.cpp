// A CIF as the structure input of whole sessions: named on the command line (the input-file
// step) and read by the READ_CIF keyword of a keyword file; the state the next keywords see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class CifSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        fs::copy_file(Data / "gemmi_molecule.cif", "molecule.cif");
    }
};

TEST_F(CifSession, InputFileIsReadAsAStructure) {
    ASSERT_EQ(Run({"molecule.cif"}, "0\n"), 0);
    Expect_Line("  . TITL: molecule written by gemmi");
    Expect_Line("  . SPACE GROUP: P 1 21/c 1");
    Expect_Line("  . ATOM LIST: ");
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.atom_count, 5);
    EXPECT_EQ(Calculator::Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_NEAR(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM[4], 104.35f, 1e-4f);
}

TEST_F(CifSession, ReadCifKeywordFillsTheStateForTheNextKeywords) {
    ASSERT_EQ(Run_File("READ_CIF molecule.cif\nEND\n"), 0);
    Expect_In_Order({"  . TITL: molecule written by gemmi", "  . SPACE GROUP: P 1 21/c 1", "  . ATOM LIST: "});
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.ATOM_LABEL[4], "N1A");
    EXPECT_NEAR(Calculator::Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[4], 0.62f, 1e-5f);
    EXPECT_TRUE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    EXPECT_EQ(Calculator::Shared_State().CONTENT_DATA.nb_types, 5);
}

// A CIF without _cell_formula_units_Z: the atom sites (multiplicity x occupancy) count the formula
// units, and the screen says which Z the density uses. Wurtzite ZnO, Zn and O on 2b of P 63 m c:
// Z = 2 and 5.676 g/cm3 (cctbx's crystal_density gives 5.6758 for the same file).
TEST_F(CifSession, DensityWithoutFormulaUnitsTakesZFromTheAtomSites) {
    const std::string zno = Calculator_Test::Read_File((Data / "zno_no_z.cif").string());
    const double volume = 3.2498 * 3.2498 * 5.2066 * std::sqrt(3.0) / 2;
    const auto density = [&](double z) { return z * (65.38 + 15.9994) / (0.6022 * volume); };
    const std::string from_sites =
        "     >> No _cell_formula_units_Z in the CIF file: Z = 2, from the atom sites (multiplicities x occupancies) and the formula";
    const std::string assumed = "     >> No _cell_formula_units_Z in the CIF file, and the atom sites do not give the formula's"
                                " content: Z = 1 is assumed";
    const struct {
        const char* name;
        std::string cif;
        float z;
        std::string message;
    } cases[] = {
        {"no Z", zno, 2.0f, from_sites},
        {"Z given", zno + "_cell_formula_units_Z 2\n", 2.0f, ""},
        // Two Zn per unit: the Zn sites give one unit, the O sites two.
        {"sites against the formula", Replace(zno, "'Zn O'", "'Zn2 O'"), 1.0f, assumed},
        {"half-occupied O", Replace(zno, "0.38190 0.0090 1.0", "0.38190 0.0090 0.5"), 1.0f, assumed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator_Test::Write_File("zno.cif", c.cif);
        ASSERT_EQ(Run_File("READ_CIF zno.cif\nEND\n"), 0);
        EXPECT_FLOAT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.Z_unit, c.z);
        for (const std::string& message : {from_sites, assumed})
            EXPECT_EQ(Screen_Has(message), message == c.message) << message;
        if (c.z == 2.0f) Expect_Line("    >> Density (g/cm3)    = " + Session_Test::F(density(2), 9, 3));
    }
}

// Atoms typed at the prompt reach the CIF output however the run ends: the menu's 0 after quit,
// the end of the input at the menu, or the end of a keyword file.
TEST_F(CifSession, AtomsTypedAtThePromptReachTheCifHoweverTheRunEnds) {
    const std::string lines = "ACTA\nCELL 4.3737 4.3737 2.9782 90 90 90\nSPGR P 42/m n m\nATOM Sn Sn 0 0 0\n"
                              "ATOM O O 0.3056 0.3056 0\nWRITE_CELL\n";
    for (const int ending : {0, 1, 2}) {
        SCOPED_TRACE(ending == 0 ? "quit, then 0" : ending == 1 ? "quit, then the end of the input" : "keyword file");
        std::filesystem::remove("vernadin.cif");
        if (ending == 0) ASSERT_EQ(Run({}, lines + "quit\n0\n"), 0);
        else if (ending == 1) ASSERT_EQ(Run({}, lines + "quit\n"), 0);
        else ASSERT_EQ(Run_File(lines), 0);
        const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
        const auto has = [&](const std::string& start) {
            return std::any_of(cif.begin(), cif.end(), [&](const std::string& l) { return l.starts_with(start); });
        };
        EXPECT_TRUE(has("Sn   Sn     0.00000  0.00000  0.00000"));
        EXPECT_TRUE(has("O    O      0.30560  0.30560  0.00000"));
        EXPECT_TRUE(has("  _space_group_symop_operation_xyz"));
        Session_Test::Expect_Each_Item_Once_Per_Block(cif);
    }
}

// ZUNIT after a cell with uncertainties: the cell block wrote Z unknown, and the Z typed then
// replaces it, at the prompt and in a keyword file run line by line as in one read whole.
TEST_F(CifSession, ZTypedAfterACellWithUncertaintiesReachesTheCif) {
    const std::string lines = "ACTA\nCELL 5.4307(3) 5.4307(3) 5.4307(3) 90 90 90\nZUNIT 4\n";
    for (const int run : {0, 1, 2}) {
        SCOPED_TRACE(run == 0 ? "prompt" : run == 1 ? "keyword file on the command line" : "menu choice 2");
        std::filesystem::remove("vernadin.cif");
        if (run == 0) ASSERT_EQ(Run_Prompt(lines), 0);
        else if (run == 1) ASSERT_EQ(Run_File(lines), 0);
        else ASSERT_EQ(Run_Menu_File(lines), 0);
        const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
        std::vector<std::string> z;
        std::copy_if(cif.begin(), cif.end(), std::back_inserter(z),
                     [](const std::string& l) { return l.starts_with("_cell_formula_units_Z"); });
        ASSERT_EQ(z.size(), 1u);
        EXPECT_TRUE(z[0].ends_with(" 4.0")) << z[0];
        Session_Test::Expect_Each_Item_Once_Per_Block(cif);
    }
}

}  // namespace
