// Formatted and list-directed output against the table of what gfortran writes.
#include "platform/runtime/format.hpp"

#include "format_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Runs the runtime's output formatting over tables of recorded cases and compares the records it
// produces with the recorded ones. Items_Of turns a case's values into output items. The table
// test gives them to List_Items when the format is a lone asterisk and to Format_Items otherwise,
// while the edge test uses Format_Items alone. Reals arrive as bit patterns, so no decimal
// rounding slips in on the way, and a type code other than the five tested becomes a character
// item.
std::vector<runtime::detail::Out_Item> Items_Of(const format_table::Case& c) {
    using runtime::detail::Item_Kind;
    std::vector<runtime::detail::Out_Item> items;
    for (const format_table::Value& v : c.values) {
        runtime::detail::Out_Item item;
        if (v.type == "i4" || v.type == "i8") {
            item.kind = v.type == "i4" ? Item_Kind::Integer4 : Item_Kind::Integer8;
            item.integer = v.integer;
        } else if (v.type == "r4") {
            item.kind = Item_Kind::Real4;
            item.real = format_table::Float_Of(v.bits);
        } else if (v.type == "r8") {
            item.kind = Item_Kind::Real8;
            item.real = format_table::Double_Of(v.bits);
        } else if (v.type == "l") {
            item.kind = Item_Kind::Logical;
            item.logical = v.logical;
        } else {
            item.kind = Item_Kind::Character;
            item.text = v.text;
            item.length = v.length;
        }
        items.push_back(item);
    }
    return items;
}

// Brackets make record ends and trailing blanks visible: "a " and "b" give "[a ][b]". One empty
// record gives "[]", no records at all an empty string.
std::string Joined(const std::vector<std::string>& records) {
    std::string s;
    for (const std::string& r : records) s += "[" + r + "]";
    return s;
}

TEST(FormatWrite, MatchesGfortranTable) {
    const std::vector<format_table::Case> cases = format_table::Load(REFINORA_TEST_DATA "/format_write_cases.txt");
    // An unread or shortened table would otherwise pass with no failures.
    ASSERT_GT(cases.size(), 2000u);
    int failures = 0;
    std::ostringstream report;
    for (const format_table::Case& c : cases) {
        std::vector<std::string> records;
        const std::vector<runtime::detail::Out_Item> items = Items_Of(c);
        if (c.format == "*") {
            runtime::detail::List_Items(records, items);
        } else {
            const runtime::Io_Result r = runtime::detail::Format_Items(records, c.format, items);
            // The message goes in as an extra record, so a refused format fails the comparison and
            // its reason shows in the report.
            if (!r.ok()) records.push_back("error: " + r.message);
        }
        if (records != c.records) {
            // Every mismatch is counted, but only the first 60 are written out.
            if (++failures <= 60) {
                report << "line " << c.line << " " << c.format;
                for (const auto& v : c.values) report << " " << v.type << ":" << (v.type[0] == 'r' ? std::to_string(v.type == "r4" ? format_table::Float_Of(v.bits) : format_table::Double_Of(v.bits)) : v.type == "a" ? v.text : std::to_string(v.integer));
                report << "\n  want " << Joined(c.records) << "\n  got  " << Joined(records) << "\n";
            }
        }
    }
    EXPECT_EQ(failures, 0) << report.str();
}

// Writes gfortran refuses (a scale factor the E form cannot take) or fills with stars, and the
// digits it gives G0.d and EN near their limits.
TEST(FormatWrite, EdgeCasesMatchGfortranTable) {
    const std::vector<format_table::Case> cases = format_table::Load(REFINORA_TEST_DATA "/format_edge_cases.txt");
    int writes = 0;
    for (const format_table::Case& c : cases) {
        if (c.kind != "write") continue;
        ++writes;
        std::vector<std::string> records;
        const runtime::Io_Result r = runtime::detail::Format_Items(records, c.format, Items_Of(c));
        // A nonzero status marks a write that must be refused; the code expected is the runtime's
        // own Bad_Format, not the table's number.
        if (c.iostat != 0) {
            EXPECT_EQ(r.iostat, runtime::Io_Result::Bad_Format) << "line " << c.line << " " << c.format;
            EXPECT_FALSE(r.message.empty());
        } else {
            EXPECT_TRUE(r.ok()) << "line " << c.line << " " << c.format << ": " << r.message;
            EXPECT_EQ(Joined(records), Joined(c.records)) << "line " << c.line << " " << c.format;
        }
    }
    // Guards against the kind filter skipping nearly everything.
    EXPECT_GT(writes, 30);
}

}  // namespace
