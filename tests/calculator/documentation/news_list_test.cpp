// The news list: year filter, expert blocks, output modes.
#include "calculator/documentation/news_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/documentation/html_style.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;

// Removes trailing blanks only; a leading blank stays, which matters for the mode " text" below.
std::string Trim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class News_Test : public testing::Test {
  protected:
    // Resets the year filter and the expert mode, the two inputs that Text_News then sets for each
    // call.
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().SETTINGS_DATA = Settings_Data{};
    }
    // The records the news writes in text mode (the log unit connected to a file).
    std::vector<std::string> Text_News(std::string_view filter, bool expert, std::string_view mode = "text") {
        Shared_State().KEYWORD_FLAGS.NEWS_YEAR = std::string(filter);
        Shared_State().SETTINGS_DATA.Expert_mode = expert;
        // The log unit must be connected before the news is written, and closed before the file is
        // read back. Replace keeps the records of an earlier call out of the result.
        EXPECT_TRUE(runtime::Open(LOG_UNIT, "news.txt", {runtime::Status::Replace, runtime::Access::Write}).ok());
        WRITE_VERNADIN_NEWS(mode);
        EXPECT_TRUE(runtime::Close(LOG_UNIT).ok());
        return Read_Lines("news.txt");
    }
    Calculator_Test::Scratch_Folder folder_;
};

// The dated headings printed, in order.
std::vector<std::string> Headings(const std::vector<std::string>& lines) {
    // A heading starts with three blanks, a dot and a blank, and ends with a colon. The three
    // blanks are cut off, so "   . Feb. 15 :" becomes ". Feb. 15 :". back() is reached only after
    // the prefix has matched, so it is not called on an empty line.
    std::vector<std::string> headings;
    for (const std::string& line : lines)
        if (line.rfind("   . ", 0) == 0 && line.back() == ':') headings.push_back(line.substr(3));
    return headings;
}

TEST_F(News_Test, the_year_filter_selects_the_groups) {
    // An empty heading list means that no group may be printed; otherwise the list holds the first
    // and the last heading expected.
    struct Row {
        const char* filter;
        bool expert;
        std::size_t lines;
        std::vector<std::string> first_last_heading;
    };
    // Six lines come before the groups and are printed even when no year matches, hence "6 + n".
    // The year may have two or four digits, and text after a two-digit year or after "all" is
    // ignored, but "20" alone selects nothing. Expert mode adds 25 lines to the whole list (659
    // against 634) and 5 to 2013 (103 against 98). The groups do not follow the calendar strictly:
    // nov. 06 belongs to 2007.
    const std::vector<Row> rows = {
        {"all", true, 659, {". Feb. 15 :", ". sept. 06:"}},
        {"all", false, 634, {". Feb. 15 :", ". sept. 06:"}},
        {"ALL", false, 634, {". Feb. 15 :", ". sept. 06:"}},
        {"allx", false, 634, {". Feb. 15 :", ". sept. 06:"}},
        {"2014", false, 6 + 101, {". Dec. 14 :", ". Feb 14 :"}},
        {"14", false, 6 + 101, {". Dec. 14 :", ". Feb 14 :"}},
        {"14AB", false, 6 + 101, {". Dec. 14 :", ". Feb 14 :"}},
        {"2013", true, 6 + 103, {". Nov 13 :", ". Jan. 13 :"}},
        {"2013", false, 6 + 98, {". Nov 13 :", ". Jan. 13 :"}},
        {"2012", false, 6 + 82, {". Dec. 12 :", ". January 12 :"}},
        {"2007", false, 6 + 49, {". sept. 07:", ". nov. 06:"}},
        {"2006", false, 6 + 11, {". oct. 06:", ". sept. 06:"}},
        {"2009", false, 6 + 38, {". Nov. 09:", ". Jan. 09:"}},
        {"2016", false, 6, {}},
        {"20", false, 6, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filter);
        const std::vector<std::string> lines = Text_News(row.filter, row.expert);
        EXPECT_EQ(lines.size(), row.lines);
        const std::vector<std::string> headings = Headings(lines);
        if (row.first_last_heading.empty()) {
            EXPECT_TRUE(headings.empty());
        } else {
            // Stops the test before front() and back(), which need at least one element.
            ASSERT_FALSE(headings.empty());
            EXPECT_EQ(headings.front(), row.first_last_heading[0]);
            EXPECT_EQ(headings.back(), row.first_last_heading[1]);
        }
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], "     Main new features implemented in VERNADIN:");
        // No line of the news may be longer than 83 characters, in any of the selections.
        for (const std::string& line : lines) EXPECT_LE(line.size(), 83u) << line;
    }
    // The terms add up to 65 headings for the full list without expert mode.
    EXPECT_EQ(Headings(Text_News("all", false)).size(), 1u + 9 + 9 + 9 + 9 + 9 + 5 + 5 + 7 + 2);
}

TEST_F(News_Test, the_expert_blocks_and_the_quoted_entries) {
    const std::vector<std::string> expert = Text_News("2013", true);
    const std::vector<std::string> user = Text_News("2013", false);
    std::size_t marks = 0;
    // This line closes an expert block, so counting it counts the blocks: three in the whole list.
    for (const std::string& line : Text_News("all", true)) marks += line == "       [only in EXPERT mode]";
    EXPECT_EQ(marks, 3u);
    // Without expert mode the block goes as a whole and nothing else changes.
    std::vector<std::string> without;
    // Rebuilds the normal output from the expert one by leaving out the block. The flag is set
    // before the line is kept and cleared after it, so the opening and the closing line are both
    // dropped. That takes out the 5 lines by which the two 2013 outputs differ.
    bool in_block = false;
    for (const std::string& line : expert) {
        if (line == "     # DEBUG, DEBUG_2 and DEBUG_3 keywords : access to debug modes and create") in_block = true;
        if (!in_block) without.push_back(line);
        if (line == "       [only in EXPERT mode]") in_block = false;
    }
    EXPECT_EQ(without, user);
    const std::vector<std::string> may = {"", "   . May 13 :", "     # READ_INS keyword: by default, Q peaks are not read.",
                                          "       Q_PEAKS argument has to be specified for not skipping Q peaks"};
    // Looks for the four lines as one unbroken run, so the entry must keep its blank line, heading
    // and text together and in order.
    auto at = std::search(user.begin(), user.end(), may.begin(), may.end());
    EXPECT_NE(at, user.end());

    const std::vector<std::string> y2015 = Text_News("15", false);
    // Six lines at the top and 12 for the 2015 group; the checks below index up to 17.
    ASSERT_EQ(y2015.size(), 18u);
    EXPECT_EQ(y2015[6], "");
    EXPECT_EQ(y2015[8], "     # CIF files created by SHELXL2014 are correctly read (changes in");
    EXPECT_EQ(y2015[15], "       \"diffractometer = D8_VENTURE_Cu\"  or");
    EXPECT_EQ(y2015[17], "     # Flack parameter is now provided in HTML and TXT reports.");
}

TEST_F(News_Test, the_mode_is_recognised_in_any_case_and_an_unknown_mode_writes_nothing) {
    // Case and trailing blanks do not matter in the mode, whereas a leading blank, as in " text"
    // below, makes it unknown.
    for (const char* mode : {"TEXT", "text  ", "Text"}) EXPECT_EQ(Text_News("15", false, mode).size(), 18u) << mode;
    // Another mode writes no news and says so (on the screen and in the log).
    for (const char* mode : {" text", "tex", "texts", ""})
        EXPECT_EQ(Text_News("15", false, mode),
                  std::vector<std::string>{"   > Unknown news output mode: \"" + std::string(Trim(mode)) + "\" (screen, text or html) !"})
            << mode;

    // Screen mode: through WRITE_INFO (two more blanks, three blanks for a blank line).
    Shared_State().KEYWORD_FLAGS.NEWS_YEAR = "15";
    testing::internal::CaptureStdout();
    // Called directly because Text_News would connect the log unit; expert mode is still off from
    // the calls above.
    WRITE_VERNADIN_NEWS("Screen");
    std::istringstream screen(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    // Splits the captured text into lines so that it can be counted and indexed like the records
    // of the other modes.
    for (std::string line; std::getline(screen, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "   ");
    EXPECT_EQ(lines[7], "     . Feb. 15 :");

    // HTML mode: the HTML unit, the lines unchanged.
    ASSERT_TRUE(runtime::Open(HTML_UNIT, "news.html", {runtime::Status::Replace, runtime::Access::Write}).ok());
    // The caller opens and closes the HTML unit around the call, as Text_News does with the log
    // unit. The trailing blank in the mode is again ignored.
    WRITE_VERNADIN_NEWS("html ");
    ASSERT_TRUE(runtime::Close(HTML_UNIT).ok());
    const std::vector<std::string> html = Read_Lines("news.html");
    ASSERT_EQ(html.size(), 18u);
    // The heading has the same index as on the screen, but three leading blanks here against five
    // there.
    EXPECT_EQ(html[7], "   . Feb. 15 :");
}

}  // namespace
