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

// What a line read must give, worked out a character at a time: the line without its LF and a
// CR before it; a line over the limit cut to it after at most limit + 2 characters taken.
struct Expected_Read {
    Line_Read read;
    std::string line;
    std::size_t taken;  // characters of the input taken by the read
};
Expected_Read Read_By_Characters(const std::string& text, std::size_t at, std::size_t limit) {
    if (at >= text.size()) return {Line_Read::End, "", 0};
    std::string held;
    std::size_t i = at;
    for (; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!held.empty() && held.back() == '\r') held.pop_back();
            if (held.size() > limit) return {Line_Read::Too_Long, held.substr(0, limit), i + 1 - at};
            return {Line_Read::Line, held, i + 1 - at};
        }
        if (held.size() == limit + 1) return {Line_Read::Too_Long, held.substr(0, limit), i + 1 - at};
        held += text[i];
    }
    if (held.size() > limit) return {Line_Read::Too_Long, held.substr(0, limit), i - at};
    return {Line_Read::Line, held, i - at};
}

// Lines of every length around the limit and around the stream's buffer size, with CRs, CR LF
// ends and NUL bytes: both readers agree with the character count, and a C stream stands
// exactly after the characters a read took (ftell and a getc that follows see the same place).
TEST(Bounded_Lines, ReadsAcrossTheStreamBufferAgreeWithACharacterCount) {
    std::string text;
    unsigned seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffu; };
    for (int n = 0; n < 400; ++n) {
        const std::size_t length = n % 7 == 0 ? 3000 + next() % 12000 : next() % 90;
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned r = next() % 50;
            text += r == 0 ? '\r' : r == 1 ? '\0' : char('a' + r % 26);
        }
        text += n % 5 == 0 ? "\r\n" : "\n";
    }
    text += "last line without its end";
    for (const std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(40), std::size_t(4095), std::size_t(4096),
                                    std::size_t(9000), std::size_t(1) << 20}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        std::FILE* file = ::fmemopen(text.data(), text.size(), "rb");
        ASSERT_NE(file, nullptr);
        std::istringstream in(text);
        std::size_t at = 0;
        for (int lines = 0;; ++lines) {
            const Expected_Read want = Read_By_Characters(text, at, limit);
            std::string from_file, from_stream;
            ASSERT_EQ(runtime::Read_Bounded_Line(file, from_file, limit), want.read) << "line " << lines;
            ASSERT_EQ(runtime::Read_Bounded_Line(in, from_stream, limit), want.read) << "line " << lines;
            if (want.read == Line_Read::End) break;
            ASSERT_EQ(from_file, want.line) << "line " << lines;
            ASSERT_EQ(from_stream, want.line) << "line " << lines;
            at += want.taken;
            ASSERT_EQ(std::ftell(file), long(at)) << "line " << lines;
            if (want.read == Line_Read::Too_Long) {
                // the character after the ones taken comes next, from either reader
                const int c = std::getc(file);
                ASSERT_EQ(c, at < text.size() ? int((unsigned char)text[at]) : EOF);
                if (c != EOF) std::ungetc(c, file);
                // both go on after the next line end
                in.clear();
                runtime::Skip_Rest_Of_Line(in);
                const std::size_t lf = text.find('\n', at);
                if (lf == std::string::npos) break;
                at = lf + 1;
                std::fseek(file, long(at), SEEK_SET);
            }
        }
        std::fclose(file);
    }
}

// A character put back on a C stream is read as the line's first one.
TEST(Bounded_Lines, ACharacterPutBackStartsTheLine) {
    std::string text = "abc\ndef\n";
    std::FILE* file = ::fmemopen(text.data(), text.size(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::getc(file), 'a');
    std::ungetc('X', file);
    std::string line;
    EXPECT_EQ(runtime::Read_Bounded_Line(file, line, 80), Line_Read::Line);
    EXPECT_EQ(line, "Xbc");
    EXPECT_EQ(runtime::Read_Bounded_Line(file, line, 80), Line_Read::Line);
    EXPECT_EQ(line, "def");
    EXPECT_EQ(runtime::Read_Bounded_Line(file, line, 80), Line_Read::End);
    std::fclose(file);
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
