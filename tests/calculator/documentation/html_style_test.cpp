// The style element of the HTML documents: the user's style-sheet file copied without its
// comment and blank lines, the built-in block when the file is missing or unnamed.
#include "calculator/documentation/html_style.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Scratch_Folder;
using Calculator_Test::Write_File;

class Html_Style_Test : public testing::Test {
  protected:
    // Puts the settings and debug state back to their defaults, so that a style-sheet name set by
    // one test does not reach the next.
    void SetUp() override {
        Shared_State().SETTINGS_DATA = Settings_Data{};
        Shared_State().DEBUG = Debug_State{};
    }

    // The records WRITE_HTML_CSS writes for the variant into a fresh file.
    std::vector<std::string> Style(std::string_view variant) {
        // Replace empties the file at each call, so a test can call this several times and get
        // only the latest records. The unit is closed before the file is read back. WRITE_HTML_CSS
        // has to return true for the built-in block as well as for a user's file.
        EXPECT_TRUE(runtime::Open(HTML_UNIT, "out.html", {runtime::Status::Replace, runtime::Access::Write}).ok());
        EXPECT_TRUE(WRITE_HTML_CSS(HTML_UNIT, variant));
        EXPECT_TRUE(runtime::Close(HTML_UNIT).ok());
        return Read_Lines("out.html");
    }

    Scratch_Folder folder_;
};

TEST_F(Html_Style_Test, without_a_style_file_both_variants_get_the_built_in_block) {
    Shared_State().SETTINGS_DATA.VERNADIN_report_css = "absent/vernadin_report.css";
    // The trailing blanks of the third variant must not matter: all three give the same 35 lines.
    for (std::string_view variant : {"vernadin", "report", "report   "}) {
        SCOPED_TRACE(std::string(variant));
        const std::vector<std::string> lines = Style(variant);
        // Stops the test before the fixed indexes below, the highest of which is 33.
        ASSERT_EQ(lines.size(), 35u);
        EXPECT_EQ(lines.front(), "<style TYPE='text/css'>");
        EXPECT_EQ(lines.back(), "</style>");
        EXPECT_EQ(lines[1],
                  "  .title_main { font-family:'Trebuchet MS',Arial; font-size:24px; color:#AA0000; "
                  "margin-left:50px; margin-right:50px; text-align:center; font-weight:bold; }");
        EXPECT_EQ(lines[19], "");
        EXPECT_EQ(lines[20], " a:link,");
        EXPECT_EQ(lines[33], "      background-color:transparent;}");
        // The report's classes are in the same block.
        std::string all;
        // Joins the lines so that a class is found wherever it stands in the block.
        for (const std::string& line : lines) all += line + "\n";
        for (const char* name : {".title_1", ".title_2", ".title_3", ".header", ".cadre", ".item_2", ".retrait_2", ".color_grey1"})
            EXPECT_NE(all.find(name), std::string::npos) << name;
    }
}

TEST_F(Html_Style_Test, a_style_file_is_copied_without_comments_and_blank_lines) {
    Write_File("vernadin.css",
               "/* user style */\n"
               "<style>\n"
               "\n"
               "   \n"
               "   * a star line\n"
               "  body { color:red; }   \n"
               "   // another comment\n"
               "</style>\r\n");
    Shared_State().SETTINGS_DATA.VERNADIN_css = "vernadin.css";
    EXPECT_EQ(Style("vernadin"), (std::vector<std::string>{"<style>", "  body { color:red; }", "</style>"}));
    // The report looks for its own file only.
    EXPECT_EQ(Style("report").size(), 35u);
}

TEST_F(Html_Style_Test, the_file_is_looked_up_again_at_each_call_and_case_matters_in_the_variant) {
    Shared_State().SETTINGS_DATA.VERNADIN_report_css = "vernadin_report.css";
    // A file that exists but holds only comments gives no records at all. The built-in block
    // replaces a missing file, not an empty result.
    Write_File("vernadin_report.css", "/* only comments */\n\n* star\n");
    EXPECT_TRUE(Style("report").empty());
    // Only the file changes here, not the setting, so the new content shows that nothing is kept
    // from the previous call.
    Write_File("vernadin_report.css", "<style>\n</style>\n");
    EXPECT_EQ(Style("report"), (std::vector<std::string>{"<style>", "</style>"}));
    // "Report" names neither document: the built-in block.
    EXPECT_EQ(Style("Report").size(), 35u);
}

TEST_F(Html_Style_Test, a_long_line_is_cut_at_1024_characters) {
    Write_File("vernadin.css", std::string(1500, 'x') + "\n");
    Shared_State().SETTINGS_DATA.VERNADIN_css = "vernadin.css";
    const std::vector<std::string> lines = Style("vernadin");
    // One record means that the remaining 476 characters are dropped, not carried over to a second
    // line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(1024, 'x'));
}

}  // namespace
