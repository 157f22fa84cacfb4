/*
 * Checks the instrumental widths stored for single reflections, and the printed resolution
 * listing, against hand-worked numbers, a recomputed profile formula and stored listing texts. The
 * state is global: a test fills the pattern's resolution record, directly or by reading a fixture,
 * calls the routine for one reflection and looks the result up in the shared reflection arrays.
 * Several checks expect zeros, so they depend on the arrays having been cleared first. Where a
 * listing is wanted, the order is read, open the report file, write the report, then take its
 * output.
 */
#include "refinement/setup/resolution_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/resolution_file.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

// The resolution files of the reader's tests, and the listing sections gfortran wrote for them.
std::string Irf(const std::string& name) { return std::string(REFINORA_TEST_DATA) + "/../../model/data/irf/" + name; }
std::string Expected(const std::string& name) {
    return test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/irf_report/" + name);
}

// Patterns count from 1, so p = 1 is element 0; p = 0 would wrap to a huge unsigned index.
Pattern_Record& Pattern(int p) { return Per_Pattern_Block[std::size_t(p - 1)]; }

// Slots per pattern. The tests store into slots 1 to 6, and Reflections + 1 serves as the first
// number past the end.
constexpr int Reflections = 8;

// Two pattern columns are made although the job has one pattern. Refilling with 0 matters as much
// as the size: a slot that still reads 0 shows that nothing was stored in it.
void Make_Reflection_Arrays() {
    for (Model_Array<float>* a : {&Reflection_Arrays.GGI, &Reflection_Arrays.CCI, &Reflection_Arrays.ALFI,
                                  &Reflection_Arrays.BETI, &Reflection_Arrays.SL_I, &Reflection_Arrays.DL_I}) {
        a->assign(std::size_t(Reflections * 2), 0.0f);
        a->Rows = Reflections;
        a->Columns = 2;
        a->Allocated = true;
    }
}

// Takes the 1-based numbers the routines are called with and shifts both to the arrays' 0-based
// indices.
float GGI(int r, int p = 1) { return Reflection_Arrays.GGI(r - 1, p - 1); }
float CCI(int r, int p = 1) { return Reflection_Arrays.CCI(r - 1, p - 1); }

class ResolutionWidths : public ::testing::Test {
protected:
    // Runs before each test, and some tests call it again midway to start a further case from
    // cleared records. Job_Error is reset too, since otherwise an earlier failure would trip the
    // assertion in Read.
    void SetUp() override {
        for (auto& r : Per_Pattern_Block) r = Pattern_Record{};
        Job = Job_Control_Record{};
        Job.NPATT = 1;
        Job.Nph = 1;
        Job_Error = false;
        Close_Resolution_File(Process_Job);
        Make_Reflection_Arrays();
    }
    // Reads the named fixture as pattern 1 of the given kind.
    static void Read(const std::string& file, int res, int uni, int npr, int job = 0) {
        Pattern_Record& r = Pattern(1);
        r.Res = res;
        r.Uni = uni;
        r.Npr = npr;
        r.Job = job;
        r.Resolution_File_Name = Irf(file);
        Read_Resolution_File(Process_Job, 1);
        // A failed ASSERT returns from Read only; the calling test records the failure and carries
        // on.
        ASSERT_FALSE(Job_Error) << Job_Error_Message;
        r.Resolution_File_Name = file;  // the listing names the file as the control file gave it
    }
};

// The Gaussian width is interpolated first and squared afterwards. At 30, halfway from 20 to 40,
// the width is 0.2 and GGI 0.04; interpolating the squares would give 0.05. At 25 the width is
// 0.15, so GGI is 0.0225, while CCI stays unsquared at 0.075.
TEST_F(ResolutionWidths, TableEntriesInterpolateAndHoldAtTheEnds) {
    Instrument_Resolution_Record& res = Pattern(1).Resolution;
    Pattern(1).Res = 4;
    res.List_Count = 2;
    res.List_Position[0] = 20.0f;
    res.List_Position[1] = 40.0f;
    res.List_Gaussian[0] = 0.1f;
    res.List_Gaussian[1] = 0.3f;
    res.List_Lorentzian[0] = 0.05f;
    res.List_Lorentzian[1] = 0.15f;
    struct Case {
        float two_theta, ggi, cci;
    } cases[] = {{30.0f, 0.04f, 0.1f}, {10.0f, 0.01f, 0.05f}, {40.0f, 0.09f, 0.15f}, {55.0f, 0.09f, 0.15f},
                 {20.0f, 0.01f, 0.05f}, {25.0f, 0.0225f, 0.075f}};
    int r = 1;
    for (const Case& c : cases) {
        Instrumental_Widths_At_Reflection(Process_Job, 1, 2, r, c.two_theta, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(GGI(r), c.ggi, 1e-6f) << c.two_theta;
        EXPECT_NEAR(CCI(r), c.cci, 1e-6f) << c.two_theta;
        ++r;
    }
}

TEST_F(ResolutionWidths, AnalyticLawsAndAsymmetry) {
    Instrument_Resolution_Record& res = Pattern(1).Resolution;
    // Second wavelength's set differs from the first, so the index is seen.
    res.U_inst = {0.0f, 0.5f};
    res.W_inst = {0.01f, 0.0f};
    // Theta is half of the 40 degree position passed below.
    const float theta = 20.0f * 3.14159265f / 180.0f;
    const float t = std::tan(theta), c = std::cos(theta);
    Pattern(1).Res = 1;
    for (int r = 1; r <= 3; ++r) {
        // U is 0 for the first wavelength, so GGI stays at W = 0.01 whatever the position.
        Instrumental_Widths_At_Reflection(Process_Job, 1, 1, r, 40.0f * float(r), t * t, t, c);
        EXPECT_FLOAT_EQ(GGI(r), 0.01f);
        EXPECT_EQ(CCI(r), 0.0f);
    }
    Instrumental_Widths_At_Reflection(Process_Job, 1, 2, 4, 40.0f, t * t, t, c);
    EXPECT_FLOAT_EQ(GGI(4), 0.5f * t * t);

    // Type 2 with the file's asymmetry: SL_I and DL_I are the ASYM values at every angle.
    res.U_inst = {0.0f, 0.0f};
    res.X_inst = {0.001f, 0.0f};
    res.Y_inst = {0.02f, 0.0f};
    res.Z_inst = {0.3f, 0.0f};
    res.Gave_Asymmetry = true;
    res.S_L[0] = 0.021f;
    res.D_L[0] = 0.018f;
    Pattern(1).Res = 2;
    Instrumental_Widths_At_Reflection(Process_Job, 1, 1, 5, 50.0f, 0.0f, 0.0f, 1.0f);
    // By hand: 0.001 * 50 + 0.02 = 0.07, times 50 is 3.5, plus 0.3 gives 3.8.
    EXPECT_FLOAT_EQ(CCI(5), (0.001f * 50.0f + 0.02f) * 50.0f + 0.3f);
    EXPECT_FLOAT_EQ(Reflection_Arrays.SL_I(4, 0), 0.021f);
    EXPECT_FLOAT_EQ(Reflection_Arrays.DL_I(4, 0), 0.018f);
    // Types that give no widths store nothing.
    for (int type : {0, 5, 6, 7}) {
        // W_inst[0] is still 0.01, so a type wrongly taking the U, V, W law would leave 0.01 in
        // slot 6 instead of 0.
        Pattern(1).Res = type;
        Instrumental_Widths_At_Reflection(Process_Job, 1, 1, 6, 50.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(GGI(6), 0.0f) << type;
    }
}

// The Voigt widths of the type -1 conversion, put back into the Thompson-Cox-Hastings
// pseudo-Voigt formulas (J. Appl. Cryst. 20 (1987) 79), give the width and mixing again.
TEST_F(ResolutionWidths, PseudoVoigtWidthsInvertTheVoigtApproximation) {
    for (float eta : {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f}) {
        const float h = 0.12f;
        float hg = 0, hl = 0;
        Refinement_Broadening::Pseudo_Voigt_To_Voigt_Widths(h, eta, hg, hl);
        const double g = hg, l = hl;
        // The end points come back exactly: with l = 0 the sum is g^5 and the mixing 0; with g = 0
        // the width is l, q is 1 and the coefficients 1.36603 - 0.47719 + 0.11116 add up to 1.
        // Between them the conversion is approximate, hence the tolerances of 2% in width and 0.03
        // in mixing.
        const double h5 = std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                          4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5);
        const double back = std::pow(h5, 0.2);
        const double q = l / back;
        const double eta_back = 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
        EXPECT_NEAR(back, h, 0.02 * h) << eta;
        EXPECT_NEAR(eta_back, eta, 0.03) << eta;
    }
    // The -1 law feeds it H from U, V, W and eta from the fourth and fifth values.
    Instrument_Resolution_Record& res = Pattern(1).Resolution;
    Pattern(1).Res = -1;
    // 0.0144 is 0.12 squared, and the tangent arguments are 0, so H is 0.12. The mixing at 60 is
    // 0.2 + 0.005 * 60 = 0.5. GGI keeps the square of the Gaussian part, CCI the plain Lorentzian
    // width.
    res.W_inst[0] = 0.0144f;
    res.X_inst[0] = 0.2f;
    res.Y_inst[0] = 0.005f;
    float hg = 0, hl = 0;
    Refinement_Broadening::Pseudo_Voigt_To_Voigt_Widths(0.12f, 0.2f + 0.005f * 60.0f, hg, hl);
    Instrumental_Widths_At_Reflection(Process_Job, 1, 1, 1, 60.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(GGI(1), hg * hg);
    EXPECT_FLOAT_EQ(CCI(1), hl);
    // A negative square of the width gives widths of 0, not NaN.
    res.W_inst[0] = -0.01f;
    Instrumental_Widths_At_Reflection(Process_Job, 1, 1, 2, 60.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(GGI(2), 0.0f);
    EXPECT_FALSE(std::isnan(CCI(2)));
}

TEST_F(ResolutionWidths, TimeOfFlightListsReplaceTheCoefficients) {
    Read("tof_type5_lists.irf", 5, 1, 9, -1);
    test_support::Report_File listing(7, "irf_tof_lists");
    Write_Resolution_Report(Process_Job, 1);
    listing.Output();
    const Instrument_Resolution_Record& res = Pattern(1).Resolution;
    // Checked after both the read and the report, so this pins the state once both have run, not
    // which of them cleared the coefficients.
    for (float v : {res.Sig2_i, res.Sig1_i, res.Sig0_i, res.Gamma2_i, res.Gamma1_i, res.Gamma0_i, res.Alpha0_i,
                    res.Beta0_i, res.Alpha1_i, res.Beta1_i})
        EXPECT_EQ(v, 0.0f);
    struct Case {
        // Here GGI is interpolated as it stands, with no squaring afterwards: 100 at d = 1.5 is
        // midway between 40 at 1.0 and 160 at 2.0. The shift is read back from SL_I, the array
        // that holds an asymmetry value under the type 2 law.
        float d, ggi, cci, alfi, beti, shift;
    } cases[] = {
        {0.25f, 10.0f, 1.0f, 0.30f, 0.040f, 0.0f},   // before the first entry
        {0.75f, 25.0f, 1.5f, 0.25f, 0.035f, 0.75f},  // halfway
        {1.5f, 100.0f, 3.0f, 0.15f, 0.025f, 2.25f},
        {2.0f, 160.0f, 4.0f, 0.10f, 0.020f, 3.0f},  // at and beyond the last
        {5.0f, 160.0f, 4.0f, 0.10f, 0.020f, 3.0f},
    };
    int r = 1;
    for (const Case& c : cases) {
        Interpolate_Resolution_List(Process_Job, 1, r, c.d);
        EXPECT_FLOAT_EQ(GGI(r), c.ggi) << c.d;
        EXPECT_FLOAT_EQ(CCI(r), c.cci) << c.d;
        EXPECT_FLOAT_EQ(Reflection_Arrays.ALFI(r - 1, 0), c.alfi) << c.d;
        EXPECT_FLOAT_EQ(Reflection_Arrays.BETI(r - 1, 0), c.beti) << c.d;
        EXPECT_FLOAT_EQ(Reflection_Arrays.SL_I(r - 1, 0), c.shift) << c.d;
        ++r;
    }

    // A sigma/gamma list alone replaces only the width coefficients; the decay comes from
    // the coefficients and the reflection's ALFI, BETI and shift stay as the caller left them.
    SetUp();
    // The reset just before matters: reflection 1 held 0.30 in ALFI from the first list, and the
    // zeros expected below would otherwise not show that this list leaves it alone.
    Read("tof_type5_sigma_list.irf", 5, 1, 9, -1);
    test_support::Report_File second(7, "irf_tof_sigma_list");
    Write_Resolution_Report(Process_Job, 1);
    second.Output();
    EXPECT_EQ(Pattern(1).Resolution.Sig1_i, 0.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Resolution.Alpha1_i, 0.4f);
    Interpolate_Resolution_List(Process_Job, 1, 1, 0.9f);
    EXPECT_FLOAT_EQ(GGI(1), 30.0f);
    EXPECT_FLOAT_EQ(CCI(1), 1.65f);
    EXPECT_EQ(Reflection_Arrays.ALFI(0, 0), 0.0f);
    EXPECT_EQ(Reflection_Arrays.SL_I(0, 0), 0.0f);
}

TEST_F(ResolutionWidths, ReportLayoutsMatchTheListingFormats) {
    // The first two rows read the same file and differ only in uni, so the unit alone must select
    // the other layout.
    struct Case {
        const char* file;
        int res, uni, npr, job;
        const char* expected;
    } cases[] = {
        {"cw_type2.irf", 2, 0, 7, 2, "cw_type2.out"},
        {"cw_type2.irf", 2, 2, 7, 2, "cw_type2_energy.out"},
        {"cw_pseudo_voigt.irf", -1, 0, 7, 2, "cw_pseudo_voigt.out"},
        {"table_type4_energy.irf", 4, 2, 7, 2, "table_type4_energy.out"},
        {"table_type8.irf", 8, 0, 7, 2, "table_type8.out"},
        {"tof_type5_lists.irf", 5, 1, 9, -1, "tof_type5_lists.out"},
        {"tof_type6.irf", 6, 1, 10, -1, "tof_type6.out"},
        {"tof_type5_sigma_list.irf", 5, 1, 13, -1, "tof_type5_sigma_list.out"},
    };
    for (const Case& c : cases) {
        SetUp();
        Read(c.file, c.res, c.uni, c.npr, c.job);
        test_support::Report_File listing(7, "irf_report");
        ASSERT_TRUE(listing.opened());
        Write_Resolution_Report(Process_Job, 1);
        // The whole text is compared, so a changed space or digit in the listing fails the case.
        EXPECT_EQ(listing.Output(), Expected(c.expected)) << c.expected;
    }
}

TEST_F(ResolutionWidths, CallsOutsideTheArraysStoreNothing) {
    Pattern(1).Res = 1;
    Pattern(1).Resolution.W_inst[0] = 0.01f;
    // The arguments run pattern, wavelength, reflection: this call is one reflection too far, the
    // next two name patterns 3 and 0 of a two-column array, and the list call names reflection 0.
    Instrumental_Widths_At_Reflection(Process_Job, 1, 1, Reflections + 1, 30.0f, 0.0f, 0.0f, 1.0f);
    Instrumental_Widths_At_Reflection(Process_Job, 3, 1, 1, 30.0f, 0.0f, 0.0f, 1.0f);
    Instrumental_Widths_At_Reflection(Process_Job, 0, 1, 1, 30.0f, 0.0f, 0.0f, 1.0f);
    Interpolate_Resolution_List(Process_Job, 1, 0, 1.0f);
    // Goes through the slots of both patterns, so a value that landed in a neighbouring slot is
    // seen as well.
    for (float v : Reflection_Arrays.GGI) EXPECT_EQ(v, 0.0f);
    // A list of no entries leaves the reflection alone.
    Pattern(1).Resolution.Sigma_Gamma_List = true;
    Interpolate_Resolution_List(Process_Job, 1, 1, 1.0f);
    EXPECT_EQ(GGI(1), 0.0f);
}

}  // namespace
