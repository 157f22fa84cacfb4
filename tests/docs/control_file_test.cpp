// docs/control-file.md against the programs: the table of profile functions lists every
// profile number the refinement computes, and no other; the worked example of a
// time-of-flight phase's profile block is read by the refinement's reader as the page says.
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "refinement/cycle/profile_functions.hpp"
#include "tests/refinement/model/control_file_harness.hpp"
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

// The example block of the page's time-of-flight section put in place of the profile block of
// a PbSO4 time-of-flight job: the reader takes each value where the section says it stands.
TEST(ControlFilePage, TheTimeOfFlightProfileBlockReadsAsDocumented) {
    using namespace rcf_harness;
    const std::string page =
        test_support::Read_File(std::filesystem::path(REFINORA_SOURCE_DIR) / "docs" / "control-file.md");
    const std::size_t section = page.find("### The profile block of a time-of-flight phase");
    ASSERT_NE(section, std::string::npos);
    const std::size_t open = page.find("```text\n", section);
    ASSERT_NE(open, std::string::npos);
    const std::size_t close = page.find("```", open + 8);
    const std::string block = page.substr(open + 8, close - open - 8);

    std::string text = Fixture_Text("templates/pbso4_tof.rcf");
    const std::size_t from = text.find("!  Scale");
    const std::size_t abs = text.find("!  Abs1");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(abs, std::string::npos);
    const std::size_t to = text.find('\n', text.find('\n', abs) + 1) + 1;
    text.replace(from, to - from, block);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"{ncy}", "5"},        {"{zero}", "3.0000"}, {"{pbx}", "0.18790"}, {"{pbz}", "0.16710"}, {"{pbb}", "1.38000"},
        {"{sx}", "0.06530"},   {"{sz}", "0.68420"},  {"{ox}", "0.90830"},  {"{oz}", "0.59530"}};
    for (const auto& [name, value] : values)
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, name.size(), value);
    ASSERT_EQ(text.find('{'), std::string::npos) << text;

    const Reading r = Read_Control_Text({"pbso4_tof.rcf", {}, 0, {}}, text);
    ASSERT_EQ(r.code, 0) << r.Message_Text();
    EXPECT_FLOAT_EQ(Slot(1, 1, 1), 0.0125f);   // Scale
    EXPECT_FLOAT_EQ(Slot(1, 1, 4), 40.0f);     // Sig-1
    EXPECT_FLOAT_EQ(Slot(1, 1, 5), 4.0f);      // Sig-0
    EXPECT_FLOAT_EQ(Slot(1, 1, 47), 2.5f);     // Gam-1
    EXPECT_FLOAT_EQ(Slot(1, 1, 35), 0.03f);    // beta0
    EXPECT_FLOAT_EQ(Slot(1, 1, 36), 0.1f);     // alph1
    EXPECT_FLOAT_EQ(Slot(1, 1, 37), 0.005f);   // beta1
    EXPECT_FLOAT_EQ(Slot_Code(1, 1, 1), 91.0f);
    EXPECT_FLOAT_EQ(Slot_Code(1, 1, 4), 101.0f);
    EXPECT_FLOAT_EQ(Slot_Code(1, 1, 47), 111.0f);
    const auto& cell = In(1, 1).Direct_Cell;
    EXPECT_FLOAT_EQ(cell[0], 8.48f);
    EXPECT_FLOAT_EQ(cell[1], 5.398f);
    EXPECT_FLOAT_EQ(cell[2], 6.958f);
}

}  // namespace
