// Formatted and list-directed input against the table of what gfortran reads.
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

#include "format_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using runtime::detail::In_Item;
using runtime::detail::Item_Kind;

// Storage for the items of one case, starting from the values the generator gave them.
struct Targets {
    std::deque<int> i4;
    std::deque<long long> i8;
    std::deque<float> r4;
    std::deque<double> r8;
    std::deque<bool> l;
    std::deque<std::string> a;
    std::vector<In_Item> items;

    explicit Targets(const format_table::Case& c) {
        for (const format_table::Value& v : c.values) {
            if (v.type == "i4") items.push_back({Item_Kind::Integer4, &i4.emplace_back(-999), -1});
            else if (v.type == "i8") items.push_back({Item_Kind::Integer8, &i8.emplace_back(-999), -1});
            else if (v.type == "r4") items.push_back({Item_Kind::Real4, &r4.emplace_back(-999.0f), -1});
            else if (v.type == "r8") items.push_back({Item_Kind::Real8, &r8.emplace_back(-999.0), -1});
            else if (v.type == "l") items.push_back({Item_Kind::Logical, &l.emplace_back(false), -1});
            else items.push_back({Item_Kind::Character, &a.emplace_back("init"), v.length});
        }
    }
};

std::string Trimmed(std::string s) {
    const std::size_t last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

// The values that differ from the table, as text; empty when all agree.
std::string Differences(const format_table::Case& c, const Targets& t) {
    std::ostringstream out;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
        const format_table::Value& v = c.values[k];
        const void* p = t.items[k].target;
        if (v.type == "i4" && *static_cast<const int*>(p) != v.integer)
            out << " item " << k + 1 << ": " << *static_cast<const int*>(p) << " not " << v.integer;
        if (v.type == "r4") {
            const float got = *static_cast<const float*>(p), want = format_table::Float_Of(v.bits);
            std::uint32_t bits;
            std::memcpy(&bits, &got, 4);
            if (!(std::isnan(got) && std::isnan(want)) && bits != static_cast<std::uint32_t>(v.bits))
                out << " item " << k + 1 << ": " << got << " not " << want;
        }
        if (v.type == "r8") {
            const double got = *static_cast<const double*>(p), want = format_table::Double_Of(v.bits);
            std::uint64_t bits;
            std::memcpy(&bits, &got, 8);
            if (!(std::isnan(got) && std::isnan(want)) && bits != v.bits)
                out << " item " << k + 1 << ": " << got << " not " << want;
        }
        if (v.type == "l" && *static_cast<const bool*>(p) != v.logical) out << " item " << k + 1 << ": logical differs";
        if (v.type == "a" && *static_cast<const std::string*>(p) != Trimmed(v.text))
            out << " item " << k + 1 << ": [" << *static_cast<const std::string*>(p) << "] not [" << v.text << "]";
    }
    return out.str();
}

TEST(FormatRead, MatchesGfortranTable) {
    const std::vector<format_table::Case> cases = format_table::Load(REFINORA_TEST_DATA "/format_read_cases.txt");
    ASSERT_GT(cases.size(), 800u);
    const fs::path file = fs::temp_directory_path() / ("refinora_read_cases_" + std::to_string(::getpid()) + ".txt");
    int failures = 0;
    std::ostringstream report;
    for (const format_table::Case& c : cases) {
        {
            std::ofstream out(file, std::ios::binary);
            for (const std::string& r : c.records) out << r << '\n';
        }
        Targets targets(c);
        ASSERT_TRUE(runtime::Open(60, file.string()).ok());
        const runtime::Io_Result r = c.format == "*" ? runtime::detail::Read_List_Unit_Items(60, targets.items)
                                                     : runtime::detail::Read_Unit_Items(60, c.format, targets.items);
        runtime::Close(60);
        const int want = c.iostat > 0 ? 1 : c.iostat;
        const int got = r.iostat > 0 ? 1 : r.iostat;
        const std::string differences = Differences(c, targets);
        if (want != got || !differences.empty()) {
            if (++failures <= 60) {
                report << "line " << c.line << " " << c.format;
                for (const std::string& rec : c.records) report << " [" << rec << "]";
                report << "\n  iostat want " << c.iostat << " got " << r.iostat << " " << r.message << differences << "\n";
            }
        }
    }
    fs::remove(file);
    EXPECT_EQ(failures, 0) << report.str();
}

// The same fields read from an internal text and from an external record: gfortran ends a
// numeric field at a comma only in the second; formatted input refuses exponents of 10000 and
// more, list-directed input reads them as Inf or 0.
TEST(FormatRead, InternalAndExternalEdgeCasesMatchGfortranTable) {
    const std::vector<format_table::Case> cases = format_table::Load(REFINORA_TEST_DATA "/format_edge_cases.txt");
    const fs::path file = fs::temp_directory_path() / ("refinora_edge_cases_" + std::to_string(::getpid()) + ".txt");
    int reads = 0;
    for (const format_table::Case& c : cases) {
        if (c.kind != "internal" && c.kind != "external") continue;
        ++reads;
        Targets targets(c);
        runtime::Io_Result r;
        if (c.kind == "internal") {
            std::string text;
            for (std::size_t k = 0; k < c.records.size(); ++k) text += (k ? "\n" : "") + c.records[k];
            r = c.format == "*" ? runtime::detail::Read_List_Text_Items(text, targets.items)
                                : runtime::detail::Read_Text_Items(text, c.format, targets.items);
        } else {
            {
                std::ofstream out(file, std::ios::binary);
                for (const std::string& rec : c.records) out << rec << '\n';
            }
            ASSERT_TRUE(runtime::Open(60, file.string()).ok());
            r = c.format == "*" ? runtime::detail::Read_List_Unit_Items(60, targets.items)
                                : runtime::detail::Read_Unit_Items(60, c.format, targets.items);
            runtime::Close(60);
        }
        const int want = c.iostat > 0 ? 1 : c.iostat;
        const int got = r.iostat > 0 ? 1 : r.iostat;
        EXPECT_EQ(got, want) << "line " << c.line << " " << c.kind << " " << c.format << " [" << c.records[0]
                             << "] iostat " << r.iostat << " " << r.message;
        EXPECT_EQ(Differences(c, targets), "") << "line " << c.line << " " << c.kind << " " << c.format;
    }
    fs::remove(file);
    EXPECT_GT(reads, 40);
}

// Whether an item still holds the value Targets gave it; logicals start at a value a read may
// store, so they tell nothing.
bool Unchanged(const In_Item& item, bool& known) {
    known = item.kind != Item_Kind::Logical;
    switch (item.kind) {
        case Item_Kind::Integer4: return *static_cast<const int*>(item.target) == -999;
        case Item_Kind::Integer8: return *static_cast<const long long*>(item.target) == -999;
        case Item_Kind::Real4: return *static_cast<const float*>(item.target) == -999.0f;
        case Item_Kind::Real8: return *static_cast<const double*>(item.target) == -999.0;
        case Item_Kind::Character: return *static_cast<const std::string*>(item.target) == "init";
        default: return false;
    }
}

// The list-directed cases of the table, read from a unit with the null report: an item is
// reported null exactly when the read left it as it was (the values themselves are checked
// against gfortran above).
TEST(FormatRead, ListNullsAreTheItemsLeftUnchanged) {
    const std::vector<format_table::Case> cases = format_table::Load(REFINORA_TEST_DATA "/format_read_cases.txt");
    const fs::path file = fs::temp_directory_path() / ("refinora_list_nulls_" + std::to_string(::getpid()) + ".txt");
    int list_cases = 0;
    for (const format_table::Case& c : cases) {
        if (c.format != "*") continue;
        ++list_cases;
        {
            std::ofstream out(file, std::ios::binary);
            for (const std::string& r : c.records) out << r << '\n';
        }
        Targets targets(c);
        std::vector<bool> nulls;
        ASSERT_TRUE(runtime::Open(60, file.string()).ok());
        runtime::detail::Read_List_Unit_Items(60, targets.items, &nulls);
        runtime::Close(60);
        ASSERT_EQ(nulls.size(), targets.items.size()) << "line " << c.line;
        for (std::size_t k = 0; k < nulls.size(); ++k) {
            bool known = false;
            const bool unchanged = Unchanged(targets.items[k], known);
            if (known) {
                EXPECT_EQ(nulls[k], unchanged) << "line " << c.line << " item " << k + 1;
            }
        }
    }
    fs::remove(file);
    EXPECT_GT(list_cases, 40);
}

// A parsed format is found again by its text, not by where the text is stored: a format
// buffer rewritten in place between reads takes its new layout at once, on every thread, and
// two threads switching between layouts each read by their own.
TEST(FormatRead, EveryReadTakesTheLayoutItsTextGivesNow) {
    const auto read_pair = [](std::string& format, const char* layout) {
        format.assign(layout);  // same storage, new text
        int a = -1, b = -1;
        const bool ok = runtime::Read("12345678", format, a, b).ok();
        return ok ? std::pair{a, b} : std::pair{-1, -1};
    };
    const auto alternate = [&](int rounds, bool& agreed) {
        std::string format;
        format.reserve(16);
        agreed = true;
        for (int i = 0; i < rounds; ++i) {
            agreed = agreed && read_pair(format, "(2I4)") == std::pair{1234, 5678};
            agreed = agreed && read_pair(format, "(2I3)") == std::pair{123, 456};
            agreed = agreed && read_pair(format, "(I2,I5)") == std::pair{12, 34567};
        }
    };
    bool here = false, there = false;
    std::thread other(alternate, 2000, std::ref(there));
    alternate(2000, here);
    other.join();
    EXPECT_TRUE(here);
    EXPECT_TRUE(there);
}

}  // namespace
