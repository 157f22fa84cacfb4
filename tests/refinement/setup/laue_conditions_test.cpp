/*
 * Runs the listing of Laue conditions and the reading of a tabulated incident spectrum against
 * small files and hand-filled pattern records. A test writes a histogram file or sets fields of
 * Per_Pattern_Block, calls the function, then looks at the shared histogram table, the Lambda
 * fields of the record and the text written to unit 7. The functions take pattern numbers counted
 * from 1, while Per_Pattern_Block and Points are indexed from 0, so pattern 1 is entry 0. The
 * records and tables are global, so the fixture resets them around the tests and gives them a
 * scratch directory and a captured listing.
 */
#include "refinement/setup/laue_conditions.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

using report_test::Lines_Of;

// current_test_info() is null outside a running test, so this may be called only from test bodies
// or from the fixture, whose members googletest builds once the test is current.
std::string Test_Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// googletest builds a new fixture object for each test, but the model records live on in the
// process; without the resets here a test would see the histogram rows and file names left by the
// one before.
class LaueConditions : public ::testing::Test {
protected:
    // The histogram and the table of file names are emptied explicitly after the defaults are
    // reset. The growth test needs this: it expects exactly 2 rows after the first file, which
    // holds only if no larger table is left over.
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Free_Incident_Spectrum_Histogram(Process_Job);
        Laue_File_Names = Laue_File_Name_Table{};
    }
    void TearDown() override {
        Free_Incident_Spectrum_Histogram(Process_Job);
        Laue_File_Names = Laue_File_Name_Table{};
    }
    // Opening the stream truncates, so a second call with the same name replaces the earlier text.
    // The stream is a temporary and closes at the end of the statement, which puts the text on
    // disk before the reader opens the file.
    void Write_File(const std::string& name, const std::string& text) { std::ofstream(dir_.path() / name) << text; }

    // The files are written inside this directory, while the records give a bare name such as
    // flux.his. The reader must therefore resolve that name to this directory.
    test_support::Scratch_Directory dir_{"laue_conditions_" + Test_Name(), true};
    // Captures unit 7, where the conditions are listed. The test name and the process id keep
    // listings apart when several test processes run at the same time.
    test_support::Report_File listing_{7, "laue_conditions_listing_" + Test_Name() + "_" + std::to_string(::getpid())};
};

// Of the six lines in the file, the title, the comment, the XYDATA line and the blank one give no
// point, which leaves two. The listing is compared as a whole, so an extra or missing blank line
// fails too.
TEST_F(LaueConditions, HistogramFileSkipsCommentsAndListsItsRange) {
    Write_File("flux.his", "TITLE of the spectrum\n! a comment\nXYDATA\n\n   0.80  120.0\n  1.90  80.5\n");
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Uni = 10;
    p.Laue_Sets = 0;
    // Selects the spectrum read from a file, so Write_Laue_Conditions must itself call for the
    // reading: the test never calls the reader directly.
    p.Inc_Spect = 2;
    p.Abs_Model = 7;  // no model of that number: nothing listed
    // Adds nothing to the listing, like the absorption number above: the expected text ends with
    // the histogram lines.
    p.Det_Eff = 3;
    p.Thmin = 0.05f;
    p.Thmax = 0.6f;
    p.Delta_SinT_Lamb = 0.01f;
    p.Histogram_File_Name = "flux.his";
    Write_Laue_Conditions(Process_Job, 1);

    EXPECT_EQ(Incident_Spectrum_Histogram.Points[0], 2);
    // The accessors take the point and then the pattern, both counted from 1, whereas Points is
    // indexed from 0 by pattern.
    EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Wavelength_At(2, 1), 1.9f);
    EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Flux_At(1, 1), 120.0f);
    EXPECT_FLOAT_EQ(p.Lambda_min, 0.8f);
    EXPECT_FLOAT_EQ(p.Lambda_max, 1.9f);
    // The middle of the range: (0.8 + 1.9) / 2 = 1.35.
    EXPECT_FLOAT_EQ(p.Lambda_norm, 1.35f);
    const std::vector<std::string> expected{
        "",
        " => Number of Integrated intensity files to be read:    0",
        "",
        " => Calculated intensities to be generated in the sinTheta/Lambda range:   0.05000  0.60000 reciprocal "
        "angstroms",
        " => The width for indexing is Delta(sinTheta/Lambda):   0.01000 reciprocal angstroms",
        "",
        " => Modelling of incident spectrum with FIXED Histogram",
        "    The histogram is stored in file: flux.his",
        "    It contains     2 points between Lambda_min =   0.80000 and lambda_max =   1.90000 angstroms",
    };
    EXPECT_EQ(Lines_Of(listing_.Output()), expected);
}

// The table is sized by the first file; a longer file of a later pattern makes it grow, and
// what earlier patterns hold stays.
TEST_F(LaueConditions, HistogramTableGrowsForALongerFileAndKeepsEarlierPatterns) {
    // Two lines and two points, so the first reading must size the table to exactly 2 rows.
    Write_File("short.his", "1.0 10\n2.0 20\n");
    std::string longer = "! twelve points\n";
    // Wavelengths run from 0.6 to 1.7 and fluxes from 101 to 112, so the last point shows at once
    // whether the whole file was read.
    for (int j = 1; j <= 12; ++j) longer += std::to_string(0.5 + 0.1 * j) + " " + std::to_string(100 + j) + "\n";
    Write_File("long.his", longer);
    Per_Pattern_Block[0].Histogram_File_Name = "short.his";
    Per_Pattern_Block[1].Histogram_File_Name = "long.his";
    Read_Incident_Spectrum_Histogram(Process_Job, 1);
    EXPECT_EQ(Incident_Spectrum_Histogram.Rows, 2);
    Read_Incident_Spectrum_Histogram(Process_Job, 2);
    // The file has 13 lines counting its comment, and the table must have room for at least that
    // many rows, although only 12 of them become points.
    EXPECT_GE(Incident_Spectrum_Histogram.Rows, 13);
    EXPECT_EQ(Incident_Spectrum_Histogram.Points[1], 12);
    EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Flux_At(12, 2), 112.0f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Lambda_max, 1.7f);
    // Read back after the growth: point 2 of pattern 1 must still be the 2.0 and 20 of short.his,
    // not a value moved or overwritten when the table was enlarged.
    EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Wavelength_At(2, 1), 2.0f);
    EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Flux_At(2, 1), 20.0f);
}

// The spectrum is the same whatever order the file lists it in: the table is held in rising
// wavelength and the range runs from the shortest to the longest.
TEST_F(LaueConditions, HistogramInAnyOrderGivesTheSameTableAndRange) {
    const char* orders[] = {
        "TITLE ascending\n0.70 1.0\n0.90 1.5\n1.30 2.0\n2.50 0.5\n",
        "TITLE descending\n2.50 0.5\n1.30 2.0\n0.90 1.5\n0.70 1.0\n",
        "TITLE mixed\n1.30 2.0\n0.70 1.0\n2.50 0.5\n0.90 1.5\n",
    };
    // The fluxes do not rise with the wavelengths, so sorting the wavelengths without carrying
    // their fluxes along would be caught: 0.5 belongs to 2.5, the longest one.
    const float wavelength[] = {0.7f, 0.9f, 1.3f, 2.5f}, flux[] = {1.0f, 1.5f, 2.0f, 0.5f};
    for (const char* text : orders) {
        Write_File("h.his", text);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Histogram_File_Name = "h.his";
        // The same pattern is read three times from a rewritten file. Points must be 4 after each
        // reading, so a new reading replaces the old points and does not add to them.
        Read_Incident_Spectrum_Histogram(Process_Job, 1);
        ASSERT_EQ(Incident_Spectrum_Histogram.Points[0], 4) << text;
        for (int i = 1; i <= 4; ++i) {
            EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Wavelength_At(i, 1), wavelength[i - 1]) << text;
            EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Flux_At(i, 1), flux[i - 1]) << text;
        }
        EXPECT_FLOAT_EQ(p.Lambda_min, 0.7f) << text;
        EXPECT_FLOAT_EQ(p.Lambda_max, 2.5f) << text;
        // The middle of the range, (0.7 + 2.5) / 2 = 1.6, and not the mean of the four
        // wavelengths, which would be 1.35.
        EXPECT_FLOAT_EQ(p.Lambda_norm, 1.6f) << text;
    }
}

// A file that is absent or yields no point at all ends in a Refinement_Stop exception, not in an
// empty table that later steps would work with.
TEST_F(LaueConditions, UnusableHistogramFilesStopTheRun) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"comments only", "! nothing\nTIT\nXY\n"},
        {"junk only", "lambda flux\nabc def\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The missing case comes first, when there may be nothing to delete;
        // std::filesystem::remove then returns false and does not throw.
        if (c.text) Write_File("h.his", c.text);
        else std::filesystem::remove(dir_.path() / "h.his");
        Per_Pattern_Block[0].Histogram_File_Name = "h.his";
        // Must exist before the call, so that what the reader writes to the screen goes into the
        // capture. It lasts for one case only.
        Screen_Message_Capture screen;
        EXPECT_THROW(Read_Incident_Spectrum_Histogram(Process_Job, 1), Refinement_Model::Refinement_Stop);
    }
}

// A line without a wavelength and a flux, or whose numbers single precision cannot hold (or
// are not numbers), is left out with a warning naming it.
TEST_F(LaueConditions, UnusableLinesAreLeftOutWithAWarning) {
    // The texts in left_out are in file order, because the warnings are matched to them one by
    // one. 1.0E60 lies beyond the largest float, about 3.4E38.
    struct Case {
        const char* content;
        std::vector<std::string> left_out;
    } cases[] = {
        {"1.0 10\nnot a point\n3.0 30\n", {"not a point"}},
        {"1.0 10\n2.0 1.0E60\nNaN 20\n3.0 30\n", {"2.0 1.0E60", "NaN 20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Write_File("h.his", c.content);
        Per_Pattern_Block[0].Histogram_File_Name = "h.his";
        Screen_Message_Capture screen;
        Read_Incident_Spectrum_Histogram(Process_Job, 1);
        // In both cases the points (1.0, 10) and (3.0, 30) remain. The second moves up to place 2,
        // and the middle of the range is (1 + 3) / 2 = 2.
        EXPECT_EQ(Incident_Spectrum_Histogram.Points[0], 2);
        EXPECT_FLOAT_EQ(Incident_Spectrum_Histogram.Flux_At(2, 1), 30.0f);
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Lambda_norm, 2.0f);
        // One warning for each line left out and no other message. The assertion stops the test
        // here, since the loop below indexes both lists by the same k.
        ASSERT_EQ(screen.Lines().size(), c.left_out.size());
        for (std::size_t k = 0; k < c.left_out.size(); ++k)
            EXPECT_NE(screen.Lines()[k].find(c.left_out[k]), std::string::npos) << screen.Lines()[k];
    }
}

// With this kind of spectrum the points come from the record itself and no histogram file is
// written. The range and its middle must still be set, here 0.7, 2.5 and 1.6.
TEST_F(LaueConditions, ControlFileHistogramSetsTheWavelengthRange) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Inc_Spect = 3;
    p.Thmin = 0.02f;
    p.Thmax = 0.75f;
    p.Delta_SinT_Lamb = 0.005f;
    // Zero is a known choice for absorption and for efficiency and gets a line saying that no
    // correction is made, unlike the unknown numbers of the first test, which list nothing.
    p.Abs_Model = 0;
    p.Det_Eff = 0;
    p.Laue_Sets = 2;
    Laue_File_Names.Rows = 2;
    // The names need storage before At can refer to it: two rows for each of the Max_Patterns
    // patterns.
    Laue_File_Names.Name.assign(2 * Max_Patterns, std::string());
    Laue_File_Names.At(1, 1) = "set_a.int";
    Laue_File_Names.At(2, 1) = "set_b.int";
    const float wl[] = {0.7f, 1.2f, 2.5f}, flux[] = {10.0f, 55.5f, -3.25f}, code[] = {0.0f, 21.0f, -31.5f};
    // Wavelengths sit in Background_Position from index 0, fluxes and codes in Pattern_Value and
    // Pattern_Code from index 40. No count of points is set, yet the listing must show exactly
    // these three rows.
    for (int j = 0; j < 3; ++j) {
        p.Background_Position[std::size_t(j)] = wl[j];
        p.Pattern_Value[std::size_t(40 + j)] = flux[j];
        p.Pattern_Code[std::size_t(40 + j)] = code[j];
    }
    Write_Laue_Conditions(Process_Job, 1);
    EXPECT_FLOAT_EQ(p.Lambda_min, 0.7f);
    EXPECT_FLOAT_EQ(p.Lambda_max, 2.5f);
    EXPECT_FLOAT_EQ(p.Lambda_norm, 1.6f);
    const std::vector<std::string> lines = Lines_Of(listing_.Output());
    const std::vector<std::string> expected{
        "",
        " => Number of Integrated intensity files to be read:    2",
        "      -> File #   1:set_a.int",
        "      -> File #   2:set_b.int",
        "",
        " => Calculated intensities to be generated in the sinTheta/Lambda range:   0.02000  0.75000 reciprocal "
        "angstroms",
        " => The width for indexing is Delta(sinTheta/Lambda):   0.00500 reciprocal angstroms",
        "",
        "=> Histogram coefficients for interpolating the incident spectrum ",
        "    Wavelength       Flux             Code ",
        "        0.70000       10.00000           0.00",
        "        1.20000       55.50000          21.00",
        "        2.50000       -3.25000         -31.50",
        "",
        " => No absorption correction (Transmission factor A=1)",
        "",
        " => No Efficiency correction (just use 1/cos(Nu))",
    };
    EXPECT_EQ(lines, expected);
}

// The coefficient blocks: sixty spectrum coefficients in ten rows, absorption and efficiency
// rows each followed by their codes, the polarisation line for X-ray jobs only.
TEST_F(LaueConditions, CoefficientBlocksListValuesAndCodesInTheirPlaces) {
    struct Case {
        int job;
        bool polarisation_line;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{1, false}, Case{3, false}}) {
        SCOPED_TRACE(c.job);
        // The fixture's listing already holds unit 7, so it is closed before the report file of
        // this case takes the unit over.
        runtime::Close(7);  // each case writes a listing of its own
        test_support::Report_File out{7, "laue_conditions_blocks_" + std::to_string(c.job) + "_" +
                                             std::to_string(::getpid())};
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Job = c.job;
        p.Inc_Spect = 1;
        p.Abs_Model = 1;
        p.Det_Eff = 1;
        p.Lambda_min = 0.5f;
        p.Lambda_max = 3.0f;
        p.Lambda_norm = 1.25f;
        // Every place gets a value and a code that tell its number: place 41 prints as 0.41 and
        // 411, place 100 as 1.00 and 1001. A block read from the wrong place therefore shows which
        // place it came from.
        for (int place = 1; place <= 100; ++place) {
            p.Pattern_Value[std::size_t(place - 1)] = 0.01f * float(place);
            p.Pattern_Code[std::size_t(place - 1)] = 10.0f * float(place) + 1.0f;
        }
        Write_Laue_Conditions(Process_Job, 1);
        const std::vector<std::string> lines = Lines_Of(out.Output());
        // Returns the index of the first line equal to the text, or lines.size() when there is
        // none, so the ASSERT_LT checks below stop the test before a missing header is used as an
        // index.
        const auto at = [&](const std::string& text) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == text) return i;
            return lines.size();
        };
        const std::size_t cheb = at(" -> Chebychev coefficients and refinement codes:  ");
        ASSERT_LT(cheb + 21, lines.size());
        // The range is printed as it was set: 1.25 is not the middle of 0.5 and 3.0, so for this
        // kind the listing must not work it out anew.
        EXPECT_EQ(lines[cheb - 1], "             0.50000             3.00000             1.25000");
        EXPECT_EQ(lines[cheb + 1], "     0.41000     0.42000     0.43000     0.44000     0.45000     0.46000");
        EXPECT_EQ(lines[cheb + 2], "      411.00      421.00      431.00      441.00      451.00      461.00");
        EXPECT_EQ(lines[cheb + 19], "     0.95000     0.96000     0.97000     0.98000     0.99000     1.00000");
        EXPECT_EQ(lines[cheb + 20], "      951.00      961.00      971.00      981.00      991.00     1001.00");
        EXPECT_EQ(lines[cheb + 21], "!");

        const std::size_t abcd = at(" -> A, B, C, D coefficients (exponential) and codes");
        ASSERT_LT(abcd + 16, lines.size());
        EXPECT_EQ(lines[abcd + 1], "     0.13000     0.14000     0.15000     0.16000");
        EXPECT_EQ(lines[abcd + 2], "      131.00      141.00      151.00      161.00");
        EXPECT_EQ(lines[abcd + 3], " -> Absorption Chebychev coefficients for horizontal variable ");
        EXPECT_EQ(lines[abcd + 6], "     0.23000     0.24000     0.25000     0.26000     0.27000     0.28000");
        EXPECT_EQ(lines[abcd + 8], " -> Absorption Chebychev coefficients for vertical variable ");
        EXPECT_EQ(lines[abcd + 9], "     0.29000     0.30000     0.31000     0.32000     0.33000     0.34000");
        EXPECT_EQ(lines[abcd + 12], "      351.00      361.00      371.00      381.00      391.00      401.00");
        EXPECT_EQ(lines[abcd + 13], "");

        const std::size_t eff = at(" => Detector Efficiency correction coefficients and codes");
        ASSERT_LT(eff, lines.size());
        // The polarisation line, where present, moves the coefficients down by one.
        const std::size_t first = eff + (c.polarisation_line ? 2 : 1);
        EXPECT_EQ(lines[eff + 1] == " -> The First coefficient is the synchrotron polarisation: rho ",
                  c.polarisation_line);
        // The efficiency block closes the listing: places 1 to 6 and 7 to 12, each with its codes,
        // are the last four lines.
        ASSERT_EQ(lines.size(), first + 4);
        EXPECT_EQ(lines[first], "     0.01000     0.02000     0.03000     0.04000     0.05000     0.06000");
        EXPECT_EQ(lines[first + 3], "       71.00       81.00       91.00      101.00      111.00      121.00");
    }
}

TEST_F(LaueConditions, PseudoSphericalAbsorptionListsSixValuesAndCodes) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Inc_Spect = 0;
    p.Abs_Model = 2;
    p.Det_Eff = 0;
    // Places 13 to 18 hold the six values. Place 13 gives -1.5 * 13 = -19.5 with code 13.
    for (int place = 13; place <= 18; ++place) {
        p.Pattern_Value[std::size_t(place - 1)] = -1.5f * float(place);
        p.Pattern_Code[std::size_t(place - 1)] = float(place);
    }
    Write_Laue_Conditions(Process_Job, 1);
    const std::vector<std::string> lines = Lines_Of(listing_.Output());
    // Ten lines are taken from the end and the first two dropped below, so just the last eight are
    // compared. The listing must have at least ten lines for the iterator to be valid.
    const std::vector<std::string> tail(lines.end() - 10, lines.end());
    const std::vector<std::string> expected{
        "",
        " => Incident spectrum assumed to be constant and equal to 1.0 for all wavelegths",
        "",
        " =>  Absorption Coefficients for pseudo-spherical correction ",
        "   -19.50000   -21.00000   -22.50000   -24.00000   -25.50000   -27.00000",
        "       13.00       14.00       15.00       16.00       17.00       18.00",
        "",
        " => No Efficiency correction (just use 1/cos(Nu))",
    };
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 2, tail.end()), expected);
}

// The banner is written when Int is off or Uni is 10, and the return value tells whether it was.
TEST_F(LaueConditions, BannerOpensProfileAndLauePatterns) {
    Per_Pattern_Block[11] = {};
    Per_Pattern_Block[11].Int = true;
    Per_Pattern_Block[11].Uni = 10;  // Laue: a banner although its Int flag is on
    Per_Pattern_Block[12] = {};
    Per_Pattern_Block[12].Int = true;  // integrated intensities of another kind: none
    Per_Pattern_Block[13] = {};        // profile pattern
    EXPECT_TRUE(Write_Pattern_Banner(Process_Job, 12));
    EXPECT_FALSE(Write_Pattern_Banner(Process_Job, 13));
    EXPECT_TRUE(Write_Pattern_Banner(Process_Job, 14));
    // Pattern 13 leaves no trace between the two banners, not even a blank line.
    const std::vector<std::string> expected{"", " =>--------------------------->", " =>------->  PATTERN number: 12",
                                            " =>--------------------------->", "", " =>--------------------------->",
                                            " =>------->  PATTERN number: 14", " =>--------------------------->"};
    EXPECT_EQ(Lines_Of(listing_.Output()), expected);
}

}  // namespace
