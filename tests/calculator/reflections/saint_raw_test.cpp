// SAINT .RAW files: the record layout, the scaling by powers of ten and both outputs.
#include "calculator/reflections/saint_raw.hpp"

#include <sstream>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Has_Line;
using Reflection_Test::Reflection_List;

// Follows SAINT .RAW data from one text record to the written output. The smaller steps are tested
// alone first: decoding a line, choosing the power of ten, and building the output name.
// READ_RAW_FILE is then run whole: it takes its input name from KEYWORD_FLAGS.RAW_FILE_NAME, fills
// the shared arrays, and writes a SHELX-format copy for request "1" or appends a loop to
// import.cif for "2". The arrays must be allocated and the input file written before that call.
class Saint_Raw : public Reflection_List {
  protected:
    // Max_ref is set before the allocation, which takes its capacity from it. The count goes back
    // to 0 so that the reader starts with an empty list.
    void Allocate(int capacity) {
        Shared_State().SETTINGS_DATA.Max_ref = capacity;
        ALLOCATE_HKL_ARRAYS();
        Shared_State().HKL_ARRAYS.hkl_count = 0;
    }
};

// h k l, F2, sig in F8.2, batch, six cosines: the record as SAINT writes it.
std::string Raw_Line(int h, int k, int l, const char* f2, const char* sig) {
    // The record is 3*4 + 2*8 + 4 + 6*8 = 80 characters, well within the buffer. F2 and sigma
    // arrive as text so that a case can choose the exact characters; %8s pads but does not cut, so
    // more than eight of them would shift the later columns.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%4d%4d%4d%8s%8s%4d%8.5f%8.5f%8.5f%8.5f%8.5f%8.5f", h, k, l, f2, sig, 3,
                  -0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
    return buffer;
}

TEST(Raw_Lines, Decoding_Of_Good_And_Malformed_Records) {
    struct Case {
        const char* name;
        std::string line;
        bool ok;
        float F2;
    };
    // Missing cosines are read as zero, but a missing sigma refuses the record. The junk cosine
    // case keeps 40 characters, which is the record up to its first cosine, and spoils the second.
    // In the oversized case the nines start after column 80 and must not change the result.
    const Case cases[] = {
        {"saint record", Raw_Line(1, -2, 3, "1234.50", "12.30"), true, 1234.5f},
        {"comma between", "   1   2   3 12.5,3.5", true, 12.5f},
        {"short line: zero cosines", "   1   2   3    10.0     1.0", true, 10.0f},
        {"0 0 0 is a reflection", "   0   0   0    10.0     1.0", true, 10.0f},
        {"empty", "", false, 0.0f},
        {"blank", "      ", false, 0.0f},
        {"junk indices", "   a   2   3    10.0     1.0", false, 0.0f},
        {"one number only", "   1   2   3    10.0", false, 0.0f},
        {"junk intensity", "   1   2   3    ab.c     1.0", false, 0.0f},
        {"junk cosine", Raw_Line(1, 2, 3, "1.0", "1.0").substr(0, 40) + "xxxxxxxx", false, 0.0f},
        {"infinite", "   1   2   3     inf     1.0", false, 0.0f},
        {"oversized line", Raw_Line(1, 2, 3, "5.0", "1.0") + std::string(400, '9'), true, 5.0f},
    };
    for (const Case& c : cases) {
        // A new record for each case, so that values decoded earlier cannot make a later one pass.
        Raw_Record r;
        EXPECT_EQ(Decode_Raw_Line(c.line, r), c.ok) << c.name;
        if (c.ok) {
            EXPECT_FLOAT_EQ(r.F2, c.F2) << c.name;
        }
    }
    Raw_Record r;
    ASSERT_TRUE(Decode_Raw_Line(Raw_Line(1, -2, 3, "1234.50", "12.30"), r));
    EXPECT_EQ(r.k, -2);
    EXPECT_EQ(r.code, 3);
    EXPECT_FLOAT_EQ(r.cos[0], -0.1f);
    EXPECT_FLOAT_EQ(r.cos[5], 0.6f);
}

TEST_F(Saint_Raw, Scaling_By_Powers_Of_Ten) {
    struct Case {
        float largest;
        int divisions;
    };
    // 99999.99 fills the eight characters of F8.2 exactly and needs no division; 250000 becomes
    // 25000 after one, 1500000 becomes 15000 after two. Infinity stays infinite however often it
    // is divided, so it must give 0 instead of looping.
    for (const Case c : {Case{99999.99f, 0}, Case{250000.0f, 1}, Case{1500000.0f, 2}, Case{INFINITY, 0}}) {
        Load({{1, 0, 0, c.largest, 100.0f}, {2, 0, 0, -5.0f, 10.0f}});
        EXPECT_EQ(Scale_Raw_Intensities(), c.divisions) << c.largest;
        // Sigma and the smaller intensities take the same factor as the largest one: 100/100 = 1
        // and -5/100 = -0.05.
        if (c.divisions == 2) {
            EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[0], 15000.0f);
            EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.sig_F2[0], 1.0f);
            EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[1], -0.05f);
        }
    }
}

TEST_F(Saint_Raw, Output_Names) {
    // The name is cut at its first dot, so ".x" goes as well.
    EXPECT_EQ(Raw_Output_Name("data.x.raw", "_raw.HKL", false), "data_raw.HKL");
    // The last argument decides whether blanks before the extension are dropped (true) or kept
    // (false).
    EXPECT_EQ(Raw_Output_Name("data  .raw", "_raw.hkl", true), "data_raw.hkl");
    EXPECT_EQ(Raw_Output_Name("data  .raw", "_raw.HKL", false), "data  _raw.HKL");
    EXPECT_EQ(Raw_Output_Name("noext", "_raw.HKL", false), "noext_raw.HKL");
}

TEST_F(Saint_Raw, Shelx_File_From_A_Raw_File) {
    Allocate(10);
    Calculator_Test::Write_File("s.raw", Raw_Line(1, 2, 3, "250000.0", "500.0") + "\n" + "junk line\n" +
                                             Raw_Line(0, 0, 0, "10.0", "1.0") + "\n");
    Shared_State().KEYWORD_FLAGS.RAW_FILE_NAME = "s.raw";
    (void)Log();
    // The leading 1 selects the SHELX-format copy; the character after it does not prevent that.
    READ_RAW_FILE("1x");
    const std::vector<std::string> lines = Calculator_Test::Read_Lines(folder_.path() / "s_raw.HKL");
    // The junk line is skipped, while 0 0 0 is kept as a reflection and does not end the data.
    ASSERT_EQ(lines.size(), 2u);
    // 250000/10 gives 25000.00, which fills its eight columns and so touches the index before it.
    // The record has to be cut by columns, not at blanks.
    EXPECT_EQ(lines[0], "   1   2   325000.00   50.00   3-0.10000 0.20000 0.30000 0.40000 0.50000 0.60000");
    EXPECT_EQ(lines[0].size(), 80u);
    EXPECT_EQ(lines[1].substr(0, 12), "   0   0   0");
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Has_Line(log, " >> s_raw.HKL file (SHELX format) has been created."));
    EXPECT_TRUE(Has_Line(log, " >> F2 and sigmas have been divided by 10** 1"));
    EXPECT_TRUE(Has_Line(log, "  >> Line 2 of the .RAW file cannot be read: it is skipped."));
}

TEST_F(Saint_Raw, Cif_Loop_Appended_And_Capacity_Kept) {
    Allocate(2);
    std::string text;
    // Three records for a capacity of two: the third must be dropped with a message, not stored
    // past the end.
    for (int i = 1; i <= 3; ++i) text += Raw_Line(i, 0, 0, "10.0", "1.0") + "\n";
    Calculator_Test::Write_File("s.raw", text);
    Calculator_Test::Write_File("import.cif", "data_head\n");
    Shared_State().KEYWORD_FLAGS.RAW_FILE_NAME = "s.raw";
    READ_RAW_FILE("2");
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 2);
    const std::vector<std::string> lines = Calculator_Test::Read_Lines(folder_.path() / "import.cif");
    // One line that was there before, 18 lines of loop heading, then two lines for each of the two
    // reflections: one for indices and intensities, one for cosines.
    ASSERT_EQ(lines.size(), 1u + 18u + 4u);
    EXPECT_EQ(lines[0], "data_head");
    EXPECT_EQ(lines[3], "#                   HKL DATA from SAINT                                      #");
    EXPECT_EQ(lines[18], "_refln_nonius_diffracted_cos_cstar");
    EXPECT_EQ(lines[19], "   1    0    0    10.00     1.00    3");
    EXPECT_EQ(lines[20], "-0.10000  0.20000  0.30000  0.40000  0.50000  0.60000");
    EXPECT_TRUE(Has_Line(Log(), "  >> Too many reflections: only the first 2 are kept."));
}

// The scaling looks at the largest intensity only: a deep negative one that still does not fit
// (F8.2) makes the SHELX-format copy divide by a further ten, and the CIF row keeps it a value of
// its own, one blank before it, so that a CIF reader reads it whole.
TEST_F(Saint_Raw, Values_The_Scaling_Leaves_Too_Wide) {
    Allocate(10);
    // The largest intensity, 50000.00, fits in eight characters, so the list is not scaled.
    // -20000.00 needs nine, so the copy as a whole is divided by ten, sigmas included: 900 becomes
    // 90.00.
    const std::string text = Raw_Line(1, 2, 3, "50000.0", "10.0") + "\n" + Raw_Line(2, 0, 0, "-20000.0", "900.0") + "\n";
    Calculator_Test::Write_File("w.raw", text);
    Shared_State().KEYWORD_FLAGS.RAW_FILE_NAME = "w.raw";
    (void)Log();
    READ_RAW_FILE("1");
    const std::vector<std::string> lines = Calculator_Test::Read_Lines(folder_.path() / "w_raw.HKL");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 32), "   1   2   3 5000.00    1.00   3");
    EXPECT_EQ(lines[1].substr(0, 32), "   2   0   0-2000.00   90.00   3");
    EXPECT_EQ(lines[1].size(), 80u);
    EXPECT_TRUE(Has_Line(Log(), " >> F2 and sigmas of the SHELX-format copy have been divided by 10** 1 to fit its F8.2 columns"));

    // Rewriting the file leaves one line before the loop, so the second reflection starts at 1 +
    // 18 + 2 = 21.
    Calculator_Test::Write_File("import.cif", "data_head\n");
    READ_RAW_FILE("2");
    const std::vector<std::string> cif = Calculator_Test::Read_Lines(folder_.path() / "import.cif");
    ASSERT_EQ(cif.size(), 1u + 18u + 4u);
    EXPECT_EQ(cif[21], "   2    0    0 -20000.00   900.00    3");
    std::istringstream row(cif[21]);
    int h = 0, k = 0, l = 0, code = 0;
    float F2 = 0.0f, sig = 0.0f;
    row >> h >> k >> l >> F2 >> sig >> code;
    EXPECT_EQ(l, 0);
    EXPECT_FLOAT_EQ(F2, -20000.0f);
    EXPECT_FLOAT_EQ(sig, 900.0f);
    EXPECT_EQ(code, 3);
}

TEST_F(Saint_Raw, A_Missing_Raw_File_Writes_Nothing) {
    Allocate(2);
    Shared_State().KEYWORD_FLAGS.RAW_FILE_NAME = "none.raw";
    READ_RAW_FILE("1");
    // The output may not be created before the input has been found, or an empty file would be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "none_raw.HKL"));
}

}  // namespace
