// The SAINT jobs of the command line in whole runs: the P4P job writes import.cif from the .P4P
// file and the reflections of its .hkl file (or of a .RAW file named with it), and the .RAW
// conversion writes the SHELX-format copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;

const char* const P4P_Text =
    "FILEID SAINT  V8.34A  sample :  MOF12 27-Feb-2014\n"
    "CELL      7.1234    9.2345   10.3456   90.000  101.234   90.000   667.89\n"
    "CELLSD    0.0012    0.0015    0.0018    0.000    0.012    0.000     0.21\n"
    "SOURCE  MO      0.71073   0.70930   0.71359   0.00000   50.00   30.00\n"
    "CHEM    C6H12O\n"
    "BRAVAIS Monoclinic   P\n";

// One SAINT reflection line with its batch number and six direction cosines.
std::string Saint_Line(int h, int k, int l, const char* f2, const char* sig) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%4d%4d%4d%8s%8s%4d%8.5f%8.5f%8.5f%8.5f%8.5f%8.5f", h, k, l, f2, sig, 1,
                  -0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
    return buffer;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SaintJobs : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
};

TEST_F(SaintJobs, P4PJobWritesImportCifWithTheHklReflections) {
    Calculator_Test::Write_File("sample_0M.P4P", P4P_Text);
    Calculator_Test::Write_File("sample_0M.HKL", Saint_Line(1, 2, 3, "100.00", "5.00") + "\n" +
                                                     Saint_Line(-1, 0, 4, "20.50", "1.25") + "\n" +
                                                     Saint_Line(0, 0, 0, "0.00", "0.00") + "\n");
    ASSERT_EQ(Run({"sample_0M.P4P"}), 0);
    EXPECT_NE(screen_.find("\n      >>> import.cif file has been created.\n"), std::string::npos) << screen_;
    EXPECT_FALSE(fs::exists("vernadin.log"));  // the job's log is not kept
    const std::vector<std::string> cif = Calculator_Test::Read_Lines("import.cif");
    ASSERT_FALSE(cif.empty());
    EXPECT_TRUE(std::any_of(cif.begin(), cif.end(), [](const std::string& l) {
        return l.starts_with("_cell_length_a") && l.find("7.1234") != std::string::npos;
    }));
    EXPECT_TRUE(Has(cif, "_refln_nonius_diffracted_cos_cstar"));
    EXPECT_TRUE(Has(cif, "   1    2    3   100.00     5.00    1"));
    EXPECT_TRUE(Has(cif, "  -1    0    4    20.50     1.25    1"));
    EXPECT_TRUE(Has(cif, "-0.10000  0.20000  0.30000  0.40000  0.50000  0.60000"));
    Session_Test::Expect_Each_Item_Once_Per_Block(cif);
}

TEST_F(SaintJobs, P4PJobTakesTheReflectionsOfTheRawFileNamedWithIt) {
    Calculator_Test::Write_File("sample_0M.P4P", P4P_Text);
    Calculator_Test::Write_File("sample.raw", Saint_Line(2, 0, 0, "250000.0", "500.0") + "\n" +
                                                  Saint_Line(0, 2, 0, "1000.0", "10.0") + "\n");
    ASSERT_EQ(Run({"sample_0M.P4P", "RAW=sample.raw"}), 0);
    const std::vector<std::string> cif = Calculator_Test::Read_Lines("import.cif");
    EXPECT_TRUE(Has(cif, "_refln_nonius_diffracted_cos_cstar"));
    // Intensities are brought into the F8.2 range: 250000 / 10 = 25000.
    EXPECT_TRUE(Has(cif, "   2    0    0 25000.00    50.00    1")) << Calculator_Test::Read_File("import.cif");
    EXPECT_TRUE(Has(cif, "   0    2    0   100.00     1.00    1"));
    EXPECT_FALSE(fs::exists("sample_raw.HKL"));  // the import, not the conversion, ran
}

TEST_F(SaintJobs, P4PJobStopsWhenTheP4PFileCannotBeRead) {
    EXPECT_EQ(Run({"missing.P4P"}), 1);
    EXPECT_FALSE(fs::exists("import.cif"));
}

// The READ_P4P keyword as the command-line job: a file that cannot be read writes no import
// CIF, at the prompt (the session goes on) and in a keyword file (the job fails); a file that
// is read gives its CIF in both.
TEST_F(SaintJobs, ReadP4PKeywordWritesTheImportCifOnlyFromAFileItRead) {
    EXPECT_EQ(Run_File("READ_P4P XYZ\nEND\n"), 1);
    Expect_Line(" >>> XYZ.P4P does not exist !");
    Expect_Line(" !! Problem reading .P4P file !!");
    EXPECT_FALSE(fs::exists("P4P.cif"));
    ASSERT_EQ(Run_Prompt("READ_P4P XYZ\n"), 0);
    EXPECT_FALSE(fs::exists("P4P.cif"));

    Calculator_Test::Write_File("sample_0M.P4P", P4P_Text);
    ASSERT_EQ(Run_File("READ_P4P sample_0M\nEND\n"), 0);
    const std::string cif = Calculator_Test::Read_File("P4P.cif");
    EXPECT_NE(cif.find("_cell_length_a"), std::string::npos) << cif;
}

TEST_F(SaintJobs, RawConversionWritesTheShelxCopy) {
    Calculator_Test::Write_File("sample.raw", Saint_Line(1, 1, 0, "1234.50", "12.30") + "\n" + "junk line\n" +
                                                  Saint_Line(1, 1, 1, "99.00", "3.00") + "\n");
    ASSERT_EQ(Run({"sample.raw"}), 0);
    const std::vector<std::string> hkl = Calculator_Test::Read_Lines("sample_raw.HKL");
    ASSERT_GE(hkl.size(), 2u) << screen_;
    EXPECT_EQ(hkl[0].substr(0, 28), "   1   1   0 1234.50   12.30");
    EXPECT_EQ(hkl[1].substr(0, 28), "   1   1   1   99.00    3.00");
    EXPECT_FALSE(fs::exists("import.cif"));
}

// A .RAW file of 7 reflections with room for 5, as the conversion and as the P4P job's
// reflections: both end with status 1 (the .hkl route stops with status 1 too).
TEST_F(SaintJobs, ReflectionsLostAtTheCapacityEndWithStatusOne) {
    Calculator_Test::Write_File("vernadin.ini", "[ARRAYS DIMENSIONS]\nhkl_reflections = 5\n");
    std::string raw;
    for (int h = 1; h <= 7; ++h) raw += Saint_Line(h, 0, 0, "100.00", "2.00") + "\n";
    Calculator_Test::Write_File("sample.raw", raw);
    Calculator_Test::Write_File("sample_0M.P4P",
                                "FILEID SAINT  V8.34A  sample :  test\n"
                                "CELL      7.1234    9.2345   10.3456   90.000  101.234   90.000   667.89\n"
                                "CELLSD    0.0012    0.0015    0.0018    0.000    0.012    0.000     0.21\n"
                                "SOURCE  MO      0.71073   0.70930   0.71359   0.00000   50.00   30.00\n"
                                "BRAVAIS Monoclinic   P\n");
    std::string hkl;
    for (int h = 1; h <= 7; ++h) hkl += Saint_Line(h, 0, 0, "100.00", "2.00").substr(0, 28) + "\n";
    Calculator_Test::Write_File("many.hkl", hkl + "   0   0   0    0.00    0.00\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
    } runs[] = {{"conversion", {"sample.raw"}}, {"P4P job", {"sample_0M.P4P", "RAW=sample.raw"}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        EXPECT_EQ(Run(run.args), 1) << screen_;
        EXPECT_TRUE(Screen_Has("Too many reflections: only the first 5 are kept.")) << screen_;
    }
    EXPECT_EQ(Run_File("CELL 5 6 7 90 90 90\nFILE many.hkl\nEND\n"), 1) << screen_;
}

}  // namespace
