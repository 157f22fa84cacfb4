// kvescan's search listing: the grid lines built in a buffer against the formatted-write layer,
// and the result block in its variants (no solution, empty list, TOF and harmonic satellites).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "tests/support/files.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

// Checks the text kvescan writes to the screen and to its listing by running the real writers and
// comparing whole strings. Capture gathers both outputs of one call, so a line sent to the wrong
// place fails as surely as a misprinted one. The result-block tests work on the global
// Kvescan::State(): Set_State first rebuilds the settings, observations, parents and best list,
// then each test overwrites the fields it is about, and only then is Write_Result_Block run. That
// order matters, because Set_State clears whatever was set before it.
struct Output {
    std::string screen;
    std::string listing;
};

// Runs write with standard output captured and the listing unit tied to a scratch report. The
// report object is created before write runs and is still alive when its text is read, so both
// strings belong to this one call.
template <class F>
Output Capture(F&& write) {
    test_support::Report_File listing(Kvescan::Listing_Unit, "kvescan_listing_test");
    Output out;
    testing::internal::CaptureStdout();
    write();
    out.screen = testing::internal::GetCapturedStdout();
    out.listing = listing.Output();
    return out;
}

TEST(Kvescan_Listing, GridLinesAsTheirFormatsWriteThem) {
    struct Case {
        float percent, r, r_best;
        int solution;
        std::array<float, 3> k;
    };
    // The rows probe field widths. In the first, everything fits. In the second, nine digits
    // overflow I8 and 123456.0000 needs 11 places in F8.4, while -0.0500 exactly fills F7.4. In
    // the third, 0.004 rounds to 0.00 in F7.2, 1e-7 rounds to 0.0000, and 12.0000 again fills
    // F7.4.
    const std::vector<Case> cases = {
        {12.5f, 0.01234f, 30.0f, 7, {0.1f, 0.25f, 0.5f}},
        {100.0f, 123456.0f, 0.5f, 123456789, {-0.05f, 1.0f, 0.0f}},  // too wide: asterisks
        {0.004f, 0.0f, 1e-7f, 0, {0.33333f, 0.66667f, 12.0f}},
    };
    for (const Case& c : cases) {
        const Output out = Capture([&] {
            Kvescan::Write_Progress_Line(c.percent, c.solution, c.k, c.r, c.r_best);
            Kvescan::Write_Grid_Solution_Line(c.solution, c.k, c.r);
        });
        // 3F7.4 takes the three components of k, and the group 2(A,F8.4) takes the two label and R
        // pairs. Format returns no line end, so it is added here. Equality over the whole screen
        // also shows that the grid solution line is not written there.
        EXPECT_EQ(out.screen, runtime::Format("(F7.2,A,I8,A,3F7.4,2(A,F8.4))", c.percent, "%  S:", c.solution, " k =(",
                                              c.k, ")  R-F: ", c.r, "   R-best:", c.r_best) +
                                  "\n");
        EXPECT_EQ(out.listing, runtime::Format("(A,I8,A,3F7.4,A,F8.4)", "  Solution: ", c.solution, "   k =(", c.k,
                                               ")    R-Factor: ", c.r) +
                                   "\n");
    }
}

// A search state: two observations, parents of the box 1 1 1, a best list of n entries.
void Set_State(int n_solutions, bool tof, int harmonic) {
    Kvescan::State().Search_Settings = {};
    Kvescan::State().Search_Settings.Num_Solutions = n_solutions;
    Kvescan::State().Search_Settings.Harmonic_Index = harmonic;
    Kvescan::State().Search_Settings.Lambda = 2.0f;
    if (tof) {
        Kvescan::State().Search_Settings.Cw_Mode = false;
        Kvescan::State().Search_Settings.Tof_Mode = true;
        Kvescan::State().Search_Settings.Dtt1 = 6000.0f;
    }
    Kvescan::State().Satellite_List = {};
    Kvescan::State().Satellite_List.Num_Observations = 2;
    Kvescan::State().Satellite_List.Dstar_Obs[0] = 0.2f;
    Kvescan::State().Satellite_List.Dstar_Obs[1] = 0.3f;
    // TOF positions are Dtt1 / d*: 6000 / 0.2 = 30000 and 6000 / 0.3 = 20000. The 2theta values
    // lie slightly off the exact 23.07 and 34.92 degrees for wavelength 2.
    Kvescan::State().Satellite_List.Position_Obs[0] = tof ? 30000.0f : 22.9f;
    Kvescan::State().Satellite_List.Position_Obs[1] = tof ? 20000.0f : 34.9f;
    ASSERT_TRUE(Kvescan::Generate_Parent_Reflections({1, 1, 1}, 1));  // 27 parents
    Kvescan::State().Best_List = {};
    Kvescan::State().Best_List.Best_K.assign(std::size_t(n_solutions), {0, 0, 0});
    // 30 is the starting R of an unfilled place, so a place the test leaves alone produces no row.
    Kvescan::State().Best_List.Best_R.assign(std::size_t(n_solutions), 30.0f);
    // Two blocks of 27 values: indices 0 to 26 belong to the parents' own satellites, 27 to 53 to
    // those of the harmonic.
    Kvescan::State().Best_List.Best_Calc_Dstar.assign(54, 0.0f);
    Kvescan::State().Special_Best_Index = 0;
    Kvescan::State().Num_Accepted = 1;
}

TEST(Kvescan_Listing, NoAcceptedCandidateGivesOnlyTheNoSolutionLine) {
    Set_State(10, false, 0);
    // Must follow Set_State, which sets the count to 1; zero accepted candidates is what selects
    // the single-line result.
    Kvescan::State().Num_Accepted = 0;
    Kvescan::State().Search_Settings.Tolerance = 0.05f;
    const Output out = Capture([] { Kvescan::Write_Result_Block(); });
    const std::string line = " => No solution found within the given tolerance: Error <      0.0500\n";
    EXPECT_EQ(out.screen, line);
    EXPECT_EQ(out.listing, line);
}

// Accepted candidates whose R all lie at 30 or above: the list and its header with no rows;
// no candidate took first place, so no satellites are listed either. 100 solutions are written
// whole, wider than the two columns of smaller counts.
TEST(Kvescan_Listing, ListWithoutRowsAndNoSavedMatch) {
    Set_State(100, false, 0);
    const Output out = Capture([] { Kvescan::Write_Result_Block(); });
    const std::string expected =
        "\n => List of the best 100 solutions for  2 satellites\n"
        "\n       Kx          Ky          Kz         R-factor \n"
        " => No solution has an R-factor below 30: no list of satellites for a best solution\n";
    EXPECT_EQ(out.screen, expected);
    EXPECT_EQ(out.listing, expected);
}

// A full result block in TOF mode with one harmonic satellite (candidate index past the
// parents) and the special vector reported.
TEST(Kvescan_Listing, ResultBlockWithTofAndHarmonicSatellites) {
    Set_State(3, true, 2);
    Kvescan::State().Best_List.Best_K[0] = {0.2f, 0.0f, 0.0f};
    Kvescan::State().Best_List.Best_R[0] = 0.5f;
    Kvescan::State().Best_List.Best_K[1] = {0.25f, 0.0f, 0.0f};
    Kvescan::State().Best_List.Best_R[1] = 29.5f;  // above 29: not listed
    // The list is filled by hand instead of through Insert_Best_Solution, so R_Best and the
    // saved-match flag have to be set to agree with first place.
    Kvescan::State().Best_List.R_Best = 0.5f;
    Kvescan::State().Best_List.Best_Match_Saved = true;
    // Observation 1: two candidates, the last one (parent 14, (0,0,0)) listed; observation 2:
    // the harmonic satellite of parent 24, (1,0,1). Indices are 0-based.
    Kvescan::State().Best_List.Best_Match_Count = {};
    Kvescan::State().Best_List.Best_Match_Count[0] = 2;
    Kvescan::State().Best_List.Best_Match_Index[0][0] = 4;
    Kvescan::State().Best_List.Best_Match_Index[0][1] = 13;
    Kvescan::State().Best_List.Best_Match_Count[1] = 1;
    // Parents run with l fastest, then k, then h, so (1,0,1) in the box of -1 to 1 is 9*2 + 3*1 +
    // 2 = 23. Adding the 27 parents gives 50, in the harmonic block, and the row shows n = 2.
    Kvescan::State().Best_List.Best_Match_Index[1][0] = 27 + 23;
    Kvescan::State().Best_List.Best_Calc_Dstar[13] = 0.2001f;
    Kvescan::State().Best_List.Best_Calc_Dstar[50] = 0.2995f;
    Kvescan::State().Special_Best_Index = 9;
    Kvescan::State().Special_Best_R = 1.25f;
    const Output out = Capture([] { Kvescan::Write_Result_Block(); });
    const std::string both =
        "\n => List of the best  3 solutions for  2 satellites\n"
        "\n       Kx          Ky          Kz         R-factor \n"
        "    0.200000    0.000000    0.000000      0.500000\n"
        "\n => A probable solution is the special kvector ks =(  0.2500  0.0000  0.0000)\n"
        " => The corresponding R-factor is:       1.2500\n\n";
    // The screen stops after the special vector; the satellite table goes to the listing alone.
    EXPECT_EQ(out.screen, both);
    // The calculated TOF is 6000 / 0.2001 = 29985.007, leaving 14.993 for observed minus
    // calculated; the second row gives 20033.389 and -33.389. The harmonic vector is 2 * 0.2 =
    // 0.4.
    const std::string satellites =
        "\n => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:\n\n"
        "           Kx= 0.2000    Ky= 0.0000    Kz= 0.0000\n\n"
        "     H  K  L   n      D*(cal)     D*(obs)     TOF(cal)      TOF(obs)  TOF(obs-cal) \n"
        "     ----------------------------------------------------------------------------- \n" +
        runtime::Format("(3X,3I3,I4,2(4X,F8.4),3(2X,F12.3))", 0, 0, 0, 1, 0.2001f, 0.2f, 6000.0f / 0.2001f, 30000.0f,
                        30000.0f - 6000.0f / 0.2001f) +
        "\n" +
        runtime::Format("(3X,3I3,I4,2(4X,F8.4),3(2X,F12.3))", 1, 0, 1, 2, 0.2995f, 0.3f, 6000.0f / 0.2995f, 20000.0f,
                        20000.0f - 6000.0f / 0.2995f) +
        "\n\n =>  Best R-factor:  0.5000 %  for propagation vector: \n"
        "                                   k  = (  0.2000  0.0000  0.0000) \n"
        "     and its harmonic of order  2, kn = (  0.4000  0.0000  0.0000) \n";
    EXPECT_EQ(out.listing, both + satellites);
}

TEST(Kvescan_Listing, ConstantWavelengthSatelliteLine) {
    Set_State(1, false, 0);
    Kvescan::State().Best_List.Best_K[0] = {0.5f, 0.5f, 0.0f};
    Kvescan::State().Best_List.Best_R[0] = 0.1f;
    Kvescan::State().Best_List.R_Best = 0.1f;
    Kvescan::State().Best_List.Best_Match_Saved = true;
    Kvescan::State().Best_List.Best_Match_Count[0] = 1;
    Kvescan::State().Best_List.Best_Match_Index[0][0] = 0;  // (-1,-1,-1)
    Kvescan::State().Best_List.Best_Match_Count[1] = 1;
    Kvescan::State().Best_List.Best_Match_Index[1][0] = 26;  // (1,1,1)
    Kvescan::State().Best_List.Best_Calc_Dstar[0] = 0.2f;
    Kvescan::State().Best_List.Best_Calc_Dstar[26] = 0.3f;
    const Output out = Capture([] { Kvescan::Write_Result_Block(); });
    // 2theta = 2 asin(lambda d* / 2) in degrees, where 114.59156 is 2 * 180 / pi. Here asin(0.2)
    // gives about 23.07, so the last column is about -0.17.
    const float tth = std::asin(2.0f * 0.5f * 0.2f) * 114.59156f;
    const std::string line = runtime::Format("(3X,3I3,I4,5(4X,F8.4))", -1, -1, -1, 1, 0.2f, 0.2f, tth, 22.9f, 22.9f - tth);
    // Header, rule and first row are searched for as one string, so the row must come directly
    // below the rule.
    EXPECT_NE(out.listing.find("     H  K  L   n     D*(cal)     D*(obs)    2Th(cal)    2Th(obs)  2Th(obs-cal) \n"
                               "     ------------------------------------------------------------------------- \n" +
                               line + "\n"),
              std::string::npos)
        << out.listing;
    // With harmonic index 0 the closing lines must not mention a harmonic vector.
    EXPECT_EQ(out.listing.find("harmonic"), std::string::npos);
}

}  // namespace
