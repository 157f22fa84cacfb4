// SF_HKL: rows of the given reflections only (chosen by equivalence), low-angle reflections
// found, indices cut towards zero, forbidden reflections reported, the header once; X-ray F
// with the f' and f'' of the wavelength in force (cctbx gives the reference).
#include "calculator/analysis/given_structure_factors.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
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

// Quartz, whose Si gives a clear anomalous term at Cu: F(hkl) and its phase as cctbx gives them
// (data/cctbx_given_structure_factors.py) with the f' and f'' of the line of the wavelength, and
// without them, as the screen then says, when no wavelength is given. With them a reflection and
// its Friedel mate have rows of their own.
TEST_F(Given_Structure_Factors, XrayFactorsCarryTheDispersionOfTheWavelength) {
    std::map<std::string, std::vector<double>> oracle;  // "case h k l" -> |F|, phase, multiplicity
    {
        std::ifstream in(std::string(REFINORA_TEST_DATA) + "/cctbx_given_structure_factors.txt");
        std::string name;
        for (int h, k, l; in >> name >> h >> k >> l;) {
            double f = 0, phase = 0, mult = 0;
            in >> f >> phase >> mult;
            oracle[name + " " + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l)] = {f, phase,
                                                                                                            mult};
        }
    }
    ASSERT_EQ(oracle.size(), 9u);
    const std::string note = "     . No wavelength (WAVE): f' and f'' are not applied.";
    const struct {
        const char* name;
        float wavelength;  // 0: no WAVE
    } cases[] = {{"none", 0.0f}, {"Cu", 1.5406f}, {"Ag", 0.55942f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Structure(4.9134f, "P 32 2 1");
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {4.9134f, 4.9134f, 5.4052f, 90.0f, 90.0f, 120.0f};
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = 2;
        A.ATOM_LABEL[0] = "Si1", A.ATOM_TYP[0] = "Si", A.ATOM_COORD[0] = {0.4697f, 0.0f, 0.66667f};
        A.ATOM_LABEL[1] = "O1", A.ATOM_TYP[1] = "O", A.ATOM_COORD[1] = {0.4135f, 0.2669f, 0.78577f};
        A.ATOM_BISO[0] = 0.45f, A.ATOM_BISO[1] = 0.8f, A.ATOM_OCC_PERC[1] = 1.0f;
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = c.wavelength > 0.0f;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = c.wavelength > 0.0f ? c.wavelength : 0.71073f;
        // 2 1 1 and its Friedel mate differ once f'' is applied.
        const std::vector<std::array<int, 3>> given = {{1, 0, 1}, {2, 1, 1}, {-2, -1, -1}};
        const std::string text = Run({{1, 0, 1}, {2, 1, 1}, {-2, -1, -1}});
        EXPECT_EQ(text.find(note) != std::string::npos, c.wavelength == 0.0f) << text;
        const auto rows = Rows(text);
        ASSERT_EQ(rows.size(), given.size()) << text;
        // With a wavelength the 2theta column comes before sin(theta)/lambda.
        const std::size_t f = c.wavelength > 0.0f ? 8 : 7;
        const auto Key = [&](int h, int k, int l) {
            return std::string(c.name) + " " + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l);
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            ASSERT_EQ(row[0], double(i + 1)) << text;
            // |F| and the multiplicity are the given reflection's; the phase is that of the
            // indices the row prints.
            const std::string wanted = Key(given[i][0], given[i][1], given[i][2]);
            const std::string shown = Key(int(row[1]), int(row[2]), int(row[3]));
            ASSERT_EQ(oracle.count(wanted), 1u) << wanted;
            ASSERT_EQ(oracle.count(shown), 1u) << shown;
            EXPECT_NEAR(row[f], oracle[wanted][0], 2e-4 * oracle[wanted][0]) << wanted << " shown as " << shown;
            EXPECT_NEAR(row[f + 1], oracle[shown][1], 0.01) << shown;
            EXPECT_EQ(row[4], oracle[wanted][2]) << wanted;
        }
    }
}

TEST_F(Given_Structure_Factors, NoAtomsOrNoGroupStopWithTheirMessage) {
    Structure(4.0f, "P m -3 m");
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    EXPECT_NE(Run({{1, 1, 1}}).find("  !! No input atoms !!"), std::string::npos);
    Structure(4.0f, "Q 9 9");
    EXPECT_NE(Run({{1, 1, 1}}).find("  !! No defined space group !!"), std::string::npos);
}

}  // namespace
