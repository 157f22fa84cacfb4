// Real output editing against a table of random G, E, D, EN, ES and F cases written by gfortran.
#include "platform/runtime/format.hpp"

#include "format_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>

namespace {

struct Random_Case {
    int line = 0;
    std::string format;
    bool single = false;
    std::uint64_t bits = 0;
    int iostat = 0;
    std::string record;
};

std::vector<Random_Case> Load_Random(const std::string& path) {
    std::ifstream in(path);
    std::vector<Random_Case> cases;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Random_Case c;
        c.line = number;
        std::string kind, bits, iostat, record;
        std::getline(fields, c.format, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, bits, '\t');
        std::getline(fields, iostat, '\t');
        std::getline(fields, record);
        c.single = kind == "r4";
        c.bits = std::stoull(bits, nullptr, 16);
        c.iostat = std::stoi(iostat);
        c.record = format_table::Bracketed(record);
        cases.push_back(c);
    }
    return cases;
}

// The descriptor letters of a format such as "(SP,-2P,G12.4E3)": what follows the last comma.
std::string Letters(const std::string& format) {
    std::size_t start = format.rfind(',');
    start = start == std::string::npos ? 1 : start + 1;
    std::string letters;
    for (std::size_t i = start; i < format.size() && std::isalpha(static_cast<unsigned char>(format[i])); ++i)
        letters.push_back(format[i]);
    return letters;
}

TEST(FormatRandom, RealEditingMatchesGfortran) {
    const std::vector<Random_Case> cases = Load_Random(REFINORA_TEST_DATA "/format_random_cases.txt");
    ASSERT_GT(cases.size(), 20000u);
    std::map<std::string, int> failures;
    std::ostringstream report;
    for (const Random_Case& c : cases) {
        runtime::detail::Out_Item item;
        item.kind = c.single ? runtime::detail::Item_Kind::Real4 : runtime::detail::Item_Kind::Real8;
        item.real = c.single ? format_table::Float_Of(c.bits) : format_table::Double_Of(c.bits);
        std::vector<std::string> records;
        const runtime::Io_Result r = runtime::detail::Format_Items(records, c.format, {item});
        const bool agrees = c.iostat != 0 ? !r.ok() : r.ok() && records == std::vector<std::string>{c.record};
        if (agrees) continue;
        if (++failures[Letters(c.format)] <= 6) {  // a few of each descriptor
            char value[40];
            std::snprintf(value, sizeof value, "%.17g", item.real);
            report << "line " << c.line << " " << c.format << " " << (c.single ? "r4 " : "r8 ") << value << "\n  want "
                   << (c.iostat ? "iostat " + std::to_string(c.iostat) : "[" + c.record + "]") << "\n  got  "
                   << (r.ok() ? "[" + (records.empty() ? std::string() : records[0]) + "]" : "error " + r.message) << "\n";
        }
    }
    std::ostringstream summary;
    for (const auto& [letters, n] : failures) summary << " " << letters << ":" << n;
    EXPECT_TRUE(failures.empty()) << "differences by descriptor:" << summary.str() << "\n" << report.str();
}

// The direct conversion for lines built in a loop gives gfortran's text for every plain Fw.d case
// of the table, whichever of its two paths a value takes.
TEST(FormatRandom, AppendFixedMatchesGfortran) {
    const std::vector<Random_Case> cases = Load_Random(REFINORA_TEST_DATA "/format_random_cases.txt");
    int checked = 0, direct = 0;
    std::ostringstream report;
    for (const Random_Case& c : cases) {
        int w = 0, d = 0;
        char tail = 0;
        if (c.iostat != 0 || std::sscanf(c.format.c_str(), "(F%d.%d%c", &w, &d, &tail) != 3 || tail != ')') continue;
        const double v = c.single ? format_table::Float_Of(c.bits) : format_table::Double_Of(c.bits);
        std::string text = "<";
        runtime::Append_Fixed(text, v, w, d);
        std::string fast = "<";
        if (runtime::Append_Fixed_Direct(fast, v, w, d)) {
            ++direct;
            if (fast != "<" + c.record) report << "direct line " << c.line << " " << c.format << " [" << fast << "]\n";
        }
        ++checked;
        if (text != "<" + c.record) report << "line " << c.line << " " << c.format << " [" << text << "]\n";
    }
    EXPECT_GT(direct, 0);
    EXPECT_GT(checked, direct);
    EXPECT_TRUE(report.str().empty()) << report.str();
}

// Values at the edges of the direct conversion give the formatted write's text: no decimals,
// a leading zero that does not fit, rounding into a wider field, ties, signs of small values.
TEST(FormatRandom, AppendFixedEdgesMatchTheFormattedWrite) {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    constexpr double Not_A_Number = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double v;
        int w, d;
    } cases[] = {{0.3, 8, 0},     {-0.3, 8, 0},     {0.5, 2, 0},    {123456.7, 8, 0}, {12345678.0, 8, 0},
                 {0.5, 4, 3},     {-0.5, 5, 3},     {99.99995, 8, 4}, {999.99996, 8, 4}, {0.125, 5, 2},
                 {-0.001, 8, 2},  {1.0e16, 30, 2},  {Infinity, 8, 2}, {Not_A_Number, 8, 2}, {0.0, 1, 0}};
    for (const auto& c : cases) {
        std::string text;
        runtime::Append_Fixed(text, c.v, c.w, c.d);
        const std::string format = "(F" + std::to_string(c.w) + "." + std::to_string(c.d) + ")";
        EXPECT_EQ(text, runtime::Format(format, c.v)) << c.v << " " << format;
    }
}

// The direct conversion against C's printf over many values: random doubles and floats of every
// magnitude the field takes, exact ties (k + 1/2 units of the last place, which printf rounds to
// even) and the values on either side of them, and signed zeros.
TEST(FormatRandom, AppendFixedDirectGivesPrintfDigits) {
    std::mt19937_64 random(68);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<double, int>> values = {{0.0, 2}, {-0.0, 2}, {-0.0, 0}, {0.5, 0}, {1.5, 0}, {2.5, 0}};
    for (int i = 0; i < 200000; ++i) {
        const int d = int(random() % 10);
        const double magnitude = std::pow(10.0, unit(random) * 16.0 - 6.0);
        double v = (random() & 1 ? -1.0 : 1.0) * magnitude;
        if (i % 3 == 1) v = double(float(v));
        if (i % 3 == 2) {
            // A tie at d places, or the double just beside it.
            const double place = std::pow(10.0, -d);
            v = (std::floor(magnitude / place) + 0.5) * place;
            if (i % 2) v = std::nextafter(v, random() & 1 ? 0.0 : 1.0e300);
        }
        values.emplace_back(v, d);
    }
    std::ostringstream report;
    int differences = 0;
    for (const auto& [v, d] : values) {
        constexpr int w = 40;
        std::string text;
        if (!runtime::Append_Fixed_Direct(text, v, w, d)) continue;
        char expected[128];
        std::snprintf(expected, sizeof expected, d == 0 ? "%*.*f." : "%*.*f", d == 0 ? w - 1 : w, d, v);
        if (text != expected && ++differences <= 10)
            report << std::hexfloat << v << std::defaultfloat << " d=" << d << " [" << text << "] printf [" << expected << "]\n";
    }
    EXPECT_EQ(differences, 0) << report.str();
}

// Integers in their field: fitting, filling it exactly, and too wide (asterisks).
TEST(FormatRandom, AppendIntegerMatchesTheFormattedWrite) {
    const struct {
        long long v;
        int w;
    } cases[] = {{0, 3}, {-12, 3}, {999, 3}, {1000, 3}, {-100, 3}, {-99, 3}, {7, 1}, {-7, 1}, {123456789012LL, 12}};
    for (const auto& c : cases) {
        std::string text;
        runtime::Append_Integer(text, c.v, c.w);
        EXPECT_EQ(text, runtime::Format("(I" + std::to_string(c.w) + ")", c.v)) << c.v << " I" << c.w;
    }
}

}  // namespace
