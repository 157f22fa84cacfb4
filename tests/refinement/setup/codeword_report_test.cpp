/*
 * Checks the listing that Write_Profile_Codewords_Report produces for phase 1 of pattern 1, mostly
 * character by character. The writer takes its input from global records, so the fixture resets
 * them and numbers the codewords, a test changes the few fields that select a form of the report,
 * and Report() captures the text. Since each codeword names its slot, the expected text also fixes
 * which slot is printed where. Tests that loop over cases call SetUp() again for each one, before
 * setting their own fields. The writer can also change its input: symmetry mode amplitudes are
 * limited in the records themselves.
 */
#include "refinement/setup/codeword_report.hpp"

#include <gtest/gtest.h>

#include <string>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

// The phase's record inside pattern 1, holding the profile values and codes, as distinct from the
// global Phase[0] with the pattern-independent data. It returns a reference into the global block,
// so writes through it are what the report sees.
Phase_Pattern_Record& In_Pattern() { return Per_Pattern_Block[0].Phase[0]; }

// Codeword of profile slot s (1-based) set to 10*s + 1, so every printed codeword names its slot.
void Number_Codes() {
    // Slot 17 gets 171 and slot 98 gets 981. The range goes past the standard slots, so the first
    // further parameters, used by the TLS test, are numbered too.
    for (int s = 1; s <= 100; ++s) In_Pattern().Profile_Code[std::size_t(s - 1)] = 10.0f * float(s) + 1.0f;
}

// Fixture with one pattern and one phase on clean global records. Report() takes no arguments and
// prints whatever the records hold at the time of the call.
class CodewordReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Order matters: the codewords live inside the pattern block, so resetting it after
        // Number_Codes() would wipe them. Contribution must be nonzero, or the report is empty.
        Per_Pattern_Block[0] = Pattern_Record{};
        Phase[0] = Phase_Record{};
        Job = Job_Control_Record{};
        Job.NPATT = 1;
        Job.Nph = 1;
        In_Pattern().Contribution = 1;
        Per_Pattern_Block[0].Npr = 7;
        Number_Codes();
    }
    static std::string Report() {
        // The capture has to be in place before the writer runs, and its text is taken while it is
        // still open.
        test_support::Report_File listing(7, "codeword_report");
        Write_Profile_Codewords_Report(Process_Job, 1, 1);
        return listing.Output();
    }
};

TEST_F(CodewordReport, NothingForAPhaseOutsideThePattern) {
    // Not even the heading is written for such a phase.
    In_Pattern().Contribution = 0;
    EXPECT_EQ(Report(), "");
}

TEST_F(CodewordReport, ConstantWavelengthProfileForm) {
    Phase[0].Str = 1;  // generalised strain: the isotropic strain codewords print as zeros
    // Asks for the line with the second wavelength's U, V and W codewords, slots 43 to 45. The
    // strain block at the end alternates rows of values, zero after the reset, with rows of codes
    // from slots 18 to 27.
    Per_Pattern_Block[0].Lambda2_UVW = 1;
    EXPECT_EQ(Report(),
              "\n"
              " ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#  1\n"
              " => Overall scale factor:   11.000\n"
              " => ETA (p-Voigt) OR M (Pearson VII):  171.000\n"
              " => Overall temperature factor:   21.000\n"
              " => Halfwidth U,V,W:   31.000  41.000  51.000\n"
              " => X and Y parameters:  151.000 161.000\n"
              " => Direct cell parameters:   61.000  71.000  81.000  91.000 101.000 111.000\n"
              " => Preferred orientation parameters:  121.000 131.000\n"
              " => Asymmetry parameters     :  141.000 351.000 361.000 371.000\n"
              " => Strain parameters        :    0.000   0.000   0.000\n"
              " => Size   parameters        :  341.000 511.000\n"
              " => CU2,CV2,CW2 for lambda(2) : 431.000 441.000 451.000\n"
              " => Generalized Strain parameters and codes\n"
              "      0.000000      0.000000      0.000000      0.000000      0.000000\n"
              "    181.000000    191.000000    201.000000    211.000000    221.000000\n"
              "      0.000000      0.000000      0.000000      0.000000      0.000000\n"
              "    231.000000    241.000000    251.000000    261.000000    271.000000\n");
}

TEST_F(CodewordReport, TimeOfFlightProfileFormWithThermalDecay) {
    Per_Pattern_Block[0].Uni = 1;
    // SetUp gave the pattern function 7, so the thermal line can appear just because the phase's
    // 10 is the one used. The second fragment spans two items and thereby also fixes the blank
    // line between them.
    In_Pattern().Npr = 10;  // the phase's own profile function wins over the pattern's
    const std::string out = Report();
    EXPECT_NE(out.find("\n => Codewords - T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0:  461.000 471.000 481.000\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" => Codewords - Strain parameters s2,s1,s0:  181.000 191.000 201.000\n\n"
                       " => Codewords - T.O.F. thermal alpha0t,beta0t,alpha1t,beta1t (epithermal/thermal "
                       "formulation):   601.0000  611.0000  621.0000  631.0000\n"),
              std::string::npos)
        << out;
}

TEST_F(CodewordReport, SingleCrystalScalesAndExtinction) {
    In_Pattern().Irf = 4;
    // Eight scale factors need the second row, which is then printed in full with six codewords.
    // The factors are not in adjoining slots: the first row takes slots 1 to 5 and 12, the second
    // 20 to 25, because slots 13 to 19 hold the extinction parameters.
    In_Pattern().Num_ScaleFact = 8;
    EXPECT_EQ(Report(),
              " ==> CODEWORDS FOR Scale and Extinction PARAMETERS for Pattern  1\n"
              "\n"
              " => Scale factors ( 1: 6):   11.000  21.000  31.000  41.000  51.000 121.000\n"
              "\n"
              " => Scale factors ( 7:12):  201.000 211.000 221.000 231.000 241.000 251.000\n"
              "\n"
              " => Extinction parameters:  131.000 141.000 151.000 161.000 171.000 181.000 191.000\n"
              "\n");
}

TEST_F(CodewordReport, DomainFractionsByCount) {
    const std::string head = " ==> CODEWORDS FOR Scale, Domain Fractons and Extinction PARAMETERS:\n"
                             " => Scale factor :   11.000\n";
    const std::string extinction =
        "\n => Extinction parameters:  131.000 141.000 151.000 161.000 171.000 181.000 191.000\n\n";
    struct Case {
        // One codeword fewer than the number of domains is printed: 1 gives none, 3 gives two, 8
        // gives seven and 14 gives thirteen. They follow the scale factor in slots 2 to 5, then
        // 12, then 20 onwards. The heading reads 1: 5 in the short cases and 1: 6 once a second
        // row is needed.
        int fractions;
        std::string lines;
    } cases[] = {
        {1, " => Domain Fractions ( 1: 5): \n"},
        {3, " => Domain Fractions ( 1: 5):   21.000  31.000\n"},
        {8,
         " => Domain Fractions ( 1: 6):   21.000  31.000  41.000  51.000 121.000 201.000\n"
         "                     ( 7:12):  211.000\n"},
        {14,
         " => Domain Fractions ( 1: 6):   21.000  31.000  41.000  51.000 121.000 201.000\n"
         "                     ( 7:12):  211.000 221.000 231.000 241.000 251.000 261.000\n"
         "                     (13:18):  271.000\n"},
    };
    for (const Case& c : cases) {
        // SetUp replaces the job and phase records, so Cry and N_Domains have to be set after it
        // in each pass.
        SetUp();
        Job.Cry = 4;
        Phase[0].N_Domains = c.fractions;
        EXPECT_EQ(Report(), head + c.lines + extinction) << c.fractions;
    }
}

TEST_F(CodewordReport, GeneralisedStrainRowsByLaueClass) {
    for (int s = 18; s <= 33; ++s) In_Pattern().Profile_Value[std::size_t(s - 1)] = 0.5f;
    Phase[0].Str = 1;
    // The model number selects the Laue class and so the number of terms: 9 for -2, 15 for 1, 6
    // for 3 and 2 for 14. Term t is printed from slot 17 + t, so the fifteenth triclinic term
    // shows code 321.
    struct Case {
        int model;
        std::string block;
    } cases[] = {
        {-2,
         " => Generalized S_HKL Strain parameters and codes for Laue Class  2/m \n"
         "        S_400         S_040         S_004         S_220         S_202\n"
         "      0.500000      0.500000      0.500000      0.500000      0.500000\n"
         "    181.000000    191.000000    201.000000    211.000000    221.000000\n"
         "        S_022         S_112         S_310         S_130\n"
         "      0.500000      0.500000      0.500000      0.500000\n"
         "    231.000000    241.000000    251.000000    261.000000\n"},
        // Triclinic: fifteen terms, each named once (the names the control file is written with).
        {1,
         " => Generalized S_HKL Strain parameters and codes for Laue Class  -1  \n"
         "    S_400         S_040         S_004         S_220         S_202\n"
         "      0.500000      0.500000      0.500000      0.500000      0.500000\n"
         "    181.000000    191.000000    201.000000    211.000000    221.000000\n"
         "    S_022         S_211         S_121         S_112         S_310\n"
         "      0.500000      0.500000      0.500000      0.500000      0.500000\n"
         "    231.000000    241.000000    251.000000    261.000000    271.000000\n"
         "    S_301         S_130         S_103         S_013         S_031\n"
         "      0.500000      0.500000      0.500000      0.500000      0.500000\n"
         "    281.000000    291.000000    301.000000    311.000000    321.000000\n"},
        {3,
         " => Generalized S_HKL Strain parameters and codes for Laue Class  mmm \n"
         "       S_400        S_040        S_004        S_220        S_202        S_022\n"
         "     0.500000     0.500000     0.500000     0.500000     0.500000     0.500000\n"
         "   181.000000   191.000000   201.000000   211.000000   221.000000   231.000000\n"},
        {14,
         " => Generalized S_HKL Strain parameters and codes for Laue Class  m3m \n"
         "        S_400         S_220\n"
         "      0.500000      0.500000\n"
         "    181.000000    191.000000\n"},
    };
    // The Lorentzian coefficient has slot 33, right after room for fifteen terms, and keeps it
    // however few terms the class has.
    const std::string lorentzian = " =>  Lorentzian strain coeff.+ code \n      0.500000    331.000000\n";
    for (const Case& c : cases) {
        SetUp();
        // Has to follow SetUp, which zeroes the profile values.
        for (int s = 18; s <= 33; ++s) In_Pattern().Profile_Value[std::size_t(s - 1)] = 0.5f;
        Phase[0].Str = 1;
        Phase[0].Strain_Model = c.model;
        const std::string out = Report();
        const std::string tail = c.block + lorentzian;
        // Just the end of the report is compared. This guard must come first: the sizes are
        // unsigned, so a shorter report would make the difference wrap and substr throw.
        ASSERT_GE(out.size(), tail.size()) << c.model;
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << c.model;
    }
}

TEST_F(CodewordReport, SymmetryModeAmplitudesClampedToTheirLimit) {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 6;
    ph.Furth = 4;
    ph.Max_Amplitude_Given = true;
    ph.Max_Amplitude = 0.5f;
    // One value above the limit, one below its negative, one inside and one exactly on the edge,
    // which stays. The fifth value, 0.9, exceeds the limit too but lies past the Furth count of 4.
    const float before[] = {0.7f, -0.7f, 0.3f, -0.5f};
    const float after[] = {0.5f, -0.5f, 0.3f, -0.5f};
    for (int i = 0; i < 4; ++i) In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots + i)] = before[i];
    In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots + 4)] = 0.9f;  // beyond Furth: untouched
    const std::string out = Report();
    EXPECT_NE(out.find("\n => Amplitudes of symmetry modes limited to interval: ( -0.5000  0.5000 )\n"),
              std::string::npos);
    // The records are checked, not the text, because the limit is applied to the stored values.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots + i)], after[i]) << i;
    EXPECT_EQ(In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots + 4)], 0.9f);

    // Without a limit nothing moves.
    ph.Max_Amplitude_Given = false;
    // The first report reduced this value to 0.5, so it is set above the limit again before the
    // second call.
    In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots)] = 0.7f;
    EXPECT_NE(Report().find("\n => Amplitudes of symmetry modes not constrained \n"), std::string::npos);
    EXPECT_EQ(In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots)], 0.7f);
}

TEST_F(CodewordReport, TlsParametersWithTheirLabels) {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 4;
    ph.Furth = 2;
    // Name, value and codeword of a further parameter share one index. The codes 981 and 991 in
    // the expected text show that these two are slots 98 and 99, directly after the standard ones.
    ph.Further_Parameter_Name[std::size_t(Standard_Profile_Slots)] = "T11_tls";
    ph.Further_Parameter_Name[std::size_t(Standard_Profile_Slots + 1)] = "L22_tls";
    In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots)] = 0.012f;
    In_Pattern().Profile_Value[std::size_t(Standard_Profile_Slots + 1)] = -1.5f;
    const std::string out = Report();
    const std::string tail = "\n => TLS parameters : \n\n"
                             "  T11_tls             0.0120    981.0000\n"
                             "  L22_tls            -1.5000    991.0000\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

}  // namespace
