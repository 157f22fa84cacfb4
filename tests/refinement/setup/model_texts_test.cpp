/*
 * Checks the explanatory text printed for each size or strain model number, line by line. The
 * tests hand a writer and a model number to a helper that captures the report and returns its
 * lines, then compare the line count and a few chosen lines with literal strings. Spacing and
 * misspellings inside those strings are part of the expected output, so a change in the writers'
 * wording has to be made here too.
 */
#include "refinement/setup/model_texts.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using report_test::Lines_Of;

template <class Writer>
std::vector<std::string> Written(Writer writer, int model) {
    // The report must be open before the writer runs, or its lines would not land in it. The model
    // number goes into the name, for example model_texts_-2.
    test_support::Report_File listing(7, "model_texts_" + std::to_string(model));
    writer(model);
    return Lines_Of(listing.Output());
}

TEST(ModelTexts, SizeModelsByNumber) {
    struct Case {
        int model;
        std::size_t lines;
        const char* first;
        // nullptr marks a text of one line, whose last line is also its first.
        const char* last;
    } cases[] = {
        {0, 0, "", ""},
        {23, 0, "", ""},
        {-15, 0, "", ""},
        {1, 3, " => Platelet-like size effect: Lorentzian FWHM", "    e is the anisotropic component and Phi=[hkl]^[uvw]"},
        {-1, 3, " => Needle-like size effect: Lorentzian FWHM", "    e is the anisotropic component AND phi=[hkl]^[uvw]"},
        {2, 1, " => Only 00L reflections are broadened by size", nullptr},
        {10, 1, " => Only (H0L) wiht H+L=2n are broadened by size effects", nullptr},
        {14, 1, " => Only (HKL) with h=2n+1 or k=2m+1 and l=2n+1 are broadened by size effects", nullptr},
        {-14, 1,
         " => Only (HKL) of the same parity are free from broadening effects (Cu3Au-Antiphase Domains) ", nullptr},
        {17, 6, " => Cubic Anisotropic Broadening using Cubic Harmonics up",
         "    M. Jarvinen, J. Appl. Cryst. 26, 525-531 (1993)"},
        {22, 4, " => Triclinic Anisotropic Broadening using Spherical Harmonics up",
         "    M. Jarvinen, J. Appl. Cryst. 26, 525-531 (1993)"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Written(Refinement_Setup::Write_Size_Model_Text, c.model);
        ASSERT_EQ(lines.size(), c.lines) << c.model;
        // front() and back() on an empty vector are undefined, so numbers without a text end here.
        if (c.lines == 0) continue;
        EXPECT_EQ(lines.front(), c.first) << c.model;
        EXPECT_EQ(lines.back(), c.last ? c.last : c.first) << c.model;
    }
}

TEST(ModelTexts, ConditionedSizeModelsShareOneTextEndingInABlankLine) {
    const std::vector<std::string> reference = Written(Refinement_Setup::Write_Size_Model_Text, -2);
    ASSERT_EQ(reference.size(), 8u);
    EXPECT_EQ(reference[0], " =>  Broadening of Bragg reflections according to the expressions: ");
    EXPECT_EQ(reference[2], "     HL(size) =  SZ * (2.0/pi) d^5* Dtt1 *1.E-03     (T.O.F.   space)");
    EXPECT_EQ(reference[7], "");
    // Models -9 to -3 must repeat the text of -2 exactly, final blank line included.
    for (int model = -9; model <= -3; ++model)
        EXPECT_EQ(Written(Refinement_Setup::Write_Size_Model_Text, model), reference) << model;
}

TEST(ModelTexts, StrainBlocksKeepTheirIndentsAndEndInABlankLine) {
    struct Case {
        int model;
        std::size_t lines;  // blank line included
        // Index from 0. Model 8 has 7 lines, so index 5 is the line just before the blank one at
        // 6.
        std::size_t p_line;
        const char* p_text;
    } cases[] = {
        {1, 4, 2, "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"},
        {2, 4, 2, "         P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"},
        {4, 6, 4, "      P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"},
        {7, 5, 3, "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"},
        {8, 7, 5, " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"},
        {9, 8, 6, "    -> S(4) =  h^2 k^2         /(h^2+k^2+l^2)   x   Par(4)"},
        {11, 11, 8, "              2 Scc Sdd Ccd h k l^2 "},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Written(Refinement_Setup::Write_Strain_Model_Text, c.model);
        ASSERT_EQ(lines.size(), c.lines) << c.model;
        EXPECT_EQ(lines[c.p_line], c.p_text) << c.model;
        EXPECT_EQ(lines.back(), "") << c.model;
    }
    // Numbers without a strain text write nothing, not even the closing blank line.
    for (int model : {0, 12, -1}) EXPECT_TRUE(Written(Refinement_Setup::Write_Strain_Model_Text, model).empty());
}

}  // namespace
