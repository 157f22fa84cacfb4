// Every pattern reader of the instrument, X-ray and time-variable layouts, fed every layout's
// sample cut at every length: each either reads or reports, and never leaves Point_Count
// beyond its arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/patterns/pattern_instrument.hpp"
#include "library/patterns/pattern_time.hpp"
#include "library/patterns/pattern_xray.hpp"
#include "tests/patterns/pattern_instrument_support.hpp"

namespace {

using namespace LTMD_Diffraction_Patterns;
using namespace pattern_tests;

using Reader = void (*)(int, Diffraction_Pattern&);

// The position matters: entry k must be the reader for entry k of Samples, because the last loop
// of the test pairs the two by index. A new reader needs its sample at the same place. Plain
// function pointers suffice since these readers take only a unit and a pattern.
const std::vector<std::pair<const char*, Reader>> Readers = {
    {"format 1", Read_Pattern_Format1}, {"format 3", Read_Pattern_Format3}, {"format 4", Read_Pattern_Format4},
    {"format 5", Read_Pattern_Format5}, {"format 6", Read_Pattern_Format6}, {"format 8", Read_Pattern_Format8},
    {"UXD", Read_Pattern_UXD},          {"CSV", Read_Pattern_CSV},          {"JCP", Read_Pattern_JCP},
    {"UDF", Read_Pattern_UDF},          {"XRDML", Read_Pattern_XRDML},      {"time variable", Read_Pattern_Time_Variable},
};

// One small sample of each layout.
const std::vector<std::string> Samples = {
    "10 1 20\n 1  10.0 1  11.0 2  12.0 1  13.0 1  14.0 1  15.0 1  16.0 1  17.0 1  18.0 1  19.0\n 1  20.0\n",
    "x\ntitle\nmore\n       12345.          10000                                             "
    "        50   300000        1   295500\n  12\n 1     100 1     101 1     102 1     103 1     104 1     105 1     "
    "106 1     107 1     108 1     109\n 1     110 1     111\nend\n",
    "! nls\n1 1 12\n     1.0     2.0     3.0     4.0     5.0     6.0     7.0     8.0     9.0    10.0\n"
    "     1.0     1.0     1.0     1.0     1.0     1.0     1.0     1.0     1.0     1.0\n    11.0    12.0\n     1.0     1.0\n",
    "title\nkind\n! heading\n   4    295.000   300.000    1            1000.0            1000.0\n"
    "    10.00000     0.05000    10.15000\n  1.00 2.00 3.00 4.00\n  1.00 1.00 1.00 1.00\n",
    "title\n                   0.100\n   5.000\n    1000    1000\n"
    " 1    10 1    11 1    12 1    13 1    14 1    15 1    16 1    17 1    18 1    19\n"
    " 1    20 1    21 1    22 1    23 1    24 1    25 1    26 1    27 1    28 1    29\n"
    " 1    30 1    31 1    32 1    33 1    34 1    35 1    36 1    37 1    38 1    39\n 0 -1000\n",
    "dmc\nline\n10 0.5 20\n" + std::string(3, ' ') + "   100.0   101.0   102.0   103.0   104.0   105.0   106.0\n",
    "_WL1=1.5406\n_STEPSIZE=0.02\n_2THETA=10\n_STEPCOUNT=5\n_2THETACOUNTS\n10.00 1\n10.02 2\n10.04 3\n10.06;4\n",
    "Title 1,t\nData angle range,10,10.04\nScan step size,0.02\nNo. of points,3\n[Scan points]\nAngle,I\n10,1\n10.02,2\n10.04,3\n",
    "jcp\n## FIRSTX=10\n## DELTAX=0.1\n## NPOINTS=6\n## XYDATA= X++<Y..Y>\n   10.000      1.000      2.000      3.000"
    "      4.000      5.000\n   10.500      6.000\n## END=\n",
    "udf\nDataAngleRange,10.0,11.0,/\nScanStepSize,0.1,/\nRawScan\n     1.0,     2.0,     3.0,     4.0,     5.0,"
    "     6.0,     7.0,     8.0,/\n     9.0,    10.0,    11.0,/\n",
    "<kAlpha1 unit=\"Angstrom\">1.54</kAlpha1>\n<kAlpha2 unit=\"Angstrom\">1.544</kAlpha2>\n<kBeta unit=\"Angstrom\">1.39"
    "</kBeta>\n<ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\n<positions axis=\"2Theta\" unit=\"deg\">\n"
    "<startPosition>10</startPosition>\n<endPosition>11</endPosition>\n<intensities unit=\"counts\">1 2 3</intensities>\n",
    "time\n2\n3\n4\n1 1 3\n   1.0       5.0   2.0      10.0   1.0       5.0\n",
};

// Every sample is cut after each of its bytes and every cut is given to all the readers, so the
// cost grows with readers times total sample length; samples should stay small. A reader meeting a
// foreign layout may succeed or fail, but it has to leave a consistent pattern or a message.
TEST(Pattern_Readers_Cross, every_reader_survives_every_layout_cut_anywhere) {
    test_support::Scratch_Directory dir("patterns_cross");
    const std::string path = (dir.path() / "cut.dat").string();
    int reads = 0;
    for (const std::string& sample : Samples) {
        // The bound is inclusive, so the empty file (cut 0) and the whole sample are both tried.
        for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
            const std::string text = sample.substr(0, cut);
            // One path serves all cuts, since opening the stream for writing discards the previous
            // content.
            Write_Text(path, text);
            for (const auto& [name, reader] : Readers) {
                // The text goes into the trace because the cut alone would not show what the
                // reader was given.
                SCOPED_TRACE(std::string(name) + " on " + text);
                // Flag, pattern and unit are all renewed for each reader, so nothing left by the
                // previous one can decide the result.
                Clear_Pattern_Error();
                Diffraction_Pattern p;
                const int unit = runtime::Free_Unit();
                ASSERT_TRUE(runtime::Open(unit, path).ok());
                reader(unit, p);
                // Closed before the checks, whatever the reader did; the loop opens a unit for
                // every reader and cut and would otherwise run out of them.
                runtime::Close(unit);
                if (!Pattern_Error_Flag) {
                    ++reads;
                    // The sign is checked on its own because a negative count turns into a huge
                    // number in the casts below. The arrays may be longer than the count but not
                    // shorter.
                    EXPECT_GE(p.Point_Count, 0);
                    EXPECT_GE(p.X.size(), static_cast<std::size_t>(p.Point_Count));
                    EXPECT_GE(p.Y.size(), static_cast<std::size_t>(p.Point_Count));
                    EXPECT_GE(p.Variance.size(), static_cast<std::size_t>(p.Point_Count));
                } else {
                    // A failure without a text would leave the caller with nothing to show.
                    EXPECT_FALSE(Pattern_Error_Message.empty());
                }
            }
        }
    }
    // Each reader reads its own whole sample.
    for (std::size_t k = 0; k < Readers.size(); ++k) {
        SCOPED_TRACE(Readers[k].first);
        Clear_Pattern_Error();
        Diffraction_Pattern p;
        Read_From_Text(Readers[k].second, Samples[k], p);
        EXPECT_FALSE(Pattern_Error_Flag) << Pattern_Error_Message;
        // Stricter than in the loop over the cuts, where a pattern without points is accepted.
        EXPECT_GT(p.Point_Count, 0);
    }
    // Shows that the size checks above ran at least once.
    EXPECT_GT(reads, 0);
    // This test has no fixture to clear the shared error state after it.
    Clear_Pattern_Error();
}

}  // namespace
