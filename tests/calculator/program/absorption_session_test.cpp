// The absorption report run from the calculator's main program: MU at the prompt refuses a
// missing cell or wavelength; a content with a cell gives the report on its own, at the prompt
// and from a keyword file; with ACTA its items go to the CIF output, each once. The CIF output
// of a session is one data block for the structure, which gemmi and cctbx read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/program/quartz_ins_fixture.hpp"
#include "tests/calculator/program/session_test_support.hpp"
#include "tests/support/cif_read_back.hpp"

namespace {

class AbsorptionSession : public Session_Test::Session {};

TEST_F(AbsorptionSession, PromptRefusesWithoutCellOrWavelength) {
    ASSERT_EQ(Run_Prompt("MU\nCELL 5.64 5.64 5.64 90 90 90\nCALC_ABSORPTION\n"), 0);
    Expect_In_Order({" Cell parameters are mandatory for a absorption coefficient calculation. Please enter CELL "
                     "keyword to input cell parameters.",
                     " Wavelength value of incident beam is mandatory for a absorption coefficient calculation. "
                     "Please enter WAVE keyword to input incident wavelength."});
    EXPECT_FALSE(Screen_Has("Absorption coefficient calculation"));
}

// Without a content there is no mu and no F000 to give: MU says what is missing and shows no
// zeros as results; in a job the refused calculation ends it with status 1.
TEST_F(AbsorptionSession, MuWithoutAContentIsRefused) {
    const std::string lines = "CELL 4.9134 4.9134 5.4052 90 90 120\nWAVE 1.5406\nMU\n";
    const struct {
        bool job;
        int status;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job ? "job file" : "prompt");
        EXPECT_EQ(c.job ? Run_File(lines + "END\n") : Run_Prompt(lines), c.status);
        Expect_Line(" Cell content is mandatory for an absorption coefficient calculation. Please enter CHEM (with "
                    "ZUNIT), CONT or SFAC and UNIT keywords to input the cell content.");
        EXPECT_FALSE(Screen_Has("   > mu:   "));
        EXPECT_FALSE(Screen_Has(">> F000 ="));
    }
}

TEST_F(AbsorptionSession, ContentWithACellReportsAtThePromptAndAgainWithMu) {
    ASSERT_EQ(Run_Prompt("CELL 5.64 5.64 5.64 90 90 90\nWAVE 0.70932\nCONT Na 4 Cl 4\nMU\n"), 0);
    EXPECT_EQ(Count("         Absorption coefficient calculation  (mu)"), 2u);
    // The wavelength is the molybdenum line: one block per report, no fallback message.
    EXPECT_EQ(Count("      ----  Wavelength Ka_Mo =    0.70932 A"), 2u);
    EXPECT_EQ(Count("----  Wavelength Ka_"), 2u);
    EXPECT_FALSE(Screen_Has("not tabulated"));
    EXPECT_EQ(Count("   > mu:   "), 2u);
}

TEST_F(AbsorptionSession, KeywordFileReadWholeListsTheSevenAnticathodesWithoutWavelength) {
    ASSERT_EQ(Run_Menu_File("CONT Na 4 Cl 4\nCELL 5.64 5.64 5.64 90 90 90\nEND\n"), 0);
    EXPECT_EQ(Count("         Absorption coefficient calculation  (mu)"), 1u);
    for (const char* label : {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"})
        EXPECT_EQ(Count(std::string("      ----  Wavelength Ka_") + label + " = "), 1u) << label;
}

TEST_F(AbsorptionSession, CifOutputHoldsTheAbsorptionItemsOnce) {
    ASSERT_EQ(Run_File("ACTA\nCELL 5.64 5.64 5.64 90 90 90\nWAVE 0.70932\nSIZE 0.1 0.2 0.3\nCONT Na 4 Cl 4\nEND\n"),
              0);
    const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
    ASSERT_FALSE(cif.empty());
    int mu = 0, f000 = 0;
    for (const std::string& line : cif) {
        mu += line.starts_with("_exptl_absorpt_coefficient_mu");
        f000 += line.starts_with("_exptl_crystal_F_000");
    }
    EXPECT_EQ(mu, 1);
    EXPECT_EQ(f000, 1);
    Session_Test::Expect_Each_Item_Once_Per_Block(cif);
    EXPECT_TRUE(Screen_Has("    . Min of transmission (for x =   0.3000 mm) = "));
}

// The density of WRITE_CHEM is that of the cell in force, as the absorption beside it: a cell
// given after the content (a CELL line, at the prompt or in a file, after a SHELX file too)
// replaces the volume in both. By hand: 4 C6H12O (100.16) in 1728 A3 give 0.385 g/cm3 (0.665 in
// the first 1000 A3); 3 SiO2 (60.084) in the cube of 125 A3 give 2.3946 (2.649 in quartz's cell).
TEST_F(AbsorptionSession, TheDensityFollowsACellGivenAfterTheContent) {
    const std::string content = "CELL 10 10 10 90 90 90\nWAVE 1.5406\nZUNIT 4\nCHEM C6 H12 O\nWRITE_CHEM\n"
                                "CELL 12 12 12 90 90 90\nWRITE_CHEM\nMU\n";
    struct Case {
        const char* name;
        bool prompt;
        std::string lines;
        const char* before;
        const char* after;
        bool mu;
    };
    const Case cases[] = {
        {"file", false, content + "END\n", "0.665", "0.385", true},
        {"prompt", true, content, "0.665", "0.385", true},
        {"shelx file", false, "READ_INS q.ins\nWRITE_CHEM\nCELL 5 5 5 90 90 90\nWRITE_CHEM\nEND\n", "2.649", "2.395", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator_Test::Write_File("q.ins", Session_Test::Quartz_Ins);
        ASSERT_EQ(c.prompt ? Run_Prompt(c.lines) : Run_File(c.lines), 0) << screen_;
        const std::string line = "    . density                                     : ";
        Expect_In_Order({line + "    " + c.before, line + "    " + c.after});
        // The absorption of the same session takes the same 1728 A3: 4.40 E22 atoms/cm3.
        if (c.mu) EXPECT_TRUE(Screen_Has("=> Atomic density =      4.40 E22 atoms/cm3"));
    }
}

const std::filesystem::path Cif_Fixtures =
    std::filesystem::path(REFINORA_RCF_DATA).parent_path().parent_path() / "formats/data/cif";

// The data lines of the CIF output that begin with the text.
std::size_t Lines_Starting(const std::vector<std::string>& cif, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : cif) n += line.starts_with(text);
    return n;
}

// READ_CIF alone puts the structure in the CIF output: cell, volume, space group and the atoms
// with their Ueq (computed from the U_ij where the file gives "?"), as gemmi and cctbx read them.
TEST_F(AbsorptionSession, ReadCifAloneWritesTheStructureThatGemmiAndCctbxReadBack) {
    for (const char* fixture : {"gemmi_equiv_pos", "gemmi_symop_ids"}) {
        SCOPED_TRACE(fixture);
        std::filesystem::copy_file(Cif_Fixtures / (std::string(fixture) + ".cif"), "in.cif",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(Run_File("ACTA\nREAD_CIF in.cif\nEND\n"), 0);
        const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
        EXPECT_EQ(Lines_Starting(cif, "data_"), 1u);
        EXPECT_EQ(Lines_Starting(cif, "_cell_volume"), 1u);
        Session_Test::Expect_Each_Item_Once_Per_Block(cif);
        const auto read_back = test_support::Check_Cif_Read_Back(
            std::filesystem::absolute("vernadin.cif"), test_support::Fixture_Read_Back(Cif_Fixtures / (std::string(fixture) + ".expected")));
        EXPECT_EQ(read_back.status, 0) << read_back.output;
        EXPECT_NE(read_back.output.find("ok gemmi"), std::string::npos) << read_back.output;
        // cctbx reads it too, or the output says that python3-cctbx is not there.
        EXPECT_TRUE(read_back.output.find("ok cctbx") != std::string::npos ||
                    read_back.output.find("skipped cctbx") != std::string::npos)
            << read_back.output;
        EXPECT_TRUE(Screen_Has("Results in CIF format are stored in vernadin.cif file."));
    }
}

// Without a wavelength of an anticathode the coefficient of each goes into one loop; reports,
// atom lists and space-group listings asked for again add nothing to the block, and no second
// data block is begun.
TEST_F(AbsorptionSession, RepeatedReportsKeepOneDataBlockWithEachItemOnce) {
    std::filesystem::copy_file(Cif_Fixtures / "gemmi_equiv_pos.cif", "in.cif",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(Run_File("ACTA\nREAD_CIF in.cif\nWAVE 1.2\nCONT Ca 4 Si 8 O 24\nMU\nMU\nLIST_ATOMS\nSPGR C 1 2/c 1\n"
                       "LIST_ATOMS\nEND\n"),
              0);
    EXPECT_EQ(Count("   > mu:   "), 21u);  // the content gives a report of its own, then MU twice
    const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
    EXPECT_EQ(Lines_Starting(cif, "data_"), 1u);
    Session_Test::Expect_Each_Item_Once_Per_Block(cif);
    EXPECT_EQ(Lines_Starting(cif, "_exptl_absorpt_coefficient_mu"), 0u);
    EXPECT_EQ(Lines_Starting(cif, "_vernadin_absorpt_coefficient_mu"), 1u);
    for (const char* label : {"Ag ", "Mo ", "Cu ", "Ni ", "Co ", "Fe ", "Cr "}) EXPECT_EQ(Lines_Starting(cif, label), 1u);
    EXPECT_EQ(Lines_Starting(cif, "Ca1 "), 2u);  // its atom-site row and its anisotropic row, once each
    const auto read_back = test_support::Check_Cif_Read_Back(
        std::filesystem::absolute("vernadin.cif"), test_support::Fixture_Read_Back(Cif_Fixtures / "gemmi_equiv_pos.expected"));
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

// A change of axes to a cell of twice the volume (quartz, MATR a a+2b c) keeps the crystal: Z and
// the content double, so mu stays that of quartz (xraylib 94.86 cm-1 at Cu K-alpha, 2.649
// g/cm3), and the instruction file of the new cell counts 6 SiO2.
TEST_F(AbsorptionSession, AChangeOfAxesToALargerCellKeepsTheAbsorption) {
    ASSERT_EQ(Run_File("CELL 4.9134 4.9134 5.4052 90 90 120\nSPGR P 32 2 1\nWAVE 1.5406\n"
                       "ATOM Si1 Si 0.4697 0.0000 0.66667 0.45\nATOM O1 O 0.4135 0.2669 0.78577 0.80\n"
                       "ZUNIT 3\nCHEM Si O2\nMATR a a+2b c\nWRITE_CHEM\nMU\nSPGR C 2 2 21\nCREATE_INS\nEND\n"),
              0)
        << screen_;
    std::vector<float> mu;
    for (std::size_t at = screen_.find("> mu:"); at != std::string::npos; at = screen_.find("> mu:", at + 1))
        mu.push_back(std::stof(screen_.substr(at + 5, 14)));
    ASSERT_EQ(mu.size(), 2u) << screen_;
    EXPECT_NEAR(mu[1], mu[0], 0.01f);
    EXPECT_NEAR(mu[1], 94.86f, 0.003f * 94.86f);
    Expect_Line("    . number of formula units                     :   6");
    Expect_Line("    . density                                     :     2.649");
    const std::string ins = Calculator_Test::Read_File("vernadin.ins");
    EXPECT_NE(ins.find("UNIT     6.0   12.0"), std::string::npos) << ins;
    EXPECT_NE(ins.find("ZERR     6.00"), std::string::npos) << ins;
}

}  // namespace
