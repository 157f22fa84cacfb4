// Values of the data files that fit single precision, while what a reader forms from them (a
// standard deviation squared, an intensity times a monitor ratio, a count per unit bin) does
// not: the reader stops naming the point instead of storing an infinity, which would take the
// point out of the refinement without a word. Sums and products that overflow only on the way
// are formed in double and give the finite value.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::Error_Stop;
using observed_test::Observed_Bench;
using Reader = void (*)(Refinement_Model::Refinement_Job&, int);

// Fields right-justified in `width` columns, one record.
std::string Fields(int width, const std::vector<std::string>& values) {
    std::string line;
    for (const auto& v : values) line += std::string(std::size_t(width) - v.size(), ' ') + v;
    return line + "\n";
}

std::vector<std::string> Ten(const std::string& value) { return std::vector<std::string>(10, value); }

// Ten (counters, intensity) pairs (10(I2,F6.0)).
std::string Counter_Line(const std::string& intensity) {
    std::string line;
    for (int k = 0; k < 10; ++k) line += " 1" + std::string(6 - intensity.size(), ' ') + intensity;
    return line + "\n";
}

struct Case {
    const char* what;
    int instr;
    Reader reader;
    std::string text;
    bool fresh = false;                // the file just opened (the multi-bank header is read)
    std::optional<std::string> stop;   // the stop text, or none when the reader returns
    std::string point_line;            // the screen line naming the point, when it stops
};

TEST(ObservedOverflow, ValuesSinglePrecisionCannotHoldStopTheRead) {
    using namespace Refinement_Setup;
    const std::string sigma_line = " => Point 2 of the data file: its variance (the square of its standard deviation) is too "
                                   "large for single precision";
    std::vector<std::string> sigmas = Ten("1.0");
    sigmas[1] = "1.0E+30";
    const std::string ralf_header = "Run T=10K\nBANK 1 RALF\n";
    const Case cases[] = {
        {"INSTR 4: a standard deviation of 1e30", 4, Read_Step_Scan_Pattern,
         "10.0 0.1 10.9\n" + Fields(8, Ten("100.")) + Fields(8, sigmas), false, Error_Stop, sigma_line},
        {"INSTR 8: a standard deviation of 1e30", 8, Read_Step_Scan_Pattern,
         "title TSAMP 300\nsecond\n10 0.1 11.95\n" + Fields(8, Ten("100.")) + Fields(8, Ten("100.")) +
             Fields(8, sigmas) + Fields(8, Ten("1.0")),
         false, Error_Stop, sigma_line},
        {"INSTR 5: a standard deviation of 1e30", 5, Read_Monitor_Pattern,
         "t1\nt2\nt3\n3 300 300 1 0 0\n10 0.1 10.2\n1 2 3\n1 1e30 1\n", false, Error_Stop, sigma_line},
        {"INSTR 5: intensities times Cnorm/Monitor", 5, Read_Monitor_Pattern,
         "t1\nt2\nt3\n3 300 300 0 3e38 2\n10 0.1 10.2\n10 20 30\n", false, Error_Stop,
         " => Point 1 of the data file: its variance (intensity times Cnorm/Monitor) is too large for single precision"},
        {"INSTR 6: intensities times the monitor ratio", 6, Read_Fixed_Layout_Pattern,
         "title\n" + std::string(16, ' ') + "   0.050\n  10.000\n 3.0E+38     2.0\n" + Counter_Line("10.") +
             Counter_Line("10.") + Counter_Line("-1000."),
         false, Error_Stop,
         " => Point 1 of the data file: its variance (intensity times the monitor ratio) is too large for single "
         "precision"},
        {"INSTR 7: a standard deviation of 1e30", 7, Read_Fixed_Layout_Pattern,
         "    3   300 title\n  10.00    100.0   1.0  10.10    100.0 1E+30  10.20    100.0   1.0\n", false,
         Error_Stop, sigma_line},
        {"INSTR 10: a standard deviation of 1e20", 10, Read_Xy_Sigma_Pattern,
         "10.0 100 1\n10.1 100 1e20\n10.2 100 1\n", false, Error_Stop, sigma_line},
        {"INSTR 9: counts per second times a step time of 1e30", 9, Read_Uxd_Pattern,
         "_START=10\n_STEPSIZE=0.1\n_STEPTIME=1e30\n_2THETACPS\n10.0 1e10\n10.1 1e10\n", false,
         " Error on Socabim UXD Intensity file, check your instr parameter!",
         " => Point 1 of the data file: its count (counts per second times the step time) is too large for single "
         "precision"},
        {"INSTR 14: a RALF bin narrower than the square root of the variance can be divided by", 14,
         Read_Multibank_Pattern, ralf_header + "1000 1 1e16\n1000.0001 2 1\n1000.1 3 1\n", true, Error_Stop,
         " => Point 1 of the data file: its variance per unit time of flight squared is too large for single "
         "precision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Observed_Bench bench(1, 50);
        bench.Pattern(1).Ins = c.instr;
        bench.Open_Data("pattern.dat", c.text);
        if (c.fresh) Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = false;
        const Reader reader = c.reader;
        EXPECT_EQ(bench.Run([reader] { reader(Refinement_Model::Process_Job, 1); }), c.stop);
        EXPECT_TRUE(report_test::Has(bench.Screen(), c.point_line));
        EXPECT_TRUE(bench.All_Finite());
    }
}

// Counting times near the largest single-precision value: their sum overflows single precision,
// the normalised counts (mean time x counts / time) do not.
TEST(ObservedOverflow, CountingTimesWhoseSumSinglePrecisionCannotHold) {
    Observed_Bench bench(1, 50);
    const std::string pairs = Fields(6, {"3.E+38"}).substr(0, 6) + Fields(10, {"10."}).substr(0, 10) +
                              Fields(6, {"3.E+38"}).substr(0, 6) + Fields(10, {"20."}).substr(0, 10) +
                              Fields(6, {"3.E+38"}).substr(0, 6) + Fields(10, {"30."}).substr(0, 10) + "\n";
    ASSERT_FALSE(bench.Read_Pattern_Text(11, "t1\nt2\nt3\nt4\n10 0.1 10.2\n" + pairs,
                                         Refinement_Setup::Read_Monitor_Pattern));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(bench.Y(i), 10.0f * float(i));
        EXPECT_FLOAT_EQ(bench.VAR(i), 10.0f * float(i));
    }
}

// INSTR -4: a normalisation f = D t N / M0 of 1e20 (t and the net monitor 1e10, M0 = 1) has a
// square beyond single precision; the variance C/f^2 is 1e-37, not 0.
TEST(ObservedOverflow, DeadTimeVarianceOfALargeNormalisation) {
    Observed_Bench bench(1, 50);
    const std::string block = Fields(8, {"10.", "0.1", "10.", "1.0E+10", "0.", "0."});
    const std::string point = std::string(24, ' ') + "  1000." + " " + "1.0E+10" + "\n";
    ASSERT_FALSE(bench.Read_Pattern_Text(-4, "OCT85 title\n" + Fields(8, {"1", "1."}).substr(0, 16) + "        0.\n" +
                                                 block + point,
                                         Refinement_Setup::Read_Dated_Multiblock_Pattern));
    const double rate = 1000.0 / 1.0e10, dead = 1.0 - 2.4621e-6 * rate, f = dead * 1.0e10 * 1.0e10 / 1.0;
    EXPECT_EQ(bench.Pattern(1).NPTS, 1);
    EXPECT_NEAR(bench.VAR(1) / (1000.0 / (f * f)), 1.0, 1e-5);
}

}  // namespace
