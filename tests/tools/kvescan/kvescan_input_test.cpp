// kvescan's reader: keywords, lists and their conversion to d*, the listing header, and the
// refusal of malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "tests/support/files.hpp"
#include "tests/tools/kvescan/kvescan_test_support.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

using kvescan_test::Run_Reader;
using Kvescan::State;

// A valid cell line. The reader refuses input without a cell or without a list, so cases that
// should be read add this and List to the keyword they test. It ends with a newline so that texts
// can simply be joined.
const std::string Cell = "CELL 5 6 7 90 90 90\n";
// Two positions already in rising order, so the reader has no reason to turn them round. It fills
// three lines, which counts where a message names a line.
const std::string List = "2THETA_LIST 2\n 20.0 1 1\n 30.0 1 1\n";

// The framework builds a new fixture, and with it the directory object, for each test. The
// reader's settings and list are not part of it: they lie in State(), and a check sees what the
// latest read left there.
class Kvescan_Input : public testing::Test {
protected:
    test_support::Scratch_Directory dir{"kvescan_input", true};
};

TEST_F(Kvescan_Input, KeywordsSetTheSettings) {
    // The check is a function because the settings compared differ in type and number from case to
    // case. It has to run before the next read, which changes the shared State().
    struct Case {
        const char* what;
        std::string text;
        std::function<void()> check;
    };
    // Some rows have a count behind them. TITLE is followed by three blanks: one ends the keyword
    // and two stay in the title. K_COMMENSURATEXX has 16 characters, one too many for a keyword.
    // An unreadable NSOL gives the default 10 and not the 20 read just before it.
    const std::vector<Case> cases = {
        {"lower case after two blanks", "  cell 5.1 6.2 7.3 90 91 92\n" + List,
         [] {
             // The keyword is found in lower case and behind leading blanks.
             EXPECT_FLOAT_EQ(State().Search_Settings.Cell_Parameters[0], 5.1f);
             EXPECT_FLOAT_EQ(State().Search_Settings.Cell_Parameters[5], 92.0f);
         }},
        {"values separated by commas", "CELL 5,6,7,90,90,120\n" + List,
         [] { EXPECT_FLOAT_EQ(State().Search_Settings.Cell_Parameters[5], 120.0f); }},
        {"title keeps its leading blanks, upper case", "TITLE   my  Title\n" + Cell + List,
         [] { EXPECT_EQ(State().Search_Settings.Title_Text, "  MY  TITLE"); }},
        {"spgr lower-case p", "SPGR p 2/m\n" + Cell + List, [] { EXPECT_EQ(State().Search_Settings.Lattice_Code, 1); }},
        {"spgr letters", "SPGR I 4/mmm\nSPGR R -3 m\n" + Cell + List,
         [] { EXPECT_EQ(State().Search_Settings.Lattice_Code, 2); }},
        {"spgr number and empty leave the code", "SPGR C 2/m\nSPGR 225\nSPGR\n" + Cell + List,
         [] { EXPECT_EQ(State().Search_Settings.Lattice_Code, 5); }},
        {"defaults", Cell + List,
         [] {
             // With neither CWTOL nor TOFTOL the job is a constant-wavelength one, with wavelength
             // 1 and tolerance 0.3; the list tests below convert with these values.
             EXPECT_TRUE(State().Search_Settings.Cw_Mode);
             EXPECT_FALSE(State().Search_Settings.Tof_Mode);
             EXPECT_FLOAT_EQ(State().Search_Settings.Lambda, 1.0f);
             EXPECT_FLOAT_EQ(State().Search_Settings.Tolerance, 0.3f);
             EXPECT_EQ(State().Search_Settings.Num_Solutions, 10);
             EXPECT_EQ(State().Search_Settings.K_Divisions, (std::array<int, 3>{200, 200, 200}));
             EXPECT_EQ(State().Search_Settings.K_Max, (std::array<float, 3>{1, 1, 1}));
             EXPECT_TRUE(State().Search_Settings.Short_Output);
             EXPECT_FALSE(State().Search_Settings.Long_Output);
         }},
        {"cwtol wavelength alone", "CWTOL 1.54\n" + Cell + List,
         [] {
             // The second number of the line may be missing; the tolerance then stays at its
             // default in degrees.
             EXPECT_FLOAT_EQ(State().Search_Settings.Lambda, 1.54f);
             EXPECT_FLOAT_EQ(State().Search_Settings.Tolerance, 0.3f);
         }},
        {"toftol dtt1 alone", "TOFTOL 6000\n" + Cell + List,
         [] {
             // TOFTOL switches both mode flags, and its missing second number gives 20, a
             // tolerance in microseconds, in place of the 0.3 degrees of the other mode.
             EXPECT_TRUE(State().Search_Settings.Tof_Mode);
             EXPECT_FALSE(State().Search_Settings.Cw_Mode);
             EXPECT_FLOAT_EQ(State().Search_Settings.Dtt1, 6000.0f);
             EXPECT_FLOAT_EQ(State().Search_Settings.Tolerance, 20.0f);
         }},
        {"cwtol then toftol", "CWTOL 1.5  0.1\nTOFTOL 5000 12\n" + Cell + List,
         [] {
             // The later keyword decides the mode and the tolerance, while the wavelength set by
             // the earlier one stays in the record.
             EXPECT_TRUE(State().Search_Settings.Tof_Mode);
             EXPECT_FLOAT_EQ(State().Search_Settings.Tolerance, 12.0f);
             EXPECT_FLOAT_EQ(State().Search_Settings.Lambda, 1.5f);
         }},
        {"output keywords, last wins", "LONG-OUTPUT\nNO-OUTPUT\n" + Cell + List,
         [] {
             // NO-OUTPUT clears both flags, including the short output that is on by default.
             EXPECT_FALSE(State().Search_Settings.Long_Output);
             EXPECT_FALSE(State().Search_Settings.Short_Output);
         }},
        {"unreadable nsol gives 10", "NSOL 20\nNSOL many\n" + Cell + List,
         [] { EXPECT_EQ(State().Search_Settings.Num_Solutions, 10); }},
        {"ranges, divisions, harmonic, commensurate",
         "K_RANGE 0.1 0.2 0.3 0.4 0.5 0.6\nK_DIV 4 5 6\nHARMONIC 3\nK_COMMENSURATE\n" + Cell + List,
         [] {
             // The six numbers are three pairs, a minimum and a maximum for each axis: 0.1 0.2
             // belongs to the first, so the minima are the first, third and fifth numbers.
             EXPECT_EQ(State().Search_Settings.K_Min, (std::array<float, 3>{0.1f, 0.3f, 0.5f}));
             EXPECT_EQ(State().Search_Settings.K_Max, (std::array<float, 3>{0.2f, 0.4f, 0.6f}));
             EXPECT_EQ(State().Search_Settings.K_Divisions, (std::array<int, 3>{4, 5, 6}));
             EXPECT_EQ(State().Search_Settings.Harmonic_Index, 3);
             EXPECT_TRUE(State().Search_Settings.K_Commensurate);
         }},
        {"keyword followed by a tab is no keyword", "CELL\t1 1 1 90 90 90\n" + Cell + List,
         [] { EXPECT_FLOAT_EQ(State().Search_Settings.Cell_Parameters[0], 5.0f); }},
        {"a word longer than 15 characters is no keyword", "K_COMMENSURATEXX\n" + Cell + List,
         [] { EXPECT_FALSE(State().Search_Settings.K_Commensurate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kvescan_test::Reader_Run run = Run_Reader(c.text);
        // A refused read ends the test here, as the check would otherwise compare settings from a
        // read that stopped part way. The screen text gives the reader's own reason.
        ASSERT_EQ(run.flag, 0) << run.screen;
        c.check();
    }
}

// The order of a list and which settings convert it.
TEST_F(Kvescan_Input, ListsAreOrderedByDstarAndConvertedWithTheSettingsMetSoFar) {
    // Positions are in the order the reader should store them. A 0 marks a position that the loop
    // does not compare; only the Q list uses it.
    struct Case {
        const char* what;
        std::string text;
        std::vector<float> positions;
    };
    // A list is turned round as a whole or left alone, never sorted: 20 40 30 stays as it is. The
    // order wanted is rising d*, which means falling d. With dtt1 5000, d values 2, 3 and 4 give
    // times 10000, 15000 and 20000, stored from 20000 down. Falling times already have rising d*,
    // so they stay.
    const std::vector<Case> cases = {
        {"2theta falling is reversed", Cell + "2THETA_LIST 3\n40\n30\n20\n", {20, 30, 40}},
        {"2theta unordered keeps its order", Cell + "2THETA_LIST 3\n20\n40\n30\n", {20, 40, 30}},
        {"d rising is reversed", "TOFTOL 5000\n" + Cell + "D_LIST 3\n2.0\n3.0\n4.0\n", {20000, 15000, 10000}},
        {"tof falling stays", "TOFTOL 5000\n" + Cell + "TOF_LIST 2\n3000\n2000\n", {3000, 2000}},
        {"second list replaces the first", Cell + List + "Q_LIST 1\n1.0\n", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kvescan_test::Reader_Run run = Run_Reader(c.text);
        ASSERT_EQ(run.flag, 0) << run.screen;
        // Fatal on purpose of the loop below, which indexes the stored list by the expected count.
        ASSERT_EQ(State().Satellite_List.Num_Observations, int(c.positions.size()));
        for (std::size_t j = 0; j < c.positions.size(); ++j) {
            if (c.positions[j] != 0) { EXPECT_NEAR(State().Satellite_List.Position_Obs[j], c.positions[j], 1e-3f); }
        }
    }
    // Q = 2 pi d*, converted at the default wavelength 1.
    EXPECT_NEAR(State().Satellite_List.Dstar_Obs[0], 1.0 / (2 * M_PI), 1e-6);
    EXPECT_NEAR(State().Satellite_List.Position_Obs[0], kvescan_test::Two_Theta(1.0 / (2 * M_PI), 1.0), 1e-3);

    // A list before CWTOL takes lambda 1 and tolerance 0.3; the header shows the later CWTOL.
    const kvescan_test::Reader_Run run = Run_Reader(Cell + "D*_LIST 1\n0.5\nCWTOL 2.0 0.1\n");
    ASSERT_EQ(run.flag, 0);
    // The list is converted when it is met. d* = 0.5 at wavelength 1 gives 2 asin(0.25), about
    // 28.96 degrees; with the later wavelength 2 it would be 60.
    EXPECT_NEAR(State().Satellite_List.Position_Obs[0], kvescan_test::Two_Theta(0.5, 1.0), 1e-3);
    EXPECT_NE(run.listing.find("     Wavelength= 2.00000\n"), std::string::npos) << run.listing;
    EXPECT_NE(run.listing.find(" => Angular tolerance (degrees 2theta):  0.1000\n"), std::string::npos);

    // A count of 0 is a list: no observations, nothing expected.
    const kvescan_test::Reader_Run empty = Run_Reader(Cell + "2THETA_LIST 0\n");
    ASSERT_EQ(empty.flag, 0);
    EXPECT_EQ(State().Satellite_List.Num_Observations, 0);
    // With no terms the sum is 0, and the header below still prints its line with that count.
    EXPECT_EQ(State().Satellite_List.R_Expected, 0.0f);
    EXPECT_NE(empty.listing.find("    (where the sum is extended to  0 terms)\n"), std::string::npos);
}

// d*, position and error of every list kind against Bragg's law and TOF = dtt1 d in double
// precision; the error is the shift of d* that the tolerance causes, checked by a central
// difference.
TEST_F(Kvescan_Input, ConversionsFollowBraggsLawAndTheTofConstant) {
    using Kvescan::Observation_List;
    // One record for each mode, handed straight to Convert_Observation, so this test needs no
    // input file.
    Kvescan::Search_Settings_Record cw;
    cw.Lambda = 1.8f;
    cw.Tolerance = 0.2f;
    Kvescan::Search_Settings_Record tof;
    // A new record starts in constant-wavelength mode, so that flag has to be cleared as well as
    // the other one set.
    tof.Cw_Mode = false;
    tof.Tof_Mode = true;
    tof.Dtt1 = 7000.0f;
    tof.Tolerance = 15.0f;
    // The cases describe this one reflection in different units. At wavelength 1.8 it lies at
    // 2theta of about 44.4 degrees, and with dtt1 7000 at a time of about 16667.
    const double dstar = 0.42;
    // Bragg's law as d* = 2 sin(theta) / lambda. Dividing by 360 instead of 180 halves 2theta and
    // turns it into radians in one step.
    auto dstar_of_2theta = [&](double tth) { return 2 * std::sin(tth * M_PI / 360) / cw.Lambda; };
    const double tth = kvescan_test::Two_Theta(dstar, cw.Lambda);
    // The tolerance is a full width, half of it on each side of the peak. The result is close to
    // cos(theta) times the tolerance in radians over lambda, here about 0.0018.
    const double cw_error = (dstar_of_2theta(tth + cw.Tolerance / 2) - dstar_of_2theta(tth - cw.Tolerance / 2));
    const double t_of = tof.Dtt1 / dstar;
    // d* falls as the time grows, so the shorter time comes first to keep the error positive. Here
    // it is about 0.00038.
    const double tof_error = tof.Dtt1 / (t_of - tof.Tolerance / 2) - tof.Dtt1 / (t_of + tof.Tolerance / 2);
    // The value is in the unit of its list and the position in the unit of the mode, 2theta or
    // time. The settings pointer refers to the two local records above, which outlive the table.
    struct Case {
        const char* what;
        Observation_List list;
        const Kvescan::Search_Settings_Record* settings;
        double value, position, error;
    };
    // Q is 2 pi times d*, and d is its reciprocal. Since the reflection is the same, the position
    // and error depend on the mode alone and not on the kind of list.
    const std::vector<Case> cases = {
        {"2theta", Observation_List::Two_Theta, &cw, tth, tth, cw_error},
        {"d* cw", Observation_List::Dstar, &cw, dstar, tth, cw_error},
        {"q cw", Observation_List::Q, &cw, 2 * M_PI * dstar, tth, cw_error},
        {"d cw", Observation_List::D, &cw, 1 / dstar, tth, cw_error},
        {"d* tof", Observation_List::Dstar, &tof, dstar, t_of, tof_error},
        {"d tof", Observation_List::D, &tof, 1 / dstar, t_of, tof_error},
        {"tof", Observation_List::Tof, &tof, t_of, t_of, tof_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float d = 0, position = 0, error = 0;
        ASSERT_TRUE(Kvescan::Convert_Observation(c.list, float(c.value), *c.settings, d, position, error));
        // The value goes in as a float and comes back as one, so the comparison allows for
        // single-precision rounding.
        EXPECT_NEAR(d, dstar, 2e-6);
        // The margin is 0.001 up to a position of 100 and grows in proportion above it: about 0.17
        // for the time of 16667, where a fixed 0.001 would be finer than a float can hold.
        EXPECT_NEAR(position, c.position, 1e-3 * std::max(1.0, c.position / 100));
        EXPECT_NEAR(error, c.error, 1e-3 * c.error);
    }
    // No usable d*: beyond 2theta = 180 at this wavelength, zero d, TOF with no dtt1.
    float d = 0, position = 0, error = 0;
    // sin(theta) would be 1.2 * 1.8 / 2 = 1.08, which no angle has.
    EXPECT_FALSE(Kvescan::Convert_Observation(Observation_List::Dstar, 1.2f, cw, d, position, error));
    EXPECT_FALSE(Kvescan::Convert_Observation(Observation_List::D, 0.0f, cw, d, position, error));
    // A new settings record stands for a job without a TOFTOL line, so there is no constant to
    // turn the time into d.
    EXPECT_FALSE(Kvescan::Convert_Observation(Observation_List::Tof, 3000.0f, Kvescan::Search_Settings_Record{}, d,
                                              position, error));
}

// The whole header of a constant-wavelength job, column by column.
TEST_F(Kvescan_Input, ListingHeaderOfAConstantWavelengthJob) {
    // The list is given falling, 30 before 20, so the header also shows that the reader turned it
    // round: 20 is printed as observation 1.
    const std::string text =
        "! Input file for KVESCAN\nTITLE Test job\nSPGR F m -3 m\nCELL 8.5 8.5 8.5 90 90 90\nCWTOL 2.4  0.05\n"
        "K_RANGE 0 0.5 0 0.5 0 1\nK_DIV 10 10 20\nNSOL 100\n2THETA_LIST    2\n 30.0 10 1\n 20.0 10 1\n";
    const kvescan_test::Reader_Run run = Run_Reader(text);
    ASSERT_EQ(run.flag, 0) << run.screen;
    // Half of each 2theta: s1 belongs to 20 degrees (about 0.1447) and s2 to 30 (about 0.2157).
    // The sums are done in single precision, and the factor 0.0174532925 turns degrees into
    // radians.
    const float s1 = 2 * std::sin(10.0f * 0.0174532925f) / 2.4f, s2 = 2 * std::sin(15.0f * 0.0174532925f) / 2.4f;
    // The error formula cos(theta) * tolerance in radians / lambda, about 0.00036 for the first
    // peak.
    const float e1 = std::cos(10.0f * 0.0174532925f) * (0.05f * 0.0174532925f) / 2.4f;
    const float e2 = std::cos(15.0f * 0.0174532925f) * (0.05f * 0.0174532925f) / 2.4f;
    // The title is printed at its full 132 characters: 8 for TEST JOB and 124 blanks. The expected
    // R-factor is 100 times the sum of error over d*, not divided by the number of peaks: 0.00247
    // + 0.00163 gives about 0.41.
    const std::string expected =
        "\n\n   *********************************************\n"
        "   *            PROGRAM KVESCAN                *\n"
        "   *********************************************\n"
        "            (Refinora, QXF - January 2009)\n\n"
        " => Title: TEST JOB" + std::string(124, ' ') + "\n"
        " => NO. of observations:    2\n"
        " => Angular tolerance (degrees 2theta):  0.0500\n"
        " => Cell parameters\n"
        "              a=    8.5000    b=    8.5000      c=    8.5000\n"
        "          alpha=   90.0000 beta=   90.0000  gamma=   90.0000\n"
        "     Wavelength= 2.40000\n\n"
        " => Number of solutions to be retained: 100\n"
        " => Input superstructure reflections:\n\n"
        "     2*Theta      Dstar      Error(Dstar)\n" +
        runtime::Format("(5X,F7.3,4X,F7.4,4X,F7.4,I5)", 20.0f, s1, e1, 1) + "\n" +
        runtime::Format("(5X,F7.3,4X,F7.4,4X,F7.4,I5)", 30.0f, s2, e2, 2) +
        "\n\n => The R_factor used below is defined as:\n"
        "    R_factor= Sum[abs{Sobs-Scal(closest)}/Sobs]    S=2sin(Theta)/Lambda=1/d\n"
        "    (where the sum is extended to  2 terms)\n" +
        runtime::Format("(A,F10.4)", " => The expected maximum R-factor for a solution is: ",
                        100 * (e1 / s1 + e2 / s2)) +
        "\n\n => Lattice =  3 => Harmonic index =  0\n"
        " => F-Centered lattice\n\n"
        " => Propagation vector to be searched between:\n"
        "     (Kxmin, Kxmax) =  (  0.0000  0.5000)\n"
        "     (Kymin, Kymax) =  (  0.0000  0.5000)\n"
        "     (Kzmin, Kzmax) =  (  0.0000  1.0000)\n\n"
        "\n => Writing partial results ...\n\n";
    // An exact comparison of the whole listing, so a changed blank or empty line anywhere in the
    // header fails here.
    EXPECT_EQ(run.listing, expected);
    // The limit for keeping a solution's R-factor is twice the expected one.
    EXPECT_NEAR(State().Satellite_List.R_Threshold, 2 * State().Satellite_List.R_Expected, 1e-6);
    // Of the whole header the screen gets only the expected R-factor and the line on partial
    // results.
    EXPECT_EQ(run.screen, runtime::Format("(A,F10.4)", " => The expected maximum R-factor for a solution is: ",
                                          State().Satellite_List.R_Expected) +
                              "\n\n => Writing partial results ...\n\n");
}

TEST_F(Kvescan_Input, ListingHeaderOfATimeOfFlightJob) {
    // With dtt1 6000 a time of 3000 means d = 0.5 and d* = 2. The error is d* times tolerance over
    // time, 2 * 10 / 3000 = 0.0067, as the listing line below shows.
    const std::string text = "TOFTOL 6000 10\nK_COMMENSURATE\nHARMONIC 2\nSPGR B\n" + Cell + "TOF_LIST 1\n3000\n";
    const kvescan_test::Reader_Run run = Run_Reader(text);
    ASSERT_EQ(run.flag, 0) << run.screen;
    // Looks only for the lines that differ from the constant-wavelength header; the common ones
    // are compared in full by the test above.
    for (const char* line : {" => TOF tolerance (micro-seconds):     10.0000\n",
                             "     TOF = dtt1 * d,  dtt1=    6000.000\n",
                             "             TOF       Dstar      Error(Dstar)\n",
                             "         3000.000     2.0000     0.0067    1\n",
                             " => Lattice =  7 => Harmonic index =  2\n", " => B-Centered lattice\n"})
        EXPECT_NE(run.listing.find(line), std::string::npos) << line << run.listing;
    // Commensurate only: no k range in the header.
    EXPECT_EQ(run.listing.find("Propagation vector to be searched"), std::string::npos);
}

// Every malformed input fails with its message on the screen and leaves the listing empty.
// The grid's limit is the product of the divisions: a grid of exactly the limit is read.
TEST_F(Kvescan_Input, GridOfTheLimitIsRead) {
    // 10000 * 10000 * 1 is exactly the limit of 100000000. The refused 10001 * 10000 in the next
    // test is the nearest step above it, so together they pin the comparison to "more than" the
    // limit.
    const kvescan_test::Reader_Run run = Run_Reader("K_DIV 10000 10000 1\n" + Cell + List);
    EXPECT_EQ(run.flag, 0) << run.screen;
    EXPECT_EQ(Kvescan::State().Search_Settings.K_Divisions, (std::array<int, 3>{10000, 10000, 1}));
}

TEST_F(Kvescan_Input, MalformedInputIsRefusedWithAMessage) {
    // The message is the start of the expected screen text, so it may stop before the end of a
    // long one.
    struct Case {
        const char* what;
        std::string text;  // "" with write = false: no file
        std::string message;
        bool write = true;
    };
    // 158 characters. The sixth number stands in columns 157 and 158, so a line cut at 132 would
    // look like a cell of five numbers and get the wrong message.
    const std::string long_line = "CELL 5 6 7 90 90" + std::string(140, ' ') + "90\n";
    const std::vector<Case> cases = {
        {"missing", "", " => Warning! ... File: job.sat, not found! ", false},
        {"empty", "", " => The file job.sat contains nothing"},
        {"junk", std::string("\x01\xff\x00zz\n\x7f\x80", 8), " => No unit cell parameters have been provided!"},
        {"truncated list", Cell + "2THETA_LIST 3\n10\n20\n",
         " => The list 2THETA_LIST announces 3 observations but the file ends after 2 more lines"},
        {"oversized list", Cell + "D_LIST 81\n",
         " => The number of observations in D_LIST must lie between 0 and 80 (81 given)"},
        {"negative count", Cell + "Q_LIST -1\n", " => The number of observations in Q_LIST must lie between 0 and 80"},
        {"oversized nsol", "NSOL 7000\n" + Cell + List, " => The number of solutions (NSOL) must lie between 1 and 6000"},
        {"zero nsol", "NSOL 0\n" + Cell + List, " => The number of solutions (NSOL) must lie between 1 and 6000"},
        // A line past the 132 columns of the input is refused as such, not read cut.
        {"oversized line", long_line + List,
         " => Line 1 of the file job.sat is longer than 132 characters and was cut"},
        {"cell with five numbers", "CELL 5 6 7 90 90\n" + List, " => Error reading the cell parameters"},
        {"cell not a number", "CELL 5 6 7 90 90 x\n" + List, " => Error reading the cell parameters"},
        {"cell without volume", "CELL 5 6 7 90 90 190\n" + List, " => The cell parameters give no unit cell"},
        {"cell with zero length", "CELL 0 6 7 90 90 90\n" + List, " => The cell parameters give no unit cell"},
        {"harmonic", "HARMONIC two\n" + Cell + List, " => Error reading the HARMONIC value"},
        {"k range", "K_RANGE 0 1 0 1 0\n" + Cell + List, " => Error reading the k-vectors range values"},
        // Fractions: the read would end at the slash, the range (0 1 0 0 0 0), the value 1.
        {"k range with a fraction", "K_RANGE 0 1/2 0 0 0 0\n" + Cell + List, " => Error reading the k-vectors range values"},
        {"cell with a fraction", "CELL 5 5 7 90 90 2/3\n" + List, " => Error reading the cell parameters"},
        {"cwtol with a fraction", "CWTOL 2.0 1/50\n" + Cell + List, " => Error reading the wavelength on the CWTOL line"},
        {"value with a fraction", Cell + "D*_LIST 2\n0.0625\n3/16\n",
         " => Error reading observation 2 of D*_LIST on line 4"},
        {"k div junk", "K_DIV 10 10 x\n" + Cell + List, " => Error reading number of divisions of k-vector ranges"},
        {"k div zero", "K_DIV 10 0 10\n" + Cell + List,
         " => The numbers of divisions of k-vector ranges (K_DIV) must be at least 1"},
        {"k div grid beyond the limit", "K_DIV 2000000000 2000000000 2000000000\n" + Cell + List,
         " => K_DIV 2000000000 2000000000 2000000000 gives a grid of 8.000E+27 divisions, more than the limit of "
         "100000000 (the product of the three)"},
        {"k div grid one row beyond the limit", "K_DIV 10001 10000 1\n" + Cell + List,
         " => K_DIV 10001 10000 1 gives a grid of 100010000 divisions, more than the limit of 100000000"},
        {"list count", Cell + "TOF_LIST many\n", " => Error reading the number of observation in TOF_LIST"},
        {"value line", Cell + "2THETA_LIST 2\n10\n! comment\n",
         " => Error reading observation 2 of 2THETA_LIST on line 4"},
        {"cwtol junk", "CWTOL x\n" + Cell + List, " => Error reading the wavelength on the CWTOL line"},
        {"cwtol zero", "CWTOL 0 0.1\n" + Cell + List, " => The wavelength on the CWTOL line must be a positive number"},
        {"toftol negative", "TOFTOL -5\n" + Cell + List,
         " => The dtt1 value on the TOFTOL line must be a positive number"},
        // A tolerance of 0 or below was taken, and a negative expected R-factor printed.
        {"cwtol zero tolerance", "CWTOL 2.0 0\n" + Cell + List,
         " => The tolerance on the CWTOL line must be a positive number"},
        {"toftol negative tolerance", "TOFTOL 7000 -5\n" + Cell + List,
         " => The tolerance on the TOFTOL line must be a positive number"},
        {"d* beyond the wavelength", Cell + "D*_LIST 1\n3.0\n",
         " => Observation 1 of D*_LIST on line 3 gives no d* with the wavelength, dtt1 and tolerance in force"},
        {"zero d", Cell + "D_LIST 1\n0\n", " => Observation 1 of D_LIST on line 3 gives no d*"},
        {"tof without dtt1", Cell + "TOF_LIST 1\n3000\n", " => Observation 1 of TOF_LIST on line 3 gives no d*"},
        {"no cell", List, " => No unit cell parameters have been provided!"},
        {"no list", Cell, " => No list of satellite peak positions has been provided!"},
        {"neither: only the cell is reported", "TITLE x\n", " => No unit cell parameters have been provided!"},
        {"first bad line hides the later ones", "CELL 1 2\nK_DIV x\n" + List, " => Error reading the cell parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the file of the case before, so the missing-file case really finds none,
        // wherever it stands in the table.
        std::filesystem::remove("job.sat");
        kvescan_test::Reader_Run run;
        if (c.write) {
            run = Run_Reader(c.text);
        } else {
            // This case goes round Run_Reader, which is given a text to read, and does the steps
            // by hand: name the file, open the listing, capture the screen, read, and fill the
            // same result record.
            Kvescan::State().Sat_File_Name = "job.sat";
            // Open before the read, so that a header written in spite of the missing file would
            // show up in the listing.
            test_support::Report_File listing(Kvescan::Listing_Unit, "kvescan_listing");
            testing::internal::CaptureStdout();
            Kvescan::Read_Satellite_Input(run.flag);
            // Also ends the capture, so the messages of the expectations below reach the test's
            // own output again.
            run.screen = testing::internal::GetCapturedStdout();
            run.listing = listing.Output();
        }
        // 1 means refused; the reads that succeed in the tests above leave 0.
        EXPECT_EQ(run.flag, 1);
        // True only when the screen begins with the message, so nothing may be printed before it.
        EXPECT_EQ(run.screen.rfind(c.message, 0), 0u) << run.screen;
        // Exactly one line on the screen: the reader stops at the first mistake and does not
        // report later ones or go on to the lines of a good read.
        EXPECT_EQ(std::count(run.screen.begin(), run.screen.end(), '\n'), 1) << run.screen;
        // The header may be written only after the whole input has been accepted; a refusal leaves
        // nothing behind in the listing.
        EXPECT_EQ(run.listing, "");
    }
}

}  // namespace
