// The .int file of every variant: plain, flipping ratios, powder, propagation vectors with and
// without domain averaging, SXD records in the input's own format, twin headers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

// Builds averaged groups directly in the run state, lets Write_Reflection_Files write them, and
// compares the lines of run.int with the exact text expected. Settings, symmetry group and, where
// used, the propagation-vector group must be set before Int_Lines is called, because that call
// writes the files and closes the .int unit. A second variant within one test therefore begins
// with Restart, which also empties the group list. Line counts are checked before single lines are
// indexed, so a lost or additional header line fails cleanly.
class Hklmerge_Int_File : public hklmerge_test::Run_Fixture {
protected:
    // One group per reflection, each its own reference.
    static void Add_Group(Vec3<float> h, float mean, float sigma, float key = 10) {
        // The old count is the 0-based slot of the new group, and k + 1 below is the 1-based
        // number of its reference reflection.
        const int k = State().Results.Number_Of_Groups++;
        const std::size_t i = std::size_t(k);
        State().Reflections.Hkl[i] = h;
        State().Reflections.Two_Theta[i] = key;
        State().Groups.Group_First[i] = k + 1;
        State().Groups.Mean_Intensity[i] = mean;
        State().Groups.Mean_Sigma[i] = sigma;
        // Only a default: for a satellite such as (1 0 0.5) the tests replace it by the main
        // reflection (1 0 0), to which the vector is added.
        State().Groups.Group_Int_Hkl[i] = Nearest_Integers(h);
    }
    // Captures the console during the write and closes the unit before reading, so the file is
    // complete. It can serve once per run state.
    std::vector<std::string> Int_Lines() {
        testing::internal::CaptureStdout();
        Write_Reflection_Files();
        console = testing::internal::GetCapturedStdout();
        return test_support::Split_Lines(Closed_File(Int_Unit, "run.int"));
    }
    std::string console;
};

// The title line is padded with blanks to 132 columns.
const std::string Title_132 = "T" + std::string(131, ' ');

TEST_F(Hklmerge_Int_File, PlainRecordsInTheAsymmetricUnit) {
    State().Settings.Title = "T";
    State().Settings.Wavelength = 1.5f;
    Group("P m m m");
    // In mmm the signs can be dropped, so the record carries (1 2 3); the intensity is rounded to
    // the four decimals of F14.4.
    Add_Group({-1, 2, -3}, 123.45678f, 2.5f);
    State().Reflections.Angle_2[0] = 11;
    const std::vector<std::string> lines = Int_Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Title_132);
    EXPECT_EQ(lines[1], "(3i4,2F14.4,i5,4f8.2)");
    EXPECT_EQ(lines[2], "  1.50000   0   0");
    EXPECT_EQ(lines[3], "   1   2   3      123.4568        2.5000    1   10.00   11.00    0.00    0.00");
}

TEST_F(Hklmerge_Int_File, FlippingRatiosAndTheirGeometryFactor) {
    State().Settings.Title = "T";
    State().Settings.Wavelength = 0.84f;
    State().Settings.Hkl_Type = 8;
    Group("P 1");
    Add_Group({1, 0, 2}, 1.234567f, 0.012345f);
    State().Reflections.Angle_2[0] = 10;  // omega
    State().Reflections.Angle_3[0] = 20;  // nu
    State().Reflections.Angle_4[0] = 30;  // gamma
    const std::vector<std::string> lines = Int_Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "(3i4,2f10.6,i5,f8.5,3f8.2,a)");
    EXPECT_EQ(lines[2], "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat  Ext  read_strf");
    EXPECT_EQ(lines[3], "  0.84000    2       0      0.9400    0.9400    0      0       0");
    // 1 - z^2 / |q|^2 with |q|^2 lambda^2 = 2 - 2 cos(gamma) cos(nu) and z lambda = sin(nu).
    const double g = 30 * M_PI / 180, n = 20 * M_PI / 180;
    // With gamma = 30 and nu = 20 degrees this is 1 - 0.1170 / 0.3724, about 0.686. Omega does not
    // enter, and the record shows zeros in the three columns after the factor.
    const double factor = 1 - std::sin(n) * std::sin(n) / (2 - 2 * std::cos(g) * std::cos(n));
    char expected[96];
    std::snprintf(expected, sizeof expected, "   1   0   2  1.234567  0.012345    1%8.5f    0.00    0.00    0.00", factor);
    EXPECT_EQ(lines[4], expected);
}

TEST_F(Hklmerge_Int_File, PowderRecords) {
    State().Settings.Title = "T";
    State().Settings.Powder_Mode = true;
    State().Settings.Kvec_Given = true;  // ignored by the powder variant
    Group("P m m m");
    Add_Group({-1, 2, 0}, 400, 8);
    const std::vector<std::string> lines = Int_Lines();
    // Title, a fixed text and one record: this variant has no wavelength line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Intensities to be read from Refinora JBT=-3, IRF=2");
    // |F| = 20, sigma(F) = sigma(I) / (2 |F|); four equivalents of (1 2 0) in mmm.
    EXPECT_EQ(lines[2], "   1   2   0     4       20.0000        0.2000");
}

TEST_F(Hklmerge_Int_File, PropagationVectorsAndDomainAveraging) {
    State().Settings.Title = "T";
    State().Settings.Wavelength = 1.5f;
    State().Settings.Kvec_Given = true;
    Group("P -1");
    // k and -k differ by the whole vector (0 0 1), so they are equivalent and one vector line is
    // enough.
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group({0, 0, 0.5f}, State().Space_Group, State().Kvec_Group);
    ASSERT_TRUE(State().Kvec_Group.K_Equiv_Minus_K);
    Add_Group({1, 0, 0.5f}, 10, 1, 10.0f);
    State().Groups.Kvec_Index[0] = 1;
    State().Groups.Group_Int_Hkl[0] = {1, 0, 0};
    Add_Group({1, 0, 0.5f}, 14, 3, 10.3f);
    State().Groups.Kvec_Index[1] = 1;
    State().Groups.Group_Int_Hkl[1] = {1, 0, 0};
    std::vector<std::string> lines = Int_Lines();
    // Five header lines and two records: without domain averaging the two groups stay separate
    // although their indices agree.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "(3i4,i5,2F14.4,i5,4f8.2)");
    EXPECT_EQ(lines[3], "     1  ! Number of Propagation vectors (star_k)");
    EXPECT_EQ(lines[4], "   1    0.0000    0.0000    0.5000");
    EXPECT_EQ(lines[5], "   1   0   0    1       10.0000        1.0000    1   10.00    0.00    0.00    0.00");

    // Domain averaging, k equivalent to -k: factor nk = 1, the two groups within 0.4 averaged.
    Restart();
    State().Settings.Title = "T";
    State().Settings.Kvec_Given = true;
    State().Settings.Domain_Mode = true;
    Group("P -1");
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group({0, 0, 0.5f}, State().Space_Group, State().Kvec_Group);
    Add_Group({1, 0, 0.5f}, 10, 1, 10.0f);
    State().Groups.Kvec_Index[0] = 1;
    Add_Group({1, 0, 0.5f}, 14, 3, 10.3f);
    State().Groups.Kvec_Index[1] = 1;
    State().Groups.Group_Int_Hkl[0] = State().Groups.Group_Int_Hkl[1] = {1, 0, 0};
    lines = Int_Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "     1  ! Number of Propagation vectors (Domain averaged for all k in the star)");
    // The mean is unweighted, (10 + 14) / 2 = 12, where weights of 1/sigma^2 would give 10.4. The
    // sigma is likewise (1 + 3) / 2 = 2. The angle is that of the first group, and the final 2
    // counts the groups averaged.
    EXPECT_EQ(lines[5], "   1   0   0    1       12.0000        2.0000    1   10.00    0.00    0.00    0.00     "
                        "   16.67    2");  // R = 100 |10 - 14| / (10 + 14)
    EXPECT_EQ(console, " => Number of domain-averaged reflections    :      1\n");
}

// A reflection of a propagation-vector run that is neither integral nor a satellite of the
// star (a satellite measured at l = 0.515, beyond the tolerance of 0.01 from 0.5) keeps vector
// number 0; written with its rounded indices it would be a second nuclear (0 0 1). It goes to
// the .rej file instead, and the domain averaging takes it with no group.
TEST_F(Hklmerge_Int_File, ReflectionsFittingNoVectorAreRejected) {
    for (const bool domains : {false, true}) {
        SCOPED_TRACE(domains ? "domain averaging" : "records of the groups");
        Restart();
        State().Settings.Title = "T";
        State().Settings.Wavelength = 1.5f;
        State().Settings.Kvec_Given = true;
        State().Settings.Domain_Mode = domains;
        Group("P -1");
        LTMD_Propagation_Vectors::Build_Propagation_Vector_Group({0, 0, 0.5f}, State().Space_Group, State().Kvec_Group);
        Add_Group({0, 0, 1}, 40, 2, 10.0f);       // nuclear (0 0 1)
        // Kvec_Index stays 0 as for the nuclear reflection above, so the number alone cannot
        // separate them; the distance of l from a whole number does.
        Add_Group({0, 0, 0.515f}, 90, 3, 10.1f);  // fits no vector, rounds to (0 0 1)
        const std::vector<std::string> lines = Int_Lines();
        ASSERT_EQ(lines.size(), 6u);
        // The first 45 columns, 3 * 4 + 5 + 2 * 14, hold indices, vector number, intensity and
        // sigma. They agree in both modes, while domain averaging adds columns further right.
        EXPECT_EQ(lines[5].substr(0, 45), "   0   0   1    0       40.0000        2.0000");
        EXPECT_NE(console.find(" => Reflections fitting no propagation vector:      1\n"), std::string::npos) << console;
        const std::vector<std::string> rejected = test_support::Split_Lines(Closed_File(Rej_Unit, "run.rej"));
        ASSERT_EQ(rejected.size(), 4u);
        EXPECT_EQ(rejected[1], " => LIST OF REFLECTIONS FITTING NO PROPAGATION VECTOR (not in the .int file):");
        EXPECT_EQ(rejected[3], " => Reflection:  0.0000  0.0000  0.5150     90.00      3.00");
    }
}

TEST_F(Hklmerge_Int_File, DomainAveragingWithKNotEquivalentToMinusK) {
    // In P 3, k = (0, 0, 1/3) is its own star and -k is not equivalent: the factor stays 1.
    State().Settings.Title = "T";
    State().Settings.Kvec_Given = true;
    State().Settings.Domain_Mode = true;
    Group("P 3");
    // -k would need l = -1/3, which is 2/3 away from k and no lattice vector, and the threefold
    // axis leaves l unchanged.
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group({0, 0, 1.0f / 3}, State().Space_Group, State().Kvec_Group);
    ASSERT_FALSE(State().Kvec_Group.K_Equiv_Minus_K);
    ASSERT_EQ(State().Kvec_Group.Nk, 1);
    Add_Group({1, 0, 1.0f / 3}, 10, 1, 10.0f);
    State().Groups.Kvec_Index[0] = 1;
    State().Groups.Group_Int_Hkl[0] = {1, 0, 0};
    std::vector<std::string> lines = Int_Lines();
    // One line more than in a single-vector header, because -k is listed as a vector of its own.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], "     2  ! Number of Propagation vectors (Domain averaged: only k,-k)");
    // The minus signs on the zeros come from negating k component by component and are part of the
    // expected text.
    EXPECT_EQ(lines[5], "   2   -0.0000   -0.0000   -0.3333");
    // A single group has nothing to differ from, so R is 0 and the count is 1; intensity and sigma
    // pass through unchanged.
    EXPECT_EQ(lines[6], "   1   0   0    1       10.0000        1.0000    1   10.00    0.00    0.00    0.00     "
                        "    0.00    1");

    // SXD input writes the vector lines too, and its records in the input's format plus a text.
    Restart();
    State().Settings.Kvec_Given = true;
    State().Settings.Domain_Mode = true;
    State().Settings.Hkl_Type = 7;
    // This format has a fourth integer for the vector number, ahead of the intensity.
    State().Work.Reader_Format = "(3i4,i4,2f10.2,i4,4f8.4)";
    Group("P 3");
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group({0, 0, 1.0f / 3}, State().Space_Group, State().Kvec_Group);
    Add_Group({1, 0, 1.0f / 3}, 10, 1, 0.2f);
    State().Groups.Kvec_Index[0] = 1;
    State().Groups.Group_Int_Hkl[0] = {1, 0, 0};
    State().Groups.Dubious[0] = 1;
    State().Reflections.Sxd_Code[0] = 3;
    State().Reflections.Sxd_Lambda[0] = 1.25f;
    lines = Int_Lines();
    // Title, format and wavelength lines are absent here; the count, two vectors and one record
    // remain.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "     2  ! Number of Propagation vectors (Domain averaged: only k,-k)");
    // The code 3 and the wavelength 1.25 come from the SXD fields. The 0.2 stored as two-theta
    // does not appear, unlike in the plain records.
    EXPECT_EQ(lines[3], "   1   0   0   1     10.00      1.00   3  1.2500  0.0000  0.0000  0.0000 <- Dubious reflection");
}

TEST_F(Hklmerge_Int_File, SxdAndTwinHeaders) {
    State().Settings.Hkl_Type = 7;
    State().Work.Reader_Format = "(3i4,2f10.2,i4,4f8.4)";
    Group("P 1");
    Add_Group({1, 2, 3}, 10, 1);
    std::vector<std::string> lines = Int_Lines();
    ASSERT_EQ(lines.size(), 1u);  // the reader has copied the input's header already
    EXPECT_EQ(lines[0], "   1   2   3     10.00      1.00   0  0.0000  0.0000  0.0000  0.0000");

    Restart();
    State().Settings.Title = "T";
    State().Settings.Wavelength = 1.2f;
    State().Settings.Twin_Given = true;
    Group("P 1");
    State().Twin.Twin_Law_Type = 1;
    State().Twin.Number_Of_Domains = 1;
    State().Twin.Domain_Matrix[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Add_Group({1, 2, 3}, 10, 1);
    lines = Int_Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The last number is 1 with a twin law and 0 in the plain file. With a single domain no record
    // of intensity -1 precedes the reflection.
    EXPECT_EQ(lines[2], "  1.20000   0   1");
    EXPECT_EQ(lines[3], "   1   2   3       10.0000        1.0000    1   10.00    0.00    0.00    0.00");
}

}  // namespace
