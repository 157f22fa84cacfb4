// docs/control-file.md against the programs: the table of profile functions lists every
// profile number the refinement computes, and no other.
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "refinement/cycle/profile_functions.hpp"
#include "tests/support/files.hpp"

namespace {

// The profile numbers of the rows "| `Npr` | profile | shape parameters |" table: the first
// cell of each row, one number or several separated by commas.
std::set<int> Listed_Profile_Numbers(const std::string& page) {
    std::set<int> listed;
    bool in_table = false;
    for (const std::string& line : test_support::Split_Lines(page)) {
        const std::string row = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        if (row.rfind("| `Npr` | profile |", 0) == 0) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (row.rfind("|", 0) != 0) break;
        const std::string first = row.substr(1, row.find('|', 1) - 1);
        static const std::regex number("[0-9]+");
        for (std::sregex_iterator m(first.begin(), first.end(), number), end; m != end; ++m)
            listed.insert(std::stoi(m->str()));
    }
    return listed;
}

TEST(ControlFilePage, ListsEveryProfileFunctionTheRefinementComputes) {
    const std::string page =
        test_support::Read_File(std::filesystem::path(REFINORA_SOURCE_DIR) / "docs" / "control-file.md");
    std::set<int> computed;
    for (int p = 0; p <= Refinement_Cycle::Highest_Profile_Number; ++p) computed.insert(p);
    EXPECT_EQ(Listed_Profile_Numbers(page), computed);
}

}  // namespace
