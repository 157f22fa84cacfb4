/*
 * Runs the report writers of the pattern set-up on hand-filled records and compares the text they
 * produce, mostly character for character, on unit 7 (the listing) and unit 8 (the summary). The
 * writers take their input from global state: the job record, the per-pattern block and the
 * weighting array, which the fixture puts back to defaults before each test. A test fills the
 * fields it needs, opens the units, calls one or more writers and reads the text back. Several
 * writers also change the records, so the tests check those results too, such as the X-ray flag,
 * the cycle count and the zeroed background codes. Fatal conditions are checked through the thrown
 * stop and the captured screen lines.
 */
#include "refinement/setup/pattern_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

// Patterns are numbered from 1 as in the report, while the block is indexed from 0, so Pattern(1)
// is element 0. p must be at least 1: 0 would turn into a huge index through the cast. The result
// is a reference, so assigning through it changes the global record that the writers read.
Pattern_Record& Pattern(int p) { return Per_Pattern_Block[std::size_t(p - 1)]; }

// Gives the text exactly the asked width: shorter text is filled with blanks on the right and
// longer text is cut. "a.dat" at width 512 becomes 5 characters and 507 blanks, which is how the
// fixed-width fields of the parameter file are matched.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// An X-ray constant-wavelength pattern with a polynomial background, as a control file
// commonly gives it.
void Xray_Pattern_Setup(Pattern_Record& r) {
    // Sets just these nine fields and leaves the rest of the record alone. A loop that calls this
    // without a full reset therefore keeps muR, Iabscor, the file name and so on from the round
    // before, and has to set them itself.
    r.Job = 0;
    r.Npr = 7;
    r.Nba = 0;
    r.Nba_Sign = 1;
    r.Nor = 1;
    r.Nex = 1;
    r.Uni = 0;
    r.Ilo = 0;
    r.Ins = 10;
}

// The records under test are global, so whatever one test leaves behind would reach the next.
// Tests that loop over cases call SetUp themselves when a row must not inherit fields from the row
// before.
class PatternReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Three records are reset because no test here goes beyond pattern 3. A test that uses a
        // higher pattern number must raise this limit, or it may see values left by an earlier
        // test.
        for (int p = 1; p <= 3; ++p) Pattern(p) = Pattern_Record{};
        Job = Job_Control_Record{};
        Job.NPATT = 1;
        Job.Nph = 1;
        // One default scheme per possible pattern. The defaults matter: the weighting test leaves
        // the sixth coefficient unset and expects it to print as 0.3333.
        Reflection_Arrays.WGHT.assign(Max_Patterns, Weighting_Scheme{});
    }
    void TearDown() override {
        // Units 2 and 3 are the symmetry and parameter files, 7 and 8 the listing and summary.
        // Closing them here covers a test that ends early, for example through a failed ASSERT, so
        // that the next test does not find a unit still open.
        for (int unit : {2, 3, 7, 8}) runtime::Close(unit);
    }
};

// The fixed text " => DAT file code: " takes columns 1 to 19, which leaves columns 20 to 39 for
// name and extension. The second name with its extension has 32 characters and would reach column
// 51, so 20 of them survive in front of the contribution.
TEST_F(PatternReport, DataFileLinesPlaceTheContributionAtColumn40) {
    Job.NPATT = 3;
    Pattern(1).Data_File_Name = "lab_cu";
    Pattern(1).Data_File_Extension = ".dat";
    Pattern(2).Data_File_Name = "averyveryverylongname_of_data";
    Pattern(2).Data_File_Extension = ".xy";
    // Patterns 1 and 3 leave W_PAT at the record's default, which the expected lines show as
    // 1.0000.
    Pattern(2).W_PAT = 0.5f;
    Pattern(3).Data_File_Name = "";  // no name: one blank stands for it
    // Both units have to be open before the writer runs, since it writes the same lines to each of
    // them.
    test_support::Report_File listing(7, "prep_dat_out"), summary(8, "prep_dat_sum");
    Write_Data_File_Lines(Process_Job);
    // A name that runs past column 39 is overwritten from there on.
    const std::string expected =
        " => DAT file code: lab_cu.dat           -> Relative contribution: 1.0000\n"
        " => DAT file code: averyveryverylongnam -> Relative contribution: 0.5000\n"
        " => DAT file code:                      -> Relative contribution: 1.0000\n";
    EXPECT_EQ(listing.Output(), expected);
    EXPECT_EQ(summary.Output(), expected);
}

// The word is matched in capitals and at the first character, so "Comment kept" and " COMM not at
// start" come back unchanged. Just the four letters and the trailing blanks go: "COMM  Cubic test
// " keeps its two inner blanks and becomes "  Cubic test".
TEST_F(PatternReport, TitleLosesALeadingCommOnly) {
    struct Case {
        const char* title;
        const char* reported;
    } cases[] = {
        {"COMM  Cubic test   ", "  Cubic test"},
        {"Comment kept", "Comment kept"},
        {" COMM not at start", " COMM not at start"},
        {"COMM", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Report_Title(c.title), c.reported) << c.title;
    Job.Title = "COMM Sample 1";
    test_support::Report_File summary(8, "prep_title_sum");
    Write_Run_Title_To_Summary(Process_Job);
    // The blank after the colon belongs to the title, being the one that followed COMM. The writer
    // adds none of its own, as the X-ray section test shows with two blanks there.
    EXPECT_EQ(summary.Output(), " => Title: Sample 1\n");
}

// A calculation job given a data file on the command line, or refinement codes, says that
// neither is used; a refinement job, or a calculation without them, says nothing.
TEST_F(PatternReport, CalculationJobSaysDataAndCodesAreNotUsed) {
    // notes holds the messages a row must produce; an empty list means that no calculation note
    // may appear at all.
    struct Case {
        int job;
        bool data;
        int refined;
        std::vector<std::string> notes;
    };
    // The file is named by joining name and extension, "mnf2" and ".xye". The job number is part
    // of the text, so the notes fit rows with Job 3.
    const std::string data_note =
        " => Calculation job (Job 3): the data file mnf2.xye is not used; set Job 0 (X-rays) or 1 (neutrons) to refine "
        "against it\n";
    const std::string codes_note =
        " => Calculation job (Job 3): the refinement codes are not used; set Job 0 (X-rays) or 1 (neutrons) to refine\n";
    // The rows are: both notes, a calculation with nothing to complain about, a refinement job
    // that really uses the data and the codes, and a calculation with a data file but no codes.
    const std::vector<Case> cases = {
        {3, true, 2, {data_note, codes_note}}, {3, false, 0, {}}, {1, true, 2, {}}, {3, true, 0, {data_note}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.job) + (c.data ? " data " : " ") + std::to_string(c.refined));
        Xray_Pattern_Setup(Pattern(1));
        // This must come after Xray_Pattern_Setup, which puts Job back to 0.
        Pattern(1).Job = c.job;
        Pattern(1).Data_File_Name = "mnf2";
        Pattern(1).Data_File_Extension = ".xye";
        Job.Command_Line_Data_File = c.data;
        Job.N_Refined_Parameters = c.refined;
        test_support::Report_File listing(7, "prep_calc_out"), summary(8, "prep_calc_sum");
        Write_Pattern_Conditions(Process_Job, 1);
        const std::string out = listing.Output();
        // First checks that some note is present exactly when the row expects one, then looks up
        // each expected note in full. For the Job 1 row, finding the common beginning of the notes
        // anywhere is already an error.
        EXPECT_EQ(out.find(" => Calculation job") != std::string::npos, !c.notes.empty()) << out;
        for (const std::string& note : c.notes) EXPECT_NE(out.find(note), std::string::npos) << out;
    }
}

// Fixes the whole section, including order and blank lines. The summary gets a shorter form:
// heading, job type, geometry and the number of the profile function. Title, counts, weights,
// asymmetry, background and the profile references are expected in the listing alone.
TEST_F(PatternReport, XrayPatternSectionInFull) {
    Xray_Pattern_Setup(Pattern(1));
    Job.Title = "COMM  Test sample";
    test_support::Report_File listing(7, "prep_xray_out"), summary(8, "prep_xray_sum");
    Write_Pattern_Conditions(Process_Job, 1);
    EXPECT_EQ(listing.Output(),
              "\n"
              " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1\n"
              "\n"
              " => Global Refinement of X-ray powder diffraction data\n"
              "    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)\n"
              " => Title:  Test sample\n"
              " => Number of phases:    1\n"
              " => Number of excluded regions:    1\n"
              " => Number of scattering factors supplied:    0\n"
              " => March-Dollase model for preferred orientation\n"
              " => Conventional weights: w=1.0/Variance(yobs)\n"
              " => Asymmetry correction as in J.F.Berar & G.Baldinozzi, J. Appl. Cryst. 26, 128 (1993)\n"
              " => Background refined by polynomial function\n"
              " => The    7th default profile function was selected\n"
              " => T-C-H Pseudo-Voigt function \n"
              "    This function is convoluted with asymmetry due to axial \n"
              "    divergence as formulated by: \n"
              "    C.J. van Laar and W.B. Yelon, J. Appl. Cryst. 17, 47 (1984)\n"
              "    and using the method of:\n"
              "    L.W. Finger, D.E. Cox and A.P. Jephcoat, J. Appl. Cryst. 27, 892 (1994)\n"
              "    Adapted from the routine PROFVAL: L.W. Finger, J. Appl. Cryst. 31, 111 (1998)\n");
    EXPECT_EQ(summary.Output(),
              "\n"
              " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1\n"
              "\n"
              " => Global Refinement of X-ray powder diffraction data\n"
              "    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)\n"
              " => The    7th default profile function was selected\n");
    // Besides writing text, the call stores results in the records: the X-ray flag, and the job
    // type line without its line end. Write_Cycles_And_Background is tested further down with this
    // flag set, so the order of the two calls matters in a run.
    EXPECT_EQ(Pattern(1).Xray_Pattern, 1);
    EXPECT_EQ(Job.Job_Description, " => Global Refinement of X-ray powder diffraction data");
}

// Profile function 8 names the file its numerical profile is read from: the job's own
// "<code>.shp" when there is one, else the shared GLOBAL.SHP.
TEST_F(PatternReport, NumericalProfileLineNamesTheFileRead) {
    test_support::Scratch_Directory dir("pattern_report_shp", true);
    Job.Control_File_Code = "s";
    struct Case {
        bool own_file;
        const char* line;
    } cases[] = {
        {true, " => Numerical profile provided by user in file s.shp"},
        {false, " => Numerical profile provided by user in file GLOBAL.SHP"},
    };
    for (const Case& c : cases) {
        // The first row leaves s.shp behind. Without this removal the second row would still find
        // the job's own file and would not reach the shared one.
        std::filesystem::remove("s.shp");
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the writer looks for the file.
        if (c.own_file) std::ofstream("s.shp") << "profile\n";
        // The shared file is there in both rounds, so the first row also shows that the job's own
        // file wins when both exist. On disk the name is in lower case, while the report line
        // gives it in capitals.
        std::ofstream("global.shp") << "shared profile\n";
        Xray_Pattern_Setup(Pattern(1));
        Pattern(1).Npr = 8;
        test_support::Report_File listing(7, "prep_shp_out");
        Write_Pattern_Conditions(Process_Job, 1);
        EXPECT_NE(listing.Output().find(std::string(c.line) + "\n"), std::string::npos) << c.line << "\n" << listing.Output();
    }
}

// The summary's share of a pattern section shows the job type, geometry and abscissa lines
// each kind of pattern gets.
TEST_F(PatternReport, JobTypeLinesByKindOfPattern) {
    const std::string head = "\n ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1\n\n";
    const std::string profile = " => The    5th default profile function was selected\n";
    // The rows show how the fields combine. Uni 1, 2 and 4 each add an abscissa line and 0 adds
    // none; Ilo 2, 3 and -2 pick different geometry lines. The profile line is expected just where
    // Int is false and Cry is 0. Jobs 2 and 3 have no job type line in the summary.
    struct Case {
        const char* what;
        int job, cry, uni, ilo, cor;
        bool integrated;
        std::string summary;
        int xray;
    } cases[] = {
        {"X-ray, energy dispersive", 0, 0, 2, 2, 0, false,
         head + " => Global Refinement of X-ray powder diffraction data\n => Energy Dispersive X-ray data\n"
                "    Transmission Geometry (Flat Sample)\n => Abcisa variable is Energy in Kev\n" + profile,
         1},
        {"neutron time of flight", -1, 0, 1, 0, 0, false,
         head + " => Global Refinement of neutron powder data \n => Neutron Time-Of-Flight data\n"
                " => Abcisa variable is T.O.F. in microsecs\n" + profile,
         0},
        {"electron data with Int keep the powder line", 4, 0, 0, 0, 0, true,
         head + " => Global Refinement of Electron diffraction data \n", 0},
        {"electron structure factors", -4, 1, 0, 0, 0, false,
         head + " => Refinement/Calculation of Electron Diffraction integrated intensity data\n"
                " => Calculation of Electron Diffraction structure factors\n",
         0},
        {"X-ray calculation", 2, 0, 0, 3, 0, false, head + "    Synchrotron Debye-Scherrer Geometry\n" + profile, 1},
        {"neutron single crystal with corrections", 1, 1, 0, 0, 1, false,
         head + " => Refinement/Calculation of Neutron integrated intensity(Laue or monochromatic) data or Flipping "
                "Ratios\n => Intensities corrections in file *.cor\n",
         0},
        {"X-ray integrated intensities", 0, 0, 0, -2, 0, true,
         head + " => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)\n"
                "    Debye-Scherrer Geometry (X-rays)\n",
         1},
        {"neutron calculation", 3, 0, 4, 0, 0, false, head + " => Abcisa variable is S in recipr. Angstr\n" + profile,
         0},
    };
    for (const Case& c : cases) {
        // A full reset for each row, because Cry, Cor, Int and the X-ray flag of the row before
        // would otherwise carry over.
        SetUp();
        Pattern_Record& r = Pattern(1);
        r.Job = c.job;
        r.Uni = c.uni;
        r.Ilo = c.ilo;
        r.Cor = c.cor;
        r.Int = c.integrated;
        // The same profile function is set in all rows, so its absence from a row's summary comes
        // from the kind of data and not from an unset field.
        r.Npr = 5;
        r.Nba_Sign = 1;
        Job.Cry = c.cry;
        test_support::Report_File listing(7, "prep_kind_out"), summary(8, "prep_kind_sum");
        Write_Pattern_Conditions(Process_Job, 1);
        EXPECT_EQ(summary.Output(), c.summary) << c.what;
        // The flag is an output of the call: 1 for the rows with Job 0 and 2, and 0 for the
        // neutron and electron jobs.
        EXPECT_EQ(r.Xray_Pattern, c.xray) << c.what;
    }
}

// The background kind is held as a size and a sign, and both are needed to tell kinds apart: 2
// with sign 1 means two interpolated points, 2 with sign -1 means Fourier filtering. The call also
// derives the file flag, true here for 1 with sign 1 and for 2 and 3 with sign -1, and sets Ppl to
// 2 for Fourier filtering.
TEST_F(PatternReport, BackgroundKindsAndTheFileFlag) {
    struct Case {
        int nba, sign;
        bool from_file;
        const char* line;
        int ppl;
    } cases[] = {
        {0, 1, false, " => Background refined by polynomial function", 0},
        {1, 1, true, " => Background read from file", 0},
        {1, -1, false, " => Background refined by Debye-like and Polynomial functions", 0},
        {2, -1, true, " => Background adjusted by Fourier filtering ", 2},
        {3, -1, true, " => Background adjusted by 12-terms polynomial function ", 0},
        {4, -1, false, " => Background adjusted by 12/18-terms cosine Fourier series ", 0},
        {5, -1, false, " => Background adjusted by 24-terms Chebychev polynomials ", 0},
        {7, -1, false, " => Background interpolated by cubic splines between the    7 points given", 0},
        {2, 1, false, " => Background linearly interpolated between the    2 points given", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Xray_Pattern_Setup(Pattern(1));
        Pattern(1).Nba = c.nba;
        Pattern(1).Nba_Sign = c.sign;
        test_support::Report_File listing(7, "prep_bkg_out"), summary(8, "prep_bkg_sum");
        Write_Pattern_Conditions(Process_Job, 1);
        const std::string out = listing.Output();
        // The line ends on both sides make this a match of the complete line, so extra text before
        // or after the expected wording fails.
        EXPECT_NE(out.find("\n" + std::string(c.line) + "\n"), std::string::npos) << c.nba << " " << c.sign;
        EXPECT_EQ(Pattern(1).Background_From_File, c.from_file) << c.nba << " " << c.sign;
        EXPECT_EQ(Pattern(1).Ppl, c.ppl) << c.nba << " " << c.sign;
    }
}

// A powder pattern prints four of the six coefficients, headed a, b, d and f, which are elements
// 0, 1, 3 and 5. Integrated data print all six.
TEST_F(PatternReport, WeightingSchemesWithTheirCoefficients) {
    Xray_Pattern_Setup(Pattern(1));
    Pattern(1).Iwg = 3;
    Reflection_Arrays.WGHT[0].Coefficient[0] = 0.1f;
    Reflection_Arrays.WGHT[0].Coefficient[1] = 2.5f;
    // Element 3 is the third number on the powder line and the fourth on the integrated one, so a
    // mix-up of the two selections shows up.
    Reflection_Arrays.WGHT[0].Coefficient[3] = -1.0f;
    {
        // The inner scope ends the life of these two report files before the same units and file
        // names are opened again for the second half.
        test_support::Report_File listing(7, "prep_wght_out"), summary(8, "prep_wght_sum");
        Write_Pattern_Conditions(Process_Job, 1);
        const std::string out = listing.Output();
        EXPECT_NE(out.find("\n    User=gigen weighting coefficients:   a        b        d        f\n"
                           "    WGHT                               0.1000   2.5000  -1.0000   0.3333\n"),
                  std::string::npos)
            << out;
    }
    // With Int set, elements 2 and 4 appear as well. They were not set here and print as 0.0000
    // between the others.
    Pattern(1).Int = true;
    test_support::Report_File listing(7, "prep_wght_out"), summary(8, "prep_wght_sum");
    Write_Pattern_Conditions(Process_Job, 1);
    const std::string out = listing.Output();
    EXPECT_NE(out.find("    WGHT                               0.1000   2.5000   0.0000  -1.0000   0.0000   0.3333\n"),
              std::string::npos)
        << out;
}

// Each row holds one condition that must stop the run. Three writers are called in turn and the
// first stop skips the rest, so a row need not say which of them finds the fault.
TEST_F(PatternReport, FatalConditionsStopWithTheirMessage) {
    struct Case {
        const char* message;
        int job, cry, nre, sym;
    } cases[] = {
        {"Invalid JOBTYP", 5, 0, 0, 0},
        {"Montecarlo search for 0 parameters???", 0, 2, 0, 0},
        {"Simulated Annealing for 0 parameters???", 0, 3, 0, 0},
        {" => Error opening file: /nonexistent_refinora_dir/job.sym Unit:3", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Pattern(1).Job = c.job;
        Job.Cry = c.cry;
        Job.Nre = c.nre;
        Job.Sym = c.sym;
        // Set for all rows, but it matters for the last one: Sym 1 makes the writer open this code
        // with ".sym" added, on unit 3, and the open fails because the directory does not exist.
        Job.Control_File_Code = "/nonexistent_refinora_dir/job";
        test_support::Report_File listing(7, "prep_fatal_out"), summary(8, "prep_fatal_sum");
        // A new capture for each row, in place before the writers run, so that the last line
        // examined below belongs to this row.
        Screen_Message_Capture screen;
        EXPECT_THROW(
            {
                Write_Pattern_Conditions(Process_Job, 1);
                Write_Search_And_Restraint_Lines(Process_Job);
                Write_Input_Output_Options(Process_Job);
            },
            Refinement_Model::Refinement_Stop)
            << c.message;
        // An ASSERT and not an EXPECT, because calling back() on an empty list is undefined; the
        // test has to end here if nothing was shown.
        ASSERT_FALSE(screen.Lines().empty());
        EXPECT_NE(screen.Lines().back().find(c.message), std::string::npos) << screen.Lines().back();
    }
    // A search over some parameters goes on.
    SetUp();
    Job.Cry = 3;
    Job.Nre = 4;
    test_support::Report_File listing(7, "prep_fatal_out"), summary(8, "prep_fatal_sum");
    EXPECT_NO_THROW(Write_Search_And_Restraint_Lines(Process_Job));
    EXPECT_EQ(summary.Output(), " => Simulated Annealing for a number of   4 parameters\n");
}

// Terms are joined by " + " whatever their sign, so a negative coefficient prints as "+ -0.5000".
// The arrow follows the last term. A restraint with no coefficients has neither terms nor arrow,
// and its line holds just the value and its sigma.
TEST_F(PatternReport, LinearRestraintsEndInAnArrow) {
    Job.NLI = 2;
    Linear_Restraint_Record& a = Job.Linear_Restraint[0];
    a.Identifier = "occ_sum";
    a.N_Coeff = 2;
    a.Restraint_Coeff = {1.0f, -0.5f};
    a.Param_Number = {3, 12};
    a.Restraint_Value = 1.5f;
    a.Restraint_Sigma = 0.01f;
    Linear_Restraint_Record& b = Job.Linear_Restraint[1];
    // Names fill a field of eight characters: "occ_sum" gets one blank and "none" gets four before
    // the word that follows.
    b.Identifier = "none";
    b.N_Coeff = 0;
    test_support::Report_File listing(7, "prep_nli_out"), summary(8, "prep_nli_sum");
    Write_Search_And_Restraint_Lines(Process_Job);
    EXPECT_EQ(listing.Output(),
              "\n"
              " ==>  GLOBAL LINEAR RESTRAINTS\n"
              "\n"
              " =>  A set of   2 linear restraints have been provided:\n"
              "    Restraint named: occ_sum  with   2 coefficients\n"
              "  1.0000 * Par(  3) + -0.5000 * Par( 12) ->   1.50000+/-   0.01000\n"
              "    Restraint named: none     with   0 coefficients\n"
              "   0.00000+/-   0.00000\n");
}

// Pattern 1 is an X-ray pattern with wavelengths, and pattern 2 a time-of-flight one with another
// absorption type. Together they show which lines depend on the pattern and how the per-pattern
// rows of the parameter file are repeated.
TEST_F(PatternReport, SymmetryAndParameterFilesGetTitleAndHeader) {
    test_support::Scratch_Directory dir("prep_files", true);
    Job.NPATT = 2;
    // Two phases are needed for the merged reflection list line that Ls3 asks for. With a single
    // phase the writer clears Ls3, as the monochromator test below checks.
    Job.Nph = 2;
    Job.Sym = 1;
    Job.Rpa = 1;
    Job.Nre = 3;
    Job.Mat = 1;
    Job.N_Refined_Parameters = 5;
    Job.Title = "COMM Two patterns";
    Job.Control_File_Code = "job";
    Job.Date_Time_Text = "Date: 19/12/2026  Time: 15:00:00";
    Xray_Pattern_Setup(Pattern(1));
    Pattern(1).Data_File_Name = "a.dat";
    Pattern(1).Ipr = 2;
    Pattern(1).Ls3 = 1;
    Pattern(1).Lambda1 = 1.5406f;
    Pattern(1).Lambda2 = 1.5444f;
    Pattern(1).Ratio = 0.5f;
    Pattern(1).AsyLim = 40.0f;
    Pattern(1).Wdt = 20.0f;
    Pattern(1).Cthm = 0.7998f;
    Pattern(2).Data_File_Name = "b.dat";
    Pattern(2).Job = -1;
    Pattern(2).Uni = 1;
    Pattern(2).Ins = 12;
    Pattern(2).Iabscor = 3;
    Pattern(2).Wdt = 8.0f;
    // The parameter file already exists with one line. The expected text keeps that line first, so
    // the new block must be appended and not written over it.
    std::ofstream("job.rpa") << "earlier run\n";

    test_support::Report_File listing(7, "prep_io_out"), summary(8, "prep_io_sum");
    Write_Input_Output_Options(Process_Job);
    // The writer leaves units 2 and 3 open. They are closed before the files are read, so that all
    // the text has reached the disk.
    runtime::Close(2);
    runtime::Close(3);
    EXPECT_EQ(test_support::Read_File("job.sym"), " Two patterns\n");
    // Job values and pattern values are mixed in this header. MAT comes from the job and is
    // repeated in each pattern's row, while instr is 10 in the first row and 12 in the second. The
    // second data file stands on a line of its own without the "FILES" label. File names are
    // padded to 512 characters and the date to 70.
    EXPECT_EQ(test_support::Read_File("job.rpa"),
              "earlier run\n"
              "TITL  Two patterns\n"
              "FILES => RCF-file : job\n"
              "FILES => DAT-files: " + Padded("a.dat", 512) + "\n" + Padded("b.dat", 512) + "\n" +
                  "DATE & TIME " + Padded(Job.Date_Time_Text, 70) + "\n" +
                  "REM   NPHASE    IDUM   IASG    NRELL   ICRYG \n"
                  "GLB1     2       0       0       3       0\n"
                  "REM   JOBTYP   NPROF  NBCKGD   NEXCRG   NSCAT   NORI\n"
                  "GLB1     0       7       0       1       0       1\n"
                  "GLB1    -1       0       0       0       0       0\n"
                  "REM    IWGT    ILOR   IRESO    ISTEP    IXUNIT  ICORR \n"
                  "GLB2     0       0       0       0       0       0\n"
                  "GLB2     0       0       0       0       1       0\n"
                  "REM   IOT   IPL   IPC   MAT   NXT  lst1  lst2  lst3  NLIN  PL_PRF\n"
                  "OUT1    2     0     0     1     0     0     0     1     0     0\n"
                  "OUT1    0     0     0     1     0     0     0     0     0     0\n"
                  "REM   instr  JCIL  JSY  jlkh  jfou ISHOR ianaly\n"
                  "OUT2   10     1     1     0     0     0     0\n"
                  "OUT2   12     1     1     0     0     0     0\n"
                  "REM    MAT   NXT   NLIN  JCIL  JSY  ISHOR \n"
                  "OUT1    1     0     0     1     1     0\n"
                  "REM    IOT   IPL   IPC  LST1  LST2  LST3  \n"
                  "OUT2    2     0     0     0     0     1\n"
                  "OUT2    0     0     0     0     0     0\n"
                  "REM  PL_PRF INSTR  JLKH JFOU  IANALY\n"
                  "OUT3    0    10     0     0     0\n"
                  "OUT3    0    12     0     0     0\n");
    // Pattern 2 has no wavelength, ratio, monochromator or asymmetry line, and its Iabscor of 3
    // gives a type line in place of the muR values.
    EXPECT_EQ(listing.Output(),
              "\n"
              " ==> INPUT/OUTPUT OPTIONS:\n"
              "\n"
              " => Output Obs and Calc intensities on last cycle\n"
              " => Output Correlation Matrix\n"
              "\n"
              " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:  1\n"
              " => Print merged reflection list\n"
              " => Wavelengths:  1.54060 1.54440\n"
              " => Alpha2/Alpha1 ratio:   0.5000\n"
              " => Cos(Monochromator angle)=  0.79980\n"
              " => Asymmetry correction for angles lower than   40.000 degrees\n"
              " => Absorption correction (AC), muR-eff =   0.0000  0.0000\n"
              " => Base of peaks: 2.0*HW*   20.00\n"
              "\n"
              " => Data read from GSAS file for pattern:  2\n"
              " => Absorption correction type: 3\n"
              " => Base of peaks: 2.0*HW*    8.00\n");
    // The summary leaves out the heading, the output choices, the wavelength ratio and the
    // asymmetry limit. The remaining lines keep the order they have in the listing.
    EXPECT_EQ(summary.Output(),
              "\n"
              " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:  1\n"
              " => Wavelengths:  1.54060 1.54440\n"
              " => Cos(Monochromator angle)=  0.79980\n"
              " => Absorption correction (AC), muR-eff =   0.0000  0.0000\n"
              " => Base of peaks: 2.0*HW*   20.00\n"
              "\n"
              " => Data read from GSAS file for pattern:  2\n"
              " => Absorption correction type: 3\n"
              " => Base of peaks: 2.0*HW*    8.00\n");
}

// Which files are opened and what goes into them first, by the two switches; the parameter
// file is made when it does not exist.
TEST_F(PatternReport, OutputFilesBySwitch) {
    struct Case {
        int sym, rpa;
        bool sym_file, rpa_file;
        const char* sym_text;
    } cases[] = {
        {0, 0, false, false, ""},
        {1, 0, true, false, "Plain title\n"},
        {2, 0, true, false, ""},  // opened for the symmetry report, no title line
        {0, 1, false, true, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        // A new directory for each row. In a shared one, run.sym from the second row would still
        // exist in the fourth, which expects no such file.
        test_support::Scratch_Directory dir("prep_switch", true);
        Job.Sym = c.sym;
        Job.Rpa = c.rpa;
        Job.Title = "Plain title";
        Job.Control_File_Code = "run";
        Job.Cry = 1;
        test_support::Report_File listing(7, "prep_switch_out"), summary(8, "prep_switch_sum");
        Write_Input_Output_Options(Process_Job);
        runtime::Close(2);
        runtime::Close(3);
        EXPECT_EQ(runtime::File_Exists("run.sym"), c.sym_file) << c.sym << " " << c.rpa;
        EXPECT_EQ(runtime::File_Exists("run.rpa"), c.rpa_file) << c.sym << " " << c.rpa;
        // The text is read only where the row expects a file; whether it exists was checked just
        // above.
        if (c.sym_file) {
            EXPECT_EQ(test_support::Read_File("run.sym"), c.sym_text) << c.sym;
        }
        if (c.rpa_file) {
            // Compares the first line alone, 17 characters with its line end, because the rest of
            // the header follows it. The file is new here, so the title comes first, with nothing
            // in front of it.
            EXPECT_EQ(test_support::Read_File("run.rpa").substr(0, 17), "TITL Plain title\n");
        }
    }
}

// Covers the instrument lines that the two-pattern test does not reach. The job has one phase,
// from SetUp, which is what causes Ls3 to be cleared.
TEST_F(PatternReport, InstrumentLinesOfTheMonochromatorAndAbsorption) {
    Xray_Pattern_Setup(Pattern(1));
    Pattern(1).Ins = 4;
    Pattern(1).Cthm = 0.8f;
    Pattern(1).Rpolarz = 0.95f;
    // Kept below 1 so that the two-term formula chosen by Iabscor 2 writes no warning, which would
    // break the exact comparison of the summary.
    Pattern(1).muR = 0.5f;
    Pattern(1).Iabscor = 2;
    Pattern(1).Lambda2_UVW = 1;
    Pattern(1).Ls3 = 1;  // single phase: cleared, never reported
    Pattern(1).Ana = 1;
    Pattern(1).Ls2 = -4;
    test_support::Report_File listing(7, "prep_mono_out"), summary(8, "prep_mono_sum");
    Write_Input_Output_Options(Process_Job);
    // The writer changes the record itself and does not merely skip the line, so code that runs
    // later sees 0.
    EXPECT_EQ(Pattern(1).Ls3, 0);
    EXPECT_EQ(summary.Output(),
              "\n"
              " => Data in BNBL(Synchrotron) format for pattern:  1\n"
              " => Analysis of refinement at the end\n"
              " => Wavelengths:  0.00000 0.00000\n"
              " => Cos(Monochromator angle)=  0.80000\n"
              " => Polarization=  0.95000\n"
              " => Absorption correction (AC), muR-eff =   0.5000  0.0000\n"
              " => AC : Cylinder Debye-Scherrer (Hewat formula)\n"
              " => Base of peaks: 2.0*HW*    0.00\n");
    // The listing text is copied before unit 7 is opened again further down for the second call.
    const std::string out = listing.Output();
    EXPECT_EQ(out.find("merged"), std::string::npos);
    EXPECT_NE(out.find("\n => Plot pattern at each cycle\n"), std::string::npos);
    EXPECT_NE(out.find("\n => Different U,V,W parameters for Lambda(2) will be read\n"), std::string::npos);
    // An instrument code outside the table is noted in the summary only.
    Pattern(1).Ins = 13;
    test_support::Report_File listing2(7, "prep_mono_out"), summary2(8, "prep_mono_sum");
    Write_Input_Output_Options(Process_Job);
    // 45 is the length of the expected text with both line ends: the blank line and the note are
    // the first things the writer puts in the summary for this pattern.
    EXPECT_EQ(summary2.Output().substr(0, 45), "\n => Invalid instr parameter for pattern:  1\n");
    EXPECT_EQ(listing2.Output().find("Invalid"), std::string::npos);
}

// Beyond 1.79 the two-term cylinder formula's transmission rises with muR (at 2theta 180 its
// exponent is least there): muR or 2nd-muR there stops with the way out; 1.79 itself is warned.
TEST_F(PatternReport, TwoTermAbsorptionWhereItRisesIsRefused) {
    // Either value can cause the stop. In the third row muR is 1.0, which is within range, and the
    // second value of 2.0 is the one refused. The last row puts both exactly on the limit, which
    // is still accepted.
    struct Case {
        float mur, second;
        bool stops;
    } cases[] = {{3.0f, 0.0f, true}, {5.0f, 5.0f, true}, {1.0f, 2.0f, true}, {1.79f, 1.79f, false}};
    for (const Case& c : cases) {
        Xray_Pattern_Setup(Pattern(1));
        Pattern(1).muR = c.mur;
        Pattern(1).Second_muR = c.second;
        Pattern(1).Iabscor = 2;
        Refinement_Model::Screen_Message_Capture screen;
        test_support::Report_File listing(7, "prep_hewat_out"), summary(8, "prep_hewat_sum");
        if (!c.stops) {
            EXPECT_NO_THROW(Write_Input_Output_Options(Process_Job)) << c.mur;
            continue;
        }
        EXPECT_THROW(Write_Input_Output_Options(Process_Job), Refinement_Model::Refinement_Stop) << c.mur;
        ASSERT_FALSE(screen.Lines().empty());
        // The message gives the larger of the two values, 2.000 for the third row. F6.3 yields "
        // 2.000" and substr(1) drops the leading blank. This works for values below 10; a row with
        // 10 or more would lose its first digit.
        EXPECT_NE(screen.Lines().back().find("muR = " + runtime::Format("(F6.3)", std::max(c.mur, c.second)).substr(1) +
                                             " is beyond the two-term (Hewat) cylinder formula"),
                  std::string::npos)
            << screen.Lines().back();
        EXPECT_NE(screen.Lines().back().find("give muR negative"), std::string::npos);
    }
}

// A positive muR above 1 selects the two-term cylinder formula, fit for small muR only: the
// summary, the listing and the screen say so; at 1 and with the Lobanov formula they do not.
TEST_F(PatternReport, TwoTermAbsorptionAboveOneIsWarned) {
    const std::string warning = " => W A R N I N G: muR =  1.500 > 1: the two-term formula is for small muR; a negative"
                                " muR selects the Lobanov and Alte da Veiga formula";
    // The second row sits exactly on 1, so the test for a warning must be "greater than". The
    // third has the same muR as the first and differs in Iabscor, which shows that the warning
    // depends on the formula as well as on the value.
    struct Case {
        float mur;
        int iabscor;
        bool warned;
    } cases[] = {{1.5f, 2, true}, {1.0f, 2, false}, {1.5f, 4, false}};
    for (const Case& c : cases) {
        Xray_Pattern_Setup(Pattern(1));
        Pattern(1).muR = c.mur;
        Pattern(1).Iabscor = c.iabscor;
        Refinement_Model::Screen_Message_Capture screen;
        test_support::Report_File listing(7, "prep_mur_out"), summary(8, "prep_mur_sum");
        Write_Input_Output_Options(Process_Job);
        const std::vector<std::string>& lines = screen.Lines();
        // All screen lines are searched, since the run goes on after a warning and it need not be
        // the last one. The first four characters, " => ", are cut off, so the match does not
        // depend on that prefix reaching the screen.
        const bool on_screen = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(warning.substr(4)) != std::string::npos;
        });
        EXPECT_EQ(summary.Output().find(warning + "\n") != std::string::npos, c.warned) << c.mur << summary.Output();
        EXPECT_EQ(listing.Output().find(warning + "\n") != std::string::npos, c.warned) << c.mur;
        EXPECT_EQ(on_screen, c.warned) << c.mur;
    }
}

// One calculation pattern is enough to force a single cycle: pattern 1 is a refinement in all rows
// and the varied job is in pattern 2. Jobs 2, 3 and -3 count as calculations here, while 4 and -4
// keep the 7 cycles. Cry 2 forces one cycle too, and Cry 1 does not.
TEST_F(PatternReport, CyclesForcedToOneForCalculationsAndSearches) {
    struct Case {
        int job, cry, ncy_after;
    } cases[] = {{0, 0, 7}, {3, 0, 1}, {-3, 0, 1}, {2, 0, 1}, {4, 0, 7}, {-4, 0, 7}, {0, 2, 1}, {1, 1, 7}};
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = 2;
        Pattern(1).Job = 0;
        Pattern(2).Job = c.job;
        Job.Cry = c.cry;
        Job.NCY = 7;
        test_support::Report_File listing(7, "prep_ncy_out");
        Write_Cycles_And_Background(Process_Job);
        // The count is changed in the job record as well as in the report, so whatever uses NCY
        // after this call gets the forced value.
        EXPECT_EQ(Job.NCY, c.ncy_after) << c.job << " " << c.cry;
        // The first 28 characters are the blank line and the cycle line with its four-column
        // number; the rest of the listing is left to other tests.
        EXPECT_EQ(listing.Output().substr(0, 28), "\n => Number of cycles: " + runtime::Format("(I4)", c.ncy_after) + "\n")
            << c.job;
    }
}

TEST_F(PatternReport, RelaxationConvergenceAndLowAngleScale) {
    Job.NCY = 5;
    Job.R_at = 0.8f;
    Job.R_an = 0.7f;
    Job.R_pr = 0.6f;
    Job.R_gl = 0.5f;
    Job.Eps = 0.1f;
    Pattern(1).Sent0 = 12.5f;
    Pattern(1).Ilo = 3;
    // Set by hand because Write_Pattern_Conditions, which fills this flag in a run, is not called
    // here.
    Pattern(1).Xray_Pattern = 1;
    {
        test_support::Report_File listing(7, "prep_relax_out");
        Write_Cycles_And_Background(Process_Job);
        EXPECT_EQ(listing.Output(),
                  "\n"
                  " => Number of cycles:    5\n"
                  " => Relaxation factors ==>    for coordinates:  0.80\n"
                  " => for anisotropic temperature factors:  0.70\n"
                  " => for halfwidth/strain/size parameters:  0.60\n"
                  " => for lattice constants and propagation vectors:  0.50\n"
                  " => EPS-value for convergence:    0.1\n"
                  " => Low angle scale factor multiplied by sin(theta)/sin(t0), where t0=   12.50\n");
    }
    // With Cry 1 the factors for halfwidths and for lattice constants are no longer listed, and
    // the other lines stay as they were.
    Job.Cry = 1;
    test_support::Report_File listing(7, "prep_relax_out");
    Write_Cycles_And_Background(Process_Job);
    EXPECT_EQ(listing.Output(),
              "\n"
              " => Number of cycles:    5\n"
              " => Relaxation factors ==>    for coordinates:  0.80\n"
              " => for anisotropic temperature factors:  0.70\n"
              " => EPS-value for convergence:    0.1\n"
              " => Low angle scale factor multiplied by sin(theta)/sin(t0), where t0=   12.50\n");
}

TEST_F(PatternReport, RefinedPointsInsideExcludedRegionsAreFixed) {
    Job.NCY = 1;
    Job.Eps = 0.1f;
    Pattern_Record& r = Pattern(1);
    // Six points joined by splines. Their positions start at element 0 of Background_Position,
    // while their heights and codes start at element 13 of the pattern arrays, so point i belongs
    // to element 13 + i.
    r.Nba = 6;
    r.Nba_Sign = -1;
    r.Background_Refined = true;
    const float positions[] = {5.0f, 10.0f, 20.0f, 30.0f, 35.0f, 80.0f};
    for (int i = 0; i < 6; ++i) {
        r.Background_Position[std::size_t(i)] = positions[i];
        r.Pattern_Value[std::size_t(13 + i)] = 100.0f + float(i);
        // Gives the codes 21, 31, 41, 51, 61 and 71, all different, so that a code zeroed at the
        // wrong point can be recognised.
        r.Pattern_Code[std::size_t(13 + i)] = 10.0f * float(i + 2) + 1.0f;
    }
    r.Nex = 2;
    // Regions 0 to 10 and 30 to 40 take in the points at 5, 10, 30 and 35. The point at 30 lies on
    // a lower limit, so both ends of a region count as inside. The points at 20 and 80 keep their
    // codes 41 and 71.
    r.LowT = {0.0f, 30.0f};
    r.HighT = {10.0f, 40.0f};  // the point at 10 is on a limit: inside
    test_support::Report_File listing(7, "prep_excl_out");
    Write_Cycles_And_Background(Process_Job);
    const float codes_after[] = {0.0f, 0.0f, 41.0f, 0.0f, 0.0f, 71.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Pattern_Code[std::size_t(13 + i)], codes_after[i]) << i;
    const std::string out = listing.Output();
    // The table still shows the codes as given, 21.00 for the first point, although that code is 0
    // after the call. The points must therefore be listed before they are fixed.
    const std::string tail =
        " => Background ==> \n"
        "    Position   Intensity\n"
        "        5.00      100.00       21.00\n"
        "       10.00      101.00       31.00\n"
        "       20.00      102.00       41.00\n"
        "       30.00      103.00       51.00\n"
        "       35.00      104.00       61.00\n"
        "       80.00      105.00       71.00\n"
        "\n"
        " => Background height fixed to      100.00 at point (in excluded region):         5.00\n"
        " => Background height fixed to      101.00 at point (in excluded region):        10.00\n"
        " => Background height fixed to      103.00 at point (in excluded region):        30.00\n"
        " => Background height fixed to      104.00 at point (in excluded region):        35.00\n"
        "\n"
        " => Excluded regions for Pattern#  1\n"
        "    From     to\n"
        "      0.0000     10.0000\n"
        "     30.0000     40.0000\n";
    // Guards the subtraction below: the sizes are unsigned, so a listing shorter than the tail
    // would wrap around to a huge start position and substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

// Every background of points is listed, whatever its number of points; the kinds whose places
// hold coefficients (or a file) list no points.
TEST_F(PatternReport, BackgroundPointsAreListedForEveryPointKind) {
    // The same number can mean points or coefficients depending on the sign: 5 with sign 1 is a
    // list of five points, 5 with sign -1 is a Chebychev series. 6 with sign -1 is a spline
    // through points and is listed.
    struct Case {
        int nba, sign;
        bool listed;
    };
    const Case cases[] = {{2, 1, true}, {3, 1, true}, {5, 1, true}, {6, 1, true}, {6, -1, true},
                          {2, -1, false}, {3, -1, false}, {5, -1, false}, {1, 1, false}};
    Pattern_Record& r = Pattern(1);
    // All six places are filled whatever Nba is, so a writer that listed too many points would
    // print visible extra rows.
    for (int i = 0; i < 6; ++i) {
        r.Background_Position[std::size_t(i)] = 10.0f * float(i + 1);
        r.Pattern_Value[std::size_t(13 + i)] = 100.0f + float(i);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Nba " << c.nba * c.sign);
        r.Nba = c.nba;
        r.Nba_Sign = c.sign;
        // Repeats by hand the flag that Write_Pattern_Conditions derives for these kinds, because
        // the writer called here is run without it.
        r.Background_From_File = (c.nba == 1 && c.sign > 0) || (c.sign < 0 && (c.nba == 2 || c.nba == 3));
        test_support::Report_File listing(7, "prep_points_out");
        Write_Cycles_And_Background(Process_Job);
        const std::string out = listing.Output();
        std::string block = " => Background ==> \n    Position   Intensity\n";
        // The third column is the code, which no row sets, so it prints as 0.00. For Nba 2 the
        // block ends with the row for position 20.
        for (int i = 0; i < c.nba; ++i)
            block += runtime::Format("(3F12.2)", 10.0f * float(i + 1), 100.0f + float(i), 0.0f) + "\n";
        if (c.listed) {
            // The extra line end demands a blank line straight after the last row, which proves
            // that the list stops after Nba points.
            EXPECT_NE(out.find(block + "\n"), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find(" => Background ==> "), std::string::npos) << out;
        }
    }
    r.Background_From_File = false;
}

TEST_F(PatternReport, CoefficientBackgroundsKeepTheirCodesInExcludedRegions) {
    // A polynomial background's places hold coefficients, not points at position 0.
    Pattern_Record& r = Pattern(1);
    r.Nba = 0;
    r.Nba_Sign = 1;
    r.Background_Refined = true;
    r.Pattern_Code[13] = 21.0f;
    r.Nex = 1;
    // The region from 0 to 5 contains 0, the position that the unset Background_Position holds. If
    // the coefficient were taken for a point, its code 21 would be zeroed and a "fixed" line
    // written.
    r.LowT[0] = 0.0f;
    r.HighT[0] = 5.0f;
    test_support::Report_File listing(7, "prep_coef_out");
    Write_Cycles_And_Background(Process_Job);
    EXPECT_EQ(r.Pattern_Code[13], 21.0f);
    EXPECT_EQ(listing.Output().find("fixed"), std::string::npos);
}

// The pattern side of the report in the order the set-up writes it, against the listing and
// summary that gfortran writes with the same formats (data/pattern_report/expected_listing.f90).
TEST_F(PatternReport, ListingOfAnXrayJobInRunOrder) {
    // The writers run one after another on the same records, so this test also covers what one
    // call leaves for the next, such as the X-ray flag set with the pattern conditions and used
    // when the cycles are written.
    Job.Title = "COMM Silicon standard";
    Job.NCY = 15;
    Job.R_at = 1.0f;
    Job.R_an = 1.0f;
    Job.R_pr = 0.9f;
    Job.R_gl = 0.9f;
    Job.Eps = 0.2f;
    Job.N_Refined_Parameters = 12;
    Job.NLI = 1;
    Linear_Restraint_Record& c = Job.Linear_Restraint[0];
    c.Identifier = "occ";
    c.N_Coeff = 3;
    c.Restraint_Coeff = {1.0f, 1.0f, -2.0f};
    c.Param_Number = {4, 5, 6};
    c.Restraint_Value = 1.0f;
    c.Restraint_Sigma = 0.001f;
    Pattern_Record& r = Pattern(1);
    r.Data_File_Name = "si_cu";
    r.Data_File_Extension = ".dat";
    r.Job = 0;
    r.Ilo = 1;
    r.Nex = 2;
    r.Nsc = -1;
    r.Npr = 5;
    r.Nba = 6;
    r.Nba_Sign = -1;
    r.Prf = 1;
    r.Ins = 10;
    r.Lambda1 = 1.540560f;
    r.Lambda2 = 1.544390f;
    r.Ratio = 0.5f;
    r.Cthm = 0.7998f;
    r.AsyLim = 30.0f;
    r.muR = 0.25f;
    r.Wdt = 12.5f;
    r.Sent0 = 7.5f;
    r.Background_Refined = true;
    const float positions[] = {5.0f, 10.0f, 20.0f, 30.0f, 35.0f, 80.0f};
    // The fourth point has code 0 and is not refined from the start. It lies at 30, outside both
    // regions.
    const float codes[] = {21.0f, 31.0f, 41.0f, 0.0f, 61.0f, 71.0f};
    for (int i = 0; i < 6; ++i) {
        r.Background_Position[std::size_t(i)] = positions[i];
        r.Pattern_Value[std::size_t(13 + i)] = 151.0f + float(i);
        r.Pattern_Code[std::size_t(13 + i)] = codes[i];
    }
    // The first region holds the point at 5 and the second the point at 80. The four points
    // between them are outside.
    r.LowT = {0.0f, 75.0f};
    r.HighT = {6.0f, 180.0f};

    test_support::Report_File listing(7, "prep_job_out"), summary(8, "prep_job_sum");
    // This order is part of the test: both expected files hold the output of all the calls
    // together, so exchanging two calls would change the text.
    Write_Data_File_Lines(Process_Job);
    Write_Run_Title_To_Summary(Process_Job);
    Write_Pattern_Conditions(Process_Job, 1);
    Write_Search_And_Restraint_Lines(Process_Job);
    Write_Input_Output_Options(Process_Job);
    Write_Cycles_And_Background(Process_Job);
    Write_Refined_Parameter_Count(Process_Job);
    const std::string data = std::string(REFINORA_TEST_DATA) + "/pattern_report/";
    EXPECT_EQ(listing.Output(), test_support::Read_File(data + "xray_job.out"));
    EXPECT_EQ(summary.Output(), test_support::Read_File(data + "xray_job.sum"));
    // The points at 5 and 80 were in excluded regions, so their codes 21 and 71 have become 0. The
    // point at 10 is past the first region's limit of 6 and keeps 31.
    EXPECT_EQ(r.Pattern_Code[13], 0.0f);
    EXPECT_EQ(r.Pattern_Code[18], 0.0f);
    EXPECT_EQ(r.Pattern_Code[14], 31.0f);
}

TEST_F(PatternReport, ParameterCountLine) {
    // The number is printed right-aligned, so 42 follows four blanks after the colon.
    Job.N_Refined_Parameters = 42;
    test_support::Report_File listing(7, "prep_count_out");
    Write_Refined_Parameter_Count(Process_Job);
    EXPECT_EQ(listing.Output(), " => Number of Least-Squares parameters varied:    42\n");
}

}  // namespace
