// The help, news and guide run from the calculator's main program: the keywords at the prompt
// and in a keyword file, the command-line jobs and the files they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;

// Drives the documentation keywords through complete runs and looks for known phrases on the
// screen or in the files written. The prompt tests read the screen alone, while the command-line
// jobs take the keyword as their argument and must leave a text or HTML file in the working
// folder. The keyword-file test checks only that the guide exists, since its content is examined
// in the HTML job.
class DocumentationSession : public Session_Test::Session {};

TEST_F(DocumentationSession, HelpHeaderAndExpertListAtThePrompt) {
    ASSERT_EQ(Run_Prompt("MAN MENDEL FOO\nHEADER\n&MAN_EXPERT\n"), 0);
    // The unknown FOO is reported after the MENDEL help and does not stop the session: HEADER and
    // the expert list still answer.
    Expect_In_Order({"  > MENDEL:", "    . identical keywords:  MENDEL", " ... unknown FOO keyword ...",
                     "   VERNADIn has been created to perform basic crystallographic calculations or",
                     " > List of specific keywords (for experts only) :"});
    // The banner at start: the box closes.
    EXPECT_TRUE(Screen_Has("  *                 CRYSTALLOGRAPHIC CALCULATIONS             *"));
}

TEST_F(DocumentationSession, NewsFilterFromTheKeywordInAnyCase) {
    ASSERT_EQ(Run_Prompt("NEWS all\n"), 0);
    EXPECT_TRUE(Screen_Has("     . Feb. 15 :"));
    EXPECT_TRUE(Screen_Has("     . sept. 06:"));
    ASSERT_EQ(Run_Prompt("NEWS 2015\n"), 0);
    EXPECT_TRUE(Screen_Has("     . Feb. 15 :"));
    // The year 2015 selects entries by their two-digit date, so Feb. 15 stays and Dec. 14 is
    // dropped.
    EXPECT_FALSE(Screen_Has("     . Dec. 14 :"));
}

TEST_F(DocumentationSession, CommandLineNewsAndGuideJobsWriteTheFilesTheyName) {
    ASSERT_EQ(Run({"NEWS"}), 0);
    const std::string news = Read_File("vernadin_news.txt");
    EXPECT_NE(news.find("Main new features implemented in VERNADIN:"), std::string::npos);
    EXPECT_NE(news.find("CRYSTALLOGRAPHIC CALCULATIONS"), std::string::npos);
    EXPECT_TRUE(Screen_Has("VERNADIN news are stored in the vernadin_news.txt file."));

    ASSERT_EQ(Run({"HTML"}), 0);
    // Fatal if absent, because the checks below read the guide's text.
    ASSERT_TRUE(fs::exists("vernadin.html"));
    const std::string guide = Read_File("vernadin.html");
    EXPECT_NE(guide.find("<A NAME=\"MENDEL\"></A>"), std::string::npos);
    EXPECT_NE(guide.find("   . Feb. 15 :"), std::string::npos);
    // The closing tag and its newline make 8 characters, so nothing may follow them in the file.
    EXPECT_EQ(guide.substr(guide.size() - 8), "</HTML>\n");
    EXPECT_TRUE(Screen_Has("The VERNADIn user's guide (vernadin.html) in HTML format has been created."));
}

TEST_F(DocumentationSession, KeywordFileAsksForTheGuide) {
    ASSERT_EQ(Run_File("MAN_HTML\nEND\n"), 0);
    EXPECT_TRUE(fs::exists("vernadin.html"));
}

}  // namespace
