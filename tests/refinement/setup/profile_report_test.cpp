/*
 * Runs the profile-parameter report for one phase and checks the text it writes to the listing,
 * the lines it sends to the screen and the changes it makes to the model records. The records are
 * global: the fixture's SetUp puts them in a known state, a test then changes the slots it is
 * about, and Report runs the writer while capturing both outputs. Because the writer also corrects
 * values in those records, tests that loop over cases call SetUp again before each one. Two
 * stand-alone hooks log their calls in a shared list, which shows when the report hands over to
 * them.
 */
#include "refinement/setup/profile_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

// Pattern n and phase p count from 1 as in the listing, while the tables count from 0. Zero must
// not be passed: n - 1 would turn into a huge unsigned index.
Phase_Pattern_Record& Pair(int n, int p) { return Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(p - 1)]; }
// Slot numbers count from 1, so V(15) is element 14. The result is a reference into the global
// record, so assigning to it sets the model and reading it after a report shows any correction.
float& V(int s, int n = 1, int p = 1) { return Pair(n, p).Profile_Value[std::size_t(s - 1)]; }
// The refinement code of the same slot as V, in a parallel table. Changing one leaves the other
// alone, so tests set both where a refined parameter is needed.
float& C(int s, int n = 1, int p = 1) { return Pair(n, p).Profile_Code[std::size_t(s - 1)]; }

// What one run of the report produced, copied out as plain text so that it outlives the capture
// objects.
struct Output {
    std::string listing;
    std::vector<std::string> screen;
    // The listing up to the cell-constraint line, that line included.
    std::string Before_Cell_Report() const {
        // Without the constraint line the whole listing is returned, so a comparison then fails
        // with the full text on show. The search for the newline starts at the line itself, and
        // the + 1 keeps that newline in the result.
        const std::size_t at = listing.find(" => Cell constraints according to Laue symmetry: ");
        return at == std::string::npos ? listing : listing.substr(0, listing.find('\n', at) + 1);
    }
};

// Lines gfortran wrote with the listing's formats (data/parameter_reports/expected_lines.f90).
std::vector<std::string> Expected_Lines(const std::string& name) {
    // Splits the file at newlines and drops them, so callers add "\n" themselves. Empty lines
    // inside the text are kept, but a final newline adds no empty last entry: "a\n\nb\n" gives
    // "a", "" and "b".
    std::vector<std::string> lines;
    std::string text = test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/parameter_reports/" + name);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // On a last line without a newline, end is npos and the length becomes huge; substr cuts
        // it to what is left, and the next statement ends the loop.
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Log of the hook calls in the order they were made. SetUp empties it, so a test sees its own
// calls.
std::vector<std::string> Calls;
void Codewords(Refinement_Model::Refinement_Job&, int p, int n) { Calls.push_back("codewords " + std::to_string(p) + " " + std::to_string(n)); }
void Shift_Text(int k) { Calls.push_back("shift " + std::to_string(k)); }

// Both captures must exist before the writer is called and are read before they go out of scope.
// The process number in the file name keeps test processes running at the same time from sharing
// one listing. With the default steps no hook is supplied, and the report has to run without them.
Output Report(int phase, const Profile_Report_Steps& steps = {}) {
    test_support::Report_File listing(7, "profile_report_" + std::to_string(::getpid()));
    Screen_Message_Capture screen;
    Write_Profile_Parameters_Report(Process_Job, phase, steps);
    return {listing.Output(), screen.Lines()};
}

class ProfileReport : public ::testing::Test {
protected:
    // Builds the common starting point: one pattern, one phase that contributes to it, and a
    // monoclinic cell with beta = 100 degrees. Tests also call it directly to start a new case.
    void SetUp() override {
        // The records are cleared whole before any field is set, since values and codes left by an
        // earlier test or case would otherwise turn up in the listing.
        for (auto& r : Per_Pattern_Block) r = Pattern_Record{};
        for (auto& r : Phase) r = Phase_Record{};
        Job = Job_Control_Record{};
        Calls.clear();
        Job.NPATT = 1;
        Job.Nph = 1;
        Phase_Record& ph = Phase[0];
        ph.Phase_Space_Group.Laue_Class = "2/m";
        // The cell is given twice, here for the library's cell and below as the pair's six direct
        // parameters. The two must agree, because a test compares the volumes that come from them.
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f}, ph.Cell, "A");
        Per_Pattern_Block[0].Npr = 5;
        Phase_Pattern_Record& r = Pair(1, 1);
        r.Contribution = 1;
        r.Direct_Cell = {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f};
        V(1) = 0.0123f;
        V(2) = 0.5f;
        V(3) = 0.01f;
        V(4) = -0.02f;
        V(5) = 0.03f;
        // A first preferred-orientation parameter of exactly 1 is the value the report may change
        // to 0.999, depending on Nor and on the code of slot 12.
        V(12) = 1.0f;
        V(17) = 0.6f;
    }
};

TEST_F(ProfileReport, ConstantWavelengthSection) {
    const Output out = Report(1, {Codewords, Shift_Text});
    // Everything up to the constraint line is compared exactly, blanks included. The cell details
    // after it are only checked for being there.
    EXPECT_EQ(out.Before_Cell_Report(),
              "\n"
              " =>-------> PROFILE PARAMETERS FOR PATTERN:  1\n" +
                  Expected_Lines("profile_scales.txt").at(0) +
                  "\n"
                  " => ETA (p-Voigt) OR M (Pearson VII):   0.6000\n"
                  " => Overall temperature factor:      0.50000\n"
                  " => Halfwidth U,V,W:      0.01000    -0.02000     0.03000\n"
                  " => X and Y parameters:       0.0000      0.0000\n"
                  " => Direct cell parameters:    5.0000   6.0000   7.0000  90.0000 100.0000  90.0000\n"
                  " => Preferred orientation parameters:   1.0000  0.0000\n"
                  " => Asymmetry parameters     :      0.00000     0.00000     0.00000     0.00000\n"
                  " => Strain parameters        :      0.00000     0.00000     0.00000\n"
                  " => Size   parameters        :      0.00000     0.00000\n"
                  " => Cell constraints according to Laue symmetry: 2/m  \n");
    EXPECT_NE(out.listing.find("Metric information:"), std::string::npos);
    // Shift_Text was supplied too but is not called, as ModS keeps its default here.
    EXPECT_EQ(Calls, std::vector<std::string>{"codewords 1 1"});
    EXPECT_TRUE(out.screen.empty());
    // the volume of the pair against the cell built by the library
    EXPECT_NEAR(Pair(1, 1).Cell_Volume, Phase[0].Cell.Volume, 1e-3);
    // A monoclinic volume is a b c sin(beta): 210 times sin(100 degrees), about 206.81. This
    // checks the result without relying on the library.
    EXPECT_NEAR(Pair(1, 1).Cell_Volume, 5.0 * 6.0 * 7.0 * std::sin(100.0 * M_PI / 180.0), 1e-3);
    // The report fills both matrices from the library's cell. This one is stored transposed, hence
    // the swapped indices, while the next keeps its order. Plain copies allow an exact comparison
    // of floats.
    EXPECT_EQ(Phase[0].Orth_Cr_Transpose[0][1], Phase[0].Cell.Orth_Cr_cel[1][0]);
    EXPECT_EQ(Phase[0].Cr_Orth_Matrix[0][2], Phase[0].Cell.Cr_Orth_cel[0][2]);
}

TEST_F(ProfileReport, PhaseInNoPatternWritesNothing) {
    // With no contribution to the one pattern there is not even a header, and the codeword hook is
    // not reached.
    Pair(1, 1).Contribution = 0;
    EXPECT_EQ(Report(1, {Codewords}).listing, "");
    EXPECT_TRUE(Calls.empty());
}

// Two patterns: the cell report is written once, for the first.
TEST_F(ProfileReport, CellReportOnlyForTheFirstPattern) {
    Job.NPATT = 3;
    // Copies the whole pair, cell and profile values included, to pattern 3. Pattern 2 stays at
    // its defaults, so the report has to skip it and go on rather than stop there.
    Pair(3, 1) = Pair(1, 1);
    Per_Pattern_Block[2].Npr = 5;
    const Output out = Report(1);
    const std::size_t first = out.listing.find("Metric information:");
    ASSERT_NE(first, std::string::npos);
    // Searching from one place past the first hit finds a second cell report if there is one.
    EXPECT_EQ(out.listing.find("Metric information:", first + 1), std::string::npos);
    EXPECT_NE(out.listing.find(" =>-------> PROFILE PARAMETERS FOR PATTERN:  3\n"), std::string::npos);
    EXPECT_EQ(out.listing.find("FOR PATTERN:  2"), std::string::npos);
}

TEST_F(ProfileReport, CorrectionsOfTheModel) {
    // profile function 7: listed as read, then X fixed at 0.001; Y stays
    Per_Pattern_Block[0].Npr = 7;
    // Needed for the change of Pref1: with Nor = 0 the value 1 is kept, as the next test shows.
    Per_Pattern_Block[0].Nor = 1;
    V(15) = -0.2f;
    V(16) = 0.1f;
    C(12) = 21.0f;  // refined Pref1 of exactly 1
    // With this phase type a refined scale factor is not allowed to stay refined: the code 11 set
    // below is reset to 0 and a screen message says so.
    Phase[0].Jbt = 2;
    C(1) = 11.0f;
    const Output out = Report(1);
    EXPECT_NE(out.listing.find(" => X and Y parameters:      -0.2000      0.1000\n"), std::string::npos);
    // This correction comes before the printing, so the listing already shows 0.9990. The one for
    // X comes after it, so the listing still shows -0.2000.
    EXPECT_NE(out.listing.find(" => Preferred orientation parameters:   0.9990  0.0000\n"), std::string::npos);
    EXPECT_NE(out.listing.find(" => Further shape parameters (S_L and D_L):   0.00000   0.00000\n"
                               "    S_L is source width/detector distance\n"
                               "    D_L is detector width/detector distance\n"),
              std::string::npos);
    EXPECT_EQ(out.screen, (std::vector<std::string>{" => Scale factor fixed for phase:   1",
                                                     " =>  Input X and/or Y parameters negative!",
                                                     " =>                 (value fixed at 0.001)"}));
    EXPECT_EQ(V(15), 0.001f);
    EXPECT_EQ(V(16), 0.1f);
    EXPECT_EQ(V(12), 0.999f);
    EXPECT_EQ(C(1), 0.0f);
}

// The change from 1 to 0.999 needs both conditions, so each case takes one away. A code of 0.1 is
// not zero but still counts as fixed.
TEST_F(ProfileReport, Pref1OfOneKeptWhenFixedOrNotMarchDollase) {
    struct Case {
        int nor;
        float code;
    } cases[] = {{1, 0.1f}, {0, 21.0f}};
    for (const Case& c : cases) {
        SetUp();
        Per_Pattern_Block[0].Nor = c.nor;
        C(12) = c.code;
        Report(1);
        EXPECT_EQ(V(12), 1.0f) << c.nor;
    }
}

// Domain fractions, six to a line, from slots 2, 3, 4, 5, 12, 20 on.
TEST_F(ProfileReport, DomainFractionLines) {
    // The number of fractions is one less than the number of domains: 8 domains give 7 fractions,
    // six on the first line and one on the second. One domain leaves the heading without values,
    // and 25 domains give no fraction lines at all.
    struct Case {
        int domains;
        std::string lines;
    } cases[] = {
        {1, " => Domain Fractions ( 1: 5): \n"},
        {3, " => Domain Fractions ( 1: 5):    0.020   0.030\n"},
        {8, " => Domain Fractions ( 1: 6):    0.020   0.030   0.040   0.050   0.120   0.200\n"
            "                     ( 7:12):    0.210\n"},
        {14, " => Domain Fractions ( 1: 6):    0.020   0.030   0.040   0.050   0.120   0.200\n"
             "                     ( 7:12):    0.210   0.220   0.230   0.240   0.250   0.260\n"
             "                     (13:18):    0.270\n"},
        {20, " => Domain Fractions ( 1: 6):    0.020   0.030   0.040   0.050   0.120   0.200\n"
             "                     ( 7:12):    0.210   0.220   0.230   0.240   0.250   0.260\n"
             "                     (13:18):    0.270   0.280   0.290   0.300   0.310   0.320\n"
             "                     (19:24):    0.330\n"},
        {25, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        Pair(1, 1).Irf = 4;
        Phase[0].N_Domains = c.domains;
        // Each value is its slot number over 100, so the printed text tells which slot it came
        // from: 0.120 is slot 12 and 0.200 is slot 20, which shows the jumps after slots 5 and 12.
        for (int s = 1; s <= 40; ++s) V(s) = float(s) / 100.0f;
        const std::string out = Report(1).listing;
        EXPECT_EQ(out.substr(0, out.find(" => Extinction")),
                  "\n =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1\n"
                  " ==> Scale and Domain Fractions:\n"
                  " => Scale factor :    0.010\n" +
                      c.lines)
            << c.domains;
    }
}

TEST_F(ProfileReport, IntegratedScaleFactorsAndHeaders) {
    // Scale factors are printed six to a line, so 7, 13 and 19 are the smallest counts that start
    // a second, third and fourth line. The absent strings make sure that no further line is begun.
    struct Case {
        int irf, scales;
        const char* header;
        std::vector<std::string> present, absent;
    } cases[] = {
        {4, 7, " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1", {"( 7:12)"}, {"(13:18)"}},
        {4, 13, " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1", {"( 7:12)", "(13:18)"}, {"(19:24)"}},
        {4, 19, " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1", {"(13:18)", "(19:24)"}, {}},
        // Irf = -4: the profile header, the integrated-intensity block
        {-4, 1, " =>-------> PROFILE PARAMETERS FOR PATTERN:  1", {"Scale factors ( 1: 6)"}, {"( 7:12)", "Halfwidth"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Pair(1, 1).Irf = c.irf;
        Pair(1, 1).Num_ScaleFact = c.scales;
        V(35) = 0.5f;
        const std::string out = Report(1).listing;
        // The listing starts with a newline, so the header begins at position 1. The position of
        // the next newline serves as a length, which from position 1 ends on that newline and
        // includes it.
        EXPECT_EQ(out.substr(1, out.find('\n', 1)), std::string(c.header) + "\n");
        for (const auto& s : c.present) EXPECT_NE(out.find(s), std::string::npos) << c.scales << s;
        for (const auto& s : c.absent) EXPECT_EQ(out.find(s), std::string::npos) << c.scales << s;
        EXPECT_NE(out.find(Expected_Lines("profile_scales.txt").at(1) + "\n"), std::string::npos);
        EXPECT_NE(out.find(" => Lambda/2    parameters:         0.5000\n"), std::string::npos);
    }
}

TEST_F(ProfileReport, SizeConditionsAndHarmonics) {
    Phase_Record& ph = Phase[0];
    ph.Size_Model = -2;
    // The first three integers come out at the end of the line as the additional condition; the
    // five reals are the factors of H, K, L and n and the offset after "+/-". Condition 1 takes
    // its size parameter and code from slot 51, condition 2 from slot 52.
    ph.Size_Conditions[0] = {{1, 0, 0}, {1.0f, 0.0f, 0.0f, 2.0f, 0.0f}};
    ph.Size_Conditions[1] = {{0, 1, 1}, {0.0f, 1.0f, 1.0f, 2.0f, 1.0f}};
    V(51) = 0.25f;
    C(51) = 31.0f;
    V(52) = 0.5f;
    std::string out = Report(1).listing;
    EXPECT_NE(out.find(" => The -2th model for size is used\n"), std::string::npos);
    EXPECT_NE(out.find(" => Size-Broadening hkl-conditions and corresponding size parameter (p=1000/D): \n"
                       "     1.00 H +   0.00 K +   0.00 L =   2.00 n +/-   0.00 ;    Size-param:     0.25000"
                       "  Code:     31.000  Additional condition:  1  0  0\n"
                       "     0.00 H +   1.00 K +   1.00 L =   2.00 n +/-   1.00 ;    Size-param:     0.50000"
                       "  Code:      0.000  Additional condition:  0  1  1\n"),
              std::string::npos)
        << out;

    // Clears the code 31 of slot 51, which would otherwise appear in the first row of codes below,
    // where zeros are expected.
    SetUp();
    Phase[0].Size_Model = 15;
    // Slots 51 to 59 hold 0.1 to 0.9, so the order of the nine coefficients can be read from the
    // output: six in the first block and three in the second, each row followed by its codes.
    for (int s = 51; s <= 59; ++s) V(s) = float(s - 50) / 10.0f;
    out = Report(1).listing;
    EXPECT_NE(out.find(" => Coefficients of Spherical Harmonics for anisotropic size \n"
                       "    broadening for a monoclinic lattice (b-unique)\n"
                       "    Y00        Y22+        Y22-       Y20         Y44+      Y44-\n"
                       "   0.100000   0.200000   0.300000   0.400000   0.500000   0.600000\n"
                       "     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000\n"
                       "    Y42+       Y42-        Y40\n"
                       "   0.700000   0.800000   0.900000\n"
                       "     0.0000     0.0000     0.0000\n"),
              std::string::npos)
        << out;

    // models without further lines: only the model line and its text
    for (int model : {-12, 5, 23}) {
        SetUp();
        Phase[0].Size_Model = model;
        out = Report(1).listing;
        EXPECT_EQ(out.find("Size-Broadening"), std::string::npos) << model;
        EXPECT_EQ(out.find("Harmonics"), std::string::npos) << model;
        EXPECT_EQ(out.find("axis:"), std::string::npos) << model;
    }
}

TEST_F(ProfileReport, ShiftModels) {
    Phase_Record& ph = Phase[0];
    ph.ModS = -3;
    // The numbers are the factors of H, K, L and n and the offset: {1, 0, 0, 2, 0} prints as 1H +
    // 0K + 0L = 2n +/- 0. A condition of zeros is still listed.
    ph.Shift_Conditions[0] = {1, 0, 0, 2, 0};
    ph.Shift_Conditions[1] = {0, 0, 0, 0, 0};
    ph.Shift_Conditions[2] = {0, 0, 0, 1, 1};
    V(38) = 0.1f;
    // The parameters of the conditions start at slot 64, apart from the general shift parameters,
    // the first of which is slot 38.
    V(64) = 0.01f;
    C(64) = 41.0f;
    std::string out = Report(1, {Codewords, Shift_Text}).listing;
    EXPECT_NE(out.find("\n\n => The -3th model for hkl-dependent Shift is used\n"
                       " => Shift parameters:    0.10000   0.00000   0.00000\n"
                       "              Codes :    0.00000   0.00000   0.00000\n"
                       " => Shift conditions and shift parameters\n"
                       "     1H +   0K +   0L =   2n +/-   0 ;    Shift-param:     0.01000  Code:     41.000\n"
                       "     0H +   0K +   0L =   0n +/-   0 ;    Shift-param:     0.00000  Code:      0.000\n"
                       "     0H +   0K +   0L =   1n +/-   1 ;    Shift-param:     0.00000  Code:      0.000\n"),
              std::string::npos)
        << out;
    // The test never sets this count, so it is the report that stores it in the phase record.
    EXPECT_EQ(ph.Shift_General_Count, 2);
    // The order matters here: codewords are handled before the shift text, and the shift hook
    // receives the signed model number.
    EXPECT_EQ(Calls, (std::vector<std::string>{"codewords 1 1", "shift -3"}));

    for (int model : {1, -1}) {
        SetUp();
        Phase[0].ModS = model;
        // The axis has four components, but the line ends after the third.
        Phase[0].Shift_Axis = {0.0f, 0.0f, 1.0f, 0.0f};
        out = Report(1).listing;
        EXPECT_NE(out.find(" => Shift-cos(1) or Shift-sin(-1) axis:   0.0000  0.0000  1.0000\n"), std::string::npos)
            << model;
    }
}

TEST_F(ProfileReport, TimeOfFlightAndMarchDollase) {
    // Together with Npr = 9 this switches the labels to time of flight. The slots stay the same:
    // 0.6 in slot 17, printed as ETA in the first test, is now the extinction parameter, and slots
    // 3 to 5 are the variances.
    Per_Pattern_Block[0].Uni = 1;
    Per_Pattern_Block[0].Npr = 9;
    Per_Pattern_Block[0].Nor = 2;
    Pair(1, 1).naxes = 2;
    Pair(1, 1).N_Int_steps = 10;
    Pair(1, 1).PO_Axis_Direction[0] = {0.0f, 0.0f, 1.0f};
    Pair(1, 1).PO_Axis_Direction[1] = {1.0f, 1.0f, 0.0f};
    // Each axis takes two slots, first the March-Dollase coefficient and then its fraction: 85 and
    // 86 for the first axis, 87 and 88 for the second.
    V(85) = 1.1f;
    C(85) = 51.0f;
    V(86) = 0.7f;
    V(87) = 0.9f;
    V(88) = 0.3f;
    const std::string out = Report(1).listing;
    EXPECT_NE(out.find(" => T.O.F. Extinction parameter:   0.6000\n"), std::string::npos);
    EXPECT_NE(out.find(" => T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0:      0.01000    -0.02000     0.03000\n"),
              std::string::npos);
    EXPECT_EQ(out.find("Halfwidth"), std::string::npos);
    EXPECT_NE(out.find(" =>  March-Dollase multi-axial model for preferred orientation (naxes, NOrstp)\n"
                       "     2    10\n"
                       "!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)\n"
                       "  0.00  0.00  1.00      1.1000   51.000      0.7000    0.000\n"
                       "  1.00  1.00  0.00      0.9000    0.000      0.3000    0.000\n"),
              std::string::npos)
        << out;
}

TEST_F(ProfileReport, LocalFrameOfAnOrbitalAtom) {
    Phase[0].Nat = 2;
    // SetUp does not clear the atom table, so the two entries used here are reset by hand.
    Atom[0] = Atom_Record{};
    Atom[1] = Atom_Record{};
    Atom[0].Atom = "Fe1";
    Atom[0].Typ = "MULT";
    Atom[0].Spc = 1;
    Atom[1].Atom = "O1";
    Atom[1].Typ = "XRAY";
    // Replaces the fixture's monoclinic cell by one with right angles, whose axes lie along the
    // cartesian ones, so the matrix expected below is a plain rotation.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, Phase[0].Cell, "A");
    Job.Orbital_Frame[0].Local_Frame_Angle = 90.0f;
    Job.Orbital_Frame[0].Local_Frame_Axis = {0.0f, 0.0f, 1.0f};
    const std::string out = Report(1).listing;
    // minus 90 degrees about z
    EXPECT_NE(out.find(" => Rotation matrix to local cartesian axis for atom: Fe1     MULT\n"
                       "      0.0000      1.0000      0.0000\n"
                       "     -1.0000      0.0000      0.0000\n"
                       "      0.0000      0.0000      1.0000\n"),
              std::string::npos)
        << out;
    // The second atom has another type and must not get a matrix, though it belongs to the same
    // phase.
    EXPECT_EQ(out.find("atom: O1"), std::string::npos);
}

}  // namespace
