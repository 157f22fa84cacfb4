// The public formatted I/O calls: item lists, arrays, units, internal texts and failures.
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FormatApi, ItemListsAndArraysFeedTheFormatInOrder) {
    const std::array<int, 4> n = {1, 22, 333, 4444};
    const std::vector<double> x = {1.5, -2.25, 1000.125};
    EXPECT_EQ(runtime::Format("(4i4,2f12.4,i4,3f8.0)", n, x[0], x[1], 5, x),
              "   1  22 3334444      1.5000     -2.2500   5      2.     -2.   1000.");
    EXPECT_EQ(runtime::Format("(a,1PE12.5)", "Rwp =", 12.3456789), "Rwp = 1.23457E+01");
    EXPECT_EQ(runtime::Format("(' => N-P+C: ',I5)", 17), " => N-P+C:    17");
    EXPECT_EQ(runtime::Format("(3I3)", std::vector<int>{1, 2, 3, 4}), "  1  2  3\n  4");
    const std::string name = "Fe";
    EXPECT_EQ(runtime::Format("(A,'|',A,'|',L2,I3)", runtime::Fixed(name, 4), name, true, 7LL), "Fe  |Fe| T  7");
    EXPECT_EQ(runtime::Format("(F8.3)", 0.1f), "   0.100");
    EXPECT_EQ(runtime::Format("(F12.9)", 0.1f), " 0.100000001");  // the float's own value
    EXPECT_EQ(runtime::Format_List(1, 2.5f, "x", true), "           1   2.50000000     x T");
}

// Fields of data files that are read back: a value of up to seven significant digits (what a
// float holds) keeps the digits its fixed field would drop; a value the field already holds,
// or one that arithmetic left between two such texts, is written as Format writes it.
TEST(FormatApi, KeepingDigitsWidensOnlyTheFieldsThatLoseTheValue) {
    struct Case {
        const char* format;
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {"(F10.3)", 124.8333f, "  124.8333"},       // decimals taken within the leading blanks
        {"(F10.3)", 124.833f, "   124.833"},        // already exact: unchanged
        {"(F8.4)", 0.71073f, " 0.71073"},
        {"(F8.5)", -0.1234567f, "-0.1234567"},      // a full field widens
        {"(F9.5)", -0.1234567f, " -0.1234567"},     // one blank kept
        {"(G12.5)", 3.00201e-4f, " 0.300201E-03"},  // the E form of G
        {"(G12.5)", 3.0020e-4f, " 0.30020E-03"},
        {"(E12.5)", 1.234567e10f, " 0.1234567E+11"},
        {"(F10.5)", 1.5e-7f, " 0.00000015"},        // a value the field wrote as zero
        {"(F10.5)", 1.0f / 3.0f, "   0.33333"},     // 0.33333334: more digits than a float holds
        {"(F6.2)", 1234.567f, " 1234.567"},         // stars before
        {"(F6.2)", 12345.678f, " 12345.68"},        // stars before, eight digits: the decimals kept
        {"(F8.2)", 0.0f, "    0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runtime::Format_Keeping_Digits(c.format, c.value), c.expected) << c.format << " " << c.value;
    EXPECT_EQ(runtime::Format_Keeping_Digits("(2F9.2,A)", 31.333f, 31.333f, " x"), "   31.333   31.333 x");
    // Integers, texts and the scale factor of F are left to Format.
    EXPECT_EQ(runtime::Format_Keeping_Digits("(I4,A,1P,F8.2)", 7, "|", 0.123456f), "   7|    1.23");
    // A number that fills its field with a digit first, right after a digit of the field
    // before it, is set off by a blank, which Format leaves out: the two would read back as
    // one number. A sign first, or a text before, leaves the line as Format writes it.
    EXPECT_EQ(runtime::Format("(2F9.6)", 1.5f, 10.5f), " 1.50000010.500000");
    EXPECT_EQ(runtime::Format_Keeping_Digits("(2F9.6)", 1.5f, 10.5f), " 1.500000 10.500000");
    EXPECT_EQ(runtime::Format_Keeping_Digits("(F8.4,I3,1X,F8.4,I3)", 1.0f, 123, -0.5f, 7), "  1.0000 123  -0.5000  7");
    EXPECT_EQ(runtime::Format_Keeping_Digits("(2I4)", 1, 1000), "   1 1000");
    EXPECT_EQ(runtime::Format_Keeping_Digits("(2F7.4)", 0.0f, -1.0f), " 0.0000-1.0000");
    EXPECT_EQ(runtime::Format_Keeping_Digits("(A,F6.3)", "W_PAT", 10.0f), "W_PAT10.000");
    // Values read from texts of seven significant digits, over magnitudes, read back (with
    // strtof, another reader) from the fields of the control files' formats.
    const char* formats[] = {"(F9.5)", "(F10.2)", "(G12.5)", "(E14.6)", "(F12.6)", "(G11.4)"};
    double x = 1.234567e-6;
    for (int i = 0; i < 400; ++i, x *= -1.0731) {
        char read[32];
        std::snprintf(read, sizeof read, "%.6e", x);
        const float v = std::strtof(read, nullptr);
        for (const char* f : formats) {
            const std::string text = runtime::Format_Keeping_Digits(f, v);
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << f << " " << read << " " << text;
        }
    }
}

// A unit set to keep eight or nine significant digits writes the values that need them (a
// value read from a text of eight or nine digits) so that they read back; the default, seven,
// keeps the column's rounding for them. The count lasts as long as the connection.
TEST(FormatApi, KeptDigitsOfAUnit) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("refinora_kept_digits_" + std::to_string(::getpid()) + ".txt");
    const auto written = [&](int digits) {
        EXPECT_TRUE(runtime::Open(81, file.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
        EXPECT_EQ(runtime::Kept_Digits(81), runtime::Default_Kept_Digits);
        if (digits) runtime::Set_Kept_Digits(81, digits);
        EXPECT_TRUE(runtime::Write_Keeping_Digits(81, "(F10.3,F8.4,G12.5)", 124.833336f, 0.71073013f, 3.0020123e-4f).ok());
        EXPECT_TRUE(runtime::Close(81).ok());
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    };
    EXPECT_EQ(written(0), "   124.833  0.7107 0.30020E-03");
    EXPECT_EQ(written(8), "   124.833 0.71073014 0.30020124E-03");
    const std::string nine = written(12);  // at most nine
    EXPECT_EQ(nine, " 124.833336 0.71073014 0.30020124E-03");
    std::istringstream back(nine);
    float a = 0, b = 0, c = 0;
    back >> a >> b >> c;
    EXPECT_EQ(a, 124.833336f);
    EXPECT_EQ(b, 0.71073013f);
    EXPECT_EQ(c, 3.0020123e-4f);
    EXPECT_EQ(runtime::Kept_Digits(81), runtime::Default_Kept_Digits);  // closed
    fs::remove(file);
}

TEST(FormatApi, FaultsComeBackInTheResult) {
    std::vector<std::string> records;
    struct Case {
        const char* format;
        int iostat;
    };
    const Case cases[] = {
        {"I5", runtime::Io_Result::Bad_Format},       {"(I5", runtime::Io_Result::Bad_Format},
        {"(F8)", runtime::Io_Result::Bad_Format},     {"(Q5)", runtime::Io_Result::Bad_Format},
        {"('abc)", runtime::Io_Result::Bad_Format},   {"('x')", runtime::Io_Result::Bad_Format},
        {"(F8.3)", runtime::Io_Result::Type_Mismatch}, {"(3(' '))", runtime::Io_Result::Bad_Format},
    };
    for (const Case& c : cases) {
        const runtime::Io_Result r = runtime::Format_Records(records, c.format, 42);
        EXPECT_EQ(r.iostat, c.iostat) << c.format;
        EXPECT_FALSE(r.message.empty());
    }
    // What came before the fault is kept.
    EXPECT_EQ(runtime::Format_Records(records, "(I3,I3)", 1, 2.0).iostat, runtime::Io_Result::Type_Mismatch);
    EXPECT_EQ(records, std::vector<std::string>{"  1"});
}

TEST(FormatApi, ReadsInternalTexts) {
    double a = 0, b = 0;
    int k = 0;
    std::string label;
    ASSERT_TRUE(runtime::Read("  12345  1.5e2   7 Fe1", "(F7.3,F7.0,I4,1X,A)", a, b, k, label).ok());
    EXPECT_DOUBLE_EQ(a, 12.345);
    EXPECT_DOUBLE_EQ(b, 150.0);
    EXPECT_EQ(k, 7);
    EXPECT_EQ(label, "Fe1");
    std::vector<int> v(4);
    ASSERT_TRUE(runtime::Read("1 2\r\n3 4\n", "(2I2)", v).ok());
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(runtime::Read("1 2", "(2I2)", v).iostat, -1);
    EXPECT_EQ(runtime::Read("", "(I5)", k).iostat, 0);  // an empty text is one blank record
    EXPECT_EQ(k, 0);
    EXPECT_GT(runtime::Read("12x", "(I3)", k).iostat, 0);
    EXPECT_GT(runtime::Read("1.5", "(I3)", a).iostat, 0);  // kind mismatch

    std::array<double, 3> xyz{};
    bool flag = false;
    std::string text;
    ASSERT_TRUE(runtime::Read_List("0.5, 2*1.25 T 'it''s' /", xyz, flag, text).ok());
    EXPECT_EQ(xyz, (std::array<double, 3>{0.5, 1.25, 1.25}));
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "it's");
    std::string fixed;
    ASSERT_TRUE(runtime::Read_List("abcdefgh", runtime::Fixed(fixed, 3)).ok());
    EXPECT_EQ(fixed, "abc");
}

TEST(FormatApi, UnitsReadAndWriteRecordsStatementByStatement) {
    const fs::path file = fs::temp_directory_path() / "refinora_format_api_unit.txt";
    ASSERT_TRUE(runtime::Open(80, file.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    ASSERT_TRUE(runtime::Write(80, "(I3/I3)", 1, 2).ok());
    ASSERT_TRUE(runtime::Write_List(80, 3, 4, 5).ok());
    ASSERT_TRUE(runtime::Write(80, "('end')").ok());
    runtime::Close(80);
    {
        std::ifstream in(file);
        const std::string all((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(all, "  1\n  2\n           3           4           5\nend\n");
    }
    ASSERT_TRUE(runtime::Open(80, file.string()).ok());
    int a = 0, b = 0;
    ASSERT_TRUE(runtime::Read(80, "(I3)", a).ok());
    ASSERT_TRUE(runtime::Read_List(80, b).ok());  // each read starts at the next record
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    ASSERT_TRUE(runtime::Read_List(80, a).ok());  // the rest of "3 4 5" is skipped
    std::string word;
    ASSERT_TRUE(runtime::Read(80, "(A)", word).ok());
    EXPECT_EQ(word, "end");
    EXPECT_EQ(runtime::Read(80, "(A)", word).iostat, -1);
    runtime::Close(80);
    fs::remove(file);
    EXPECT_EQ(runtime::Write(81, "(I3)", 1).iostat, runtime::Io_Result::Not_Connected);
}

}  // namespace
