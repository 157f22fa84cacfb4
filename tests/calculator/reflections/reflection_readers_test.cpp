/*
 * Runs READ_DATA_FILE on small reflection files of several layouts and checks what it leaves in
 * the shared state, on the screen and on disk. A test writes its text to a file, names it in the
 * keyword flags, raises the flag of its kind and opens it on HKL_DATA_UNIT; the reader then fills
 * HKL_ARRAYS, closes the unit and, for layouts other than .hkl, writes a SHELX-format copy.
 * Because that state is shared, a test that loads more than one file calls SetUp() between loads
 * and sets its own options after that call. The tests at the end take helpers of the copy on their
 * own: Copy_File_Name, Copy_Real and Append_I4.
 */
#include "calculator/reflections/reflection_readers.hpp"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/reflections/reflection_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

// Holds the steps common to the tests. Load() raises a kind flag and doesn't lower it, so a
// further Load() in the same test needs SetUp() first, or the earlier kind, count and options
// could still be in force.
class ReflectionReaders : public Calculator_Test::Reflection_Test {
  protected:
    // Screen lines of the latest Load(), replaced at the next one; look at them before loading
    // again.
    std::vector<std::string> screen;
    // Writes the data file, opens it on unit 12 with the kind raised, and reads it.
    bool Load(const std::string& name, const std::string& text, bool Keyword_Flags::*kind) {
        Write_File(name, text);
        // The name is kept apart from the open unit: the reader takes the records from the unit,
        // but names such as HKL_FILE_SHELX and the copy's own name follow from HKL_FILE.
        Shared_State().KEYWORD_FLAGS.HKL_FILE = name;
        Shared_State().KEYWORD_FLAGS.*kind = true;
        EXPECT_TRUE(runtime::Open(HKL_DATA_UNIT, name).ok());
        // Starts as false, so a reader that left it untouched would count as a failed load.
        bool ok = false;
        screen = Screen([&] { READ_DATA_FILE(ok); });
        // The reader has to release the unit itself, on failed loads too, since the next Load()
        // opens the same number. The result is returned and not checked here, because the
        // malformed cases expect false.
        EXPECT_FALSE(runtime::Is_Connected(HKL_DATA_UNIT));
        return ok;
    }
    // Reads the count anew at each call. It is a signed int, hence the casts where it is compared
    // with the size of a vector.
    static int N() { return Shared_State().HKL_ARRAYS.hkl_count; }
};

// ---- SHELX .hkl

TEST_F(ReflectionReaders, ShelxSixFieldsWithTheStartUpFormat) {
    // The record with indices 0 0 0 ends the list: the 5 5 5 after it is not stored, so four lines
    // give two reflections.
    ASSERT_TRUE(Load("data.hkl",
                     "   1   2   3  100.00    2.50   4\n"
                     "  -1   0   2   55.25    1.25   2\n"
                     "   0   0   0    0.00    0.00   0\n"
                     "   5   5   5    9.00    1.00   1\n",
                     &Keyword_Flags::HKL_FILE_HKL));
    ASSERT_EQ(N(), 2);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h[1], -1);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.l[1], 2);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[0], 100.0f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.sig_F2[1], 1.25f);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.code[0], 4);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED);
    // A SHELX file serves as its own SHELX-format file, so the name is that of the input. The
    // start-up format stays as it was, although the lines stop after six of its twelve fields and
    // leave the cosines blank.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX, "data.hkl");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, "(3I4,2F8.2,I4,6F8.5)");
}

// HKLF 5: a twin-component line (negative batch) overlaps the reflection of the next line and is
// no reflection itself; the file is told as such with the count of the lines left out, in the
// fixed columns and in free format (values separated by blanks of any width, a tab or a comma).
TEST_F(ReflectionReaders, ShelxHklf5ComponentLinesAreLeftOutAndTold) {
    // One file text per way of reading. Both texts hold the same five records before the closing
    // zeros, two of them with batch -2, so that one set of checks serves for both.
    struct Layout {
        const char* what;
        bool free;
        std::string text;
    };
    const std::vector<Layout> layouts = {
        {"fixed columns", false,
         "   1   2   3  100.00    2.50  -2\n"
         "   1   2   3  100.00    2.50   1\n"
         "   2   0   0   40.00    1.00   1\n"
         "   0   1   1   30.00    1.00  -2\n"
         "   1   0   1   30.00    1.00   1\n"
         "   0   0   0    0.00    0.00   0\n"},
        {"free format", true,
         "1 2 3 100.0 2.5 -2\n"
         "1 2 3 100.0 2.5 1\n"
         "2\t0 0 40.0 1.0 1\n"
         "0,1,1,30.0,1.0,-2\n"
         "   1    0  1    30.0   1.0    1\n"
         "0 0 0 0 0 0\n"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        SetUp();
        // Set after SetUp() and before Load(), since the reader looks at this option while it
        // reads.
        Shared_State().SETTINGS_DATA.hkl_free_format = layout.free;
        ASSERT_TRUE(Load("twin.hkl", layout.text, &Keyword_Flags::HKL_FILE_HKL));
        ASSERT_EQ(N(), 3);
        EXPECT_EQ(Shared_State().HKL_ARRAYS.h[1], 2);
        EXPECT_EQ(Shared_State().HKL_ARRAYS.h[2], 1);
        EXPECT_EQ(Shared_State().HKL_ARRAYS.k[2], 0);
        EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[2], 30.0f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Shared_State().HKL_ARRAYS.code[std::size_t(i)], 1);
        const std::string told =
            "  > twin.hkl is an HKLF 5 file: its 2 twin-component lines (negative batch number) are left out; each "
            "reflection is read from the line of positive batch that ends its group.";
        EXPECT_TRUE(Has_Line(screen, told));
    }
    // The last layout leaves free format switched on; it is put back so that the option doesn't
    // outlast the test.
    Shared_State().SETTINGS_DATA.hkl_free_format = false;
}

TEST_F(ReflectionReaders, ShortFormatIsAdjustedToTheColumnCount) {
    // The format names five fields but the line has six, so the reader puts one with a sixth
    // field, I4, in its place. Without that the batch code 4 would be lost.
    Shared_State().SETTINGS_DATA.hkl_format = "(3I4,2F8.2)";
    ASSERT_TRUE(Load("six.hkl", "   1   2   3  100.00    2.50   4\n", &Keyword_Flags::HKL_FILE_HKL));
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, "(3I4,2F8.4,I4)");
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[0], 100.0f);  // written with a point: read as written
    EXPECT_EQ(Shared_State().HKL_ARRAYS.code[0], 4);

    SetUp();
    // Twelve fields on the line lead to the full SHELX format instead, and the format given here,
    // in small letters, is replaced just the same. The sixth cosine, 0.6, is the last field of the
    // line, so reading it proves the whole width was used.
    Shared_State().SETTINGS_DATA.hkl_format = "(3i4,2f8.2)";
    ASSERT_TRUE(Load("twelve.hkl",
                     "   1   2   3  100.00    2.50   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n",
                     &Keyword_Flags::HKL_FILE_HKL));
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, Shared_State().SETTINGS_DATA.hkl_format_SHELX);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.cos_dir[0][5], 0.6f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
}

// A fixed-format record is cut by its columns: a first line whose fields fill their columns
// and touch (strong intensities, indices of four characters, negative cosines) still gives
// every line its batch code and cosines. The files are written by gfortran with the SHELX
// formats (shelx_full_columns.f90); a line that is not a whole SHELX record reads as before.
TEST_F(ReflectionReaders, ShelxRecordsWhoseFieldsTouchKeepTheirCodes) {
    const std::filesystem::path data(REFINORA_TEST_DATA);
    // Returns the whole file as one string, line ends included, so that Load() can write the same
    // text under its working name.
    auto file = [&](const char* name) {
        std::ifstream in(data / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The codes list has one entry per reflection expected, so its size is also the count to be
    // stored. A code of 0 stands for a file read without batch codes.
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> codes;
        bool cosines;
    };
    // Splitting at blanks would miscount these lines. In "   1   0   012345.67 1234.56   1" the
    // index 0 and the intensity 12345.67 run together, giving five pieces, while the columns
    // (3I4,2F8.2,I4) give six fields. The first line decides for the file: in the last case its
    // sixth field is x, so the 4 on the second line is not taken as a code either.
    const std::vector<Case> cases = {
        {"F2 touches l (gfortran)", file("shelx_full_columns.hkl"), {1, 1, 3, 2}, false},
        {"with cosines (gfortran)", file("shelx_full_columns_cos.hkl"), {1, 1, 3, 2}, true},
        {"l of four characters", "  -2   1-999   34.50    0.75   3\n   1   0   012345.67 1234.56   1\n", {3, 1}, false},
        // Five fields in the columns of five, and a last field that is no number: no code.
        {"five fields", "   1   0   012345.67 1234.56\n   2   0   0   10.00    1.00\n", {0, 0}, false},
        {"not a record", "   1   0   012345.67 1234.56   x\n   2   0   0   10.00    1.00   4\n", {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(Load("touch.hkl", c.text, &Keyword_Flags::HKL_FILE_HKL));
        ASSERT_EQ(N(), int(c.codes.size()));
        for (std::size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(Shared_State().HKL_ARRAYS.code[i], c.codes[i]) << i;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.with_dir_cos, c.cosines);
    }
    // The values as gfortran wrote them, the touching ones included.
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    SetUp();
    ASSERT_TRUE(Load("touch.hkl", file("shelx_full_columns_cos.hkl"), &Keyword_Flags::HKL_FILE_HKL));
    ASSERT_EQ(N(), 4);
    // These values fill their fields to the last column: 12345.67 and -0.12345 take eight
    // characters, -999 takes four. A cut that is off by one column would change the number or move
    // a digit into its neighbour.
    EXPECT_FLOAT_EQ(A.F2[0], 12345.67f);
    EXPECT_FLOAT_EQ(A.sig_F2[0], 1234.56f);
    EXPECT_EQ(A.l[0], 0);
    EXPECT_EQ(A.k[1], -10);
    EXPECT_EQ(A.l[2], -999);
    EXPECT_FLOAT_EQ(A.cos_dir[0][0], -0.12345f);
    EXPECT_FLOAT_EQ(A.cos_dir[3][5], -0.67891f);
    bool scans = false;  // the summary tells the codes read
    // The test is repeated over the lines and joined with ||, so one matching line is enough. The
    // codes 1, 1, 3, 2 give the 3 looked for.
    for (const std::string& line : screen) scans = scans || line.find(". number of scans:   3") != std::string::npos;
    EXPECT_TRUE(scans);
}

TEST_F(ReflectionReaders, NegativeCosinesGiveNoDirectionCosines) {
    // The code 1 and the six negative cosines stand without a blank between them. The reflection
    // itself is still stored, hence the count of 1, but the file is not marked as having direction
    // cosines.
    ASSERT_TRUE(Load("neg.hkl",
                     "   1   2   3  100.00    2.50   1-0.10000-0.20000-0.30000-0.40000-0.50000-0.60000\n",
                     &Keyword_Flags::HKL_FILE_HKL));
    EXPECT_EQ(N(), 1);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
}

TEST_F(ReflectionReaders, FixedFormatBlankLineEndsFreeFormatSkipsIt) {
    // In fixed format the empty second line ends the list, so the valid 2 2 3 after it is not
    // reached and the count stays at 1.
    const std::string text = "   1   2   3  100.00    2.50   4\n\n   2   2   3   50.00    2.50   4\n";
    ASSERT_TRUE(Load("fixed.hkl", text, &Keyword_Flags::HKL_FILE_HKL));
    EXPECT_EQ(N(), 1);

    SetUp();
    Shared_State().SETTINGS_DATA.hkl_free_format = true;
    // A free-format record is complete after five values, wherever the line breaks fall: 2,2,3
    // takes 50 and 2.5 from the following line, and the rest of that line, 9 9, is dropped. The
    // next record starts on a new line with 3 3 3. The zeros end the list, so 4 4 4 is left out
    // and three are stored.
    ASSERT_TRUE(Load("free.hkl", "1 2 3 100 2.5\n\n2,2,3\n50 2.5 9 9\n3 3 3 1 1\n0 0 0 0 0\n4 4 4 1 1\n",
                     &Keyword_Flags::HKL_FILE_HKL));
    ASSERT_EQ(N(), 3);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h[1], 2);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[1], 50.0f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.sig_F2[1], 2.5f);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h[2], 3);  // the values after the fifth were ignored
}

TEST_F(ReflectionReaders, ShelxMalformedInput) {
    // The fields are the text, the way to read it, the expected result and count, and a screen
    // line to look for. An empty message means the screen is not checked for that case.
    struct Case {
        const char* what;
        std::string text;
        bool free;
        bool ok;
        int stored;
        const char* message;
    };
    // The surplus digits start right after the code, so they lie beyond column 32, the end of
    // (3I4,2F8.2,I4).
    const std::string long_line = "   1   2   3  100.00    2.50   4" + std::string(400, '9') + "\n";
    // An unreadable record is reported by its line number and skipped, and reading goes on: in the
    // junk cases the records before and after it are stored, which makes two. A cut-off last
    // record differs by format. In fixed format "   2   0   0   10." still counts, but in free
    // format "2 0 0" lacks two values and is dropped without failing the load. With 2*100 the
    // record has only four values and takes its fifth from the next line, so two are stored and
    // not three.
    const Case cases[] = {
        {"empty, fixed", "", false, false, 0, " > Problem reading HKL file in free format !"},
        {"empty, free", "", true, false, 0, " > Problem reading HKL file in free format !"},
        {"four fields, free", "1 2 3 4\n", true, false, 0, "at least 5 columns have to be present !"},
        {"junk record, fixed", "   1   2   3  100.00    2.50   4\n   x   y   z  abc\n   2   0   0   10.00    1.00   1\n",
         false, true, 2, "Unreadable reflection record, line 2"},
        {"junk record, free", "1 2 3 100 2.5\n1 a 3 4 5\n2 0 0 10 1\n", true, true, 2, "Unreadable reflection record, line 2"},
        {"truncated record, fixed", "   1   2   3  100.00    2.50   4\n   2   0   0   10.", false, true, 2, ""},
        {"truncated record, free", "1 2 3 100 2.5\n2 0 0\n", true, true, 1, ""},
        {"oversized line", long_line, false, true, 1, ""},
        {"not a number", "   1   2   3     nan    2.50   4\n   2   0   0   10.00    1.00   1\n", false, true, 1,
         "Unreadable reflection record, line 1"},
        // Free format: a value at the very end of the file, d exponents, a mantissa of 150
        // digits, a repeat count (the record then ends inside the next line), a value that is
        // no finite number, an empty value between commas (commas separate like blanks; the
        // first line, whose columns are counted, is a plain one).
        {"value at the end of the file, free", "1 2 3 100 2.5\n2 0 0 10 1", true, true, 2, ""},
        {"d exponents, free", "1 2 3 1.0d2 2.5D0\n2 0 0 1.0E+1 1\n", true, true, 2, ""},
        {"long mantissa, free", "1 2 3 100." + std::string(150, '0') + " 2.5\n", true, true, 1, ""},
        {"repeat count, free", "1 2 3 100 2.5\n1 2 3 2*100\n2 0 0 10 1\n", true, true, 2, ""},
        {"infinite value, free", "1 2 3 inf 2.5\n2 0 0 10 1\n", true, true, 1, "Unreadable reflection record, line 1"},
        {"empty value, free", "1 2 3 100 2.5\n1,,2 3 100 2.5\n", true, true, 2, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        Shared_State().SETTINGS_DATA.hkl_free_format = c.free;
        EXPECT_EQ(Load("bad.hkl", c.text, &Keyword_Flags::HKL_FILE_HKL), c.ok) << c.what;
        EXPECT_EQ(N(), c.stored) << c.what;
        if (*c.message) {
            EXPECT_TRUE(Has_Line(screen, c.message)) << c.what;
        }
        // The well-formed records of these cases have an h other than 0, so a 0 here would mean
        // that an entry was counted without having been filled.
        for (int i = 0; i < N(); ++i) EXPECT_NE(Shared_State().HKL_ARRAYS.h[std::size_t(i)], 0) << c.what;
    }
}

TEST_F(ReflectionReaders, UnknownKindIsRefused) {
    Write_File("data.xyz", "1 2 3 4 5\n");
    // Load() can't be used here, because it raises a kind flag and this test needs a file with
    // none raised. The result starts as true to show that the reader sets it to false itself, and
    // the unit must be closed on this path as well.
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "data.xyz";
    ASSERT_TRUE(runtime::Open(HKL_DATA_UNIT, "data.xyz").ok());
    bool ok = true;
    const auto lines = Screen([&] { READ_DATA_FILE(ok); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Has_Line(lines, "  >>>> Unknown data file format <<<<"));
    EXPECT_FALSE(runtime::Is_Connected(HKL_DATA_UNIT));
}

// ---- CIF reflection loop

std::string Import_Cif(bool wave, bool cosines, const std::string& rows) {
    // Builds a CIF head with a cubic cell of 10, each length with an uncertainty of 1 in the last
    // digit, followed by the loop's item names and then the given rows. With wave false the
    // wavelength item is left out, which lets a test see what happens when the file doesn't supply
    // it.
    std::string text = "data_import\n";
    if (wave) text += "_diffrn_radiation_wavelength  0.71073\n";
    text += "_cell_length_a  10.000(1)\n_cell_length_b  10.000(1)\n_cell_length_c  10.000(1)\n";
    text += "_cell_angle_alpha  90\n_cell_angle_beta  90\n_cell_angle_gamma  90\n";
    text += "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n";
    text += "_refln_F_squared_sigma\n_refln_scale_group_code\n";
    // One cosine item is named, although the rows that go with it carry six cosines on a line of
    // their own.
    if (cosines) text += "_refln_nonius_diffracted_cos_cstar\n";
    return text + rows;
}

TEST_F(ReflectionReaders, CifLoopWithoutCosines) {
    // In the second row l is 0 and the intensity 1234567.5 fills its field right up to it, so the
    // row can only be split by its columns. The zero row ends the loop, and 3 3 3 is not stored.
    const std::string rows = "   1    0    0   123.45     3.21    1\n   0    2    01234567.5     3.21    2\n"
                             "   0    0    0     0.00     0.00    0\n   3    3    3     1.00     1.00    1\n";
    ASSERT_TRUE(Load("import.cif", Import_Cif(true, false, rows), &Keyword_Flags::HKL_FILE_CIF));
    ASSERT_EQ(N(), 2);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    // The cell's uncertainties, 10.000(1), are known: a CIF written afterwards keeps them.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD[0], 0.001f);
    // For 1 0 0 in a cell of 10, d is 10 and sin(theta) = wavelength / (2 d) = 0.71073 / 20 =
    // 0.0355365, which makes theta about 2.04 degrees.
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.Theta_hkl[0], std::asin(0.0355365) * 180.0 / M_PI, 1e-4);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX, "import.HKL");
    const auto copy = Read_Lines("import.HKL");
    ASSERT_EQ(copy.size(), 2u);  // divided by 10**2 for the second intensity's column
    // One divisor holds for the whole copy. 1234567.5 / 10 would need nine characters, so 100 is
    // used: it becomes 12345.67, and 123.45 becomes 1.23.
    EXPECT_EQ(copy[0], "   1   0   0    1.23    0.03   1");
    EXPECT_EQ(copy[1], "   0   2   012345.67    0.03   2");
}

TEST_F(ReflectionReaders, CifLoopWithCosinesAndNoWavelength) {
    // With cosines a reflection takes two lines, the second with the six cosines. A reflection
    // whose second line is absent is not stored.
    const std::string rows = "   1    0    0   123.45     3.21    1\n 0.10000  0.20000  0.30000  0.40000  0.50000  0.60000\n"
                             "   2    0    0    23.45     1.21    1\n";
    ASSERT_TRUE(Load("import.cif", Import_Cif(false, true, rows), &Keyword_Flags::HKL_FILE_CIF));
    EXPECT_EQ(N(), 1);  // the second reflection has no cosine line
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.cos_dir[0][2], 0.3f);
    // A copy with cosines goes to a name of its own, with _cos before the extension. Its values
    // are not divided, since 123.45 and 3.21 fit their columns.
    const auto copy = Read_Lines("import_cos.HKL");
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], "   1   0   0  123.45    3.21   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000");
}

// Reflection loops written by gemmi and by cctbx (cif_reflections.py): their rows are value lists
// in columns of their own, read value by value, and the copy keeps every reflection in its fixed
// columns. d is cctbx's.
TEST_F(ReflectionReaders, CifLoopsOfOtherWritersAreReadWhole) {
    const std::filesystem::path data(REFINORA_TEST_DATA);
    // A line holds h, k, l, F2, sigma, code and d of one reflection, in file order. Both CIF files
    // are held against this one list, so they must give the same reflections in the same order.
    const auto expected = Read_Lines(data / "cif_refln_expected.txt");
    ASSERT_EQ(expected.size(), 5u);
    for (const char* name : {"gemmi_refln.cif", "cctbx_refln.cif"}) {
        SetUp();
        ASSERT_TRUE(Load("outside.cif", Calculator_Test::Read_File(data / name), &Keyword_Flags::HKL_FILE_CIF)) << name;
        ASSERT_EQ(std::size_t(N()), expected.size()) << name;
        // The value is the power of ten and not the divisor: 2 means the copy was divided by 100,
        // the factor used to undo it further down.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.COPY_DIV_10, 2) << name;
        const auto copy = Read_Lines("import.HKL");
        ASSERT_EQ(copy.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::istringstream row(expected[i]);
            int h = 0, k = 0, l = 0, code = 0;
            float F2 = 0.0f, sig = 0.0f;
            double d = 0.0;
            row >> h >> k >> l >> F2 >> sig >> code >> d;
            const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
            EXPECT_EQ(A.h[i], h) << name;
            EXPECT_EQ(A.k[i], k) << name;
            EXPECT_EQ(A.l[i], l) << name;
            EXPECT_EQ(A.code[i], code) << name;
            EXPECT_FLOAT_EQ(A.sig_F2[i], sig) << name;
            // The allowed difference grows with d, because the stored value is compared to a
            // relative precision of 1e-5.
            EXPECT_NEAR(A.d_hkl[i], d, 1e-5 * d) << name;
            // The copy, read by its columns (3I4,2F8.2,I4), holds the values divided by 100.
            int ch = 0, ck = 0, cl = 0, ccode = 0;
            float cF2 = 0.0f, csig = 0.0f;
            ASSERT_TRUE(runtime::Read(copy[i], "(3I4,2F8.2,I4)", ch, ck, cl, cF2, csig, ccode).ok()) << copy[i];
            // 3 x 4 + 2 x 8 + 4 = 32 characters. A wider value would lengthen the line and push
            // the later fields out of their columns.
            EXPECT_EQ(copy[i].size(), 32u) << copy[i];
            EXPECT_EQ((std::array<int, 4>{ch, ck, cl, ccode}), (std::array<int, 4>{h, k, l, code})) << copy[i];
            // The copy has two decimals, so rounding can shift a value by 0.005, which is 0.5
            // after multiplying by 100. The second term leaves room for the precision of a float
            // at large intensities.
            EXPECT_NEAR(cF2 * 100.0f, F2, 0.5f + 1e-6f * std::fabs(F2)) << copy[i];
            EXPECT_NEAR(csig * 100.0f, sig, 0.5f + 1e-6f * sig) << copy[i];
        }
    }
}

// Malformed reflection loops: a row is stored only whole and readable; a file with no
// reflection is no usable load.
TEST_F(ReflectionReaders, CifMalformedInput) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int stored;
        const char* message;
    };
    const std::string row = "   1    0    0   123.45     3.21    1\n";
    // A head without rows fails like an empty file, as neither yields a reflection. The junk row
    // stands between two good ones, so a count of 2 shows that reading resumed after it. The 9 in
    // the oversized row comes after 700 blanks, far past the last column, and doesn't matter.
    const Case cases[] = {
        {"empty", "", false, 0, ""},
        {"head only", Import_Cif(true, false, ""), false, 0, ""},
        {"junk row", Import_Cif(true, false, row + "   a    b    c   junk     3.21    1\n" + row), true, 2,
         "Unreadable reflection record"},
        // The rows have a fixed layout: a short row reads its missing columns as blanks.
        {"truncated row", Import_Cif(true, false, row + "   2    0    0   12"), true, 2, ""},
        {"oversized row", Import_Cif(true, false, "   1    0    0   123.45     3.21    1" + std::string(700, ' ') + "9\n"),
         true, 1, ""},
        {"not a number", Import_Cif(true, false, "   1    0    0      nan     3.21    1\n" + row), true, 1, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(Load("import.cif", c.text, &Keyword_Flags::HKL_FILE_CIF), c.ok) << c.what;
        EXPECT_EQ(N(), c.stored) << c.what;
        if (*c.message) {
            EXPECT_TRUE(Has_Line(screen, c.message)) << c.what;
        }
        // The nan row must be dropped and not stored, as a value that is no finite number would
        // spread into whatever is computed from it.
        for (int i = 0; i < N(); ++i) EXPECT_TRUE(std::isfinite(Shared_State().HKL_ARRAYS.F2[std::size_t(i)])) << c.what;
    }
}

TEST_F(ReflectionReaders, CifWithoutReflectionItemsReadsNothing) {
    // Cell and wavelength are present but there is no loop. Only the count is checked; the result
    // of Load() is left aside here.
    Load("import.cif", "data_x\n_diffrn_radiation_wavelength  0.71073\n_cell_length_a  10\n_cell_length_b  10\n"
                       "_cell_length_c  10\n_cell_angle_alpha  90\n_cell_angle_beta  90\n_cell_angle_gamma  90\n",
         &Keyword_Flags::HKL_FILE_CIF);
    EXPECT_EQ(N(), 0);
}

// ---- diffractometer formats

TEST_F(ReflectionReaders, M91CopyIsDividedByTenAndStopsAt999) {
    // The columns are three indices of four characters and two values of nine; what follows on the
    // line is kept as text with its leading blanks. Neither the 999 record nor the 4 4 4 after it
    // is stored.
    ASSERT_TRUE(Load("data.m91",
                     "   1   2   3    345.6      4.5  rest of line\n"
                     "   2   0   0 999999.0     10.0\n"
                     "\n"
                     " 999   1   1      1.0      1.0\n"
                     "   4   4   4      1.0      1.0\n",
                     &Keyword_Flags::HKL_FILE_M91));
    ASSERT_EQ(N(), 2);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_line[0], "  rest of line");
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_line[1], "");
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[0], 345.6f);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX, "data_91.hkl");
    const auto copy = Read_Lines("data_91.hkl");
    ASSERT_EQ(copy.size(), 2u);
    // 345.6 / 10 = 34.56 and 4.5 / 10 = 0.45. This division is part of the .m91 copy even where
    // the values would fit undivided.
    EXPECT_EQ(copy[0], "   1   2   3   34.56    0.45");
    EXPECT_EQ(copy[1], "   2   0   099999.90    1.00");  // fits its field exactly
}

TEST_F(ReflectionReaders, M95HeaderFlagsAndCosines) {
    // The header is the import_report_begin line and eight more. After it a reflection takes two
    // lines, the numbers and a line kept as text.
    std::string text = "import_report_begin\n";
    for (int i = 1; i <= 8; ++i) text += "header " + std::to_string(i) + "\n";
    text += "     7   1   2   3   0.10   0.20   0.30   0.40   0.123456E+03   0.456000E+01     1.500 1 2\n"
            "second line kept\n"
            "     8   2   0   0   0.10   0.20   0.30   0.40   0.100000E+02   0.100000E+01     1.500 1 2\n";
    ASSERT_TRUE(Load("data.m95", text, &Keyword_Flags::HKL_FILE_M95));
    ASSERT_EQ(N(), 1);  // the second reflection lacks its second line
    // The count of 9 includes the opening line, while "header 8" is found at index 7, so the index
    // runs from the line after the opening one.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.M95_comment_count, 9);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.M95_COMMENT_LINE[7], "header 8");
    // The flags are the first number of the line and its last two. The four cosines go to places 0
    // to 3 of cos_dir, the value after the sigma, 1.5, goes to place 4, and place 5 is 0.
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_flag[0], (std::array<int, 3>{7, 1, 2}));
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.cos_dir[0][3], 0.4f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.cos_dir[0][4], 1.5f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.cos_dir[0][5], 0.0f);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_line[0], "second line kept");
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.F2[0], 123.456f, 1e-3f);
    EXPECT_EQ(Read_Lines("data_m95.hkl")[0], "   1   2   3   12.35    0.46");

    SetUp();
    // Without the import_report_begin line there is no header to skip, so the first line is
    // already a reflection.
    ASSERT_TRUE(Load("plain.m95",
                     "     7   1   2   3   0.10   0.20   0.30   0.40   0.123456E+03   0.456000E+01     1.500 1 2\nx\n",
                     &Keyword_Flags::HKL_FILE_M95));
    EXPECT_EQ(N(), 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.M95_comment_count, 0);
}

TEST_F(ReflectionReaders, IntFileSetsTheWavelengthAndUsesItsFormat) {
    // Three lines come before the data: a title, the format by which the records are read, and a
    // line whose first number is the wavelength.
    ASSERT_TRUE(Load("data.int",
                     "title\n(3i4,2F14.4,i5,4f8.2)\n1.5406 0 0\n"
                     "   1   2   3      345.6000        4.5000    3    1.00    2.00    3.00    4.00\n",
                     &Keyword_Flags::HKL_FILE_INT));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.5406f);
    ASSERT_EQ(N(), 1);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.code[0], 3);
    // The copy has no code column although the code was read, and 345.6 is not divided: unlike
    // .m91, an .int copy is scaled only when a value is too wide.
    EXPECT_EQ(Read_Lines("data_int.hkl")[0], "   1   2   3  345.60    4.50");
}

// A SHELX-format copy is read by its fixed columns: when an intensity or a sigma of the load does
// not fit (F8.2), -9999.99 to 99999.99, every value of the copy is divided by one power of ten, the
// smallest that brings the largest and the smallest into their columns, and the summary says so.
TEST_F(ReflectionReaders, CopyScalesValuesTooWideForItsColumns) {
    // The four remaining columns of a .col record, which play no part in the scaling.
    const std::string col_tail = "    0.00    0.00    0.00    0.00\n";
    struct Case {
        const char* what;
        const char* name;
        bool Keyword_Flags::*kind;
        std::string text;
        const char* copy;
        std::vector<std::string> lines;  // the copy, h k l F2 sigma (and code)
        int power;                       // 0: no scaling message
    };
    // The power is the smallest that makes the widest value fit eight characters: 123456.00 / 10 =
    // 12345.60 fits, so the power is 1. 99999.99 and -9999.99 fill their columns exactly and need
    // none. A sigma of 150000.00 forces a division by 10 though both intensities are 500. For
    // .m91, 1234567.0 / 10 = 123456.70 is still one character too long, so the power is 2 in
    // total, its usual tenth included.
    const std::vector<Case> cases = {
        {"col, one large intensity", "run.col", &Keyword_Flags::HKL_FILE_COL,
         "     1   1   2   3    345.60      4.50" + col_tail + "     2   2   0   0 123456.00     40.50" + col_tail,
         "run_col.hkl", {"   1   2   3   34.56    0.45", "   2   0   012345.60    4.05"}, 1},
        {"col, the largest fits exactly", "fit.col", &Keyword_Flags::HKL_FILE_COL,
         "     1   1   2   3  99999.99  -9999.99" + col_tail, "fit_col.hkl", {"   1   2   399999.99-9999.99"}, 0},
        // A sigma decides as well as the largest intensity (the CIF loops below have a deep
        // negative intensity, which the other copies hold as the check stored it).
        {"col, a large sigma", "sig.col", &Keyword_Flags::HKL_FILE_COL,
         "     1   1   2   3    500.00 150000.00" + col_tail + "     2   2   0   0    500.00      5.00" + col_tail,
         "sig_col.hkl", {"   1   2   3   50.0015000.00", "   2   0   0   50.00    0.50"}, 1},
        // Two powers: 1234567.5 / 10 is still too wide.
        {"int, a large sigma", "big.int", &Keyword_Flags::HKL_FILE_INT,
         "title\n(3i4,2F14.4,i5,4f8.2)\n1.5406\n"
         "   1   2   3      345.6000  1234567.5000    3    1.00    2.00    3.00    4.00\n",
         "big_int.hkl", {"   1   2   3    3.4612345.67"}, 2},
        // .M91 copies are divided by ten anyway; the message gives the whole division.
        {"m91 beyond its own tenth", "run.m91", &Keyword_Flags::HKL_FILE_M91,
         "   1   2   31234567.0     10.0\n   2   0   0    345.6      4.5\n", "run_91.hkl",
         {"   1   2   312345.67    0.10", "   2   0   0    3.46    0.05"}, 2},
        {"cif loop", "import.cif", &Keyword_Flags::HKL_FILE_CIF,
         Import_Cif(true, false, "   1    0    0   123.45     3.21    1\n   0    2    01234567.5     3.21    2\n"),
         "import.HKL", {"   1   0   0    1.23    0.03   1", "   0   2   012345.67    0.03   2"}, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(Load(c.name, c.text, c.kind)) << c.what;
        EXPECT_EQ(Read_Lines(c.copy), c.lines) << c.what;
        const std::string message = " >> F2 and sigmas of the SHELX-format copy have been divided by 10**" +
                                    runtime::Format("(I2)", c.power) + " to fit its F8.2 columns";
        // Compares the presence of the message with whether one is due, so a message printed
        // without need fails as well. (I2) puts a blank before a single digit, and the expected
        // text reads "10** 1".
        EXPECT_EQ(Has_Line(screen, message), c.power != 0) << c.what;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.COPY_DIV_10, c.power) << c.what;
    }
    // The reflection list keeps the values as read.
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[1], 1234567.5f);
}

TEST_F(ReflectionReaders, DiffractometerMalformedInput) {
    struct Case {
        const char* what;
        const char* name;
        bool Keyword_Flags::*kind;
        std::string text;
        bool ok;
        int stored;
        const char* message;
    };
    const Case cases[] = {
        {"empty .m95", "e.m95", &Keyword_Flags::HKL_FILE_M95, "", false, 0, ""},
        {"truncated .m95 header", "t.m95", &Keyword_Flags::HKL_FILE_M95, "import_report_begin\na\nb\n", false, 0, ""},
        {"junk .m91", "j.m91", &Keyword_Flags::HKL_FILE_M91, "   1   2   3    345.6      4.5\n  ab  cd  ef  ghi\n", true, 1,
         "Unreadable reflection record, line 2"},
        // A file that stores no reflection is no usable load.
        {"junk .col", "j.col", &Keyword_Flags::HKL_FILE_COL, "garbage line here ......\n", false, 0,
         "Unreadable reflection record, line 1"},
        {"empty .col", "e.col", &Keyword_Flags::HKL_FILE_COL, "", false, 0, ""},
        {"oversized .col", "o.col", &Keyword_Flags::HKL_FILE_COL,
         "     1   1   2   3    345.60      4.50" + std::string(500, ' ') + "\n", true, 1, ""},
        {"short .int header", "s.int", &Keyword_Flags::HKL_FILE_INT, "title\n(3i4,2F14.4,i5,4f8.2)\n", false, 0,
         "ends before its three header lines"},
        {"bad .int format", "b.int", &Keyword_Flags::HKL_FILE_INT, "title\n(3q4,((\n1.54\n   1   2   3\n", false, 0,
         "Line 2 of the .INT file is no usable read format"},
        {"empty .m91", "e.m91", &Keyword_Flags::HKL_FILE_M91, "", false, 0, ""},
        // A short record of a fixed layout reads its missing columns as blanks: the sigma is 0.
        {"truncated .m91", "t.m91", &Keyword_Flags::HKL_FILE_M91, "   1   2   3    345.6      4.5\n   2   0   0    34", true,
         2, ""},
        {"oversized .m91", "o.m91", &Keyword_Flags::HKL_FILE_M91,
         "   1   2   3    345.6      4.5" + std::string(600, 'x') + "\n", true, 1, ""},
        {"junk .m95", "j.m95", &Keyword_Flags::HKL_FILE_M95,
         "     7   1   2   3   0.10   0.20   0.30   0.40   0.123456E+03   0.456000E+01     1.500 1 2\nx\n"
         "   junk junk junk\nx\n",
         true, 1, "Unreadable reflection record"},
        {"oversized .m95", "o.m95", &Keyword_Flags::HKL_FILE_M95,
         "     7   1   2   3   0.10   0.20   0.30   0.40   0.123456E+03   0.456000E+01     1.500 1 2" +
             std::string(600, ' ') + "7\n" + std::string(700, 'y') + "\n",
         true, 1, ""},
        {"empty .int", "e.int", &Keyword_Flags::HKL_FILE_INT, "", false, 0, "ends before its three header lines"},
        {"junk .int record", "j.int", &Keyword_Flags::HKL_FILE_INT,
         "title\n(3i4,2F14.4,i5,4f8.2)\n1.5406\n  ab  cd  ef\n   1   2   3      345.6000        4.5000    3\n", true, 1,
         "Unreadable reflection record, line 4"},
        {"no .int wavelength", "w.int", &Keyword_Flags::HKL_FILE_INT,
         "title\n(3i4,2F14.4,i5,4f8.2)\nabc\n   1   2   3      345.6000        4.5000    3\n", true, 1,
         "No wavelength on line 3"},
    };
    for (const Case& c : cases) {
        SetUp();
        // A known value put in before the load, after SetUp(). The last case has abc in place of
        // the wavelength, so finding 0.5 after the loop shows that the earlier value was kept. The
        // case must remain the last in the list for that check to mean anything.
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.5f;
        EXPECT_EQ(Load(c.name, c.text, c.kind), c.ok) << c.what;
        EXPECT_EQ(N(), c.stored) << c.what;
        if (*c.message) {
            EXPECT_TRUE(Has_Line(screen, c.message)) << c.what;
        }
        for (int i = 0; i < N(); ++i) EXPECT_NE(Shared_State().HKL_ARRAYS.h[std::size_t(i)], 0) << c.what;
    }
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.5f);  // the last case kept it
}

TEST_F(ReflectionReaders, CopyNamesFollowTheStem) {
    // The first ending replaces the extension of the name; the second is added when the name has
    // none. Only a dot in the last part of the path counts, so the one in run.1 and those in ../
    // are left alone.
    EXPECT_EQ(Copy_File_Name("data.m91", "_91.hkl", "_m91.hkl"), "data_91.hkl");
    EXPECT_EQ(Copy_File_Name("data", "_91.hkl", "_m91.hkl"), "data_m91.hkl");
    EXPECT_EQ(Copy_File_Name("run.1/x.col", "_col.hkl", "_col.hkl"), "run.1/x_col.hkl");
    EXPECT_EQ(Copy_File_Name("../x.col", "_col.hkl", "_col.hkl"), "../x_col.hkl");
}

// ---- against cctbx: d spacings and theta of the SHELX files it wrote

TEST_F(ReflectionReaders, DerivedQuantitiesAgreeWithCctbx) {
    for (const char* name : {"cctbx_triclinic", "cctbx_monoclinic"}) {
        SetUp();
        const std::filesystem::path data(REFINORA_TEST_DATA);
        const auto expected = Read_Lines(data / (std::string(name) + "_d.txt"));
        // Guards against a short or unread list, with which the loop below would compare little or
        // nothing and still pass.
        ASSERT_GT(expected.size(), 100u);
        std::istringstream head(expected[0]);
        // The first line gives the six cell parameters and then the wavelength; the loop takes p
        // by reference so that they go straight into the shared state.
        for (float& p : Shared_State().CELL_AND_BEAM_DATA.PARAM) head >> p;
        head >> Shared_State().CELL_AND_BEAM_DATA.wavelength;
        // A .hkl file brings neither cell nor wavelength, so both are supplied and marked as known
        // before the load. The d spacings and angles compared below depend on them.
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
        ASSERT_TRUE(Load("copy.hkl", Calculator_Test::Read_File(data / (std::string(name) + ".hkl")),
                         &Keyword_Flags::HKL_FILE_HKL))
            << name;
        ASSERT_EQ(std::size_t(N()), expected.size() - 1) << name;
        for (std::size_t i = 1; i < expected.size(); ++i) {
            std::istringstream row(expected[i]);
            int h = 0, k = 0, l = 0;
            double d = 0.0, theta = 0.0;
            row >> h >> k >> l >> d >> theta;
            const std::size_t n = i - 1;
            // A wrong index ends the test at once, since the quantities below would then be
            // compared with those of another reflection.
            ASSERT_EQ(Shared_State().HKL_ARRAYS.h[n], h);
            ASSERT_EQ(Shared_State().HKL_ARRAYS.k[n], k);
            ASSERT_EQ(Shared_State().HKL_ARRAYS.l[n], l);
            EXPECT_NEAR(Shared_State().HKL_ARRAYS.d_hkl[n], d, 2e-6 * d * 10) << name << " " << h << k << l;
            EXPECT_NEAR(Shared_State().HKL_ARRAYS.Theta_hkl[n], theta, 2e-4) << name << " " << h << k << l;
            // sin(theta) / wavelength equals 1 / (2 d), so a d of 2 gives 0.25. The expected value
            // is taken from the list's d and not from the stored one.
            EXPECT_NEAR(Shared_State().HKL_ARRAYS.sinTheta_lambda[n], 0.5 / d, 2e-5 / d) << name;
        }
    }
}

// ---- copy fields

// The copy's fields are those of the formatted writes: (Fw.d), and when it shows asterisks the
// smallest wider field that holds the value after one blank; (I4) with its asterisks.
TEST(CopyFields, AgreeWithTheFormattedWrites) {
    // Builds the expected text from the formatted write alone. 100000.0 with (F8.2) shows
    // asterisks; with width 9 it gives 100000.00, which is returned after one blank so that it
    // doesn't touch the field before it. Width 40 is enough for the largest finite value listed:
    // -1.0e30 with five decimals takes 38 characters.
    auto widened = [](float value, int width, int decimals) {
        std::string text = runtime::Format("(F" + std::to_string(width) + "." + std::to_string(decimals) + ")", value);
        if (text.find('*') == std::string::npos) return text;
        for (int w = width + 1; w <= 40; ++w) {
            text = runtime::Format("(F" + std::to_string(w) + "." + std::to_string(decimals) + ")", value);
            if (text.find('*') == std::string::npos) return " " + text;
        }
        return " " + text;
    };
    // Picked around the points where the text changes: both zeros, rounding at the last decimal,
    // the largest values that fit eight characters and those just past them, and values that are
    // not finite.
    std::vector<float> values = {0.0f,      -0.0f,     0.5f,       -0.5f,      0.004999f, -0.005f,     99999.99f,
                                 99999.995f, 100000.0f, -9999.99f, -10000.0f, 0.123455f, -0.999995f, 1234567.5f,
                                 1.0e20f,   -1.0e30f,  std::numeric_limits<float>::infinity(), std::nanf("")};
    // A fixed start gives the same series at each run, so a failure can be repeated. The
    // arithmetic is on 32 unsigned bits, where overflow simply wraps round.
    std::uint32_t seed = 2024u;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float sign = (seed & 0x10u) ? -1.0f : 1.0f;
        // The upper 24 bits divided by 2**24 give a fraction from 0 to just under 1, which a float
        // holds exactly. The power of ten runs from -5 to 6; the cast to int comes before the
        // subtraction, as an unsigned 0 - 5 would wrap to a huge number.
        values.push_back(sign * float(seed >> 8) / float(1u << 24) * std::pow(10.0f, float(int(seed % 12u) - 5)));
    }
    for (float v : values)
        for (auto [w, d] : {std::pair{8, 2}, std::pair{8, 5}, std::pair{9, 2}})
            ASSERT_EQ(Copy_Real(v, w, d), widened(v, w, d)) << v << " F" << w << "." << d;
    for (int v : {0, 1, -1, 999, -999, 9999, -1000, 10000, 123456, -2147483647}) {
        // The text starts with a character in it, so the check also shows that Append_I4 adds to
        // the string and doesn't replace it. 9999 and -999 just fit four characters; 10000 and
        // -1000 need five and come out as asterisks, not widened as the reals are.
        std::string text = "x";
        Append_I4(text, v);
        EXPECT_EQ(text, "x" + runtime::Format("(I4)", v)) << v;
    }
}

}  // namespace
