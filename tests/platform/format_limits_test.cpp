// Hostile format texts and input fields: each is refused quickly, without a large allocation,
// and no exception leaves the run-time.
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tests/support/failing_allocator.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

using runtime::Io_Result;

// While armed, every allocation of a megabyte or more fails as an exhausted heap would.
struct Failing_Allocations {
    Failing_Allocations() { test_support::Fail_Allocations_From = std::size_t(1) << 20; }
    ~Failing_Allocations() { test_support::Reset_Failing_Allocator(); }
    Failing_Allocations(const Failing_Allocations&) = delete;
    Failing_Allocations& operator=(const Failing_Allocations&) = delete;
};

std::string Repeated(const std::string& chunk, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += chunk;
    return s;
}

// "(((...(I1)...)))" with `depth` pairs of parentheses, the outermost included.
std::string Nested(int depth) { return Repeated("(", depth) + "I1" + Repeated(")", depth); }

std::string Bound(long long n) { return std::to_string(n); }

struct Hostile {
    std::string format;
    const char* why;  // what the message must name
};

// Every number of a format has its bound; one past it is refused while parsing, whatever the
// statement would have done with it (written, read, or met no item at all).
TEST(FormatLimits, FormatsPastTheirBoundsAreRefusedQuickly) {
    const std::string field = Bound(runtime::Max_Format_Field + 1);
    const std::string repeat = Bound(runtime::Max_Format_Repeat + 1);
    const std::vector<Hostile> cases = {
        {Nested(100000), "nested"},
        {Nested(runtime::Max_Format_Nesting + 1), "nested"},
        {"(100000000/)", "repeat count"},
        {"(" + repeat + "I1)", "repeat count"},
        {"(" + repeat + "(I1))", "repeat count"},
        {"(F0.100000000)", "digit count"},
        {"(F0." + field + ")", "digit count"},
        {"(F" + field + ".2)", "field width"},
        {"(E12.4E" + field + ")", "exponent digit count"},
        {"(I5." + field + ")", "digit count"},
        {"(T100000000,I1)", "tab position"},
        {"(T" + field + ",I1)", "tab position"},
        {"(TR" + field + ",I1)", "tab position"},
        {"(TL" + field + ",I1)", "tab position"},
        {"(" + field + "X,I1)", "X position"},
        {"(" + field + "P,F8.3)", "scale factor"},
        {"(-" + field + "P,F8.3)", "scale factor"},
        {"(99999999999999999999I1)", "repeat count"},
        {"(100000(100000('a')))", "steps"},
        {"(100000(100000()))", "steps"},
        {"(10000(10000X),I1)", "steps"},
        {"(1000(1000(1000/)))", "steps"},
        {"(I1," + Repeated("100000(", 5) + "'a'" + Repeated(")", 5) + ")", "steps"},
    };
    for (const Hostile& c : cases) {
        const std::clock_t start = std::clock();  // processor time: a loaded machine does not stretch it
        std::vector<std::string> records;
        const Io_Result wrote = runtime::Format_Records(records, c.format, 1, 2.5);
        int k = 0;
        double x = 0;
        const Io_Result read = runtime::Read("1 2.5", c.format, k, x);
        const Io_Result empty = runtime::Format_Records(records, c.format);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        const std::string shown = c.format.substr(0, 40);
        EXPECT_EQ(wrote.iostat, Io_Result::Bad_Format) << shown;
        EXPECT_EQ(read.iostat, Io_Result::Bad_Format) << shown;
        EXPECT_EQ(empty.iostat, Io_Result::Bad_Format) << shown;
        EXPECT_NE(wrote.message.find(c.why), std::string::npos) << shown << ": " << wrote.message;
        EXPECT_LT(wrote.message.size(), 300u) << shown;  // a huge text is not copied into the message
        EXPECT_TRUE(records.empty()) << shown;
        EXPECT_LT(seconds, test_support::Runaway_Seconds) << shown;
    }
}

// Up to the bounds everything still works, and the bounds are those the header states.
TEST(FormatLimits, FormatsAtTheirBoundsWork) {
    std::vector<std::string> records;
    EXPECT_TRUE(runtime::Format_Records(records, Nested(runtime::Max_Format_Nesting), 7).ok());
    EXPECT_EQ(records, std::vector<std::string>{"7"});

    const std::string field = Bound(runtime::Max_Format_Field);
    ASSERT_TRUE(runtime::Format_Records(records, "(T" + field + ",I1)", 3).ok());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), static_cast<std::size_t>(runtime::Max_Format_Field));
    EXPECT_EQ(records[0].back(), '3');

    ASSERT_TRUE(runtime::Format_Records(records, "(F0." + field + ")", 0.5).ok());
    EXPECT_EQ(records[0].size(), static_cast<std::size_t>(runtime::Max_Format_Field) + 1);  // ".5000..."
    EXPECT_EQ(records[0].substr(0, 4), ".500");

    ASSERT_TRUE(runtime::Format_Records(records, "(E30.4E" + field + ")", 1.5).ok());
    EXPECT_EQ(records[0], std::string(30, '*'));  // the exponent digits cannot fit the field

    // The common "as many as there are" idioms.
    ASSERT_TRUE(runtime::Format_Records(records, "(100000I2)", std::vector<int>(5, 1)).ok());
    EXPECT_EQ(records, std::vector<std::string>{" 1 1 1 1 1"});
    ASSERT_TRUE(runtime::Format_Records(records, "(999(1X,10F8.3))", 1.0, 2.0).ok());
    EXPECT_EQ(records, std::vector<std::string>{"    1.000   2.000"});
    // Record slashes multiplied out up to the bound on the steps of one pass.
    ASSERT_TRUE(runtime::Format_Records(records, "(1000(1000/))").ok());
    EXPECT_EQ(records.size(), 1000001u);
}

// Each pass of a format may stay within its steps and reversion still repeat it for every item:
// the records of one statement are bounded as a whole, so no format fills memory.
TEST(FormatLimits, RecordsOfOneStatementAreBounded) {
    std::vector<std::string> records;
    const std::clock_t start = std::clock();
    const runtime::Io_Result r =
        runtime::Format_Records(records, "((333(3333( 8/))2  1X)G1.24)", std::array<int, 4>{1, 2, 3, 4}, 5, 6LL);
    EXPECT_EQ(r.iostat, runtime::Io_Result::No_Memory) << r.message;
    EXPECT_NE(r.message.find("records"), std::string::npos) << r.message;
    EXPECT_LE(records.size(), runtime::Max_Statement_Records);
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, test_support::Runaway_Seconds);
}

// Real input: exponents past the bound of each kind of read are errors, not Inf or 0; below
// it the value overflows or underflows as gfortran reads it.
TEST(FormatLimits, HugeExponentsInInputAreErrors) {
    struct Case {
        const char* text;
        bool list;   // list-directed, else (F20.0)
        bool good;
    };
    const Case cases[] = {
        {"1e9999", false, true},       {"1e10000", false, false},       {"-1e-10000", false, false},
        {"1e100000", false, false},    {"1e99999999999999999999", false, false},
        {"1e0000000000100", false, true},
        {"1e99999", true, true},       {"-1e-99999", true, true},       {"1e100000", true, false},
        {"-1d-100000", true, false},   {"1.5+100000", true, false},     {"1e99999999999999999999", true, false},
    };
    for (const Case& c : cases) {
        double x = -999.0;
        float y = -999.0f;
        const Io_Result r = c.list ? runtime::Read_List(c.text, x) : runtime::Read(c.text, "(F20.0)", x);
        const Io_Result s = c.list ? runtime::Read_List(c.text, y) : runtime::Read(c.text, "(F20.0)", y);
        EXPECT_EQ(r.ok(), c.good) << c.text << " " << r.message;
        EXPECT_EQ(s.ok(), c.good) << c.text << " " << s.message;
        if (!c.good) {
            EXPECT_EQ(r.iostat, Io_Result::Bad_Value) << c.text;
            EXPECT_EQ(x, -999.0) << c.text;  // the item keeps its value
            EXPECT_EQ(y, -999.0f) << c.text;
        }
    }
}

// A statement that runs out of memory (here: any allocation of a megabyte or more fails while
// the test arms it) comes back as an error result, not as an exception.
TEST(FormatLimits, ExhaustedMemoryIsAnErrorResult) {
    const std::string text = "x";
    std::string in;
    std::vector<std::string> records;
    Io_Result wrote, listed, read;
    {
        const Failing_Allocations armed;
        wrote = runtime::Format_Records(records, "(A)", runtime::Fixed(text, 2000000));
        listed = runtime::Write_List(6, runtime::Fixed(text, 2000000));
        read = runtime::Read("abc", "(A)", runtime::Fixed(in, 2000000));
    }
    EXPECT_EQ(wrote.iostat, Io_Result::No_Memory) << wrote.message;
    EXPECT_EQ(listed.iostat, Io_Result::No_Memory) << listed.message;
    EXPECT_EQ(read.iostat, Io_Result::No_Memory) << read.message;
    EXPECT_TRUE(runtime::Format_Records(records, "(A)", runtime::Fixed(text, 2000000)).ok());  // disarmed again
}

TEST(FormatLimits, UnitBoundsInMessagesComeFromTheConstants) {
    for (const int unit : {runtime::Min_Unit - 1, runtime::Max_Unit + 1}) {
        const Io_Result r = runtime::Open(unit, "anything.txt", {runtime::Status::Scratch});
        EXPECT_EQ(r.iostat, Io_Result::Bad_Unit);
        EXPECT_NE(r.message.find(std::to_string(runtime::Min_Unit) + " to " + std::to_string(runtime::Max_Unit)),
                  std::string::npos)
            << r.message;
    }
}

}  // namespace
