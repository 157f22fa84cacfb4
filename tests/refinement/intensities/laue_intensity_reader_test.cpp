// The Laue intensity reader: two files into one block (exclusions, d-limit, sigma floor, end
// line), satellites, the multiphase pattern whose later phase reads nothing, the sums against
// their definitions computed here, and a table of broken files each stopping with its file and
// line.
#include "refinement/intensities/laue_intensity_reader.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/laue_agreement.hpp"
#include "refinement/intensities/wavelength_histogram.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"

namespace {

using namespace reflection_test;
using Refinement_Intensities::Read_Laue_Intensities;

// Capacity handed to the bench for the test pattern. Slot counts down from it, and the last
// fixture test writes three lines more than it holds.
constexpr int Max_Reflections = 20;

// The reader works on global model arrays, so this fixture gives pattern 1 a known state before a
// test and clears the file names and the read flags after it. A test calls Files to write its
// input, then Read, then looks at the arrays through Pair, Slot and REFS.
class Laue_Reader_Test : public ::testing::Test {
protected:
    // Pattern 1 accepts wavelengths from 0.8 to 3.0 and starts as a single-phase pattern with Iwg
    // 0. Tests change these fields before calling Read.
    Laue_Reader_Test() : bench(Max_Reflections, 50) {
        Refinement_Intensities::Laue_Data_Read.fill(false);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 10;
        p.NPTS = 0;
        p.Lambda_min = 0.8f;
        p.Lambda_max = 3.0f;
        p.Iwg = 0;
        p.Multiphase_Flag = false;
        // One row per intensity file and one column per pattern, so Files can take at most two
        // texts.
        Laue_File_Names.Rows = 2;
        Laue_File_Names.Name.assign(2 * Max_Patterns, std::string());
        Phase_Setup(1);
    }
    ~Laue_Reader_Test() override {
        Laue_File_Names = {};
        Refinement_Intensities::Laue_Data_Read.fill(false);
    }
    // Takes the phase number counted from 1, as the reader does, and turns it into the index from
    // 0.
    static Phase_Pattern_Record& Pair(int n = 1) { return Per_Pattern_Block[0].Phase[std::size_t(n - 1)]; }
    // Sets up phase n of pattern 1 as orthorhombic P 21 21 21, whose screw axes forbid odd h00,
    // 0k0 and 00l. With Rmub 3 an intensity enters the sums only from three sigma upwards.
    void Phase_Setup(int n) {
        bench.Phase_From(n, "P 21 21 21", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
        Pair(n).Irf = 4;
        Pair(n).Rmub = 3.0f;
        // Only ever raises the phase count, so setting up phase 2 after phase 1 gives two phases.
        Job.Nph = std::max(Job.Nph, n);
    }
    // The pattern's intensity files, written with the given texts.
    void Files(const std::vector<std::string>& texts) {
        Per_Pattern_Block[0].Laue_Sets = int(texts.size());
        for (std::size_t f = 0; f < texts.size(); ++f) {
            const std::string name = "laue" + std::to_string(f + 1) + ".dat";
            bench.Write_File(name, texts[f]);
            Laue_File_Names.At(int(f) + 1, 1) = name + "   ";  // trailing blanks are trimmed
        }
    }
    // Empty when the reader ran to its end, otherwise the message it stopped with. Tests therefore
    // expect false for a good file and search the text for a broken one.
    std::optional<std::string> Read(int phase = 1) {
        return bench.Run([phase] { Read_Laue_Intensities(Refinement_Model::Process_Job, 1, phase); });
    }
    // Reflections fill the block from the top row downwards: with 20 rows, reflection 1 is in row
    // 20 and reflection 6 in row 15. The result counts from 1, hence the r - 1 in the array
    // accesses.
    static int Slot(int n) { return Max_Reflections - n + 1; }
    static float REFS(int r, int k) { return Reflection_Arrays.REFS(r - 1, k - 1, 0); }

    Reflection_Bench bench;
};

// A data line: h k l, F2, sigma, a3, d, a5, nu, lambda, a8, a9.
std::string Line(int h, int k, int l, double F2, double s, double d, double lambda) {
    // Gives the twelve values of a line that has neither a vector index nor a phase code. The
    // fixed columns 0.3, 0.5, 33.5, 0.8 and 0.9 all differ, so a swap of columns shows up in the
    // checks of HALFG, ALFI, BETI, SL_I and DL_I.
    return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + "  " + std::to_string(F2) + " " +
           std::to_string(s) + " 0.3 " + std::to_string(d) + " 0.5 " + "33.5 " + std::to_string(lambda) + " 0.8 0.9\n";
}

TEST_F(Laue_Reader_Test, TwoFilesIntoOneBlockWithExclusionsAndSums) {
    Pair().dlim = 1.0f;
    Files({"Title of set 1\n" + Line(1, 1, 0, 120.0, 4.0, 3.84, 1.2) + "! a comment\n" +
               Line(1, 0, 0, 50.0, 2.0, 5.0, 1.5) +  // h00, h odd: absent in P 21 21 21
               Line(0, 1, 1, 30.0, 0.0, 4.61, 3.5) +  // sigma 0 -> 2.0; outside the wavelengths
               Line(2, 2, 2, 40.0, 1.0, 1.0, 1.1) +   // d equal to dlim: kept
               Line(3, 3, 3, 40.0, 1.0, 0.9, 1.1) +   // d below dlim: dropped, not counted
               "0 0 0 0 0 0 0 0 0 0 0 0\n" + Line(1, 2, 3, 9.0, 1.0, 2.0, 1.0),  // after the end line
           "Title of set 2\n# comment\n" + Line(1, 2, 0, 5.0, 2.0, 2.6, 1.0) +  // weak: F2 < 3 sigma
               Line(2, 1, 1, 90.0, 3.0, 2.3, 2.0)});
    ASSERT_FALSE(Read());
    // Four lines come from set 1 and two from set 2. The end line closes only its own file: 1 2 3
    // behind it is not read, yet the second file still is.
    EXPECT_EQ(Pair().NrefInt, 6);
    struct Row {
        int h, k, l;
        float F2, s, d, lambda;
        int code, file;
    };
    // Code 0 marks both the forbidden reflection and the one outside the wavelengths; they keep
    // their rows. The weak 1 2 0 keeps code 1, since weakness affects the sums and not the code.
    const Row rows[] = {{1, 1, 0, 120, 4, 3.84f, 1.2f, 1, 1}, {1, 0, 0, 50, 2, 5.0f, 1.5f, 0, 1},
                        {0, 1, 1, 30, 2, 4.61f, 3.5f, 0, 1},  {2, 2, 2, 40, 1, 1.0f, 1.1f, 1, 1},
                        {1, 2, 0, 5, 2, 2.6f, 1.0f, 1, 2},    {2, 1, 1, 90, 3, 2.3f, 2.0f, 1, 2}};
    for (int n = 1; n <= 6; ++n) {
        const Row& w = rows[n - 1];
        const int r = Slot(n);
        const auto got = Decode(r);
        EXPECT_EQ(got.phase, 1) << n;
        EXPECT_EQ(got.w, 1) << n;
        EXPECT_EQ((std::array<int, 3>{got.h, got.k, got.l}), (std::array<int, 3>{w.h, w.k, w.l})) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.FOBS(r - 1, 0), w.F2) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.SIGM(r - 1, 0), w.s) << n;
        EXPECT_EQ(Reflection_Arrays.ICOD(r - 1, 0), w.code) << n;
        EXPECT_EQ(Pattern_Point_Arrays.IWW(r - 1, 0), w.file) << n;
        // By Bragg's law this is 1/sin^2(theta). For 1 1 0, 3.84/1.2 = 3.2, so the value is 4 x
        // 10.24 = 40.96.
        EXPECT_NEAR(REFS(r, 3), 4.0 * std::pow(double(w.d) / w.lambda, 2), 1e-4) << n;
        // This is sin(theta)/lambda, which depends on d alone: 0.5/3.84 = 0.130 for 1 1 0.
        EXPECT_NEAR(REFS(r, 4), 0.5 / w.d, 1e-6) << n;
        EXPECT_FLOAT_EQ(REFS(r, 5), w.lambda) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.HALFL(r - 1, 0), w.d) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.HALFG(r - 1, 0), 0.3f) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.ALFI(r - 1, 0), 0.5f) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.BETI(r - 1, 0), 33.5f) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.SL_I(r - 1, 0), 0.8f) << n;
        EXPECT_FLOAT_EQ(Reflection_Arrays.DL_I(r - 1, 0), 0.9f) << n;
    }
    // Included (F2 >= 3 sigma, code not 0): 1 1 0, 2 2 2 and 2 1 1.
    const auto& pp = Pair();
    // 1 0 0 and 0 1 1 drop out by their code 0, and 1 2 0 because 5 is below 3 x 2 = 6.
    EXPECT_EQ(pp.Nobserv, 3);
    EXPECT_NEAR(pp.SumF2, 250.0, 1e-3);
    EXPECT_NEAR(pp.SumF, std::sqrt(120.0) + std::sqrt(40.0) + std::sqrt(90.0), 1e-4);
    // Sum of (F2/sigma)^2: 120/4 = 30, 40/1 = 40 and 90/3 = 30 give 900 + 1600 + 900 = 3400.
    EXPECT_NEAR(pp.SumF2w, 30.0 * 30.0 + 40.0 * 40.0 + 30.0 * 30.0, 1e-2);
    // Averages sigma^2 over the three included reflections only, not over all six.
    EXPECT_NEAR(pp.MeanVariance, (16.0 + 1.0 + 9.0) / 3.0, 1e-5);
    EXPECT_EQ(pp.Itypdata, 0);
    EXPECT_TRUE(Refinement_Intensities::Laue_Data_Read[0]);
    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(listing, " => Only reflections with d > dmin:  1.0000 Angstroms are considered"));
    EXPECT_TRUE(report_test::Has(
        listing, " -> Reflection: (   1   0   0) with intensity:       50.00(        2.00)  of set  1 is forbidden (excluded)"));
    // The file gave sigma 0; the message prints 2.00, so the floor is applied before the exclusion
    // is reported.
    EXPECT_TRUE(report_test::Has(
        listing, " -> Reflection: (   0   1   1) with intensity:       30.00(        2.00)  of set  1 is excluded"));
    EXPECT_TRUE(report_test::Has(
        listing, "    because it is outside then considered wavelength range. Observed Lambda = 3.50000"));
    EXPECT_TRUE(report_test::Has(listing, " -> Nobserv (I>n*sigma):      3 -> Total Number of reflections:          6"));
    EXPECT_TRUE(report_test::Has(listing, " => Conventional weight: w(H)=1.0/Variance(GobsH)"));
}

// Unit weights divide SumF2w by the mean variance; a forbidden reflection of a phase given by
// magnetic operators is kept silently with code -1 and counted.
TEST_F(Laue_Reader_Test, UnitWeightsAndMagneticOperators) {
    Per_Pattern_Block[0].Iwg = 1;
    Refinement_Model::Phase[0].Magnetic_Symmetry_Given = 1;
    Files({"t\n" + Line(1, 0, 0, 50.0, 2.0, 5.0, 1.5) + Line(1, 1, 0, 120.0, 4.0, 3.84, 1.2)});
    ASSERT_FALSE(Read());
    // The same reflection got code 0 in the test above. A code other than 0 lets it into the sums,
    // which is why Nobserv is 2 here.
    EXPECT_EQ(Reflection_Arrays.ICOD(Slot(1) - 1, 0), -1);
    const double mean = (4.0 + 16.0) / 2.0;
    EXPECT_EQ(Pair().Nobserv, 2);
    // The variances 4 and 16 have mean 10, so the expected sum is (625 + 900)/10 = 152.5.
    EXPECT_NEAR(Pair().SumF2w, (25.0 * 25.0 + 30.0 * 30.0) / mean, 1e-3);
    EXPECT_NEAR(Pair().MeanVariance, mean, 1e-5);
    Refinement_Model::Phase[0].Magnetic_Symmetry_Given = 0;
}

// With propagation vectors h = k = l = 0 of index 1 is a satellite; index 0 ends the data.
TEST_F(Laue_Reader_Test, SatellitesAndTheEndLineOfVectors) {
    // A phase with propagation vectors has a fourth index column, so its lines carry thirteen
    // values.
    Refinement_Model::Phase[0].Nvk = 1;
    // The third line ends the data although its F2 and sigma are 1: the four indices decide, not
    // the whole line. The 1 2 3 line behind it must not be counted.
    Files({"t\n1 1 0 0 120 4 0 3.84 0 0 1.2 0 0\n0 0 0 1 60 2 0 9.0 0 0 1.2 0 0\n"
           "0 0 0 0 1 1 0 1 0 0 1 0 0\n1 2 3 0 5 1 0 2 0 0 1 0 0\n"});
    const auto stop = Read();
    ASSERT_FALSE(stop) << *stop;
    EXPECT_EQ(Pair().NrefInt, 2);
    EXPECT_EQ(Reflection_Arrays.IHKL(Slot(2) - 1, 0), 1);
    EXPECT_EQ(Pair().Nobserv_fund, 1);
    EXPECT_EQ(Pair().Nobserv_sat, 1);
    EXPECT_NEAR(Pair().SumF2_sat, 60.0, 1e-4);
    EXPECT_NEAR(Pair().SumF_sat, std::sqrt(60.0), 1e-4);
    Refinement_Model::Phase[0].Nvk = 0;
}

// A multiphase pattern: the first phase reads every line with its phase code; the second
// reads nothing, has no reflections and says so; its sums stay zero.
TEST_F(Laue_Reader_Test, LaterPhaseOfAMultiphasePatternIsReported) {
    Phase_Setup(2);
    Per_Pattern_Block[0].Multiphase_Flag = true;
    // The last column is the phase code. The second line mixes commas with blanks, and its code
    // 2.7 must come out as 2 after the cast to int, not as 3.
    Files({"t\n1 1 0 120 4 0 3.84 0 0 1.2 0 0 1\n2 1 1, 90, 3, 0, 2.3, 0, 0, 2.0, 0, 0, 2.7\n"});
    ASSERT_FALSE(Read(1));
    EXPECT_EQ(Pair(1).NrefInt, 2);
    EXPECT_EQ(int(Reflection_Arrays.Code_ph(Slot(1) - 1, 0)), 1);
    EXPECT_EQ(int(Reflection_Arrays.Code_ph(Slot(2) - 1, 0)), 2);
    // Must follow the reading of phase 1, because only then is the pattern's data already taken.
    ASSERT_FALSE(Read(2));
    EXPECT_EQ(Pair(2).NrefInt, 0);
    EXPECT_EQ(Pair(2).Nobserv, 0);
    EXPECT_EQ(Pair(2).SumF2, 0.0f);
    EXPECT_EQ(Pair(2).MeanVariance, 0.0f);
    const std::string said = " => Phase  2: the Laue intensities of pattern  1 were read with an earlier phase; no reflections of its own";
    EXPECT_TRUE(report_test::Has(bench.Listing(), said));
    bool on_screen = false;
    for (const auto& s : bench.Screen()) on_screen = on_screen || s.find("were read with an earlier phase") != std::string::npos;
    EXPECT_TRUE(on_screen);
}

// Broken files: each stops the run, naming the file and, for a data line, its number.
TEST_F(Laue_Reader_Test, BrokenFilesStopWithFileAndLine) {
    struct Case {
        const char* what;
        std::string text;  // empty name below: the file is not written
        bool write;
        std::string expected;
    };
    const std::string good = Line(1, 1, 0, 120.0, 4.0, 3.84, 1.2);
    // The limits come from storage: an index is packed with an offset of 128 into one byte, which
    // 200 exceeds, and 1e40 is above the largest float, about 3.4e38.
    const Case cases[] = {
        {"truncated line", "t\n" + good + "1 1 0 10.0 1.0 0.3\n", true, "laue1.dat, line 3: too few values"},
        {"junk in an index", "t\n1 x 0 1 1 0 1 0 0 1 0 0\n", true, "laue1.dat, line 2: an integer expected"},
        {"junk in a real", "t\n" + good + "! c\n1 1 1 1 1 0 1.2.3 0 0 1 0 0\n", true, "laue1.dat, line 4: a real expected"},
        {"index beyond the packed code", "t\n200 0 0 1 1 0 1 0 0 1 0 0\n", true, "laue1.dat, line 2: indices beyond -128..127"},
        {"integer overflow", "t\n99999999999 0 0 1 1 0 1 0 0 1 0 0\n", true,
         "laue1.dat, line 2: an integer beyond the range of the program"},
        {"real overflow", "t\n1 0 0 1e40 1 0 1 0 0 1 0 0\n", true, "laue1.dat, line 2: a real beyond the range of the program"},
        {"zero d-spacing", "t\n1 1 0 1 1 0 0 0 0 1 0 0\n", true, "laue1.dat, line 2: d-spacing not positive"},
        {"zero wavelength", "t\n1 1 0 1 1 0 2 0 0 0 0 0\n", true, "laue1.dat, line 2: wavelength not positive"},
        {"empty file", "", true, "title line of the Laue intensity file: laue1.dat"},
        {"missing file", "", false, "Error opening the Laue intensity file: laue1.dat: not found"},
        {"only title and end line", "t\n0 0 0 0 0 0 0 0 0 0 0 0\n", true, "Zero reflections!!"},
    };
    for (const Case& c : cases) {
        Refinement_Intensities::Laue_Data_Read.fill(false);
        // Without this the missing-file case would find the file written by the case before it.
        // Removing a file that does not exist is no error, so the first pass is fine.
        std::filesystem::remove(bench.Directory() / "laue1.dat");
        if (c.write) {
            Files({c.text});
        } else {
            // Files would create the file, so the count and the name are set by hand here.
            Per_Pattern_Block[0].Laue_Sets = 1;
            Laue_File_Names.At(1, 1) = "laue1.dat";
        }
        const auto stop = Read();
        ASSERT_TRUE(stop) << c.what;
        EXPECT_NE(stop->find(c.expected), std::string::npos) << c.what << ": " << *stop;
        // A stopped reading must not leave the pattern marked as read.
        EXPECT_FALSE(Refinement_Intensities::Laue_Data_Read[0]) << c.what;
    }
}

// More reflections than the pattern holds stop the run without writing outside the arrays.
TEST_F(Laue_Reader_Test, TooManyReflectionsStop) {
    std::string text = "t\n";
    // Writes 23 lines for 20 rows. Each has a valid d and a wavelength within range, so only their
    // number can stop the run.
    for (int n = 0; n < Max_Reflections + 3; ++n) text += Line(1, 1, n % 5, 10.0, 1.0, 2.0, 1.0);
    Files({text});
    const auto stop = Read();
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->find("Too many reflections"), std::string::npos) << *stop;
}

}  // namespace

namespace {

// The installer points the set-up's and the cycle's tables at the routines of this part.
TEST(Laue_Reading_Installer, PointsTheTablesAtTheRoutines) {
    // Copies both tables, since the installer overwrites global ones. The checks below do not
    // abort the test, so the copies are put back even when one fails.
    const auto services = Refinement_Setup::Reflection_Services();
    const auto cycle = Refinement_Cycle::Cycle_Routines;
    Refinement_Intensities::Install_Laue_Reading_Routines();
    EXPECT_EQ(Refinement_Setup::Reflection_Services().Read_Laue_Intensities, &Refinement_Intensities::Read_Laue_Intensities);
    EXPECT_EQ(Refinement_Setup::Reflection_Services().Build_Wavelength_Histogram,
              &Refinement_Intensities::Build_Wavelength_Histogram);
    EXPECT_EQ(Refinement_Cycle::Cycle_Routines.Laue_Agreement, &Refinement_Intensities::Write_Laue_Agreement_Factors);
    Refinement_Setup::Reflection_Services() = services;
    Refinement_Cycle::Cycle_Routines = cycle;
}

}  // namespace
