// SF_HKL: rows of the given reflections only (chosen by equivalence), low-angle reflections
// found, indices cut towards zero, forbidden reflections reported, the header once.
#include "calculator/analysis/given_structure_factors.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// The table rows: the lines whose first field is the given reflection's number.
std::vector<std::vector<double>> Rows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::vector<double> v;
        for (double x; f >> x;) v.push_back(x);
        if (v.size() >= 11 && line.find('.') != std::string::npos) rows.push_back(v);
    }
    return rows;
}

class Given_Structure_Factors : public ::testing::Test {
  protected:
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().DEBUG = Debug_State{};
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void Structure(float a, const char* symbol) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {a, a, a, 90.0f, 90.0f, 90.0f};
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = 1;
        A.ATOM_LABEL[0] = "Fe1", A.ATOM_TYP[0] = "Fe", A.ATOM_COORD[0] = {0.1f, 0.2f, 0.3f}, A.ATOM_OCC_PERC[0] = 1.0f;
    }
    std::string Run(std::vector<std::array<float, 3>> given) {
        Shared_State().KEYWORD_FLAGS.NB_HKL_SF = int(given.size());
        for (std::size_t i = 0; i < given.size(); ++i) Shared_State().KEYWORD_FLAGS.SF_H[i] = given[i];
        testing::internal::CaptureStdout();
        CALCUL_SFAC_HKL();
        return testing::internal::GetCapturedStdout();
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Given_Structure_Factors, OneRowPerGivenReflectionFoundByEquivalence) {
    Structure(4.0f, "P m -3 m");
    // 1 0 0 lies below the shell estimate of one reflection; 4 3 0 shares its shell with 5 0 0,
    // which is not its equivalent; 1.7 -0.5 2 is computed as 1 0 2.
    const auto rows = Rows(Run({{1, 0, 0}, {4, 3, 0}, {1.7f, -0.5f, 2.0f}}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], 1);
    EXPECT_EQ(rows[0][4], 6);  // multiplicity of 1 0 0
    EXPECT_EQ(rows[1][0], 2);
    EXPECT_EQ(rows[1][4], 24);
    EXPECT_EQ(rows[2][0], 3);
    EXPECT_NEAR(rows[2][5], 0.5 * std::sqrt(5.0) / 4.0, 1e-5);  // sin(theta)/lambda of 1 0 2
    // The three rows have the given reflections' d-spacings.
    EXPECT_NEAR(rows[0][6], 4.0, 1e-4);
    EXPECT_NEAR(rows[1][6], 0.8, 1e-4);
}

TEST_F(Given_Structure_Factors, ForbiddenReflectionIsReportedAndTheHeaderFollowsOnce) {
    Structure(4.0f, "I m -3 m");
    const std::string text = Run({{1, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    EXPECT_NE(text.find(" Reflection (  1  0  0) is absent in the current space group !"), std::string::npos);
    const std::string head = "           H   K   L   Mult   SinTh/Lda          dspc         |Fc|         Phase";
    const auto at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(head, at + 1), std::string::npos);
    EXPECT_GT(at, text.find("is absent"));
    EXPECT_EQ(Rows(text).size(), 2u);
}

TEST_F(Given_Structure_Factors, AnAnisotropicAtomIsSaidToBeTakenIsotropic) {
    Structure(4.0f, "P m -3 m");
    const std::string note = "     > 1 atom has anisotropic displacement parameters: the structure factors use the "
                             "isotropic Beq values.";
    EXPECT_EQ(Run({{1, 0, 0}}).find(note), std::string::npos);
    Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[0] = {0.01f, 0.02f, 0.03f, 0.0f, 0.001f, 0.0f};
    const std::string text = Run({{1, 0, 0}, {1, 1, 0}});
    const auto at = text.find(note);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(note, at + 1), std::string::npos);
}

TEST_F(Given_Structure_Factors, NoAtomsOrNoGroupStopWithTheirMessage) {
    Structure(4.0f, "P m -3 m");
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    EXPECT_NE(Run({{1, 1, 1}}).find("  !! No input atoms !!"), std::string::npos);
    Structure(4.0f, "Q 9 9");
    EXPECT_NE(Run({{1, 1, 1}}).find("  !! No defined space group !!"), std::string::npos);
}

}  // namespace
