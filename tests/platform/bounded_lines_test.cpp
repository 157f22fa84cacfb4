// Bounded line reading: lines at, just over and far over their limit, line ends, NUL bytes; a
// unit's read of a line over its limit (the error, the text, the program's stop, nothing read
// after it) and prompts of any length.
#include "platform/runtime/bounded_lines.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"

namespace {

namespace fs = std::filesystem;
using runtime::Line_Read;

// The results of reading the text line by line with the limit, as "L:<line>", "T:<first
// characters>" and "E", up to the end or the first line over the limit; the same from a
// stream and from a C stream.
std::vector<std::string> Lines_Of(const std::string& text, std::size_t limit, bool c_stream) {
    std::vector<std::string> got;
    std::istringstream in(text);
    std::FILE* file = c_stream ? ::fmemopen(const_cast<char*>(text.data()), text.size(), "rb") : nullptr;
    if (c_stream && text.empty()) file = std::fopen("/dev/null", "rb");
    for (std::string line;;) {
        const Line_Read r = c_stream ? runtime::Read_Bounded_Line(file, line, limit) : runtime::Read_Bounded_Line(in, line, limit);
        if (r == Line_Read::End) {
            got.push_back("E");
            break;
        }
        got.push_back((r == Line_Read::Line ? "L:" : "T:") + line);
        if (r == Line_Read::Too_Long) break;
    }
    if (file) std::fclose(file);
    return got;
}

TEST(Bounded_Lines, LinesAtAndOverTheLimit) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string four = "abcd";
    const std::vector<Case> cases = {
        {"empty", "", {"E"}},
        {"lines at the limit", "abcd\nef\n", {"L:abcd", "L:ef", "E"}},
        {"a last line without its end", "abcd\nef", {"L:abcd", "L:ef", "E"}},
        {"CR LF ends a line of the limit", "abcd\r\nx\r\n", {"L:abcd", "L:x", "E"}},
        {"a CR inside a line stays", "a\rb\n", {"L:a\rb", "E"}},
        {"one character over", "abcde\nx\n", {"T:abcd"}},
        {"one character over at the end", "abcde", {"T:abcd"}},
        {"a CR not before a line end counts", "abcd\rx\n", {"T:abcd"}},
        {"far over, later", "ab\n" + std::string(100000, 'z') + "\n", {"L:ab", "T:zzzz"}},
        {"NUL bytes are characters", std::string("a\0b\n", 4), {std::string("L:a\0b", 5), "E"}},
        {"empty lines", "\n\n", {"L:", "L:", "E"}},
    };
    for (const Case& c : cases)
        for (const bool c_stream : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (c_stream ? " (C stream)" : " (stream)"));
            EXPECT_EQ(Lines_Of(c.text, four.size(), c_stream), c.lines);
        }
}

TEST(Bounded_Lines, TheRestOfALineIsSkippedAndTheStreamEnds) {
    std::istringstream in(std::string(10000, 'x') + "\nnext\n");
    std::string line;
    EXPECT_EQ(runtime::Read_Bounded_Line(in, line, 16), Line_Read::Too_Long);
    EXPECT_EQ(line.size(), 16u);
    EXPECT_TRUE(runtime::Skip_Rest_Of_Line(in));
    EXPECT_EQ(runtime::Read_Bounded_Line(in, line, 16), Line_Read::Line);
    EXPECT_EQ(line, "next");
    EXPECT_EQ(runtime::Read_Bounded_Line(in, line, 16), Line_Read::End);
    EXPECT_TRUE(in.eof() && in.fail());
    EXPECT_FALSE(runtime::Skip_Rest_Of_Line(in));
}

class Bounded_Unit_Lines : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("refinora_bounded_lines_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (int u = runtime::Min_Unit; u <= runtime::Max_Unit; ++u) runtime::Close(u);
        fs::remove_all(dir);
    }
};

// The text the installed stop was called with (the stop of a test returns; a program's does not).
std::string Stopped_With;
void Note_Stop(const std::string& text) { Stopped_With = text; }

TEST_F(Bounded_Unit_Lines, ALineOverTheUnitsLimitFailsNamingTheFileAndTheLine) {
    const std::string name = (dir / "x.hkl").string();
    std::ofstream(name, std::ios::binary) << "12345678\n" << std::string(5000, '9') << "\nlast\n";
    const std::string text = "Line 2 of " + name + " is longer than 8 characters: the file is not read";
    for (const bool with_stop : {false, true}) {
        SCOPED_TRACE(with_stop ? "with a stop installed" : "without a stop");
        Stopped_With.clear();
        const runtime::Long_Line_Stop_Scope scope(with_stop ? &Note_Stop : nullptr);
        ASSERT_TRUE(runtime::Open(20, name).ok());
        runtime::Set_Line_Limit(20, 8);
        std::string line;
        ASSERT_TRUE(runtime::Read_Line(20, line).ok());
        EXPECT_EQ(line, "12345678");
        const runtime::Io_Result r = runtime::Read_Line(20, line);
        EXPECT_EQ(r.iostat, runtime::Io_Result::Line_Too_Long);
        EXPECT_EQ(r.message, text);
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(Stopped_With, with_stop ? text : std::string());
        // nothing more is read from the unit, until it is rewound
        EXPECT_EQ(runtime::Read_Line(20, line).iostat, runtime::Io_Result::Line_Too_Long);
        EXPECT_EQ(runtime::Records_Read(20), 1);
        runtime::Rewind(20);
        ASSERT_TRUE(runtime::Read_Line(20, line).ok());
        EXPECT_EQ(line, "12345678");
        runtime::Close(20);
    }
    // a new connection reads up to the run-time's limit again
    ASSERT_TRUE(runtime::Open(20, name).ok());
    std::string line;
    ASSERT_TRUE(runtime::Read_Line(20, line).ok());
    ASSERT_TRUE(runtime::Read_Line(20, line).ok());
    EXPECT_EQ(line.size(), 5000u);
}

TEST_F(Bounded_Unit_Lines, AFileOfGigabytesWithoutALineEndCostsTheLimit) {
    const std::string name = (dir / "sparse.dat").string();
    std::ofstream(name, std::ios::binary).close();
    fs::resize_file(name, std::uintmax_t(8) << 30);
    ASSERT_TRUE(runtime::Open(21, name).ok());
    std::string line;
    const runtime::Io_Result r = runtime::Read_Line(21, line);
    EXPECT_EQ(r.iostat, runtime::Io_Result::Line_Too_Long);
    EXPECT_EQ(r.message, "Line 1 of " + name + " is longer than " + std::to_string(runtime::Longest_Line) +
                             " characters: the file is not read");
}

}  // namespace
