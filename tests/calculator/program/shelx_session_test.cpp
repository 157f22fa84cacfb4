// Whole sessions with a SHELX file: READ_INS reads the structure and its kept instructions, a
// cell transformation at the prompt then writes VERNADIN_transf.ins, which reads back to the
// transformed structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

using Calculator_Test::Read_Lines;

const std::string P21_File =
    "TITL p21\n"
    "CELL 0.71073 10 11 12 90 100 90\n"
    "ZERR 2 0.001 0.001 0.001 0 0.01 0\n"
    "LATT -1\n"
    "SYMM -X, 1/2+Y, -Z\n"
    "SFAC C O\n"
    "UNIT 8 4\n"
    "L.S. 4\n"
    "FVAR 1.0\n"
    "C1 1 0.1 0.2 0.3 11.0 0.02\n"
    "O1 2 0.4 0.5 0.6 11.0 0.03\n"
    "HKLF 4\n"
    "END\n";

class ShelxSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        Calculator_Test::Write_File("p21.ins", P21_File);
    }
    void TearDown() override { Calculator::ACTIONS.READ_LMK_INPUT_FILE = nullptr; }
    static std::vector<std::string> Symm_Lines(const std::vector<std::string>& lines) {
        std::vector<std::string> symm;
        for (const std::string& l : lines)
            if (l.rfind("SYMM", 0) == 0) symm.push_back(std::string(LTMD_Text_Utilities::Trim_Right(l)));
        return symm;
    }
};

TEST_F(ShelxSession, PromptReadingEchoesTheStructureAndATransformationWritesTransfIns) {
    ASSERT_EQ(Run_Prompt("READ_INS p21.ins\nMATRIX 0 1 0 0 0 1 1 0 0\n"), 0);
    Expect_In_Order({"  . TITL: p21", "  . LATT: -1 (acentric )", " . Number of symmetry operations: 1",
                     "     >> SPACE GROUP : P 1 21 1"});
    Expect_Line("   >> The VERNADIN_transf.ins file has been created.");
    const auto lines = Read_Lines(folder_.path() / "VERNADIN_transf.ins");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "TITL new space group: P 21 1 1");
    EXPECT_EQ(Symm_Lines(lines), (std::vector<std::string>{"SYMM X+1/2,-Y,-Z"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "L.S. 4"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ZERR", 0) == 0; }), 1);
}

TEST_F(ShelxSession, TransfInsReadsBackToTheTransformedStructure) {
    ASSERT_EQ(Run_Prompt("READ_INS p21.ins\nMATRIX 0 1 0 0 0 1 1 0 0\n"), 0);
    ASSERT_EQ(Run_Prompt("READ_INS VERNADIN_transf.ins\n"), 0);
    Expect_Line("     >> SPACE GROUP : P 21 1 1");
    Expect_Line("  . CELL:    11.0000   12.0000   10.0000  100.0000   90.0000   90.0000");
    EXPECT_NE(screen_.find("C1   C      0.20000   0.30000   0.10000"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("O1   O      0.50000   0.60000   0.40000"), std::string::npos) << screen_;
}

}  // namespace
