// GSAS powder data files (INSTR 12): files written by scripts/refinement/gsas_pattern_files.py
// from the format's description, read to the points the script computed, the BANK-line
// listing against gfortran, and broken copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using observed_test::First_Lines;
using observed_test::Fixture_Text;
using observed_test::Observed_Bench;
using Refinement_Setup::Read_Gsas_Pattern;

struct Expected_Bank {
    int npts = 0;
    double thmin = 0, step = 0, thmax = 0, ratio = 0;
    std::vector<double> x, y, var;
    std::vector<int> iww;
};

Expected_Bank Expected(const std::string& name) {
    std::istringstream in(Fixture_Text(name));
    Expected_Bank e;
    in >> e.npts >> e.thmin >> e.step >> e.thmax >> e.ratio;
    for (int i = 0; i < e.npts; ++i) {
        double x, y, v;
        int w;
        in >> x >> y >> v >> w;
        e.x.push_back(x), e.y.push_back(y), e.var.push_back(v), e.iww.push_back(w);
    }
    return e;
}

// Relative agreement at single precision.
void Near(double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, 2e-6 * std::max(1.0, std::abs(want))) << what;
}

void Check_Bank(int n, const Expected_Bank& e, const std::string& file) {
    const auto& p = Observed_Bench::Pattern(n);
    ASSERT_EQ(p.NPTS, e.npts) << file;
    Near(p.Thmin, e.thmin, file + " Thmin");
    Near(p.Step, e.step, file + " Step");
    Near(p.Thmax, e.thmax, file + " Thmax");
    Near(p.Variance_Ratio, e.ratio, file + " Variance_Ratio");
    for (int i = 1; i <= e.npts; ++i) {
        const std::string at = file + " point " + std::to_string(i);
        Near(Observed_Bench::TXV(i, n), e.x[i - 1], at + " TXV");
        Near(Observed_Bench::Y(i, n), e.y[i - 1], at + " Y");
        Near(Observed_Bench::VAR(i, n), e.var[i - 1], at + " VAR");
        EXPECT_EQ(Observed_Bench::IWW(i, n), e.iww[i - 1]) << at;
    }
    EXPECT_TRUE(Observed_Bench::All_Finite(n)) << file;
}

// The file on unit 4 as the driver leaves it for the first pattern of a file (the counts of
// every pattern at 1, as the driver sets them before a format runs).
void Open_Fresh(Observed_Bench& bench, const std::string& name, const std::string& text) {
    bench.Open_Data(name, text);
    Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = false;
    for (int n = 1; n <= Refinement_Model::Job.NPATT; ++n)
        for (int i = 1; i <= Refinement_Model::Refinement_Limits.MaxPOINT; ++i) Observed_Bench::IWW(i, n) = 1;
}

TEST(GsasFormat, FilesWrittenFromTheDescriptionReadToTheirPoints) {
    struct Case {
        const char* file;
        int job;
        int constant_step;
    } cases[] = {
        {"gsas_std_cw", 0, 1},    // STD pairs, a short last record, counts 0 and intensities 0
        {"gsas_esd_cw", 0, 1},    // ESD pairs after a comment record
        {"gsas_alt_ralf", -1, 0}, // ALT triplets, RALF bins: the last point dropped
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("gsas_") + c.file);
        Observed_Bench::Pattern(1).Job = c.job;
        Open_Fresh(bench, "data.gsa", Fixture_Text(std::string(c.file) + ".gsa"));
        EXPECT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); })) << c.file;
        Check_Bank(1, Expected(std::string(c.file) + ".expected"), c.file);
        EXPECT_EQ(Observed_Bench::Pattern(1).Constant_Step, c.constant_step) << c.file;
    }
    // The same file with CR LF line ends reads the same.
    Observed_Bench bench(1, 50, "gsas_crlf");
    std::string text;
    for (const auto& l : report_test::Lines_Of(Fixture_Text("gsas_esd_cw.gsa"))) text += l + "\r\n";
    Open_Fresh(bench, "data.gsa", text);
    EXPECT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
    Check_Bank(1, Expected("gsas_esd_cw.expected"), "gsas_esd_cw with CR LF");
    // GSAS itself writes the constant binning "CONS": STD and ESD banks read as with "CONST".
    for (const char* file : {"gsas_std_cw", "gsas_esd_cw"}) {
        std::string cons = Fixture_Text(std::string(file) + ".gsa");
        const std::size_t at = cons.find(" CONST ");
        ASSERT_NE(at, std::string::npos) << file;
        cons.replace(at, 7, " CONS ");
        Observed_Bench b(1, 50, std::string("gsas_cons_") + file);
        Open_Fresh(b, "data.gsa", cons);
        EXPECT_FALSE(b.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); })) << file;
        Check_Bank(1, Expected(std::string(file) + ".expected"), std::string(file) + " with CONS");
    }
}

TEST(GsasFormat, TwoPatternsReadTheTwoBanksOfOneFile) {
    Observed_Bench bench(2, 50);
    Observed_Bench::Pattern(1).Job = -1;
    Observed_Bench::Pattern(2).Job = -1;
    Open_Fresh(bench, "run.gsa", Fixture_Text("gsas_two_banks.gsa"));
    EXPECT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
    // The driver keeps the file open: the next record is the second BANK line.
    Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = true;
    EXPECT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 2); }));
    Check_Bank(1, Expected("gsas_two_banks_bank1.expected"), "bank 1");
    Check_Bank(2, Expected("gsas_two_banks_bank2.expected"), "bank 2");
    // Only the first pattern lists the heading.
    const auto listing = bench.Listing();
    EXPECT_EQ(std::count(listing.begin(), listing.end(), " => Heading of GSAS file:"), 1);
}

// A pattern that should read on from the open file finds no further bank there.
TEST(GsasFormat, NoFurtherBankForTheNextPattern) {
    Observed_Bench bench(2, 50);
    Open_Fresh(bench, "one.gsa", Fixture_Text("gsas_std_cw.gsa"));
    ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
    Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = true;
    EXPECT_EQ(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 2); }), std::optional<std::string>("Error in the input GSAS-file: BANK not found!"));
}

TEST(GsasFormat, BankLineListingMatchesTheFortranLayout) {
    Observed_Bench bench;
    Open_Fresh(bench, "data.gsa", Fixture_Text("gsas_std_cw.gsa"));
    ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
    const auto listing = bench.Listing();
    const auto expected = report_test::Lines_Of(Fixture_Text("gsas_bank_listing.txt"));
    auto at = std::find(listing.begin(), listing.end(), expected.front());
    ASSERT_NE(at, listing.end());
    for (const auto& line : expected) {
        ASSERT_NE(at, listing.end());
        EXPECT_EQ(*at++, line);
    }
    // The heading: a blank line, the title and the BANK line, each after four blanks at 80 columns.
    const auto head = std::find(listing.begin(), listing.end(), " => Heading of GSAS file:");
    ASSERT_NE(head, listing.end());
    EXPECT_EQ(head[-1], "");
    EXPECT_EQ(head[1].size(), 84u);
    EXPECT_EQ(head[2].substr(0, 10), "    BANK 1");
}

// The BANK-line rules of the format: centidegrees for constant wavelength, the
// coefficients as given for time of flight, STD when the type item is missing.
TEST(GsasFormat, BankLineCoefficientsAndDefaultType) {
    std::string text = "title\nBANK 1 40 4 CONST 1000.0 2.0 0 0\n";
    for (int r = 0; r < 4; ++r) text += " 1   100 1   100 1   100 1   100 1   100 1   100 1   100 1   100 1   100 1   100\n";
    struct Case {
        int job;
        float thmin, step, thmax;
    } cases[] = {{0, 10.0f, 0.02f, 10.78f}, {-1, 1000.0f, 2.0f, 1078.0f}};
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, "gsas_coefficients_" + std::to_string(-c.job));
        Observed_Bench::Pattern(1).Job = c.job;
        Open_Fresh(bench, "data.gsa", text);
        ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
        const auto& p = Observed_Bench::Pattern(1);
        EXPECT_EQ(p.NPTS, 40);
        EXPECT_FLOAT_EQ(p.Thmin, c.thmin);
        EXPECT_FLOAT_EQ(p.Step, c.step);
        EXPECT_NEAR(p.Thmax, c.thmax, 1e-4f * c.thmax);
        EXPECT_FLOAT_EQ(Observed_Bench::TXV(40), c.thmax);
        // Time of flight reads the records as ten F8.0 intensities: " 1   100" is 1100.
        EXPECT_FLOAT_EQ(Observed_Bench::Y(3), c.job < 0 ? 1100.0f : 100.0f);
        EXPECT_EQ(Observed_Bench::IWW(3), 1);
    }
}

// Range limits of the resolution file keep the points between them, both inclusive, for ESD
// and ALT data, never for STD; ALT CONST keeps Thmin = BCOEF1 while the abscissae are /32.
TEST(GsasFormat, RangeLimitsAndAltConstantBins) {
    const std::string esd = "t\nBANK 1 6 2 CONST 1000 100 0 0 ESD\n"
                            "   100.0    10.0   200.0    10.0   300.0    10.0   400.0    10.0   500.0    10.0\n"
                            "   600.0    10.0\n";
    const std::string std_data = "t\nBANK 1 6 1 CONST 1000 100 0 0 STD\n 1   100 1   200 1   300 1   400 1   500 1   600\n";
    const std::string alt = "t\nBANK 1 4 1 CONST 320 32 0 0 ALT\n"
                            "     320 1.0000.1000     352 2.0000.2000     384 3.0000.3000     416 4.0000.4000\n";
    struct Case {
        const std::string* text;
        float low, high;
        int npts;
        float thmin, thmax, first_y;
    } cases[] = {
        {&esd, 0.0f, 0.0f, 6, 10.0f, 15.0f, 100.0f},       // no range: all points
        {&esd, 11.0f, 13.0f, 3, 11.0f, 13.0f, 200.0f},     // inclusive at both ends
        {&esd, 11.0f, 0.5f, 6, 10.0f, 15.0f, 100.0f},      // a limit not above 1: none applies
        {&std_data, 11.0f, 13.0f, 6, 10.0f, 15.0f, 100.0f}, // never for STD
        {&alt, 0.0f, 0.0f, 4, 320.0f, 13.0f, 1.0f},         // Thmin = BCOEF1, TXV = 10 .. 13
        {&alt, 10.5f, 12.5f, 2, 11.0f, 12.0f, 2.0f},
    };
    int k = 0;
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, "gsas_range_" + std::to_string(k++));
        auto& p = Observed_Bench::Pattern(1);
        p.Range_Min = c.low;
        p.Range_Max = c.high;
        Open_Fresh(bench, "data.gsa", *c.text);
        ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); })) << k;
        EXPECT_EQ(p.NPTS, c.npts) << k;
        EXPECT_FLOAT_EQ(p.Thmin, c.thmin) << k;
        EXPECT_FLOAT_EQ(p.Thmax, c.thmax) << k;
        EXPECT_FLOAT_EQ(Observed_Bench::Y(1), c.first_y) << k;
    }
    // ALT CONST: sigma 0.1 read with four decimals, squared.
    Observed_Bench bench(1, 50, "gsas_alt_const_sigma");
    Open_Fresh(bench, "data.gsa", alt);
    ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
    EXPECT_FLOAT_EQ(Observed_Bench::TXV(1), 10.0f);
    EXPECT_NEAR(Observed_Bench::VAR(2), 0.04f, 1e-7f);
    EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Step, 32.0f);
}

TEST(GsasFormat, BrokenFilesStopWithAMessageOrKeepOnlyTheirPoints) {
    const std::string good = Fixture_Text("gsas_std_cw.gsa");
    std::string no_bank;
    for (int i = 0; i < 7; ++i) no_bank += "title line " + std::to_string(i) + "\n";
    no_bank += good;
    struct Case {
        const char* name;
        std::string text;
        const char* stop;  // nullptr: the read returns
        int npts;          // points kept when it returns
    } cases[] = {
        {"empty", "", " => Error in the input GSAS-file: BANK not found!", 0},
        {"bank after seven lines", no_bank, " => Error in the input GSAS-file: BANK not found!", 0},
        {"bank without count", "t\nBANK 1\n", " => Error in the input GSAS-file: the BANK line gives no number of points", 0},
        {"junk count", "t\nBANK 1 abc 3 CONST 1000 2 0 0 STD\n",
         " => Error in the input GSAS-file: NCHAN of the BANK line is not a number: abc", 0},
        {"junk coefficient", "t\nBANK 1 3 1 CONST 1e99x 2 0 0 STD\n",
         " => Error in the input GSAS-file: BCOEF of the BANK line is not a number: 1e99x", 0},
        {"oversized", "t\nBANK 1 51 6 CONST 1000 2 0 0 STD\n", " Too many points", 0},
        {"no points", "t\nBANK 1 0 0 CONST 1000 2 0 0 STD\n",
         " => Error in the input GSAS-file: the BANK line gives no points (NCHAN < 1)", 0},
        {"std bintyp", "t\nBANK 1 3 1 RALF 1000 2 0 0 STD\n", " => Only BINTYP=CONST is allowed for standard data", 0},
        {"esd bintyp", "t\nBANK 1 3 1 LOG6 1000 2 0 0 ESD\n", " => Only BINTYP=CONST is allowed for ESD data", 0},
        {"alt bintyp", "t\nBANK 1 3 1 LOG6 1000 2 0 0 ALT\n", " => Only BINTYP=RALF or CONST is allowed for ALT data", 0},
        {"GSAS-II's FXYE type", "t\nBANK 1 3 1 CONST 1000 2 0 0 FXYE\n",
         " => Error in the input GSAS-file: the data type FXYE is not read; write the bank as ESD, or the pattern "
         "as x y sigma columns (Ins 10)", 0},
        {"other type", "t\nBANK 1 3 1 CONST 1000 2 0 0 XYZ\n",
         " => Error in the input GSAS-file: only the data types STD, ESD and ALT can be read", 0},
        {"truncated", First_Lines(good, 3), nullptr, 10},
        {"junk record", First_Lines(good, 3) + " 1  junk\n", nullptr, 10},
        // Data that stop inside a record (a file cut short, or NCHAN above the points written):
        // the blank rest of the record holds no points, whether the line ends or is padded.
        {"std cut inside a record", "t\nBANK 1 10 1 CONST 1000 2 0 0 STD\n 1   120 1   130 1   125 1   140 1   190 1   400 1   260\n",
         nullptr, 7},
        {"std padded record", "t\nBANK 1 10 1 CONST 1000 2 0 0 STD\n" + std::string(" 1   120 1   130 1   125").append(56, ' ') + "\n",
         nullptr, 3},
        {"esd cut inside a record", "t\nBANK 1 10 2 CONST 1000 2 0 0 ESD\n     120    11.0     130    11.4     125    11.2     140    11.8     190    13.8\n"
         "     400    20.0\n", nullptr, 6},
        {"no data", First_Lines(good, 2),
         " => Error in the input GSAS-file: no data points could be read in the bank of", 0},
        // "1+21" in an F8.0 field is 1e21, whose square single precision cannot hold.
        {"esd sigma too large", "t\nBANK 1 2 1 CONST 1000 2 0 0 ESD\n   145.0   13.25   121.0   1+2 1\n",
         " => Error in the input GSAS-file: the sigma of point 2 of", 0},
        {"alt sigma too large", "t\nBANK 1 1 1 CONST 320 32 0 0 ALT\n     320 1.0000 1E30\n",
         " => Error in the input GSAS-file: the sigma of point 1 of", 0},
        {"ralf intensity too large", "t\nBANK 1 2 1 RALF 320 32 0 0 ALT\n     320 1.0E38.1000     352 2.0000.2000\n",
         " => Error in the input GSAS-file: the intensity per unit time of flight of point 1 of", 0},
        {"ralf tof not increasing", "t\nBANK 1 3 1 RALF 320 32 0 0 ALT\n     320 1.0000.1000     320 2.0000.2000     384 3.0000.3000\n",
         " => Error in the input GSAS-file: the times of flight do not increase at point 2", 0},
    };
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50, std::string("gsas_broken_") + std::to_string(&c - cases));
        Open_Fresh(bench, "data.gsa", c.text);
        const auto stop = bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); });
        if (c.stop) {
            ASSERT_TRUE(stop) << c.name;
            const std::string want = observed_test::Without_Screen_Prefix(c.stop);
            EXPECT_EQ(stop->substr(0, want.size()), want) << c.name;
        } else {
            ASSERT_FALSE(stop) << c.name << ": " << *stop;
            EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, c.npts) << c.name;
            EXPECT_FLOAT_EQ(Observed_Bench::Pattern(1).Thmax, 10.0f + 0.02f * float(c.npts - 1)) << c.name;
            EXPECT_TRUE(Observed_Bench::All_Finite()) << c.name;
        }
    }
}

// A failed record is stepped back over, so that the BANK line that ends a short bank is read
// by the next pattern.
// The same when the first bank ends inside its record: that record is the bank's, and the
// next one its follower's BANK line.
TEST(GsasFormat, ShortBankLeavesTheNextBankLineForTheNextPattern) {
    const struct Case {
        const char* record;
        int npts;
    } cases[] = {{" 1   100 1   101 1   102 1   103 1   104 1   105 1   106 1   107 1   108 1   109\n", 10},
                 {" 1   100 1   101 1   102 1   103 1   104 1   105 1   106\n", 7}};
    for (const Case& c : cases) {
        Observed_Bench bench(2, 50, "gsas_short_bank_" + std::to_string(c.npts));
        const std::string text = "t\nBANK 1 12 2 CONST 1000 2 0 0 STD\n" + std::string(c.record) +
                                 "BANK 2 3 1 CONST 2000 4 0 0 STD\n 1   300 1   301 1   302\n";
        Open_Fresh(bench, "two.gsa", text);
        ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 1); }));
        EXPECT_EQ(Observed_Bench::Pattern(1).NPTS, c.npts);
        const std::string tail = "two.gsa end after " + std::to_string(c.npts) + " of 12 points (NCHAN of the BANK line)";
        EXPECT_TRUE(std::any_of(bench.Screen().begin(), bench.Screen().end(), [&](const std::string& l) {
            return l.rfind(" => Warning: the bank data of ", 0) == 0 && l.size() > tail.size() &&
                   l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        })) << c.npts;
        Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = true;
        ASSERT_FALSE(bench.Run([] { Read_Gsas_Pattern(Refinement_Model::Process_Job, 2); })) << c.npts;
        EXPECT_EQ(Observed_Bench::Pattern(2).NPTS, 3);
        EXPECT_FLOAT_EQ(Observed_Bench::Pattern(2).Thmin, 20.0f);
        EXPECT_FLOAT_EQ(Observed_Bench::Y(3, 2), 302.0f);
    }
}

}  // namespace
